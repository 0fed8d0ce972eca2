// The Data Editor's Filter Observations dialog: qualifier texts, From and
// To, the checks of Apply against the real parser and the timer's buttons.
#include <gtest/gtest.h>

#include <string>

#include "gui/models/dataeditor/de_filter.h"
#include "gui/shell/syntax_check.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class DeFilter : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        add_var("x", ST_FLOAT);
        add_var("ifx", ST_FLOAT);
        add_obs(100);
    }
    // Applies the fields over 100 observations; the outcome.
    int apply(de_filter_fields* f)
    {
        if_q_ = in_q_ = "unchanged";
        return de_filter_apply(f, 100, gui_syntax_check, &if_q_, &in_q_);
    }
    std::string if_q_, in_q_;
};

TEST_F(DeFilter, QualifiersFromTheFields)
{
    struct {
        const char *expression, *in_range;
        const char *if_q, *in_q;
    } cases[] = {
        {"x>4", "", "if x>4", ""},
        {"  if x>4 ", "", "if x>4", ""},
        {"if(x>4)", "", "if(x>4)", ""},
        {"ifx>4", "", "if ifx>4", ""},  // a variable whose name starts with if
        {"", "1/25", "", "in 1/25"},
        {"", " in -10/L", "", "in -10/L"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        de_filter_fields f;
        f.expression = c.expression;
        f.in_range = c.in_range;
        EXPECT_EQ(de_filter_if_qualifier(f), c.if_q) << c.expression;
        EXPECT_EQ(de_filter_in_qualifier(f), c.in_q) << c.in_range;
        ASSERT_EQ(apply(&f), DE_FILTER_OK) << c.expression << c.in_range;
        EXPECT_EQ(if_q_, c.if_q);
        EXPECT_EQ(in_q_, c.in_q);
    }
}

TEST_F(DeFilter, LoadStripsTheKeywords)
{
    de_filter_fields f;
    f.use_in_range = false;
    de_filter_load(&f, de_filter_grid{"if  x>4 ", "in 1/25", false, false, false});
    EXPECT_EQ(f.expression, "x>4");
    EXPECT_EQ(f.in_range, "1/25");
    EXPECT_TRUE(f.use_in_range);
    EXPECT_EQ(de_filter_if_qualifier(f), "if x>4");
}

TEST_F(DeFilter, ByObservationClampsFromAndTo)
{
    de_filter_fields f;
    de_filter_init(&f, 100);
    EXPECT_EQ(f.from, "1");
    EXPECT_EQ(f.to, "100");
    f.use_in_range = false;

    // From 30 and To 10 apply in 30/30 and show To as 30.
    f.from = "30";
    f.to = "10";
    ASSERT_EQ(apply(&f), DE_FILTER_OK);
    EXPECT_EQ(in_q_, "in 30/30");
    EXPECT_EQ(f.to, "30");

    // Typing 250 into From with N = 100 gives 100.
    f.from = "250";
    EXPECT_TRUE(de_filter_clamp(&f, 100, false));
    EXPECT_EQ(f.from, "100");
    EXPECT_FALSE(de_filter_clamp(&f, 100, false));
    // A change of To is looked at only when both boxes hold something.
    f.from = "";
    f.to = "400";
    EXPECT_FALSE(de_filter_clamp(&f, 100, true));
    EXPECT_EQ(f.to, "400");
    f.from = "5";
    EXPECT_TRUE(de_filter_clamp(&f, 100, true));
    EXPECT_EQ(f.to, "100");
}

TEST_F(DeFilter, InvalidPartsAreNamedAndNothingIsHandedOn)
{
    struct {
        const char *expression, *in_range;
        int outcome;
        const char* message;
    } cases[] = {
        {"x >", "", DE_FILTER_BAD_IF, "\"Filter by expression:\" is invalid"},
        {"nosuch>1", "", DE_FILTER_BAD_IF, "\"Filter by expression:\" is invalid"},
        {"x>1 in 1/5", "", DE_FILTER_BAD_IF, "\"Filter by expression:\" is invalid"},
        {"x>1", "1/", DE_FILTER_BAD_IN, "\"Use in-range qualifier\" is invalid"},
        {"", "if x>1", DE_FILTER_BAD_IN, "\"Use in-range qualifier\" is invalid"},
    };
    for (const auto& c : cases) {
        de_filter_fields f;
        f.expression = c.expression;
        f.in_range = c.in_range;
        EXPECT_EQ(apply(&f), c.outcome) << c.expression << "|" << c.in_range;
        EXPECT_EQ(de_filter_invalid_message(c.outcome), c.message);
        EXPECT_EQ(if_q_, "unchanged");
        EXPECT_EQ(in_q_, "unchanged");
    }
}

TEST_F(DeFilter, LongConditionsAreKept)
{
    // An if-qualifier far past the old 2,047-character field goes through whole.
    const std::string e = "x>0 | \"" + std::string(2990, 'a') + "\"==\"\"";
    de_filter_fields f;
    f.expression = e;
    ASSERT_EQ(apply(&f), DE_FILTER_OK);
    EXPECT_EQ(if_q_, "if " + e);
}

TEST_F(DeFilter, TimerEnablesApplyOnlyForAnotherOrStaleFilter)
{
    de_filter_fields f;
    f.expression = "x>4";
    f.in_range = "1/25";
    de_filter_grid g{"if x>4", "in 1/25", false, false, true};
    de_filter_buttons b = de_filter_timer_states(f, g);
    EXPECT_FALSE(b.apply);
    EXPECT_TRUE(b.remove);
    EXPECT_TRUE(b.live);

    g.stale = true;  // the data changed with live filtering off
    EXPECT_TRUE(de_filter_timer_states(f, g).apply);
    g.stale = false;
    g.building = true;
    EXPECT_FALSE(de_filter_timer_states(f, g).apply);
    g.building = false;
    f.expression = "x>5";
    EXPECT_TRUE(de_filter_timer_states(f, g).apply);

    de_filter_grid none{"", "", false, false, false};
    de_filter_fields empty;
    b = de_filter_timer_states(empty, none);
    EXPECT_FALSE(b.apply);
    EXPECT_FALSE(b.remove);
    EXPECT_FALSE(b.live);
}

}  // namespace
