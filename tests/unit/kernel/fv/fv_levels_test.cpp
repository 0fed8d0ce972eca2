// Levels over the sample, expansion into design columns, column values and
// the text forms of terms and columns.

#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Runs command lines through the factor-variable engine over six observations and checks the
// levels, design columns, column values and texts that come out. The usual path is parse, then the
// level scan, then the expansion, all working on the list that the global g_parse points to.
// Expansion depends on the scan and fails with 171 without it. Because the list, the settings and
// the dataset are shared, the fixture rebuilds the data before a test and clears the list levels
// after it. DOT is the missing value that tests store in the data and expect back from columns.
const double DOT = 0x1p1023;

class FvLevelsTest : public DataCmdTest {
protected:
    // The values of b leave a gap on purpose: where a is 2, b is 1, so the cells (2,2) and (2,3)
    // of a#b have no observations. g has two observations per level, which makes frequency ties.
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("g", ST_DOUBLE);
        add_var("a", ST_BYTE);
        add_var("b", ST_BYTE);
        add_var("x", ST_DOUBLE);
        add_var("w", ST_BYTE);
        add_obs(6);
        put(var("g"), {1, 2, 3, 1, 2, 3});
        put(var("a"), {1, 1, 1, 2, 2, 2});
        put(var("b"), {1, 2, 3, 1, 1, 1});
        put(var("x"), {1, 2, 2.5, 4, 5, 6});
        put(var("w"), {1, 2, 3, 1, 1, 1});
        // Keeps unobserved interaction cells as columns. Some tests switch this to 0, so it has to
        // be set again here for the next one.
        g_set.emptycells = 1;
        take();
    }
    void TearDown() override
    {
        // The lists hang off global levels and would outlive the fixture object, so they are
        // cleared before the base teardown.
        for (int l = 0; l < FV_LEVELS; ++l) fv_clear_level(l);
        DataCmdTest::TearDown();
    }

    // Parses a command line (varlist, if, in, weights) into g_parse.
    int parse(const std::string& line)
    {
        set_line(line);
        // These switches must be in place before the parse. Time-series elements and weights are
        // optional, so the same helper takes "i.g" and "i.g x [fw=w] if a == 1".
        g_parse.fv_elem = 1;
        g_parse.ts_elem = ELEM_OPTIONAL;
        g_parse.weight_elem = ELEM_OPTIONAL;
        g_parse.weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT | WGT_PWEIGHT;
        return parse_command_line(&g_parse, &g_tok);
    }
    // Parses, scans the levels over the context's sample and expands the columns.
    int expand(const std::string& line)
    {
        // Stops at the first nonzero code, so a code checked by a test may come from the parser,
        // the scan or the expansion.
        int rc = parse(line);
        if (rc) return rc;
        // The two zeros mean no marker variable and no weight variable; the sample and weights
        // then come from the if, in and weight parts held in g_parse.
        rc = fv_levels_from_sample(0, g_parse.fv, &g_parse, 0);
        if (rc) return rc;
        return fv_terms_expand(g_parse.fv);
    }
    // Reads the pointer afresh, so after another parse it gives the new list. It is null once
    // fv_varlist_expand has found no factor parts.
    fv_varlist* list() { return g_parse.fv; }
    fv_fvar* fvar(int i) { return list()->fvars[i]; }
    std::string columns()
    {
        std::vector<char> buf(100000);
        EXPECT_EQ(fv_columns_list_text(list(), buf.data(), (int)buf.size(), 0, -1), 0);
        return buf.data();
    }
    std::string terms()
    {
        std::vector<char> buf(100000);
        // This call takes no buffer size, so the buffer has to be generous enough for whatever
        // text the list yields.
        EXPECT_EQ(fv_varlist_text(list(), buf.data(), 0, -1), 0);
        return buf.data();
    }
    // Columns count from 0 but observations from 1: row(2) is the second observation, where g is
    // 2.
    std::vector<double> row(int64_t obs)
    {
        std::vector<double> r;
        for (int c = 0; c < list()->ncols; ++c) r.push_back(fv_column_value(c, list(), obs));
        return r;
    }
};

