// The plot-region arithmetic of the old-style graphs (full region, strips,
// grid cells, margin layout) and the code readers the drawers share.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/expr/mathf.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "tests/unit/support/print_fixture.h"

namespace {

// Passing a null note region leaves the whole grid of 32000 columns by 23063 rows, the size that
// the hand-computed edges in the tests below start from.
g7_region full_region(int textsize = 100)
{
    g7_region g;
    gph_g7_init_region(&g, nullptr, textsize);
    return g;
}

}  // namespace

TEST(G7Layout, RoundingRuleHalvesTwiceTheTruncatedQuotient)
{
    struct {
        int64_t x, d;
        int32_t want;
    } cases[] = {{7, 2, 4}, {5, 2, 3}, {4, 3, 1}, {5, 3, 2}, {0, 9, 0}, {32000, 3, 10667}, {23063, 2, 11532}};
    for (const auto& c : cases) EXPECT_EQ(g7_round(c.x, c.d), c.want) << c.x << "/" << c.d;
}

TEST(G7Layout, FullRegionTextFollowsTheTextSizeAndTheNoteStripDoesNot)
{
    // The sizes do not scale from the rounded 923 and 444: text size 200 expects 1845 and 889, not
    // 1846 and 888. Scaling an already rounded height would therefore fail here.
    struct {
        int textsize, th, tw;
    } cases[] = {{100, 923, 444}, {50, 461, 222}, {200, 1845, 889}, {1, 9, 4}};
    for (const auto& c : cases) {
        g7_region g, note;
        // With a note region supplied, the main region gives up its lowest rows. Both meet at row
        // 22376, so no row is lost or shared.
        gph_g7_init_region(&g, &note, c.textsize);
        EXPECT_EQ(g.th, c.th) << c.textsize;
        EXPECT_EQ(g.tw, c.tw) << c.textsize;
        EXPECT_EQ(g.r0, 0);
        EXPECT_EQ(g.c0, 0);
        EXPECT_EQ(g.c1, 32000);
        EXPECT_EQ(g.r1, 22376);
        EXPECT_EQ(note.r0, 22376);
        EXPECT_EQ(note.r1, 23063);
        EXPECT_EQ(note.th, 686);
        EXPECT_EQ(note.tw, 332);
    }
    EXPECT_EQ(full_region().r1, 23063);  // without a note strip the grid stays whole
}

TEST(G7Layout, CutStripGivesTheStripAndTheRestOnEachSide)
{
    // Unequal margins and sizes make a swapped row and column, or a strip taken from the wrong
    // side, show up as a different number.
    const g7_region src = {100, 200, 1100, 2200, 50, 20, 0};
    struct {
        // Sides count 0 top, 1 left, 2 bottom, 3 right. A cut of 30 from the bottom of rows 100 to
        // 1100 puts the shared edge at 1070.
        int side;
        int32_t strip[4], rest[4];  // r0 c0 r1 c1
    } cases[] = {
        {0, {100, 200, 130, 2200}, {130, 200, 1100, 2200}},
        {1, {100, 200, 1100, 230}, {100, 230, 1100, 2200}},
        {2, {1070, 200, 1100, 2200}, {100, 200, 1070, 2200}},
        {3, {100, 2170, 1100, 2200}, {100, 200, 1100, 2170}},
    };
    for (const auto& c : cases) {
        // The source is copied afresh for each side because the call below overwrites it with what
        // remains.
        g7_region strip, rest = src;
        gph_g7_cut_strip(&strip, c.side, &rest, 30, &rest);  // rest may be the source itself
        const int32_t got_s[4] = {strip.r0, strip.c0, strip.r1, strip.c1};
        const int32_t got_r[4] = {rest.r0, rest.c0, rest.r1, rest.c1};
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(got_s[k], c.strip[k]) << "side " << c.side << " edge " << k;
            EXPECT_EQ(got_r[k], c.rest[k]) << "side " << c.side << " edge " << k;
        }
        // The strip keeps the text height of its source, 50, although it is itself a mere 30 units
        // thick.
        EXPECT_EQ(strip.th, 50);
    }
}

