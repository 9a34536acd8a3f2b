#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/effects.h"
#include "console/keyboard.h"
#include "console/sound/sound.h"
#include "game/random.h"
#include "game/state.h"
#include "platform/audio/audio.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"
#include "platform/headless/wav.h"
#include "platform/speaker_synth.h"
#include "platform/speaker_timeline.h"

namespace {

double ticks_of(int64_t units) { return static_cast<double>(units) / CLOCK_UNITS_PER_TICK; }

// Rising zero crossings a second of a stretch of samples.
double pitch(const std::vector<int16_t>& s, size_t from, size_t to, int rate = SPEAKER_RATE) {
    size_t first = 0, last = 0;
    int count = 0;
    for (size_t i = from + 1; i < to; i++)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (count++ == 0) first = i;
            last = i;
        }
    return count < 2 ? 0 : (count - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

std::vector<int16_t> render(SquareSynth& synth, size_t n) {
    std::vector<int16_t> out(n);
    synth.render(out.data(), n);
    return out;
}

std::vector<int16_t> tone(uint32_t divisor, size_t n, bool on = true) {
    SquareSynth synth(SPEAKER_RATE);
    synth.set(divisor, on);
    return render(synth, n);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
}

// The first sample from `from` on that is not silent.
size_t first_sound(const std::vector<int16_t>& s, size_t from) {
    while (from < s.size() && s[from] == 0) from++;
    return from;
}

std::vector<int16_t> samples_of(const std::string& bytes, size_t from) {
    std::vector<int16_t> s;
    for (size_t i = from; i + 1 < bytes.size(); i += 2) s.push_back(static_cast<int16_t>(le(bytes, i, 2)));
    return s;
}

// The speaker's sound as `changes` make it, from the start of the clock to
// `end`: each odd harmonic under 20 kHz summed sample by sample, then
// smoothed from 7 kHz on. The plain form of what the synthesis gives.
std::vector<int16_t> summed_sound(const std::vector<SpeakerChange>& changes, int64_t end) {
    const double pi = std::numbers::pi, level = 9000, pole = 1 - std::exp(-2 * pi * 7000 / SPEAKER_RATE);
    double phase = 0, step = 0, smooth = 0;
    int harmonics = 0;
    bool on = false;
    auto set = [&](uint32_t divisor, bool gate) {
        double hz = static_cast<double>(TIMER_HZ) / divisor;
        step = hz / SPEAKER_RATE;
        harmonics = static_cast<int>((20000 / hz + 1) / 2);
        on = gate;
    };
    set(TICK_CYCLES, false);
    std::vector<int16_t> out(static_cast<size_t>(sample_at(end, CLOCK_UNITS_PER_SECOND, SPEAKER_RATE)));
    size_t next = 0;
    for (size_t i = 0; i < out.size(); i++) {
        for (; next < changes.size() && sample_at(changes[next].at, CLOCK_UNITS_PER_SECOND, SPEAKER_RATE) <= static_cast<int64_t>(i); next++)
            set(changes[next].divisor, changes[next].on);
        double x = 0;
        if (on) {
            double t = 2 * pi * phase, sum = 0;
            for (int k = 0; k < harmonics; k++) sum += std::sin((2 * k + 1) * t) / (2 * k + 1);
            x = level * 4 / pi * sum;
        }
        smooth += pole * (x - smooth);
        out[i] = static_cast<int16_t>(std::lround(std::clamp(smooth, -32767.0, 32767.0)));
        phase += step;
        phase -= std::floor(phase);
    }
    return out;
}

}  // namespace

TEST(Speaker, RefusesOtherVoicesAndValuesAndTurnsValuesIntoDivisors) {
    struct Case {
        bool tone;  // sound_tone, else sound_volume
        int16_t voice, arg;
        int result;
        uint32_t divisor;  // what the speaker has afterwards
        bool on;
    };
    // The speaker starts at divisor 8 (value 1), off; refused calls leave it there.
    const Case cases[] = {
        {true, 0, 1025, 0, 8, false},     {true, 1, 500, 0, 8, false},      {true, 0, -1, 0, 8, false},
        {false, 0, 16, 0, 8, false},      {false, 2, 0, 0, 8, false},       {false, 0, -1, 0, 8, false},
        {true, 0, 1024, 1, 8192, false},  {true, 0, 427, 1, 3416, false},   {true, 0, 0, 1, 65536, false},
        {false, 0, 14, 1, 8, true},       {false, 0, 0, 1, 8, true},        {false, 0, 15, 1, 8, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(""));
        sound_tone(0, 1);
        sound_off();
        size_t before = headless.speaker.size();
        int r = c.tone ? sound_tone(c.voice, c.arg) : sound_volume(c.voice, c.arg);
        EXPECT_EQ(r, c.result) << c.tone << ' ' << c.voice << ' ' << c.arg;
        EXPECT_EQ(headless.speaker.size(), before + static_cast<size_t>(c.result));
        EXPECT_EQ(headless.speaker.back().divisor, c.divisor) << c.arg;
        EXPECT_EQ(headless.speaker.back().on, c.on) << c.arg;
    }
}

TEST(Tunes, TitleTuneKeepsItsNoteLengthsFadesOutAndRestsEightTicks) {
    DriverOptions keep;
    keep.speaker = true;
    DriverResult r = run_script_text("polls 120000\nkey e\n", keep);
    ASSERT_EQ(r.status, 0);
    const std::vector<SpeakerChange>& sp = headless.speaker;
    // Each playing goes: tone 0, off, on, the 34 notes, levels 8 to 14 on, 15 off, off.
    auto on_from = [&](size_t i) {
        while (i < sp.size() && !sp[i].on) i++;
        return i;
    };
    size_t start = on_from(0);
    ASSERT_LT(start + 44, sp.size());
    EXPECT_EQ(ticks_of(sp[start].at), 8.0);  // the loop rests before the first playing too
    int total = 0;
    for (int i = 0; i < 34; i++) {
        const SpeakerChange& note = sp[start + 1 + static_cast<size_t>(i)];
        EXPECT_EQ(note.divisor, static_cast<uint32_t>(TITLE_TUNE[i].value * 8)) << i;
        EXPECT_TRUE(note.on);
        EXPECT_EQ(ticks_of(sp[start + 2 + static_cast<size_t>(i)].at - note.at), TITLE_TUNE[i].duration) << i;
        total += TITLE_TUNE[i].duration;
    }
    EXPECT_EQ(total, 536);
    // The fade-out: a level every 30 polls, the last note still sounding until 15.
    for (size_t k = 0; k < 8; k++) {
        const SpeakerChange& level = sp[start + 35 + k];
        EXPECT_EQ(level.on, k < 7) << k;
        EXPECT_EQ(level.divisor, 239u * 8);
        if (k > 0) {
            EXPECT_EQ(level.at - sp[start + 34 + k].at, 30 * CLOCK_UNITS_PER_POLL);
        }
    }
    EXPECT_EQ(sp[start + 43].at - sp[start + 42].at, 30 * CLOCK_UNITS_PER_POLL);
    EXPECT_FALSE(sp[start + 43].on);
    // About 8 ticks of silence before it starts again.
    size_t again = on_from(start + 43);
    ASSERT_LT(again, sp.size());
    double rest = ticks_of(sp[again].at - sp[start + 42].at);
    EXPECT_GE(rest, 7.5);
    EXPECT_LE(rest, 8.0);
    EXPECT_EQ(sp[again + 1].divisor, 427u * 8);
}

TEST(Tunes, AKeyStopsTheTitleTuneAtOnceAndIsTheMenuChoice) {
    DriverOptions keep;
    keep.speaker = true;
    DriverResult r = run_script_text("polls 2000\nkey r\nscreen\n", keep);
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("your name?"), std::string::npos) << r.output;
    const std::vector<SpeakerChange>& sp = headless.speaker;
    size_t first_note = 0;
    while (!sp[first_note].on) first_note++;
    first_note++;
    // The key came 2000 polls into the first note; the speaker went off right then.
    EXPECT_EQ(sp.size(), first_note + 2);
    EXPECT_FALSE(sp.back().on);
    EXPECT_EQ(sp.back().at - sp[first_note].at, 2000 * CLOCK_UNITS_PER_POLL);
}

