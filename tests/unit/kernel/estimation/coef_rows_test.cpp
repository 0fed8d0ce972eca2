// Coefficient-table rows: the display options, which rows a table shows
// (base levels, base cells of interactions, empty cells, omitted terms),
// the statistics and marks of rows built on the posted estimates, and the
// label column printer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "kernel/estimation/coef_rows.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/tokenizer.h"
#include "tests/unit/kernel/estimation/est_fixture.h"

namespace {

class CoefRowsTest : public EstCmdTest {
protected:
    void TearDown() override
    {
        g_coef_rows = coef_rows_state{};
        nobj_free_kind(NK_STRLIST);
        EstCmdTest::TearDown();
    }

    // Parses the option list text; the flags as eight digits in the order
    // vsquish allbaselevels baselevels emptycells omitted lstretch
    // coeflegend selegend, or "rc N" with the message.
    std::string parse(const char* text, int explicit_defaults, int formats = 0)
    {
        line_ = std::string(", ") + text;
        EXPECT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0) << text;
        const int rc = est_display_opts_parse(&o_, &g_parse, explicit_defaults, formats);
        if (rc) return "rc " + std::to_string(rc) + " " + out();
        std::string d;
        for (uint8_t f : {o_.vsquish, o_.allbaselevels, o_.baselevels, o_.emptycells, o_.omitted,
                          o_.lstretch, o_.coeflegend, o_.selegend})
            d += std::to_string(f);
        return d;
    }

    // Posts b (and V when given) with the column names cols.
    void post(const std::string& b, const std::string& cols, const std::string& v = "")
    {
        mat("b = " + b, cols);
        if (!v.empty()) mat("V = " + v, cols, cols);
        ASSERT_EQ(ereturn(v.empty() ? "post b" : "post b V"), 0) << out();
        s_ = stripe_find(STRIPE_EST, "colnames");
        ASSERT_NE(s_, nullptr);
        // Every element had observations in the (pretended) sample.
        for (int i = 0; i < s_->nel; i++) ASSERT_EQ(stripe_element_set_sumw(10, i, s_), 0);
    }

    // Row i of the posted stripe: its marks as "b e o l" letters ('-' when
    // off) and its statistics.
    struct built {
        int rc;
        std::string marks;
        double coef, se;
        std::string name;
    };
    built row(int i, const est_display_opts* d = nullptr, bool* shown = nullptr)
    {
        ms_display_opts ms{};
        ms.width = 12;
        ms.name = 1;
        fv_row_label r;
        EXPECT_EQ(fv_row_label_new(&r), 0);
        built b{};
        b.rc = fv_row_label_build(i, &ms, s_, &r, d, 0);
        b.marks = std::string(r.base ? "b" : "-") + (r.empty ? "e" : "-") + (r.omitted ? "o" : "-") +
                  (r.lower_order ? "l" : "-");
        b.coef = r.coef;
        b.se = r.se;
        b.name = r.name->count ? r.name->items[0] : "";
        if (shown) *shown = fv_row_visible(d, &r);
        fv_row_label_free(&r);
        return b;
    }
    // Which rows of the posted stripe the options show, as 0/1 digits.
    std::string shown(const est_display_opts* d)
    {
        std::string v;
        for (int i = 0; i < s_->nel; i++) {
            bool on = false;
            EXPECT_EQ(row(i, d, &on).rc, 0) << i;
            v += on ? "1" : "0";
        }
        return v;
    }
    static est_display_opts opts(int base, int all, int empty, int omitted)
    {
        est_display_opts d{};
        d.baselevels = (uint8_t)base;
        d.allbaselevels = (uint8_t)all;
        d.emptycells = (uint8_t)empty;
        d.omitted = (uint8_t)omitted;
        return d;
    }

    std::string line_;
    est_display_opts o_{};
    matrix_stripe* s_ = nullptr;
};

// ---- option parsing ----

TEST_F(CoefRowsTest, FlagsDefaultsAbbreviationsAndNegations)
{
    struct {
        const char* text;
        int explicit_defaults;
        const char* want;
    } const cases[] = {
        {"", 0, "02222200"},
        {"", 1, "00011100"},
        // minimum abbreviations: vsquish 7, allbase 7, base 4, empty 5, omit 4, lstr 4
        {"vsquish allbase base empty omit lstr", 0, "11111100"},
        {"coeflegend", 0, "02222210"},
        {"selegend", 1, "00011101"},
        {"noomit noempty nolstr", 0, "02200000"},
        {"novsquish nobase", 1, "00011100"},
        // allbaselevels given turns baselevels on, even after nobaselevels
        {"allbaselevels nobaselevels", 0, "01122200"},
        {"noallbaselevels", 0, "00222200"},
        {"noallbaselevels", 1, "00011100"},
        {"coeflegend noselegend", 0, "02222210"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.text, c.explicit_defaults), c.want) << c.text;
}

