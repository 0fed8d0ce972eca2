// Break control and the loop-line test of the prefix commands.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/base/frontend/break_state.h"
#include "kernel/expr/expr.h"
#include "kernel/base/breakctl.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/prefix.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"

namespace {

class BreakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_break;
        saved_rc_ = g_break.pending;
        g_break = break_state{1, 0, 0};
        g_break.pending = 0;
    }
    void TearDown() override
    {
        g_break = saved_;
        g_break.pending = saved_rc_;
    }
    break_state saved_{};
    int32_t saved_rc_ = 0;
};

TEST_F(BreakTest, BreakHeldBackTakesEffectWhenAllowedAgain)
{
    EXPECT_EQ(kern_set_break_enabled(0), 1);
    EXPECT_EQ(g_break.defer_mode, 1);
    gui_signal_break();
    EXPECT_EQ(g_break.pending, 0);
    EXPECT_EQ(g_break.deferred, 1);
    EXPECT_EQ(kern_set_break_enabled(0), 0);  // unchanged: only the state is returned
    EXPECT_EQ(g_break.deferred, 1);
    EXPECT_EQ(kern_set_break_enabled(1), 0);
    EXPECT_EQ(g_break.pending, 1);
    EXPECT_EQ(g_break.deferred, 0);
    EXPECT_EQ(g_break.defer_mode, 0);
}

TEST_F(BreakTest, DisablingParksAPendingBreak)
{
    g_break.pending = 1;
    kern_set_break_enabled(0);
    EXPECT_EQ(g_break.pending, 0);
    EXPECT_EQ(g_break.deferred, 1);
    kern_set_break_enabled(1);
    EXPECT_EQ(g_break.pending, 1);
}

// capture keeps the code in _rc, shows nothing, and clears a Break pressed
// while its command ran; the output level comes back afterwards.
TEST_F(BreakTest, CaptureStoresRcAndClearsBreak)
{
    uint8_t threshold = out_threshold;
    out_threshold = 0;
    tok_begin(&g_tok, "error 198");
    g_break.pending = 1;
    EXPECT_EQ(cmd_capture(0), 0);
    EXPECT_EQ(expr_sys_rc, 198);
    EXPECT_EQ(g_break.pending, 0);
    EXPECT_EQ(g_break.deferred, 0);
    EXPECT_EQ(out_threshold, 0);

    // quietly passes the code through and restores the level it changed.
    tok_begin(&g_tok, ": error 111");
    EXPECT_EQ(cmd_quietly(1), 111);
    EXPECT_EQ(out_threshold, 0);
    out_threshold = threshold;
}

TEST(LoopLine, LooksThroughPrefixes)
{
    struct Case {
        const char* line;
        bool loop;
    } cases[] = {
        {"forvalues i = 1/3 {", true},
        {"forv i = 1/3 {", true},
        {"for i = 1/3 {", false},
        {"foreach x of local list {", true},
        {"foreac x in a {", false},
        {"capture noisily forvalues i = 1/3 {", true},
        {"cap while `i' < 3 {", true},
        {"ca while 1 {", false},
        {"q while 1 {", true},
        {"quietly: noisily: foreach x in a {", true},
        {"noisily display 1", false},
        {"wh 1 {", true},
        {"w 1 {", false},
        {"", false},
    };
    for (const Case& c : cases) {
        tok_state ts;
        tok_begin(&ts, c.line);
        tok_next(&ts, TOK_SEP_CMD);  // a state part-way through its text is put back as found
        tok_unget(&ts);
        const char* pos = ts.pos;
        EXPECT_EQ(cmd_is_loop_line(&ts), c.loop) << c.line;
        EXPECT_EQ(ts.pos, pos) << c.line;
        EXPECT_EQ(ts.pushed, 0);
        EXPECT_EQ(ts.served, 0);
    }
}

}  // namespace