TEST(Tunes, FadeOutPollsTheKeyboardAfterAnEmptyTune) {
    static const Note empty[] = {{0, 0}};
    struct Case {
        const char* script;
        int result;
        int64_t polls;  // the polls play_tune made
    };
    const Case cases[] = {{"polls 1000\nkey a\n", 0, 240}, {"polls 100\nkey a\n", 1, 100}};
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(c.script));
        int64_t before = headless_clock();
        size_t changes = headless.speaker.size();
        int result = -1;
        EXPECT_FALSE(run_to_end([&] { result = play_tune(empty); }));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(headless_clock() - before, c.polls * CLOCK_UNITS_PER_POLL);
        for (size_t i = changes; i < headless.speaker.size(); i++) EXPECT_FALSE(headless.speaker[i].on);
        if (c.result == 1) {
            EXPECT_EQ(poll_key(), 'a');  // the key is left for the caller
        }
    }
}

TEST(Effects, EachNumberPlaysItsSoundAndWaits) {
    struct Case {
        int n;
        size_t changes;  // speaker calls the sound makes; 0: silent
        bool pause;      // pause_short after the sound
        double min_s, max_s;  // how long the sound lasts
    };
    const Case cases[] = {
        {1, 2774, false, 0.5, 3},   {8, 38, false, 10, 11},     {11, 4098, false, 0.5, 3},
        {31, 2301, true, 0.3, 3},   {42, 252, true, 0.05, 1},   {51, 1891, true, 1, 4},
        {55, 252, false, 0.05, 1},  {12, 0, true, 0, 0},        {21, 0, true, 0, 0},
        {36, 0, true, 0, 0},        {44, 0, true, 0, 0},        {54, 0, true, 0, 0},
        {63, 0, true, 0, 0},        {25, 0, false, 0, 0},       {34, 0, false, 0, 0},
        {35, 0, false, 0, 0},       {46, 0, false, 0, 0},       {53, 0, false, 0, 0},
        {56, 0, false, 0, 0},       {61, 0, false, 0, 0},       {66, 0, false, 0, 0},
        {411, 0, false, 0, 0},      {414, 0, false, 0, 0},      {7, 0, false, 0, 0},
    };
    ASSERT_TRUE(headless_begin("polls 10000000\nkey a\n"));
    for (const Case& c : cases) {
        size_t first = headless.speaker.size();
        int64_t start = headless_clock();
        int32_t ticks_before = tick_count;
        EXPECT_FALSE(run_to_end([&] { play_effect(c.n); }));
        int64_t end = headless_clock();
        size_t changes = headless.speaker.size() - first;
        EXPECT_EQ(changes, c.changes) << c.n;
        int64_t sound_end = start;
        if (changes > 0) {
            EXPECT_FALSE(headless.speaker.back().on) << c.n;
            sound_end = headless.speaker.back().at;
            double seconds = static_cast<double>(sound_end - headless.speaker[first].at) / CLOCK_UNITS_PER_SECOND;
            EXPECT_GE(seconds, c.min_s) << c.n;
            EXPECT_LE(seconds, c.max_s) << c.n;
        }
        double after = ticks_of(end - sound_end);
        if (c.pause) {
            EXPECT_GE(after, 17.0) << c.n;
            EXPECT_LE(after, 18.0) << c.n;
        } else {
            EXPECT_LT(after, 1.0) << c.n;
        }
        if (changes == 0 && !c.pause) {
            EXPECT_EQ(end, start) << c.n;
        }
        // The tick went on while the sound played.
        EXPECT_EQ(tick_count - ticks_before, end / CLOCK_UNITS_PER_TICK - start / CLOCK_UNITS_PER_TICK) << c.n;
    }
}

