// clist: the table form with its header, observation numbers and value
// labels; the choice of the display form by width; the display form's groups,
// cut strings and cell formats; the options.
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/clist.h"
#include "kernel/data/commands.h"
#include "kernel/base/alloc.h"
#include "kernel/data/vlab.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

class ClistTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("id", ST_FLOAT);
        add_var("amount", ST_DOUBLE);
        add_var("name", 20);
        add_obs(3);
        put(1, {1, 2, 3});
        put(2, {2.25, 4.5, 1000});
        ds_put_str(ds_current, 1, 3, "abcdefghijklmnopqrst");
        ds_put_str(ds_current, 2, 3, "bo");
        snprintf(ds_current->formats[1], DS_FMT_BYTES, "%%-9.2f");
        snprintf(ds_current->formats[2], DS_FMT_BYTES, "%%-12s");
    }
    int clist(const std::string& args) { return run(ds_cmd_clist, args); }
    void label_id()
    {
        vlab_block* b = vlab_new_block("idl", 0, 0);
        b = vlab_insert(b, 0, "first", 1);
        vlab_insert(b, 1, "third", 3);
        snprintf(ds_current->vlnames[0], DS_NAME_BYTES, "idl");
    }
};

TEST_F(ClistTest, TableForm)
{
    label_id();
    ASSERT_EQ(clist(""), 0);
    EXPECT_EQ(take(), Lines({"",
                             "            id  amount     name        ",
                             "  1.     first  2.25       abcdefghijklmnopqrst",
                             "  2.         2  4.50       bo          ",
                             "  3.     third  1000.00                "}));
    // Without labels, numbers, header; one variable and a range.
    ASSERT_EQ(clist("id amount in 2/3, nolabel noobs noheader"), 0);
    EXPECT_EQ(take(), Lines({"        2  4.50     ", "        3  1000.00  "}));
    ASSERT_EQ(clist("id if amount > 3, doublespace"), 0);
    EXPECT_EQ(take(), Lines({"", "            id", "", "  2.         2", "", "  3.     third"}));
    // A value the label lacks shows by the format.
    ASSERT_EQ(clist("id in 2"), 0);
    EXPECT_EQ(take()[2], "  2.         2");
}

TEST_F(ClistTest, ObservationFieldFollowsTheLastObservation)
{
    ASSERT_EQ(ds_add_obs(ds_current, 997, 1), 0);  // N = 1,000
    put(1, {1, 2, 3});
    ASSERT_EQ(clist("id in 1"), 0);
    EXPECT_EQ(take(), Lines({"", "            id", "  1.         1"}));
    ASSERT_EQ(clist("id in 1/1000"), 0);
    Lines out = take();
    EXPECT_EQ(out[1], "             id");
    EXPECT_EQ(out[2], "   1.         1");
    EXPECT_EQ(out.back(), "1000.         .");
}

TEST_F(ClistTest, DisplayFormChosenByWidth)
{
    // Formats %9.0g and %8s with up to 100 observations: 4 + 11 + 10 = 25.
    ds_clear(1);
    add_var("x", ST_FLOAT);
    add_var("s", 8);
    add_obs(100);
    snprintf(ds_current->formats[1], DS_FMT_BYTES, "%%8s");
    g_set.linesize = 24;
    ASSERT_EQ(clist("in 1"), 0);
    EXPECT_EQ(take()[1], "             x         s");
    g_set.linesize = 23;
    ASSERT_EQ(clist("in 1"), 0);
    EXPECT_EQ(take()[1], "Observation 1");
    // The options override the width rule either way.
    ASSERT_EQ(clist("in 1, nodisplay"), 0);
    EXPECT_EQ(take()[1], "             x         s");
    g_set.linesize = 79;
    ASSERT_EQ(clist("in 1, display"), 0);
    EXPECT_EQ(take()[1], "Observation 1");
}

TEST_F(ClistTest, DisplayFormBlocks)
{
    add_var("long_variable_name", ST_LONG);
    put(4, {7, 8, 9});
    label_id();
    ASSERT_EQ(clist("in 1/2, display"), 0);
    EXPECT_EQ(take(), Lines({"",
                             "Observation 1",
                             "",
                             "          id        first      amount         2.25        name abcdefghijkl..",
                             "    long_v~e            7",
                             "",
                             "",
                             "Observation 2",
                             "",
                             "          id            2      amount         4.50        name           bo",
                             "    long_v~e            8",
                             ""}));
    // After a cut string the next item is indented by 2 instead of 4.
    ASSERT_EQ(clist("name id in 1, display noheader"), 0);
    EXPECT_EQ(take(), Lines({"", "        name abcdefghijkl..        id        first", ""}));
    // Two items a line at a line size of 50; no header line; no labels.
    g_set.linesize = 50;
    ASSERT_EQ(clist("id name long_variable_name in 1, display noheader nolabel"), 0);
    EXPECT_EQ(take(), Lines({"",
                             "          id            1        name abcdefghijkl..",
                             "    long_v~e            7",
                             ""}));
}

// Operated names: one header line when each fits its column, else a line of
// operators over a line of names; the display form's operator line.
TEST_F(ClistTest, TimeSeriesOperatorHeaders)
{
    snprintf(ds_current->formats[1], DS_FMT_BYTES, "%%6.2f");
    parse_ctx c{};
    int32_t vars[2] = {1, 2};
    tsop_rec lag{}, diff{};
    lag.lag = 1;
    diff.diff = 1;
    parse_ts_slot slots[2] = {{&lag, 1}, {nullptr, 2}};
    c.nvars = 2;
    c.vars = vars;
    c.ts_slots = slots;
    c.first_obs = 1;
    c.last_obs = 3;
    EXPECT_TRUE(clist_names_fit(&c));
    ASSERT_EQ(clist_header(&c, 1), 0);
    EXPECT_EQ(take(), Lines({"", "          L.id  amount"}));
    slots[1].rec = &diff;
    EXPECT_FALSE(clist_names_fit(&c));
    ASSERT_EQ(clist_header(&c, 0), 0);
    EXPECT_EQ(take(), Lines({"", "       L.      D.", "       id  amount"}));
    clist_ops_line(0, &c);
    clist_ops_line(1, &c);
    EXPECT_EQ(take(), Lines({"          L.                       D.", "          D."}));
}

TEST_F(ClistTest, OptionsAndRefusals)
{
    EXPECT_EQ(clist(", bogus"), 198);
    EXPECT_EQ(take_joined(), "option bogus not allowed");
    EXPECT_EQ(clist("nosuch"), 111);
    take();
    // Nothing passes: the header alone.
    ASSERT_EQ(clist("id if id > 10"), 0);
    EXPECT_EQ(take(), Lines({"", "            id"}));
    // The label array: one entry per listed variable, none for strings or
    // when labels are off; more variables than maxvar is refused.
    label_id();
    ASSERT_EQ(clist("id"), 0);
    take();
    vlab_block** labels = nullptr;
    ASSERT_EQ(clist_labels(&g_parse, 1, &labels), 0);
    EXPECT_EQ(labels[0], vlab_find("idl"));
    mem_free(labels);
    ASSERT_EQ(clist_labels(&g_parse, 0, &labels), 0);
    EXPECT_EQ(labels[0], nullptr);
    mem_free(labels);
    g_parse.nvars = 3;
    g_set.maxvar = 2;
    EXPECT_EQ(clist_labels(&g_parse, 1, &labels), 103);
    take();
}

}  // namespace
