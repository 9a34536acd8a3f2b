// Measures the audio back end: how long a tone change takes to reach the
// device's stream, how long the first tone after a rest takes, and how fast
// the synthesis renders compared with real time. Run through bench/audio.sh,
// which plays into SDL's disk audio driver.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/sound/sound.h"
#include "platform/audio/audio.h"
#include "platform/speaker_synth.h"

namespace {

const auto start = std::chrono::steady_clock::now();
const std::thread::id main_thread = std::this_thread::get_id();
std::mutex callbacks_lock;
std::vector<int64_t> callbacks;  // when the audio thread asked the clock: one read a buffer

constexpr size_t BUFFER = SPEAKER_RATE / 200;  // what the device asks for

std::vector<int64_t> fills_so_far() {
    std::lock_guard<std::mutex> hold(callbacks_lock);
    return callbacks;
}

// How long after each of `calls` the device played the first sample of a
// tone, in ms: `bytes` is the disk driver's file of one opening of the
// device, which `fills` (from the list of all) filled after the silence the
// driver writes before the first.
std::vector<double> latencies(const std::string& bytes, const std::vector<int64_t>& fills, size_t first_fill,
                              const std::vector<int64_t>& calls) {
    std::vector<int16_t> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    size_t lead = s.size() / BUFFER - (fills.size() - first_fill);
    std::vector<double> out;
    size_t i = 0;
    for (int64_t call : calls) {
        while (i < s.size() && s[i] == 0) i++;
        if (i >= s.size() || i / BUFFER < lead) break;
        double at = static_cast<double>(fills[first_fill + i / BUFFER - lead]) +
                    1e9 * static_cast<double>(i % BUFFER) / SPEAKER_RATE;
        out.push_back((at - static_cast<double>(call)) / 1e6);
        // The tone ends where a millisecond of silence starts (a sample on
        // its way through zero may be 0 too).
        for (size_t zeros = 0; i < s.size() && zeros < 48; i++) zeros = s[i] == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void report(const char* what, const std::vector<double>& ms) {
    if (ms.empty()) {
        std::printf("%s: none found\n", what);
        return;
    }
    double worst = 0, sum = 0;
    for (double m : ms) {
        worst = std::max(worst, m);
        sum += m;
    }
    std::printf("%s: mean %.1f ms, worst %.1f ms over %zu\n", what, sum / static_cast<double>(ms.size()), worst, ms.size());
}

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
    sleep_ms(1500);
    // The device has rested since a second of silence; the disk driver
    // starts its file again each time the speaker wakes the device.
    std::vector<double> ordinary = latencies(slurp(argv[1]), fills_so_far(), 0, changes), woken, woke;
    size_t fills_resting = 0;
    for (int i = 0; i < 5; i++) {
        size_t first_fill = fills_so_far().size();
        int64_t call = clock_ns();
        audio_speaker(3416, true);
        sleep_ms(100);
        audio_speaker(3416, false);
        sleep_ms(1200);
        size_t rested = fills_so_far().size();
        sleep_ms(300 + 37 * i);
        fills_resting += fills_so_far().size() - rested;
        std::vector<int64_t> fills = fills_so_far();
        std::vector<double> ms = latencies(slurp(argv[1]), fills, first_fill, {call});
        woken.insert(woken.end(), ms.begin(), ms.end());
        if (first_fill < fills.size()) woke.push_back(static_cast<double>(fills[first_fill] - call) / 1e6);
    }
    audio_stop();
    if (ordinary.empty()) return 1;
    double buffer_ms = 1e3 * BUFFER / SPEAKER_RATE;
    std::printf("buffer: %zu samples (%.1f ms)\n", BUFFER, buffer_ms);
    report("tone change to stream", ordinary);
    report("first tone after a rest to the device's first fill", woke);
    report("first tone after a rest to stream", woken);
    std::printf("(with one more buffer queued in the device: %.1f ms more)\n", buffer_ms);
    std::printf("fills while the device rested: %zu\n", fills_resting);
    // The title tune's lowest note is value 570; value 0 (18 Hz) has the most harmonics.
    std::printf("render time per second of sound: value 570 %.2f ms, value 0 %.2f ms (a buffer lasts %.1f ms)\n",
                1e3 * render_cost(570 * 8, 1), 1e3 * render_cost(TICK_CYCLES, 1), buffer_ms);
    return 0;
}
