// Repeated-measures pieces of current anova: matching a term by its
// variables and kinds, and the consistency checks of the saved
// repeated-measures objects that the tables read back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/base/nobj.h"
#include "stats/anova/anova.h"

namespace {

// Each test gets its own design, but the saved objects are found by name under NK_EST_RESULT and
// outlive it, so TearDown must free them too. One test adds crossed terms through add and passes
// the returned offsets to anova_term_match. The other saves objects through put and checks the
// return code of anova_repeated_tables.
struct AnovaRepeated : testing::Test {
    anova_design* d = nullptr;
    void SetUp() override { d = yanova_design_new(nullptr); }
    void TearDown() override
    {
        yanova_design_free(d);
        for (const char* name : {"repeated", "gg", "hf", "box", "subv", "beto"})
            if (void* p = nobj_find_quiet(name, NK_EST_RESULT)) nobj_free(p);
    }
    int add(std::vector<int16_t> vars, std::vector<uint8_t> kinds)
    {
        design_tables t = design_tables_of(d);
        // An operator joins a variable to the next one, so the last slot is 0: {3, 5} gets
        // {TERM_OP_CROSS, 0}. vars must not be empty, since back() needs an element.
        std::vector<uint8_t> ops(vars.size(), TERM_OP_CROSS);
        ops.back() = 0;
        int off = -1;
        EXPECT_EQ(design_add_term(t, (int)vars.size(), vars.data(), kinds.data(), ops.data(), 0, &off), 0);
        return off;
    }
};

void put(const char* name, int value, const void* data, int size)
{
    if (void* old = nobj_find_quiet(name, NK_EST_RESULT)) nobj_free(old);
    void* p = nobj_create_tagged(name, NK_EST_RESULT, value, size, 12, -1);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, data, (size_t)size);
}

TEST_F(AnovaRepeated, TermMatchTakesVariablesAndKindsAsAMultiset)
{
    const int ab = add({3, 5}, {0, 0});
    const int xa = add({7, 3}, {1, 0});
    // A kind travels with its variable. The term xa holds 7 as continuous and 3 as categorical, so
    // {3, 7} matches with kinds {0, 1} but not with {1, 0}.
    struct { int off, n; std::vector<int16_t> vars; std::vector<uint8_t> kinds; bool match; } cases[] = {
        {ab, 2, {3, 5}, {0, 0}, true},   {ab, 2, {5, 3}, {0, 0}, true},  // order does not matter
        {ab, 1, {3}, {0}, false},        {ab, 2, {3, 3}, {0, 0}, false}, // count and multiplicity do
        {ab, 2, {3, 5}, {1, 0}, false},                                   // a continuous occurrence is another term
        {xa, 2, {3, 7}, {0, 1}, true},   {xa, 2, {3, 7}, {1, 0}, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(anova_term_match(d, c.off, c.n, c.vars.data(), c.kinds.data()), c.match)
            << c.off << " " << c.vars[0];
}

TEST_F(AnovaRepeated, TablesRefuseInconsistentSavedObjects)
{
    EXPECT_EQ(anova_repeated_tables(d, 11, 0), 0);  // nothing saved: no tables
    const int16_t vars[5] = {1, 2, 3, 4, 5};
    const double eps[16] = {0};
    const int32_t beto = 0;
    struct { int nvars, ngg, nhf, nbox; bool subv, beto; int rc; } cases[] = {
        {5, 1, 1, 1, true, true, 9121},  {1, 1, 2, 1, true, true, 9122}, {1, 1, 1, 3, true, true, 9123},
        {1, 16, 16, 16, true, true, 9124}, {1, 0, 0, 0, true, true, 9125}, {1, 1, 1, 1, false, true, 9127},
        {1, 1, 1, 1, true, false, 9132},
    };
    for (auto& c : cases) {
        // Without the reset, objects of the preceding case would remain: the 9127 case would still
        // find the subv saved for 9125.
        TearDown();
        SetUp();
        put("repeated", c.nvars, vars, 2 * c.nvars);
        put("gg", c.ngg, eps, sizeof eps);
        put("hf", c.nhf, eps, sizeof eps);
        put("box", c.nbox, eps, sizeof eps);
        if (c.subv) put("subv", 1, "s", 1);
        if (c.beto) put("beto", 0, &beto, 4);
        EXPECT_EQ(anova_repeated_tables(d, 11, 0), c.rc) << c.rc;
    }
    // The last case left beto unsaved, so 9120 here also shows that the variable count is refused
    // before a missing beto.
    put("repeated", 0, vars, 0);
    EXPECT_EQ(anova_repeated_tables(d, 11, 0), 9120);
}

}  // namespace
