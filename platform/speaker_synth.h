// The PC speaker's sound as samples: a square wave at the timer's frequency,
// shared by the audio outputs (through the speaker's timeline) and the WAV
// writer so that all sound the same.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The sample rate both wish for.
constexpr int SPEAKER_RATE = 48000;

// The sample on which a moment `time` of a clock counting `units_per_second`
// falls, at `rate` samples a second. Changes placed with it land on exact
// samples however long the timeline runs.
int64_t sample_at(int64_t time, int64_t units_per_second, int rate);

// The speaker as a band-limited square wave. Only the odd harmonics below the
// band limit are summed, so high tones do not fold back into audible ones; a
// gentle low-pass takes the edge off in headphones. The phase runs on across
// changes of pitch and gate, as the timer's output does. The sum depends on
// the number of harmonics alone: it is worked out once for each number, over
// a quarter of the period, which mirrors into the rest, and read back
// between its points by their values and slopes.
class SquareSynth {
  public:
    explicit SquareSynth(int rate);
    // From the next sample on: the timer divisor (1..65536) and the gate.
    void set(uint32_t divisor, bool on);
    void render(int16_t* out, size_t n);

  private:
    struct Point {
        float value;
        float slope;  // the change from this point to the next, were it straight
    };
    const std::vector<Point>& quarter(int harmonics);

    double rate_;
    double phase_ = 0;            // of the fundamental, in turns
    double step_ = 0;             // turns a sample
    const Point* wave_ = nullptr;  // the sounding quarter period; none while silent
    int intervals_ = 0;           // between its points: a quarter of those of a turn
    double smooth_ = 0;           // the low-pass's output
    double pole_;
    std::vector<std::vector<Point>> quarters_;  // by the number of harmonics, once sounded
};
