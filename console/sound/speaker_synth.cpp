#include "console/sound/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "console/backend.h"

namespace {
constexpr double PI = std::numbers::pi;
constexpr double LEVEL = 9000;          // the square's height: loud enough, with room for the edges' ringing
constexpr double BAND_LIMIT = 20000;    // Hz, and never above 0.45 of the sample rate
constexpr double LOW_PASS_HZ = 7000;    // where the one-pole smoothing begins
}  // namespace

int64_t sample_at(int64_t time, int64_t units_per_second, int rate) {
    wide_int scaled = static_cast<wide_int>(time) * rate;
    wide_int q = scaled / units_per_second;
    if (scaled % units_per_second != 0 && scaled < 0) q--;
    return static_cast<int64_t>(q);
}

SquareSynth::SquareSynth(int rate) : rate_(rate), pole_(1 - std::exp(-2 * PI * LOW_PASS_HZ / rate)) {}

void SquareSynth::set(uint32_t divisor, bool on) {
    double hz = static_cast<double>(TIMER_HZ) / divisor;
    double limit = std::min(BAND_LIMIT, 0.45 * rate_);
    step_ = hz / rate_;
    // Harmonics 1, 3, 5, ... up to the limit: (limit / hz + 1) / 2 of them.
    harmonics_ = static_cast<int>((limit / hz + 1) / 2);
    on_ = on;
}

void SquareSynth::render(int16_t* out, size_t n) {
    for (size_t i = 0; i < n; i++) {
        double x = 0;
        if (on_ && harmonics_ > 0) {
            // sin((2k+1)t) from sin((2k-1)t) and sin((2k-3)t): one sine and one
            // cosine a sample, however many harmonics.
            double t = 2 * PI * phase_;
            double s = std::sin(t), before = -s, twice_cos = 2 * std::cos(2 * t);
            double sum = 0;
            for (int k = 0; k < harmonics_; k++) {
                sum += s / (2 * k + 1);
                double next = twice_cos * s - before;
                before = s;
                s = next;
            }
            x = LEVEL * 4 / PI * sum;
        }
        smooth_ += pole_ * (x - smooth_);
        out[i] = static_cast<int16_t>(std::lround(std::clamp(smooth_, -32767.0, 32767.0)));
        phase_ += step_;
        phase_ -= std::floor(phase_);
    }
}
