// The by prefix over built-in commands: grouping, the sort check, headers,
// rc0 and the refusals, run through the real dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "gui/console/console.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr_services.h"
#include "kernel/interp/by_prefix.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/macro.h"
#include "kernel/interp/programs.h"
#include "kernel/interp/commands.h"
#include "kernel/base/missing.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "tests/unit/support/data_cmd_fixture.h"
#include "kernel/lang/lang_hooks.h"

namespace {

class ByPrefixTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("g", ST_DOUBLE);
        add_var("x", ST_DOUBLE);
        add_obs(6);
        // Unsorted groups: 2, 1, 1, 2, ., .a
        put(1, {2, 1, 1, 2, ds_missing_code(0), ds_missing_code(1)});
        put(2, {1, 2, 3, 4, 5, 6});
    }
    int by(const std::string& args) { return run(cmd_by, args); }
    int bysort(const std::string& args) { return run(cmd_bysort, args); }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) n++;
        return n;
    }
};

TEST_F(ByPrefixTest, UnsortedDataIsRefusedAndNothingRuns)
{
    EXPECT_EQ(by("g: generate y = _n"), 5);
    EXPECT_EQ(var("y"), 0);
    EXPECT_NE(out().find("not sorted"), std::string::npos);
    EXPECT_EQ(g_parse_run.by_state, PARSE_BY_NONE);
}

TEST_F(ByPrefixTest, BysortSortsThenGenerateCountsWithinGroups)
{
    ASSERT_EQ(bysort("g: generate y = _n"), 0);
    EXPECT_EQ(out(), "");  // generate prints no group headers
    // Sorted: 1 1 2 2 . .a -- missing values form groups of their own.
    const double want_g[] = {1, 1, 2, 2, ds_missing_code(0), ds_missing_code(1)};
    const double want_y[] = {1, 2, 1, 2, 1, 1};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(num("g", i + 1), want_g[i]) << i;
        EXPECT_EQ(num("y", i + 1), want_y[i]) << i;
    }
    EXPECT_EQ(g_parse_run.by_state, PARSE_BY_NONE);
    EXPECT_EQ(g_parse_run.by_last_group, 0);

    // Now sorted: plain by runs, and replace sees each group's own _N.
    ASSERT_EQ(by("g: replace y = _N"), 0);
    const double want_n[] = {2, 2, 2, 2, 1, 1};
    for (int i = 0; i < 6; i++) EXPECT_EQ(num("y", i + 1), want_n[i]) << i;
}

TEST_F(ByPrefixTest, HeadersOnePerGroupAndHiddenWhenQuiet)
{
    ASSERT_EQ(bysort("g: count"), 0);
    const std::string shown = out();
    EXPECT_EQ(count(shown, "-> g = "), 4) << shown;
    EXPECT_NE(shown.find("-> g = .a"), std::string::npos) << shown;

    out_threshold = OUT_ERROR;
    ASSERT_EQ(by("g: count"), 0);
    EXPECT_EQ(count(out(), "->"), 0);
}

TEST_F(ByPrefixTest, ParenthesisedVariablesSortButDoNotGroup)
{
    // Sorted by g then x: groups by g only (4 groups, not 6).
    ASSERT_EQ(bysort("g (x): generate y = _n"), 0);
    EXPECT_EQ(num("y", 2), 2);
    // Sorted by g and x, but not by x then g.
    EXPECT_EQ(by("x (g): count"), 5);
}

TEST_F(ByPrefixTest, Rc0ReportsEachGroupAndGoesOn)
{
    ASSERT_EQ(bysort("g, rc0: summarize nosuch"), 0);
    const std::string shown = out();
    EXPECT_EQ(count(shown, "(return code was 111)"), 4) << shown;
    EXPECT_EQ(count(shown, "nosuch not found"), 4) << shown;
    // Without rc0 the first failing group ends the loop.
    EXPECT_EQ(by("g: summarize nosuch"), 111);
    EXPECT_EQ(count(out(), "->"), 1);
}

TEST_F(ByPrefixTest, Refusals)
{
    struct Case {
        const char* args;
        int rc;
        const char* text;
    } cases[] = {
        {"g: args a", 190, "args may not be combined with by"},
        {"g: by g: list", 198, "multiple by's not allowed"},
        {"g list", 100, ": required"},
        {"g, foo: list", 198, "option foo not allowed"},
        {"g (x) (x): list", 198, ""},
        {"nosuch: list", 111, ""},
    };
    ASSERT_EQ(bysort("g: count"), 0);
    out();
    for (const Case& c : cases) {
        EXPECT_EQ(by(c.args), c.rc) << c.args;
        EXPECT_NE(out().find(c.text), std::string::npos) << c.args;
        EXPECT_EQ(g_parse_run.by_state, PARSE_BY_NONE) << c.args;
    }
}

TEST_F(ByPrefixTest, DropKeepsFirstOfEachGroup)
{
    ASSERT_EQ(bysort("g: drop if _n > 1"), 0);
    EXPECT_EQ(ds_nobs(), 4);
    EXPECT_EQ(num("x", 1), 2);  // first of group 1 after the sort (obs 2 of the input)
}