TEST_F(CoefRowsTest, ShortAbbreviationsAreNotDisplayOptions)
{
    // "vsquis" and "bas" fall short of their minimum abbreviations and stay
    // unused, so the caller's unused-option check refuses them.
    EXPECT_EQ(parse("vsquis bas", 0), "02222200");
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 198);
    out();
}

TEST_F(CoefRowsTest, BothLegendsAreRefused)
{
    EXPECT_EQ(parse("coeflegend selegend", 0), "rc 198 only one of coeflegend or selegend is allowed");
    EXPECT_EQ(parse("selegend coeflegend", 1), "rc 198 only one of coeflegend or selegend is allowed");
}

TEST_F(CoefRowsTest, Formats)
{
    EXPECT_EQ(parse("cformat(%9.3f) sf(%8.2g) pformat(%5.4f)", 0, 1), "02222200");
    EXPECT_STREQ(o_.cformat, "%9.3f");
    EXPECT_STREQ(o_.sformat, "%8.2g");
    EXPECT_STREQ(o_.pformat, "%5.4f");

    // 48 characters fit; 49 leave the field empty.
    const std::string fit = "%" + std::string(47, '9');
    const std::string over = fit + "9";
    EXPECT_EQ(parse(("cformat(" + fit + ") sformat(" + over + ")").c_str(), 0, 1), "02222200");
    EXPECT_EQ(std::string(o_.cformat), fit);
    EXPECT_STREQ(o_.sformat, "");
    EXPECT_STREQ(o_.pformat, "");

    // More than one token is not a format.
    EXPECT_EQ(parse("cformat(%9.3f %9.2f)", 0, 1), "02222200");
    EXPECT_STREQ(o_.cformat, "");

    // Without formats the format options are not read: left for the caller.
    EXPECT_EQ(parse("cformat(%9.3f)", 0, 0), "02222200");
    EXPECT_STREQ(o_.cformat, "");
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 198);
    out();
}

// ---- visibility of rows by their marks ----

TEST_F(CoefRowsTest, VisibilityByMarks)
{
    fv_row_label r{};
    struct {
        int kind;
        int base, empty, omitted, lower;
        const char* flags;  // baselevels allbaselevels emptycells omitted; '-' no options
        bool want;
    } const cases[] = {
        {FV_ROW_FACTOR, 1, 0, 0, 0, "-", false},  // no options: base rows hidden
        {FV_ROW_FACTOR, 0, 1, 0, 0, "-", true},   // ... empty and omitted shown
        {FV_ROW_SIMPLE, 0, 0, 1, 0, "-", true},
        {FV_ROW_FACTOR, 0, 0, 0, 0, "0000", true},
        {FV_ROW_FACTOR, 1, 0, 0, 0, "0000", false},
        {FV_ROW_FACTOR, 1, 0, 0, 0, "1000", true},
        {FV_ROW_FACTOR, 1, 0, 0, 0, "2000", true},  // not given counts as on
        {FV_ROW_FACTOR, 0, 1, 0, 0, "1101", false},
        {FV_ROW_FACTOR, 0, 1, 0, 0, "0020", true},
        {FV_ROW_SIMPLE, 0, 0, 1, 0, "1110", false},
        {FV_ROW_SIMPLE, 0, 0, 1, 0, "0001", true},
        // base cells of interactions with their lower-order terms present
        {FV_ROW_INTERACTION, 1, 0, 0, 1, "1000", false},
        {FV_ROW_INTERACTION, 1, 0, 0, 1, "1100", true},
        {FV_ROW_PRODUCT, 1, 0, 0, 1, "1000", false},
        {FV_ROW_INTERACTION, 1, 0, 0, 0, "1000", true},
        {FV_ROW_INTERACTION, 1, 0, 0, 1, "2200", true},
        // a lower-order mark alone does not hide an estimated cell
        {FV_ROW_INTERACTION, 0, 0, 0, 1, "0000", true},
    };
    for (const auto& c : cases) {
        r.term_kind = c.kind;
        r.base = (uint8_t)c.base;
        r.empty = (uint8_t)c.empty;
        r.omitted = (uint8_t)c.omitted;
        r.lower_order = (uint8_t)c.lower;
        est_display_opts d{};
        const bool has = c.flags[0] != '-';
        if (has) d = opts(c.flags[0] - '0', c.flags[1] - '0', c.flags[2] - '0', c.flags[3] - '0');
        EXPECT_EQ(fv_row_visible(has ? &d : nullptr, &r), c.want)
            << "kind " << c.kind << " marks " << c.base << c.empty << c.omitted << c.lower
            << " flags " << c.flags;
    }
}

// ---- rows built on the posted estimates ----

