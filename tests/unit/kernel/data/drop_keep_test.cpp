// `drop`, `keep` and `clear`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/drop_keep.h"
#include "kernel/data/vlab.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Runs drop, keep and clear on a dataset of ten observations and checks the return code, the
// message and what is left. Both drop and keep go through ds_cmd_drop, where a third argument of 1
// selects keep. Messages collect until out() takes them, so a check sees what was said since the
// previous out(). Commands within a test act on what the earlier ones left, so their order
// matters. SetUp gives z no values, and the check of a missing condition depends on that.
class DropTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("x", ST_DOUBLE);
        add_var("y", ST_INT);
        add_var("z", ST_BYTE);
        add_obs(10);
        put(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        // y is 1 in the even observations, so "if y" selects five of the ten.
        put(2, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
    }
    int drop(const std::string& args) { return run(ds_cmd_drop, args); }
    int keep(const std::string& args) { return run(ds_cmd_drop, args, 1); }
    std::vector<double> xs()
    {
        std::vector<double> out;
        for (int64_t i = 1; i <= ds_->n; i++) out.push_back(ds_get_num(i, ds_, 1));
        return out;
    }
    std::string names()
    {
        std::string out;
        for (int v = 1; v <= ds_->k; v++) out += (out.empty() ? "" : " ") + std::string(ds_->names[v - 1]);
        return out;
    }
};

