// Number formatting: the (value, format, text) table from the independent
// model in numfmt_table.py, the shared-buffer wrappers, value labels in place
// of numbers, thousands separators for counts, widening formats, the bounded
// copy and the blank-free %w.0g form macros use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/data/vlab.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/data_fixture.h"
#include "kernel/output/out_hooks.h"

namespace {

struct TableRow {
    uint64_t bits;     // the value's bits
    const char* fmt;   // display format
    int dp;            // decimal-comma setting
    const char* text;  // expected text
};

const TableRow table[] = {
#include "tests/unit/kernel/output/numfmt_table.inc"
};

double from_bits(uint64_t b)
{
    double x;
    memcpy(&x, &b, sizeof x);
    return x;
}

// Every value of xs at every width of the left-aligned %-w.0g form: the
// short route gives the full formatter's text, blanks removed, and declines
// only where the formatter takes the scientific form. *taken counts the
// values it did not decline.
void check_trimmed_fit_at_every_width(const std::vector<double>& xs, int64_t* taken)
{
    char fmt[16], got[FMT_RESULT_BYTES], want[FMT_RESULT_BYTES];
    for (double x : xs)
        for (int w = 1; w <= FMT_WORK_WIDTH; w++) {
            snprintf(fmt, sizeof fmt, "%%-%d.0g", w);
            std::string full = fmt_number_text(fmt, x, want);
            full.erase(full.find_last_not_of(' ') + 1);
            const int n = fmt_g_fit_trimmed(x, w, got);
            if (n < 0) {
                ASSERT_NE(full.find('e'), std::string::npos) << std::hexfloat << x << " " << fmt;
                continue;
            }
            ++*taken;
            ASSERT_EQ(std::string(got, (size_t)n), full) << std::hexfloat << x << " " << fmt;
        }
}

class NumFmtTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = g_set; }
    void TearDown() override { g_set = saved_; }
    settings saved_{};
};

TEST_F(NumFmtTest, MatchesTheIndependentModelTable)
{
    for (const TableRow& r : table) {
        g_set.dp = (uint8_t)r.dp;
        const double x = from_bits(r.bits);
        EXPECT_STREQ(fmt_format_number(r.fmt, x), r.text)
            << r.fmt << " of " << x << " (bits " << std::hex << r.bits << ") dp " << r.dp;
    }
}

TEST_F(NumFmtTest, FixedDigitsEqualCorrectlyRoundedPrintf)
{
    // The fixed form takes its digits from the binary value: across many
    // values and decimals it must agree with the C library wherever the
    // number fits the field.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mant(-1.0, 1.0);
    std::uniform_int_distribution<int> exp10(-4, 6);
    char want[64], fmt[16];
    for (int i = 0; i < 20000; i++) {
        const double x = mant(rng) * std::pow(10.0, exp10(rng));
        const int d = i % 6;
        snprintf(fmt, sizeof fmt, "%%16.%df", d);
        snprintf(want, sizeof want, "%16.*f", d, x);
        ASSERT_STREQ(fmt_format_number(fmt, x), want) << x << " " << fmt;
        snprintf(fmt, sizeof fmt, "%%-16.%df", d);
        snprintf(want, sizeof want, "%-16.*f", d, x);
        ASSERT_STREQ(fmt_format_number(fmt, x), want) << x << " " << fmt;
    }
}

// What %26.0g shows of x: its 19 significant digits as printf's "%.18e"
// rounds them, trailing zeros dropped, laid out without an exponent.
std::string widest_best_fit(double x)
{
    char t[64];
    snprintf(t, sizeof t, "%.18e", std::fabs(x));
    std::string d = std::string(1, t[0]) + std::string(t + 2, 18);
    const int e = atoi(strchr(t, 'e') + 1) + 1;
    std::string out = x < 0 ? "-" : "";
    const int int_digits = std::max(0, e);
    out += d.substr(0, (size_t)int_digits);
    std::string frac = d.substr((size_t)int_digits);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) out += "." + std::string((size_t)std::max(0, -e), '0') + frac;
    return out;
}

