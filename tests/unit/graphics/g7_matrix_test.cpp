// The scatter-plot matrix of the old-style graphs: the ranges and axis
// values of its variables, the margins of its grid and the split of a long
// diagonal label.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/commands/natscale.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_matrix.h"
#include "kernel/base/missing.h"

namespace {

struct split_case {
    const char* text;
    const char* first;
    const char* second;
};

TEST(G7Matrix, SplitLabelAtTheBlankNearestTheMiddle)
{
    const split_case cases[] = {
        {"ab cd", "ab", "cd"},                     // the blank in the middle
        {"abcdefgh ij", "abcdefgh", "ij"},         // found by the right pointer
        {"a bcdefgh", "a", "bcdefgh"},             // found by the left pointer
        {"ab cd ef", "ab", "cd ef"},               // the nearer blank, on the left
        {"abc d efg", "abc d", "efg"},             // as near on both sides: the right one
        {"one two three four", "one two", "three four"},
        {"  spaced   out  ", "spaced", "out"},     // parts lose their blanks
        {"noblanks", "noblanks", ""},              // the whole text on the first line
        {"x", "x", ""},
        {"", "", ""},
    };
    for (const split_case& c : cases) {
        char a[64], b[64];
        g7_split_label(c.text, a, b);
        EXPECT_STREQ(a, c.first) << "'" << c.text << "'";
        EXPECT_STREQ(b, c.second) << "'" << c.text << "'";
    }
}

struct scale_case {
    double min, max;       // the data range (MISSING_DOT / -MISSING_DOT: no value)
    int label;
    double want_min, want_max;
    int want_count;
};

TEST(G7Matrix, ScaleOfEachKindOfRange)
{
    const double M = MISSING_DOT;
    const scale_case cases[] = {
        {1, 20, G7_MATRIX_LABEL_ENDS, 1, 20, 2},        // just the two ends
        {1, 20, G7_MATRIX_LABEL_NONE, 1, 20, 2},
        {M, -M, G7_MATRIX_LABEL_ENDS, -1, 1, 2},        // no value at all
        {5, 5, G7_MATRIX_LABEL_ENDS, 5, 6, 2},          // a constant: c to c + 1
        {-3, -3, G7_MATRIX_LABEL_ENDS, -3, -2, 2},
        {1e300, 1e300, G7_MATRIX_LABEL_ENDS, 1e300, 1.5e300, 2},  // + 1 changes nothing
    };
    for (const scale_case& c : cases) {
        g7_var_scale s{c.min, c.max, 0, 0, 0, 0};
        g7_matrix_scale(&s, c.label);
        EXPECT_EQ(s.min, c.want_min) << c.min << " " << c.max;
        EXPECT_EQ(s.max, c.want_max) << c.min << " " << c.max;
        EXPECT_EQ(s.count, c.want_count);
        EXPECT_EQ(s.first, s.min);
        EXPECT_EQ(s.last, s.max);
        EXPECT_EQ(s.step, s.max - s.min);
    }
}

TEST(G7Matrix, NiceLabelsWidenTheRangeToTheirEnds)
{
    const double ranges[][2] = {{1, 20}, {1, 4.47214}, {0.3, 9.7}, {-20, -1}, {5, 5}};
    for (const auto& r : ranges) {
        g7_var_scale s{r[0], r[1], 0, 0, 0, 0};
        g7_matrix_scale(&s, G7_MATRIX_LABEL_NICE);
        const double hi = r[1] == r[0] ? r[1] + 1 : r[1];
        double lo2, hi2, step2;
        const int n = gph_g7_nice_scale(r[0], hi, &lo2, &hi2, &step2);
        EXPECT_EQ(s.count, n);
        EXPECT_GE(s.count, 3);
        EXPECT_LE(s.count, 5);
        EXPECT_EQ(s.first, lo2);
        EXPECT_EQ(s.last, hi2);
        EXPECT_EQ(s.step, step2);
        EXPECT_EQ(s.min, std::fmin(r[0], lo2));
        EXPECT_EQ(s.max, std::fmax(hi, hi2));
        EXPECT_LE(s.min, s.first);
        EXPECT_GE(s.max, s.last);
    }
}

struct layout_case {
    int n;
    int half;
    int label;
    int labels_pct, ticks_pct;  // sizes of slots 2 and 4
    int used[G7_SIDES];         // slots 2 and 4 in use on top, left, bottom, right
};

TEST(G7Matrix, LabelStripsBySizeAndHalf)
{
    const layout_case cases[] = {
        {2, 0, G7_MATRIX_LABEL_ENDS, 66, 34, {1, 1, 1, 1}},   // a = 3, d = 4
        {3, 0, G7_MATRIX_LABEL_NICE, 59, 30, {1, 1, 1, 1}},   // a = 2, d = K
        {4, 0, G7_MATRIX_LABEL_ENDS, 44, 23, {1, 1, 1, 1}},
        {4, 1, G7_MATRIX_LABEL_ENDS, 44, 23, {0, 1, 1, 0}},   // half: bottom and left
        {4, 0, G7_MATRIX_LABEL_NONE, 44, 23, {0, 0, 0, 0}},   // nolabel: no strips
        {30, 0, G7_MATRIX_LABEL_ENDS, 6, 3, {1, 1, 1, 1}},
    };
    g7_region full;
    gph_g7_init_region(&full, nullptr, 100);
    for (const layout_case& c : cases) {
        g7_matrix_opts opts{};
        opts.half = (uint8_t)c.half;
        opts.label = c.label;
        g7_layout layout;
        g7_matrix_layout(&opts, c.n, &layout, &full, 100);
        for (int s = 0; s < G7_SIDES; s++) {
            EXPECT_EQ(layout.size_pct[s][2], c.labels_pct) << c.n;
            EXPECT_EQ(layout.size_pct[s][4], c.ticks_pct) << c.n;
            EXPECT_EQ(layout.used[s][2], c.used[s]) << c.n << " side " << s;
            EXPECT_EQ(layout.used[s][4], c.used[s]) << c.n << " side " << s;
            EXPECT_EQ(layout.used[s][0], 0);
        }
        // the bottom label strip is its percentage of the text height
        const g7_region& b = layout.strip[G7_BOTTOM][2];
        EXPECT_EQ(b.r1 - b.r0, c.used[G7_BOTTOM] ? g7_round((int64_t)full.th * c.labels_pct, 100) : 0);
    }
}

TEST(G7Matrix, TitlesTakeTheirStrips)
{
    g7_region full;
    gph_g7_init_region(&full, nullptr, 100);
    g7_matrix_opts opts{};
    opts.label = G7_MATRIX_LABEL_ENDS;
    std::strcpy(opts.titles.text[g7_title_index(G7_TOP, 0)], "Top");
    std::strcpy(opts.titles.text[g7_title_index(G7_RIGHT, 1)], "Right");
    g7_layout layout;
    g7_matrix_layout(&opts, 3, &layout, &full, 100);
    EXPECT_EQ(layout.used[G7_TOP][0], 1);
    EXPECT_EQ(layout.used[G7_TOP][1], 0);
    EXPECT_EQ(layout.used[G7_RIGHT][1], 1);
    EXPECT_EQ(layout.used[G7_LEFT][0] + layout.used[G7_LEFT][1], 0);
    EXPECT_GT(layout.inner.r0, layout.strip[G7_TOP][0].r1 - 1);
}

}  // namespace
