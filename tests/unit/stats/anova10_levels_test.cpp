// Level numbers of version-10 anova designs: small positive integer values
// keep their value, anything else is numbered by rank; cells end in level
// order, and a continuous variable's occurrences get level 0.
#include <gtest/gtest.h>

#include <vector>

#include "stats/anova/anova.h"

namespace {

// A design of one term over the given variables (kinds 0 categorical, 1
// continuous), with one cell per row of keys in the order given; the cell
// columns are 2, 3, ... in that order.
anova_design* one_term(const std::vector<uint8_t>& kinds, const std::vector<std::vector<float>>& cells)
{
    anova_design* d = anova_design_new(nullptr);
    const int n = (int)kinds.size(), E = (int)cells.size();
    d->nvars = (int16_t)n;
    for (int i = 0; i < n; i++) {
        d->vars[i] = (int16_t)(i + 1);
        d->kinds[i] = kinds[(size_t)i];
    }
    uint8_t* c = d->chain;
    const int len = 14 + 3 * n + E * term_cell_size(n);
    chain_put_i32(c, len);
    chain_put_i32(c + 4, TERM_LINK_RESIDUAL);
    chain_put_i16(c + 8, 0);
    c[10] = (uint8_t)n;
    chain_put_i16(c + 11, (int16_t)E);
    c[13] = 0;
    for (int i = 0; i < n; i++) {
        chain_put_i16(c + 14 + 2 * i, (int16_t)i);
        c[14 + 2 * n + i] = i + 1 < n ? TERM_OP_CROSS : TERM_OP_NONE;
    }
    for (int k = 0; k < E; k++) {
        uint8_t* cell = c + 14 + 3 * n + k * term_cell_size(n);
        chain_put_i16(cell, (int16_t)(k + 2));
        for (int i = 0; i < n; i++) {
            chain_put_i16(cell + 2 + 6 * i, 0);
            chain_put_f32(cell + 4 + 6 * i, cells[(size_t)k][(size_t)i]);
        }
    }
    chain_put_i32(c + len, 0);
    d->nterms = 1;
    d->ncells = (int16_t)E;
    return d;
}

std::vector<int> levels_of(const anova_design* d, int var)
{
    std::vector<int> out;
    const int n = term_nvars(d->chain, 0);
    int cell = term_cells_at(d->chain, 0, false);
    for (int k = 0; k < term_ncells(d->chain, 0); k++, cell += term_cell_size(n))
        out.push_back(cell_level(d->chain, cell, var));
    return out;
}

TEST(Anova10Levels, SmallPositiveIntegersKeepTheirValueElseRank)
{
    struct { std::vector<float> keys; std::vector<int> levels; } cases[] = {
        {{5, 1, 2}, {1, 2, 5}},       // integers 1..99 keep their value, cells sorted
        {{0, 1, 2}, {1, 2, 3}},       // 0 is not above 0: ranks
        {{1, 2, 100}, {1, 2, 3}},     // 100 is beyond 99
        {{2, 1.5f}, {1, 2}},          // a fraction
        {{3, -1}, {1, 2}},            // a negative value
    };
    for (auto& c : cases) {
        std::vector<std::vector<float>> cells;
        for (float k : c.keys) cells.push_back({k});
        anova_design* d = one_term({0}, cells);
        anova10_levels(d);
        EXPECT_EQ(levels_of(d, 0), c.levels) << c.keys[0];
        anova_design_free(d);
    }
}

TEST(Anova10Levels, CellsOrderedByLevelsInTermOrderAndColumnsTravelWithThem)
{
    // a*b with cells met as (2,1), (1,2), (1,1), (2,2).
    anova_design* d = one_term({0, 0}, {{2, 1}, {1, 2}, {1, 1}, {2, 2}});
    anova10_levels(d);
    EXPECT_EQ(levels_of(d, 0), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(levels_of(d, 1), (std::vector<int>{1, 2, 1, 2}));
    std::vector<int> cols;
    int cell = term_cells_at(d->chain, 0, false);
    for (int k = 0; k < 4; k++, cell += term_cell_size(2)) cols.push_back(cell_column(d->chain, cell));
    EXPECT_EQ(cols, (std::vector<int>{4, 3, 2, 5}));  // each cell keeps the column it was met under
    anova_design_free(d);
}

TEST(Anova10Levels, ContinuousOccurrencesHaveLevelZero)
{
    const float cont = 1.7014118346046923e38f;
    anova_design* d = one_term({1, 0}, {{cont, 3}, {cont, 1}});
    anova10_levels(d);
    EXPECT_EQ(levels_of(d, 0), (std::vector<int>{0, 0}));
    EXPECT_EQ(levels_of(d, 1), (std::vector<int>{1, 3}));
    anova_design_free(d);
}

}  // namespace
