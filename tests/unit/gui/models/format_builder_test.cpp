// The display-format builder's model: presetting the dialogs from a format
// and composing a format from their choices.
#include <gtest/gtest.h>

#include <string>

#include "gui/models/varmanager/format_model.h"
#include "kernel/output/fmt_parse.h"

namespace {

// The format text reaches the preset twice over: as the kind that fmt_kind finds in it and as the
// text itself. The model comes back by value, so a test may open several formats without one
// affecting another.
fmtb_numeric opened_on(const char* format)
{
    fmtb_numeric d;
    fmtb_numeric_preset(&d, fmt_kind(format), format);
    return d;
}

TEST(FormatBuilder, NumericFormatsOpenAsTheirChoicesAndComposeAgain)
{
    struct row {
        const char* format;
        int numeric_type;
        const char* width;
        const char* decimals;
        bool left, commas, european, zeros;
        // Kept apart from format because opening and composing need not give the same text back:
        // "%010.3g" opens with zeros checked but composes as "%10.3g".
        const char* composed;
    };
    // In "%-010.2fc" the minus sets left, the 0 after it zeros, 10 is the width, 2 the decimals, f
    // the fixed type and the final c commas. In "%9,2g" the comma stands where the point would be,
    // so it sets european and leaves commas off.
    const row rows[] = {
        {"%9.0g", FMTB_GENERAL, "9", "0", false, false, false, false, "%9.0g"},
        {"%-12.3fc", FMTB_FIXED, "12", "3", true, true, false, false, "%-12.3fc"},
        {"%9,2g", FMTB_GENERAL, "9", "2", false, false, true, false, "%9,2g"},
        {"%-010.2fc", FMTB_FIXED, "10", "2", true, true, false, true, "%-010.2fc"},
        {"%10.3e", FMTB_EXPONENTIAL, "10", "3", false, false, false, false, "%10.3e"},
        {"%010.3g", FMTB_GENERAL, "10", "3", false, false, false, true, "%10.3g"},
    };
    for (const row& r : rows) {
        const fmtb_numeric d = opened_on(r.format);
        EXPECT_EQ(d.type, FMTB_NUMERIC) << r.format;
        EXPECT_EQ(d.numeric_type, r.numeric_type) << r.format;
        EXPECT_EQ(d.width, r.width) << r.format;
        EXPECT_EQ(d.decimals, r.decimals) << r.format;
        EXPECT_EQ(d.left, r.left) << r.format;
        EXPECT_EQ(d.commas, r.commas) << r.format;
        EXPECT_EQ(d.european, r.european) << r.format;
        EXPECT_EQ(d.zeros, r.zeros) << r.format;
        EXPECT_FALSE(d.customize) << r.format;
        // A checked zero box of General numeric is hidden and stays out.
        EXPECT_EQ(d.field, r.composed) << r.format;
    }
}

TEST(FormatBuilder, DateFormatsSelectTheirSampleOrTheCustomField)
{
    struct row {
        const char* format;
        // The sample is a zero-based index into the list for its type. A custom format also
        // reports 0, so only customize tells it from the plain first entry.
        int type, sample;
        bool customize;
        const char* field;
    };
    // "%tdCCYY/NN/DD" matches no daily sample, so its text is kept as a custom format. A business
    // mask follows the calendar name and a colon. "%-tbmycal" loses its minus in the composed
    // field.
    const row rows[] = {
        {"%tdCCYY/NN/DD", FMTB_DAILY, 0, true, "%tdCCYY/NN/DD"},
        {"%tdMonth_dd,_CCYY", FMTB_DAILY, 4, false, "%tdMonth_dd,_CCYY"},
        {"%-td", FMTB_DAILY, 0, false, "%-td"},
        {"%tC", FMTB_CLOCK, 0, false, "%tC"},
        {"%tcCCYY-NN-DD_hh:MM_AM", FMTB_CLOCK, 7, false, "%tcCCYY-NN-DD_hh:MM_AM"},
        {"%tmCCYY!mNN", FMTB_MONTHLY, 5, false, "%tmCCYY!mNN"},
        {"%tq!Qq-CCYY", FMTB_QUARTERLY, 1, false, "%tq!Qq-CCYY"},
        {"%tbmycal", FMTB_BUSINESS, 0, false, "%tbmycal"},
        {"%tbmycal:CCYY-NN-DD", FMTB_BUSINESS, 7, false, "%tbmycal:CCYY-NN-DD"},
        {"%-tbmycal", FMTB_BUSINESS, 0, false, "%tbmycal"},
        {"%ty", FMTB_YEARLY, 0, false, "%ty"},
    };
    for (const row& r : rows) {
        const fmtb_numeric d = opened_on(r.format);
        EXPECT_EQ(d.type, r.type) << r.format;
        EXPECT_EQ(d.sample, r.sample) << r.format;
        EXPECT_EQ(d.customize, r.customize) << r.format;
        EXPECT_EQ(d.field, r.field) << r.format;
    }
    // The calendar is the name after "%tb", without the prefix. Leap comes from the capital C in
    // "%tC".
    EXPECT_EQ(opened_on("%tbmycal").calendar, "mycal");
    EXPECT_TRUE(opened_on("%tC").leap);
    EXPECT_TRUE(opened_on("%-tdMon_DD,_CCYY").left);
}

TEST(FormatBuilder, FormatsOfNoKnownKindKeepTheStartOrTheirText)
{
    EXPECT_EQ(opened_on("garbage").field, "%9.0g");
    EXPECT_FALSE(opened_on("garbage").customize);
    // A string format has no numeric or date choices to select, so its text survives as a custom
    // format, whereas "garbage" falls back to the starting "%9.0g".
    const fmtb_numeric s = opened_on("%20s");
    EXPECT_TRUE(s.customize);
    EXPECT_EQ(s.field, "%20s");
}

TEST(FormatBuilder, ControlChangesCompose)
{
    fmtb_numeric d;
    fmtb_numeric_start(&d);
    EXPECT_EQ(d.field, "%9.0g");

    fmtb_numeric_set_numeric_type(&d, FMTB_FIXED);
    // Plain assignments do not update the field; the setters after them recompose it with these
    // flags included.
    d.zeros = d.commas = d.left = true;
    fmtb_numeric_set_width(&d, "10");
    fmtb_numeric_set_decimals(&d, "2");
    EXPECT_EQ(d.field, "%-010.2fc");

    // Exponential drops the comma and zero options although they stay checked.
    fmtb_numeric_set_numeric_type(&d, FMTB_EXPONENTIAL);
    EXPECT_FALSE(d.commas_enabled);
    EXPECT_FALSE(d.zeros_enabled);
    EXPECT_TRUE(d.zeros);
    EXPECT_EQ(d.field, "%-10.2e");

    // Width and decimals stay consistent.
    fmtb_numeric_start(&d);
    // The last edit wins and the other value gives way, keeping decimals below width: 9 decimals
    // raise the width from 9 to 10, then a width of 5 lowers the decimals to 4.
    fmtb_numeric_set_decimals(&d, "9");
    EXPECT_EQ(d.width, "10");
    fmtb_numeric_set_width(&d, "5");
    EXPECT_EQ(d.decimals, "4");
    EXPECT_EQ(d.field, "%5.4g");

    // Dates: the unit letters and the chosen sample's mask; business dates
    // never left-justified.
    fmtb_numeric_set_type(&d, FMTB_DAILY);
    // The sample is chosen after the type and needs an explicit compose, since it is assigned
    // directly.
    d.sample = 4;
    fmtb_numeric_compose(&d);
    EXPECT_EQ(d.field, "%tdMonth_dd,_CCYY");
    d.left = true;
    fmtb_numeric_set_type(&d, FMTB_BUSINESS);
    d.calendar = "mycal";
    d.sample = 7;
    fmtb_numeric_compose(&d);
    EXPECT_EQ(d.field, "%tbmycal:CCYY-NN-DD");
    // The left flag outlived the business type that ignored it, so the minus returns here. Sample
    // 7 was selected before the switch, yet no mask appears in the result.
    fmtb_numeric_set_type(&d, FMTB_CLOCK);
    d.leap = true;
    fmtb_numeric_compose(&d);
    EXPECT_EQ(d.field, "%-tC");
    EXPECT_EQ(fmtb_samples(FMTB_CLOCK).size(), 8u);
    EXPECT_EQ(fmtb_samples(FMTB_BUSINESS).size(), 8u);
}

TEST(FormatBuilder, StringFormats)
{
    struct row {
        const char* format;
        bool left;
        const char* width;
        const char* composed;
    };
    // "%~10s" opens as left and composes with a minus. "%9.0g" is no string format, so the model
    // shows its starting values, left with width 12.
    const row rows[] = {
        {"%~10s", true, "10", "%-10s"},
        {"%20s", false, "20", "%20s"},
        {"%-8s", true, "8", "%-8s"},
        {"%9.0g", true, "12", "%-12s"},
    };
    for (const row& r : rows) {
        fmtb_string d;
        fmtb_string_preset(&d, r.format);
        EXPECT_EQ(d.left, r.left) << r.format;
        EXPECT_EQ(d.width, r.width) << r.format;
        EXPECT_EQ(d.field, r.composed) << r.format;
        EXPECT_FALSE(d.customize);
    }
}

}  // namespace
