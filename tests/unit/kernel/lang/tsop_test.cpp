// Time-series operators: operator texts and their canonical form, operated
// varlist elements, the time settings, operated values within panels and
// across gaps, temporary variables, tsrevar and the display abbreviation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/tsop.h"
#include "kernel/lang/varlist.h"
#include "tests/unit/support/data_cmd_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// The value is an ordinary finite number, so missing results compare equal in the vectors below,
// as a NaN would not.
const double M = 0x1p1023;  // "." as stored

// Two panels with gaps in time: panel 1 has periods 1-4 and 6-8, panel 2
// periods 1-5 with x missing at period 2. bx is a byte copy of x / 4.
class TsopTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        // The time settings are shared state that outlives a test, so they are cleared both before
        // and after each one.
        tsop_reset();
        add_var("id", ST_BYTE);
        add_var("t", ST_INT);
        add_var("x", ST_FLOAT);
        add_var("bx", ST_BYTE);
        add_var("s", 5);
        add_obs(12);
        // Read the four lists as columns. Observation 5 is panel 1 at period 6, so nothing stands
        // for period 5, and observation 8 opens panel 2.
        put(1, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2});
        put(2, {1, 2, 3, 4, 6, 7, 8, 1, 2, 3, 4, 5});
        put(3, {1, 4, 9, 16, 36, 49, 64, 3, M, 10, 20, 35});
        // The quarter is cut to a whole number: 9 gives 2 and 35 gives 8.
        put(4, {0, 1, 2, 4, 9, 12, 16, 0, M, 2, 5, 8});
        set_panel_time("id", "t");
        // A first bound above the last one means that no by-group limits the search for
        // neighbours.
        g_expr_pos.sample_first = 1;
        g_expr_pos.sample_last = 0;
        take();
    }
    void TearDown() override
    {
        tsop_reset();
        DataCmdTest::TearDown();
    }

    // Sets the time characteristics and the sort order (panel may be empty).
    void set_panel_time(const char* panel, const char* time)
    {
        ASSERT_EQ(char_set("_dta", "_TSpanel", panel), 0);
        ASSERT_EQ(char_set("_dta", "_TStvar", time), 0);
        int i = 0;
        // The sort list holds variable numbers counted from 1 and ends with a zero. Only the
        // recorded order is set here and nothing is sorted, so the values put in must already be
        // in that order.
        if (*panel) ds_->sortlist[i++] = (uint16_t)var(panel);
        ds_->sortlist[i++] = (uint16_t)var(time);
        ds_->sortlist[i] = 0;
    }

    // Parses a varlist with operators allowed into g_parse.
    int parse_list(const std::string& text)
    {
        // The text is copied into a member because the tokenizer keeps pointing into it after this
        // call.
        line_ = text;
        parse_ctx_reset_flags(&g_parse);
        g_parse.ts_elem = ELEM_OPTIONAL;
        tok_begin(&g_tok, line_.c_str());
        // Earlier output is discarded first, so that a message checked afterwards comes from this
        // parse.
        take();
        return parse_command_line(&g_parse, &g_tok);
    }

    // The display names of the parsed list joined by blanks.
    std::string listed()
    {
        std::string all;
        for (int i = 0; i < g_parse.nvars; ++i) {
            if (i) all += ' ';
            all += tsop_var_name(i);
        }
        return all;
    }

    // Values of an operated variable over every observation.
    std::vector<double> values(const char* ops, const char* name)
    {
        std::vector<double> out;
        // Observations are numbered from 1, so element 0 of the result belongs to observation 1.
        for (int64_t obs = 1; obs <= ds_->n; ++obs)
            out.push_back(tsop_expr_value(ops, var(name), obs));
        return out;
    }

    std::string line_;
};

