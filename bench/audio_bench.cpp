// Measures the audio back end: how long a tone change takes to reach the
// device's stream, and how fast the synthesis renders compared with real time.
// Run through bench/audio.sh, which plays into SDL's disk audio driver.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/sound/sound.h"
#include "console/sound/speaker_synth.h"
#include "platform/audio/audio.h"

namespace {

const auto start = std::chrono::steady_clock::now();
const std::thread::id main_thread = std::this_thread::get_id();
std::mutex callbacks_lock;
std::vector<int64_t> callbacks;  // when the audio thread asked the clock: one read a buffer

int64_t clock_ns() {
    int64_t t = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    if (std::this_thread::get_id() != main_thread) {
        std::lock_guard<std::mutex> hold(callbacks_lock);
        callbacks.push_back(t);
    }
    return t;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Seconds of CPU time to render `seconds` of a tone.
double render_cost(uint32_t divisor, double seconds) {
    SquareSynth synth(SPEAKER_RATE);
    synth.set(divisor, true);
    std::vector<int16_t> out(static_cast<size_t>(seconds * SPEAKER_RATE));
    auto t0 = std::chrono::steady_clock::now();
    synth.render(out.data(), out.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: audio_bench RAW_FILE_OF_THE_DISK_DRIVER\n");
        return 2;
    }
    audio_start(clock_ns);
    if (!audio_playing()) {
        std::fprintf(stderr, "audio_bench: no audio device\n");
        return 1;
    }
    std::vector<int64_t> changes;
    sleep_ms(200);
    for (int i = 0; i < 20; i++) {
        changes.push_back(clock_ns());
        audio_speaker(3416, true);
        sleep_ms(40 + i % 7);
        audio_speaker(3416, false);
        sleep_ms(60 + i % 5);
    }
    sleep_ms(200);
    audio_stop();

    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int16_t> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    size_t buffer = callbacks.size() > 1 ? s.size() / callbacks.size() : 0;
    if (buffer == 0) return 1;
    // The first sample of each tone: the device plays it this long after the call.
    double worst = 0, sum = 0;
    size_t found = 0, i = 0;
    for (int64_t call : changes) {
        while (i < s.size() && s[i] == 0) i++;
        if (i >= s.size()) break;
        size_t k = i / buffer;
        double at = static_cast<double>(callbacks[k]) + 1e9 * static_cast<double>(i % buffer) / SPEAKER_RATE;
        double latency = (at - static_cast<double>(call)) / 1e6;
        worst = latency > worst ? latency : worst;
        sum += latency;
        found++;
        while (i < s.size() && s[i] != 0) i++;
        // Skip the tail of the low-pass.
        i += 48;
    }
    double buffer_ms = 1e3 * static_cast<double>(buffer) / SPEAKER_RATE;
    std::printf("buffer: %zu samples (%.1f ms)\n", buffer, buffer_ms);
    std::printf("tone change to stream: mean %.1f ms, worst %.1f ms over %zu changes\n", sum / static_cast<double>(found),
                worst, found);
    std::printf("with one more buffer queued in the device: worst %.1f ms\n", worst + buffer_ms);
    // The title tune's lowest note is value 570; value 0 (18 Hz) has the most harmonics.
    std::printf("render time per second of sound: value 570 %.2f ms, value 0 %.2f ms (a buffer lasts %.1f ms)\n",
                1e3 * render_cost(570 * 8, 1), 1e3 * render_cost(TICK_CYCLES, 1), buffer_ms);
    return 0;
}
