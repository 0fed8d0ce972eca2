// Reading and executing lines: review ring, line hash, type-ahead, run-now.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/system/settings/settings.h"
#include "gui/console/console.h"

namespace {

struct ExecFixture : ::testing::Test {
    void SetUp() override
    {
        set_reset_defaults();
        g_set.maxvar = 2048;
        console_reset();
        ASSERT_FALSE(kern_review_init());
        g_busy = busy_state{};
    }
    // The line buffer is laid out again as the opened kernel keeps it: a
    // later test of this process runs its lines there.
    void TearDown() override { EXPECT_FALSE(kern_review_init()); }
};

TEST_F(ExecFixture, ReviewRingStartsWithOneBlankEntry)
{
    char buf[64];
    ASSERT_TRUE(kern_review_get(0, buf));
    EXPECT_STREQ(buf, " ");
    EXPECT_FALSE(kern_review_get(1, buf));
    EXPECT_STREQ(buf, "");
}

TEST_F(ExecFixture, ReviewRingStartedAgainForgetsEarlierLines)
{
    // A new ring may reuse the old ring's memory: its old lines must not show.
    for (int i = 0; i < 50; i++) kern_review_add("regress y x1 x2 x3");
    ASSERT_FALSE(kern_review_init());
    char buf[64];
    ASSERT_TRUE(kern_review_get(0, buf));
    EXPECT_STREQ(buf, " ");
    EXPECT_FALSE(kern_review_get(1, buf));
    kern_review_add("list");
    ASSERT_TRUE(kern_review_get(0, buf));
    EXPECT_STREQ(buf, "list");
    ASSERT_TRUE(kern_review_get(1, buf));
    EXPECT_STREQ(buf, " ");
    EXPECT_FALSE(kern_review_get(2, buf));
}

TEST_F(ExecFixture, ReviewRingReturnsNewestFirstIncludingEmptyEntries)
{
    kern_review_add("summarize x");
    kern_review_add("");
    kern_review_add("list");
    char buf[64];
    const char* want[] = {"list", "", "summarize x", " "};
    for (int i = 0; i < 4; i++) {
        ASSERT_TRUE(kern_review_get(i, buf)) << i;
        EXPECT_STREQ(buf, want[i]) << i;
    }
    EXPECT_FALSE(kern_review_get(4, buf));
}

TEST_F(ExecFixture, ReviewRingWrapsAndForgetsTheOldest)
{
    // 67,800 bytes of ring: 20,000 entries of 9 bytes wrap it more than twice.
    char cmd[32];
    for (int i = 0; i < 20000; i++) {
        snprintf(cmd, sizeof cmd, "cmd%05d", i);
        kern_review_add(cmd);
    }
    char buf[64];
    for (int n : {0, 1, 5000}) {
        ASSERT_TRUE(kern_review_get(n, buf)) << n;
        snprintf(cmd, sizeof cmd, "cmd%05d", 19999 - n);
        EXPECT_STREQ(buf, cmd);
    }
    // Entries older than the ring holds are gone; the walk stops cleanly.
    EXPECT_FALSE(kern_review_get(15000, buf));
    int n = 0;
    while (kern_review_get(n, buf)) n++;
    EXPECT_GE(n, 67800 / 9 - 2);
    EXPECT_LE(n, 67800 / 9);
    // The oldest entry returned is whole, never the cut tail of an overwritten one.
    ASSERT_TRUE(kern_review_get(n - 1, buf));
    snprintf(cmd, sizeof cmd, "cmd%05d", 19999 - (n - 1));
    EXPECT_STREQ(buf, cmd);
}

TEST_F(ExecFixture, RecentEntriesInOneWalkMatchTheEntriesOneByOne)
{
    // A wrapped ring with an empty entry among the newest ones.
    char cmd[32];
    for (int i = 0; i < 20000; i++) {
        snprintf(cmd, sizeof cmd, "cmd%05d", i);
        kern_review_add(i == 19998 ? "" : cmd);
    }
    char buf[64];
    int held = 0;
    while (kern_review_get(held, buf)) held++;
    std::vector<std::string> got;
    for (int count : {1, 3, 500, held, held + 1000}) {
        int n = kern_review_recent(count, &got);
        ASSERT_EQ(n, std::min(count, held)) << count;
        ASSERT_EQ((int)got.size(), n);
        for (int i = 0; i < n; i++) {
            ASSERT_TRUE(kern_review_get(n - 1 - i, buf));
            EXPECT_EQ(got[(size_t)i], buf) << count << " " << i;
        }
    }
    EXPECT_EQ(got.back(), "cmd19999");
    EXPECT_EQ(kern_review_recent(0, &got), 0);
    EXPECT_TRUE(got.empty());
}

TEST_F(ExecFixture, LineHashMatchesIndependentFigures)
{
    // Figures from python: h = h*31 + byte mod 2^32, then mod 1,997,333,137.
    strcpy(kern_line_buf, "display 1 + 2");
    EXPECT_EQ(kern_line_hash(), 961070128u);
    std::string hi;
    for (int i = 0; i < 40; i++) hi += "\xff\xfe";
    strcpy(kern_line_buf, hi.c_str());
    EXPECT_EQ(kern_line_hash(), 985296344u);
}

TEST_F(ExecFixture, FullTypeAheadRingRefusesTheWholeLine)
{
    std::string first(kern_line_len - 10, 'a');
    kern_type_command(first.c_str(), 1);
    kern_type_command("display 12345", 1);  // does not fit: refused whole
    kern_type_command("x", 1);              // fits in what is left
    char* buf = kern_line_buf;
    console_set_quiet(true);
    ASSERT_EQ(gui_read_line(buf, kern_line_len, 0, 1), 0);
    EXPECT_EQ(strlen(buf), first.size());
    ASSERT_EQ(gui_read_line(buf, kern_line_len, 0, 1), 0);
    EXPECT_STREQ(buf, "x");
    console_set_quiet(false);
}

TEST_F(ExecFixture, RunNowRefusesWhileBusyAndLeavesTheQueue)
{
    kern_type_command("about", 1);
    int rc = -1;
    g_busy.busy = 1;
    EXPECT_FALSE(kern_run_command_now("about", &rc, 0));
    EXPECT_EQ(rc, -1);
    g_busy.busy = 0;
    g_busy.executing = 1;
    EXPECT_FALSE(kern_run_command_now("about", &rc, 0));
    g_busy.executing = 0;
    console_set_quiet(true);
    ASSERT_EQ(gui_read_line(kern_line_buf, kern_line_len, 0, 1), 0);
    console_set_quiet(false);
    EXPECT_STREQ(kern_line_buf, "about");
}

TEST(KernelStartup, SwitchTable)
{
    struct { const char* text; int rc; } cases[] = {
        {"b", 0}, {"E", 0}, {"s", 0}, {"i", 0}, {"q", 0}, {"x", 0}, {"webexec", 0}, {"w", 0},
        {"v2048", 0}, {"V32767", 0}, {"v1000", 1}, {"v32768", 1}, {"v", 1}, {"vabc", 1},
        {"d10", 0}, {"D11000", 0}, {"d9", 1}, {"d11001", 1},
        {"o12", 0}, {"O", 1}, {"oab", 1}, {"k", 5}, {"z", 5}, {"1", 5},
    };
    for (auto& c : cases) {
        kern_switches sw{};
        EXPECT_EQ(kern_startup_switch(c.text, &sw), c.rc) << c.text;
    }
    kern_switches sw{};
    sw.banner = 1;
    kern_startup_switch("webexec", &sw);
    EXPECT_EQ(sw.webexec, 1);
    kern_startup_switch("q", &sw);
    EXPECT_EQ(sw.banner, 0);
    kern_startup_switch("e", &sw);
    EXPECT_EQ(sw.batch, 1);
    EXPECT_EQ(sw.no_wait, 1);
}

// The test program opened the kernel, which set the constants once.
TEST(KernelStartup, NumericConstantsAndSecondStartFails)
{
    EXPECT_EQ(kern_missing_dot, 0x1p1023);
    EXPECT_EQ(kern_missing_z, 0x1p1023 * (1.0 + 26.0 / 4096.0));
    EXPECT_EQ(kern_missing_float, 0x1p127f);
    EXPECT_EQ(kern_max_double, 0x1.fffffffffffffp1022);
    EXPECT_EQ(kern_most_negative, -0x1.fffffffffffffp1023);
    EXPECT_EQ(kern_epsdouble, 0x1p-52);
    EXPECT_EQ(kern_maxfloat, (double)0x1.fffffep126f);
    EXPECT_EQ(kern_epsfloat, 0x1p-23);
    // The sentinels are spent: another start-up in the process fails.
    EXPECT_EQ(kern_init_numeric_constants(), 1);
}

}  // namespace

namespace {

TEST(KernelMessageBox, KindsAndAnswersWithoutATerminal)
{
    // With no terminal attached the box takes its default answer.
    EXPECT_EQ(kern_message_box(nullptr, 0, "error box", nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(kern_message_box(nullptr, 1, "information", nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(kern_message_box(nullptr, 3, "Proceed?", "", "hidden", nullptr, 1), 0);
    EXPECT_EQ(kern_message_box(nullptr, 9, "nothing shown", nullptr, nullptr, nullptr, 0), 2);
}

}  // namespace
