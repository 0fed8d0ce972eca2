// Row labels and label lines of stripe elements: level and contrast texts
// with their column widths, the name/operator/level lines and marks of
// coefficient-table rows, and the short lines of stripe listings and
// equation headers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/vlab.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/base/nobj.h"
#include "kernel/output/output.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// Turns rows, level texts and listing lines into one string apiece, so that a test states a whole
// expected layout as a literal with "|" between lines. The helpers measure widths and buffer sizes
// through the code under test and report a non-zero return code as "rc N" or in built::rc. Stripes
// come from the base fixture's make().
class StripeLabelsTest : public StripeTest {
protected:
    void TearDown() override
    {
        // Freed by kind rather than by pointer, so lists and estimation labels left behind by a
        // test that stopped at an ASSERT go as well.
        nobj_free_kind(NK_STRLIST);
        nobj_free_kind(NK_EST_VALUE_LABEL);
        StripeTest::TearDown();
    }
    static const stripe_fterm* fterm(matrix_stripe* s, int i)
    {
        // The kind is checked before the cast because detail holds a different record for an
        // interaction. Other kinds give null, which the width functions accept and answer with 1.
        const stripe_term* t = s->slots[i].el->term;
        return t->kind == STRIPE_FACTOR ? (const stripe_fterm*)t->detail : nullptr;
    }
    static std::string label(const stripe_fterm* f, int li, int joint = 0)
    {
        char b[128];
        int pos = 0;
        b[0] = '\0';
        // The widths are measured on the term itself, so a text comes back padded to the widest
        // level of its factor: beside a level 10, level 2 gives " (2 vs 1)" with a leading blank.
        int rc = fv_contrast_label(f, li, fv_vs_width(f), b, sizeof b, &pos, fv_level_width(f), joint);
        return rc ? "rc " + std::to_string(rc) : std::string(b);
    }
    // An empty list and a list holding one empty line both give "". An empty first line does show,
    // as a leading "|", which is how listings of elements without an equation read.
    static std::string lines(const strlist* l)
    {
        std::string all;
        for (int k = 0; k < l->count; k++) all += (k ? "|" : "") + std::string(l->items[k]);
        return all;
    }

    // One built row with its three line groups.
    struct built {
        int rc;
        // After row() returns, use just the marks and numbers in here: its line lists have already
        // been freed, and their texts live on in the three strings below.
        fv_row_label row;
        std::string name, op, level;
    };
    // Everything but the width and the name switch starts at zero. Tests call this again between
    // cases to drop options and whatever a composed row wrote into the record.
    static ms_display_opts ms_opts(int width = 12)
    {
        ms_display_opts ms{};
        ms.width = width;
        ms.name = 1;
        return ms;
    }
    // ms is a non-const reference because composing a row writes to it: an equation-form row can
    // set pending and pending_amount or clear label, and the caller sees that afterwards.
    static built row(matrix_stripe* s, int i, ms_display_opts& ms,
                     const est_display_opts* dopts = nullptr, int first = 0)
    {
        built b{};
        EXPECT_EQ(fv_row_label_new(&b.row), 0);
        const int cap = fv_label_line_bytes();
        std::vector<char> scratch((size_t)cap);
        b.rc = fv_row_label_compose(i, &ms, s, &b.row, dopts, first, scratch.data(), cap);
        // The lines must be joined before fv_row_label_free, which releases the lists and nulls
        // the name pointer.
        b.name = lines(b.row.name);
        b.op = lines(b.row.op);
        b.level = lines(b.row.level);
        fv_row_label_free(&b.row);
        return b;
    }
    static est_display_opts display(int baselevels)
    {
        est_display_opts d{};
        d.baselevels = (uint8_t)baselevels;
        return d;
    }