// The jitter takes its tones from the game's own generator, so a spell's sound
// moves on every chance that follows it: 150 + 100 draws for each jitter.
TEST(Effects, TheJitterDrawsFromTheGamesGenerator) {
    struct Case {
        int n, draws;
    };
    for (const Case& c : {Case{55, 250}, Case{31, 250}, Case{11, 0}}) {
        ASSERT_TRUE(headless_begin(""));
        gs.rnd_seed = 1234567;
        EXPECT_FALSE(run_to_end([&] { play_effect(c.n); }));
        int32_t after = gs.rnd_seed;
        gs.rnd_seed = 1234567;
        for (int i = 0; i < c.draws; i++) rnd_fraction();
        EXPECT_EQ(after, gs.rnd_seed) << c.n;
    }
}

TEST(Effects, SoundStepsFollowInTheirOrderOneAfterAnother) {
    ASSERT_TRUE(headless_begin(""));
    size_t first = headless.speaker.size();
    EXPECT_FALSE(run_to_end([] { sound_falling_sweeps(); }));
    const std::vector<SpeakerChange>& sp = headless.speaker;
    ASSERT_EQ(sp.size() - first, 4098u);
    for (size_t i = first + 1; i + 1 < sp.size(); i++) {
        EXPECT_TRUE(sp[i].on);
        uint32_t value = static_cast<uint32_t>((i - first - 1) % 1024);
        ASSERT_EQ(sp[i].divisor, value == 0 ? 65536 : value * 8) << i;
        ASSERT_EQ(sp[i].at - sp[i - 1].at, sp[first + 1].at - sp[first].at) << i;  // an even pace
    }
    // The warble alternates w and 1023 - w on the one voice there is.
    first = sp.size();
    EXPECT_FALSE(run_to_end([] { sound_warble(); }));
    EXPECT_EQ(sp[first + 1].divisor, 992u * 8);
    EXPECT_EQ(sp[first + 2].divisor, 31u * 8);
    EXPECT_EQ(sp[first + 3].divisor, 991u * 8);
    // Jitter stays within 1000 - n for the n of its loops.
    first = sp.size();
    EXPECT_FALSE(run_to_end([] { sound_jitter(); }));
    for (size_t i = first + 1; i + 1 < sp.size(); i++) {
        EXPECT_GE(sp[i].divisor, 600u * 8);
        EXPECT_LE(sp[i].divisor, 999u * 8);
    }
}