TEST_F(CoefRowsTest, BuiltRowsCarryMarksAndStatistics)
{
    post("(0, 1.5, 0, 2, 0, 3)", "1b.rep 2.rep o.x z w _cons",
         "(0,0,0,0,0,0 \\ 0,.25,0,0,0,0 \\ 0,0,0,0,0,0 \\ 0,0,0,4,0,0 \\ 0,0,0,0,0,0 \\ "
         "0,0,0,0,0,9)");
    struct {
        int i;
        const char* marks;
        double coef, se;
    } const cases[] = {
        {0, "b---", 0, 0},
        {1, "----", 1.5, .5},
        {2, "--o-", 0, 0},
        {3, "----", 2, 2},
        // estimate and standard error both 0: taken as omitted
        {4, "--o-", 0, 0},
        {5, "----", 3, 3},
    };
    for (const auto& c : cases) {
        const built b = row(c.i);
        EXPECT_EQ(b.rc, 0) << c.i;
        EXPECT_EQ(b.marks, c.marks) << c.i;
        EXPECT_DOUBLE_EQ(b.coef, c.coef) << c.i;
        EXPECT_DOUBLE_EQ(b.se, c.se) << c.i;
    }
    const est_display_opts none = opts(0, 0, 0, 0), all = opts(1, 1, 1, 1);
    EXPECT_EQ(shown(&none), "010101");
    EXPECT_EQ(shown(&all), "111111");
    EXPECT_EQ(shown(nullptr), "011111");
}

TEST_F(CoefRowsTest, RegressionRowsScaleTheVarianceAndHideAnOmittedConstant)
{
    post("(2, 0)", "x _cons", "(.5,0 \\ 0,0)");
    // Linear-regression results: "VCE" is unscaled, mse 4; "s2" holds the
    // dependent variable's and each column's variance.
    est_kind_code = 1;
    auto* rec = (regress_record*)nobj_create("regress", NK_EST_RESULT, 0, (int)sizeof(regress_record));
    ASSERT_NE(rec, nullptr);
    *rec = regress_record{};
    rec->mse = 4;
    store("s2", 1, 3, {4, 9, 1}, MAT_FULL, NK_EST_RESULT);
    ms_display_opts ms{};
    ms.width = 12;
    fv_row_label r;
    ASSERT_EQ(fv_row_label_new(&r), 0);
    ASSERT_EQ(fv_row_label_build(0, &ms, s_, &r, nullptr, 0), 0);
    EXPECT_DOUBLE_EQ(r.coef, 2);
    EXPECT_DOUBLE_EQ(r.se, std::sqrt(2.0));    // sqrt(.5 * 4)
    EXPECT_DOUBLE_EQ(r.stdcoef, 3);            // sqrt(9 / 4) * 2
    fv_row_label_free(&r);

    // The constant, estimated 0 with variance 0, is omitted; it is hidden
    // only when the fit had hascons.
    const est_display_opts all = opts(1, 1, 1, 1);
    EXPECT_EQ(row(1).marks, "--o-");
    EXPECT_EQ(shown(&all), "11");
    rec->hascons = 1;
    EXPECT_EQ(shown(&all), "10");
    // Other results keep it.
    est_kind_code = 18;
    EXPECT_EQ(shown(&all), "11");
}

TEST_F(CoefRowsTest, StatisticsWithoutVarianceStayMissing)
{
    post("(1, 2)", "x _cons");
    const built b = row(1);
    EXPECT_DOUBLE_EQ(b.coef, 2);
    EXPECT_GE(b.se, MISSING_DOT);
    // A coefficient of 0 without a variance is not taken as omitted.
    post("(0, 2)", "x _cons");
    EXPECT_EQ(row(0).marks, "----");
}

TEST_F(CoefRowsTest, BaseCellsOfInteractionsNeedAllBaseLevels)
{
    post("(0, 1, 0, 2, 0, 0, 0, 4)", "1b.a 2.a 1b.b 2.b 1b.a#1b.b 1b.a#2o.b 2o.a#1b.b 2.a#2.b");
    EXPECT_EQ(row(4).marks, "b--l");
    EXPECT_EQ(row(7).marks, "---l");
    const est_display_opts base = opts(1, 0, 0, 0), all = opts(1, 1, 0, 0);
    EXPECT_EQ(shown(&base), "11110001");
    EXPECT_EQ(shown(&all), "11111111");
    post("(0, 0, 0, 4)", "1b.a#1b.b 1b.a#2o.b 2o.a#1b.b 2.a#2.b");
    // Without the lower-order terms only the all-base cell is a base cell,
    // shown by baselevels alone; the other marked cells are omitted terms.
    EXPECT_EQ(row(0).marks, "b---");
    EXPECT_EQ(row(1).marks, "--o-");
    EXPECT_EQ(shown(&base), "1001");
}