    // The piecewise or full lines of element i.
    static std::string element_lines(matrix_stripe* s, int i, int width, int full = 0, int fit = 0,
                                     int colon = 0)
    {
        // The list is freed on the error path too, once the result is in a string, so tests that
        // count NK_STRLIST objects can expect zero.
        strlist* l = strlist_new("L");
        const int cap = fv_label_line_bytes();
        std::vector<char> scratch((size_t)cap);
        int rc = stripe_element_label_lines(width, scratch.data(), cap, s, i, full, fit, colon, l);
        std::string all = rc ? "rc " + std::to_string(rc) : lines(l);
        strlist_free(l);
        return all;
    }
    static std::string header(const char* text, int width, int prefix, int corr = 0)
    {
        stripe_spec spec;
        // Parsed with other mode arguments than a stripe element, since a header text such as
        // "x*y" stands for an equation. A parse failure is reported with the text, but the helper
        // goes on.
        EXPECT_EQ(stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 0, 0, 1, text), 0) << text;
        strlist* l = strlist_new("L");
        const int cap = fv_label_line_bytes();
        std::vector<char> scratch((size_t)cap);
        int rc = stripe_spec_label_lines(l, width, prefix, &spec, corr, scratch.data(), cap);
        std::string all = rc ? "rc " + std::to_string(rc) : lines(l);
        strlist_free(l);
        return all;
    }
};

// ---- level and contrast texts ----

TEST_F(StripeLabelsTest, ContrastLabelsByCode)
{
    struct Case {
        std::vector<const char*> elements;
        // Zero-based position in the term's level table, not the level's value: index 1 of r2vs1,
        // r3vs1 is level 3, hence "(3 vs 1)".
        int li;
        std::string want;
    } cases[] = {
        {{"r2vs1.x", "r3vs1.x"}, 1, "(3 vs 1)"},
        {{"r2vs1.x", "r10vs1.x"}, 0, " (2 vs 1)"},  // lined up in a column of width 2
        {{"h1.x", "h2.x", "h3.x"}, 1, "(2 vs >2)"},
        {{"h1vs2.x", "h2vs3.x"}, 1, "(2 vs  3)"},
        {{"j1.x", "j2.x"}, 1, "(2 vs <2)"},
        {{"g1.x", "g2.x"}, 1, "(2 vs mean)"},
        {{"u1.x", "u2.x"}, 1, "(2)"},
        {{"a1.x", "a2.x"}, 0, "(1 vs next)"},
        {{"ar1.x", "ar2.x"}, 1, "(2 vs prev)"},
        {{"r1.x", "r2.x"}, 0, "(1 vs base)"},
        {{"1.x", "2.x"}, 1, "(2 vs base)"},
    };
    for (const Case& c : cases) {
        matrix_stripe* s = make(c.elements);
        EXPECT_EQ(label(fterm(s, 0), c.li), c.want) << c.elements[0];
    }
    matrix_stripe* s = make({"1.x", "2.x"});
    // The joint flag replaces the text of a factor without contrast; the same level reads "(1 vs
    // base)" style without it. A factor with a contrast keeps its own text, as the interaction
    // rows further down show.
    EXPECT_EQ(label(fterm(s, 0), 0, 1), "(joint)");
}

TEST_F(StripeLabelsTest, PolynomialLabelsAndWidths)
{
    std::vector<std::string> texts;
    for (int k = 1; k <= 12; k++) texts.push_back("p" + std::to_string(k) + ".x");
    std::vector<const char*> el;
    // Pointers are taken in a second loop, once texts has stopped growing. Taken during the first
    // loop, they would dangle as soon as push_back reallocated the vector.
    for (const std::string& t : texts) el.push_back(t.c_str());
    matrix_stripe* s = make(el);
    const stripe_fterm* f = fterm(s, 0);
    // 11 is the length of "(quadratic)" and of "(degree 10)", so the polynomial words set this
    // width. The plain width counts just the digits of the highest level, 12, and gives 2.
    EXPECT_EQ(fv_level_width(f), 11);
    EXPECT_EQ(fv_level_width_plain(f), 2);
    EXPECT_EQ(fv_vs_width(f), 1);
    const char* want[] = {"(linear)", "(quadratic)", "(cubic)", "(quartic)", "(quintic)", "(sextic)",
                          "(septic)", "(octic)",     "(nonic)", "(degree 10)", "(degree 11)",
                          "(degree 12)"};
    for (int k = 0; k < 12; k++) {
        // Shorter texts are padded on the left: "(linear)" has 8 characters and gets 3 blanks. The
        // subtraction is unsigned, so a wanted text longer than 11 would wrap round to a huge
        // count.
        std::string padded = std::string(11 - strlen(want[k]), ' ') + want[k];
        EXPECT_EQ(label(f, k), padded) << k;
    }
}