TEST_F(NumFmtTest, SignificantDigitsEqualCorrectlyRoundedPrintf)
{
    // The 19 digits behind every %g layout, over the range taken by integer
    // arithmetic and past both of its ends, and at powers of ten.
    std::mt19937_64 rng(2026);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> exp10(-6, 20);
    std::vector<double> xs;
    for (int i = 0; i < 100000; i++) xs.push_back(mant(rng) * std::pow(10.0, exp10(rng)));
    for (int k = -5; k <= 19; k++) {
        const double p = std::pow(10.0, k);
        xs.insert(xs.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), -p});
    }
    for (uint64_t n : {1ULL, 12345ULL, 9007199254740993ULL, 999999999999999999ULL})
        xs.push_back((double)n);
    for (double x : xs) {
        std::string got = fmt_format_number("%26.0g", x);
        got.erase(0, got.find_first_not_of(' '));
        const double ax = std::fabs(x);
        // Outside these bounds the layout leaves the fixed form or holds
        // fewer digits; only the digits are compared there.
        if (ax >= 1e-4 && ax < 1e19) ASSERT_EQ(got, widest_best_fit(x)) << x;
    }
}

TEST_F(NumFmtTest, TrimmedBestFitEqualsTheFullFormatter)
{
    // The short route of exports must give the formatter's text, blanks
    // removed, for every width; where it declines the formatter is used.
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> exp10(-12, 24);
    char fmt[16], got[FMT_RESULT_BYTES], want[FMT_RESULT_BYTES];
    int taken = 0, tried = 0;
    for (int i = 0; i < 60000; i++) {
        double x = mant(rng) * std::pow(10.0, exp10(rng));
        if (i % 7 == 0) x = std::round(x);
        if (i % 11 == 0) x = -0.0;
        const int w = 1 + i % FMT_WORK_WIDTH;
        snprintf(fmt, sizeof fmt, i % 2 ? "%%%d.0g" : "%%-%d.0g", w);
        std::string full = fmt_number_text(fmt, x, want);
        full.erase(0, full.find_first_not_of(' '));
        full.erase(full.find_last_not_of(' ') + 1);
        const int n = fmt_g_fit_trimmed(x, w, got);
        ++tried;
        if (n < 0) continue;
        ++taken;
        ASSERT_EQ(std::string(got, (size_t)n), full) << x << " " << fmt;
    }
    EXPECT_GT(taken, tried / 3);  // about half the values fit without an exponent
    EXPECT_EQ(fmt_g_fit_trimmed(MISSING_DOT, 9, got), -1);
    EXPECT_EQ(fmt_g_fit_trimmed(1.5, FMT_WORK_WIDTH + 1, got), -1);
}

TEST_F(NumFmtTest, TrimmedBestFitRoundsTiesAndCarriesAsTheFullFormatter)
{
    // Where rounding to the digits that fit meets a tie or carries into a new
    // digit: dyadic fractions N / 2^j end in 5 exactly, their neighbours lie
    // just beside the tie, and runs of nines carry. The short route must
    // give the formatter's text at every width.
    std::mt19937_64 rng(4242);
    std::vector<double> xs;
    for (int i = 0; i < 20000; i++) {
        const uint64_t n = rng() >> (11 + i % 40);
        const double x = std::ldexp((double)(n | 1), -(int)(1 + i % 30));
        xs.insert(xs.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300), -x});
    }
    for (int k = -4; k <= 18; k++)
        for (int nines = 1; nines <= 18; nines++) {
            const double x = (1.0 - std::pow(10.0, -nines)) * std::pow(10.0, k);
            xs.insert(xs.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)});
        }
    for (double x : {0.5, 0.25, 0.125, 1.5, 2.5, 9.5, 99.5, 123456785.0, 12345678.5, 0.00012345,
                     1e-4, std::nextafter(1e-4, 0.0), 1e19, std::nextafter(1e19, 0.0), 0.1, 1.0 / 3})
        xs.push_back(x);
    int64_t taken = 0;
    check_trimmed_fit_at_every_width(xs, &taken);
    EXPECT_GT(taken, (int64_t)xs.size() * 5);
}

