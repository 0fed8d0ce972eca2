// Term hypothesis rows: the tested terms' rows of the estimable-function
// generator less their projection on the rows of the terms containing them.
// A current anova design a b a#b c.x#a with a generator whose rows are
// chosen so the projection is known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/anova.h"

namespace {

constexpr int K = 11;  // a: 0-1, b: 2-3, a#b: 4-7, c.x#a: 8-9, constant: 10

struct AnovaHypothesis : testing::Test {
    anova_design* d = nullptr;
    term_set* s = nullptr;
    int saved_kind = mat_cur_kind;
    std::vector<double> G = std::vector<double>((size_t)K * K, 0.0);
    std::vector<double> W;
    std::vector<int> A;

    void SetUp() override
    {
        mat_cur_kind = NK_EST_RESULT;
        d = yanova_design_new(nullptr);
        design_tables t = design_tables_of(d);
        term(t, {0}, {0}, 0, {{1}, {2}});
        term(t, {1}, {0}, 0, {{1}, {2}});
        term(t, {0, 1}, {0, 0}, TERM_OP_CROSS, {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
        term(t, {2, 0}, {1, 0}, TERM_OP_CROSS, {{MISSING_FLOAT, 1}, {MISSING_FLOAT, 2}});
        d->constant = 1;
        s = termset_new(design_ref_of(d));
        // Row 0 (the base level of a) was dropped; rows of a, b, c.x#a and
        // the constant are general; a#b's rows span e4, e5 and e6 + e7 (row 7
        // was dropped, row 4 and 5 are not orthogonal).
        for (int i : {1, 2, 3, 8, 9, 10})
            for (int j = 0; j < K; j++) G[(size_t)i * K + j] = (double)((i + 2) * (j + 3) % 7) - 3.0 + 0.25 * j;
        row(4)[4] = row(4)[5] = 1;
        row(5)[5] = 2;
        row(6)[6] = row(6)[7] = 1;
        W.assign((size_t)g_set.matsize * g_set.matsize, 0.0);
        A.assign((size_t)g_set.matsize, -1);
    }
    void TearDown() override
    {
        anova_terms_free(s);
        yanova_design_free(d);
        for (const char* name : {"H", "L", "C", "Cc", "Ac"}) mat_drop_kind(NK_EST_RESULT, name);
        mat_cur_kind = saved_kind;
    }
    double* row(int i) { return &G[(size_t)i * K]; }
    void term(design_tables& t, std::vector<int16_t> vars, std::vector<uint8_t> kinds, uint8_t op,
              std::vector<std::vector<float>> cells)
    {
        const int n = (int)vars.size();
        std::vector<uint8_t> ops((size_t)n, op);
        ops[(size_t)n - 1] = 0;
        int off = -1;
        ASSERT_EQ(design_add_term(t, n, vars.data(), kinds.data(), ops.data(), 0, &off), 0);
        for (auto& c : cells) ASSERT_GT(design_add_cell(t, off, c.data()), 0);
    }
    // Tests one term of (position, continuous flag) pairs.
    int test(std::vector<std::pair<int, int>> vars, int* nA)
    {
        EXPECT_NE(mat_store("H", MAT_FULL, G.data(), K, 0, 0, K - 1, K - 1), nullptr);
        int k = 0;
        for (auto& [pos, flag] : vars) {
            s->entries[k] = (int16_t)pos;
            s->cflags[k++] = (uint8_t)flag;
        }
        s->nterms = 1;
        s->ends[0] = k;
        termset_finish(s);
        EXPECT_EQ(termset_resolve(s, design_ref_of(d)), 0);
        return term_hypothesis(design_ref_of(d), s, nA, A.data(), W.data());
    }
    std::vector<double> stored(const char* name, int* rows)
    {
        matrix_handle h;
        if (!mat_lookup(name, &h)) return *rows = -1, std::vector<double>();
        std::vector<double> out((size_t)h.rows * h.cols);
        mat_to_array(&h, out.data());
        *rows = h.rows;
        EXPECT_EQ(h.cols, K);
        return out;
    }
};

TEST_F(AnovaHypothesis, MainEffectLosesItsProjectionOnTheContainingInteraction)
{
    int nA = 0;
    ASSERT_EQ(test({{0, 0}}, &nA), 0);
    ASSERT_EQ(nA, 1);  // the dropped base row is gone
    EXPECT_EQ(A[0], 1);
    int r = 0;
    std::vector<double> H = stored("L", &r);
    ASSERT_EQ(r, 1);
    // Only a#b contains a (c.x#a holds a continuous variable a lacks): the
    // row of a keeps its entries outside columns 4-7, loses those at 4 and
    // 5, and at 6 and 7 keeps its difference from their mean.
    const double* g = row(1);
    const double m = (g[6] + g[7]) / 2;
    for (int j = 0; j < K; j++) {
        double want = j == 4 || j == 5 ? 0.0 : j == 6 || j == 7 ? g[j] - m : g[j];
        EXPECT_NEAR(H[(size_t)j], want, 1e-12) << j;
    }
}

TEST_F(AnovaHypothesis, HighestInteractionIsItsNonzeroRows)
{
    int nA = 0;
    ASSERT_EQ(test({{1, 0}, {0, 0}}, &nA), 0);  // typed b#a
    ASSERT_EQ(nA, 3);
    EXPECT_EQ(A[0], 4);
    EXPECT_EQ(A[2], 6);
    int r = 0;
    std::vector<double> H = stored("L", &r);
    ASSERT_EQ(r, 3);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < K; j++) EXPECT_EQ(H[(size_t)i * K + j], row(4 + i)[j]) << i << " " << j;
}

TEST_F(AnovaHypothesis, CollinearTerms)
{
    // Every row of b dropped: a#b contains b, and the hypothesis has no rows.
    for (int i : {2, 3})
        for (int j = 0; j < K; j++) row(i)[j] = 0;
    int nA = -1, r = 0;
    ASSERT_EQ(test({{1, 0}}, &nA), 0);
    EXPECT_EQ(nA, 0);
    // Every row of c.x#a dropped and nothing contains it: no matrix at all.
    for (int i : {8, 9})
        for (int j = 0; j < K; j++) row(i)[j] = 0;
    ASSERT_EQ(test({{0, 0}, {2, 1}}, &nA), 0);
    EXPECT_EQ(nA, 0);
    stored("L", &r);
    EXPECT_EQ(r, -1);
}

}  // namespace