TEST(Synthesis, ToneHasTheTimersFrequency) {
    struct Case {
        int16_t value;
        double hz;
    };
    for (Case c : {Case{427, 349.3}, Case{1024, 145.7}, Case{100, 1491.5}, Case{0, 18.2}}) {
        uint32_t divisor = c.value == 0 ? 65536 : static_cast<uint32_t>(c.value) * 8;
        std::vector<int16_t> s = tone(divisor, SPEAKER_RATE * 2);
        EXPECT_NEAR(pitch(s, 0, s.size()), c.hz, c.hz * 0.01) << c.value;
    }
}

TEST(Synthesis, PhaseRunsOnAcrossChanges) {
    // Setting the same tone again and again changes nothing.
    std::vector<int16_t> whole = tone(3416, 4800);
    SquareSynth pieces(SPEAKER_RATE);
    std::vector<int16_t> joined;
    for (int i = 0; i < 480; i++) {
        pieces.set(3416, true);
        std::vector<int16_t> part = render(pieces, 10);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, whole);
    // Between two tones no half wave is cut short: the new one starts where the old one was.
    SquareSynth synth(SPEAKER_RATE);
    std::vector<int16_t> s;
    for (int i = 0; i < 40; i++) {
        synth.set(i % 2 ? 2872u : 3416u, true);  // values 359 and 427
        std::vector<int16_t> part = render(synth, 301 + static_cast<size_t>(i) * 37);
        s.insert(s.end(), part.begin(), part.end());
    }
    double shortest_half = SPEAKER_RATE / (TIMER_HZ / 2872.0) / 2;
    size_t last = 0;
    for (size_t i = 1; i < s.size(); i++)
        if ((s[i - 1] < 0) != (s[i] < 0)) {
            if (last > 0) {
                EXPECT_GE(static_cast<double>(i - last), shortest_half - 2) << i;
            }
            last = i;
        }
}

TEST(Synthesis, HighTonesDoNotFoldBack) {
    // Value 8 sounds at 18.6 kHz: all its overtones lie above the band, so
    // what is rendered is a pure sine at that frequency and nothing else.
    double hz = TIMER_HZ / 64.0;
    std::vector<int16_t> s = tone(64, 24000);
    double c = 0, d = 0;
    const size_t from = 4000;
    for (size_t i = from; i < s.size(); i++) {
        double t = 2 * std::numbers::pi * hz * static_cast<double>(i) / SPEAKER_RATE;
        c += s[i] * std::cos(t);
        d += s[i] * std::sin(t);
    }
    double n = static_cast<double>(s.size() - from);
    c *= 2 / n;
    d *= 2 / n;
    double energy = 0, rest = 0;
    for (size_t i = from; i < s.size(); i++) {
        double t = 2 * std::numbers::pi * hz * static_cast<double>(i) / SPEAKER_RATE;
        double residue = s[i] - c * std::cos(t) - d * std::sin(t);
        energy += static_cast<double>(s[i]) * s[i];
        rest += residue * residue;
    }
    EXPECT_GT(energy / n, 1e5);
    EXPECT_LT(rest / energy, 1e-4);
    // Values 1 to 7 sound above 20 kHz: nothing to hear at all.
    for (uint32_t divisor : {8u, 40u}) {
        std::vector<int16_t> ultra = tone(divisor, 2000);
        for (int16_t v : ultra) ASSERT_EQ(v, 0) << divisor;
    }
}