TEST_F(DropTest, ObservationsByRangeAndCondition)
{
    EXPECT_EQ(keep("in 3/5"), 0);
    EXPECT_EQ(out(), "(7 observations deleted)");
    EXPECT_EQ(xs(), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(ds_->k, 3);  // the marker is gone

    // Observation numbers refer to the data as they now stand: 3, 4 and 5 remain, so "in 2"
    // removes the 4.
    EXPECT_EQ(drop("in 2"), 0);
    EXPECT_EQ(out(), "(1 observation deleted)");
    EXPECT_EQ(xs(), (std::vector<double>{3, 5}));
}

TEST_F(DropTest, ConditionsWithAndWithoutRange)
{
    EXPECT_EQ(drop("if y"), 0);
    EXPECT_EQ(out(), "(5 observations deleted)");
    EXPECT_EQ(xs(), (std::vector<double>{1, 3, 5, 7, 9}));
    // The range covers 1, 3, 5 and 7. The 1 fails the condition and the 9 lies past the range, so
    // two go.
    EXPECT_EQ(keep("if x > 2 in 1/4"), 0);  // outside the range goes too
    EXPECT_EQ(out(), "(2 observations deleted)");
    EXPECT_EQ(xs(), (std::vector<double>{3, 5, 7}));
    EXPECT_EQ(keep("if x < 100"), 0);
    EXPECT_EQ(out(), "(0 observations deleted)");
    EXPECT_EQ(ds_->n, 3);
    EXPECT_EQ(drop("if z"), 0);  // a missing condition holds
    EXPECT_EQ(out(), "(3 observations deleted)");
    EXPECT_EQ(ds_->n, 0);
}

TEST_F(DropTest, WholeRangeAndConditionAlwaysTrueRemoveTheSame)
{
    EXPECT_EQ(drop("in 1/l"), 0);
    EXPECT_EQ(out(), "(10 observations deleted)");
    EXPECT_EQ(ds_->n, 0);
    EXPECT_EQ(ds_->k, 3);
    // The variables outlived their observations, so new ones can be added without defining x, y
    // and z again.
    add_obs(4);
    EXPECT_EQ(drop("if 1"), 0);
    EXPECT_EQ(out(), "(4 observations deleted)");
    EXPECT_EQ(ds_->n, 0);
    EXPECT_GT(ds_change_counter, 0);
}

TEST_F(DropTest, SyntaxErrors)
{
    struct bad {
        bool keep;
        const char* args;
        int rc;
        const char* msg;
    };
    // A list of names excludes if and in, and a command without arguments is refused, not read as
    // "everything".
    const bad cases[] = {
        {false, "x if y", 198, "invalid syntax"},
        {false, "x in 1", 198, "invalid syntax"},
        {false, "", 198, "invalid syntax"},
        {true, "", 198, "invalid syntax"},
        {false, "nosuch", 111, "variable nosuch not found"},
    };
    for (const bad& c : cases) {
        EXPECT_EQ(c.keep ? keep(c.args) : drop(c.args), c.rc) << c.args;
        EXPECT_EQ(out(), c.msg) << c.args;
    }
    EXPECT_EQ(names(), "x y z");
}

TEST_F(DropTest, VariablesCutTheSortOrderAtTheFirstDroppedKey)
{
    // The sort list holds variable numbers counted from 1 and ends with 0; here the keys are x,
    // then z.
    const uint16_t sort[] = {1, 3, 0};
    memcpy(ds_->sortlist, sort, sizeof sort);
    EXPECT_EQ(drop("y"), 0);  // not a key: the order stays
    EXPECT_EQ(names(), "x z");
    EXPECT_EQ(ds_->sortlist[0], 1);
    // z moved from position 3 to 2 when y went, so its entry has to be renumbered along with it.
    EXPECT_EQ(ds_->sortlist[1], 2);
    EXPECT_EQ(ds_->sortlist[2], 0);
    EXPECT_EQ(drop("z"), 0);
    EXPECT_EQ(ds_->sortlist[0], 1);
    EXPECT_EQ(ds_->sortlist[1], 0);
    EXPECT_EQ(xs().size(), 10u);
    EXPECT_EQ(ds_kept_vars, 1);
    EXPECT_EQ(out(), "");
}

TEST_F(DropTest, KeepListedVariablesAndTheSampleMarker)
{
    uint8_t saved = var_unchecked;
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = saved;
    // The list says z x, yet the variables keep their dataset order, and the marker stays although
    // it is not listed.
    EXPECT_EQ(keep("z x"), 0);
    EXPECT_EQ(names(), "x z (e)");
    EXPECT_EQ(drop("x"), 0);
    EXPECT_EQ(names(), "z (e)");
    // The marker goes with the last other variable, and the data are cleared.
    EXPECT_EQ(drop("z"), 0);
    EXPECT_EQ(ds_->k, 0);
    EXPECT_EQ(ds_->n, 0);
    EXPECT_EQ(ds_change_counter, 0);
}

TEST_F(DropTest, DropAllKeepsValueLabelsOnly)
{
    ASSERT_NE(vlab_insert(vlab_new_block("yes", 0, 0), 0, "yes", 1), nullptr);
    ASSERT_EQ(char_set("x", "note", "hello"), 0);
    ASSERT_EQ(char_set("_dta", "note", "data"), 0);
    ASSERT_EQ(macro_set("S_FN", "/tmp/a.dta"), 0);
    snprintf(ds_->label, sizeof ds_->label, "%s", "my data");
    // Starts above zero so that the zero expected after the drop proves a reset.
    ds_change_counter = 5;

    EXPECT_EQ(keep("_all"), 0);
    EXPECT_EQ(ds_->k, 3);

    EXPECT_EQ(drop("_all"), 0);
    EXPECT_EQ(ds_->k, 0);
    EXPECT_EQ(ds_->n, 0);
    EXPECT_NE(vlab_find("yes"), nullptr);
    EXPECT_EQ(char_find("x", "note", nullptr), nullptr);
    EXPECT_EQ(char_find("_dta", "note", nullptr), nullptr);
    EXPECT_EQ(macro_find("S_FN"), nullptr);
    EXPECT_STREQ(ds_->label, "");
    EXPECT_EQ(ds_change_counter, 0);

    add_var("a", ST_BYTE);
    add_var("b", ST_BYTE);
    EXPECT_EQ(drop("_all b"), 0);  // _all first with more names clears too
    EXPECT_EQ(ds_->k, 0);

    EXPECT_EQ(run(ds_cmd_clear, "now"), 198);
    out();
    EXPECT_EQ(run(ds_cmd_clear, ""), 0);
    EXPECT_EQ(vlab_find("yes"), nullptr);
}

TEST_F(DropTest, ByGroupsRemoveAfterTheLastGroupWithOneMessage)
{
    // The groups are observations 1 to 4 and 5 to 10. The first marks 3 and 4, the second 5, 6 and
    // 7. Deleting right after the first group would shift the numbers that the second group's
    // bounds refer to, so n must still be 10 in between.
    for (int g = 0; g < 2; g++) {
        g_parse_run.by_state = g == 0 ? PARSE_BY_FIRST : PARSE_BY_REPLAY;
        g_parse_run.by_last_group = g == 1;
        g_parse.first_obs = g == 0 ? 1 : 5;
        g_parse.last_obs = g == 0 ? 4 : 10;
        set_line("if x > 2 & x < 8");
        ASSERT_EQ(ds_cmd_drop(0), 0);
        if (g == 0) {
            EXPECT_EQ(ds_->n, 10);
            EXPECT_EQ(out(), "");
        }
    }
    g_parse_run = parse_state{};
    EXPECT_EQ(out(), "(5 observations deleted)");
    EXPECT_EQ(xs(), (std::vector<double>{1, 2, 8, 9, 10}));
    EXPECT_EQ(names(), "x y z");

    // Groups are for removing observations; a list of variables under by is refused with 190.
    g_parse_run.by_state = PARSE_BY_FIRST;
    EXPECT_EQ(drop("y"), 190);
    g_parse_run = parse_state{};
    EXPECT_EQ(out(), "request may not be combined with by");
}

TEST_F(DropTest, DropByMarker)
{
    ds_change_counter = 0;
    put(3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ds_drop_by_marker(3), 0);  // nothing marked
    EXPECT_EQ(ds_->n, 10);
    EXPECT_EQ(ds_change_counter, 0);
    put(3, {0, 1, 0, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(ds_drop_by_marker(3), 0);
    EXPECT_EQ(xs(), (std::vector<double>{1, 3, 4, 5, 6, 7, 8, 10}));
    // The counter goes up by one for the call, not by one for each of the two observations
    // removed.
    EXPECT_EQ(ds_change_counter, 1);
}

}  // namespace
