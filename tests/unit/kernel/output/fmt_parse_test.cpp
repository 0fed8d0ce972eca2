// Display formats: validity by mode, the descriptor, date layouts and their
// counted widths, the kind classifier and the conversions of format texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/base/tokenizer.h"
#include "kernel/output/fmt_parse.h"

namespace {

TEST(FmtParse, ValidityOfTheGrammar)
{
    // With a null descriptor fmt_parse only judges the text, returning 0 for valid and 1 for
    // invalid. A comma may stand for the decimal point, as in "%9,2f", and a date format may end
    // in 0 and up to two digits that fix its width.
    const char* valid[] = {
        "%9.0g", "%-9.0g", "%9.2fc", "%9,2f", "%09.2f", "%20s", "%-20s", "%~20s", "%21x",
        "%16H", "%8L", "%-21x", "%244s", "%9.2e", "%-12.4e", "%9,2gc", "%1.0f", "%td", "%tc",
        "%tC", "%d", "%-td", "%~tc", "%tc018", "%tc05", "%tc099", "%tg", "%tg012",
        "%tdDD/NN/CCYY", "%tcHH:MM:SS.sss", "%dM_d,_CY", "%tdm", "%ty", "%th", "%tq", "%tw",
        "%tm", "%tbsimple", "%tbsimple:CCYY", "%tbsimple:09", "%td!x", "%tdDD+Mon",
    };
    for (const char* f : valid) EXPECT_EQ(fmt_parse(f, FMT_MODE_ANY, nullptr), 0) << f;

    // Many entries sit just past a limit that the valid list reaches: 245 against 244 for strings,
    // 22 against 21 for x, and three digits after the 0 of "%tc0123" against two. Decimals must
    // stay below the width, so "%9.9f" fails. Trailing blanks are refused too.
    const char* invalid[] = {
        "%~9.2f", "%9.9f", "%245s", "%0s", "%1000.2f", "%9.2gcc", "%22x", "%12H", "%9.f",
        "abc", "", "%", "%9.2ec", "%tc0123", "%tdMONTH", "%tgDD", "%tx", "%tbnull", "%tb",
        "%t", "%9.2fx", "%9.0g ", "%9s1", "%-s", "%9.", "%td!", "%tdDD ", "9.0g",
    };
    for (const char* f : invalid) EXPECT_EQ(fmt_parse(f, FMT_MODE_ANY, nullptr), 1) << f;

    // 48 characters is the longest format; 49 is refused though its grammar is right.
    const std::string max48 = "%td" + std::string(44, 'D') + "D";
    // The prefix has 3 characters and the D's add 44 + 1, giving 48. The check makes sure the two
    // calls below really test the limit and the length just above it.
    ASSERT_EQ(max48.size(), 48u);
    EXPECT_EQ(fmt_parse(max48.c_str(), FMT_MODE_ANY, nullptr), 0);
    EXPECT_EQ(fmt_parse((max48 + "D").c_str(), FMT_MODE_ANY, nullptr), 1);
}

TEST(FmtParse, ModesRestrictTheKinds)
{
    // The want column is the return code, so 1 means refused. In these rows modes 1 and 11 turn
    // down string formats, while 2 and 12 turn down dates; mode 2 also refuses numeric formats,
    // and mode 3 takes "%21x".
    struct Case {
        const char* fmt;
        int mode;
        int want;
    } cases[] = {
        {"%20s", 1, 1},  {"%9.2f", 1, 0}, {"%td", 1, 0},  {"%9.2f", 2, 1}, {"%td", 2, 1},
        {"%20s", 2, 0},  {"%20s", 11, 1}, {"%td", 12, 1}, {"%-20s", 12, 0}, {"%21x", 2, 1},
        {"%21x", 3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(fmt_parse(c.fmt, c.mode, nullptr), c.want) << c.fmt;
}

TEST(FmtParse, DescriptorFields)
{
    // One descriptor is reused for all the parses, so each successful call has to write the fields
    // checked after it, including those its format does not mention.
    display_format f;
    ASSERT_EQ(fmt_parse("%-12.2fc", FMT_MODE_ANY, &f), 0);
    // Justification is -1 for left, 0 for centred and 1 for right, which is what a format without
    // a flag gets.
    EXPECT_EQ(f.justification, -1);
    EXPECT_EQ(f.width, 12);
    EXPECT_EQ(f.decimals, 2);
    EXPECT_EQ(f.cls, 'f');
    EXPECT_EQ(f.type, 'f');
    EXPECT_EQ(f.separators, 'c');
    EXPECT_EQ(f.decimal_comma, 0);
    EXPECT_EQ(f.unit, 0);

    ASSERT_EQ(fmt_parse("%9,2g", FMT_MODE_ANY, &f), 0);
    EXPECT_EQ(f.decimal_comma, 1);
    EXPECT_EQ(f.cls, 'g');
    // The comma in "%9,2g" is the decimal mark and sets decimal_comma; only a trailing c asks for
    // separators, so this field stays blank.
    EXPECT_EQ(f.separators, ' ');

    ASSERT_EQ(fmt_parse("%~20s", FMT_MODE_ANY, &f), 0);
    EXPECT_EQ(f.justification, 0);
    EXPECT_EQ(f.cls, 's');

    ASSERT_EQ(fmt_parse("%21x", FMT_MODE_ANY, &f), 0);
    EXPECT_EQ(f.type, 'x');
    // cls and type can differ: "%21x" keeps x as its type but is classed with g, and date formats
    // have type t and class g as well.
    EXPECT_EQ(f.cls, 'g');
    EXPECT_EQ(f.decimals, 0);

    // A centred date format reads as right-justified in the general descriptor.
    ASSERT_EQ(fmt_parse("%~tc", FMT_MODE_ANY, &f), 0);
    EXPECT_EQ(f.justification, 1);
    // The default clock layout takes 2 + 3 + 4 for the date, 1 for the blank and 8 for the time,
    // so 18.
    EXPECT_EQ(f.width, 18);
    EXPECT_EQ(f.type, 't');
    EXPECT_EQ(f.unit, 'c');
    EXPECT_EQ(f.cls, 'g');
    EXPECT_EQ(f.calendar, nullptr);

    ASSERT_EQ(fmt_parse("%tc012", FMT_MODE_ANY, &f), 0);
    EXPECT_EQ(f.width, 12);
    ASSERT_EQ(fmt_parse("%-d", FMT_MODE_ANY, &f), 0);
    EXPECT_EQ(f.justification, -1);
    EXPECT_EQ(f.unit, 'd');
}

TEST(FmtParseFormat, LayoutsAndCountedWidths)
{
    // The counted width adds the widest text of each code: "Dayname,_Month_dd" is 9 + 1 + 1 + 9 +
    // 1 + 2 = 23. The fixed width is 0 when none is given and is otherwise held between 9 and 79,
    // so 05 becomes 9 and 099 becomes 79. It does not alter the counted width.
    struct Case {
        const char* fmt;
        int width;        // counted width
        int fixed;        // fixed width
        int just;         // justification
    } cases[] = {
        {"%td", 9, 0, 1},         {"%tc", 18, 0, 1},  {"%tw", 7, 0, 1},   {"%tm", 7, 0, 1},
        {"%tq", 6, 0, 1},         {"%th", 6, 0, 1},   {"%ty", 4, 0, 1},   {"%tg", 9, 0, 1},
        {"%tc018", 18, 18, 1},    {"%tc05", 18, 9, 1}, {"%tc099", 18, 79, 1},
        {"%tc00", 18, 9, 1},      {"%tdDayname,_Month_dd", 23, 0, 1},
        {"%dM_d,_CY", 18, 0, 1},  {"%~tdMonth", 9, 0, 0}, {"%-tdDD/NN/CCYY", 10, 0, -1},
        {"%tcHH:MM:SS.sss", 12, 0, 1}, {"%tdDAYNAME", 9, 0, 1}, {"%tchh_am", 5, 0, 1},
        {"%tdDa_da_day", 11, 0, 1}, {"%tcA.M.", 4, 0, 1},
    };
    for (const Case& c : cases) {
        date_format_desc d;
        ASSERT_EQ(fmt_parse_format(&d, c.fmt), FMT_DATE_OK) << c.fmt;
        EXPECT_EQ(d.width, c.width) << c.fmt;
        EXPECT_EQ(d.fixed_width, c.fixed) << c.fmt;
        // This descriptor keeps 0 for a centred date, where the general descriptor of fmt_parse
        // reports 1.
        EXPECT_EQ(d.justification, c.just) << c.fmt;
    }
}

TEST(FmtParseFormat, CodeReaders)
{
    date_format_desc d;
    // Longest match first: Month before Mon, .sss before .ss and .s.
    ASSERT_EQ(fmt_parse_format(&d, "%tcMonth.sss"), FMT_DATE_OK);
    // The layout is read as a C string, so this comparison relies on the code list ending in a
    // zero byte.
    EXPECT_EQ(std::string((const char*)d.layout),
              std::string({(char)FMT_DC_Month, (char)FMT_DC_MILLIS}));
    // The old one-letter form: m is Mon.
    ASSERT_EQ(fmt_parse_format(&d, "%tdm"), FMT_DATE_OK);
    EXPECT_EQ(d.layout[0], FMT_DC_Mon);
    EXPECT_EQ(d.layout[1], FMT_DC_END);
    // Old form with punctuation and an escape.
    ASSERT_EQ(fmt_parse_format(&d, "%dM_d,_CY"), FMT_DATE_OK);
    // A literal takes two bytes, FMT_DC_CHAR and then the character, and an underscore stands for
    // a blank. The end code is part of the array, so an extra code after YY would make the
    // comparison fail.
    const uint8_t old_form[] = {FMT_DC_Month, FMT_DC_CHAR, ' ', FMT_DC_dd, FMT_DC_CHAR, ',',
                                FMT_DC_CHAR, ' ', FMT_DC_CC, FMT_DC_YY, FMT_DC_END};
    EXPECT_EQ(memcmp(d.layout, old_form, sizeof old_form), 0);
    // "+" separates codes and prints nothing; "!" escapes a letter.
    ASSERT_EQ(fmt_parse_format(&d, "%tdDD+Mon!D"), FMT_DATE_OK);
    const uint8_t plus_bang[] = {FMT_DC_DD, FMT_DC_Mon, FMT_DC_CHAR, 'D', FMT_DC_END};
    EXPECT_EQ(memcmp(d.layout, plus_bang, sizeof plus_bang), 0);
    // DD counts 2, Mon 3 and the escaped D 1; the "+" adds nothing.
    EXPECT_EQ(d.width, 6);
    // Default layout of %tc and the generic code of %tg.
    ASSERT_EQ(fmt_parse_format(&d, "%tc"), FMT_DATE_OK);
    const uint8_t clock[] = {FMT_DC_DD, FMT_DC_mon, FMT_DC_CC, FMT_DC_YY, FMT_DC_CHAR, ' ',
                             FMT_DC_HH, FMT_DC_CHAR, ':', FMT_DC_MM, FMT_DC_CHAR, ':',
                             FMT_DC_SS, FMT_DC_END};
    EXPECT_EQ(memcmp(d.layout, clock, sizeof clock), 0);
    ASSERT_EQ(fmt_parse_format(&d, "%tg"), FMT_DATE_OK);
    EXPECT_EQ(d.layout[0], FMT_DC_GENERIC);
}

TEST(FmtParseFormat, LimitsAndFailures)
{
    date_format_desc d;
    // 79 code bytes are allowed, 80 are too many.
    const std::string ok = "%td" + std::string(39, '_') + "h";
    // Each underscore costs two code bytes and h costs one: 39 * 2 + 1 = 79. The next text has 40
    // underscores, so 80 bytes, although it is no longer as typed.
    EXPECT_EQ(fmt_parse_format(&d, ok.c_str()), FMT_DATE_OK);
    const std::string over = "%td" + std::string(40, '_');
    EXPECT_EQ(fmt_parse_format(&d, over.c_str()), FMT_DATE_TOO_LONG);
    // This is a valid display format, but this reader accepts date formats only.
    EXPECT_EQ(fmt_parse_format(&d, "%9.0g"), FMT_DATE_INVALID);
    EXPECT_EQ(fmt_parse_format(&d, "%tdMONTH"), FMT_DATE_INVALID);
    EXPECT_EQ(fmt_parse_format(&d, "%tbnull"), FMT_DATE_INVALID);
    EXPECT_EQ(fmt_parse_format(&d, "%tc0123"), FMT_DATE_INVALID);
    // A %tb format whose calendar cannot be found is still valid, without calendar.
    ASSERT_EQ(fmt_parse_format(&d, "%-tbnosuchcal:CCYY"), FMT_DATE_OK);
    EXPECT_EQ(d.calendar, nullptr);
    EXPECT_EQ(d.unit, 'b');
    EXPECT_EQ(d.justification, -1);
    // The width comes from CCYY alone and does not depend on finding the calendar.
    EXPECT_EQ(d.width, 4);
}

TEST(FmtKind, ClassifiesWithoutValidating)
{
    // Kind 0 does not mean invalid: "%21x", "%8H" and "%tg" pass fmt_parse and still have no kind
    // of their own. A caller that needs validity must ask fmt_parse.
    struct Case {
        const char* fmt;
        int kind;
    } cases[] = {
        {"%21x", 0},  {"%d", 6},    {"%-9.0gc", 3}, {"%~20s", 1},  {"%~tc", 5}, {"%~9.0g", 3},
        {"%9.2f", 2}, {"%9.2fc", 2}, {"%9.2e", 4},  {"%tw", 7},    {"%tm", 8},  {"%tq", 9},
        {"%th", 10},  {"%ty", 11},  {"%tbcal", 12}, {"%tg", 0},    {"x", 0},    {"%", 0},
        {"%tC", 5},   {"%8H", 0},   {"%9.2ec", 0},  {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(fmt_kind(c.fmt), c.kind) << c.fmt;
    EXPECT_TRUE(fmt_is_datetime("%td"));
    EXPECT_TRUE(fmt_is_datetime("%tbcal"));
    EXPECT_FALSE(fmt_is_datetime("%tg"));
    EXPECT_FALSE(fmt_is_datetime("%9.0g"));
}

TEST(FmtWidth, OfValidFormats)
{
    EXPECT_EQ(fmt_width("%9.2f"), 9);
    EXPECT_EQ(fmt_width("%-20s"), 20);
    EXPECT_EQ(fmt_width("%tc"), 18);
    // A fixed width replaces the counted one here: 12, not the 18 of the layout.
    EXPECT_EQ(fmt_width("%tc012"), 12);
    EXPECT_EQ(fmt_width("%tdDayname,_Month_dd"), 23);
    EXPECT_EQ(fmt_width("abc"), -1);
    EXPECT_EQ(fmt_width("%~9.2f"), -1);
}

TEST(FmtConversions, DecimalPointForm)
{
    // A decimal comma turns into a point and the rest is kept, as in "%-9,2fc". With a point
    // already there, the justification flag and the trailing c are dropped. An invalid text
    // becomes "%9.0g".
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"%-9,2fc", "%-9.2fc"}, {"%-9.2fc", "%9.2f"}, {"%-12s", "%12s"}, {"%09.2f", "%09.2f"},
        {"abc", "%9.0g"},       {"%9,2f", "%9.2f"},   {"%~td", "%td"},   {"%9.2fc", "%9.2f"},
        {"%-21x", "%21x"},      {"%9.0g", "%9.0g"},   {"%~20s", "%20s"}, {"%-09.3e", "%9.3e"},
        {"%-tdDD", "%tdDD"},
    };
    for (const Case& c : cases) {
        char out[FMT_TEXT_BYTES];
        EXPECT_STREQ(fmt_decimal_point(c.in, out), c.out) << c.in;
    }
}

TEST(FmtConversions, PreviousReleaseForm)
{
    // Layouts are dropped, leaving the bare unit, and clock, business and generic dates turn into
    // numeric formats of different widths. Formats without a layout pass unchanged, flag included,
    // as "%-td" shows.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"%tbsimple", "%9.0g"}, {"%tcHH:MM", "%15.0g"}, {"%tC", "%15.0g"}, {"%tdDD", "%d"},
        {"%dM_d", "%d"},        {"%thCCYY", "%th"},     {"%tm", "%tm"},    {"%tqq", "%tq"},
        {"%tw", "%tw"},         {"%tyCCYY", "%ty"},     {"%tg", "%10.0g"}, {"%9.2f", "%9.2f"},
        {"%-td", "%-td"},       {"%20s", "%20s"},
    };
    for (const Case& c : cases) {
        char out[FMT_TEXT_BYTES];
        EXPECT_STREQ(fmt_for_old_release(c.in, out), c.out) << c.in;
    }
}

TEST(FmtParseToken, ReadsTheRestOfTheFormatUpToABlank)
{
    tok_state ts;
    tok_begin(&ts, "%9.2f 3.14159");
    // The caller must take the "%" token first; fmt_parse_token then reads the rest of the word
    // and puts the "%" back in front of it in buf. It returns 1 for a numeric or date format, 2
    // for a string format and -1 for an invalid one.
    ASSERT_STREQ(tok_next(&ts, TOK_SEP_CMD), "%");
    char buf[FMT_TEXT_BYTES];
    display_format f;
    EXPECT_EQ(fmt_parse_token(&ts, &f, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "%9.2f");
    // The tokenizer is left just after the format, so the next token is the value to be shown.
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "3.14159");

    tok_begin(&ts, "%-12s \"x\"");
    tok_next(&ts, TOK_SEP_CMD);
    EXPECT_EQ(fmt_parse_token(&ts, &f, buf, sizeof buf), 2);
    EXPECT_EQ(f.width, 12);

    tok_begin(&ts, "%tdDD/NN/CCYY 0");
    tok_next(&ts, TOK_SEP_CMD);
    EXPECT_EQ(fmt_parse_token(&ts, &f, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "%tdDD/NN/CCYY");

    tok_begin(&ts, "%9.9f 1");
    tok_next(&ts, TOK_SEP_CMD);
    EXPECT_EQ(fmt_parse_token(&ts, &f, buf, sizeof buf), -1);
    // A word longer than the buffer is refused, not cut into a valid format.
    tok_begin(&ts, "%9.0gxxxxxxxx");
    tok_next(&ts, TOK_SEP_CMD);
    // Six bytes hold exactly "%9.0g" and its terminator. Cutting the word to fit would therefore
    // leave a valid format, and the mistake in the input would go unnoticed.
    EXPECT_EQ(fmt_parse_token(&ts, &f, buf, 6), -1);
}

}  // namespace