TEST(Synthesis, SilentWhileTheGateIsOff) {
    for (int16_t v : tone(3416, 4800, false)) ASSERT_EQ(v, 0);
    SquareSynth synth(SPEAKER_RATE);
    synth.set(3416, true);
    std::vector<int16_t> loud = render(synth, 4800);
    EXPECT_NE(*std::max_element(loud.begin(), loud.end()), 0);
    synth.set(3416, false);
    std::vector<int16_t> after = render(synth, 4800);
    for (size_t i = 48; i < after.size(); i++) ASSERT_EQ(after[i], 0) << i;  // within a millisecond
}

TEST(Wav, ScriptedRunWritesItsWholeSound) {
    std::string path = std::string(KARTH_BIN_DIR) + "/test_sound_run.wav";
    DriverOptions options;
    options.wav = path;
    DriverResult r = run_script_text("polls 3000\nkey e\n", options);
    ASSERT_EQ(r.status, 0) << r.error;
    std::string f = slurp(path);
    std::remove(path.c_str());
    ASSERT_GE(f.size(), 44u);
    EXPECT_EQ(f.substr(0, 4), "RIFF");
    EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(f, 16, 4), 16u);
    EXPECT_EQ(le(f, 20, 2), 1u);  // PCM
    EXPECT_EQ(le(f, 22, 2), 1u);  // mono
    EXPECT_EQ(le(f, 24, 4), static_cast<uint32_t>(SPEAKER_RATE));
    EXPECT_EQ(le(f, 28, 4), static_cast<uint32_t>(SPEAKER_RATE * 2));
    EXPECT_EQ(le(f, 32, 2), 2u);
    EXPECT_EQ(le(f, 34, 2), 16u);
    EXPECT_EQ(f.substr(36, 4), "data");
    // From the start of the run to its end: 8 silent ticks, then 30 ticks of the first note.
    size_t samples = static_cast<size_t>(sample_at(headless_clock(), CLOCK_UNITS_PER_SECOND, SPEAKER_RATE));
    EXPECT_EQ(le(f, 40, 4), samples * 2);
    EXPECT_EQ(le(f, 4, 4), 36 + samples * 2);
    EXPECT_EQ(f.size(), 44 + samples * 2);
    std::vector<int16_t> s = samples_of(f, 44);
    size_t note = static_cast<size_t>(sample_at(8 * CLOCK_UNITS_PER_TICK, CLOCK_UNITS_PER_SECOND, SPEAKER_RATE));
    for (size_t i = 0; i < note; i++) ASSERT_EQ(s[i], 0) << i;
    EXPECT_NE(s[note + 10], 0);
    EXPECT_NEAR(pitch(s, note, s.size()), 349.3, 3.5);
}

TEST(Wav, EverySoundIsTheHarmonicsSummedWithinAThousandthOfFullScale) {
    std::string path = std::string(KARTH_BIN_DIR) + "/test_sound_summed.wav";
    struct Case {
        const char* what;
        bool (*play)(const std::string& path);
    };
    const Case cases[] = {
        {"the title tune, played through to its fade-out",
         [](const std::string& wav) {
             DriverOptions options;
             options.wav = wav;
             return run_script_text("polls 54500\nkey e\n", options).status == 0;
         }},
        {"every effect sound and the throne tune",
         [](const std::string& wav) {
             if (!headless_begin("polls 10000000\nkey a\n")) return false;
             for (int n : {1, 8, 11, 31, 42, 51, 55})
                 if (run_to_end([n] { play_effect(n); })) return false;
             return write_speaker_wav(wav, headless.speaker, headless_clock());
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.play(path)) << c.what;
        std::vector<int16_t> got = samples_of(slurp(path), 44);
        std::remove(path.c_str());
        std::vector<int16_t> want = summed_sound(headless.speaker, headless_clock());
        ASSERT_EQ(got.size(), want.size()) << c.what;
        int loudest = 0, worst = 0;
        size_t worst_at = 0;
        for (size_t i = 0; i < got.size(); i++) {
            loudest = std::max(loudest, std::abs(want[i]));
            if (std::abs(got[i] - want[i]) > worst) {
                worst = std::abs(got[i] - want[i]);
                worst_at = i;
            }
        }
        EXPECT_GT(loudest, 9000) << c.what;
        EXPECT_LE(worst, 32) << c.what << ": sample " << worst_at;
    }
}

namespace {
constexpr int64_t MS = 1000000;
std::chrono::steady_clock::time_point test_start = std::chrono::steady_clock::now();
int64_t test_clock() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - test_start).count();
}