TEST_F(TsopTest, OperatorTextsParseToCanonicalForm)
{
    // Leads and lags add up to one net shift, so LF cancels to nothing and L-1 becomes F.
    // Differences add up too: D10D10 is D20, but D15D6 makes 21 and passes the limit. The
    // canonical order is shift, difference, then seasonal spans in ascending order. The
    // hexadecimal case reads 1.8 as 1.5, times 2 to the power 1, which is 3.
    struct Case {
        const char* text;
        int rc;
        const char* result;  // canonical text on success, the message on failure
    } cases[] = {
        {"L", 0, "L"},
        {"l2", 0, "L2"},
        {"F", 0, "F"},
        {"LD", 0, "LD"},
        {"DL", 0, "LD"},
        {"L1D1", 0, "LD"},
        {"L.D", 0, "LD"},
        {"DL2S12", 0, "L2DS12"},
        {"S12S4", 0, "S4S12"},
        {"LF", 0, ""},
        {"L-1", 0, "F"},
        {"F-2", 0, "L2"},
        {"D20", 0, "D20"},
        {"D10D10", 0, "D20"},
        {"S0", 0, "S0"},
        {"L1.8000000000000X+001", 0, "L3"},
        {"", 0, ""},
        {"D21", 198, "D21:  operator invalid:  D20 is maximum allowed difference"},
        {"D15D6", 198, "D15D6:  operator invalid:  D20 is maximum allowed difference"},
        {"D-1", 198, "D-1:  operator invalid"},
        {"S-2", 198, "S-2:  operator invalid"},
        {"Q", 198, "Q:  operator invalid"},
        {"L-", 198, "L-:  operator invalid"},
        {"L99999999999", 198, "L99999999999:  operator invalid"},
        {"S1S2S3S4S5S6S7S8S9", 1000, "operator too long"},
        {"L1000000000S1000000000", 1000, "operator too long"},
        {"i", 101, "factor variables not allowed"},
        {"B", 101, "factor variables not allowed"},
        {"o", 101, "o. operator not allowed"},
    };
    for (const Case& c : cases) {
        tsop_rec rec;
        EXPECT_EQ(tsop_parse(&rec, c.text), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(std::string(tsop_text(&rec, 0)), c.result) << c.text;
            // The canonical text reads back as the same record.
            tsop_rec again;
            // Reading the text back guards the canonical form against drift, since names are later
            // compared through it.
            ASSERT_EQ(tsop_parse(&again, tsop_text(&rec, 1)), 0) << c.text;
            EXPECT_EQ(std::string(tsop_text(&again, 0)), c.result) << c.text;
            EXPECT_EQ(out(), "") << c.text;
        } else {
            EXPECT_EQ(out(), c.result) << c.text;
        }
    }
}

TEST_F(TsopTest, QuietParseFailsWithOneAndNoMessage)
{
    tsop_rec rec;
    // In quiet mode the codes 198 and 101 both become 1 and nothing is printed. The flag is global
    // and has to be put back.
    g_tsop.quiet = 1;
    EXPECT_EQ(tsop_parse(&rec, "Q"), 1);
    EXPECT_EQ(tsop_parse(&rec, "D21"), 1);
    EXPECT_EQ(tsop_parse(&rec, "i"), 1);
    g_tsop.quiet = 0;
    // var_unchecked has the same effect on the length error, which would otherwise return 1000.
    var_unchecked = 1;
    EXPECT_EQ(tsop_parse(&rec, "S1S2S3S4S5S6S7S8S9"), 1);
    var_unchecked = 0;
    // One check at the end covers all four parses, because the output is not read between them.
    EXPECT_EQ(out(), "");
}

TEST_F(TsopTest, OperatedElementsExpandAndShareRecords)
{
    struct Case {
        const char* text;
        const char* names;
        // Counts the distinct operators and not the elements: three spellings of LD share one
        // record, and L(1/3) over two variables needs three records for six elements. L0 amounts
        // to no operator and takes none.
        int nrecs;
    } cases[] = {
        {"L.x", "L.x", 1},
        {"LD.x DL.x L1D1.x", "LD.x LD.x LD.x", 1},
        {"L(1/3).(x bx)", "L.x L2.x L3.x L.bx L2.bx L3.bx", 3},
        {"L.(x D.bx) F2.x", "L.x LD.bx F2.x", 3},
        {"x L0.x D.x", "x x D.x", 1},
        {"L(1 3)D.x", "LD.x L3D.x", 2},
        {"S12.x", "S12.x", 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse_list(c.text), 0) << c.text << ": " << out();
        EXPECT_EQ(listed(), c.names) << c.text;
        EXPECT_EQ(g_parse.ts_nrecs, c.nrecs) << c.text;
    }
}

