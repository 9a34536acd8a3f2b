#include "platform/audio/audio.h"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <condition_variable>
#include <mutex>

#include "platform/quiet_errors.h"
#include "platform/speaker_synth.h"
#include "platform/speaker_timeline.h"

namespace {

constexpr int BUFFER_SAMPLES = SPEAKER_RATE / 200;  // 5 ms
// About a second of silence, and the device rests until the speaker sounds
// again: closed, since SDL's audio thread goes on waking at every buffer
// while the device is paused.
constexpr int QUIET_FILLS = 200;
// How long the end of the game waits for the device to close. One that
// hangs (a sound server that stopped answering) is left to go with the
// process.
constexpr long LET_GO_NS = 500000000;

SDL_AudioDeviceID device;  // the keeper's
int quiet_fills;           // the device's own

// The device opens, rests, wakes and closes on a thread of its own, so that
// the game never waits for it, whatever it does.
pthread_t keeper;
bool keeping;  // the game's: the keeper has started and not been let go
// Never destroyed: a program that ends (a failed test's, say) while the
// keeper still waits would otherwise wait for ever in the condition's
// destructor among the exit handlers.
std::mutex& keep_lock = *new std::mutex;
std::condition_variable& keep_wake = *new std::condition_variable;
bool quiet;    // the device has played a second of silence
bool resting;  // closed: for the silence, or not open yet
bool sounded;  // the speaker has changed since the device rested
bool absent;   // the device did not open at the start: the game is silent
bool stopping;
bool left_behind;  // by audio_stop, still in the device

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

// Opens the default device; 0 if it will not open.
SDL_AudioDeviceID open_device(SDL_AudioSpec* have) {
    SDL_AudioSpec want{};
    want.freq = SPEAKER_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_SAMPLES;
    want.callback = fill;
    return SDL_OpenAudioDevice(nullptr, 0, &want, have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

// The keep lock is held but over the calls into SDL. When the game has ended
// while one of them hung, the keeper closes the device and touches nothing
// else: the game has let go of it all.
void* keep(void*) {
    bool ever_open = false;
    std::unique_lock<std::mutex> hold(keep_lock);
    for (;;) {
        keep_wake.wait(hold, [] { return stopping || (resting ? sounded : quiet); });
        if (stopping) break;
        bool wake = resting;
        sounded = quiet = false;
        hold.unlock();
        SDL_AudioSpec have{};
        {
            QuietErrors errors;
            if (wake) {
                device = open_device(&have);
            } else {
                SDL_CloseAudioDevice(device);
                device = 0;
            }
        }
        hold.lock();
        if (stopping) break;
        if (wake && device != 0) {
            ever_open = true;
            quiet_fills = 0;
            timeline_open(have.freq, BUFFER_SAMPLES);
            SDL_PauseAudioDevice(device, 0);
        } else if (wake && !ever_open) {
            absent = true;
            timeline_close();
            break;
        }
        // A change that came while the device closed wakes it again at once;
        // a device that will not open again is tried at the next one.
        resting = device == 0;
        if (!wake) sounded = timeline_waiting() > 0;
    }
    hold.unlock();
    QuietErrors errors;
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // What SDL keeps for a thread (its error message) it frees by itself
    // only for the threads it made.
    SDL_TLSCleanup();
    return nullptr;
}

}  // namespace

void audio_start(int64_t (*now_ns)()) {
    timeline_start(now_ns);
    // The audio threads, SDL's and those of the libraries under it, take no
    // signal: it must come to the game's thread, to wake its wait.
    sigset_t all, normal;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &normal);
    bool ready;
    {
        // Over before the keeper's own: the two would give standard error
        // back out of turn.
        QuietErrors errors;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (ready) {
        // The device opens as it wakes from a rest: what the speaker does
        // meanwhile waits for it.
        timeline_open(SPEAKER_RATE, BUFFER_SAMPLES);
        quiet = absent = stopping = false;
        resting = sounded = true;
        keeping = pthread_create(&keeper, nullptr, keep, nullptr) == 0;
        if (!keeping) {
            timeline_close();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    pthread_sigmask(SIG_SETMASK, &normal, nullptr);
}

bool audio_playing() {
    if (!keeping) return false;
    std::lock_guard<std::mutex> hold(keep_lock);
    return !absent;
}

void audio_speaker(uint32_t divisor, bool on) {
    timeline_speaker(divisor, on);
    if (!keeping) return;
    std::lock_guard<std::mutex> hold(keep_lock);
    if (resting && !sounded) {
        sounded = true;
        keep_wake.notify_one();
    }
}

int64_t audio_pass(int64_t cycles) { return timeline_pass(cycles); }

void audio_stop() {
    if (!keeping) return;
    keeping = false;
    {
        std::lock_guard<std::mutex> hold(keep_lock);
        stopping = true;
        keep_wake.notify_one();
    }
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_nsec += LET_GO_NS;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000L;
    }
    if (pthread_clockjoin_np(keeper, nullptr, CLOCK_MONOTONIC, &deadline) == 0) {
        timeline_close();
    } else {
        pthread_detach(keeper);
        left_behind = true;
    }
}

bool audio_left_behind() { return left_behind; }