TEST_F(FvLevelsTest, FactorLevelsSharesAndDefaultBase)
{
    ASSERT_EQ(parse("i.g"), 0);
    EXPECT_EQ(terms(), "i.g");
    ASSERT_EQ(fv_levels_from_sample(0, list(), &g_parse, 0), 0);
    EXPECT_EQ(list()->state, FV_STATE_LEVELS);
    EXPECT_EQ(list()->nobs, 6);
    EXPECT_DOUBLE_EQ(list()->sumw, 6);
    const fv_fvar* g = fvar(0);
    ASSERT_EQ(g->nlevels, 3);
    // base_index counts from 1, while shares and fv_level_index count from 0: level 1 has
    // base_index 1, and level 3 is found at index 2.
    EXPECT_EQ(g->base_index, 1);
    EXPECT_EQ(g->base_value, 1);
    EXPECT_EQ(g->first_level, 1);
    EXPECT_DOUBLE_EQ(g->shares[1], 2.0 / 6);
    // After the scan the text spells out the levels found and the base chosen, where it was plain
    // "i.g" before.
    EXPECT_EQ(terms(), "i(1 2 3)b1.g");
    ASSERT_EQ(fv_terms_expand(list()), 0);
    EXPECT_EQ(columns(), "1b.g 2.g 3.g");
    EXPECT_EQ(list()->nomitted, 1);
    // The second observation has g = 2, so 2.g is 1 and the omitted base column is 0.
    EXPECT_EQ(row(2), (std::vector<double>{0, 1, 0}));
    // Column values are computed from the current data, not kept from the scan. A missing g
    // therefore turns the whole row missing, the omitted base included.
    ds_put_num(DOT, 2, ds_current, var("g"));
    EXPECT_EQ(row(2), (std::vector<double>{DOT, DOT, DOT}));
    EXPECT_EQ(fv_level_index(fvar(0), 3), 2);
}

TEST_F(FvLevelsTest, WeightsIfAndInDefineTheSample)
{
    // The condition admits observations 1 to 3 with weights 1, 2 and 3, so nobs is 3 while sumw is
    // 6.
    ASSERT_EQ(expand("i.g x [fw=w] if a == 1"), 0);
    EXPECT_EQ(list()->nobs, 3);
    EXPECT_DOUBLE_EQ(list()->sumw, 6);
    EXPECT_DOUBLE_EQ(fvar(0)->sumw[2], 3);
    EXPECT_DOUBLE_EQ(fvar(0)->shares[1], 2.0 / 6);
    // The mean of x: (1*1 + 2*2 + 2.5*3) / 6.
    EXPECT_DOUBLE_EQ(list()->svars[0]->mean, 12.5 / 6);
    EXPECT_DOUBLE_EQ(fv_column_mean(1, list()), 2.0 / 6);
    // Observations 4 and 5 hold g = 1 and 2, so level 3 is not found and gets no column.
    ASSERT_EQ(expand("i.g in 4/5"), 0);
    EXPECT_EQ(columns(), "1b.g 2.g");
    // The marker form: the marker variable admits, the weight variable weighs.
    ASSERT_EQ(parse("i.b"), 0);
    // a is nonzero throughout, so all six observations are admitted. The weights sum to
    // 1+2+3+1+1+1 = 9, and b is 1 at observations 1, 4, 5 and 6, which gives 4.
    ASSERT_EQ(fv_levels_from_sample(var("a"), list(), &g_parse, var("w")), 0);
    EXPECT_DOUBLE_EQ(list()->sumw, 9);
    EXPECT_DOUBLE_EQ(fvar(0)->sumw[0], 4);
}

TEST_F(FvLevelsTest, NegativeFrequencyWeightFails)
{
    ds_put_num(-1, 1, ds_current, var("w"));
    EXPECT_EQ(expand("i.g [fw=w]"), 402);
    // Discards the output of the first failure before the second command runs.
    take();
    EXPECT_EQ(expand("i.g [fw=x]"), 401);  // x is 1.5 at one observation
}

