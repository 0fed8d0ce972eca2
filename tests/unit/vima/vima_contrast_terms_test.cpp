// Term-level contrast pieces: '/' group codes, Kronecker products of factor
// contrasts, effect grouping and pairwise-comparison matrices.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/fv/fv.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/vb_contrast.h"

namespace {

using Rows = std::vector<std::vector<double>>;

class ContrastTermsTest : public VimaMachineFixture {
protected:
    static value_object* make(const Rows& m)
    {
        // The width is taken from the first row, so m needs at least one row and rows of equal
        // length. The caller owns the result and has to release it.
        value_object* v = vm_new_matrix(VM_REAL, (int)m.size(), (int)m[0].size());
        for (size_t i = 0; i < m.size(); ++i)
            for (size_t j = 0; j < m[0].size(); ++j) vm_reals(v)[i * m[0].size() + j] = m[i][j];
        return v;
    }
    // Copies the row-major elements and then releases the matrix, so a kernel result can be passed
    // here only once.
    static Rows rows_of(value_object* v)
    {
        Rows m(v->rows, std::vector<double>(v->cols));
        for (int i = 0; i < v->rows; ++i)
            for (int j = 0; j < v->cols; ++j) m[i][j] = vm_reals(v)[(int64_t)i * v->cols + j];
        vm_release(v);
        return m;
    }
};

TEST_F(ContrastTermsTest, SlashGroupCodes)
{
    // In the expected codes a term before a '/' carries the 1-based position of the term that
    // follows the '/', and that following term carries -1 unless a later '/' gives it a position
    // of its own. For A B / C both A and B get 3 and C gets -1; for A / B / C the -1 of B is
    // replaced by 3. A term that no '/' concerns gets 0.
    struct Case {
        std::vector<uint8_t> slash;
        std::vector<double> want;
    } cases[] = {
        {{1, 0, 0}, {2, -1, 0}},        // A / B C
        {{0, 1, 0}, {3, 3, -1}},        // A B / C
        {{0, 0, 0}, {0, 0, 0}},         // no '/'
        {{1, 0, 1}, {2, -1, 0}},        // a closing / on the last term sets no group
        {{1, 1, 0}, {2, 3, -1}},        // A / B / C
    };
    for (const Case& c : cases) {
        fv_varlist spec{};
        std::vector<uint8_t> slash = c.slash;
        spec.nterms = (int)slash.size();
        spec.slash = slash.data();
        for (uint8_t s : slash) spec.has_slash |= s;
        // The buffer holds two rows and starts at 9, a value that is no expected code, so a cell
        // left unwritten shows up even where the answer is 0.
        std::vector<double> out(2 * slash.size(), 9);
        contrast_term_groups(out.data(), 2, &spec);
        std::vector<double> want = c.want;
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(out, want);
    }
}

TEST_F(ContrastTermsTest, KroneckerProductHasTheFirstFactorOutermost)
{
    // Row i of a and row j of b give output row i * (rows of b) + j, and columns combine the same
    // way. The first row is {-1, 1, 0} times {-1, 1}: -1 gives 1, -1, then 1 gives -1, 1, then 0
    // gives 0, 0.
    value_object* a = make({{-1, 1, 0}, {-1, 0, 1}});
    value_object* b = make({{-1, 1}});
    value_object* mats[2] = {a, b};
    value_object* out = nullptr;
    ASSERT_EQ(contrast_kronecker(&out, mats, 2), 0);
    EXPECT_EQ(rows_of(out), (Rows{{1, -1, -1, 1, 0, 0}, {1, -1, 0, 0, -1, 1}}));
    // r.A @ B: B enters as identity rows, so A's rows repeat for each level of B.
    value_object* id = make({{1, 0}, {0, 1}});
    mats[1] = id;
    ASSERT_EQ(contrast_kronecker(&out, mats, 2), 0);
    EXPECT_EQ(rows_of(out), (Rows{{-1, 0, 1, 0, 0, 0}, {0, -1, 0, 1, 0, 0},
                                  {-1, 0, 0, 0, 1, 0}, {0, -1, 0, 0, 0, 1}}));
    // One missing element in one factor makes the whole product missing, not just the cells it
    // enters. This overwrites b, so it has to come after the product that needs its real values.
    vm_reals(b)[0] = MISSING_DOT;
    mats[1] = b;
    ASSERT_EQ(contrast_kronecker(&out, mats, 2), 0);
    for (const auto& row : rows_of(out))
        for (double x : row) EXPECT_EQ(x, MISSING_DOT);
    vm_release(a);
    vm_release(b);
    vm_release(id);
}

TEST_F(ContrastTermsTest, EffectGroupingMarksTheOperatedDigits)
{
    // r.A (2 contrasts) # B (3 levels): each of the 6 rows belongs to the
    // A-contrast of its outer digit.
    const int rows[2] = {2, 3};
    // A row number is split into digits with the last factor running fastest: row 4, counted from
    // 0, is 1 * 3 + 1, so its A digit is 1 and its mark goes in column 1. With no operated factor
    // the rows share a single column of ones, and with both operated each row has a column of its
    // own.
    const uint8_t a_only[2] = {1, 0}, both[2] = {1, 1}, none[2] = {0, 0};
    value_object* out = nullptr;
    ASSERT_EQ(contrast_effect_matrix(&out, 6, rows, a_only, 2), 0);
    EXPECT_EQ(rows_of(out), (Rows{{1, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 1}, {0, 1}}));
    ASSERT_EQ(contrast_effect_matrix(&out, 6, rows, none, 2), 0);
    EXPECT_EQ(rows_of(out), Rows(6, std::vector<double>{1}));
    ASSERT_EQ(contrast_effect_matrix(&out, 6, rows, both, 2), 0);
    Rows m = rows_of(out);
    ASSERT_EQ(m.size(), 6u);
    for (int i = 0; i < 6; ++i)
        for (int e = 0; e < 6; ++e) EXPECT_EQ(m[i][e], i == e ? 1 : 0);
}

TEST_F(ContrastTermsTest, PairwiseComparisons)
{
    value_object* out = nullptr;
    ASSERT_EQ(contrast_pairwise_matrix(&out, 2, 0, 0, 400), 0);
    EXPECT_EQ(rows_of(out), (Rows{{-1, 1}}));
    // Pairs run with the lower level outermost, and the lower level gets -1, so a row estimates
    // higher minus lower. Three levels give 3 * 2 / 2 = 3 rows.
    ASSERT_EQ(contrast_pairwise_matrix(&out, 3, 0, 0, 400), 0);
    EXPECT_EQ(rows_of(out), (Rows{{-1, 1, 0}, {-1, 0, 1}, {0, -1, 1}}));
    // Against base level 3 of four: rows for levels 1, 2 and 4.
    ASSERT_EQ(contrast_pairwise_matrix(&out, 4, 1, 2, 400), 0);
    EXPECT_EQ(rows_of(out), (Rows{{1, 0, -1, 0}, {0, 1, -1, 0}, {0, 0, -1, 1}}));
    // Empties the captured output so that the check after the refusal sees only the refusal's own
    // message.
    take();
    // The last argument limits the size: all pairs of four levels need 4 * 3 / 2 = 6 rows, more
    // than the 5 allowed.
    EXPECT_EQ(contrast_pairwise_matrix(&out, 4, 0, 0, 5), 908);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(take(), "");
    EXPECT_EQ(contrast_pairwise_matrix(&out, 1, 0, 0, 400), 322);
    EXPECT_EQ(take(), "invalid pairwise comparison;|term with only one level not allowed");
}

TEST_F(ContrastTermsTest, UserDefinedContrasts)
{
    fv_fvar a{};
    std::snprintf(a.name, sizeof a.name, "A");
    a.nlevels = 3;
    // The contrasts lie end to end, each led by its element count: 3 then 1, -1, 0, and 2 then
    // 0.5, -0.5. A contrast shorter than the number of levels is filled up with zeros.
    std::vector<double> vecs = {3, 1, -1, 0, 2, 0.5, -0.5};
    a.contrasts = vecs.data();
    a.ncontrasts = 2;
    value_object* out = nullptr;
    ASSERT_EQ(contrast_user_matrix(&a, &out), 0);
    EXPECT_EQ(rows_of(out), (Rows{{1, -1, 0}, {0.5, -0.5, 0}}));
    // Four contrasts of one element each: every length fits, so only the number of contrasts
    // against three levels can cause the refusal.
    std::vector<double> many = {1, 1, 1, 1, 1, 1, 1, 1};
    a.contrasts = many.data();
    a.ncontrasts = 4;
    EXPECT_EQ(contrast_user_matrix(&a, &out), 503);
    EXPECT_EQ(take(), "too many user defined contrasts on A");
    std::vector<double> longer = {4, 1, 2, 3, 4};
    a.contrasts = longer.data();
    a.ncontrasts = 1;
    EXPECT_EQ(contrast_user_matrix(&a, &out), 503);
    // The refusal leaves out null, so the pointer to the matrix already released by rows_of does
    // not survive in it.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(take(), "too many contrast elements supplied to factor A");

    // A group over both factors of a 2 x 2 interaction spans its 4 cells.
    fv_fvar b{};
    b.nlevels = 2;
    a.nlevels = 2;
    fv_iterm it{};
    it.nf = 2;
    it.f[0] = &a;
    it.f[1] = &b;
    std::vector<double> cell = {4, 1, -1, -1, 1};
    it.ucon[0] = cell.data();
    // The span is the number of factors the group covers; with 2 a contrast may have 2 * 2 = 4
    // elements, one for each cell.
    it.ucon_span[0] = 2;
    it.ucon_count[0] = 1;
    ASSERT_EQ(contrast_user_interaction_matrix(0, &out, &it), 0);
    EXPECT_EQ(rows_of(out), (Rows{{1, -1, -1, 1}}));
    // The buffer still holds a single contrast, so the count has to be refused before the vectors
    // are walked, or the read would run past its end.
    it.ucon_count[0] = 5;
    EXPECT_EQ(contrast_user_interaction_matrix(0, &out, &it), 503);
    EXPECT_EQ(take(), "too many user defined contrasts on interaction");
    // The leading count now claims five elements where four follow. The number of contrasts goes
    // back to 1 so that the length check is the one that refuses.
    cell[0] = 5;
    it.ucon_count[0] = 1;
    EXPECT_EQ(contrast_user_interaction_matrix(0, &out, &it), 503);
    EXPECT_EQ(take(), "too many contrast elements supplied to interaction");
}

}  // namespace