TEST_F(StripeLabelsTest, WidthsOfEmptyAndReferencedTerms)
{
    EXPECT_EQ(fv_level_width(nullptr), 1);
    EXPECT_EQ(fv_level_width_plain(nullptr), 1);
    EXPECT_EQ(fv_vs_width(nullptr), 1);
    // The reference column is as wide as the largest reference (or level).
    matrix_stripe* s = make({"r1vs12.x", "r2vs3.x"});
    // Level and reference columns are measured separately: levels 1 and 2 need one character,
    // references 12 and 3 need two. That is why the 3 below is padded and the 2 is not.
    EXPECT_EQ(fv_level_width(fterm(s, 0)), 1);
    EXPECT_EQ(fv_vs_width(fterm(s, 0)), 2);
    EXPECT_EQ(label(fterm(s, 0), 1), "(2 vs  3)");
}

TEST_F(StripeLabelsTest, VersusPairsAndTuples)
{
    char b[64];
    int pos = 0;
    matrix_stripe* s = make({"r2vs1.x", "r3vs1.x"});
    EXPECT_EQ(fv_vs_pair_text(fterm(s, 0), 1, b, sizeof b, &pos), 0);
    EXPECT_STREQ(b, "3 vs 1");
    s = make({"1.x", "10.x"});
    // pos is the write offset and moves forward with the text, so it goes back to 0 before the
    // buffer is used again.
    pos = 0;
    EXPECT_EQ(fv_vs_pair_text(fterm(s, 0), 0, b, sizeof b, &pos), 0);
    // Without a contrast the level stands on both sides, and both sides are padded to the two
    // digits of level 10.
    EXPECT_STREQ(b, " 1 vs  1");

    s = make({"r2vs1.a#3.b", "r2vs1.a#4.b"});
    const stripe_iterm* t = iterm_of(s, 0);
    pos = 0;
    EXPECT_EQ(fv_vs_tuple_text(t, 1, b, sizeof b, &pos), 0);
    // Factor a contributes its reference 1 to the right-hand tuple, while b has no contrast and
    // repeats its own level 4.
    EXPECT_STREQ(b, "(2 4) vs (1 4)");
}

TEST_F(StripeLabelsTest, FullBufferRefusesAndKeepsText)
{
    matrix_stripe* s = make({"r2vs1.x", "r3vs1.x"});
    char b[8] = "ab";
    int pos = 2;
    // "(2 vs 1)" needs 8 characters and a terminator after the 2 already there, 11 bytes against
    // 8. The call must leave both the text and the offset as they were, so a caller can carry on
    // with what it had.
    EXPECT_EQ(fv_contrast_label(fterm(s, 0), 0, 1, b, sizeof b, &pos, 1, 0), 1000);
    EXPECT_STREQ(b, "ab");
    EXPECT_EQ(pos, 2);
    pos = 2;
    EXPECT_EQ(fv_vs_pair_text(fterm(s, 0), 0, b, 7, &pos), 1000);
}

// ---- row labels ----

TEST_F(StripeLabelsTest, TimeSeriesRowsOfOneVariable)
{
    matrix_stripe* s = make({"x", "L.x", "L2.x", "y"});
    ms_display_opts ms = ms_opts();
    struct Want {
        std::string name, op;
        // new_group marks the first row of a variable, separate a group that follows another one.
        // So the first x has 1 and 0, its lags 0 and 0, and y has 1 and 1. The plain x shows "--."
        // because lags of it follow; y has none and shows nothing.
        int new_group, separate;
    } want[] = {{"x", "--.", 1, 0}, {"x", "L1.", 0, 0}, {"x", "L2.", 0, 0}, {"y", "", 1, 1}};
    for (int i = 0; i < 4; i++) {
        built b = row(s, i, ms);
        EXPECT_EQ(b.rc, 0);
        EXPECT_EQ(b.name, want[i].name) << i;
        EXPECT_EQ(b.op, want[i].op) << i;
        EXPECT_EQ(b.level, "") << i;
        EXPECT_EQ(b.row.new_group, want[i].new_group) << i;
        EXPECT_EQ(b.row.separate, want[i].separate) << i;
        EXPECT_EQ(b.row.term_kind, FV_ROW_SIMPLE);
    }
}

