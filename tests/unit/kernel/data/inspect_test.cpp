// inspect's value-label line and r() results, and format's calendar note.
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/commands.h"
#include "kernel/data/vlab.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// Checks how inspect reports values that a value label does not cover, which r() results it
// leaves, and what format says about a calendar it cannot find. The fixture names the label "lab"
// for x before that label exists, and each test fills it in through define or removes the name.
class InspectTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        add_var("x", ST_DOUBLE);
        add_obs(6);
        // The data hold a repeated value, a fraction and a missing value, so that the counts of
        // values, integers and distinct values differ.
        put(1, {1, 2, 2, 3, 3.5, MISSING_DOT});
        snprintf(ds_current->vlnames[0], DS_NAME_BYTES, "lab");
    }
    void define(double x, const char* text)
    {
        vlab_block* b = vlab_find("lab");
        if (!b) b = vlab_new_block("lab", 0, 0);
        // A negative result means the value is absent and encodes where it belongs: -1 gives
        // position 0 and -3 gives position 2. Defining the same value twice fails the test here.
        int r = vlab_find_value(b, nullptr, 0, x);
        ASSERT_LT(r, 0);
        ASSERT_NE(vlab_insert(b, -r - 1, text, x), nullptr);
    }
    double r(const char* name)
    {
        // A missing result fails the check and then yields -1.
        double v = -1;
        EXPECT_TRUE(r_scalar_value(name, &v)) << name;
        return v;
    }
    // The last line of the output that is not empty.
    std::string label_line()
    {
        Lines lines = DataTest::take();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (!it->empty()) return *it;
        return "";
    }
};

TEST_F(InspectTest, ValueLabelCoverage)
{
    define(1, "one");
    define(2, "two");
    define(3, "three");
    ASSERT_EQ(run(ds_cmd_inspect, "x"), 0);
    // Only 3.5 lacks a text; the missing observation is not held against the label. N is therefore
    // 5, the positive integers are 1, 2, 2 and 3, and the distinct values 1, 2, 3 and 3.5.
    EXPECT_EQ(label_line(), "      x is labeled but 1 value is NOT documented in the label.");
    EXPECT_EQ(r("N_undoc"), 1);
    EXPECT_EQ(r("N"), 5);
    EXPECT_EQ(r("N_posint"), 4);
    EXPECT_EQ(r("N_unique"), 4);

    ASSERT_EQ(run(ds_cmd_inspect, "x if x != 2"), 0);
    EXPECT_EQ(label_line(), "      x is labeled but 1 value is NOT documented in the label.");
    ASSERT_EQ(run(ds_cmd_inspect, "x in 1/4"), 0);
    EXPECT_EQ(label_line(), "      x is labeled and all values are documented in the label.");
    EXPECT_EQ(r("N_undoc"), 0);

    put(1, {1, 1.5, 2.5, 3.5, 0, -1});
    ASSERT_EQ(run(ds_cmd_inspect, "x"), 0);
    // Of the new values only 1 is labeled, which leaves five.
    EXPECT_EQ(label_line(), "      x is labeled but 5 values are NOT documented in the label.");
    EXPECT_EQ(r("N_neg"), 1);
    EXPECT_EQ(r("N_negint"), 1);
    EXPECT_EQ(r("N_0"), 1);
}

TEST_F(InspectTest, NoLabelAndErrors)
{
    ds_current->vlnames[0][0] = '\0';
    ASSERT_EQ(run(ds_cmd_inspect, "x"), 0);
    // With no label attached the count is missing, not 0, since 0 means that all values are
    // covered.
    EXPECT_EQ(r("N_undoc"), MISSING_DOT);
    DataTest::take();
    EXPECT_EQ(run(ds_cmd_inspect, "x, detail"), 198);
    EXPECT_EQ(take_joined(), "option detail not allowed");
}

TEST_F(InspectTest, FormatNotesAMissingCalendar)
{
    ASSERT_EQ(run(ds_cmd_format, "x %tbnosuchcal"), 0);
    // The format is stored and the command succeeds even though the calendar file is not found.
    EXPECT_STREQ(ds_current->formats[0], "%tbnosuchcal");
    EXPECT_EQ(take_joined(), "note: file nosuchcal.qvbcal not found");
}

}  // namespace
