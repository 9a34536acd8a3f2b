#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/backend.h"
#include "console/keyboard.h"
#include "game/state.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless.h"

// The generator's state after `steps` steps from 0.
static int32_t seed_after(int64_t steps) {
    int64_t s = 0;
    for (int64_t i = 0; i < steps; i++) s = (s * 13 + 43691) % 10000000;
    return static_cast<int32_t>(s);
}

TEST(Keyboard, KeysAsTheGameSeesThem) {
    struct Case {
        const char* name;
        uint8_t code;
    };
    const Case cases[] = {
        {"up", 'w'},     {"down", 'x'},  {"left", 'a'},  {"right", 'd'}, {"w", 'w'},      {"f1", 187},
        {"f2", 188},     {"f10", 196},   {"home", 199},  {"pgup", 201},  {"end", 207},    {"pgdn", 209},
        {"ins", 210},    {"del", 211},   {"enter", 13},  {"esc", 27},    {"bs", 8},       {"space", 32},
        {"&", '&'},      {"S", 'S'},     {"~", '~'},
    };
    std::string script;
    for (const Case& c : cases) script += std::string("key ") + c.name + "\n";
    ASSERT_TRUE(headless_begin(script));
    for (const Case& c : cases) EXPECT_EQ(get_key(), c.code) << c.name;

    // A character wins over its scan code; an event with neither is no key.
    EXPECT_EQ(translate_key('8', 72), '8');
    EXPECT_EQ(translate_key(0, 0), 0);
    EXPECT_EQ(translate_key(0, 56), 184);
}

TEST(Keyboard, EventWithNeitherCharacterNorScanIsSkipped) {
    ASSERT_TRUE(headless_begin("key z\nkey y\n"));
    headless.events.insert(headless.events.begin(), ScriptEvent{ScriptEvent::KEY, {0, 0}, 0});
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(poll_key(), 'z');
    headless.events.insert(headless.events.begin() + 2, ScriptEvent{ScriptEvent::KEY, {0, 0}, 0});
    EXPECT_EQ(get_key(), 'y');
}

TEST(Keyboard, CtrlCEndsTheProgramWhereAKeyIsRead) {
    ASSERT_TRUE(headless_begin("key ctrl-c\nkey a\n"));
    // Waiting is only reported; the key stays.
    EXPECT_TRUE(key_pressed());
    EXPECT_TRUE(key_pressed());
    EXPECT_TRUE(run_to_end(get_key));
    // The shut-down gave the tick back.
    EXPECT_EQ(timer_stop(), 0);
    // The key behind it was never read.
    EXPECT_EQ(headless.events[headless.next].key.ch, 'a');
}

// get_key stirs the generator before every poll, the last one included.
TEST(Keyboard, GetKeyStirsBeforeEveryPoll) {
    for (int64_t polls : {0, 1, 99, 100, 250, 1000000}) {
        ASSERT_TRUE(headless_begin("polls " + std::to_string(polls) + "\nkey k\n"));
        EXPECT_EQ(get_key(), 'k');
        EXPECT_EQ(gs.rnd_seed, seed_after(polls + 1)) << polls;
        // Over a long wait the clock keeps exactly 100 polls a tick.
        EXPECT_EQ(tick_count, polls / 100) << polls;
    }
}

// get_key_timed stirs only after a poll that found nothing.
TEST(Keyboard, TimedKeyStirsAfterEveryEmptyPoll) {
    for (int64_t polls : {0, 1, 250, 8999}) {
        ASSERT_TRUE(headless_begin("polls " + std::to_string(polls) + "\nkey k\n"));
        EXPECT_EQ(get_key_timed(), 'k');
        EXPECT_EQ(gs.rnd_seed, seed_after(polls)) << polls;
    }
}

TEST(Keyboard, TimedKeyGivesUpAfterExactly90Ticks) {
    ASSERT_TRUE(headless_begin("polls 9000\nkey k\npolls 150\nkey j\npolls 9000\nkey i\n"));
    EXPECT_EQ(get_key_timed(), KEY_TIMEOUT);
    EXPECT_EQ(tick_count, 90);
    EXPECT_EQ(gs.rnd_seed, seed_after(9000));
    // The key came right after: the next wait gets it.
    EXPECT_EQ(get_key_timed(), 'k');
    // The 90 ticks count from tick_count at the call, half way through a tick here.
    EXPECT_EQ(get_key_timed(), 'j');
    EXPECT_EQ(get_key_timed(), KEY_TIMEOUT);
    EXPECT_EQ(tick_count, 91 + 90);
}

