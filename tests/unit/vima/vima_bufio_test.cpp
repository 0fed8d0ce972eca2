// Binary formats of the buffer built-ins: which texts are formats, and the
// bytes each format writes for numbers, missing values and out-of-range
// values in both byte orders, read back again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_bufio.h"

namespace {

TEST(VimaBufio, ParsesFormats)
{
    const struct {
        const char* text;
        int kind, width;
    } good[] = {
        {"%8z", BF_Z8, 8}, {"%4z", BF_Z4, 4}, {"%4b", BF_B, 4}, {"%2bs", BF_BS, 2},
        {"%1bu", BF_BU, 1}, {"%5s", BF_STR, 5}, {"%12S", BF_STRALL, 12}, {"%0s", BF_STR, 0},
    };
    for (const auto& g : good) {
        vb_bfmt f{};
        ASSERT_EQ(vb_bfmt_parse(g.text, &f), 0) << g.text;
        EXPECT_EQ(f.kind, g.kind) << g.text;
        EXPECT_EQ(f.width, g.width) << g.text;
    }
    for (const char* bad : {"%3b", "%8b", "%4bx", "%bs", "%s", "%2z", "4b", "%-1s", "%1.5s", "", "%",
                            "%00000000000000000001s"}) {
        vb_bfmt f{};
        EXPECT_EQ(vb_bfmt_parse(bad, &f), 3302) << bad;
    }
}

std::vector<int> bytes_of(const char* fmt, int order, double x)
{
    vb_bfmt f{};
    EXPECT_EQ(vb_bfmt_parse(fmt, &f), 0);
    uint8_t b[8] = {};
    vb_buf_encode(b, &f, order, x);
    return std::vector<int>(b, b + f.width);
}

double round_trip(const char* fmt, int order, double x)
{
    vb_bfmt f{};
    vb_bfmt_parse(fmt, &f);
    uint8_t b[8] = {};
    vb_buf_encode(b, &f, order, x);
    return vb_buf_decode(b, &f, order);
}

TEST(VimaBufio, WritesBytes)
{
    using v = std::vector<int>;
    const double dot_b = missing_ext('b');
    const struct {
        const char* fmt;
        int order;
        double x;
        v want;
    } cases[] = {
        {"%4b", 1, 1, {0, 0, 0, 1}},
        {"%4b", 2, 1, {1, 0, 0, 0}},
        {"%4b", 1, -2, {0xff, 0xff, 0xff, 0xfe}},
        {"%4b", 1, 3e9, {0x7f, 0xff, 0xff, 0xe5}},           // 2147483621
        {"%1bs", 1, 3.9, {3}},
        {"%1bs", 1, -3.9, {0xfd}},
        {"%1bs", 1, 200, {127}},
        {"%1bs", 1, -200, {0x81}},
        {"%1bs", 1, MISSING_DOT, {127}},
        {"%1bu", 1, -1, {0}},
        {"%1bu", 1, 255.9, {255}},
        {"%1bu", 1, 300, {255}},
        {"%2b", 1, dot_b, {0x7f, 0xe7}},                     // 32743
        {"%2bs", 1, dot_b, {0x7f, 0xff}},
        {"%2bu", 2, 258, {2, 1}},
        {"%1b", 1, MISSING_DOT, {101}},
        {"%1b", 1, 100, {100}},
        {"%1b", 1, 101, {101}},
        {"%8z", 1, 1, {0x3f, 0xf0, 0, 0, 0, 0, 0, 0}},
        {"%8z", 2, 1, {0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
        {"%4z", 1, 1.5, {0x3f, 0xc0, 0, 0}},
        {"%4z", 1, MISSING_DOT, {0x7f, 0, 0, 0}},
        {"%4z", 1, 1e300, {0x7f, 0, 0, 0}},
        {"%4z", 1, 1e-300, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(bytes_of(c.fmt, c.order, c.x), c.want) << c.fmt << " " << c.x;
}

TEST(VimaBufio, ReadsBack)
{
    const double dot_b = missing_ext('b');
    const struct {
        const char* fmt;
        double x, want;
    } cases[] = {
        {"%2b", dot_b, dot_b},        {"%4b", missing_ext('z'), missing_ext('z')},
        {"%4z", missing_ext('c'), missing_ext('c')},
        {"%4z", 0.1, (double)0.1f},   {"%8z", -0.1, -0.1},
        {"%4bs", -5.5, -5},           {"%4bu", 4294967295.0, 4294967295.0},
        {"%2bs", -40000, -32767},     {"%1b", -127, -127},
    };
    for (int order : {1, 2})
        for (const auto& c : cases) EXPECT_EQ(round_trip(c.fmt, order, c.x), c.want) << c.fmt << " " << c.x;
}

}  // namespace