TEST_F(StripeLabelsTest, LongNamesAndOperatorsGetPieces)
{
    matrix_stripe* s = make({"averyveryverylongname", "L2D3S12.z"});
    ms_display_opts ms = ms_opts(12);
    built b = row(s, 0, ms);
    // The full name comes first, then a version cut to the column: 10 leading characters, "~" and
    // the last one make 12.
    EXPECT_EQ(b.name, "averyveryverylongname|averyveryv~e");
    b = row(s, 1, ms);
    EXPECT_EQ(b.op, "L2D3S12.");
    ms.width = 7;  // pieces of width - 2
    b = row(s, 1, ms);
    // The whole operator still comes first. Its 8 characters are then cut every 5, in the middle
    // of S12, giving "L2D3S" and "12.".
    EXPECT_EQ(b.op, "L2D3S12.|L2D3S|12.");
}

TEST_F(StripeLabelsTest, TwoLevelFactorCompactOrNot)
{
    matrix_stripe* s = make({"0b.foreign", "1.foreign"});
    // The compact form requires a sum of weights at the base level, so it has to be set before the
    // first row is composed.
    ASSERT_EQ(stripe_element_set_sumw(30, 0, s), 0);
    est_display_opts d = display(0);
    ms_display_opts ms = ms_opts(13);
    built b = row(s, 1, ms, &d);
    // One row stands for the whole factor: the level moves into the name, and the operator and
    // level lines stay empty. The 9 characters of "1.foreign" get this form at width 13 but not at
    // 11, where name and level are split again.
    EXPECT_EQ(b.name, "1.foreign");
    EXPECT_EQ(b.op + b.level, "");
    EXPECT_EQ(b.row.compact, 1);
    EXPECT_EQ(b.row.new_group, 1);
    b = row(s, 0, ms, &d);
    EXPECT_EQ(b.row.new_group, 0);  // the base level starts no block

    ms = ms_opts(11);
    b = row(s, 1, ms, &d);
    EXPECT_EQ(b.name, "foreign");
    EXPECT_EQ(b.level, "1");
    EXPECT_EQ(b.row.compact, 0);

    // Base levels shown, or no sum of weights at the base: never compact.
    d = display(1);
    ms = ms_opts(13);
    EXPECT_EQ(row(s, 1, ms, &d).name, "foreign");
    ASSERT_EQ(stripe_element_set_sumw(0, 0, s), 0);
    d = display(0);
    EXPECT_EQ(row(s, 1, ms, &d).name, "foreign");
}

TEST_F(StripeLabelsTest, CompactEligibility)
{
    struct Case {
        std::vector<const char*> elements;
        double base_sumw;
        bool want;
    } cases[] = {
        {{"x"}, 0, true},
        {{"L.x"}, 0, false},
        {{"999.x"}, 0, true},
        {{"1000.x"}, 0, false},
        {{"1b.x", "2.x"}, 5, true},
        {{"1b.x", "2.x"}, 0, false},     // no weight at the base
        {{"1b.x", "1000.x"}, 5, false},  // the other level above 999
        {{"1b.L.x", "2.L.x"}, 5, false}, // an operator
        {{"1.x", "2.x"}, 5, false},      // no base
        {{"1b.x", "2.x", "3.x"}, 5, false},
        {{"1.a#1.b"}, 5, false},
    };
    for (const Case& c : cases) {
        matrix_stripe* s = make(c.elements);
        // The weight goes to element 0, the base wherever the list has one. "1.x", "2.x" gets 5
        // there and is still refused, so weight does not make up for a missing base mark.
        ASSERT_EQ(stripe_element_set_sumw(c.base_sumw, 0, s), 0);
        EXPECT_EQ(fv_term_compact_eligible(s->slots[0].el->term), c.want) << c.elements[0];
    }
}

