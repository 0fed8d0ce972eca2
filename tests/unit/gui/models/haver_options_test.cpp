// The Haver import options: the options text, the dates and names the
// options dialog refuses, and what OK, Reset and an empty box store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/dataeditor/haver_options.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/print_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the options dialog's model through plain calls. hvo_form_open fills a form from the stored
// values, a test edits the form as a user would, hvo_accept checks it and stores the result, and
// hvo_options_text turns the stored values into command text. An empty list from hvo_accept means
// that the form was accepted; otherwise the list holds the lines of the message. The choice of
// letter case also depends on g_set.importcase, which the last test changes between steps.
class HaverOptions : public PrintFixture {};

TEST_F(HaverOptions, OptionsTextAndButton)
{
    // The last value chooses fwithin over fin. Either date may be empty but the comma stays, so
    // fin(,2000q4) has an open start. Case and aggregation are stored as ready option texts with
    // their own leading blank.
    const struct {
        haver_option_values v;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{"1990q1", "2000q4", "", "", "", "", 1}, " fwithin(1990q1,2000q4) "},
        {{"1990q1", "2000q4", "", "", "", "", 0}, " fin(1990q1,2000q4) "},
        {{"", "2000q4", "", "", "", "", 0}, " fin(,2000q4) "},
        {{"1990", "", "", "", "", "", 1}, " fwithin(1990,) "},
        {{"", "", "t", ".a", " case(upper)", " aggmethod(force)", 0},
         " tvar(t) hmissing(.a) case(upper) aggmethod(force)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string t = hvo_options_text(c.v);
        EXPECT_EQ(t, c.text);
        // The star marks that options are set; both labels are padded to eleven characters.
        EXPECT_STREQ(hvo_button_text(t), t.empty() ? "Options... " : "Options *  ");
    }
}

TEST_F(HaverOptions, OkRefusesBadDatesRangesNamesAndMissingValues)
{
    // Dates are checked singly, then as a pair: 1990 with 2000m3 mixes annual and monthly, and
    // 2000q4 with 1990q1 runs backwards. Equal dates pass, although the message asks for a greater
    // end date. The name _n earns two lines, while _t is accepted.
    const struct {
        const char *start, *end, *tvar, *missing;
        Lines lines;
    } cases[] = {
        {"1990", "2000m3", "", "", {"Invalid Date Range!", "Dates must be of the same frequency."}},
        {"2000q4", "1990q1", "", "", {"Invalid Date Range!", "End date must be greater than start date."}},
        {"19x0", "", "", "", {"Invalid Start Date!"}},
        {"1990q", "", "", "", {"Invalid Start Date!"}},  // five characters
        {"199", "", "", "", {"Invalid Start Date!"}},
        {"1990q1", "2000m13", "", "", {"Invalid End Date!"}},
        {"", "", "1t", "", {"Invalid time variable name specified."}},
        {"", "", "t-x", "", {"Invalid time variable name specified."}},
        {"", "", "_n", "", {"Invalid time variable name specified.", "Time variable name is a reserved word."}},
        {"", "", "", "x", {"Invalid missing value."}},
        // Accepted: equal dates, daily and weekly dates, a blank inside a
        // name, missing codes and numbers.
        {"1990q1", "1990q1", "", "", {}},
        {"1jan1990", "31dec1999", "", "", {}},
        {"1990w2", "1991w40", "", "", {}},
        {"  1990m1 ", "1990m12", "my time", ".a", {}},
        {"", "", "_t", "-9", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "|" + c.end + "|" + c.tvar + "|" + c.missing);
        // A fresh form and fresh values for each row keep an accepted date from reaching the next
        // one.
        haver_options_form f;
        f.start = c.start;
        f.end = c.end;
        f.tvar = c.tvar;
        f.missing = c.missing;
        haver_option_values v;
        EXPECT_EQ(hvo_accept(f, &v), c.lines);
    }
}

