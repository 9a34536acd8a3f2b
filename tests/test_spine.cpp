#include <gtest/gtest.h>

#include "console/headless/driver.h"
#include "console/headless/headless.h"
#include "game/main_loop.h"
#include "game/state.h"

TEST(Spine, PlayAgainTakesOnlyLowerCaseNForNo) {
    struct Case {
        const char* key;
        int16_t level;
        int result;
        const char* notice;
    };
    const Case cases[] = {
        {"n", 3, 1, "another not so mighty fighter"},
        {"N", 4, 0, "another mighty fighter"},
        {"enter", 1, 0, "another not so mighty fighter"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(headless_begin(std::string("key ") + c.key + "\nscreen\n"));
        gs.ch.char_level = c.level;
        int result = -1;
        run_to_end([&] { result = play_again_prompt(); });
        EXPECT_EQ(result, c.result) << c.key;
        std::string text = screen_text();
        EXPECT_NE(text.find(c.notice), std::string::npos) << text;
        EXPECT_NE(text.find(c.result ? "do you wish to play again?no" : "do you wish to play again?yes"),
                  std::string::npos);
    }
}

TEST(Spine, ExitFromTheMenuEndsTheProgram) {
    for (const char* key : {"e", "E"}) {
        DriverResult r = run_script_text(std::string("key ") + key + "\nstate\n");
        EXPECT_EQ(r.status, 0);
        // The game ended at the menu: the dump queued after the key is never reached.
        EXPECT_EQ(r.output, "");
    }
}
