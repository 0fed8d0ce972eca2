// Varlists: abbreviations, wildcards, ranges, groups, new-variable lists,
// the option varlist reader, display abbreviation and the element helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/varlist.h"
#include "tests/unit/kernel/lang/parse_fixture.h"

namespace {

using VarlistTest = ParseTest;

// Every row goes through parse() against the fixture's three variables, a1, a2 and b in that
// order. On success the resolved names are compared, otherwise the printed message. A bare "a" is
// a prefix of both a1 and a2, so it is refused as ambiguous, while "a*" may return both. Ranges
// follow dataset order, so "b-a1" fails although both ends exist. Repeats are kept: "a1-a2 b a1"
// gives four entries.
TEST_F(VarlistTest, ExistingVariablesByNamePatternAndRange)
{
    struct Case {
        const char* text;
        int rc;
        const char* result;  // names on success, the message on failure
    } cases[] = {
        {"b", 0, "b"},
        {"a*", 0, "a1 a2"},
        {"a?", 0, "a1 a2"},
        {"*1", 0, "a1"},
        {"b~", 0, "b"},
        {"a1-b", 0, "a1 a2 b"},
        {"a1-a2 b a1", 0, "a1 a2 b a1"},
        {"_all", 0, "a1 a2 b"},
        {"", 0, "a1 a2 b"},
        {"a", 111, "a ambiguous abbreviation"},
        {"a~", 111, "a~ ambiguous abbreviation"},
        {"b-a1", 111, "variables out of order"},
        {"c", 111, "variable c not found"},
        {"x*", 111, "variable x* not found"},
        {"a~*", 198, "a~*: may not combine ~ and *-or-? notation"},
        {"int", 101, "int not allowed"},
        {"_skip", 101, "_skip not allowed"},
        {"a1 # b", 101, "interactions not allowed"},
        {"1x", 198, "1x invalid name"},
        {"L.a1", 101, "factor variables and time-series operators not allowed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text), c.rc) << c.text;
        if (c.rc == 0) EXPECT_EQ(names(), c.result) << c.text;
        else EXPECT_EQ(take_joined(), c.result) << c.text;
    }
}

TEST_F(VarlistTest, AbbreviationFollowsTheSetting)
{
    ASSERT_EQ(var_add("bcd", ST_FLOAT), 0);
    // "bc" is a prefix of bcd alone, so it resolves while abbreviation is on. With varabbrev at 0
    // the same text must fail as not found, not as ambiguous.
    EXPECT_EQ(parse("bc"), 0);
    EXPECT_EQ(names(), "bcd");
    g_set.varabbrev = 0;
    EXPECT_EQ(parse("bc"), 111);
    EXPECT_EQ(take_joined(), "variable bc not found");
    // An exact name always wins; a ~ pattern still matches one variable.
    EXPECT_EQ(parse("b bc~"), 0);
    EXPECT_EQ(names(), "b bcd");
    // var_unab returns a position counted from 1, and bcd was added after a1, a2 and b, hence 4.
    // Failures come back as the negated return code, so callers must test the sign before using
    // the result as a variable number.
    EXPECT_EQ(var_unab("bc~"), 4);
    EXPECT_EQ(var_unab("a~"), -111);
    EXPECT_EQ(take_joined(), "a~ ambiguous abbreviation");
}

TEST_F(VarlistTest, EstimationMarkerIsNeverListed)
{
    // The flag is raised just for adding "(e)", which is not an ordinary name, and is lowered
    // again before c is added.
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = 0;
    ASSERT_EQ(var_add("c", ST_FLOAT), 0);
    // "(e)" is variable 4, between b (3) and c (5). The ranges therefore cross it and the
    // whole-dataset forms include its position, yet it must be left out of each result.
    for (const char* text : {"", "_all", "*", "a1-c", "b-c"}) {
        EXPECT_EQ(parse(text), 0) << text;
        EXPECT_EQ(names().find("(e)"), std::string::npos) << text;
    }
    EXPECT_EQ(parse("a2-c"), 0);
    EXPECT_EQ(names(), "a2 b c");
}

TEST_F(VarlistTest, GroupsRecordTheirEnds)
{
    // group_end holds running totals of list entries, with slot 0 for the variables before the
    // first group. Here that is 1 for a1, then 1 + 2 = 3 after (a2 b), then 3 + 1 = 4 after (a1).
    // Group i thus covers entries group_end[i-1] up to, but not including, group_end[i].
    ASSERT_EQ(parse("a1 (a2 b) (a1)"), 0);
    EXPECT_EQ(g_parse.ngroups, 2);
    EXPECT_EQ(g_parse.group_end[0], 1);
    EXPECT_EQ(g_parse.group_end[1], 3);
    EXPECT_EQ(g_parse.group_end[2], 4);

    EXPECT_EQ(parse("(a1) (a1) (a1) (a1)"), 0);
    EXPECT_EQ(g_parse.ngroups, 4);
    EXPECT_EQ(parse("(a1) (a1) (a1) (a1) (a1)"), 198);  // a fifth group
    EXPECT_EQ(parse("(a1 (b))"), 101);
    EXPECT_EQ(take_joined(), "( not allowed");
    // A closing parenthesis with no group open is a disallowed token (101), while a group never
    // closed is a syntax error (198).
    EXPECT_EQ(parse("a1 )"), 101);
    EXPECT_EQ(parse("(a1 b"), 198);
}

TEST_F(VarlistTest, RequiredRefusedAndTheListCapacity)
{
    // An empty list normally stands for all variables; ELEM_REQUIRED turns that same input into
    // error 100.
    EXPECT_EQ(parse("", [](parse_ctx& c) { c.varlist_elem = ELEM_REQUIRED; }), 100);
    EXPECT_EQ(take_joined(), "varlist required");
    EXPECT_EQ(parse("a1", [](parse_ctx& c) { c.varlist_elem = ELEM_REFUSED; }), 101);
    EXPECT_EQ(take_joined(), "varlist not allowed");
    // The comma ends the varlist before any name is read, so a refused varlist is no error here.
    // The count must then be 0, not the whole dataset.
    EXPECT_EQ(parse(", x", [](parse_ctx& c) {
                  c.varlist_elem = ELEM_REFUSED;
                  c.options_elem = ELEM_OPTIONAL;
              }),
              0);
    EXPECT_EQ(g_parse.nvars, 0);

    // A list holds at most maxvar - 1 entries.
    g_set.maxvar = 4;
    EXPECT_EQ(parse("a1 a2 b"), 0);
    // Repeats count towards the capacity: four entries exceed the limit of 4 - 1 = 3 although they
    // name just three variables.
    EXPECT_EQ(parse("a1 a2 b b"), 103);
}

TEST_F(VarlistTest, NewVariablesWithTypesRangesAndLabels)
{
    // Clearing existing_vars makes parse() create the names instead of looking them up. The
    // variables stay in the dataset for later calls, which is why the type indexes below keep
    // rising.
    auto fresh = [](parse_ctx& c) { c.existing_vars = 0; };
    // A type before parentheses covers the whole group, so x and y are double and z falls back to
    // float. types counts from 0, so x, the fourth variable, is types[3].
    ASSERT_EQ(parse("double (x y) z", fresh), 0);
    EXPECT_EQ(names(), "x y z");
    EXPECT_EQ(ds_->types[3], ST_DOUBLE);
    EXPECT_EQ(ds_->types[4], ST_DOUBLE);
    EXPECT_EQ(ds_->types[5], ST_FLOAT);

    // Without parentheses a type reaches just the next name, so r is float again. A string type is
    // stored as its length, hence 5 for str5.
    ASSERT_EQ(parse("int p str5 q r", fresh), 0);
    EXPECT_EQ(names(), "p q r");
    EXPECT_EQ(ds_->types[6], ST_INT);
    EXPECT_EQ(ds_->types[7], 5);
    EXPECT_EQ(ds_->types[8], ST_FLOAT);

    ASSERT_EQ(parse("x1-x3", fresh), 0);
    EXPECT_EQ(names(), "x1 x2 x3");
    // The first name keeps its typed form, but later ones are built from the plain number, giving
    // w2 rather than w02. The label after the colon applies to the whole range, checked here at
    // both ends: k - 3 is w01 and k - 1 is w3.
    ASSERT_EQ(parse("w01-w03:lab", fresh), 0);
    EXPECT_EQ(names(), "w01 w2 w3");
    EXPECT_EQ(std::string(ds_->vlnames[ds_->k - 1]), "lab");
    EXPECT_EQ(std::string(ds_->vlnames[ds_->k - 3]), "lab");

    // Ranges need a shared stem and ascending numbers, so "m3-m1" and "n1-o3" fail. A value label
    // on a string variable gives 181, and a name already in the dataset gives 110.
    struct Case {
        const char* text;
        int rc;
    } bad[] = {{"m3-m1", 198},        {"n1-o3", 198}, {"k1-", 198},
               {"-y", 198},           {"str3 s1:lab", 181}, {"_all", 101},
               {"(y)", 198},          {"double (y2 double z2)", 101},
               {"double (y4", 198},   {"a1", 110}};
    for (const Case& c : bad) EXPECT_EQ(parse(c.text, fresh), c.rc) << c.text;
}

TEST_F(VarlistTest, SkippedColumns)
{
    EXPECT_EQ(parse("_skip", [](parse_ctx& c) { c.existing_vars = 0; }), 101);
    auto skip = [](parse_ctx& c) {
        c.existing_vars = 0;
        c.allow_skip = 1;
    };
    // A count puts that many "_" placeholders in the list and a bare _skip puts one, so columns
    // keep their positions around the real names.
    ASSERT_EQ(parse("u _skip(3) w _skip", skip), 0);
    EXPECT_EQ(names(), "u _ _ _ w _");
    EXPECT_EQ(parse("_skip(0)", skip), 198);
    EXPECT_EQ(parse("_skip(2", skip), 198);
}

TEST_F(VarlistTest, OptionVarlists)
{
    std::string text = "a1-b)";
    tok_state tok;
    tok_begin(&tok, text.c_str());
    int32_t out[8];
    int count = 0;
    // Despite its name, the reader resolves existing variables here. It expands a1-b and stops at
    // the closing parenthesis, writing variable numbers counted from 1, so the third entry is 3.
    ASSERT_EQ(parse_newvarnames(&tok, out, &count, 8), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(out[2], 3);

    struct Case {
        const char* text;
        int rc;
        const char* message;
    } cases[] = {
        {"if)", 198, "if is invalid variable name"},
        {"int)", 101, "int not allowed"},
        {"L.a1)", 101, "factor variables and time-series operators not allowed"},
        {"a1 a2 b)", 103, "too many variables specified"},
    };
    for (const Case& c : cases) {
        text = c.text;
        tok_begin(&tok, text.c_str());
        count = 0;
        // Discards pending output so the comparison below sees this row's message alone.
        take();
        // The capacity is now 2 rather than 8, so "a1 a2 b" overflows at its third name.
        EXPECT_EQ(parse_newvarnames(&tok, out, &count, 2), c.rc) << c.text;
        EXPECT_EQ(take_joined(), c.message) << c.text;
    }

    // The option reader built on it.
    ASSERT_EQ(parse("a1, vars(b a*) other(x)", [](parse_ctx& c) { c.options_elem = 0; }), 0);
    // The result is the number of variables read: b, then a1 and a2 from the wildcard. Typed order
    // is kept, so out[0] is b's number, 3.
    EXPECT_EQ(parse_opt_newvar(&g_tok, &g_parse, "vars", 1, out, 8), 3);
    EXPECT_EQ(out[0], 3);
    // x is no variable, yet the reader returns 0 instead of an error code. The problem surfaces in
    // parse_opts_unused, so a caller must make that call after reading its options.
    EXPECT_EQ(parse_opt_newvar(&g_tok, &g_parse, "other", 1, out, 8), 0);
    take();
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 198);
    EXPECT_EQ(take_joined(), "option other() incorrectly specified");
}

TEST_F(VarlistTest, DisplayAbbreviation)
{
    for (const char* name : {"income1997", "income1998", "education", "educated", "population_total",
                             "population_share", "verylongvariablename", "abcxdef", "abcydef"})
        ASSERT_EQ(var_add(name, ST_FLOAT), 0) << name;
    // An abbreviation depends on the other names in the dataset, since it must not fit two of
    // them. "inc~1997" uses 3 + 1 + 4 = 8 characters and differs from "inc~1998" in its last
    // digit. For abcxdef in 5 characters, one tilde leaves four letters for both ends, at most
    // three on either side, so the distinguishing x in the middle cannot be reached; the second
    // tilde lets it show.
    struct Case {
        const char* name;
        int n;
        const char* shown;
    } cases[] = {
        {"a1", 8, "a1"},
        {"income1997", 10, "income1997"},
        {"income1997", 8, "inc~1997"},
        {"income1998", 8, "inc~1998"},
        {"education", 8, "educat~n"},
        {"population_total", 12, "population~l"},
        {"verylongvariablename", 8, "verylo~e"},
        {"verylongvariablename", 2, "ver~e"},  // n counts as 5
        {"abcxdef", 5, "a~x~f"},               // every prefix~ending is shared: two tildes
    };
    for (const Case& c : cases) EXPECT_STREQ(var_name_abbrev(c.name, c.n), c.shown) << c.name;
}

TEST_F(VarlistTest, WildcardMatch)
{
    // A star may match nothing, so "*bc*" accepts "bc", while ? needs exactly one character. "(e)"
    // is refused even when the pattern spells it out.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*bc*", "abcd", true}, {"*bc*", "bc", true},  {"*bc*", "abd", false},
        {"*", "(e)", false},    {"(e)", "(e)", false}, {"ab?", "ab", false},
        {"ab?", "abc", true},   {"a*c", "abbbc", true}, {"a*c", "abbbd", false},
        {"", "", true},         {"", "a", false},      {"?", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(var_glob_match(c.pattern, (int)strlen(c.pattern), c.name, (int)strlen(c.name)),
                  c.match)
            << c.pattern << " " << c.name;
}

TEST_F(VarlistTest, OperatorGroups)
{
    tok_state tok;
    tok_begin(&tok, "");
    tsop_group g;
    std::string op = "L(1/3)D";
    ASSERT_EQ(tsop_element_ops(op.data(), op.data() + op.size(), &tok, &g), 0);
    EXPECT_EQ(g.count, 3);
    char text[TSOP_TEXT_BYTES + 12];
    std::vector<std::string> texts;
    // tsop_element_op_text returns false once the index passes the last operator, which ends the
    // loop after g.count texts. The number list is expanded in order and the trailing D is
    // repeated on each: L1D, L2D, L3D.
    for (int i = 0; tsop_element_op_text(i, &g, text); ++i) texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string>{"L1D", "L2D", "L3D"}));

    // Without a number list the group has a single text, kept as typed, with no 1 inserted after
    // L.
    op = "LD";
    ASSERT_EQ(tsop_element_ops(op.data(), op.data() + op.size(), &tok, &g), 0);
    EXPECT_TRUE(tsop_element_op_text(0, &g, text));
    EXPECT_STREQ(text, "LD");
    EXPECT_FALSE(tsop_element_op_text(1, &g, text));

    op = "L(1/101)";
    take();
    EXPECT_EQ(tsop_element_ops(op.data(), op.data() + op.size(), &tok, &g), 198);
    EXPECT_EQ(take_joined(), "L(1/101) numlist in operator invalid");
    op = "L(1/3";
    EXPECT_EQ(tsop_element_ops(op.data(), op.data() + op.size(), &tok, &g), 198);
    EXPECT_EQ(take_joined(), "invalid varlist");
    // The letters are valid operators, so it is the length of 240 that is refused, with 1000
    // rather than the 198 of a syntax error.
    op = std::string(240, 'L');
    EXPECT_EQ(tsop_element_ops(op.data(), op.data() + op.size(), &tok, &g), 1000);
}

TEST_F(VarlistTest, NextOperatedVariable)
{
    const std::string el = "(L2.a1 b)";
    tok_state tok;
    tok_begin(&tok, el.c_str());
    int var = 0, count = 0;
    char ops[TSOP_TEXT_BYTES];
    const char* end = el.c_str() + el.size();
    // Successive calls share tok and move through the element, skipping the parentheses. ops is
    // rewritten on each call, so b's comes back empty instead of keeping L2. The end is reported
    // as -1, and count stays at the two variables found.
    ASSERT_EQ(tsop_element_next_var(el.c_str(), &tok, &var, ops, end, &count), 0);
    EXPECT_EQ(var, 1);
    EXPECT_STREQ(ops, "L2");
    ASSERT_EQ(tsop_element_next_var(el.c_str(), &tok, &var, ops, end, &count), 0);
    EXPECT_EQ(var, 3);
    EXPECT_STREQ(ops, "");
    EXPECT_EQ(tsop_element_next_var(el.c_str(), &tok, &var, ops, end, &count), -1);
    EXPECT_EQ(count, 2);

    // Type 4 makes s a string of length 4, on which the lag in "L.s" is refused with 109.
    ASSERT_EQ(var_add("s", 4), 0);
    const std::string str = "L.s";
    tok_begin(&tok, str.c_str());
    take();
    EXPECT_EQ(tsop_element_next_var(str.c_str(), &tok, &var, ops, str.c_str() + 3, &count), 109);
    EXPECT_EQ(take_joined(), "s: may not use time-series operators on string variables");
}

}  // namespace