TEST_F(StripeLabelsTest, FactorNameAndLevelTexts)
{
    matrix_stripe* s = make({"r2vs1.L.grp", "r3vs1.L.grp"});
    ms_display_opts ms = ms_opts();
    built b = row(s, 1, ms);
    // By default the contrast letter is put in front of the operators in the name. With coding on
    // it leaves the name, and the level text spells out the comparison instead.
    EXPECT_EQ(b.name, "rL.grp");
    EXPECT_EQ(b.level, "3");
    EXPECT_EQ(b.row.new_group, 0);
    ms.coding = 1;
    b = row(s, 1, ms);
    EXPECT_EQ(b.name, "L.grp");
    EXPECT_EQ(b.level, "(3 vs 1)");
    ms.coding = 0;
    ms.compare = 1;
    EXPECT_EQ(row(s, 0, ms).level, "2 vs 1");
    // A level text as wide as the column is also cut into pieces.
    ms = ms_opts(8);
    // Pieces are cut at blanks and follow the full text: "(3 vs 1)" is 8 characters at width 8, so
    // it also appears as "(3", "vs" and "1)". One column more and it would not reach the width.
    ms.coding = 1;
    EXPECT_EQ(row(s, 1, ms).level, "(3 vs 1)|(3|vs|1)");
    ms = ms_opts(6);
    ms.compare = 1;
    EXPECT_EQ(row(s, 0, ms).level, "2 vs 1|2|vs|1");
}

TEST_F(StripeLabelsTest, FactorMarksBaseEmptyOmitted)
{
    matrix_stripe* s = make({"1b.x", "2.x", "3o.x"});
    // The base level is also marked omitted and given weight, yet its row must come out as base
    // alone: the base mark takes precedence.
    stripe_mark_omitted(0, s);
    ASSERT_EQ(stripe_element_set_sumw(10, 0, s), 0);
    ms_display_opts ms = ms_opts();
    built b = row(s, 0, ms);
    // The weights 1, 2 and 4 put the three marks into one number, so a match also shows that the
    // other two are zero: 1 is base, 2 empty, 4 omitted.
    EXPECT_EQ(b.row.base + 2 * b.row.empty + 4 * b.row.omitted, 1);
    b = row(s, 1, ms);
    EXPECT_EQ(b.row.base + b.row.empty + b.row.omitted, 0);
    b = row(s, 2, ms);  // omitted without a sum of weights: an empty cell
    EXPECT_EQ(b.row.base + 2 * b.row.empty + 4 * b.row.omitted, 2);
    ASSERT_EQ(stripe_element_set_sumw(7, 2, s), 0);
    b = row(s, 2, ms);
    EXPECT_EQ(b.row.base + 2 * b.row.empty + 4 * b.row.omitted, 4);
    EXPECT_EQ(b.row.term_kind, FV_ROW_FACTOR);
}

TEST_F(StripeLabelsTest, InteractionRows)
{
    matrix_stripe* s = make({"1b.a#1b.b", "1b.a#2.b", "2.a#1b.b", "2.a#2.b", "x"}, true);
    ms_display_opts ms = ms_opts();
    built b = row(s, 0, ms);
    EXPECT_EQ(b.name, "a#b");
    EXPECT_EQ(b.level, "1 1");
    EXPECT_EQ(b.row.new_group, 1);
    EXPECT_EQ(b.row.term_kind, FV_ROW_INTERACTION);
    b = row(s, 3, ms);
    EXPECT_EQ(b.level, "2 2");
    EXPECT_EQ(b.row.new_group + b.row.separate, 0);
    ms.compare = 1;
    // The text has 14 characters, too many for width 12 but not for 16. The pieces keep each tuple
    // whole instead of cutting at the blank inside it.
    EXPECT_EQ(row(s, 3, ms).level, "(2 2) vs (2 2)|(2 2)|vs|(2 2)");
    ms.width = 16;
    EXPECT_EQ(row(s, 3, ms).level, "(2 2) vs (2 2)");

    // Coding with joint: a factor without contrast beside one with it.
    s = make({"r2vs1.a#1.b", "r2vs1.a#2.b"});
    ms = ms_opts(20);
    ms.coding = ms.joint = 1;
    b = row(s, 0, ms);
    EXPECT_EQ(b.name, "a#b");
    // Eight characters, a blank and seven make 16, which fits width 20 but not 12.
    EXPECT_EQ(b.level, "(2 vs 1) (joint)");
    ms.width = 12;  // too wide: one item per line
    EXPECT_EQ(row(s, 0, ms).level, "(2 vs 1) (joint)|(2 vs 1)|(joint)");
    ms = ms_opts();
    // Without coding the contrast goes back into the name, on the factor that carries it: "r.a#b".
    EXPECT_EQ(row(s, 0, ms).name, "r.a#b");
}

