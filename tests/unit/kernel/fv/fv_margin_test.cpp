// Drop and exclusion flags of factor levels, contrast row counts, and the
// margins design rows over a coefficient stripe.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/fv/fv_margin.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe_lookup.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// A factor variable record with levels 1 .. n as the parser makes it.
fv_fvar* new_factor(int n, int contrast, int base_index)
{
    fv_fvar* f = (fv_fvar*)nobj_create("a", FV_KIND_FVAR, 0, sizeof(fv_fvar));
    std::memset(f, 0, sizeof *f);
    std::snprintf(f->name, sizeof f->name, "a");
    f->nlevels = n;
    f->contrast = contrast;
    f->base_index = base_index;
    return f;
}

void free_factor(fv_fvar* f)
{
    nobj_free(f->drop);
    nobj_free(f->excl);
    nobj_free(f);
}

struct RowsCase {
    int contrast;
    int levels;
    int flag;
    int level_mode;
    int expected;
};

TEST(FvContrastRows, CountsByCodeAndMode)
{
    const RowsCase cases[] = {
        {FV_CON_A, 4, 0, 0, 3},  {FV_CON_Q, 4, 0, 0, 3},   {FV_CON_AR, 4, 0, 0, 3},
        {FV_CON_J, 4, 0, 0, 3},  {FV_CON_G, 4, 0, 0, 4},   {FV_CON_U, 4, 0, 0, 4},
        {FV_CON_R, 4, 0, 0, 3},  {FV_CON_NONE, 4, 0, 0, 3}, {FV_CON_A, 1, 0, 0, 0},
        {FV_CON_AR, 0, 0, 0, -1}, {FV_CON_A, 4, 0, 1, 4},
    };
    for (const RowsCase& c : cases) {
        fv_fvar* f = new_factor(c.levels, c.contrast, 2);
        EXPECT_EQ(fv_factor_contrast_rows(c.flag, f, c.level_mode), c.expected)
            << "code " << c.contrast << " levels " << c.levels;
        free_factor(f);
    }
}

TEST(FvContrastRows, FlagsDecideTheCount)
{
    // r with base at position 2: the flag marks the base level as dropped.
    fv_fvar* f = new_factor(4, FV_CON_R, 2);
    EXPECT_EQ(fv_factor_contrast_rows(1, f, 0), 3);
    ASSERT_NE(f->drop, nullptr);
    EXPECT_EQ(std::vector<int>(f->drop, f->drop + 4), (std::vector<int>{0, 1, 0, 0}));
    // A dropped level loses its row; an excluded one only counts in level mode.
    f->drop[3] = 1;
    f->excl[0] = 1;
    EXPECT_EQ(fv_factor_contrast_rows(0, f, 0), 2);
    EXPECT_EQ(fv_factor_contrast_rows(0, f, 1), 3);
    EXPECT_FALSE(fv_level_dropped(f, 4));  // beyond the flagged levels
    // Growing the level set keeps the flags already set and clears the new ones.
    f->nlevels = 6;
    ASSERT_EQ(fv_fvar_flags_alloc(f), 0);
    EXPECT_EQ(f->nflags, 6);
    EXPECT_TRUE(fv_level_dropped(f, 3));
    EXPECT_TRUE(fv_level_excluded(f, 0));
    EXPECT_FALSE(fv_level_dropped(f, 5));
    free_factor(f);
    // a: the flag drops the last level, which never has a row anyway.
    fv_fvar* g = new_factor(3, FV_CON_A, 1);
    EXPECT_EQ(fv_factor_contrast_rows(1, g, 0), 2);
    EXPECT_TRUE(fv_level_dropped(g, 2));
    free_factor(g);
}

class FvMarginRowTest : public StripeTest {
protected:
    static stripe_fterm* factor_of(matrix_stripe* s, int i)
    {
        return (stripe_fterm*)s->slots[i].el->term->detail;
    }
    static std::vector<double> missing(int n) { return std::vector<double>((size_t)n, MISSING_DOT); }
};