TEST_F(FvLevelsTest, BaseRules)
{
    struct row {
        const char* line;  // varlist and sample
        int rc;            // return code
        int base_value;    // base level's value (-1 none)
        const char* cols;  // column texts
    };
    // ib(#4) asks for a fourth position among three levels and fails with 175, whereas ib5 names a
    // value and adds it as a further level. A base_value of -1 stands for no base, yet under ibn
    // the first column still carries the mark bn.
    const row rows[] = {
        {"i.g", 0, 1, "1b.g 2.g 3.g"},
        {"ib(last).g", 0, 3, "1.g 2.g 3b.g"},
        {"ib(#2).g", 0, 2, "1.g 2b.g 3.g"},
        {"ib3.g", 0, 3, "1.g 2.g 3b.g"},
        {"ibn.g", 0, -1, "1bn.g 2.g 3.g"},
        {"ib(freq).g", 0, 1, "1b.g 2.g 3.g"},          // equal weights: the smallest level
        {"ib(freq).b", 0, 1, "1b.b 2.b 3.b"},
        {"ib(freq).b [fw=w]", 0, 3, "1.b 2.b 3b.b"},   // 1: weight 4, 3: weight 3 -> 1 ... see below
        {"i.g if g == 2", 0, -1, "2.g"},                // one level, default rule: no base
        {"ib(first).g if g == 2", 0, 2, "2b.g"},
        {"ib5.g", 0, 5, "1.g 2.g 3.g 5b.g"},            // a base value not in the sample: an empty level
        {"ib(#4).g", 175, -1, ""},
    };
    for (const row& r : rows) {
        if (std::string(r.line) == "ib(freq).b [fw=w]") continue;  // checked below with distinct weights
        ASSERT_EQ(expand(r.line), r.rc) << r.line;
        // A failed row has no expanded list to inspect. Taking the message here also empties the
        // output for the next row.
        if (r.rc) {
            EXPECT_EQ(take_joined(), "factor level out of range") << r.line;
            continue;
        }
        EXPECT_EQ(fvar(0)->base_value, r.base_value) << r.line;
        EXPECT_EQ(columns(), r.cols) << r.line;
    }
    // b: 1 at obs 1,4,5,6 (weights 1,1,1,1 = 4), 2 at obs 2 (2), 3 at obs 3 (3).
    put(var("w"), {1, 2, 9, 1, 1, 1});
    // Level 3 now weighs 9 against 4 for level 1, so the most frequent level is no longer the
    // smallest one.
    ASSERT_EQ(expand("ib(freq).b [fw=w]"), 0);
    EXPECT_EQ(fvar(0)->base_value, 3);
}

TEST_F(FvLevelsTest, LevelListsAndValues)
{
    put(var("g"), {1, 2, 4, 1, 2, 4});
    ASSERT_EQ(expand("i.g"), 0);
    // The levels 1 2 4 have a gap, so first_level is -1 and a level's index can't be worked out by
    // subtraction.
    EXPECT_EQ(fvar(0)->first_level, -1);
    // Value 3 is absent, and 2 is the index of the next larger level, 4. An index alone does not
    // show that the value was found.
    EXPECT_EQ(fv_level_index(fvar(0), 3), 2);
    // Listed levels close the set: 2 and 4 are dropped, 5 is kept with weight 0, omitted.
    ASSERT_EQ(expand("i(1 5).g"), 0);
    EXPECT_EQ(columns(), "1b.g 5o.g");
    EXPECT_DOUBLE_EQ(fvar(0)->sumw[1], 0);
    // o2. flags a found level omitted without closing the set.
    ASSERT_EQ(expand("io2.g"), 0);
    EXPECT_EQ(columns(), "1b.g 2o.g 4.g");
    EXPECT_EQ(terms(), "i(1 2 4)b1o2.g");
}

TEST_F(FvLevelsTest, InvalidFactorValues)
{
    ds_put_num(2.5, 2, ds_current, var("g"));
    EXPECT_EQ(expand("i.g"), 452);
    EXPECT_EQ(take_joined(), "g: factor variables may not contain noninteger values");
    // Overwrites the same observation, so one invalid value is present at a time and the message
    // belongs to it.
    ds_put_num(-1, 2, ds_current, var("g"));
    EXPECT_EQ(expand("i.g"), 452);
    EXPECT_EQ(take_joined(), "g: factor variables may not contain negative values");
    // A missing value is skipped under an if-condition, but fails where a marker admits it.
    ds_put_num(DOT, 2, ds_current, var("g"));
    EXPECT_EQ(expand("i.g"), 0);
    // Level 2 survives the skipped observation because observation 5 also has g = 2.
    EXPECT_EQ(fvar(0)->nlevels, 3);
    ASSERT_EQ(parse("i.g"), 0);
    // w is nonzero at each observation, so as a marker it admits the one where g is missing.
    EXPECT_EQ(fv_levels_from_sample(var("w"), list(), &g_parse, 0), 452);
    EXPECT_EQ(take_joined(), "g: factor variables may not contain noninteger values");
}