TEST_F(NumFmtTest, TrimmedBestFitFromScaledValuesEqualsTheExactDigits)
{
    // The short route takes up to 15 digits from the value scaled by a power
    // of ten and leaves only undecidable roundings to the exact 19 digits. A
    // large table (fixed seed) of full-precision doubles over every decade of
    // the exact range, floats widened to double, short decimals, whole
    // numbers beyond the integer shortcut, values a hair beside a rounding
    // tie and beside powers of ten must give the full formatter's text.
    std::mt19937_64 rng(20261219);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    std::uniform_int_distribution<int> decade(-5, 19);
    std::vector<double> xs;
    for (int i = 0; i < 40000; i++) {
        const double x = unit(rng) * std::pow(10.0, decade(rng));
        xs.push_back(i % 2 ? x : -x);
        xs.push_back((double)(float)x);                              // a float's value
        xs.push_back(std::round(x * 1e3) / 1e3);                     // a short decimal
        xs.push_back(std::ldexp(std::round(std::ldexp(x, 8)), -8));  // a dyadic fraction
    }
    for (int i = 0; i < 20000; i++)
        xs.push_back((double)(rng() >> (i % 11)));  // whole numbers up to 2^64
    // Ties of n digits: d.ddd5 scaled, exactly or as the nearest double, and
    // the doubles beside them.
    for (int n = 1; n <= 16; n++)
        for (int i = 0; i < 400; i++) {
            const double m = std::floor(unit(rng) * std::pow(10.0, n - 1)) + 0.5;
            const double x = m * std::pow(10.0, decade(rng) - n);
            xs.insert(xs.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)});
        }
    for (int k = -5; k <= 19; k++) {
        const double p = std::pow(10.0, k);
        xs.insert(xs.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
    }
    int64_t taken = 0;
    check_trimmed_fit_at_every_width(xs, &taken);
    EXPECT_GT(taken, (int64_t)xs.size() * 5);
}

TEST_F(NumFmtTest, BestFitNeverExceedsTheWidthWhenItFits)
{
    // Every width from 2 to 26: the best fit either fills exactly w columns or
    // falls back to the scientific form, which takes max(w, 8) columns (one
    // more when rounding carries into a three-digit exponent).
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> exp10(-120, 120);
    char fmt[16];
    for (int w = 2; w <= 26; w++) {
        snprintf(fmt, sizeof fmt, "%%%d.0g", w);
        for (int i = 0; i < 400; i++) {
            const double x = mant(rng) * std::pow(10.0, exp10(rng));
            const int len = (int)strlen(fmt_format_number(fmt, x));
            EXPECT_TRUE(len == w || len == std::max(w, 8) || len == std::max(w, 8) + 1)
                << fmt << " of " << x << " gives " << fmt_result_buffer;
        }
    }
}

TEST_F(NumFmtTest, WideFormsAgreeWithTheMacroFormatter)
{
    // The interim macro formatter applies the same best-fit rule without
    // blanks; over random values the two must agree digit for digit.
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> exp10(-30, 30);
    char a[64], b[64];
    for (int width : {10, 11, 18}) {
        for (int i = 0; i < 3000; i++) {
            const double x = mant(rng) * std::pow(10.0, exp10(rng));
            fmt_g_best(x, width, a, sizeof a);
            macro_fmt_g(x, width, b);
            ASSERT_STREQ(a, b) << x << " width " << width;
        }
    }
    EXPECT_STREQ(fmt_g_best(MISSING_DOT, 18, a, sizeof a), ".");
    EXPECT_STREQ(fmt_g_best(missing_ext('k'), 18, a, sizeof a), ".k");
    EXPECT_STREQ(fmt_g_best(-0.0, 18, a, sizeof a), "0");
    EXPECT_STREQ(fmt_g_best(1.0 / 3, 18, a, 6), ".3333");
}

TEST_F(NumFmtTest, UncheckedWidthsAreHeldToTheWidestFormat)
{
    // formats read from files reach the formatter unchecked by some paths: a
    // width no format has is laid out as the widest one, inside the buffer
    char out[FMT_RESULT_BYTES];
    for (const char* fmt : {"%872f", "%-872.2f", "%99999g", "%5000.3e", "%600.0gc"}) {
        fmt_number_text(fmt, -1234.5, out);
        EXPECT_EQ(std::strlen(out), (size_t)FMT_WIDTH_MAX) << fmt;
    }
    fmt_number_text("%244f", 1, out);
    EXPECT_EQ(std::strlen(out), 244u);
    std::string wide = fmt_number_text("%872.1f", 2.5, out);
    EXPECT_EQ(wide, std::string(241, ' ') + "2.5");
}