TEST(Keyboard, DemonstrationCharacterWaitsForever) {
    ASSERT_TRUE(headless_begin("polls 20000\nkey k\n"));
    gs.demo_mode = 1;
    EXPECT_EQ(get_key_timed(), 'k');
    EXPECT_EQ(tick_count, 200);
    // Exactly a get_key: a stir before every poll.
    EXPECT_EQ(gs.rnd_seed, seed_after(20001));
}

// Pauses read no key and stir nothing; keys typed meanwhile wait for the next read.
TEST(Keyboard, PausesLastTheirTicksAndLeaveKeysWaiting) {
    struct Case {
        const char* name;
        void (*pause)();
        int ticks;
    };
    const Case cases[] = {
        {"brief", pause_brief, 6},
        {"short", pause_short, 18},
        {"long", pause_long, 36},
        {"none", [] { wait_ticks(0); }, 0},
        {"one", [] { wait_ticks(1); }, 1},
    };
    for (const Case& c : cases) {
        // The pause starts half way through a tick.
        ASSERT_TRUE(headless_begin("polls 250\nkey a\nkey q\n"));
        ASSERT_EQ(get_key(), 'a');
        int32_t start = tick_count;
        int32_t seed = gs.rnd_seed;
        c.pause();
        EXPECT_EQ(tick_count - start, c.ticks) << c.name;
        EXPECT_EQ(gs.rnd_seed, seed) << c.name;
        EXPECT_EQ(get_key(), 'q') << c.name;
    }
}

static std::vector<int32_t> ticks_seen;

TEST(Keyboard, TimerStartsOnceAndStopsOnce) {
    ASSERT_TRUE(headless_begin("polls 1000\nkey k\n"));
    EXPECT_EQ(timer_start(nullptr), 0);  // devices_start installed it
    EXPECT_EQ(timer_stop(), 1);
    EXPECT_EQ(timer_stop(), 0);
    ticks_seen.clear();
    EXPECT_EQ(timer_start([] { ticks_seen.push_back(tick_count); }), 1);
    EXPECT_EQ(tick_count, 0);
    wait_ticks(3);
    EXPECT_EQ(ticks_seen, (std::vector<int32_t>{1, 2, 3}));
    get_key();  // ten ticks of polling
    EXPECT_EQ(ticks_seen.size(), 13u);
    EXPECT_EQ(ticks_seen.back(), 13);
}

// The real clocks count ticks of 65536/1193182 s from a fixed origin, so a
// tick begins exactly where the exact quotient says, however long the game runs.
TEST(Keyboard, ClockTicksWithoutDriftOverLongRuns) {
    EXPECT_EQ(ticks_in_ns(1000000000LL), 18);
    EXPECT_EQ(ticks_in_ns(3600 * 1000000000LL), 65543);
    EXPECT_EQ(ticks_in_ns(31536000 * 1000000000LL), 574160576);
    EXPECT_EQ(polls_in_ns(3600 * 1000000000LL), 6554344);
    EXPECT_EQ(polls_in_ns(31536000 * 1000000000LL), 57416057666);
    for (int64_t k : {1LL, 18LL, 1000000LL, 1000000000LL, 2147483647LL, 100000000000LL}) {
        // The first nanosecond of tick k.
        wide_int exact = static_cast<wide_int>(k) * 65536 * 1000000000LL;
        int64_t begins = static_cast<int64_t>((exact + 1193182 - 1) / 1193182);
        EXPECT_EQ(ticks_in_ns(begins), k) << k;
        EXPECT_EQ(ticks_in_ns(begins - 1), k - 1) << k;
        EXPECT_EQ(polls_in_ns(begins), 100 * k) << k;
        EXPECT_EQ(polls_in_ns(begins - 1), 100 * k - 1) << k;
    }
}