TEST_F(StripeLabelsTest, InteractionLowerOrderMarkAfterFinalization)
{
    const std::vector<const char*> el = {"1b.a", "2.a", "1b.a#1b.b", "1b.a#2.b", "2.a#1b.b", "2.a#2.b"};
    ms_display_opts ms = ms_opts();
    matrix_stripe* s = make(el);
    EXPECT_EQ(row(s, 3, ms).row.lower_order, 0);
    s = make(el, true);
    EXPECT_EQ(row(s, 3, ms).row.lower_order, 1);
    // With the main effect of a, the cells at the base of b are base cells:
    // omitted with weight, 2.a#1b.b is a base row and 1b.a#2.b an omitted one.
    for (int i : {3, 4}) {
        stripe_mark_omitted(i, s);
        // The weight matters: an omitted cell without one would be reported as empty, not as base
        // or omitted.
        ASSERT_EQ(stripe_element_set_sumw(4, i, s), 0);
    }
    built b = row(s, 4, ms);
    EXPECT_EQ(b.row.base + 2 * b.row.empty + 4 * b.row.omitted, 1);
    b = row(s, 3, ms);
    EXPECT_EQ(b.row.base + 2 * b.row.empty + 4 * b.row.omitted, 4);
    b = row(s, 2, ms);  // first row of the interaction after a factor row
    EXPECT_EQ(b.row.new_group, 1);
    EXPECT_EQ(b.row.separate, 1);
}

TEST_F(StripeLabelsTest, PendingBreakEndsTheWork)
{
    matrix_stripe* s = make({"x", "y"});
    ms_display_opts ms = ms_opts();
    g_break.pending = 1;
    EXPECT_EQ(row(s, 0, ms).rc, 1);
    EXPECT_EQ(stripe_label_lines(s, 8, 0, 0, 0), nullptr);
    // Cleared by hand because the flag is global and would stop later work. The checks above are
    // EXPECT, not ASSERT, so a failure still reaches this line. The count after it shows that
    // neither interrupted call left a list behind.
    g_break.pending = 0;
    EXPECT_EQ(count_kind(NK_STRLIST), 0);
}

TEST_F(StripeLabelsTest, InteractionPiecesAndMarks)
{
    matrix_stripe* s = make({"1.alpha#1.beta#c.gamma", "x*y", "1o.a#2o.b"});
    ms_display_opts ms = ms_opts(12);
    built b = row(s, 0, ms);
    // A name too long for the column is cut after a "#", so "alpha#beta#" (11 characters) fits 12
    // and the variable part goes to the next line.
    EXPECT_EQ(b.name, "alpha#beta#c.gamma|alpha#beta#|c.gamma");
    b = row(s, 1, ms);
    EXPECT_EQ(b.name, "x*y");
    EXPECT_EQ(b.level, "");
    EXPECT_EQ(b.row.term_kind, FV_ROW_PRODUCT);
    b = row(s, 2, ms);
    EXPECT_EQ(b.name, "a#b");
    // The o marks alone, with no sum of weights, make the cell empty. A weight of 3 turns the same
    // row into an omitted one.
    EXPECT_EQ(b.row.empty, 1);
    EXPECT_EQ(b.row.separate, 1);
    ASSERT_EQ(stripe_element_set_sumw(3, 2, s), 0);
    EXPECT_EQ(row(s, 2, ms).row.omitted, 1);
}

