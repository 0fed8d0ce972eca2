// Anova and manova designs: chain buffer sizes, save and load in the four
// forms, term building with error links, and term sets against the chain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/anova.h"

namespace {

// Keeps matsize as the tests found it and drops the saved designs they made.
struct AnovaDesign : testing::Test {
    // Read when the fixture is constructed, before a test body can change the setting.
    int matsize = g_set.matsize;
    void TearDown() override
    {
        g_set.matsize = matsize;
        // The save functions leave named objects behind that would be found by the loaders of a
        // later test. The quiet lookup lets a test that saved nothing pass through here.
        for (const char* name : {"anova", "yanova", "manova", "zmanova"})
            if (void* p = nobj_find_quiet(name, NK_EST_RESULT)) nobj_free(p);
    }
};

// Adds a term of factor (kind 0) and continuous (kind 1) variables joined by
// op, with one cell per row of levels.
int add(design_tables& t, std::vector<int16_t> vars, std::vector<uint8_t> kinds, uint8_t op,
        std::vector<std::vector<float>> cells, int slash = 0)
{
    const int n = (int)vars.size();
    std::vector<uint8_t> ops((size_t)n, op);
    // An operator stands between a variable and the next one, so the last has none: three crossed
    // variables give cross, cross, 0.
    ops[(size_t)n - 1] = 0;
    int off = -1;
    EXPECT_EQ(design_add_term(t, n, vars.data(), kinds.data(), ops.data(), slash, &off), 0);
    // A positive result is the column of the new cell and a negative one is an error code. The
    // returned off stays valid while later terms are appended, but moves if cells are added to an
    // earlier term.
    for (auto& c : cells) EXPECT_GT(design_add_cell(t, off, c.data()), 0);
    return off;
}

// The size is not proportional to matsize: the version-10 form gets 100 bytes per unit at 400 but
// 88 at 11000, and the other form 105 and then 96. The last case reaches the upper bound.
TEST_F(AnovaDesign, ChainBufferSizesFollowMatsizeWithinBounds)
{
    struct { int form, matsize, bytes; } cases[] = {
        {FORM_ANOVA10, 400, 40000},   {FORM_YANOVA, 400, 42000},     {FORM_MANOVA10, 400, 40000},
        {FORM_ZMANOVA, 400, 42000},   {FORM_ANOVA10, 11000, 968000}, {FORM_YANOVA, 11000, 1056000},
        {FORM_YANOVA, 100000, ANOVA_CHAIN_MAX},
    };
    for (auto& c : cases) EXPECT_EQ(anova_chain_size(c.form, c.matsize), c.bytes) << c.form << " " << c.matsize;
    // The design takes its capacities from the current setting, so this must come before the
    // allocation.
    g_set.matsize = 400;
    anova_design* d = yanova_design_new(nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->chaincap, 42000);
    EXPECT_EQ(d->cap, 400);
    EXPECT_EQ(d->workcap, 400);
    EXPECT_EQ(anova_chain_used(d->chain), 4);  // an empty chain is its terminator
    yanova_design_free(d);
    yanova_design_free(nullptr);
}

TEST_F(AnovaDesign, TermsCellsAndErrorLinksOfASlashList)
{
    // a / b|a / : a is tested against b|a, b|a against the residual.
    anova_design* d = yanova_design_new(nullptr);
    design_tables t = design_tables_of(d);
    const float m = MISSING_FLOAT;
    int a = add(t, {3}, {0}, 0, {{1}, {2}});
    int ba = add(t, {4, 3}, {0, 0}, TERM_OP_NEST, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, 1);
    // The link is the position of the error term counted from 0, so 1 means b|a. It was filled in
    // by the later slash term, as a itself was added without one.
    EXPECT_EQ(term_link(d->chain, a), 1);
    EXPECT_EQ(term_link(d->chain, ba), TERM_LINK_ERROR);
    int x = add(t, {5}, {1}, 0, {{m}});
    // A term added after the slash pair does not join it and is tested against the residual.
    EXPECT_EQ(term_link(d->chain, x), TERM_LINK_RESIDUAL);

    design_ref r = design_ref_of(d);
    // a's cells were added before b|a's record existed; the record kept its place.
    EXPECT_EQ(term_ncells(d->chain, a), 2);
    // A one-variable term has 18 bytes before its cells, and each cell takes 8, so two cells make
    // 34.
    EXPECT_EQ(term_length(d->chain, a), 4 + 14 + 2 * 8);
    EXPECT_EQ(term_ncells(d->chain, ba), 4);
    EXPECT_EQ(term_op(d->chain, ba, 0, true), TERM_OP_NEST);
    EXPECT_EQ(term_op(d->chain, ba, 1, true), TERM_OP_NONE);
    // The cells have equal size within a term, so the fourth starts three cell sizes after the
    // first.
    const int cell = term_cells_at(d->chain, ba, true) + 3 * term_cell_size(2);
    // Columns run on across terms: a holds 1 and 2, b|a holds 3 to 6.
    EXPECT_EQ(cell_column(d->chain, cell), 6);
    EXPECT_EQ(cell_level(d->chain, cell, 1), 2);
    EXPECT_EQ(term_cflag(d->chain, x, 0, true), 1);
    // The missing value passed as the key of a continuous variable is recorded as level 0.
    EXPECT_EQ(cell_level(d->chain, term_cells_at(d->chain, x, true), 0), 0);
    EXPECT_EQ(d->ncells, 7);
    EXPECT_EQ(d->nterms, 3);
    // Variable 3 appears in two terms but is entered once, which leaves 3, 4 and 5.
    EXPECT_EQ(d->nvars, 3);
    EXPECT_EQ(term_next(r, x), -1);
    EXPECT_EQ(term_at_position(r, 1), ba);
    EXPECT_EQ(term_find_by_ordinal(r, 2), x);
    EXPECT_EQ(term_find_by_ordinal(r, 7), -1);
    yanova_design_free(d);
}

TEST_F(AnovaDesign, CellsAddedAfterAllTermsMoveTheLaterRecords)
{
    // The stripe builder appends every record first and then the cells.
    anova_design* d = yanova_design_new(nullptr);
    design_tables t = design_tables_of(d);
    int a = add(t, {1}, {0}, 0, {});
    // The offset is not kept, since it goes stale as soon as a cell is inserted into the first
    // term.
    add(t, {2}, {0}, 0, {});
    float one = 1, two = 2;
    EXPECT_EQ(design_add_cell(t, a, &one), 1);
    EXPECT_EQ(design_add_cell(t, a, &two), 2);
    design_ref r = design_ref_of(d);
    // Looked up by position after the inserts: the second record has moved up by the two cells of
    // 8 bytes.
    const int b = term_at_position(r, 1);
    EXPECT_EQ(b, a + 4 + 14 + 2 * 8);
    EXPECT_EQ(term_nvars(d->chain, b), 1);
    EXPECT_EQ(design_add_cell(t, b, &one), 3);
    // Two one-variable records of 18 bytes, three cells of 8 and the 4-byte terminator make 64.
    EXPECT_EQ(anova_chain_used(d->chain), 2 * 18 + 3 * 8 + 4);
    yanova_design_free(d);
}

TEST_F(AnovaDesign, VariableUsedBothWaysAndBadKindByte)
{
    anova_design* d = yanova_design_new(nullptr);
    design_tables t = design_tables_of(d);
    add(t, {7}, {0}, 0, {{1}});
    add(t, {7, 8}, {1, 0}, TERM_OP_CROSS, {{MISSING_FLOAT, 1}});
    // The stored kind is a set of bits and not the kind passed in: 2 for a categorical use, 1 for
    // a continuous one. Variable 7 was used both ways and has 3, variable 8 has 2.
    EXPECT_EQ(d->kinds[0], 3);
    EXPECT_EQ(d->kinds[1], 2);
    int16_t v[] = {9};
    // A kind passed to design_add_term must be 0 or 1; the stored code 2 is refused, with a
    // different return code for anova and manova designs.
    uint8_t k[] = {2}, o[] = {0};
    int off;
    EXPECT_EQ(design_add_term(t, 1, v, k, o, 0, &off), 9137);
    yanova_design_free(d);
    manova_design* md = zmanova_design_new(nullptr);
    md->ndep = 2;
    design_tables mt = design_tables_of(md);
    int16_t v7[] = {7};
    EXPECT_EQ(design_add_term(mt, 1, v7, k, o, 0, &off), 9237);
    zmanova_design_free(md);
}

TEST_F(AnovaDesign, ManovaCellColumnsCountFromTheDependentVariables)
{
    manova_design* d = zmanova_design_new(nullptr);
    // Must be set before cells are added, because the first cell column is taken from it: with two
    // dependent variables the cells start at 2, where an anova design starts at 1.
    d->ndep = 2;
    design_tables t = design_tables_of(d);
    int16_t v[] = {3};
    uint8_t k[] = {0}, o[] = {0};
    int off;
    ASSERT_EQ(design_add_term(t, 1, v, k, o, 0, &off), 0);
    float one = 1, two = 2;
    EXPECT_EQ(design_add_cell(t, off, &one), 2);
    EXPECT_EQ(design_add_cell(t, off, &two), 3);
    zmanova_design_free(d);
}

TEST_F(AnovaDesign, CellsStopAtMatsize)
{
    g_set.matsize = 12;
    anova_design* d = yanova_design_new(nullptr);
    design_tables t = design_tables_of(d);
    int16_t v[] = {3};
    uint8_t k[] = {0}, o[] = {0};
    int off;
    ASSERT_EQ(design_add_term(t, 1, v, k, o, 0, &off), 0);
    int last = 0;
    // The loop stops at the first negative result, so last keeps the error code. Columns 1 to 11
    // fit, and the twelfth cell would reach matsize.
    for (int i = 1; i <= 12 && last >= 0; i++) {
        float f = (float)i;
        last = design_add_cell(t, off, &f);
    }
    // The code is negated so that it cannot be mistaken for a column number. The refused cell is
    // not counted in ncells.
    EXPECT_EQ(last, -RC_TERMS_FULL);
    EXPECT_EQ(d->ncells, 11);
    yanova_design_free(d);
}

TEST_F(AnovaDesign, AnovaSaveAndLoadRoundTrip)
{
    g_set.matsize = 400;
    anova_design* d = yanova_design_new(nullptr);
    design_tables t = design_tables_of(d);
    add(t, {3}, {0}, 0, {{1}, {2}, {3}});
    add(t, {3, 4}, {0, 1}, TERM_OP_CROSS, {{1, MISSING_FLOAT}}, 1);
    d->ymean = 2.5;
    d->depvar = 2;
    std::strcpy(d->depname, "y");
    d->constant = d->dev = d->sstype = d->wscale = 1;
    // The second argument comes back as the value in the object's header.
    void* saved = yanova_design_save(d, 5);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(nobj_head(saved)->tag1, ANOVA_TAG_YANOVA);
    EXPECT_EQ(nobj_head(saved)->tag2, -1);
    EXPECT_EQ(nobj_head(saved)->value, 5);
    // Another form's loader does not take it.
    EXPECT_EQ(anova_design_load(nullptr), nullptr);

    // A different setting shows which capacities of the loaded design come from the saved one and
    // which from the current matsize.
    g_set.matsize = 800;
    char* mark = mem_scratch_mark();
    anova_design* e = yanova_design_load(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->cap, 2);  // the saved nvars, not matsize
    EXPECT_EQ(e->workcap, 400);  // kept from the run that saved it
    // The loaded chain is cut to the bytes in use, terminator included, and not given the full
    // buffer size.
    EXPECT_EQ(e->chaincap, anova_chain_used(d->chain));
    EXPECT_EQ(e->scratch, nullptr);
    EXPECT_EQ(e->ymean, 2.5);
    EXPECT_STREQ(e->depname, "y");
    EXPECT_EQ(e->nterms, 2);
    EXPECT_EQ(e->ncells, 4);
    EXPECT_EQ(e->kinds[1], 1);
    EXPECT_EQ(std::memcmp(e->chain, d->chain, (size_t)anova_chain_used(d->chain)), 0);
    yanova_design_free(e);
    // Loading and freeing together must leave the scratch stack where it was before the load.
    EXPECT_EQ(mem_scratch_mark(), mark);
    yanova_design_free(d);
}

TEST_F(AnovaDesign, ManovaSaveAndLoadKeepDependentVariables)
{
    for (int form : {FORM_MANOVA10, FORM_ZMANOVA}) {
        manova_design* d = form == FORM_ZMANOVA ? zmanova_design_new(nullptr) : manova10_design_new(nullptr);
        d->ndep = 3;
        for (int i = 0; i < 3; i++) {
            d->depvars[i] = (int16_t)(i + 1);
            d->ymeans[i] = 0.5 * i;
        }
        d->nobs = 17;
        d->ncoef = 4;
        void* saved = form == FORM_ZMANOVA ? zmanova_design_save(d, 4) : manova10_design_save(d, 4);
        ASSERT_NE(saved, nullptr);
        manova_design* e = form == FORM_ZMANOVA ? zmanova_design_load(nullptr) : manova10_design_load(nullptr);
        ASSERT_NE(e, nullptr);
        // The capacity for dependent variables shrinks to the number saved.
        EXPECT_EQ(e->mcap, 3);
        EXPECT_EQ(e->depvars[2], 3);
        EXPECT_EQ(e->ymeans[2], 1.0);
        EXPECT_EQ(e->nobs, 17);
        EXPECT_EQ(e->ncoef, 4);
        EXPECT_EQ(anova_chain_used(e->chain), 4);
        manova10_design_free(e);
        manova10_design_free(d);
        // Freed inside the loop, so that the next form starts without a saved design from this
        // one.
        nobj_free(saved);
    }
}

TEST_F(AnovaDesign, VersionTenFreeGivesBackTheScratchBlock)
{
    char* mark = mem_scratch_mark();
    anova_design* d = anova_design_new(nullptr);
    // The test puts the block into the design itself; from then on the design owns it, and freeing
    // the design must bring the mark back.
    d->scratch = mem_scratch_take();
    ASSERT_NE(d->scratch, nullptr);
    EXPECT_NE(mem_scratch_mark(), mark);
    anova_design_free(d);
    EXPECT_EQ(mem_scratch_mark(), mark);
}

// A model a b a#b c.x#a: typed terms resolve to the model's own.
struct TermSets : AnovaDesign {
    anova_design* d = nullptr;
    term_set* s = nullptr;
    int ab = -1, xa = -1;
    void SetUp() override
    {
        // Variables 1, 2 and 3 enter the design in that order, so the term sets below refer to
        // them by positions 0, 1 and 2.
        d = yanova_design_new(nullptr);
        design_tables t = design_tables_of(d);
        add(t, {1}, {0}, 0, {{1}, {2}});
        add(t, {2}, {0}, 0, {{1}, {2}});
        ab = add(t, {1, 2}, {0, 0}, TERM_OP_CROSS, {{1, 1}});
        xa = add(t, {3, 1}, {1, 0}, TERM_OP_CROSS, {{MISSING_FLOAT, 1}});
        // Made once the model is complete, as the set is built from a reference to the finished
        // design.
        s = termset_new(design_ref_of(d));
    }
    void TearDown() override
    {
        anova_terms_free(s);
        yanova_design_free(d);
        AnovaDesign::TearDown();
    }
    // Fills the set from terms of (position, flag) pairs.
    void fill(std::vector<std::vector<std::pair<int, int>>> terms)
    {
        // Runs on over the terms, so ends holds cumulative counts: a and b#a give ends 1 and 3. A
        // second call overwrites the set from its start.
        int k = 0;
        s->nterms = (int)terms.size();
        for (size_t i = 0; i < terms.size(); i++) {
            for (auto& [pos, flag] : terms[i]) {
                s->entries[k] = (int16_t)pos;
                s->cflags[k++] = (uint8_t)flag;
            }
            s->ends[i] = k;
        }
        // Must follow the entries, flags and ends, from which it derives the sorted and distinct
        // lists.
        termset_finish(s);
    }
};

TEST_F(TermSets, TypedOrderResolvesToTheModelOrder)
{
    fill({{{1, 0}, {0, 0}}});  // b#a
    // Sorting is already done before the resolve, while entries keep the typed order until
    // termset_resolve rewrites them.
    EXPECT_EQ(s->sorted[0], 0);
    ASSERT_EQ(termset_resolve(s, design_ref_of(d)), 0);
    EXPECT_EQ(s->entries[0], 0);
    EXPECT_EQ(s->entries[1], 1);
    EXPECT_EQ(s->ops[0], TERM_OP_CROSS);
    EXPECT_EQ(s->ops[1], TERM_OP_NONE);
}

TEST_F(TermSets, DistinctVariablesCountOncePerFlag)
{
    fill({{{0, 0}}, {{1, 0}, {0, 0}}});  // a and a#b
    EXPECT_EQ(s->ndistinct, 2);
    fill({{{0, 0}, {2, 1}}, {{2, 0}}, {{2, 1}}});  // a#c.x, i.x, c.x
    // The four entries are (0,0), (2,1), (2,0) and (2,1). The repeated pair counts once, while
    // variable 2 appears under both flags, with flag 0 first.
    EXPECT_EQ(s->ndistinct, 3);
    EXPECT_EQ(s->distinct[1], 2);
    EXPECT_EQ(s->distinct_cflags[1], 0);
    EXPECT_EQ(s->distinct_cflags[2], 1);
}

TEST_F(TermSets, ContinuousAndFactorUsesAreDifferentTerms)
{
    design_ref r = design_ref_of(d);
    int16_t vars[] = {0, 2};
    uint8_t cont[] = {0, 1}, fact[] = {0, 0};
    // The variables are given as a, c but the model has c.x#a, so the search does not depend on
    // their order. It does depend on the flags: the same pair with both as factors is not found.
    EXPECT_EQ(term_find_by_vars(r, vars, cont, 2), xa);
    EXPECT_EQ(term_find_by_vars(r, vars, fact, 2), -1);
    fill({{{2, 0}, {0, 0}}});  // i.x#a is not in the model
    EXPECT_EQ(termset_resolve(s, r), RC_TERM_NOT_IN_MODEL);
    fill({{{0, 0}, {2, 1}}});
    ASSERT_EQ(termset_resolve(s, r), 0);
    EXPECT_EQ(s->entries[0], 2);  // the model wrote c.x first
    EXPECT_EQ(s->cflags[0], 1);
}

TEST_F(TermSets, OneTermSetFromARecord)
{
    // Takes the byte offset of the record and fills the set completely, distinct list included,
    // without a call to termset_finish by the test.
    ASSERT_EQ(termset_from_term(ab, s, design_ref_of(d)), 0);
    EXPECT_EQ(s->nterms, 1);
    EXPECT_EQ(s->ends[0], 2);
    EXPECT_EQ(s->ndistinct, 2);
    EXPECT_EQ(s->ops[0], TERM_OP_CROSS);
}

TEST(AnovaSort, ExchangeSortAndFlaggedUnique)
{
    int16_t v[] = {5, 2, 5, 1, 2};
    uint8_t f[] = {0, 1, 1, 0, 1};
    // The flags move along with their values, so the two 2s both keep flag 1 and become equal
    // neighbours.
    shorts_sort(v, f, 5);
    EXPECT_EQ(std::vector<int16_t>(v, v + 5), (std::vector<int16_t>{1, 2, 2, 5, 5}));
    EXPECT_EQ(f[0], 0);
    // Runs of equal (value, flag) pairs collapse; the two 5s differ in flag.
    EXPECT_EQ(flagged_unique(5, f, v), 4);
    // After the collapse the values are 1, 2, 5, 5. The 5s have flags 0 and 1, and the sum accepts
    // them in either order.
    EXPECT_EQ(f[3] + f[2], 1);
}

}  // namespace
