#include "platform/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "console/sound/speaker_synth.h"
#include "platform/quiet_errors.h"
#include "platform/speaker_timeline.h"

namespace {

constexpr int BUFFER_SAMPLES = SPEAKER_RATE / 200;  // 5 ms
// About a second of silence, and the device rests until the speaker sounds
// again: closed, since SDL's audio thread goes on waking at every buffer
// while the device is paused.
constexpr int QUIET_FILLS = 200;

SDL_AudioDeviceID device;
int quiet_fills;  // the device's own

// The device rests and wakes on a thread of its own, so that the game never
// waits for it to close or open.
std::thread keeper;
std::mutex keep_lock;
std::condition_variable keep_wake;
bool quiet;    // the device has played a second of silence
bool resting;  // closed for the silence
bool sounded;  // the speaker has changed since the device rested
bool stopping;

void fill(void*, Uint8* stream, int bytes) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    size_t n = static_cast<size_t>(bytes / 2);
    timeline_fill(out, n);
    quiet_fills = std::all_of(out, out + n, [](int16_t v) { return v == 0; }) ? quiet_fills + 1 : 0;
    if (quiet_fills == QUIET_FILLS) {
        std::lock_guard<std::mutex> hold(keep_lock);
        quiet = true;
        keep_wake.notify_one();
    }
}

// Opens the default device and plays the timeline on it; false if there is none.
bool open_device() {
    SDL_AudioSpec want{}, have{};
    want.freq = SPEAKER_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_SAMPLES;
    want.callback = fill;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) return false;
    quiet_fills = 0;
    timeline_open(have.freq, BUFFER_SAMPLES);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void keep() {
    std::unique_lock<std::mutex> hold(keep_lock);
    for (;;) {
        keep_wake.wait(hold, [] { return stopping || (resting ? sounded : quiet); });
        if (stopping) return;
        bool wake = resting;
        sounded = quiet = false;
        hold.unlock();
        {
            QuietErrors errors;
            if (wake) {
                open_device();
            } else {
                SDL_CloseAudioDevice(device);
                device = 0;
            }
        }
        hold.lock();
        // A change that came while the device closed wakes it again at once;
        // a device that will not open again is tried at the next one.
        resting = device == 0;
        if (!wake) sounded = timeline_waiting() > 0;
    }
}

}  // namespace

void audio_start(int64_t (*now_ns)()) {
    timeline_start(now_ns);
    QuietErrors errors;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (!open_device()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    quiet = resting = sounded = stopping = false;
    keeper = std::thread(keep);
}

bool audio_playing() { return keeper.joinable(); }

void audio_speaker(uint32_t divisor, bool on) {
    timeline_speaker(divisor, on);
    if (!keeper.joinable()) return;
    std::lock_guard<std::mutex> hold(keep_lock);
    if (resting && !sounded) {
        sounded = true;
        keep_wake.notify_one();
    }
}

int64_t audio_pass(int64_t cycles) { return timeline_pass(cycles); }

void audio_stop() {
    if (!keeper.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(keep_lock);
        stopping = true;
        keep_wake.notify_one();
    }
    keeper.join();
    QuietErrors errors;
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    timeline_close();
}
