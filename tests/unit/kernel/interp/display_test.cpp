// The display interpreter: buffer mode and its limit, version-dependent
// layout, the output level below version 2.20, refusal under by, the batch
// refusal of _request, Break during _newline, _page and the count reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/support/run_handler.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/commands.h"
#include "kernel/output/commands/commands.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/commands/display_cmd.h"
#include "tests/unit/support/data_fixture.h"

namespace {

class DisplayTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        g_set.maxvar = 2048;
        ASSERT_EQ(mem_scratch_init(), 0);
        ASSERT_FALSE(kern_review_init());
        macro_reset();
        saved_batch_ = gui_batch_mode;
        saved_pos_ = g_expr_pos;
    }
    void TearDown() override
    {
        gui_batch_mode = saved_batch_;
        g_expr_pos = saved_pos_;
        g_break.pending = 0;
        macro_reset();
        // The line buffer is laid out again as the opened kernel keeps it: a
        // later test of this process runs its lines there.
        EXPECT_FALSE(kern_review_init());
        mem_scratch_free();
        DataTest::TearDown();
    }

    // Runs `display` on args as the dispatcher would after the command word.
    int display(const std::string& args)
    {
        char* mark = g_scratch.top;
        int rc = run_handler(cmd_display, 0, args.c_str());
        EXPECT_EQ(g_scratch.top, mark) << "work blocks not given back for " << args;
        return rc;
    }

    // Runs the interpreter into a buffer of the macro length limit.
    std::string into_buffer(const std::string& args, int* rc = nullptr)
    {
        set_args(args.c_str());
        std::string buf((size_t)mem_macro_limit(), '\0');
        int code = display_run(buf.data());
        if (rc) *rc = code;
        return std::string(buf.c_str());
    }

    std::string take()
    {
        out_ctx_flush(ctx_);
        std::string all;
        for (const std::string& l : lines_) all += (all.empty() ? "" : "|") + l;
        lines_.clear();
        return all;
    }

    int saved_batch_ = 0;
    expr_position saved_pos_{};
};

TEST_F(DisplayTest, BufferModeWritesTheItemsWithoutALineEnd)
{
    EXPECT_EQ(into_buffer("_dup(3) \"ab\""), "ababab");
    EXPECT_EQ(into_buffer("%9.2f 3.14159 \"|\""), "     3.14|");
    EXPECT_EQ(into_buffer("1,2,,3"), "1 23");
    EXPECT_EQ(into_buffer("_col(5) \"x\""), "{col 5}x");
    EXPECT_EQ(into_buffer("_asis _col(5) \"x\""), "    x");
    EXPECT_EQ(into_buffer("%-6s \"ab\" _skip(2) \"|\""), "ab      |");
    // Printing-only words are expressions in buffer mode.
    int rc = 0;
    EXPECT_EQ(into_buffer("as text \"x\"", &rc), "");
    EXPECT_EQ(rc, 111);
    EXPECT_EQ(take(), "as not found");
}

TEST_F(DisplayTest, BufferModeDropsPiecesThatWouldPassTheLimit)
{
    const std::string out = into_buffer("_dup(400) _dup(400) \"abc\"");
    const size_t limit = (size_t)mem_macro_limit();
    EXPECT_LT(out.size(), limit);
    EXPECT_GT(out.size(), limit - 4);
    EXPECT_EQ(out.size() % 3, 0u);
    EXPECT_EQ(out.substr(0, 6), "abcabc");
    // Blanks fill up to the limit.
    EXPECT_EQ(into_buffer("_dup(400) _dup(400) _skip(1)").size(), limit - 1);
}

TEST_F(DisplayTest, VersionSixPadsColumnsAndPrintsPlainText)
{
    kern_version = 600;
    EXPECT_EQ(display("_col(10) \"x\" _col(3) \"y\""), 0);
    EXPECT_EQ(display("\"{res}brace\""), 0);
    EXPECT_EQ(take(), "         xy|{res}brace");
    kern_version = VERSION_DEFAULT;
    EXPECT_EQ(display("\"{res}brace\" _col(12) \"z\""), 0);
    EXPECT_EQ(take(), "brace      z");
}