TEST_F(StripeLabelsTest, EmptyCellRows)
{
    matrix_stripe* s = make({"e.x", "Le.x", "e.averyverylongname"});
    ms_display_opts ms = ms_opts(12);
    built b = row(s, 0, ms);
    EXPECT_EQ(b.name, "e.x");
    EXPECT_EQ(b.op, "--.");
    EXPECT_EQ(b.row.term_kind, FV_ROW_ETERM);
    // The lag is taken out of "Le.x" into the operator line while "e." stays in the name, so both
    // rows belong to one group and the second starts none.
    b = row(s, 1, ms);
    EXPECT_EQ(b.op, "L1.");
    EXPECT_EQ(b.row.new_group + b.row.separate, 0);
    b = row(s, 2, ms);
    EXPECT_EQ(b.name, "e.averyverylongname|e.averyver~e");
    EXPECT_EQ(b.row.separate, 1);
}

TEST_F(StripeLabelsTest, EquationFormRowsWithValueLabels)
{
    // Estimation value label "grp": a short text and one of 40 characters.
    vlab_block* v = vlab_new_block("grp", 0, 0);
    // The block to go on with is the one insert returns, so v is reassigned and checked after each
    // call.
    v = vlab_insert(v, 0, "short", 1);
    ASSERT_NE(v, nullptr);
    v = vlab_insert(v, 1, "alpha beta gamma delta epsilon zeta eta", 2);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(nobj_copy(NK_EST_VALUE_LABEL, "grp", NK_VALUE_LABEL, "grp", 0), nullptr);
    vlab_find("grp");
    // The data label is dropped after the copy, so the texts expected below have to come from the
    // estimation copy.
    nobj_free(vlab_find("grp"));

    matrix_stripe* s = make({"y:1.grp", "y:2.grp", "y:3.grp"});
    ms_display_opts ms = ms_opts(14);
    ms.sem = ms.label = 1;
    ms.wrap = 2;
    built b = row(s, 0, ms);
    EXPECT_EQ(b.rc, 0);
    EXPECT_EQ(b.name, "_cons");
    EXPECT_EQ(b.level, "short");
    EXPECT_EQ(b.row.new_group, 1);
    EXPECT_EQ(ms.pending, 1);
    // The amount equals the wrap setting of 2. These fields come back in the caller's record, and
    // the next rows are composed with that same record.
    EXPECT_EQ(ms.pending_amount, 2);
    b = row(s, 1, ms);
    EXPECT_EQ(b.row.new_group, 0);
    // The full text is followed by at most wrap lines, here 2, of width - 2 = 12 characters: the
    // first is padded with blanks, the second ends in "..." because text is left over.
    EXPECT_EQ(b.level,
              "alpha beta gamma delta epsilon zeta eta|alpha beta  |gamma del...");
    EXPECT_EQ(row(s, 2, ms).level, "3");  // no text for 3

    // An interaction of one factor and one variable: named after the variable.
    s = make({"y:1.grp#c.L.x"});
    ms = ms_opts(14);
    ms.sem = 1;
    b = row(s, 0, ms);
    EXPECT_EQ(b.name, "L.x");
    EXPECT_EQ(b.level, "1");

    // cov(x,y): the row is named after the second variable.
    s = make({"cov(x,y):_cons"});
    ms = ms_opts(14);
    ms.sem = 1;
    EXPECT_EQ(row(s, 0, ms).name, "y");

    // var(x) of a plain element: a plain row of x; value labels end.
    s = make({"var(x):_cons"});
    ms = ms_opts(14);
    ms.sem = ms.label = 1;
    b = row(s, 0, ms);
    EXPECT_EQ(b.name, "x");
    // Label is cleared in the caller's record, not just for this row, so rows composed later with
    // the same ms show no value labels either.
    EXPECT_EQ(ms.label, 0);
}

TEST_F(StripeLabelsTest, RowLabelRecordLifeCycle)
{
    fv_row_label r;
    ASSERT_EQ(fv_row_label_new(&r), 0);
    EXPECT_EQ(r.name->count + r.op->count + r.level->count, 0);
    // Coefficient and standard error start out huge rather than at zero, so a figure not yet
    // filled in cannot pass for a real zero.
    EXPECT_GT(r.coef, 1e300);
    EXPECT_GT(r.se, 1e300);
    fv_row_label_free(&r);
    EXPECT_EQ(r.name, nullptr);
    EXPECT_EQ(count_kind(NK_STRLIST), 0);
}

// ---- listing lines ----

