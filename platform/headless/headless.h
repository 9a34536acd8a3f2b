// The test back end: a virtual clock that advances one tick for every 100
// keyboard polls that find nothing, and a scripted keyboard. A game run on it
// is a pure function of its script.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/backend.h"
#include "platform/poll_clock.h"
#include "platform/script.h"

struct SpeakerChange {
    int64_t at;  // on the virtual clock
    uint32_t divisor;
    bool on;
};

struct Headless {
    std::vector<ScriptEvent> events;
    size_t next = 0;
    size_t keys_taken = 0;
    int64_t clock = 0;           // platform/poll_clock.h
    std::string output;          // what `screen` and `state` print
    std::string error;           // a bitmap dump that could not be written
    FILE* transcript = nullptr;
    // Every speaker change, kept only when asked for (a WAV to write, a test
    // of the sound): a long game makes millions.
    bool keep_speaker = false;
    std::vector<SpeakerChange> speaker;
};

extern Headless headless;

// The virtual clock now.
inline int64_t headless_clock() { return headless.clock; }
extern const Backend headless_backend;