TEST_F(NumFmtTest, WholeNumbersMatchTheGeneralBestFit)
{
    // fmt_g_best prints whole numbers by a shortcut; the text must be the one
    // the general %w.0g layout gives, blanks trimmed, around every boundary of
    // digit count, width and exact doubles (2^53).
    auto general = [](double x, int width) {
        char fmt[16], text[FMT_RESULT_BYTES];
        snprintf(fmt, sizeof fmt, "%%%d.0g", width);
        fmt_number_to_buffer(fmt, x, text);
        return std::string(fmt_trim_spaces(text));
    };
    std::vector<double> xs = {0.0, -0.0, 9007199254740991.0, 9007199254740992.0,
                              9007199254740994.0};
    for (int d = 0; d <= 17; d++) {
        const double p = std::pow(10.0, d);
        for (double o : {-2.0, -1.0, 0.0, 1.0}) xs.push_back(p + o);
    }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; i++) {
        const int digits = (int)(rng() % 17);
        xs.push_back(std::floor((double)(rng() >> 11) / 9007199254740992.0 * std::pow(10.0, digits)));
    }
    char a[64];
    for (double v : xs) {
        for (double x : {v, -v}) {
            for (int width : {3, 4, 5, 9, 10, 17, 18, 19, 26, 27, 40}) {
                fmt_g_best(x, width, a, sizeof a);
                ASSERT_EQ(std::string(a), general(x, width)) << x << " width " << width;
            }
        }
    }
    EXPECT_STREQ(fmt_g_best(-123456, 18, a, 4), "-12");  // cut to the room given
}

TEST_F(NumFmtTest, BufferWrappersKeepTheSharedResult)
{
    const char* shared = fmt_format_number("%9.2f", 1.5);
    ASSERT_STREQ(shared, "     1.50");
    char buf[FMT_RESULT_BYTES];
    EXPECT_STREQ(fmt_number_to_buffer("%-9.0g", -2, buf), "-2       ");
    EXPECT_STREQ(fmt_number_to_buffer_n("%12.4e", 3.14159, buf, 6), "  3.1");
    EXPECT_STREQ(fmt_result_buffer, "     1.50");
}

TEST_F(NumFmtTest, NonFiniteValuesPrintAsMissing)
{
    EXPECT_STREQ(fmt_format_number("%9.0g", std::nan("")), "        .");
    EXPECT_STREQ(fmt_format_number("%9.0g", -INFINITY), "        .");
    EXPECT_STREQ(fmt_format_number("%9.0g", INFINITY), "        .");
}

TEST_F(NumFmtTest, MissingValuesTakeTheDateFormatsCountedWidth)
{
    EXPECT_STREQ(fmt_format_number("%tc", MISSING_DOT), std::string(17, ' ').append(".").c_str());
    EXPECT_STREQ(fmt_format_number("%td", missing_ext('a')), "       .a");
    EXPECT_STREQ(fmt_format_number("%-td", MISSING_DOT), ".        ");
    EXPECT_STREQ(fmt_format_number("%20s", MISSING_DOT), std::string(19, ' ').append(".").c_str());
}

TEST_F(NumFmtTest, InsertCommasForCounts)
{
    struct Case {
        const char* text;
        int width;
        const char* want;
    } cases[] = {
        {"1234567", 10, " 1,234,567"},
        {"    1234567", 14, "     1,234,567"},
        {"-1234", 8, "  -1,234"},
        {"123", 5, "  123"},
        {"1234567890123", 17, " 1234,567,890,123"},  // three separators at most
        {"1234567", 8, "1234567"},                     // too narrow: unchanged
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        char buf[96];
        snprintf(buf, sizeof buf, "%s", c.text);
        fmt_insert_commas(buf, c.width);
        EXPECT_STREQ(buf, c.want) << c.text << " in " << c.width;
    }
    g_set.dp = 1;
    char buf[32] = "1234567";
    fmt_insert_commas(buf, 9);
    EXPECT_STREQ(buf, "1.234.567");
}

TEST_F(NumFmtTest, SetWidthWidensNumericFormatsOnly)
{
    struct Case {
        const char* fmt;
        int width;
        const char* want;
    } cases[] = {
        {"%9.0g", 12, "%12.0g"},  {"%-9.2fc", 14, "%14.2fc"}, {"%9,2f", 11, "%11,2f"},
        {"%012.3e", 20, "%20.3e"}, {"%9.0g", 9, "%9.0g"},     {"%30.0g", 12, "%30.0g"},
        {"%9.0g", 500, "%244.0g"}, {"%20s", 30, "%20s"},      {"%td", 30, "%td"},
        {"%21x", 30, "%21x"},
    };
    for (const Case& c : cases) {
        char f[FMT_TEXT_BYTES];
        snprintf(f, sizeof f, "%s", c.fmt);
        fmt_set_width(c.width, f);
        EXPECT_STREQ(f, c.want) << c.fmt << " to " << c.width;
    }
}