TEST_F(CoefRowsTest, EmptyCellsNeedEmptyCells)
{
    post("(0, 1, 0)", "1b.rep 2.rep 3o.rep");
    // The third level had no observations in the sample.
    ASSERT_EQ(stripe_element_set_sumw(0, 2, s_), 0);
    ASSERT_EQ(stripe_element_set_sumw(5, 0, s_), 0);
    EXPECT_EQ(row(2).marks, "-e--");
    const est_display_opts no_empty = opts(1, 0, 0, 1), with_empty = opts(1, 0, 1, 0);
    EXPECT_EQ(shown(&no_empty), "110");
    EXPECT_EQ(shown(&with_empty), "111");
}

TEST_F(CoefRowsTest, CoefficientTableSkipsHiddenRows)
{
    post("(0, 1.5, 0)", "1b.rep 2.rep o.x");
    EXPECT_TRUE(coef_rows_shown(s_, 0, 0));  // no options given: every row
    EXPECT_TRUE(coef_rows_shown(s_, 2, 0));
    const est_display_opts d = opts(0, 0, 1, 0);
    g_coef_rows.table = &d;
    EXPECT_FALSE(coef_rows_shown(s_, 0, 0));
    EXPECT_TRUE(coef_rows_shown(s_, 1, 0));
    EXPECT_FALSE(coef_rows_shown(s_, 2, 0));
}

// ---- the label column ----

class CoefRowsPrintTest : public CoefRowsTest {
protected:
    // A row with the given line lists ("|" between entries).
    static void fill(strlist* l, const char* entries)
    {
        std::string all = entries;
        size_t p = 0;
        while (!all.empty()) {
            const size_t q = all.find('|', p);
            strlist_add(l, all.substr(p, q - p).c_str());
            if (q == std::string::npos) break;
            p = q + 1;
        }
    }
    std::string print(const char* name, const char* op, const char* level, ms_display_opts& ms,
                      const est_display_opts* d = nullptr, uint8_t separate = 0)
    {
        fv_row_label r;
        EXPECT_EQ(fv_row_label_new(&r), 0);
        r.new_group = 1;
        r.separate = separate;
        if (*name) fill(r.name, name);
        if (*op) fill(r.op, op);
        if (*level) fill(r.level, level);
        fv_row_print(d, &r, &ms);
        out_newline();
        fv_row_label_free(&r);
        return out();
    }
    static ms_display_opts ms12()
    {
        ms_display_opts ms{};
        ms.width = 12;
        ms.name = 1;
        ms.vbar = 1;
        return ms;
    }
};

TEST_F(CoefRowsPrintTest, NameOperatorAndLevelLines)
{
    ms_display_opts ms = ms12();
    EXPECT_EQ(print("rep", "", "2", ms), "         rep ||          2  |");
    // A single name line: right-aligned to the label column, bar after one blank.
    ms = ms12();
    EXPECT_EQ(print("x", "L1.", "", ms), "           x ||         L1. |");
    // The pieces of a split name follow the whole name.
    ms = ms12();
    EXPECT_EQ(print("averyverylongname|averyv~gname", "", "", ms), "averyv~gname |");
}

TEST_F(CoefRowsPrintTest, NoLevelVBarsAndBlankLines)
{
    ms_display_opts ms = ms12();
    ms.nolevel = 1;
    ms.v1bar = 1;
    ms.vbar = 0;
    // Without level lines the last name line has no bar.
    EXPECT_EQ(print("rep", "", "2", ms), "         rep ");
    ms = ms12();
    ms.v0bar = 1;
    EXPECT_EQ(print("x", "", "", ms), "|            x |");
    // A separated row after earlier rows gets a blank line first, unless vsquish.
    ms = ms12();
    ms.previous_rows = 1;
    EXPECT_EQ(print("x", "", "", ms, nullptr, 1), "             ||           x |");
    ms = ms12();
    ms.previous_rows = 1;
    est_display_opts d{};
    d.vsquish = 1;
    EXPECT_EQ(print("x", "", "", ms, &d, 1), "           x |");
}

TEST_F(CoefRowsPrintTest, PendingIndentHoldsForOneRowOnly)
{
    // The equation-form builder asks for a pending indent on every row; the
    // rows must line up alike instead of drifting right.
    ms_display_opts ms = ms12();
    std::string first, second;
    for (std::string* got : {&first, &second}) {
        ms.pending = 1;
        ms.pending_amount = 2;
        *got = print("_cons", "", "1", ms);
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(ms.indent, 0);
    EXPECT_EQ(ms.pending, 0);
    // The row's lines stand in the label column narrowed by the indent, so
    // its bars line up with a plain row's ("           x |").
    EXPECT_EQ(first, "  _cons      ||          1  |");
    EXPECT_EQ(ms.width, 12);
}

}  // namespace