TEST_F(FvMarginRowTest, LevelOfOneFactorOthersAveraged)
{
    // columns: a (3 levels), b (2 levels), a#b, x, _cons
    matrix_stripe* s = make({"1b.a", "2.a", "3.a", "1b.b", "2.b", "1b.a#1b.b", "1b.a#2.b", "2.a#1b.b",
                             "2.a#2.b", "3.a#1b.b", "3.a#2.b", "x", "_cons"},
                            true);
    const int n = 13;
    fv_factor_slot slots[2] = {{factor_of(s, 0), 1, 1}, {factor_of(s, 3), 0, 0}};
    std::vector<double> row = missing(n);
    ASSERT_EQ(fv_margin_row(s, n, slots, 2, 0, row.data()), 0);
    EXPECT_EQ(row, (std::vector<double>{0, 1, 0, .5, .5, 0, 0, .5, .5, 0, 0, 1, 1}));

    // Observed: b's levels weigh by their share of the sample.
    for (int i = 0; i < n; i++) stripe_element_set_sumw(0, i, s);
    stripe_element_set_sumw(30, 3, s);
    stripe_element_set_sumw(10, 4, s);
    s->sumw = 40;
    std::vector<double> obs = missing(n);
    ASSERT_EQ(fv_margin_row(s, n, slots, 2, 1, obs.data()), 0);
    EXPECT_DOUBLE_EQ(obs[3], .75);
    EXPECT_DOUBLE_EQ(obs[8], .25);
    EXPECT_DOUBLE_EQ(obs[0], 0);

    // A level the design does not hold (-1) matches no column; set entries stay.
    slots[0].level = -1;
    std::vector<double> none = missing(n);
    none[12] = 5;
    ASSERT_EQ(fv_margin_row(s, n, slots, 2, 0, none.data()), 0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(none[(size_t)i], 0);
    for (int i = 5; i < 11; i++) EXPECT_EQ(none[(size_t)i], 0);
    EXPECT_EQ(none[12], 5);
}

TEST_F(FvMarginRowTest, ZeroFormReportsEmptyCells)
{
    matrix_stripe* s = make({"1b.a", "2.a", "1b.b", "2.b", "1b.a#1b.b", "1b.a#2.b", "2.a#1b.b",
                             "2.a#2.b", "x", "_cons"},
                            true);
    const int n = 10;
    for (int i = 0; i < n; i++) stripe_element_set_sumw(4, i, s);
    stripe_element_set_sumw(0, 5, s);  // cell a=1, b=2 has no observations
    fv_factor_slot slots[2] = {{factor_of(s, 0), 0, 1}, {factor_of(s, 2), 1, 1}};
    std::vector<double> row = missing(n);
    int empty = 0;
    ASSERT_EQ(fv_margin_row_zero(s, n, slots, 2, row.data(), &empty), 0);
    EXPECT_EQ(row, (std::vector<double>{1, 0, 0, 1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(empty, 1);
    slots[1].level = 0;
    row = missing(n);
    ASSERT_EQ(fv_margin_row_zero(s, n, slots, 2, row.data(), &empty), 0);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(row[4], 1);
    // One factor in the term: its level column's weight decides.
    slots[1].in_term = 0;
    stripe_element_set_sumw(0, 1, s);
    slots[0].level = 1;
    row = missing(n);
    ASSERT_EQ(fv_margin_row_zero(s, n, slots, 2, row.data(), &empty), 0);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(row[6], .5);
}

TEST_F(FvMarginRowTest, ReweightBalancesOverCellsWithData)
{
    matrix_stripe* s = make({"1b.a", "2.a", "1b.b", "2.b", "1b.a#1b.b", "1b.a#2.b", "2.a#1b.b",
                             "2.a#2.b", "_cons"},
                            true);
    const int n = 9;
    for (int i = 0; i < n; i++) stripe_element_set_sumw(4, i, s);
    stripe_element_set_sumw(0, 7, s);  // cell a=2, b=2 is empty
    fv_factor_slot slots[2] = {{factor_of(s, 0), 1, 1}, {factor_of(s, 2), -1, 0}};
    std::vector<double> row = missing(n);
    int empty = 1;
    ASSERT_EQ(fv_margin_row_reweight(2, s, n, slots, 0, row.data(), &empty), 0);
    // a = 2 leaves b only its first level.
    EXPECT_EQ(row, (std::vector<double>{0, 1, 1, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(empty, 0);
    slots[0].level = 0;
    ASSERT_EQ(fv_margin_row_reweight(2, s, n, slots, 0, row.data(), &empty), 0);
    EXPECT_EQ(row, (std::vector<double>{1, 0, .5, .5, .5, .5, 0, 0, 1}));
    // Both factors fixed on the empty cell: nothing keeps a weight.
    slots[0].level = 1;
    slots[1] = {factor_of(s, 2), 1, 1};
    ASSERT_EQ(fv_margin_row_reweight(2, s, n, slots, 0, row.data(), &empty), 0);
    EXPECT_EQ(empty, 1);
}

TEST_F(FvMarginRowTest, ReweightAsObservedNeedsTheFullInteraction)
{
    matrix_stripe* s = make({"1b.a", "2.a", "1b.b", "2.b", "_cons"}, true);
    for (int i = 0; i < 5; i++) stripe_element_set_sumw(4, i, s);
    fv_factor_slot slots[2] = {{factor_of(s, 0), 0, 1}, {factor_of(s, 2), -1, 0}};
    std::vector<double> row = missing(5);
    int empty = 0;
    EXPECT_EQ(fv_margin_row_reweight(2, s, 5, slots, 1, row.data(), &empty), 322);
}

}  // namespace