TEST_F(TsopTest, OperatedElementErrors)
{
    // The last case asks for 60 lags and 41 leads, which makes 101 different operators and exceeds
    // the limit on records. Repeats of one operator would share a record and not count again.
    struct Case {
        const char* text;
        int rc;
        const char* message;
    } cases[] = {
        {"L.(x bx", 198, "invalid varlist"},
        {"L(1/x).x", 198, "L(1/x)|numlist in operator invalid"},
        {"L.s", 109, "s:  may not use time-series operators on string variables"},
        {"L.nosuch", 111, "variable nosuch not found"},
        {"D21.x", 198, "D21:  operator invalid:  D20 is maximum allowed difference"},
        {"Q.x", 198, "Q:  operator invalid"},
        {"L(1/60).x F(1/41).x", 1000, "too many time-series operators"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_list(c.text), c.rc) << c.text;
        EXPECT_EQ(out(), c.message) << c.text;
    }
    // Refused by the command.
    line_ = "L.x";
    // After the reset ts_elem is not set again, so the operator is refused by the command's
    // grammar before the time settings matter.
    parse_ctx_reset_flags(&g_parse);
    tok_begin(&g_tok, line_.c_str());
    EXPECT_EQ(parse_command_line(&g_parse, &g_tok), 101);
    EXPECT_EQ(out(), "factor variables and time-series operators not allowed");
}