// The clock of the tests that play to a device: it moves on a buffer's time
// at each fill, so that the device is never behind it, however slowly the
// machine runs the fills, and what it plays is exact.
const std::thread::id test_thread = std::this_thread::get_id();
std::atomic<int64_t> device_ns;
int64_t device_clock() {
    if (std::this_thread::get_id() != test_thread) return device_ns.fetch_add(5 * MS);
    return device_ns;
}

// Polls for `done` until a deadline that a loaded machine keeps too.
template <class Done>
bool comes(Done done) {
    for (int64_t deadline = test_clock() + 20000 * MS; test_clock() < deadline;) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The device has played the clock up to `t`: a fill plays from a buffer and
// a half behind the clock.
bool played_to(int64_t t) {
    return comes([t] { return device_ns >= t + 8 * MS; });
}

// The threads SDL runs for audio devices.
int device_threads() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (slurp(task.path() / "comm").starts_with("SDLAudio")) n++;
    return n;
}

// Threads of this process (but the test's own) that take a signal that
// ends the game or resizes its terminal: those must come to the game's
// thread, to wake its wait.
int threads_taking_signals() {
    const uint64_t game_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGVTALRM, SIGPROF,
                                     SIGWINCH};
    uint64_t wanted = 0;
    for (uint64_t sig : game_signals) wanted |= 1ull << (sig - 1);
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == std::to_string(gettid())) continue;
        std::string status = slurp(task.path() / "status");
        size_t at = status.find("SigBlk:");
        if (at == std::string::npos || (std::stoull(status.substr(at + 7), nullptr, 16) & wanted) != wanted) n++;
    }
    return n;
}

// The threads of this process waiting for a reader to open a FIFO.
int threads_opening_fifo() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (slurp(task.path() / "wchan") == "wait_for_partner") n++;
    return n;
}

int64_t tone_ended;  // on the device's clock

// Plays a tone of 3416 on the device for `ms` of its clock; gives how long
// it sounded, in seconds.
double play_tone(int64_t ms) {
    int64_t on = device_clock();
    audio_speaker(3416, true);
    EXPECT_TRUE(played_to(on + ms * MS));
    int64_t off = tone_ended = device_clock();
    audio_speaker(3416, false);
    EXPECT_TRUE(played_to(off + 2 * MS));  // and the low-pass's tail
    return static_cast<double>(off - on) / 1e9;
}

// The stretch from the first sound to the last of the stream the disk driver wrote.
void expect_tone(const std::string& path, double seconds) {
    std::vector<int16_t> s = samples_of(slurp(path), 0);
    std::remove(path.c_str());
    size_t first = first_sound(s, 0), last = s.size();
    while (last > first && s[last - 1] == 0) last--;
    ASSERT_GT(last, first);
    EXPECT_NEAR(static_cast<double>(last - first) / SPEAKER_RATE, seconds, 0.002);
    EXPECT_NEAR(pitch(s, first, last), 349.3, 3.5);
}

// The device on SDL's disk driver, writing into FILE of the build's folder,
// with its error output caught; gives the file's path.
std::string start_disk_device(const char* file) {
    std::string path = std::string(KARTH_BIN_DIR) + "/" + file;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    testing::internal::CaptureStderr();
    audio_start(device_clock);
    return path;
}
}  // namespace

