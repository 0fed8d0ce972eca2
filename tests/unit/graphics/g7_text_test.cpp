// Texts of the old-graph drawers: variable labels (also of operated
// variables), by-group values, and text markers naming variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/commands/g7_opts_cmd.h"
#include "kernel/data/chars.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Builds a two-observation dataset and checks the strings that old-style graphs show for its
// variables. Setup gives price a variable label, rep a value label but no variable label, and make
// a string padded with blanks. The tests read these back as axis labels, by-group texts and
// bracketed text markers.
class G7TextTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        for (const char* l : {"set obs 2", "gen price = 10*_n", "gen rep = _n", "gen str8 make = \" Ab \""})
            ASSERT_EQ(run_line(l), 0) << l;
        var_label_set(var("price"), "Price of the car");
        vlab_block* b = vlab_new_block("rl", 0, 0);
        b = vlab_insert(b, 0, "poor", 1);
        vlab_insert(b, 1, "fair", 2);
        // Variable numbers count from 1 but vlnames from 0, hence the minus 1.
        std::snprintf(ds_current->vlnames[var("rep") - 1], DS_NAME_BYTES, "rl");
        take();
    }
};

}  // namespace

TEST_F(G7TextTest, LabelsAndByValues)
{
    char out[100];
    // The limit of 5 cuts "Price of the car" to its first five characters.
    g7_var_label(var("price"), out, 5);
    EXPECT_STREQ(out, "Price");
    g7_var_label(var("rep"), out, 20);
    EXPECT_STREQ(out, "rep");  // no label: the name
    struct {
        const char* v;
        int64_t obs;
        // With 0 a numeric variable gives name==value, with 1 the bare value; the string make
        // shows only its trimmed text even with 0.
        int value_only;
        const char* want;
    } cases[] = {
        {"rep", 1, 0, "rep==poor"}, {"rep", 2, 1, "fair"}, {"make", 1, 0, "Ab"},
        {"price", 2, 0, "price==20"}, {"price", 1, 1, "10"},
    };
    for (const auto& c : cases) {
        g7_by_value_text(var(c.v), out, c.obs, c.value_only);
        EXPECT_STREQ(out, c.want) << c.v << " " << c.obs;
    }
}

TEST_F(G7TextTest, OperatedVariablesShowTheirOperators)
{
    ASSERT_EQ(run_line("gen t = _n"), 0);
    ASSERT_EQ(run_line("sort t"), 0);
    // The operators in L2D.price need a time variable, so t is created, sorted on and named here
    // before the parse.
    ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
    set_line("L2D.price rep");
    // Optional lets one list mix the operated L2D.price with the plain rep.
    g_parse.ts_elem = ELEM_OPTIONAL;
    ASSERT_EQ(parse_command_line(&g_parse, &g_tok), 0);
    struct {
        // i is the zero-based position in the parsed variable list.
        int i, n;
        const char* want;
    } cases[] = {
        {0, 20, "L2D.price"},
        {0, 10, "L2..price"},  // 3 + 1 + 5 characters do not fit under 9: cut to 2
        {0, 7, ""},            // no character of the operator would remain
        {1, 20, "rep"},
    };
    for (const auto& c : cases) {
        char out[100];
        g7_var_label_ts(c.i, c.n, out);
        EXPECT_STREQ(out, c.want) << c.i << " " << c.n;
    }
}

TEST_F(G7TextTest, TextMarkersNameVariables)
{
    g7_symbol s[20];
    // Brackets accept an abbreviation, so [ma] resolves to make, while the bare O stays an
    // ordinary marker with code 1.
    ASSERT_EQ(g7_symbol_codes(s, "[ma] O [rep]", 20, 1), 0);
    EXPECT_EQ(s[0].is_text, 1);
    EXPECT_EQ(s[0].code, var("make"));
    EXPECT_EQ(s[0].label_object, 0);
    EXPECT_EQ(s[1].code, 1);
    EXPECT_EQ(s[1].is_text, 0);
    EXPECT_EQ(s[2].code, var("rep"));
    EXPECT_EQ(s[2].label_object, 1);  // rep carries a value label
    EXPECT_EQ(g7_symbol_codes(s, "[nosuch]", 20, 1), 111);
    take();
}