TEST_F(HaverOptions, EmptyBoxKeepsTheStoredDateAndResetClearsAtOnce)
{
    haver_option_values v;
    haver_options_form f;
    hvo_form_open(v, &f);
    // Without stored dates the within box is disabled; the form opened after both dates are stored
    // has it enabled and ticked.
    EXPECT_FALSE(f.within_enabled);
    f.start = "1990q1";
    f.end = "2000q4";
    f.within = true;
    EXPECT_TRUE(hvo_within_allowed(f));
    ASSERT_EQ(hvo_accept(f, &v), Lines{});
    EXPECT_EQ(hvo_options_text(v), " fwithin(1990q1,2000q4) ");

    hvo_form_open(v, &f);
    EXPECT_TRUE(f.within_enabled && f.within);
    // An emptied box counts as no change on OK, so the earlier start survives; it takes Reset to
    // remove it.
    f.start.clear();
    ASSERT_EQ(hvo_accept(f, &v), Lines{});
    EXPECT_EQ(v.start, "1990q1");

    // Reset empties the stored texts before OK or Cancel.
    hvo_reset(&f, &v);
    EXPECT_TRUE(v.start.empty() && v.end.empty());
    EXPECT_FALSE(f.within || f.within_enabled);
    EXPECT_EQ(hvo_options_text(v), "");
}

TEST_F(HaverOptions, CaseAndAggregationChoices)
{
    haver_option_values v;
    haver_options_form f;
    hvo_form_open(v, &f);
    EXPECT_EQ(f.case_index, HVO_CASE_LOWER);
    EXPECT_EQ(f.agg_index, HVO_AGG_STRICT);
    f.agg_index = HVO_AGG_RELAXED;
    f.case_index = HVO_CASE_UPPER;
    ASSERT_EQ(hvo_accept(f, &v), Lines{});
    // The choice is stored as option text, and reopening the form finds the list index again from
    // that text.
    EXPECT_EQ(v.agg_text, " aggmethod(relaxed)");
    EXPECT_EQ(v.case_text, " case(upper)");
    hvo_form_open(v, &f);
    EXPECT_EQ(f.agg_index, HVO_AGG_RELAXED);
    EXPECT_EQ(f.case_index, HVO_CASE_UPPER);
    f.agg_index = HVO_AGG_FORCE;
    ASSERT_EQ(hvo_accept(f, &v), Lines{});
    EXPECT_EQ(v.agg_text, " aggmethod(force)");
    f.agg_index = HVO_AGG_STRICT;
    f.case_index = HVO_CASE_LOWER;
    ASSERT_EQ(hvo_accept(f, &v), Lines{});
    // Strict is the default, so choosing it stores an empty text, which also removes the earlier
    // force.
    EXPECT_EQ(v.agg_text, "");
    EXPECT_EQ(v.case_text, "");  // lower is what the command does by default

    // Under `set importcase upper` the command's default is upper: only
    // lower needs the option, and Reset chooses upper.
    g_set.importcase = SET_IMPORT_UPPER;
    // An empty stored text stands for the command's default, and the setting decides which that
    // is, so the form opens on upper.
    hvo_form_open(haver_option_values{}, &f);
    EXPECT_EQ(f.case_index, HVO_CASE_UPPER);
    ASSERT_EQ(hvo_accept(f, &v), Lines{});
    EXPECT_EQ(v.case_text, "");
    f.case_index = HVO_CASE_LOWER;
    ASSERT_EQ(hvo_accept(f, &v), Lines{});
    EXPECT_EQ(v.case_text, " case(lower)");
    hvo_reset(&f, &v);
    EXPECT_EQ(f.case_index, HVO_CASE_UPPER);
    EXPECT_EQ(v.case_text, " case(lower)");  // Reset leaves the stored case alone
    // Under preserve both choices are written.
    g_set.importcase = SET_IMPORT_PRESERVE;
    f.case_index = HVO_CASE_LOWER;
    ASSERT_EQ(hvo_accept(f, &v), Lines{});
    EXPECT_EQ(v.case_text, " case(lower)");
}

}  // namespace
