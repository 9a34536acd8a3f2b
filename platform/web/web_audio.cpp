// The speaker on Web Audio: the page opens its audio at the first key, as
// browsers allow, and asks for samples a buffer at a time on the page's own
// thread, while the game sleeps.
#include <emscripten.h>

#include <cstddef>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/speaker_timeline.h"

namespace {

EM_JS(void, page_audio_wanted, (), { Module.karth.audio_wanted(); });
EM_JS(void, page_audio_close, (), { Module.karth.audio_close(); });
EM_JS(void, page_audio_sounds, (), { Module.karth.audio_sounds(); });

bool playing;
std::vector<int16_t> samples;

}  // namespace

// The page's audio is open: `rate` samples a second, `buffer_samples` a fill.
extern "C" EMSCRIPTEN_KEEPALIVE void web_audio_opened(int rate, int buffer_samples) {
    samples.assign(static_cast<size_t>(buffer_samples), 0);
    timeline_open(rate, buffer_samples);
    playing = true;
}

// The next buffer of samples.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* web_audio_fill() {
    timeline_fill(samples.data(), samples.size());
    return samples.data();
}

void audio_start(int64_t (*now_ns)()) {
    timeline_start(now_ns);
    page_audio_wanted();
}

bool audio_playing() { return playing; }

void audio_speaker(uint32_t divisor, bool on) {
    timeline_speaker(divisor, on);
    if (playing) page_audio_sounds();
}

int64_t audio_pass(int64_t cycles) { return timeline_pass(cycles); }

void audio_stop() {
    if (!playing) return;
    playing = false;
    timeline_close();
    page_audio_close();
}

// The page's audio has no thread of the game's to leave behind.
bool audio_left_behind() { return false; }