TEST_F(TsopTest, SettingsComeFromCharacteristics)
{
    // A delta may be written in the hexadecimal form, where +1.0000000000000X+001 is 2. Zero,
    // negative and non-numeric values are refused.
    struct Case {
        const char* panel;
        const char* time;
        const char* delta;
        int rc;
        const char* message;
    } cases[] = {
        {"id", "t", "", 0, ""},
        {"", "t", "7", 0, ""},
        {"", "t", "+1.0000000000000X+001", 0, ""},
        {"", "", "", 111, "time variable not set"},
        {"", "t", "0", 459, "characteristic _dta[_TSdelta] invalid"},
        {"", "t", "-1", 459, "characteristic _dta[_TSdelta] invalid"},
        {"", "t", "week", 459, "characteristic _dta[_TSdelta] invalid"},
        {"", "nosuch", "", 111, "variable nosuch not found"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(char_set("_dta", "_TSpanel", c.panel), 0);
        ASSERT_EQ(char_set("_dta", "_TStvar", c.time), 0);
        ASSERT_EQ(char_set("_dta", "_TSdelta", c.delta), 0);
        // The sort list is made to fit each case, so that a failure comes from the characteristic
        // under test and not from the order. Without a panel the periods in the data repeat, yet
        // loading succeeds, so only the recorded order is checked.
        ds_->sortlist[0] = (uint16_t)(*c.panel ? var(c.panel) : var("t"));
        ds_->sortlist[1] = (uint16_t)(*c.panel ? var("t") : 0);
        ds_->sortlist[2] = 0;
        EXPECT_EQ(tsop_load_settings(), c.rc) << c.time << " " << c.delta;
        EXPECT_EQ(out(), c.message) << c.time << " " << c.delta;
    }
    set_panel_time("", "t");
    ASSERT_EQ(char_set("_dta", "_TSdelta", "2"), 0);
    ASSERT_EQ(tsop_load_settings(), 0);
    EXPECT_EQ(g_tsop.delta, 2);
    // The panel and the time must lead the sort order.
    set_panel_time("id", "t");
    ds_->sortlist[0] = (uint16_t)var("t");
    ds_->sortlist[1] = (uint16_t)var("id");
    EXPECT_EQ(tsop_load_settings(), 5);
    EXPECT_EQ(out(), "not sorted");
    // A zero in the first place means that the data has no recorded order at all.
    ds_->sortlist[0] = 0;
    EXPECT_EQ(tsop_load_settings(), 5);
    // Parsing an operated variable loads the settings itself and passes their failure on as its
    // own return code.
    EXPECT_EQ(parse_list("L.x"), 5);
    take();
}

// Expected values from an independent dictionary lookup by (panel, time).
TEST_F(TsopTest, OperatedValuesWithinPanelsAndAcrossGaps)
{
    // L. is missing at observation 5 because period 5 does not exist, and at observation 8 because
    // the search stops at the panel's edge. D2. at observation 3 is 9 - 2*4 + 1 = 2. S2. at
    // observation 5 is 36 - 16 = 20, since only period 4 is needed and the gap between does not
    // matter.
    struct Case {
        const char* ops;
        std::vector<double> expect;
    } cases[] = {
        {"L.", {M, 1, 4, 9, M, 36, 49, M, 3, M, 10, 20}},
        {"F.", {4, 9, 16, M, 49, 64, M, M, 10, 20, 35, M}},
        {"L2.", {M, M, 1, 4, 16, M, 36, M, M, 3, M, 10}},
        {"F2.", {9, 16, M, 36, 64, M, M, 10, 20, 35, M, M}},
        {"D.", {M, 3, 5, 7, M, 13, 15, M, M, M, 10, 15}},
        {"D2.", {M, M, 2, 2, M, M, 2, M, M, M, M, 5}},
        {"LD.", {M, M, 3, 5, M, M, 13, M, M, M, M, 10}},
        {"S2.", {M, M, 8, 12, 20, M, 28, M, M, 7, M, 25}},
        {"DS2.", {M, M, M, 4, M, M, M, M, M, M, M, M}},
        {"S1S2.", {M, M, M, 4, M, M, M, M, M, M, M, M}},
    };
    // The values are looked up with the panel, time and delta loaded here, so this call has to
    // come before them.
    ASSERT_EQ(tsop_load_settings(), 0);
    for (const Case& c : cases) EXPECT_EQ(values(c.ops, "x"), c.expect) << c.ops;
}

TEST_F(TsopTest, DeltaAndSampleBoundsLimitTheSearch)
{
    // Weekly data stored as days: one period is seven time units.
    put(var("t"), {0, 7, 14, 28, 35, 42, 49, 56, 63, 70, 77, 84});
    set_panel_time("", "t");
    ASSERT_EQ(char_set("_dta", "_TSdelta", "7"), 0);
    ASSERT_EQ(tsop_load_settings(), 0);
    EXPECT_EQ(values("L.", "bx"), (std::vector<double>{M, 0, 1, M, 4, 9, 12, 16, 0, M, 2, 5}));
    EXPECT_EQ(values("F3.", "bx"), (std::vector<double>{M, 4, 9, 16, 0, M, 2, 5, 8, M, M, M}));

    // Inside a by-group the search never leaves the group's observations.
    g_expr_pos.sample_first = 5;
    g_expr_pos.sample_last = 8;
    EXPECT_EQ(tsop_expr_value("L.", var("bx"), 5), M);
    EXPECT_EQ(tsop_expr_value("L.", var("bx"), 6), 9);
    EXPECT_EQ(tsop_expr_value("F2.", var("bx"), 6), 0);
    EXPECT_EQ(tsop_expr_value("F3.", var("bx"), 6), M);
}

TEST_F(TsopTest, MissingTimeHasNoNeighbours)
{
    // Missing is larger than any period, so panel 1 stays in order with its last time missing.
    // That observation finds no neighbour and is not found as one.
    put(var("t"), {1, 2, 3, 4, 6, 7, M, 1, 2, 3, 4, 5});
    ASSERT_EQ(tsop_load_settings(), 0);
    EXPECT_EQ(tsop_expr_value("L.", var("x"), 7), M);
    EXPECT_EQ(tsop_expr_value("F.", var("x"), 6), M);
}

TEST_F(TsopTest, MakeVarsReplacesOperatedVariables)
{
    ASSERT_EQ(parse_list("bx D.bx L.x L.bx in 2/6"), 0);
    // The count is taken before the call so that exactly one new variable per operated element can
    // be checked; the plain bx keeps its own number.
    const int k = ds_->k;
    ASSERT_EQ(tsop_make_vars(&g_parse), 0);
    ASSERT_EQ(ds_->k, k + 3);
    EXPECT_EQ(g_parse.vars[0], var("bx"));
    // Variable numbers start at 1 and the name and type arrays at 0, hence the subtraction.
    for (int i = 1; i <= 3; ++i) EXPECT_STREQ(ds_->names[g_parse.vars[i] - 1], "_delete");
    // A difference of a byte needs a float; a lag keeps the type.
    EXPECT_EQ(ds_->types[g_parse.vars[1] - 1], ST_FLOAT);
    EXPECT_EQ(ds_->types[g_parse.vars[2] - 1], ST_FLOAT);
    EXPECT_EQ(ds_->types[g_parse.vars[3] - 1], ST_BYTE);
    std::vector<double> d;
    for (int64_t obs = 1; obs <= 7; ++obs) d.push_back(ds_get_num(obs, ds_, g_parse.vars[1]));
    // The range 2/6 limits which observations are filled, not where neighbours are looked up.
    // Observation 2 still uses observation 1 (1 - 0 = 1), while observation 7, whose difference
    // would be 4, stays missing.
    EXPECT_EQ(d, (std::vector<double>{M, 1, 1, 2, M, 3, M}));
    // Once replaced, list position 1 still gives D.bx at observation 3, which is 2 - 1 = 1.
    EXPECT_EQ(tsop_value(3, 1, &g_parse), 1);
}

TEST_F(TsopTest, TsrevarSubstitutesAndReusesTemporaries)
{
    ASSERT_EQ(run(cmd_tsrevar, "x L.x D.bx"), 0);
    const std::string first = r_macro_text("varlist");
    ASSERT_EQ(ds_->k, 7);
    // The two new variables are numbers 6 and 7, at places 5 and 6 of the array.
    const std::string lx = ds_->names[5], dbx = ds_->names[6];
    EXPECT_EQ(first, "x " + lx + " " + dbx);
    // Each temporary carries its operated name in canonical form as a characteristic, and this is
    // what a later call matches, whatever the spelling.
    EXPECT_EQ(std::string(char_text("tsrevar", lx.c_str())), "L.x");
    EXPECT_EQ(std::string(char_text("tsrevar", dbx.c_str())), "D.bx");
    EXPECT_EQ(ds_->types[6], ST_FLOAT);
    EXPECT_EQ(ds_get_num(4, ds_, 6), 9);
    EXPECT_EQ(ds_get_num(4, ds_, 7), 2);
    // The kept count has to include the new variables, since they are meant to outlast the command
    // that made them.
    EXPECT_EQ(ds_kept_vars, 7);

    // The same operated names (in any spelling) reuse the temporaries.
    ASSERT_EQ(run(cmd_tsrevar, "L1.x D1.bx F.x"), 0);
    // L1.x and D1.bx match the existing marks, so only F.x adds a variable.
    EXPECT_EQ(ds_->k, 8);
    EXPECT_EQ(std::string(r_macro_text("varlist")), lx + " " + dbx + " " + ds_->names[7]);

    ASSERT_EQ(run(cmd_tsrevar, "D.bx x L2.x bx, list"), 0);
    // With list the underlying variables are returned once each, in the order of the data and not
    // of the line, and no temporary is made.
    EXPECT_EQ(std::string(r_macro_text("varlist")), "x bx");
    EXPECT_EQ(ds_->k, 8);
}

TEST_F(TsopTest, TsrevarFailureRemovesItsMarks)
{
    // Break after the first temporary: the variables go with the command, and
    // their names must not keep a mark that a later temporary would inherit.
    g_break.pending = 1;
    EXPECT_EQ(run(cmd_tsrevar, "L.x D.x"), 1);
    // The request is global and is withdrawn at once, before it can interrupt a later command.
    g_break.pending = 0;
    ASSERT_EQ(ds_->k, 6);
    int len = 0;
    EXPECT_EQ(char_find(ds_->names[5], "tsrevar", &len), nullptr);
    // The search must fail as well, or a later call would take the half-finished variable for a
    // valid L.x.
    EXPECT_EQ(tsop_find_temp("L.x"), 0);
    // A kept count below 6 leaves the new variable outside the kept ones, in contrast to the
    // successful run.
    EXPECT_LT(ds_kept_vars, 6);
}

TEST_F(TsopTest, TsrevarRangeOptionsAndEmptyList)
{
    // Only observations 3 and 4 are filled. Observation 2 has a lag of 1 in the full data but is
    // missing here.
    ASSERT_EQ(run(cmd_tsrevar, "L.x in 3/4"), 0);
    const int tv = ds_->k;
    std::vector<double> got;
    for (int64_t obs = 1; obs <= 5; ++obs) got.push_back(ds_get_num(obs, ds_, tv));
    EXPECT_EQ(got, (std::vector<double>{M, M, 4, 9, M}));

    EXPECT_EQ(run(cmd_tsrevar, "x, list sub"), 198);
    EXPECT_EQ(out(), "invalid syntax");
    EXPECT_EQ(run(cmd_tsrevar, "x, lags"), 198);
    EXPECT_EQ(out(), "option lags not allowed");

    // An old result is planted so that the empty call is shown to remove r(varlist) and not merely
    // to leave it unset.
    ASSERT_EQ(res_set_r_macro("varlist", "old", RES_VISIBLE), 0);
    EXPECT_EQ(run(cmd_tsrevar, ""), 0);
    EXPECT_EQ(r_macro_text("varlist"), nullptr);

    ASSERT_EQ(char_set("_dta", "_TStvar", ""), 0);
    EXPECT_EQ(run(cmd_tsrevar, "L.x"), 111);
    EXPECT_EQ(out(), "time variable not set");
    // Plain variables need no time settings, so the same command succeeds once no operator is
    // used.
    ASSERT_EQ(run(cmd_tsrevar, "x bx"), 0);
    EXPECT_EQ(std::string(r_macro_text("varlist")), "x bx");
}

TEST_F(TsopTest, NameRoutines)
{
    // The name buffer holds 32 characters and the closing zero.
    char ops[TSOP_NAME_BYTES], name[33];
    ASSERT_EQ(tsop_split_name("S12L.gdp", ops, name), 0);
    // The operators come back in canonical order with their period, so S12L. is returned as LS12.
    EXPECT_STREQ(ops, "LS12.");
    EXPECT_STREQ(name, "gdp");
    EXPECT_EQ(tsop_split_name("L.1x", ops, name), 198);
    take();
}

TEST_F(TsopTest, AbbreviatedNames)
{
    // Operators are put in canonical form when they can be read and left alone when they cannot,
    // as with Q2. A leading period is dropped. An operator part that is too long is cut and marked
    // with an extra period.
    struct Case {
        const char* name;
        int width;
        std::string expect;
    } cases[] = {
        {"L.x", 12, "L.x"},
        {"DL.x", 12, "LD.x"},
        {".L.x", 12, "L.x"},
        {"Q2.x", 12, "Q2.x"},
        {"ABCDEFGHIJKLMNOPQRSTUV.x", 30, "ABCDEFGHIJKLMNOPQR..x"},
        {"bx", 12, "bx"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(tsop_abbrev_name(c.name, c.width)), c.expect) << c.name;

    // A name cut to the width left after the operators.
    std::string cut = var_name_abbrev("averyveryverylongname", 8);
    EXPECT_EQ(std::string(tsop_abbrev_name("L.averyveryverylongname", 10)), "L." + cut);
    // Too narrow: the operators give way so that five characters of the name remain.
    cut = var_name_abbrev("income", 5);
    // Five of the eight places go to the name, which leaves three: one letter, the mark of the cut
    // and the period.
    EXPECT_EQ(std::string(tsop_abbrev_name("L2DS12.income", 8)), "L.." + cut);
    EXPECT_EQ(std::string(tsop_abbrev_name("L2D.income", 6)), "L.." + cut);
    // A width below eight counts as eight when that leaves room for the name.
    EXPECT_EQ(std::string(tsop_abbrev_name("LD.income", 6)), "LD." + cut);
}

}  // namespace
