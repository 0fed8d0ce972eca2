// Sample marking: mark, markout, marksample and markin run on a small
// dataset, including the by-group limit of a program that by calls once per
// group and the narrowing rule of markin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/frames.h"
#include "kernel/base/missing.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Gives each test a fresh eight-row dataset where x equals the observation number, so an expected
// string such as "00110000" can be checked by position. w holds one zero (observation 3) and one 2
// (observation 4), and grp splits the rows into 1-3, 4-6 and 7-8.
class MarkTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        // The whole frame is copied because under_by writes by-group state into the global
        // g_frame. Without the restore in TearDown, later tests would run as if still inside a by
        // group.
        saved_by_ = g_frame;
        add_var("x", ST_DOUBLE);
        add_var("w", ST_DOUBLE);
        add_var("grp", ST_LONG);
        add_obs(8);
        // Columns are filled by position, so these three calls depend on the add_var order above.
        put(1, {1, 2, 3, 4, 5, 6, 7, 8});
        put(2, {1, 1, 0, 2, 1, 1, 1, 1});
        put(3, {1, 1, 1, 2, 2, 2, 3, 3});
    }
    void TearDown() override
    {
        g_frame = saved_by_;
        DataCmdTest::TearDown();
    }
    // The marker's values as a string of digits.
    std::string marks(const char* name)
    {
        std::string s;
        // Character i of the result, counting from 1, is the marker at observation i. The marker
        // has to be a single digit for this to work; a missing or negative value would give some
        // other character.
        for (int64_t i = 1; i <= ds_->n; i++) s += (char)('0' + (int)num(name, i));
        return s;
    }
    // Runs as if inside a program that by calls for group g.
    void under_by(int group)
    {
        // The group number alone is not enough: the commands find its rows through the variable
        // named in the local _byindex, which is grp here.
        g_frame.by_state[0] = PROG_BY_RECALL;
        g_frame.by_state[1] = group;
        set_local("_byindex", "grp");
    }
    frame_state saved_by_;
};

TEST_F(MarkTest, MarkFromIfInAndWeights)
{
    // With w-1 the weights are 0, 0, -1, 1 and then zeros, so just observations 3 and 4 stay in.
    // Under aw=w only observation 3 has weight zero, and zeroweight brings it back.
    struct Case {
        const char* args;
        const char* want;
    } cases[] = {
        {"m", "11111111"},
        {"m if x > 2 in 2/7", "00111110"},
        {"m [aw=w]", "11011111"},
        {"m [aw=w], zeroweight", "11111111"},
        {"m [iw=w-1]", "00110000"},  // importance weights may be negative
        {"m [fw=w] in 4/5", "00011000"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(cmd_mark, c.args), 0) << c.args;
        EXPECT_EQ(type("m"), ST_BYTE);
        EXPECT_EQ(marks("m"), c.want) << c.args;
        // Variables numbered above ds_kept_vars count as scratch, so a marker past that number
        // would be lost in the cleanup.
        EXPECT_GE(ds_kept_vars, var("m")) << "the marker must survive the command";
        // The marker goes after each case because mark refuses a name that already exists (110).
        ds_drop_var_at(ds_, var("m"), 0);
        take();
    }
}

TEST_F(MarkTest, MarkWeightFaultsOnlyInsideTheSample)
{
    // A frequency weight of 2.5 is an error only if its observation is used. Excluding observation
    // 6 makes the same command succeed, and observation 3 is still out for its zero weight.
    ds_put_num(2.5, 6, ds_, var("w"));
    EXPECT_EQ(run(cmd_mark, "m [fw=w]"), 401);
    // Clears what the failed command may have left beyond the kept variables, so that the name m
    // is free again.
    ds_drop_vars_from(ds_, ds_kept_vars, 0);
    EXPECT_EQ(run(cmd_mark, "m [fw=w] if x != 6"), 0);
    EXPECT_EQ(marks("m"), "11011011");
    ds_drop_var_at(ds_, var("m"), 0);

    ds_put_num(-1, 6, ds_, var("w"));
    EXPECT_EQ(run(cmd_mark, "m [pw=w]"), 402);
    ds_drop_vars_from(ds_, ds_kept_vars, 0);
    // A missing weight gives 0 even with zeroweight.
    ds_put_num(MISSING_DOT, 6, ds_, var("w"));
    EXPECT_EQ(run(cmd_mark, "m [aw=w], zero"), 0);
    EXPECT_EQ(marks("m"), "11111011");
}