// The inset is a percentage of the width on all four sides: 2 percent of 32000 is 640, and the
// rows move by 640 too rather than by 2 percent of 23063.
TEST(G7Layout, InsetAndTextScaling)
{
    g7_region g = full_region(), in;
    gph_g7_inset(&g, &in, 2);
    EXPECT_EQ(in.c0, 640);
    EXPECT_EQ(in.r0, 640);
    EXPECT_EQ(in.c1, 31360);
    EXPECT_EQ(in.r1, 23063 - 640);
    // Scaling works in place, and the figures below start from 923 and 444, so the inset above
    // must have left its source as it was.
    gph_g7_scale_text(&g, 70);
    EXPECT_EQ(g.th, 646);  // round(923 * .7) = 646.1
    EXPECT_EQ(g.tw, 311);  // round(444 * .7) = 310.8
}

// The grid is k x k with the smallest k whose square holds n cells, filled row by row from 1. Cell
// 10 of 10 needs k = 4, as 3 x 3 holds 9; then row 9/4 + 1 = 3 and column 9%4 + 1 = 2.
TEST(G7Layout, GridCells)
{
    struct {
        int i, n, last_alone, k, row, column;
    } cases[] = {
        {1, 1, 0, 1, 1, 1},  {9, 9, 0, 3, 3, 3},  {4, 9, 0, 3, 2, 1},  {10, 10, 0, 4, 3, 2},
        {3, 3, 0, 2, 2, 1},  {4, 5, 0, 3, 2, 1},
        // nine groups and a total: 4 x 4, the total in cell 16, the groups in
        // the top-left 3 x 3 block
        {10, 10, 1, 4, 4, 4}, {9, 10, 1, 4, 3, 3}, {4, 10, 1, 4, 2, 1}, {3, 10, 1, 4, 1, 3},
        // eight groups and a total: 3 x 3, the total in cell 9
        {9, 9, 1, 3, 3, 3},  {8, 9, 1, 3, 3, 2},
        {1, 1, 1, 1, 1, 1},  {2, 2, 1, 2, 2, 2},  {1, 2, 1, 2, 1, 1},  {4, 4, 1, 2, 2, 2},
        {3, 4, 1, 2, 2, 1},
    };
    // With last_alone set, the last cell goes to the bottom-right corner and the others wrap at
    // the smallest square that holds n - 1. Cell 4 of 10 thus wraps after three columns, to row 2
    // column 1, even though k is 4.
    for (const auto& c : cases) {
        int k, row, column;
        gph_g7_grid_cell(c.i, c.n, c.last_alone, &k, &row, &column);
        EXPECT_EQ(k, c.k) << c.i << " of " << c.n << " last_alone " << c.last_alone;
        EXPECT_EQ(row, c.row) << c.i << " of " << c.n << " last_alone " << c.last_alone;
        EXPECT_EQ(column, c.column) << c.i << " of " << c.n << " last_alone " << c.last_alone;
    }
}

TEST(G7Layout, SubregionCellsShrinkTheirText)
{
    const g7_region g = full_region();
    // Each edge is rounded from the full size, not added up from a rounded cell size, so
    // neighbours meet exactly. Cell 5 of 9 runs from row 7688 (7687.67) to row 15375 (15375.33), a
    // height of 7687. The text shrinks more slowly than the cells: 692 of 923 in a 2 x 2 grid, 615
    // in 3 x 3 and 462 in 4 x 4.
    struct {
        int i, n;
        int32_t r0, c0, r1, c1, th, tw;
    } cases[] = {
        {1, 1, 0, 0, 23063, 32000, 923, 444},
        {1, 4, 0, 0, 11532, 16000, 692, 333},
        {4, 4, 11532, 16000, 23063, 32000, 692, 333},
        {5, 9, 7688, 10667, 15375, 21333, 615, 296},
        {16, 16, 17297, 24000, 23063, 32000, 462, 222},
    };
    for (const auto& c : cases) {
        g7_region d;
        // The flags argument may be null when the caller has no use for the outside sides.
        gph_g7_subregion(&d, &g, 0, c.i, c.n, nullptr);
        EXPECT_EQ(d.r0, c.r0) << c.i << " of " << c.n;
        EXPECT_EQ(d.c0, c.c0) << c.i << " of " << c.n;
        EXPECT_EQ(d.r1, c.r1) << c.i << " of " << c.n;
        EXPECT_EQ(d.c1, c.c1) << c.i << " of " << c.n;
        EXPECT_EQ(d.th, c.th) << c.i << " of " << c.n;
        EXPECT_EQ(d.tw, c.tw) << c.i << " of " << c.n;
    }
}