TEST_F(FvLevelsTest, InteractionCellsAndBaseCells)
{
    // a has levels 1, 2; b has 1, 2, 3; observed: (1,1) (1,2) (1,3) (2,1) x3.
    ASSERT_EQ(expand("a#b"), 0);
    // Every component of an omitted cell is marked, except one at its base.
    EXPECT_EQ(columns(), "1b.a#1b.b 1b.a#2.b 1b.a#3.b 2.a#1b.b 2o.a#2o.b 2o.a#3o.b");
    // Cells run with the last factor fastest: (2,1) is at 1*3 + 0 = 3. It holds observations 4 to
    // 6, hence weight 3 and mean 3/6.
    const fv_iterm* it = list()->iterms[0];
    EXPECT_EQ(it->ncells, 6);
    EXPECT_EQ(it->sparse, 0);
    EXPECT_DOUBLE_EQ(it->cell_sumw[3], 3);
    EXPECT_DOUBLE_EQ(it->cell_means[3], 3.0 / 6);
    EXPECT_EQ(row(5), (std::vector<double>{0, 0, 0, 1, 0, 0}));
    // With the main effects in the list, cells that touch a base level are omitted, and (2,2) and
    // (2,3) are empty, so no interaction cell is left to estimate.
    ASSERT_EQ(expand("i.a##i.b"), 0);
    EXPECT_EQ(columns(),
              "1b.a 2.a 1b.b 2.b 3.b 1b.a#1b.b 1b.a#2o.b 1b.a#3o.b 2o.a#1b.b 2o.a#2o.b 2o.a#3o.b");
    // Dropping empty cells: only the four observed combinations.
    g_set.emptycells = 0;
    ASSERT_EQ(expand("a#b"), 0);
    EXPECT_EQ(list()->iterms[0]->ncells, 4);
    // sparse tells that the stored cells are not the full grid, so a cell's place no longer
    // follows from its level indexes alone.
    EXPECT_EQ(list()->iterms[0]->sparse, 1);
    EXPECT_EQ(columns(), "1b.a#1b.b 1b.a#2.b 1b.a#3.b 2.a#1b.b");
}

TEST_F(FvLevelsTest, ContinuousInteractions)
{
    // x is in the list by itself, so the slope at the base of a is redundant and is marked co.
    ASSERT_EQ(expand("i.a x i.a#c.x"), 0);
    EXPECT_EQ(columns(), "1b.a 2.a x 1b.a#co.x 2.a#c.x");
    // Without x alone, the three slopes are kept. The factor is written first although it was
    // typed second.
    ASSERT_EQ(expand("c.x#i.g"), 0);
    EXPECT_EQ(columns(), "1b.g#c.x 2.g#c.x 3.g#c.x");
    EXPECT_EQ(row(3), (std::vector<double>{0, 0, 2.5}));
    // A missing x makes the whole row missing, even the cells the observation does not belong to.
    ds_put_num(DOT, 3, ds_current, var("x"));
    EXPECT_EQ(row(3), (std::vector<double>{DOT, DOT, DOT}));
    // The base cell of the lone interaction is omitted and gives 0.
    ASSERT_EQ(expand("c.x#c.x"), 0);
    // nc counts continuous parts, so x taken twice gives 2, and the value at observation 2 is 2*2
    // = 4.
    EXPECT_EQ(list()->iterms[0]->nc, 2);
    EXPECT_DOUBLE_EQ(row(2)[0], 4);
}