TEST_F(MarkTest, MarkErrors)
{
    EXPECT_EQ(run(cmd_mark, "x"), 110);
    EXPECT_EQ(run(cmd_mark, "m x"), 101);
    ds_drop_vars_from(ds_, ds_kept_vars, 0);
    EXPECT_EQ(run(cmd_mark, "m, bogus"), 198);
    ds_drop_vars_from(ds_, ds_kept_vars, 0);
}

TEST_F(MarkTest, MarkoutMissingStringsAndSysmissok)
{
    add_var("s", 3);
    ds_put_str(ds_, 2, var("s"), "");
    for (int64_t i = 1; i <= 8; i++)
        if (i != 2) ds_put_str(ds_, i, var("s"), "ab");
    // Observation 3 gets the plain missing value and observation 5 an extended one. The sysmiss
    // option forgives the plain one only, which is why 5 still drops out in that case.
    ds_put_num(MISSING_DOT, 3, ds_, var("x"));
    ds_put_num(missing_ext('b'), 5, ds_, var("x"));

    // A string variable without strok empties the whole sample. With strok, just the empty string
    // at observation 2 counts as missing, next to 3 and 5 from x.
    struct Case {
        const char* args;
        const char* want;
    } cases[] = {
        {"m x", "11010111"},
        {"m x, sysmiss", "11110111"},
        {"m x s", "00000000"},
        {"m x s, strok", "10010111"},
        {"m", "11111111"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(cmd_mark, "m"), 0);
        ASSERT_EQ(run(cmd_markout, c.args), 0) << c.args;
        EXPECT_EQ(marks("m"), c.want) << c.args;
        ds_drop_var_at(ds_, var("m"), 0);
    }
    // Observations already out stay out.
    ASSERT_EQ(run(cmd_mark, "m if x > 6"), 0);
    // Missing values compare above every number, so x > 6 also let in observations 3 and 5. This
    // call takes them out and leaves 7 and 8.
    ASSERT_EQ(run(cmd_markout, "m x"), 0);
    EXPECT_EQ(marks("m"), "00000011");
}

TEST_F(MarkTest, MarkoutErrors)
{
    // x is a double, and markout accepts only a byte variable as its marker.
    EXPECT_EQ(run(cmd_markout, "x w"), 198);
    EXPECT_NE(out().find("x not byte"), std::string::npos);
    ASSERT_EQ(run(cmd_mark, "m"), 0);
    EXPECT_EQ(run(cmd_markout, "m x if x > 1"), 101);
    EXPECT_EQ(run(cmd_markout, "m x in 1/2"), 101);
    EXPECT_EQ(run(cmd_markout, "m x, strok nonsense"), 198);
    EXPECT_EQ(run(cmd_markout, ""), 100);
}

TEST_F(MarkTest, MarksampleBuildsFromSyntaxLocals)
{
    add_var("s", 3);
    for (int64_t i = 1; i <= 8; i++) ds_put_str(ds_, i, var("s"), i == 8 ? "" : "z");
    ds_put_num(MISSING_DOT, 2, ds_, var("x"));
    // marksample takes its sample from the locals set below, not from its own arguments.
    // Observation 2 fails on x and observation 8 on s, so "x s" with strok gives 10111110. The
    // weight expression works with or without its equals sign.
    struct Case {
        const char* varlist;
        const char* if_text;
        const char* in_text;
        const char* weight;
        const char* exp;
        const char* opts;
        const char* want;
    } cases[] = {
        {"x", "", "", "", "", "", "10111111"},
        {"x", "if w > 0", "in 1/7", "", "", "", "10011110"},
        {"x", "w > 0", "3/8", "", "", "", "00011111"},  // keywords added when missing
        {"x", "", "", "aweight", "= w", "", "10011111"},
        {"x", "", "", "aweight", "w", ", zeroweight", "10111111"},
        {"x s", "", "", "", "", "", "00000000"},
        {"x s", "", "", "", "", ", strok", "10111110"},
        {"x s", "", "", "", "", ", novarlist", "11111111"},
    };
    for (const Case& c : cases) {
        set_local("varlist", c.varlist);
        set_local("if", c.if_text);
        set_local("in", c.in_text);
        set_local("weight", c.weight);
        set_local("exp", c.exp);
        ASSERT_EQ(run(cmd_marksample, std::string("touse") + c.opts), 0) << c.varlist << c.opts;
        // The local receives the name of a generated temporary variable, so the marker has to be
        // looked up through it.
        const std::string name = local("touse");
        ASSERT_EQ(name.size(), 8u) << name;
        EXPECT_EQ(name.compare(0, 2, "__"), 0) << name;
        EXPECT_EQ(type(name.c_str()), ST_BYTE);
        EXPECT_EQ(marks(name.c_str()), c.want) << c.varlist << " " << c.if_text << c.opts;
        ds_drop_var_at(ds_, var(name.c_str()), 0);
    }
}