// A flag is 1 when no plot lies further out on that side in the same row or column. Being on the
// edge of the grid is not required: cell 9 of 10 with last_alone sits at row 3 column 3 of a 4 x 4
// grid, yet its bottom and right flags are set, because the total in row 4 column 4 shares neither
// its row nor its column.
TEST(G7Layout, OutsideFlagsSeeOnlyPlotsInTheSameRowOrColumn)
{
    const g7_region g = full_region();
    struct {
        int i, n, last_alone;
        uint8_t want[4];  // top left bottom right
    } cases[] = {
        {1, 3, 0, {1, 1, 0, 0}},
        {2, 3, 0, {1, 0, 1, 1}},  // nothing below in the empty fourth cell
        {3, 3, 0, {0, 1, 1, 1}},
        {5, 9, 0, {0, 0, 0, 0}},
        {10, 10, 1, {1, 1, 1, 1}},  // the total alone in its row and column
        {9, 10, 1, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        g7_region d;
        uint8_t out[4];
        gph_g7_subregion(&d, &g, c.last_alone, c.i, c.n, out);
        for (int s = 0; s < 4; s++) EXPECT_EQ(out[s], c.want[s]) << c.i << " of " << c.n << " side " << s;
    }
}

TEST(G7Layout, MarginLayoutStripsAndPlotArea)
{
    const g7_region g = full_region();
    g7_layout l;
    // The layout has no defined contents before this call, and the flags set below must come after
    // it and before g7_layout_compute, which reads them.
    g7_layout_init(&l);
    EXPECT_EQ(l.label_chars, 8);
    l.used[G7_BOTTOM][0] = 1;  // b1 title: 100 percent
    l.used[G7_LEFT][0] = 1;    // l1 title: 70 percent, vertical text
    l.used[G7_LEFT][2] = 1;    // label column
    // Strips are taken from the outside inwards, each one starting where the previous strip and
    // its gap ended. On the left that is 0 to 646, a gap to 775, then the label column.
    g7_layout_compute(&g, &l, 100);
    // l1: h = round(923 * .7) = 646, gap round(646 * .2) = 129
    EXPECT_EQ(l.strip[G7_LEFT][0].c0, 0);
    EXPECT_EQ(l.strip[G7_LEFT][0].c1, 646);
    EXPECT_EQ(l.strip[G7_LEFT][0].vertical, 1);
    EXPECT_EQ(l.strip[G7_LEFT][0].th, 646);  // the strip's text: 70 percent of 923
    // the label column: char width round(444 * .7) = 311, 8 x 1.32 of it
    EXPECT_EQ(l.strip[G7_LEFT][2].c0, 775);
    // 8 characters x 1.32 x 311 = 3284.16, rounded to 3284. The width follows label_chars, not the
    // text height as for a title strip.
    EXPECT_EQ(l.strip[G7_LEFT][2].c1, 775 + 3284);
    EXPECT_EQ(l.strip[G7_LEFT][2].vertical, 0);
    // b1: h = 923, gap 185; trimmed to inner, then given the full width back
    EXPECT_EQ(l.strip[G7_BOTTOM][0].r0, 23063 - 923);
    EXPECT_EQ(l.strip[G7_BOTTOM][0].r1, 23063);
    EXPECT_EQ(l.strip[G7_BOTTOM][0].c0, 0);
    EXPECT_EQ(l.strip[G7_BOTTOM][0].c1, 32000);
    EXPECT_EQ(l.strip[G7_BOTTOM][0].th, 923);
    // The label column has no gap after it, so the inner region begins right at its edge, column
    // 4059.
    EXPECT_EQ(l.inner.c0, 775 + 3284);
    // The gap is a fifth of the title height, 923 x .2 = 184.6, rounded to 185; the inner region
    // ends at row 21955.
    EXPECT_EQ(l.inner.r1, 23063 - 923 - 185);
    EXPECT_EQ(l.inner.r0, 0);
    EXPECT_EQ(l.inner.c1, 32000);
    // the left strips run along the final inner region
    EXPECT_EQ(l.strip[G7_LEFT][0].r1, l.inner.r1);
    // the plot: inner less 2% of the full width on every side
    EXPECT_EQ(l.plot.c0, l.inner.c0 + 640);
    // Rows also use 640, 2 percent of the 32000 columns, so the plot ends at row 21315.
    EXPECT_EQ(l.plot.r1, l.inner.r1 - 640);
    // unused strips are empty
    EXPECT_EQ(l.strip[G7_TOP][0].r0, l.strip[G7_TOP][0].r1);
}

// Percentages of slots 3 and 4 are divided by the text size, which cancels the growth of the text
// they are applied to. Rounding the percentage makes this approximate: slot 3 comes to 646 at both
// sizes, while slot 4 comes to 424 here against round(923 x .45) = 415 at text size 100.
TEST(G7Layout, InnerStripsKeepTheirSizeWhenTheTextSizeChanges)
{
    const g7_region g = full_region(200);
    g7_layout l;
    g7_layout_init(&l);
    l.used[G7_BOTTOM][4] = 1;  // 45 percent -> round(45 * 100 / 200) = 23
    l.used[G7_BOTTOM][3] = 1;  // 70 -> 35
    // The text size must be the one the region was made with, or the reduced percentages would be
    // applied to a height that was not enlarged to match.
    g7_layout_compute(&g, &l, 200);
    const g7_region& s3 = l.strip[G7_BOTTOM][3];
    const g7_region& s4 = l.strip[G7_BOTTOM][4];
    EXPECT_EQ(s3.r1 - s3.r0, 646);  // round(1845 * .35)
    EXPECT_EQ(s4.r1 - s4.r0, 424);  // round(1845 * .23)
    EXPECT_EQ(s3.r0 - s4.r1, 0 + 129);  // slot 3 keeps a gap of round(646 * .2), slot 4 none
    EXPECT_EQ(l.inner.r1, s4.r0);
}

// Codes run . 0, l 1, m 2, s 3, J 4, || 5, II 6 and L 7. A pair covers two variables: its code
// goes to the first and the second gets 0, so "l||" fills three variables. Blanks are skipped, a
// pattern may stand in square brackets or parentheses, and a code without one gets the pattern
// "l".
TEST(G7Codes, ConnectCodesAndPatterns)
{
    struct {
        const char* text;
        int n;
        int rc;
        int codes[3];
        const char* pattern0;
        int bands;
    } cases[] = {
        {"l||", 3, 0, {1, 5, 0}, "l", 0},
        {"l[_#]", 1, 0, {1, 0, 0}, "_#", 0},
        {"L(-.)II", 3, 0, {7, 6, 0}, "-.", 0},
        {"m s", 2, 0, {2, 3, 0}, "l", 1},
        {". J", 2, 0, {0, 4, 0}, "l", 0},
        {"l[########]", 1, 198, {0, 0, 0}, nullptr, 0},  // 8 pattern characters
        {"l[_#", 1, 198, {0, 0, 0}, nullptr, 0},
        {"l[a]", 1, 198, {0, 0, 0}, nullptr, 0},
        {".[_]", 1, 198, {0, 0, 0}, nullptr, 0},        // no pattern after "."
        {"|l", 2, 198, {0, 0, 0}, nullptr, 0},
        {"|I", 2, 198, {0, 0, 0}, nullptr, 0},
        {"l||", 2, 198, {0, 0, 0}, nullptr, 0},          // || on the last variable
        {"q", 1, 198, {0, 0, 0}, nullptr, 0},
    };
    for (const auto& c : cases) {
        g7_connect con[20];
        // The start value of -1 is not an expected result, so a successful call that never stored
        // the band flag would be noticed.
        int bands = -1;
        const int rc = g7_connect_codes(con, c.text, 20, c.n, &bands);
        EXPECT_EQ(rc, c.rc) << c.text;
        if (rc) continue;
        // All three records are compared even when n is 1 or 2. The array starts with no defined
        // contents, so the reader has to clear the records beyond the last variable to 0.
        for (int j = 0; j < 3; j++) EXPECT_EQ(con[j].code, c.codes[j]) << c.text << " " << j;
        EXPECT_STREQ(con[0].pattern, c.pattern0) << c.text;
        EXPECT_EQ(bands, c.bands) << c.text;
    }
    // a pair passes its pattern to its second variable
    g7_connect con[20];
    int bands;
    ASSERT_EQ(g7_connect_codes(con, "||[--]", 20, 2, &bands), 0);
    EXPECT_STREQ(con[1].pattern, "--");
    // more codes than records
    EXPECT_EQ(g7_connect_codes(con, "lllllllllllllllllllll", 20, 21, &bands), 198);
    // Twenty codes fill the records exactly and are still accepted.
    EXPECT_EQ(g7_connect_codes(con, "llllllllllllllllllll", 20, 20, &bands), 0);
}

TEST(G7Codes, SymbolLetters)
{
    g7_symbol s[20];
    ASSERT_EQ(g7_symbol_codes(s, "OSTo dpx.i", 20, 1), 0);
    // The blank in the text takes no place. Nine letters therefore give the first nine codes, with
    // "." as 0 and "i" as 255, and the tenth symbol, beyond the text, defaults to 255.
    const int want[] = {1, 2, 3, 4, 5, 6, 7, 0, 255, 255};
    for (int j = 0; j < 10; j++) EXPECT_EQ(s[j].code, want[j]) << j;
    EXPECT_EQ(g7_symbol_codes(s, "[ _n ]", 20, 1), 0);
    EXPECT_EQ(s[0].is_text, 1);
    EXPECT_EQ(s[0].code, 0);
    EXPECT_EQ(s[1].code, 255);  // reset: the rest invisible
    EXPECT_EQ(g7_symbol_codes(s, "[_n", 20, 1), 198);
    EXPECT_EQ(g7_symbol_codes(s, "Q", 20, 1), 198);
    EXPECT_EQ(g7_symbol_codes(s, "OOOOOOOOOOOOOOOOOOOO", 20, 1), 0);
    EXPECT_EQ(g7_symbol_codes(s, "OOOOOOOOOOOOOOOOOOOOO", 20, 1), 198);
}

TEST(G7Codes, RandomIntegersFromTheOldGenerator)
{
    // seed 1001 stepped by 69069 modulo 2^31 (computed independently)
    mathf_uniform0_seed(0);
    const int want[] = {1, 7, 10, 7, 3};
    for (int w : want) EXPECT_EQ(g7_random_int(1, 10), w);
    // Seeding again keeps the five draws above from shifting the sequence of a later test.
    mathf_uniform0_seed(0);
}

namespace {

// Each case first runs opts, which fills the shared g_parse and g_tok, and then calls the option
// readers, which work from that state. A new opts call starts the next case.
class G7Options : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ctx_->width = 255;
    }
    // Parses an option list; 0 or the parser's code.
    int opts(const char* text)
    {
        // The text is kept in a member so that it outlives this call, since the readers run after
        // it has returned. The next call replaces it.
        line_ = text;
        return parse_options_only(&g_parse, &g_tok, line_.c_str());
    }
    std::string line_;
};

}  // namespace