TEST_F(FvLevelsTest, OmittedColumnsAndKeptValues)
{
    ASSERT_EQ(expand("i.g o.x"), 0);
    EXPECT_EQ(columns(), "1b.g 2.g 3.g o.x");
    EXPECT_EQ(row(1), (std::vector<double>{0, 0, 0, 0}));
    // Omitted columns read as 0 until this flag is set; then they show their real values, here g
    // == 1 and x = 1 at observation 1.
    list()->keep_omitted = 1;
    EXPECT_EQ(row(1), (std::vector<double>{1, 0, 0, 1}));
    // A column past the four that exist, or an observation past the six, gives a missing value
    // rather than an error.
    EXPECT_EQ(fv_column_value(9, list(), 1), DOT);
    EXPECT_EQ(fv_column_value(0, list(), 7), DOT);
}

TEST_F(FvLevelsTest, ListedOmittedCells)
{
    // The cells (1,2) and (2,1) are listed omitted; both are observed.
    ASSERT_EQ(parse("io(1 2).a#io(2 1).b"), 0);
    EXPECT_EQ(terms(), "io(1 2).a#io(2 1).b");
    ASSERT_EQ(expand("io(1 2).a#io(2 1).b"), 0);
    // The two lists pair up by position into (1,2) and (2,1); they are not crossed, so (1,1) and
    // (1,3) are untouched by them.
    EXPECT_EQ(columns(), "1b.a#1b.b 1b.a#2o.b 1b.a#3.b 2o.a#1b.b 2o.a#2o.b 2o.a#3o.b");
    // Being omitted does not remove a cell's weight: (2,1) still counts its three observations.
    EXPECT_DOUBLE_EQ(list()->iterms[0]->cell_sumw[3], 3);
}

TEST_F(FvLevelsTest, ExpandThroughTheContext)
{
    ASSERT_EQ(parse("x a"), 0);
    ASSERT_EQ(fv_varlist_expand(&g_parse, 0, 0, 0), 0);
    EXPECT_EQ(g_parse.fv, nullptr);  // no factor parts: the plain list
    EXPECT_EQ(fv_column_count(&g_parse), 2);
    EXPECT_DOUBLE_EQ(fv_value_at(&g_parse, 0, 3), 2.5);
    ASSERT_EQ(parse("i.g x"), 0);
    ASSERT_EQ(fv_varlist_expand(&g_parse, 0, 0, 0), 0);
    EXPECT_EQ(fv_column_count(&g_parse), 4);
    // Column 2 is 3.g, and g is 3 at observation 3. The accessors take g_parse, so they work with
    // or without a factor list.
    EXPECT_DOUBLE_EQ(fv_value_at(&g_parse, 2, 3), 1);
}

TEST_F(FvLevelsTest, DependentVariableChecks)
{
    struct row {
        const char* line;  // varlist
        int count;         // terms looked at
        int single;        // single-equation wording
        const char* role;  // given role
        int rc;
        const char* message;
    };
    // The wording follows the count, the single flag and the role. In the last two rows the list
    // is the same: looking at two terms reaches i.g and fails, looking at one sees x and passes.
    const row rows[] = {
        {"i.g x", 1, 1, "", 198, "depvar may not be a factor variable"},
        {"i.g x", 1, 0, "", 198, "the first variable in varlist may not be a factor variable"},
        {"a#b x", 1, 0, "y", 198, "y may not be an interaction"},
        {"x i.g", 2, 0, "", 198, "depvars may not be factor variables"},
        {"x i.g", 1, 1, "", 0, ""},
    };
    for (const row& r : rows) {
        ASSERT_EQ(parse(r.line), 0);
        EXPECT_EQ(fv_check_depvar(r.count, list(), r.role, r.single), r.rc) << r.line;
        EXPECT_EQ(take_joined(), r.message) << r.line;
    }
}

TEST_F(FvLevelsTest, StateChecks)
{
    ASSERT_EQ(parse("i.g"), 0);
    // A parsed list has no levels yet, so there is nothing to expand into columns.
    EXPECT_EQ(fv_terms_expand(list()), 171);
    EXPECT_EQ(take_joined(), "internal FV error: FV information not complete");
}