TEST_F(MarkTest, MarksampleErrors)
{
    EXPECT_EQ(run(cmd_marksample, "1bad"), 198);
    EXPECT_EQ(run(cmd_marksample, std::string(32, 'a')), 198);
    EXPECT_NE(out().find("too long"), std::string::npos);
    EXPECT_EQ(run(cmd_marksample, "touse if x > 1"), 101);
    EXPECT_EQ(run(cmd_marksample, "touse, unknown"), 198);
    // The refused calls must leave the local unset, or a program could go on with a marker that
    // was never made.
    EXPECT_EQ(local("touse"), "(undefined)");
    // A failing mark (here an invalid weight) is passed up.
    set_local("weight", "fweight");
    // Half of w is 0.5 at observation 1, which is no valid frequency weight.
    set_local("exp", "= w/2");
    EXPECT_EQ(run(cmd_marksample, "touse"), 401);
}

TEST_F(MarkTest, MarkinNarrowsTheRange)
{
    // The result spans the first to the last match, gaps included: dropping x = 4 still gives 3/8.
    // No match gives 1/1, not an empty range. sum(1) > 3 first holds at observation 4, but a sum
    // restarted there would pass 3 only at observation 7, so the range keeps its start at 1.
    struct Case {
        const char* args;
        const char* macro;
        const char* want;
    } cases[] = {
        {"if x > 2 & x < 6", "in", "in 3/5"},
        {"if x > 2 & x != 4, name(r)", "r", "in 3/8"},
        {"if x > 20", "in", "in 1/1"},
        {"in 2/6", "in", "in 2/6"},
        {"if x < 3 in 2/6", "in", "in 2/2"},
        {"", "in", "in 1/8"},
        // A condition that depends on where evaluation starts keeps the first observation.
        {"if sum(1) > 3", "in", "in 1/8"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(cmd_markin, c.args), 0) << c.args;
        EXPECT_EQ(local(c.macro), c.want) << c.args;
        EXPECT_GT(var("_delete"), ds_kept_vars) << "the scratch marker is not kept";
        ds_drop_vars_from(ds_, ds_kept_vars, 0);
    }
    EXPECT_EQ(run(cmd_markin, "x"), 101);
    EXPECT_EQ(run(cmd_markin, std::string(", name(") + std::string(33, 'a') + ")"), 198);
}

TEST_F(MarkTest, ByGroupOfTheCallingProgram)
{
    // Group 2 is observations 4 to 6, and the condition removes 5. With noby the group is ignored.
    under_by(2);
    ASSERT_EQ(run(cmd_mark, "m if x != 5"), 0);
    EXPECT_EQ(marks("m"), "00010100");
    ds_drop_var_at(ds_, var("m"), 0);
    ASSERT_EQ(run(cmd_mark, "m, noby"), 0);
    EXPECT_EQ(marks("m"), "11111111");
    ds_drop_var_at(ds_, var("m"), 0);

    // The last group is flagged by a negative index.
    g_frame.by_state[1] = -3;
    ASSERT_EQ(run(cmd_markin, "if x > 0, name(r)"), 0);
    EXPECT_EQ(local("r"), "in 7/8");
    ds_drop_vars_from(ds_, ds_kept_vars, 0);

    // marksample is limited to the group as well: group 1 is observations 1 to 3.
    g_frame.by_state[1] = 1;
    set_local("varlist", "x");
    ASSERT_EQ(run(cmd_marksample, "touse"), 0);
    EXPECT_EQ(marks(local("touse").c_str()), "11100000");
}

TEST_F(MarkTest, ByGroupLookupFailures)
{
    // The lookup can fail at three stages, each with its own message: the local is empty, it names
    // no variable, or the variable is not a long (x is a double).
    under_by(1);
    set_local("_byindex", "");
    EXPECT_EQ(run(cmd_mark, "m"), 111);
    EXPECT_NE(out().find("local macro `_byindex' not found"), std::string::npos);
    ds_drop_vars_from(ds_, ds_kept_vars, 0);

    set_local("_byindex", "nosuch");
    EXPECT_EQ(run(cmd_markin, ""), 111);
    EXPECT_NE(out().find("variable `byvar' not found"), std::string::npos);
    ds_drop_vars_from(ds_, ds_kept_vars, 0);

    set_local("_byindex", "x");
    EXPECT_EQ(run(cmd_mark, "m"), 197);
    EXPECT_NE(out().find("does not contain a long"), std::string::npos);
}

}  // namespace
