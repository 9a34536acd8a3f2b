// The PC speaker's sound as samples: a square wave at the timer's frequency,
// shared by the audio device and the WAV writer so both sound the same.
#pragma once
#include <cstddef>
#include <cstdint>

// The sample rate both wish for.
constexpr int SPEAKER_RATE = 48000;

// The sample on which a moment `time` of a clock counting `units_per_second`
// falls, at `rate` samples a second. Changes placed with it land on exact
// samples however long the timeline runs.
int64_t sample_at(int64_t time, int64_t units_per_second, int rate);

// The speaker as a band-limited square wave. Only the odd harmonics below the
// band limit are summed, so high tones do not fold back into audible ones; a
// gentle low-pass takes the edge off in headphones. The phase runs on across
// changes of pitch and gate, as the timer's output does.
class SquareSynth {
  public:
    explicit SquareSynth(int rate);
    // From the next sample on: the timer divisor (1..65536) and the gate.
    void set(uint32_t divisor, bool on);
    void render(int16_t* out, size_t n);

  private:
    double rate_;
    double phase_ = 0;    // of the fundamental, in turns
    double step_ = 0;     // turns a sample
    int harmonics_ = 0;   // odd harmonics under the band limit
    bool on_ = false;
    double smooth_ = 0;   // the low-pass's output
    double pole_;
};
