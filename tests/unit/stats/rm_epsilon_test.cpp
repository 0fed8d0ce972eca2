// Repeated-measures epsilons against R's sphericity corrections
// (rm_epsilon_table.inc), the Helmert contrast rows, the choice of the
// reference subject and the rules that make an epsilon missing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "stats/anova/epsilon.h"

namespace {

#include "tests/unit/stats/rm_epsilon_table.inc"

TEST(RmEpsilon, GreenhouseGeisserAndHuynhFeldtMatchR)
{
    int idx = 0;
    for (const auto& row : kRmEpsRows) {
        const double* in[2];
        int nin = 0;
        if (row.subset & 1) in[nin++] = row.a;
        if (row.subset & 2) in[nin++] = row.b;
        std::vector<double> M;
        const int p = rm_contrast_rows(in, nin, row.cells, &M);
        ASSERT_EQ((int)M.size(), p * row.cells);
        // Rows are orthonormal contrasts: unit length, mutually orthogonal, summing to zero.
        for (int i = 0; i < p; i++) {
            double sum = 0;
            for (int c = 0; c < row.cells; c++) sum += M[(size_t)i * row.cells + c];
            EXPECT_NEAR(sum, 0, 1e-12) << "case " << idx;
            for (int j = 0; j <= i; j++) {
                double dot = 0;
                for (int c = 0; c < row.cells; c++)
                    dot += M[(size_t)i * row.cells + c] * M[(size_t)j * row.cells + c];
                EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-12) << "case " << idx;
            }
        }
        std::vector<double> A((size_t)p * p);
        rm_quad_form(M.data(), p, row.cells, row.S, row.cells, A.data());
        // With one between-subjects group the error term is the subjects:
        // n of them, n - 1 df; the term's df is p.
        const rm_epsilon e = rm_epsilons(A.data(), p, p, row.n, row.n - 1, true);
        EXPECT_NEAR(e.box, 1.0 / p, 1e-15);
        EXPECT_NEAR(e.gg, row.gg, 1e-9 * row.gg) << "case " << idx;
        EXPECT_NEAR(e.hf, row.hf, 1e-9 * row.hf) << "case " << idx;
        idx++;
    }
}

TEST(RmEpsilon, HelmertRowsWithUnequalCounts)
{
    const double v[6] = {3, 1, 3, 2, 1, 3};  // levels 1 (2 cells), 2 (1), 3 (3)
    std::vector<double> rows;
    ASSERT_EQ(rm_helmert_rows(v, 6, &rows), 2);
    const std::vector<double> want = {0, 1, 0, -2, 1, 0,  // level 2 against level 1
                                      -3, 3, -3, 3, 3, -3};  // level 3 against 1 and 2
    EXPECT_EQ(rows, want);
    const double constant[3] = {5, 5, 5};
    rows.clear();
    EXPECT_EQ(rm_helmert_rows(constant, 3, &rows), 0);
    EXPECT_TRUE(rows.empty());
}

TEST(RmEpsilon, ReferenceSubjectIsTheFirstComplete)
{
    const int subj[] = {1, 1, 2, 2, 2, 3, 3, 3, 4};
    EXPECT_EQ(rm_reference_subject(subj, 9, 3), 2);
    EXPECT_EQ(rm_reference_subject(subj, 9, 2), 0);
    EXPECT_EQ(rm_reference_subject(subj, 9, 1), 8);
    EXPECT_EQ(rm_reference_subject(subj, 9, 4), -1);
    EXPECT_EQ(rm_reference_subject(subj, 0, 1), -1);
}

TEST(RmEpsilon, MissingRules)
{
    const double half[4] = {1, 0, 0, 0};  // gg = 1/2 for p = 2
    struct rule {
        double df_term, n_bse, df_bse;
        bool ok;
        double box, gg, hf;
    } rules[] = {
        {2, 10, 9, true, 0.5, 0.5, (10 * 2 * 0.5 - 2) / (2 * (9 - 1.0))},
        {1, 10, 9, true, 1, MISSING_DOT, MISSING_DOT},   // gg below Box's bound
        {0, 10, 9, true, MISSING_DOT, 0.5, (10 * 2 * 0.5 - 2) / (2 * (9 - 1.0))},  // no df: no bound
        {2, 1, 9, true, 0.5, 0.5, MISSING_DOT},          // hf not positive
        {2, 10, 1, true, 0.5, 0.5, MISSING_DOT},         // hf's divisor zero
        {2, 10, 9, false, 0.5, MISSING_DOT, MISSING_DOT},  // no complete subject
    };
    for (const auto& r : rules) {
        const rm_epsilon e = rm_epsilons(half, 2, r.df_term, r.n_bse, r.df_bse, r.ok);
        EXPECT_EQ(e.box, r.box) << "df " << r.df_term << " n " << r.n_bse << " ok " << r.ok;
        EXPECT_EQ(e.gg, r.gg) << "df " << r.df_term << " n " << r.n_bse << " ok " << r.ok;
        EXPECT_EQ(e.hf, r.hf) << "df " << r.df_term << " n " << r.n_bse << " df_bse " << r.df_bse;
    }
    // One contrast row: gg is exactly 1 and kept; hf may pass 1 and is kept.
    const double one = 2.5;
    const rm_epsilon e = rm_epsilons(&one, 1, 1, 5, 3, true);
    EXPECT_EQ(e.gg, 1);
    EXPECT_DOUBLE_EQ(e.hf, 1.5);
}

}  // namespace
