#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/layout.h"

TEST(Layout, PictureAndPanelInAWindow) {
    const struct {
        int width, height;
        bool panel_shown;
        WindowLayout want;
    } cases[] = {
        {1600, 1200, true, {0, 0, 1600, 1200, false, 0, 0, 0, 0}},    // 4:3 exactly: no room beside it
        {1600, 1500, true, {0, 150, 1600, 1200, false, 0, 0, 0, 0}},  // taller: black above and below
        {641, 401, true, {53, 0, 534, 400, false, 0, 0, 0, 0}},       // too little room for the panel
        {2000, 1200, true, {0, 0, 1600, 1200, true, 1616, 24, 75, 2}},
        {2000, 1200, false, {200, 0, 1600, 1200, false, 0, 0, 0, 0}},  // the panel hidden: centred
        {1920, 960, true, {0, 0, 1280, 960, true, 1296, 39, 60, 2}},   // room for large cells
        {1915, 957, true, {0, 0, 1276, 957, true, 1292, 38, 59, 2}},   // a 1920 x 1080 desktop's window
        {1920, 1080, true, {0, 0, 1440, 1080, true, 1456, 29, 67, 2}}, // the same full screen
        {1364, 735, true, {0, 0, 980, 735, true, 996, 23, 45, 2}},     // a 1366 x 768 desktop's window
        {1300, 735, true, {0, 0, 980, 735, true, 988, 39, 91, 1}},     // less than 24 large cells
    };
    for (const auto& c : cases) {
        WindowLayout l = window_layout(c.width, c.height, c.panel_shown);
        const WindowLayout& w = c.want;
        std::string at = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ((std::vector<int>{l.x, l.y, l.w, l.h, l.panel}), (std::vector<int>{w.x, w.y, w.w, w.h, w.panel})) << at;
        if (w.panel) {
            EXPECT_EQ((std::vector<int>{l.panel_x, l.panel_cols, l.panel_rows, l.panel_scale}),
                      (std::vector<int>{w.panel_x, w.panel_cols, w.panel_rows, w.panel_scale}))
                << at;
        }
    }
}

TEST(Layout, WindowOpensAtTheDesktopsSize) {
    const struct {
        int width, height;
        Size want;
    } cases[] = {
        {1600, 1200, {1600, 1200}},  // each pixel 5 x 6
        {1920, 1080, {1920, 960}},   // a third of the width for the panel
        {2560, 1440, {2560, 1440}},  // the room the picture leaves: the panel in large cells
        {3840, 1080, {3840, 1080}},  // the room the picture leaves, however wide
        {300, 225, {320, 240}},      // never smaller than the bitmap
    };
    for (const auto& c : cases) {
        Size s = window_opening(c.width, c.height);
        EXPECT_EQ(s.w, c.want.w) << c.width << " x " << c.height;
        EXPECT_EQ(s.h, c.want.h) << c.width << " x " << c.height;
    }
}

TEST(Layout, PageFitsWholeStepsEnlargedByWholeFactors) {
    const struct {
        int width, height;
        Size want;
        int factor_x, factor_y;
    } cases[] = {
        {1600, 1200, {1600, 1200}, 5, 6},
        {1280, 690, {920, 690}, 3, 4},
        {1601, 1201, {1600, 1200}, 5, 6},
        {0, 0, {4, 3}, 1, 1},  // a place of no size yet: the smallest picture
    };
    for (const auto& c : cases) {
        Size s = fit_4_3(c.width, c.height, 4);
        EXPECT_EQ(s.w, c.want.w) << c.width << " x " << c.height;
        EXPECT_EQ(s.h, c.want.h) << c.width << " x " << c.height;
        EXPECT_EQ(whole_factor(s.w, 320), c.factor_x) << c.width << " x " << c.height;
        EXPECT_EQ(whole_factor(s.h, 200), c.factor_y) << c.width << " x " << c.height;
    }
}