TEST_F(ByPrefixTest, StringGroupsCompareOnlyTheText)
{
    add_var("s", 3);  // str3
    const int s = var("s");
    // Same text "a" with different bytes after the terminator.
    ds_put_str(ds_, 1, s, "abc");
    ds_put_str(ds_, 1, s, "a");
    ds_put_str(ds_, 2, s, "a");
    ds_put_str(ds_, 3, s, "b");
    g_by.nvars = 1;
    int16_t v = (int16_t)s;
    int16_t* saved = g_by.vars;
    g_by.vars = &v;
    EXPECT_EQ(by_same_group(1, 2), 1);
    EXPECT_EQ(by_same_group(2, 3), 0);
    EXPECT_EQ(by_same_group(1, 7), 0);  // past N
    g_by.vars = saved;
    g_by.nvars = 0;
}

TEST_F(ByPrefixTest, ProgramEntryTakesThePendingCallOnce)
{
    ASSERT_EQ(macro_set("!BY0", "1 g x"), 0);
    g_by.pending = by_call{PROG_BY_RECALL, 1, 3, 4, 6, "__000007"};
    // Each program enters at a level of locals of its own, as its frame opens one.
    macro_level_enter();
    by_program_enter();
    EXPECT_EQ(local("_byvars"), "g x");
    EXPECT_EQ(local("_byrc0"), ", rc0");
    EXPECT_EQ(local("_byindex"), "__000007");
    EXPECT_EQ(g_by.pending.mode, 0);
    EXPECT_EQ(by_prog_called_by(), 1);
    const double want[] = {1, 3, 4, 6};  // last call, index, first, last observation
    for (int i = 0; i < 4; i++) EXPECT_EQ(by_state_value(i), want[i]) << i;

    macro_level_leave();

    // A program that by did not open sees no by context: every value is 1.
    macro_level_enter();
    by_program_enter();
    EXPECT_EQ(local("_byvars"), "(undefined)");
    EXPECT_EQ(by_prog_called_by(), 0);
    for (int i = 0; i < 4; i++) EXPECT_EQ(by_state_value(i), 1.0) << i;
    macro_level_leave();
    macro_drop("!BY0");
}

TEST_F(ByPrefixTest, SyntaxRefusesAnInRangeOnlyInAProgramCalledByBy)
{
    console_reset();
    gui_queue_push_line("  syntax [in]", 1);
    gui_queue_push_line("  display \"in=`in'\"", 1);
    gui_queue_push_line("end", 1);
    ASSERT_EQ(kern_exec_text("program define byin, byable(recall)"), 0);
    ASSERT_EQ(bysort("g: byin"), 0);
    out();

    EXPECT_EQ(by("g: byin in 1/2"), RC_BY);
    EXPECT_NE(out().find("'in' may not be combined with 'by'"), std::string::npos);

    // Called directly, the same program takes the range; so does it once the
    // by-called frame has closed.
    ASSERT_EQ(kern_exec_text("byin in 1/2"), 0);
    EXPECT_NE(out().find("in=in 1/2"), std::string::npos);

    // Without the by prefix's answer the parser assumes no program runs under by.
    int (*const saved)() = g_lang_hooks.parse_by_prog_called;
    g_lang_hooks.parse_by_prog_called = nullptr;
    EXPECT_EQ(by("g: byin in 1/2"), 0);
    g_lang_hooks.parse_by_prog_called = saved;
    prog_drop("byin");
    console_reset();
}

}  // namespace

// Runs of equal values of one variable, as commands with a by(varname)
// option split their range.
class ByGroupsTest : public DataCmdTest {
protected:
    int64_t starts[8] = {}, ends[8] = {};
    int groups(const std::vector<double>& values, int max = 8)
    {
        add_var("b", ST_DOUBLE);
        add_obs((int64_t)values.size());
        put(1, values);
        g_parse.last_obs = (int64_t)values.size();
        return cmd_by_next_group(1, var("b"), starts, ends, (int64_t)values.size(), max);
    }
};

TEST_F(ByGroupsTest, SplitsSortedRunsAndStopsAtMissing)
{
    ASSERT_EQ(groups({1, 1, 2, 5, 5, 5}), 3);
    EXPECT_EQ(std::vector<int64_t>(starts, starts + 3), (std::vector<int64_t>{1, 3, 4}));
    EXPECT_EQ(std::vector<int64_t>(ends, ends + 3), (std::vector<int64_t>{2, 3, 6}));
}

TEST_F(ByGroupsTest, MissingValuesEndTheWalk)
{
    ASSERT_EQ(groups({1, 2, 2, MISSING_DOT, ds_missing_code(1)}), 2);
    EXPECT_EQ(ends[1], 3);
    EXPECT_EQ(g_parse.last_obs, 3);
}

TEST_F(ByGroupsTest, UnsortedDataAndTooManyGroupsAreRefused)
{
    struct Case {
        std::vector<double> values;
        int max, want;
    } cases[] = {
        {{2, 1}, 8, -5},               // a lower value
        {{1, MISSING_DOT, 3}, 8, -5},  // a value after a missing one
        {{MISSING_DOT, 3}, 8, -5},
        {{1, 2, 3}, 2, -134},          // more groups than room
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        EXPECT_EQ(groups(c.values, c.max), c.want) << c.values.size();
    }
}

TEST_F(ByGroupsTest, WithoutVariableOneGroup)
{
    EXPECT_EQ(cmd_by_next_group(3, 0, starts, ends, 9, 8), 1);
    EXPECT_EQ(starts[0], 3);
    EXPECT_EQ(ends[0], 9);
}