TEST_F(StripeLabelsTest, PiecewiseListingLines)
{
    matrix_stripe* s = make({"eq1:L2.gdp", "eq1:2b.foreign", "eq2:r2vs1.x", "eq2:1.a#2.b", "eq2:oL.z"});
    // The order is equation, operator or level, then name, one line each. An element without an
    // equation keeps an empty first line.
    EXPECT_EQ(element_lines(s, 0, 8), "eq1|L2.|gdp");
    EXPECT_EQ(element_lines(s, 1, 8), "eq1|2b.|foreign");
    EXPECT_EQ(element_lines(s, 2, 8), "eq2|r2vs1.|x");
    EXPECT_EQ(element_lines(s, 3, 12), "eq2|1.a#|2.b");
    stripe_mark_omitted(4, s);
    EXPECT_EQ(element_lines(s, 4, 8), "eq2|oL.|z");
    EXPECT_EQ(element_lines(s, 0, 8, 0, 0, 1), "eq1:|L2.|gdp");
    s = make({"L12345.averyverylongname"});
    // Operators and names are cut differently: "L12345." continues on a second line after 4
    // characters, while the name is cut off at 4 with no "~".
    EXPECT_EQ(element_lines(s, 0, 4), "|L123|45.|aver");
}

TEST_F(StripeLabelsTest, FullFormListingLines)
{
    matrix_stripe* s = make({"eq1:L2.gdp", "averyveryverylongname_number1", "1.a#2.b"});
    EXPECT_EQ(element_lines(s, 0, 8, 1), "eq1|L2.gdp");
    // Fit in width: the text must be shorter than the width itself.
    EXPECT_EQ(element_lines(s, 0, 7, 1, 1), "eq1|L2.gdp");
    EXPECT_EQ(element_lines(s, 0, 6, 1, 1), "eq1|L2.|gdp");
    // With no operator to split off, a name that does not fit is abbreviated to width - 1, here 7
    // characters.
    EXPECT_EQ(element_lines(s, 1, 8, 1, 1), "|avery~1");
    EXPECT_EQ(element_lines(s, 2, 8, 1), "|1.a#2.b");
}

TEST_F(StripeLabelsTest, ListingArrayPerElement)
{
    matrix_stripe* s = make({"x", "eq:y"});
    strlist** all = stripe_label_lines(s, 8, 0, 0, 1);
    ASSERT_NE(all, nullptr);
    // The colon option adds ":" to a named equation only; a blank equation line stays blank.
    EXPECT_EQ(lines(all[0]), "|x");
    EXPECT_EQ(lines(all[1]), "eq:|y");
    // The array is itself a named object of the same kind as its lists, so the zero count at the
    // end covers the array as well as both lists.
    EXPECT_EQ(nobj_head(all)->kind, NK_STRLIST);
    EXPECT_STREQ(nobj_head(all)->name, "T");
    stripe_label_lines_free(all, 2);
    EXPECT_EQ(count_kind(NK_STRLIST), 0);
}

TEST_F(StripeLabelsTest, EquationHeaderLines)
{
    EXPECT_EQ(header("x*y", 20, 1), "cov(x,y)");
    EXPECT_EQ(header("x*y", 20, 1, 1), "corr(x,y)");
    EXPECT_EQ(header("L.x", 20, 1), "var(L.x)");
    // Each name gets width - 4 = 8 characters. The second line is indented by 4 blanks to stand
    // under the text after "cov(".
    EXPECT_EQ(header("averylongname1*averylongname2", 12, 1), "cov(averyl~1,|    averyl~2)");
    EXPECT_EQ(header("averylongname1", 12, 1), "var(aver~1)");
    // A long operator gets the first line, "var(L12345.", exactly 11 characters. The abbreviated
    // name follows, indented by 4, and also fills 11.
    EXPECT_EQ(header("L12345.averylongname1", 11, 1), "var(L12345.|    aver~1)");
    // The prefix is asked for here too, but a factor level or an interaction is written without
    // var( ) and falls back to its own label.
    EXPECT_EQ(header("2b.grp", 20, 1), "2b.grp");
    EXPECT_EQ(header("1.a#c.averylongname", 10, 1), "1.a#|c.averyl~e");
}

}  // namespace
