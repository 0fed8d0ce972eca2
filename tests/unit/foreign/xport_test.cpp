// SAS transport numbers and names: IBM floating point both ways against an
// exact rational encoder, missing-value codes, short fields, and the name
// conversions of fdasave.
#include <gtest/gtest.h>

#include <cstring>

#include "foreign/sas/xport.h"
#include "foreign/sas/xport_names.h"
#include "kernel/base/missing.h"

#include "tests/unit/support/xport_ibm_table.inc"

namespace {

void ieee_be(uint64_t bits, uint8_t* out)
{
    for (int i = 0; i < 8; i++) out[i] = (uint8_t)(bits >> (56 - 8 * i));
}

uint64_t bits_of(double x)
{
    uint64_t b;
    memcpy(&b, &x, 8);
    return b;
}

TEST(XportNumbers, EncodesAndDecodesEveryTableValueExactly)
{
    for (const ibm_row& row : kIbmRows) {
        uint8_t ieee[8], ibm[8];
        ieee_be(row.ieee_bits, ieee);
        xpt_ieee_to_ibm(ieee, ibm);
        EXPECT_EQ(0, memcmp(ibm, row.ibm, 8)) << std::hex << row.ieee_bits;
        double back = xpt_read_double(row.ibm, 8);
        EXPECT_EQ(row.ieee_bits, bits_of(back)) << std::hex << row.ieee_bits;
    }
}

TEST(XportNumbers, MissingCodesZerosAndShortFields)
{
    const uint8_t dot[8] = {'.'}, under[8] = {'_'}, zed[8] = {'Z'}, a[8] = {'A'};
    EXPECT_EQ(bits_of(MISSING_DOT), bits_of(xpt_read_double(dot, 8)));
    EXPECT_EQ(bits_of(missing_ext('u')), bits_of(xpt_read_double(under, 8)));
    EXPECT_EQ(bits_of(missing_ext('z')), bits_of(xpt_read_double(zed, 8)));
    EXPECT_EQ(bits_of(missing_ext('a')), bits_of(xpt_read_double(a, 8)));
    // A code byte that names no missing value reads as ".", never as a NaN.
    const uint8_t odd[8] = {0x07};
    EXPECT_EQ(bits_of(MISSING_DOT), bits_of(xpt_read_double(odd, 8)));
    const uint8_t zero[8] = {0};
    EXPECT_EQ(0.0, xpt_read_double(zero, 8));
    // Three stored bytes are padded with zeros on the right.
    const uint8_t three[3] = {0x41, 0x10, 0x00};
    EXPECT_EQ(1.0, xpt_read_double(three, 3));
}

TEST(XportNumbers, RoundTripsAcrossTheRange)
{
    // Every double of magnitude in [2^-260, 2^249) survives the trip.
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 200000; i++) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        int e = (int)(state % 509) - 260;
        uint64_t bits = (state >> 12) | ((uint64_t)(e + 1023) << 52) | (state & 1ull << 63);
        uint8_t ieee[8], ibm[8];
        ieee_be(bits, ieee);
        xpt_ieee_to_ibm(ieee, ibm);
        ASSERT_EQ(bits, bits_of(xpt_read_double(ibm, 8))) << std::hex << bits;
    }
}

TEST(XportNames, VariableNames)
{
    auto out = xpt_variable_names({"abcdefghij", "abcdefghik", "_n_", "Age", "x", "X"});
    std::vector<std::string> want = {"abcdefgh", "abcdefg2", "unu", "age", "x", "x2"};
    EXPECT_EQ(want, out);
    // A ninth clash writes the number over the end: 8 characters at most.
    std::vector<std::string> many(12, "longname1");
    out = xpt_variable_names(many);
    EXPECT_EQ("longnam9", out[8]);
    EXPECT_EQ("longna10", out[9]);
}

TEST(XportNames, ValueLabelNames)
{
    std::vector<int> marks;
    auto out = xpt_label_names({"sex1", "sex2", "date", "mylongname", "yesno", "best", "q3"}, &marks);
    std::vector<std::string> want = {"sex", "sexa", "user", "mylongna", "yesno", "usera", "q"};
    std::vector<int> want_marks = {XPT_KEPT, XPT_SUFFIXED, XPT_FORMAT_NAME, XPT_CUT, XPT_KEPT,
                                   XPT_FORMAT_NAME, XPT_KEPT};
    EXPECT_EQ(want, out);
    EXPECT_EQ(want_marks, marks);
    // The eleventh "sex" takes the suffix of 10: "ba".
    std::vector<std::string> sexes(12, "sex");
    out = xpt_label_names(sexes, &marks);
    EXPECT_EQ("sexj", out[10]);
    EXPECT_EQ("sexba", out[11]);
}

TEST(XportFormats, Classes)
{
    char vl[33] = "";
    EXPECT_EQ(XPT_DATE, xpt_format_class("DATE", XPT_NUMERIC, vl));
    EXPECT_EQ(XPT_DATETIME, xpt_format_class("datetime", XPT_NUMERIC, vl));
    EXPECT_EQ(XPT_TIME, xpt_format_class("time", XPT_NUMERIC, vl));
    EXPECT_EQ(XPT_NUMERIC, xpt_format_class("best", XPT_NUMERIC, vl));
    EXPECT_STREQ("", vl);
    EXPECT_EQ(XPT_NUMERIC, xpt_format_class("myfmt", XPT_NUMERIC, vl));
    EXPECT_STREQ("myfmt", vl);
    EXPECT_EQ(XPT_CHAR, xpt_format_class("date", XPT_CHAR, vl));
    EXPECT_TRUE(xpt_is_format_name("MMDDYY"));
    EXPECT_FALSE(xpt_is_format_name("sex"));
}

}  // namespace