TEST_F(G7Options, GraphSizes)
{
    struct {
        const char* line;
        int rc;
        double x, y;
        const char* msg;
    } cases[] = {
        {"", 0, 6, 4, ""},
        {", xsize(.5) ysize(20)", 0, .5, 20, ""},
        {", xsiz(3) ysiz(2)", 0, 3, 2, ""},
        {", xsize(.49)", 198, 0, 0, "xsize() must be between .5 and 20.0"},
        {", ysize(20.01)", 198, 0, 0, "ysize() must be between .5 and 20.0"},
        {", ysize(30) xsize(.1)", 198, 0, 0, "ysize() must be between .5 and 20.0"},  // ysize first
    };
    for (const auto& c : cases) {
        ASSERT_EQ(opts(c.line), 0) << c.line;
        EXPECT_EQ(graph7_parse_sizes(), c.rc) << c.line;
        // Output is collected in every row, so a successful row also proves that nothing was
        // printed and no message carries over into the next row.
        EXPECT_EQ(take(), c.msg) << c.line;
        if (c.rc) continue;
        EXPECT_EQ(g_graph7_size.xsize, c.x) << c.line;
        EXPECT_EQ(g_graph7_size.ysize, c.y) << c.line;
    }
}

TEST_F(G7Options, PensAndShadings)
{
    int32_t pens[12];
    ASSERT_EQ(opts(""), 0);
    ASSERT_EQ(g7_parse_pen(pens, 12, 2), 0);
    // Default pens cycle through 2 to 9 and then 1, so the ninth variable gets 1 and the tenth
    // gets 2 again. Pen 0 is not a default but is accepted when typed, as in pen(09).
    const int dflt[12] = {2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4};
    for (int j = 0; j < 12; j++) EXPECT_EQ(pens[j], dflt[j]) << j;
    ASSERT_EQ(opts(", pen(09)"), 0);
    ASSERT_EQ(g7_parse_pen(pens, 3, 2), 0);
    EXPECT_EQ(pens[0], 0);
    EXPECT_EQ(pens[1], 9);
    EXPECT_EQ(pens[2], 4);  // beyond the text: the default
    ASSERT_EQ(opts(", pen(2a)"), 0);
    EXPECT_EQ(g7_parse_pen(pens, 3, 2), 198);
    take();
    ASSERT_EQ(opts(", pen(2345)"), 0);  // longer than the variables: left unread
    EXPECT_EQ(g7_parse_pen(pens, 3, 2), 0);
    // The overlong option is reported here and not by g7_parse_pen, so this check must follow the
    // readers; run earlier, it would also find options that are still waiting to be read.
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 198);
    take();

    // Typed digits 1 to 4 are stored as 0 to 3, so 4444 gives four 3s and the digit 5 is refused.
    // The fifth element lies past the count of 4 and must keep its 2.
    int32_t sh[5] = {2, 0, 3, 1, 2};
    ASSERT_EQ(opts(", shading(4444)"), 0);
    ASSERT_EQ(g7_parse_shading(sh, 4), 0);
    for (int j = 0; j < 4; j++) EXPECT_EQ(sh[j], 3);
    EXPECT_EQ(sh[4], 2);
    ASSERT_EQ(opts(", sh(15)"), 0);
    EXPECT_EQ(g7_parse_shading(sh, 4), 198);
    take();
}