TEST_F(DisplayTest, StyleWordsSetTheMessageClass)
{
    out_threshold = 3;  // as under quietly
    EXPECT_EQ(display("\"hidden\""), 0);
    EXPECT_EQ(display("as error \"shown\""), 0);
    EXPECT_EQ(display("in r \"also\" as res \"not this\" as err \"\""), 0);
    EXPECT_EQ(take(), "shown|also");
    EXPECT_EQ(display("as e \"x\""), 198);
    EXPECT_EQ(display("as te \"x\""), 198);
}

TEST_F(DisplayTest, BelowVersionTwoTwentyDisplayShowsUnderQuietly)
{
    out_threshold = 3;
    kern_version = 210;
    EXPECT_EQ(display("\"loud\""), 0);
    EXPECT_EQ(out_threshold, 3);
    kern_version = 220;
    EXPECT_EQ(display("\"quiet\""), 0);
    out_threshold = 0;
    EXPECT_EQ(take(), "loud");
}

TEST_F(DisplayTest, RefusedUnderBy)
{
    g_expr_pos.by_running = 1;
    EXPECT_EQ(display("1"), 190);
    EXPECT_EQ(take(), "request may not be combined with by");
}

TEST_F(DisplayTest, RequestInBatchModeIsIgnored)
{
    gui_batch_mode = 1;
    ASSERT_EQ(macro_set("ans", "old"), 0);
    EXPECT_EQ(display("\"prompt \" _request(ans)"), 0);
    EXPECT_EQ(macro_find("ans"), nullptr);
    // Nothing after the request: no line end, so the message continues the line.
    EXPECT_EQ(display("\"next\""), 0);
    EXPECT_EQ(take(), "prompt request ignored because of batch mode|next");
    EXPECT_EQ(display("_request(1x)"), 198);
    EXPECT_EQ(display("_request(ans"), 198);
}

TEST_F(DisplayTest, BreakEndsNewlines)
{
    g_break.pending = 1;
    EXPECT_EQ(display("\"a\" _n(3) \"b\""), 1);
    g_break.pending = 0;
    out_newline();
    EXPECT_EQ(take(), "a");
}

TEST_F(DisplayTest, PageRestartsTheMoreCount)
{
    ctx_->page_count = 7;
    EXPECT_EQ(display("_page \"x\""), 0);
    EXPECT_LE(ctx_->page_count, 1);
}

TEST_F(DisplayTest, ExpressionsSeeObservationOneAndTheFullSample)
{
    ASSERT_EQ(var_add("x", ST_DOUBLE), 0);
    ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
    for (int64_t i = 1; i <= 3; i++) ds_put_num(10.0 * (double)i, i, ds_, 1);
    g_expr_pos.sample_first = 2;
    g_expr_pos.sample_last = 2;
    EXPECT_EQ(display("x \",\" _N \",\" x[3] \",\" sum(x)"), 0);
    EXPECT_EQ(take(), "10,3,30,10");
    EXPECT_EQ(g_expr_pos.sample_first, 2);
}

TEST(DisplayOptCount, ReadsAnOptionalParenthesisedInteger)
{
    struct Case {
        const char* text;
        int rc;
        int value;
    } cases[] = {
        {"(5) rest", 0, 5}, {"( -3 )", 0, -3}, {"(+2)", 0, 2}, {"(400)", 0, 400},
        {" (5)", 0, 7},
        {"(401)", 198, 0},  {"(x)", 198, 0},    {"(3", 198, 0}, {"(2.5)", 198, 0},
        {"()", 198, 0},     {" rest", 0, 7},    {"", 0, 7},
    };
    for (const Case& c : cases) {
        tok_state ts;
        tok_begin(&ts, c.text);
        int v = -99;
        EXPECT_EQ(display_opt_count(7, &ts, &v), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
