#include "platform/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "console/backend.h"

namespace {
constexpr double PI = std::numbers::pi;
constexpr double LEVEL = 9000;          // the square's height: loud enough, with room for the edges' ringing
constexpr double BAND_LIMIT = 20000;    // Hz, and never above 0.45 of the sample rate
constexpr double LOW_PASS_HZ = 7000;    // where the one-pole smoothing begins
// Intervals in a quarter period: about eight a turn of the highest harmonic,
// which keeps the curve read back within a step or two of the 16-bit sample
// of the sum itself.
constexpr int INTERVALS_A_HARMONIC = 4;
constexpr int MIN_INTERVALS = 64;
}  // namespace

int64_t sample_at(int64_t time, int64_t units_per_second, int rate) {
    wide_int scaled = static_cast<wide_int>(time) * rate;
    wide_int q = scaled / units_per_second;
    if (scaled % units_per_second != 0 && scaled < 0) q--;
    return static_cast<int64_t>(q);
}

SquareSynth::SquareSynth(int rate) : rate_(rate), pole_(1 - std::exp(-2 * PI * LOW_PASS_HZ / rate)) {}

const std::vector<SquareSynth::Point>& SquareSynth::quarter(int harmonics) {
    if (quarters_.size() <= static_cast<size_t>(harmonics)) quarters_.resize(static_cast<size_t>(harmonics) + 1);
    std::vector<Point>& q = quarters_[static_cast<size_t>(harmonics)];
    if (!q.empty()) return q;
    int intervals = std::max(MIN_INTERVALS, INTERVALS_A_HARMONIC * harmonics);
    double width = 0.25 / intervals;  // in turns
    q.resize(static_cast<size_t>(intervals) + 1);
    for (int j = 0; j <= intervals; j++) {
        // sin and cos of (2k+1)t, harmonic after harmonic, by turning through 2t.
        double t = 2 * PI * width * j;
        double s = std::sin(t), c = std::cos(t), s2 = std::sin(2 * t), c2 = std::cos(2 * t);
        double value = 0, slope = 0;
        for (int k = 0; k < harmonics; k++) {
            value += s / (2 * k + 1);
            slope += c;
            double next = s * c2 + c * s2;
            c = c * c2 - s * s2;
            s = next;
        }
        q[static_cast<size_t>(j)] = {static_cast<float>(LEVEL * 4 / PI * value), static_cast<float>(LEVEL * 8 * slope * width)};
    }
    return q;
}

void SquareSynth::set(uint32_t divisor, bool on) {
    double hz = static_cast<double>(TIMER_HZ) / divisor;
    double limit = std::min(BAND_LIMIT, 0.45 * rate_);
    step_ = hz / rate_;
    // Harmonics 1, 3, 5, ... up to the limit: (limit / hz + 1) / 2 of them.
    int harmonics = static_cast<int>((limit / hz + 1) / 2);
    wave_ = nullptr;
    if (on && harmonics > 0) {
        const std::vector<Point>& q = quarter(harmonics);
        wave_ = q.data();
        intervals_ = static_cast<int>(q.size()) - 1;
    }
}

void SquareSynth::render(int16_t* out, size_t n) {
    for (size_t i = 0; i < n; i++) {
        double x = 0;
        if (wave_) {
            // The second half is the first upside down, and each half is
            // even about its middle.
            double p = phase_, sign = 1;
            if (p >= 0.5) {
                p -= 0.5;
                sign = -1;
            }
            if (p > 0.25) p = 0.5 - p;
            double at = p * 4 * intervals_;
            int j = std::min(static_cast<int>(at), intervals_ - 1);
            double u = at - j;
            const Point &a = wave_[j], &b = wave_[j + 1];
            double rise = b.value - a.value;
            double y = a.value + u * (a.slope + u * ((3 * rise - 2 * a.slope - b.slope) + u * (a.slope + b.slope - 2 * rise)));
            x = sign * y;
        }
        smooth_ += pole_ * (x - smooth_);
        out[i] = static_cast<int16_t>(std::lround(std::clamp(smooth_, -32767.0, 32767.0)));
        phase_ += step_;
        phase_ -= std::floor(phase_);
    }
}