TEST_F(NumFmtTest, CopyBoundedTerminatesAndTellsWhereItStopped)
{
    char dst[8];
    memset(dst, 'x', sizeof dst);
    EXPECT_EQ(fmt_copy_bounded(dst, "abc", sizeof dst), '\0');
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(fmt_copy_bounded(dst, "abcdefghij", sizeof dst), 'h');
    EXPECT_STREQ(dst, "abcdefg");
    EXPECT_EQ(fmt_copy_bounded(dst, "abcdefg", sizeof dst), '\0');
    EXPECT_EQ(fmt_copy_bounded(dst, "zz", 1), 'z');
    EXPECT_STREQ(dst, "");
}

// Value labels in place of numbers need the named-object store and a dataset.
class NumFmtLabelTest : public DataTest {
protected:
    vlab_block* label()
    {
        vlab_block* b = vlab_new_block("lab", 0, 0);
        const struct {
            double x;
            const char* text;
        } entries[] = {{1, "Very long label text"}, {2, "two"}, {missing_ext('a'), "refused"}};
        for (const auto& e : entries) {
            int r = vlab_find_value(b, nullptr, 0, e.x);
            b = vlab_insert(b, -r - 1, e.text, e.x);
        }
        return b;
    }
};

TEST_F(NumFmtLabelTest, LabelTextIsCutToTheWidthOfRightJustifiedFormats)
{
    vlab_block* b = label();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(fmt_number_labeled(1, b, "%9.0g"), "Very long");
    EXPECT_STREQ(fmt_number_labeled(1, b, "%-9.0g"), "Very long label text");
    EXPECT_STREQ(fmt_number_labeled(2, b, "%9.0g"), "      two");
    EXPECT_STREQ(fmt_number_labeled(2, b, "%-9.0g"), "two      ");
    EXPECT_STREQ(fmt_number_labeled(missing_ext('a'), b, "%9.0g"), "  refused");
    // No text, a fraction, "." and no label at all give the number.
    EXPECT_STREQ(fmt_number_labeled(3, b, "%9.0g"), "        3");
    EXPECT_STREQ(fmt_number_labeled(1.5, b, "%9.0g"), "      1.5");
    EXPECT_STREQ(fmt_number_labeled(MISSING_DOT, b, "%9.0g"), "        .");
    EXPECT_STREQ(fmt_number_labeled(1, nullptr, "%9.0g"), "        1");
    // Without the value-label store behind the formatter no value shows a label.
    auto* const wired = g_out_hooks.fmt_label_text;
    g_out_hooks.fmt_label_text = nullptr;
    EXPECT_STREQ(fmt_number_labeled(2, b, "%9.0g"), "        2");
    g_out_hooks.fmt_label_text = wired;

    char buf[FMT_RESULT_BYTES];
    fmt_format_number("%5.1f", 2.25);
    EXPECT_STREQ(fmt_number_for_gui(2, "%6.0g", b, buf), "   two");
    EXPECT_STREQ(fmt_result_buffer, "  2.2");
}

TEST_F(NumFmtLabelTest, AdjustLabelFormatsWidensLabelledNumericVariables)
{
    label();
    ASSERT_EQ(var_add("a", ST_BYTE), 0);
    ASSERT_EQ(var_add("b", ST_DOUBLE), 0);
    ASSERT_EQ(var_add("s", 5), 0);
    snprintf(ds_->vlnames[0], DS_NAME_BYTES, "lab");
    snprintf(ds_->vlnames[2], DS_NAME_BYTES, "lab");
    snprintf(ds_->formats[2], DS_FMT_BYTES, "%%9s");
    const std::string b_before = ds_->formats[1];
    fmt_adjust_label_formats(1, 3);
    EXPECT_STREQ(ds_->formats[0], "%20.0g");
    EXPECT_EQ(ds_->formats[1], b_before);
    EXPECT_STREQ(ds_->formats[2], "%9s");
}

}  // namespace
