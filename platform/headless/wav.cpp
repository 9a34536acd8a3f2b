/*
 * Renders the speaker changes into a WAV file. The sample count is fixed from `end` before the
 * RIFF header is written. The square wave is then rendered in runs between changes, and each
 * change takes effect at the sample its clock time maps to.
 */
#include "platform/headless/wav.h"

#include <cstdio>

#include "platform/speaker_synth.h"

namespace {

// Low byte first, the little-endian order RIFF uses.
void put16(FILE* f, uint16_t v) {
    std::fputc(v & 0xff, f);
    std::fputc(v >> 8, f);
}

void put32(FILE* f, uint32_t v) {
    put16(f, static_cast<uint16_t>(v & 0xffff));
    put16(f, static_cast<uint16_t>(v >> 16));
}

// Renders `n` samples straight into the file, a block at a time.
void render_to(FILE* f, SquareSynth& synth, int64_t n) {
    int16_t block[4096];
    while (n > 0) {
        size_t k = n < 4096 ? static_cast<size_t>(n) : 4096;
        synth.render(block, k);
        for (size_t i = 0; i < k; i++) put16(f, static_cast<uint16_t>(block[i]));
        n -= static_cast<int64_t>(k);
    }
}

}  // namespace

bool write_speaker_wav(const std::string& path, const std::vector<SpeakerChange>& changes, int64_t end) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    int64_t samples = sample_at(end, CLOCK_UNITS_PER_SECOND, SPEAKER_RATE);
    // Two bytes a mono 16-bit sample. The RIFF size of 36 plus the data counts all that follows
    // its own field: "WAVE", the 24-byte fmt chunk and the 8-byte data header.
    uint32_t data_bytes = static_cast<uint32_t>(samples * 2);
    std::fputs("RIFF", f);
    put32(f, 36 + data_bytes);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, SPEAKER_RATE);
    put32(f, SPEAKER_RATE * 2);
    put16(f, 2);
    put16(f, 16);
    std::fputs("data", f);
    put32(f, data_bytes);
    SquareSynth synth(SPEAKER_RATE);
    // The speaker is off until the first change.
    synth.set(TICK_CYCLES, false);
    int64_t done = 0;
    for (const SpeakerChange& c : changes) {
        int64_t s = sample_at(c.at, CLOCK_UNITS_PER_SECOND, SPEAKER_RATE);
        // A change past the end stops the loop, so the file holds no more than `samples` samples.
        if (s > samples) break;
        render_to(f, synth, s - done);
        done = s;
        synth.set(c.divisor, c.on);
    }
    // The last setting plays on to the end.
    render_to(f, synth, samples - done);
    return std::fclose(f) == 0;
}
