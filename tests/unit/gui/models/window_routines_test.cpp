// Wheel lines, windows kept on the virtual screen, the digit check.
#include <gtest/gtest.h>

#include "gui/models/menus/window_routines.h"

TEST(WindowRoutines, WheelDeltasGiveWholeLinesTowardZero)
{
    EXPECT_EQ(wnd_wheel_lines(120), 3);
    EXPECT_EQ(wnd_wheel_lines(-39), 0);
    EXPECT_EQ(wnd_wheel_lines(-120), -3);
    EXPECT_EQ(wnd_wheel_lines(79), 1);
}

TEST(WindowRoutines, AWindowWhollyOffTheScreenMovesToItsNearestEdge)
{
    const wnd_rect screen{-1920, 0, 1280, 1024};
    struct row {
        wnd_rect in, out;
    };
    const row rows[] = {
        {{-2500, 100, -2100, 400}, {-1920, 100, -1520, 400}},  // left of the screen
        {{1300, 100, 1700, 400}, {880, 100, 1280, 400}},       // right of it
        {{0, 1100, 400, 1300}, {0, 824, 400, 1024}},           // below it
        {{1300, -500, 1500, -100}, {1080, 0, 1280, 400}},      // right of and above it
        {{1200, 1000, 1600, 1400}, {1200, 1000, 1600, 1400}},  // partly on it: stays
    };
    for (const row& r : rows) {
        wnd_rect got = wnd_show_on_screen(r.in, screen);
        EXPECT_EQ(got.left, r.out.left);
        EXPECT_EQ(got.top, r.out.top);
        EXPECT_EQ(got.right, r.out.right);
        EXPECT_EQ(got.bottom, r.out.bottom);
    }
}