TEST_F(FvLevelsTest, CollinearityOrderOfColumns)
{
    put(var("b"), {1, 2, 3, 1, 2, 3});  // every cell of a#b observed
    ASSERT_EQ(expand("ibn.a ibn.b ibn.a#ibn.b c.x ibn.a#c.x"), 0);
    ASSERT_EQ(list()->ncols, 14);
    EXPECT_EQ(list()->nomitted, 0);
    std::vector<int> map((size_t)list()->ncols + 2);
    ASSERT_EQ(fv_column_map(1, list(), 0, 0, map.data()), 0);
    // Entries are column numbers from 1, with 15 for the constant after 14 columns and -1 as the
    // end mark, hence ncols + 2 slots. x, column 12, moves ahead of the a#b cells, so main effects
    // come before interactions.
    EXPECT_EQ(map, (std::vector<int>{15, 1, 2, 3, 4, 5, 12, 6, 7, 8, 9, 10, 11, 13, 14, -1}));
    // Omitted columns and a constant placed last go to the end.
    ASSERT_EQ(expand("i.a x"), 0);
    map.assign(5, 0);
    ASSERT_EQ(fv_column_map(1, list(), 1, 0, map.data()), 0);
    // The kept columns 2.a and x come first, then the omitted base, then the constant as number 4.
    EXPECT_EQ(map, (std::vector<int>{2, 3, 1, 4, -1}));
    ASSERT_EQ(parse("i.a"), 0);
    EXPECT_EQ(fv_column_map(0, list(), 0, 0, map.data()), 171);
}

TEST_F(FvLevelsTest, CollinearityNotes)
{
    ASSERT_EQ(expand("i(1 2 3 4).g x"), 0);
    int marked = 0;
    ASSERT_EQ(fv_note_omitted(1, list(), 1, &marked), 0);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(list()->nomitted, 3);  // base 1, empty 4 and now 2
    EXPECT_EQ(take_joined(), "note: 2.g omitted because of collinearity");
    // The wording differs from collinearity because a level with zero weight has no data behind
    // it.
    ASSERT_EQ(fv_note_omitted(3, list(), 1, &marked), 0);  // level 4 has no observations
    EXPECT_EQ(take_joined(), "note: 4.g identifies no observations in the sample");
    ASSERT_EQ(fv_note_omitted(0, list(), 1, &marked), 0);  // the base: already omitted
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(take_joined(), "");
    // Column 4 is x, a plain variable, so the mark lands on its term and not on a factor level.
    ASSERT_EQ(fv_note_omitted(4, list(), 0, &marked), 0);
    EXPECT_EQ(list()->terms[1]->o_flag, 1);
    EXPECT_EQ(fv_note_omitted(9, list(), 0, &marked), 174);
}

TEST_F(FvLevelsTest, BlockOffsetsAndBaseCells)
{
    ASSERT_EQ(expand("i.g a#b a#c.x"), 0);
    // The second argument is the first column of a term, and the result is an offset within that
    // term, not a column of the list.
    EXPECT_EQ(fv_column_of_obs(list(), 0, 3), 2);
    EXPECT_EQ(fv_column_of_obs(list(), 3, 5), 3);  // a = 2, b = 1: the fourth cell
    // The base cell is counted from 1. Below, 0 stands for no base cell, as when ibn removes the
    // base of a, and -1 comes back for the interaction with a continuous part.
    EXPECT_EQ(fv_iterm_base_cell(list()->iterms[0]), 1);
    EXPECT_EQ(fv_iterm_base_cell(list()->iterms[1]), -1);
    g_set.emptycells = 0;
    ASSERT_EQ(expand("a#b"), 0);
    // Offsets now refer to the four stored cells: (2,1) is the last at 3 and (1,2) is at 1.
    EXPECT_EQ(fv_column_of_obs(list(), 0, 5), 3);
    EXPECT_EQ(fv_column_of_obs(list(), 0, 2), 1);
    ASSERT_EQ(expand("ibn.a#b"), 0);
    EXPECT_EQ(fv_iterm_base_cell(list()->iterms[0]), 0);
}

