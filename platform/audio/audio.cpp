#include "platform/audio/audio.h"

#include <SDL.h>

#include "console/sound/speaker_synth.h"
#include "platform/quiet_errors.h"
#include "platform/speaker_timeline.h"

namespace {

constexpr int BUFFER_SAMPLES = SPEAKER_RATE / 200;  // 5 ms

SDL_AudioDeviceID device;

void fill(void*, Uint8* stream, int bytes) {
    timeline_fill(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes / 2));
}

}  // namespace

void audio_start(int64_t (*now_ns)()) {
    timeline_start(now_ns);
    QuietErrors quiet;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = SPEAKER_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BUFFER_SAMPLES;
    want.callback = fill;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    timeline_open(have.freq, BUFFER_SAMPLES);
    SDL_PauseAudioDevice(device, 0);
}

bool audio_playing() { return device != 0; }

void audio_speaker(uint32_t divisor, bool on) { timeline_speaker(divisor, on); }

int64_t audio_pass(int64_t cycles) { return timeline_pass(cycles); }

void audio_stop() {
    if (device == 0) return;
    QuietErrors quiet;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    timeline_close();
}