TEST_F(G7Options, RangesOfSizeTrimAndTitles)
{
    struct {
        const char* line;
        int rc;
        int32_t size, trim;
        const char* msg;
    } cases[] = {
        {"", 0, 923, 8, ""},
        {", psize(50) trim(32)", 0, 462, 32, ""},
        {", psize(5) trim(1)", 0, 46, 1, ""},
        {", psize(4)", 198, 0, 0, "psize must be between 5 and 800"},
        {", psize(801)", 198, 0, 0, "psize must be between 5 and 800"},
        {", trim(0)", 198, 0, 0, "trim must be between 1 and 32"},
        {", trim(33)", 198, 0, 0, "trim must be between 1 and 32"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(opts(c.line), 0) << c.line;
        int32_t size = 0, trim = 0;
        int rc = g7_parse_size_pct('p', &size, 923, 2);
        // Trim is read after the size has passed, so a row yields at most one error code and
        // message. The size is a percentage of 923: 50 gives 461.5, rounded to 462, and 5 gives
        // 46.15, rounded to 46.
        if (!rc) rc = g7_parse_trim(&trim);
        EXPECT_EQ(rc, c.rc) << c.line;
        EXPECT_EQ(take(), c.msg) << c.line;
        if (rc) continue;
        EXPECT_EQ(size, c.size) << c.line;
        EXPECT_EQ(trim, c.trim) << c.line;
    }

    g7_titles t;
    ASSERT_EQ(opts(", t1(top one) b1title(bottom) r2(right two) title(main)"), 0);
    ASSERT_EQ(g7_parse_titles(&t), 0);
    EXPECT_STREQ(t.text[g7_title_index(G7_TOP, 0)], "top one");
    EXPECT_STREQ(t.text[g7_title_index(G7_BOTTOM, 0)], "main");  // title() replaces b1title
    EXPECT_STREQ(t.text[g7_title_index(G7_RIGHT, 1)], "right two");
    EXPECT_STREQ(t.text[g7_title_index(G7_LEFT, 0)], "");
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 0);
    const std::string long_title = ", t2(" + std::string(70, 'a') + ")";
    ASSERT_EQ(opts(long_title.c_str()), 0);
    // An overlong title is not an error at this point: the reader returns 0 and leaves the slot
    // empty and the option unread, and the check for unused options then refuses it.
    ASSERT_EQ(g7_parse_titles(&t), 0);
    EXPECT_STREQ(t.text[g7_title_index(G7_TOP, 1)], "");
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 198);  // 70 characters: incorrectly specified
    take();
}