TEST_F(FvLevelsTest, DefaultBasesFromCharacteristics)
{
    struct row {
        const char* text;  // _fv_base
        int base_value;    // base after the scan
    };
    // Unknown text such as "junk" falls back to the default base instead of failing, and "n" asks
    // for no base. With two observations per level, "freq" is a tie and picks the smallest.
    const row rows[] = {{"last", 3}, {"f", 1}, {"freq", 1}, {"2", 2}, {"def", 1}, {"junk", 1}, {"n", -1}};
    for (const row& r : rows) {
        ASSERT_EQ(char_set("g", "_fv_base", r.text), 0);
        ASSERT_EQ(expand("i.g"), 0) << r.text;
        EXPECT_EQ(fvar(0)->base_value, r.base_value) << r.text;
    }
    // An explicit base wins over the characteristic.
    ASSERT_EQ(char_set("g", "_fv_base", "last"), 0);
    ASSERT_EQ(expand("ib2.g"), 0);
    EXPECT_EQ(fvar(0)->base_value, 2);
}

TEST_F(FvLevelsTest, ColumnMeansRecomputed)
{
    ASSERT_EQ(expand("i.g a#c.x x [fw=w]"), 0);
    // Wiping the stored figures first means the right values can come only from the recomputation.
    fvar(0)->shares[1] = 0;
    list()->svars[0]->mean = 0;
    ASSERT_EQ(fv_column_means(&g_parse, list()), 0);
    EXPECT_DOUBLE_EQ(fvar(0)->shares[1], 3.0 / 9);   // g == 2 at obs 2 (w 2) and 5 (w 1)
    EXPECT_DOUBLE_EQ(fvar(0)->shares[0], 2.0 / 9);   // the omitted base keeps its value
    // a#c.x at a == 1: (1*1 + 2*2 + 2.5*3) / 9.
    EXPECT_DOUBLE_EQ(list()->iterms[0]->cell_means[0], 12.5 / 9);
    EXPECT_DOUBLE_EQ(list()->svars[0]->mean, (1 + 4 + 7.5 + 4 + 5 + 6) / 9);
    EXPECT_DOUBLE_EQ(list()->sumw, 9);
}

TEST_F(FvLevelsTest, StripePartsOfColumns)
{
    ASSERT_EQ(expand("i.a#c.x o.x a#b"), 0);
    // A column text is split at the dots: 1b.a#co.x gives "1b#co" and "a#x", with the parts in the
    // same order.
    const char* want[][2] = {{"1b#co", "a#x"}, {"2#c", "a#x"}, {"o", "x"}, {"1b#1b", "a#b"}};
    const int cols[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        char op[64], name[64];
        ASSERT_EQ(fv_column_op_part(cols[i], list(), op, sizeof op), 0);
        ASSERT_EQ(fv_column_name_part(cols[i], list(), name, sizeof name), 0);
        EXPECT_STREQ(op, want[i][0]);
        EXPECT_STREQ(name, want[i][1]);
    }
    put(var("g"), {10000000, 20000000, 30000000, 10000000, 20000000, 30000000});
    put(var("x"), {100000, 200000, 300000, 100000, 100000, 100000});
    ASSERT_EQ(expand("g#x#a"), 0);
    char op[64];
    // The buffer has 64 characters, so the failure comes from a limit on the operator part itself
    // and not from the space given.
    EXPECT_EQ(fv_column_op_part(0, list(), op, sizeof op), 1000);  // 10000000b#100000b#1b: 20 characters
}

