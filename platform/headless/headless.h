// The test back end: a virtual clock that advances one tick for every 100
// keyboard polls that find nothing, and a scripted keyboard. A game run on it
// is a pure function of its script.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/backend.h"

struct ScriptEvent {
    enum Kind { KEY, SCREEN, STATE, BITMAP, HANGUP, HANGUP_IN_PAUSE, PANEL } kind;
    RawKey key;
    int64_t polls;          // empty polls before the key is seen
    std::string file = {};  // the PNG file of a bitmap dump
};

// The virtual clock counts hundredths of a timer cycle, so that keyboard
// polls (a hundredth of a tick) and the steps of sounds are whole numbers.
constexpr int64_t CLOCK_UNITS_PER_CYCLE = 100;
constexpr int64_t CLOCK_UNITS_PER_POLL = TICK_CYCLES * CLOCK_UNITS_PER_CYCLE / POLLS_PER_TICK;
constexpr int64_t CLOCK_UNITS_PER_TICK = TICK_CYCLES * CLOCK_UNITS_PER_CYCLE;
constexpr int64_t CLOCK_UNITS_PER_SECOND = TIMER_HZ * CLOCK_UNITS_PER_CYCLE;

struct SpeakerChange {
    int64_t at;  // on the virtual clock
    uint32_t divisor;
    bool on;
};

struct Headless {
    std::vector<ScriptEvent> events;
    size_t next = 0;
    int64_t ticks = 0;
    int64_t polls_in_tick = 0;  // empty polls since the last tick
    int64_t in_poll = 0;        // clock units since the last poll or tick, from sounds
    std::string output;          // what `screen` and `state` print
    std::string error;           // a bitmap dump that could not be written
    FILE* transcript = nullptr;
    std::vector<SpeakerChange> speaker;
};

extern Headless headless;

// The virtual clock now.
int64_t headless_clock();
extern const Backend headless_backend;