TEST(AudioDevice, PlaysThroughSdlsDiskDriver) {
    std::string path = start_disk_device("test_sound_disk.raw");
    ASSERT_TRUE(audio_playing());
    EXPECT_TRUE(played_to(device_clock()));
    EXPECT_EQ(threads_taking_signals(), 0);
    double seconds = play_tone(300);
    // Steps laid end to end add up exactly, however late each call comes.
    int64_t a = audio_pass(400);
    int64_t b = audio_pass(400);
    EXPECT_NEAR(static_cast<double>(b - a), 400e9 / TIMER_HZ, 1.0);
    audio_stop();
    EXPECT_FALSE(audio_playing());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expect_tone(path, seconds);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

// After a second of silence the device rests, closed, its thread gone; the
// speaker's next sound opens it again and is played.
TEST(AudioDevice, RestsInSilenceAndWakesForTheNextSound) {
    std::string path = start_disk_device("test_sound_rest.raw");
    ASSERT_TRUE(audio_playing());
    EXPECT_TRUE(comes([] { return device_threads() == 1; }));  // SDL names its thread as it starts
    play_tone(100);
    EXPECT_TRUE(comes([] { return device_threads() == 0; }));
    EXPECT_GE(device_clock() - tone_ended, 1000 * MS);
    EXPECT_TRUE(audio_playing());
    // The disk driver starts its file again as the device opens.
    double seconds = play_tone(200);
    EXPECT_EQ(device_threads(), 1);
    audio_stop();
    EXPECT_EQ(device_threads(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expect_tone(path, seconds);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

namespace {
// Where the calls of the test below stand, on the thread that makes them.
std::atomic<int> hang_stage;
std::atomic<int64_t> hang_stop_took;

int threads() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator()));
}
}  // namespace

// A device that hangs (the disk driver's file a FIFO that nobody opens to
// read, or whose reader reads no more, as a sound server that stops
// answering) holds up neither the start nor the end: the game plays on
// silent, and the end leaves the device behind within a second.
TEST(AudioDevice, ADeviceThatHangsHoldsUpNeitherStartNorEnd) {
    std::string path = std::string(KARTH_BIN_DIR) + "/test_sound_hangs.fifo";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "hangs as it plays" : "hangs as it opens");
        std::remove(path.c_str());
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        int reader = opened ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        testing::internal::CaptureStderr();
        // The calls are made on a thread of their own, so that one that
        // hangs fails the test rather than holding it for ever.
        hang_stage = 0;
        std::thread([] {
            audio_start(test_clock);
            audio_speaker(3416, true);
            hang_stage = 1;
            hang_stage.wait(1);
            int64_t asked = test_clock();
            audio_stop();
            hang_stop_took = test_clock() - asked;
            SDL_TLSCleanup();  // what SDL kept for this thread, which it did not make
            hang_stage = 3;
        }).detach();
        ASSERT_TRUE(comes([] { return hang_stage == 1; })) << "the start waits for the device";
        EXPECT_TRUE(audio_playing());
        if (opened) {
            // The pipe full, the device's thread waits to write its next buffer.
            ASSERT_TRUE(comes([reader] {
                int queued = 0;
                return ioctl(reader, FIONREAD, &queued) == 0 && queued >= fcntl(reader, F_GETPIPE_SZ);
            }));
        } else {
            ASSERT_TRUE(comes([] { return threads_opening_fifo() == 1; }));
        }
        hang_stage = 2;
        hang_stage.notify_one();
        ASSERT_TRUE(comes([] { return hang_stage == 3; })) << "the end waits for the device";
        EXPECT_LT(hang_stop_took, 1000 * MS);
        EXPECT_FALSE(audio_playing());
        // A reader that reads to the end lets the device go at last: nothing
        // of the audio is left running.
        if (!opened) reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        EXPECT_TRUE(comes([reader] {
            char drained[4096];
            while (read(reader, drained, sizeof drained) > 0) {
            }
            return threads() == 1;
        }));
        close(reader);
        std::remove(path.c_str());
        // What the process's end would take with it, left for the next test.
        timeline_close();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(AudioDevice, WithoutADeviceStaysSilentAndKeepsTime) {
    setenv("SDL_AUDIODRIVER", "nothing_here", 1);
    testing::internal::CaptureStderr();
    audio_start(test_clock);
    EXPECT_FALSE(audio_playing());
    audio_speaker(3416, true);
    int64_t before = test_clock();
    int64_t until = audio_pass(TIMER_HZ / 10);
    EXPECT_NEAR(static_cast<double>(until - before), 1e8, 5e6);
    audio_speaker(3416, false);
    audio_stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    unsetenv("SDL_AUDIODRIVER");
}

namespace {
int64_t virtual_ns;
int64_t virtual_clock() { return virtual_ns; }
}  // namespace

// The player's sound switch: muted, the device gets silence while the tone
// goes on underneath, and it sounds again when the sound is back on.
TEST(Timeline, MutedPlaysSilenceAndTheSoundComesBack) {
    constexpr int BUFFER = SPEAKER_RATE / 200;  // 5 ms
    virtual_ns = 0;
    timeline_start(virtual_clock);
    timeline_open(SPEAKER_RATE, BUFFER);
    timeline_speaker(3416, true);
    std::vector<int16_t> out(BUFFER);
    for (bool muted : {false, true, false}) {
        timeline_mute(muted);
        EXPECT_EQ(timeline_muted(), muted);
        std::vector<int16_t> played;
        for (int fill = 0; fill < 40; fill++) {
            virtual_ns += 5000000;
            timeline_fill(out.data(), out.size());
            played.insert(played.end(), out.begin(), out.end());
        }
        bool silent = std::all_of(played.begin(), played.end(), [](int16_t v) { return v == 0; });
        EXPECT_EQ(silent, muted);
        if (!muted) {
            EXPECT_NEAR(pitch(played, played.size() / 2, played.size()), 349.3, 3.5);
        }
    }
    timeline_speaker(3416, false);
    timeline_close();
}

namespace {
// A rest and a wake of the device, on the virtual clock: a tone and a
// second of silence, the device closed; then two sounds 200 ms apart, the
// first of which opens it again. Its first fill comes `late` samples after
// the one in time for the first step; what it plays from there.
std::vector<int16_t> played_after_a_wake(int64_t late) {
    constexpr int BUFFER = SPEAKER_RATE / 200;
    auto middle_of_sample = [](int64_t k) { return (2 * k + 1) * 1000000000LL / (2 * SPEAKER_RATE); };
    std::vector<int16_t> out(BUFFER), played;
    virtual_ns = 0;
    timeline_start(virtual_clock);
    timeline_open(SPEAKER_RATE, BUFFER);
    timeline_speaker(3416, true);
    for (; virtual_ns < 1200000000; virtual_ns += 5000000) {
        if (virtual_ns == 100000000) timeline_speaker(3416, false);
        timeline_fill(out.data(), out.size());
    }
    struct Step {
        int64_t ms;
        uint32_t divisor;
        bool on;
    };
    const Step steps[] = {{2000, 3416, true}, {2040, 2872, true}, {2080, 2872, false}, {2280, 3416, true}, {2300, 3416, false}};
    virtual_ns = steps[0].ms * 1000000;
    timeline_speaker(steps[0].divisor, steps[0].on);
    timeline_open(SPEAKER_RATE, BUFFER);
    size_t next = 1;
    for (int64_t fill = 2 * SPEAKER_RATE + 3 * BUFFER / 2 + late; played.size() < SPEAKER_RATE / 2; fill += BUFFER) {
        for (; next < std::size(steps) && steps[next].ms * 1000000 <= middle_of_sample(fill); next++) {
            virtual_ns = steps[next].ms * 1000000;
            timeline_speaker(steps[next].divisor, steps[next].on);
        }
        virtual_ns = middle_of_sample(fill);
        timeline_fill(out.data(), out.size());
        played.insert(played.end(), out.begin(), out.end());
    }
    timeline_close();
    return played;
}

}  // namespace

// However long the device takes to open again, the sound that woke it is
// played whole from its first step, a little late; once the speaker is quiet
// the device is back in time.
TEST(Timeline, ADeviceWokenLatePlaysTheWholeSoundThenCatchesUp) {
    constexpr int64_t LATE = SPEAKER_RATE / 50;  // 20 ms
    std::vector<int16_t> in_time = played_after_a_wake(0), late = played_after_a_wake(LATE);
    const size_t first_ends = SPEAKER_RATE * 80 / 1000, second = SPEAKER_RATE * 280 / 1000;
    EXPECT_NEAR(pitch(in_time, 0, first_ends / 2), 349.3, 3.5);
    EXPECT_NEAR(pitch(in_time, first_ends / 2, first_ends), 415.4, 4.2);
    for (size_t i = 0; i < first_ends; i++) ASSERT_EQ(late[i], in_time[i]) << i;
    EXPECT_NEAR(static_cast<double>(first_sound(in_time, first_ends + 100)), second, 2);
    size_t late_second = first_sound(late, first_ends + 100);
    EXPECT_GE(late_second + LATE, second);
    EXPECT_LE(late_second + LATE, second + SPEAKER_RATE / 400);  // within half a buffer
}

// A device that stays shut while the speaker plays on (resting, and it would
// not open again) keeps only the last second of the changes it missed.
TEST(Timeline, ADeviceShutALongWhileKeepsOnlyItsLastSecond) {
    virtual_ns = 0;
    timeline_start(virtual_clock);
    timeline_open(SPEAKER_RATE, SPEAKER_RATE / 200);
    for (int step = 0; step < 1200; step++) {  // a minute, twenty changes a second
        virtual_ns = step * 50000000LL;
        timeline_speaker(step % 2 ? 2872 : 3416, true);
    }
    EXPECT_GE(timeline_waiting(), 20u);
    EXPECT_LE(timeline_waiting(), 21u);
    timeline_close();
}