TEST_F(FvLevelsTest, MergePrependAndFullCells)
{
    ASSERT_EQ(expand("i.g x"), 0);
    fv_varlist* first = list();
    fv_varlist_set_level(first, FV_LEVEL_PARK);  // the next parse clears level 0
    g_parse.fv = nullptr;
    ASSERT_EQ(expand("x a#b"), 0);
    fv_varlist* second = list();
    ASSERT_EQ(fv_varlist_merge(first, second), 0);
    EXPECT_EQ(first->nterms, 4);  // each list's x has its own record
    EXPECT_EQ(first->ncols, 4 + 1 + 6);
    // The merge moves the terms over and leaves the second list as an empty shell that still has
    // to be freed.
    EXPECT_EQ(second->ncols, 0);
    EXPECT_EQ(second->nterms, 0);
    std::vector<char> buf(1000);
    ASSERT_EQ(fv_columns_list_text(first, buf.data(), 1000, 0, -1), 0);
    EXPECT_STREQ(buf.data(), "1b.g 2.g 3.g x x 1b.a#1b.b 1b.a#2.b 1b.a#3.b 2.a#1b.b 2o.a#2o.b 2o.a#3o.b");
    fv_varlist_free(first, 1);
    fv_varlist_free(second, 1);
    // g_parse still pointed at the second list, which has just been freed.
    g_parse.fv = nullptr;

    ASSERT_EQ(parse("i.g x"), 0);
    ASSERT_EQ(fv_varlist_prepend_var(&g_parse, var("a")), 0);
    EXPECT_EQ(terms(), "a i.g x");
    EXPECT_EQ(list()->nsvars, 2);
    ASSERT_EQ(parse("x b"), 0);
    // Without factor parts the variables end up in g_parse.vars, so the prepend has to work there
    // instead of on a factor list.
    ASSERT_EQ(fv_varlist_finish(&g_parse), 0);
    ASSERT_EQ(fv_varlist_prepend_var(&g_parse, var("a")), 0);
    ASSERT_EQ(g_parse.nvars, 3);
    EXPECT_EQ(g_parse.vars[0], var("a"));

    g_set.emptycells = 0;
    ASSERT_EQ(expand("a#b"), 0);
    fv_iterm* it = list()->iterms[0];
    ASSERT_EQ(it->ncells, 4);
    ASSERT_EQ(fv_iterm_full_cells(it), 0);
    ASSERT_EQ(it->ncells, 6);
    EXPECT_EQ(it->sparse, 0);
    // Each cell takes FV_MAX_PARTS slots, one per component. In the restored grid cell 4 is (2,2),
    // and cell 5 is (2,3), whose b part has index 2.
    EXPECT_EQ(it->cell_levels[4 * FV_MAX_PARTS + 0], 2);
    EXPECT_EQ(it->cell_levels[4 * FV_MAX_PARTS + 1], 2);
    EXPECT_EQ(it->cell_index[5 * FV_MAX_PARTS + 1], 2);
}

TEST_F(FvLevelsTest, RebuildFromRecords)
{
    ASSERT_EQ(expand("i.a#c.x ib3.g x"), 0);
    fv_varlist* v = list();
    // Breaks the terms down into single variables: the interaction dissolves, x appears once
    // although two terms used it, and the explicit base 3 of g is kept.
    ASSERT_EQ(fv_varlist_individuals(&v), 0);
    g_parse.fv = v;
    // The state drops back to parsed, so the scan and the expansion have to run again before
    // columns exist.
    EXPECT_EQ(v->state, FV_STATE_PARSED);
    EXPECT_EQ(terms(), "x i(1 2).a i(1 2 3)b3.g");
    ASSERT_EQ(fv_levels_from_sample(0, v, &g_parse, 0), 0);
    ASSERT_EQ(fv_terms_expand(v), 0);
    EXPECT_EQ(columns(), "x 1b.a 2.a 1.g 2.g 3b.g");
}

TEST_F(FvLevelsTest, ColumnLayout)
{
    ASSERT_EQ(expand("x i.g c.x#c.x a#c.x"), 0);  // columns: x | g g g | x#x | a#x a#x
    // The argument 2 splits the list after two terms: x is the one single before it, and i.g is
    // the one block, with three columns. x#x fills one column, so it counts as a single.
    fv_layout* l = fv_column_layout(list(), 2);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->nsingle, 2);
    EXPECT_EQ(l->single[0], 0);
    EXPECT_EQ(l->single[1], 4);
    ASSERT_EQ(l->nblocks, 2);
    EXPECT_EQ(l->block_first[0], 1);
    EXPECT_EQ(l->block_count[0], 3);
    EXPECT_EQ(l->block_cont[0], 0);
    EXPECT_EQ(l->block_first[1], 5);
    EXPECT_EQ(l->block_count[1], 2);
    EXPECT_EQ(l->block_cont[1], 1);
    EXPECT_EQ(l->block_cols, 5);
    EXPECT_EQ(l->nsingle_before, 1);
    EXPECT_EQ(l->nblocks_before, 1);
    EXPECT_EQ(l->block_cols_before, 3);
    // The layout belongs to the caller, and one call releases it together with its arrays.
    mem_free(l);
}

}  // namespace
