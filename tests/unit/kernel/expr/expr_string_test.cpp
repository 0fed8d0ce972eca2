// String operators and string functions of the expression language, compiled
// and evaluated end to end: tables of (call, result), the length limits, the
// settings they read and the substitution of an empty search string.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/base/version.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/kernel/expr/expr_eval_fixture.h"
#include "tests/unit/support/print_fixture.h"

namespace {

const double DOT = 0x1p1023;
const double DOT_A = DOT * (1.0 + 1 / 4096.0);

struct str_row {
    const char* call;
    const char* result;
};

struct num_row {
    const char* call;
    double result;
};

// One string variable "s" over a few observations, for the evaluation over data.
std::vector<std::string> g_cells;
int c_count() { return 1; }
const char* c_name(int) { return "s"; }
int c_type(int) { return 40; }
int64_t c_nobs() { return (int64_t)g_cells.size(); }
double c_num(int64_t, int) { return DOT; }
void c_str(int64_t obs, int, char* buf) { strcpy(buf, g_cells[(size_t)obs - 1].c_str()); }
void c_block(int64_t, int count, int, double* out)
{
    for (int i = 0; i < count; i++) out[i] = DOT;
}
const expr_cells CELLS = {c_count, c_name, c_type, c_nobs, c_num, c_str, c_block};

class ExprString : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        saved_version_ = kern_version;
        kern_version = 1210;
        g_expr_pos = expr_position{1, 0, 1, 0, 1, 0, 0};
    }
    void TearDown() override
    {
        g_expr.cells = nullptr;
        kern_version = saved_version_;
        g_expr.pending_op = 0;
        PrintFixture::TearDown();
    }

    // The value of an expression; a pending opcode fails the case.
    double num(const std::string& text, int64_t obs = 1) { return eval_num(&e_, text, obs); }

    std::string str(const std::string& text, int64_t obs = 1) { return eval_str(&e_, text, obs); }

    void check(const str_row* rows, size_t n)
    {
        for (size_t i = 0; i < n; i++) EXPECT_EQ(str(rows[i].call), rows[i].result) << rows[i].call;
    }

    void check(const num_row* rows, size_t n)
    {
        for (size_t i = 0; i < n; i++) {
            double v = num(rows[i].call);
            EXPECT_EQ(memcmp(&v, &rows[i].result, sizeof v), 0)
                << rows[i].call << " gives " << v << ", expected " << rows[i].result;
        }
    }

    compiled_expr e_{};
    int saved_version_ = 0;
};

// A quoted literal of n copies of c.
std::string lit(size_t n, char c)
{
    return "\"" + std::string(n, c) + "\"";
}

}  // namespace

TEST_F(ExprString, StringResults)
{
    const str_row rows[] = {
        // substr(): negative starts count from the end; missing means to the end.
        {"substr(\"abcdef\", -2, .)", "ef"},
        {"substr(\"abcdef\", 2, 3)", "bcd"},
        {"substr(\"abcdef\", 5, 10)", "ef"},
        {"substr(\"abc\", 0, 1)", ""},
        {"substr(\"abc\", 4, 1)", ""},
        {"substr(\"abc\", 2.9, 1.9)", "b"},
        {"substr(\"abc\", -5, 2)", ""},
        {"substr(\"abc\", 1, 0)", ""},
        {"substr(\"abc\", ., 1)", ""},
        // Case: ASCII letters only.
        {"upper(\"aBc1\xe9\")", "ABC1\xe9"},
        {"lower(\"AbC1\xc9\")", "abc1\xc9"},
        {"strupper(\"x\")", "X"},
        {"proper(\"o'NEIL 2nd\")", "O'Neil 2Nd"},
        {"proper(\"mary-ann mcDONALD\")", "Mary-Ann Mcdonald"},
        // Blanks: only the blank counts as white space.
        {"ltrim(\"  a b  \")", "a b  "},
        {"rtrim(\"  a b  \")", "  a b"},
        {"trim(\"  a b  \")", "a b"},
        {"trim(\"     \")", ""},
        {"itrim(\"  a   b  \")", "  a b  "},
        {"itrim(\"a    b c   d\")", "a b c d"},
        {"reverse(\"abc\")", "cba"},
        // Words.
        {"word(\"a b  c\", -1)", "c"},
        {"word(\"a b  c\", 2)", "b"},
        {"word(\"a b  c\", -3)", "a"},
        {"word(\"a b c\", 0)", ""},
        {"word(\"a b c\", 4)", ""},
        {"word(\"a b c\", -4)", ""},
        {"word(\"a b c\", .)", ""},
        {"word(\"a b c\", 2.9)", "b"},
        // Substitution.
        {"subinstr(\"a b a\", \"a\", \"xx\", .)", "xx b xx"},
        {"subinstr(\"aaa\", \"a\", \"b\", 2)", "bba"},
        {"subinstr(\"aaa\", \"a\", \"b\", 0)", "aaa"},
        {"subinstr(\"aaa\", \"a\", \"aa\", .)", "aaaaaa"},
        {"subinstr(\"abcabc\", \"bc\", \"\", .)", "aa"},
        {"subinword(\"ab a b a\", \"a\", \"x\", .)", "ab x b x"},
        {"subinword(\"a ab ba a\", \"a\", \"x\", 1)", "x ab ba a"},
        {"subinword(\"ab\", \"a\", \"x\", .)", "ab"},
        // Codes and names.
        {"soundex(\"Ashcraft\")", "A226"},
        {"soundex_nara(\"Ashcraft\")", "A261"},
        {"soundex(\"Lee\")", "L000"},
        {"soundex(\"Robert\")", "R163"},
        {"soundex(\"Tymczak\")", "T522"},
        {"soundex(\" p-fister\")", "P236"},
        {"soundex(\"\")", ""},
        {"soundex(\"123\")", ""},
        {"strtoname(\"1 var\")", "_1_var"},
        {"strtoname(\"1 var\", 0)", "1_var"},
        {"strtoname(\"a.b-c$d`e\")", "a_b_c_d`e"},
        // Numbers to text.
        {"string(1234567)", "1234567"},
        {"string(12345678)", "1.23e+07"},
        {"string(-0.25)", "-.25"},
        {"string(.a)", ".a"},
        {"string(0.5, \"%9.3f\")", "0.500"},
        {"string(1234.5, \"%12.1fc\")", "1,234.5"},
        {"string(1, \"%q\")", ""},
        {"string(1, \"%9s\")", ""},
        {"strofreal(2)", "2"},
        {"char(65)", "A"},
        {"char(65.9)", "A"},
        {"char(0)", ""},
        {"char(256)", ""},
        {"char(.)", ""},
        // plural().
        {"plural(1, \"dog\")", "dog"},
        {"plural(-1, \"dog\")", "dog"},
        {"plural(2, \"dog\")", "dogs"},
        {"plural(2, \"box\", \"+es\")", "boxes"},
        {"plural(2, \"children\", \"-ren\")", "child"},
        {"plural(2, \"ox\", \"-ren\")", "ox"},
        {"plural(0, \"ox\", \"oxen\")", "oxen"},
        // abbrev() without a dataset: blanks trimmed, names cut with "~".
        {"abbrev(\"  abc  \", .)", "abc"},
        {"abbrev(\"abc\", 10)", "abc"},
        {"abbrev(\"\", 10)", ""},
        {"abbrev(\"averyveryverylongname\", 10)", "averyver~e"},
        {"abbrev(\"L.averyveryverylongname\", 10)", "L.averyv~e"},
    };
    check(rows, sizeof rows / sizeof rows[0]);

    // Names are cut to 32 bytes; a leading digit moves them right and drops the last.
    EXPECT_EQ(str("strtoname(\"" + std::string(40, 'x') + "\")"), std::string(32, 'x'));
    EXPECT_EQ(str("strtoname(\"9" + std::string(31, 'y') + "\")"), "_9" + std::string(30, 'y'));
}

TEST_F(ExprString, NumberResults)
{
    const num_row rows[] = {
        {"strlen(\"abc\")", 3},
        {"length(\"\")", 0},
        {"strpos(\"abcabc\", \"ca\")", 3},
        {"strpos(\"abc\", \"x\")", 0},
        {"strpos(\"\", \"\")", 0},
        {"strpos(\"a\", \"\")", 1},
        {"index(\"xyz\", \"z\")", 3},
        {"indexnot(\"abc\", \"\")", 1},
        {"indexnot(\"aabx\", \"ab\")", 4},
        {"indexnot(\"abab\", \"ab\")", 0},
        {"indexnot(\"\", \"ab\")", 0},
        {"wordcount(\"  a  b \")", 2},
        {"wordcount(\"\")", 0},
        {"wordcount(\"one\")", 1},
        {"real(\" 12.5 \")", 12.5},
        {"real(\"1e3\")", 1000},
        {"real(\"x\")", DOT},
        {"real(\"\")", DOT},
        {"real(\".a\")", DOT_A},
        {"real(\"12abc\")", DOT},
        {"strmatch(\"abc\", \"a*\")", 1},
        {"strmatch(\"abc\", \"a?c\")", 1},
        {"strmatch(\"a*c\", \"a\\*c\")", 1},
        {"strmatch(\"abc\", \"a\\*c\")", 0},
        {"strmatch(\"abc\", \"*c\")", 1},
        {"strmatch(\"abc\", \"*b\")", 0},
        {"strmatch(\"abcbc\", \"*b?\")", 1},
        {"strmatch(\"ab\", \"a??\")", 0},
        {"strmatch(\"\", \"*\")", 1},
        {"strmatch(\"a?\", \"a\\?\")", 1},
        {"strmatch(\"ab\", \"a\\?\")", 0},
        {"match(\"mississippi\", \"*ss*pp?\")", 1},
        {"inrange(\"b\", \"a\", \"c\")", 1},
        {"inrange(\"d\", \"a\", \"c\")", 0},
        {"inrange(\"d\", \"a\", \"\")", 1},
        {"inrange(\"\", \"\", \"\")", 0},
        {"inrange(\"x\", \"\", \"\")", 1},
        {"inrange(\"B\", \"a\", \"c\")", 0},  // bytewise: "B" sorts before "a"
        {"inlist(\"b\", \"a\", \"b\")", 1},
        {"inlist(\"B\", \"a\", \"b\")", 0},
        {"inlist(\"\", \"a\", \"\")", 1},
        {"fmtwidth(\"%12.2f\")", 12},
        {"fmtwidth(\"%-20s\")", 20},
        {"fmtwidth(\"%q\")", DOT},
        {"\"abc\" < \"abd\"", 1},
        {"\"\xe9\" > \"z\"", 1},  // unsigned bytes
    };
    check(rows, sizeof rows / sizeof rows[0]);
}

TEST_F(ExprString, LengthLimits)
{
    // A concatenation is at most 244 characters: all of the first string and
    // the first 144 of the second.
    std::string a(100, 'a'), b(200, 'b');
    EXPECT_EQ(num("strlen(" + lit(100, 'a') + " + " + lit(200, 'b') + ")"), 244);
    EXPECT_EQ(str(lit(100, 'a') + " + " + lit(200, 'b')), a + std::string(144, 'b'));
    // A 245-character string takes nothing more.
    EXPECT_EQ(num("strlen(" + lit(245, 'q') + ")"), 245);
    EXPECT_EQ(str(lit(245, 'q') + " + \"z\""), std::string(245, 'q'));

    // Once a replacement brings the text to 244 characters or more, that
    // replacement is completed, the text cut to 244 and no further occurrence
    // replaced: lengthening, same-length and shortening alike.
    EXPECT_EQ(str("subinstr(" + lit(240, 'a') + ", \"a\", \"bb\", .)"),
              std::string(8, 'b') + std::string(236, 'a'));
    EXPECT_EQ(str("subinstr(" + lit(245, 'a') + ", \"a\", \"b\", .)"), "b" + std::string(243, 'a'));
    EXPECT_EQ(str("subinword(" + lit(245, 'a') + ", " + lit(245, 'a') + ", \"b\", .)"), "b");
    std::string spaced;
    for (int i = 0; i < 122; i++) spaced += "a ";
    spaced += "a";  // 245 characters
    EXPECT_EQ(str("subinstr(\"" + spaced + "\", \" \", \"\", .)"), "aa" + spaced.substr(3, 242));
    // Below 244 the scan goes on to the end.
    std::string all_b = spaced.substr(0, 243);
    std::replace(all_b.begin(), all_b.end(), 'a', 'b');
    EXPECT_EQ(str("subinstr(\"" + spaced.substr(0, 243) + "\", \"a\", \"b\", .)"), all_b);
    // A 245-character text with nothing to replace is left whole.
    EXPECT_EQ(str("subinstr(" + lit(245, 'a') + ", \"x\", \"y\", .)"), std::string(245, 'a'));

    // string() with a wide format is cut to 244 characters.
    EXPECT_EQ(str("string(1, \"%244.0g\")"), "1");
    EXPECT_EQ(str("string(1, \"%-244.0g\")").size(), 244u);
}

// An empty search string gives the empty string, whatever the text.
TEST_F(ExprString, EmptySearchStringGivesEmptyString)
{
    EXPECT_EQ(str("subinstr(\"abc\", \"\", \"x\", .)"), "");
    EXPECT_EQ(str("subinword(\"a b\", \"\", \"x\", .)"), "");
    EXPECT_EQ(str("subinstr(\"abc\", \"\", \"x\", 0)"), "");
    EXPECT_EQ(str("subinstr(\"abc\", \"\", \"x\", 1) + \"z\""), "z");

    g_cells = {"first value", "", "third"};
    g_expr.cells = &CELLS;
    expr_reset_all(nullptr);
    ASSERT_EQ(expr_compile_text(&e_, "subinstr(s, \"\", \"x\", .)", EXPR_KIND_STR), 0);
    for (int64_t obs = 1; obs <= 3; obs++) {
        char buf[EXPR_STR_SLOT] = "?";
        expr_eval_into(buf, &e_, obs);
        EXPECT_EQ(std::string(buf), "") << "obs " << obs;
    }
}

// The decimal-comma setting: strsubdp() follows it, string() ignores it.
TEST_F(ExprString, DecimalCommaSetting)
{
    g_set.dp = 1;
    EXPECT_EQ(str("strsubdp(\"1.5 and 2.25\")"), "1,5 and 2,25");
    EXPECT_EQ(str("string(0.5, \"%9.3f\")"), "0.500");
    EXPECT_EQ(str("string(2.5)"), "2.5");
    EXPECT_EQ(g_set.dp, 1);
    g_set.dp = 0;
    EXPECT_EQ(str("strsubdp(\"1.5\")"), "1.5");
}

// String arguments of mixed calls keep their order on the two stacks: nested
// calls whose strings pile up come out right.
TEST_F(ExprString, NestedCallsKeepArgumentOrder)
{
    const str_row rows[] = {
        {"substr(upper(\"abc\") + lower(\"DEF\"), strpos(\"xxc\", \"c\"), 2)", "Cd"},
        {"subinstr(word(\"a b c\", 2), \"b\", reverse(\"yx\"), 1) + string(strlen(\"four\"))", "xy4"},
        {"cond(1, plural(2, \"box\", \"+es\"), \"no\")", "boxes"},
        {"word(itrim(trim(\"  p   q  r \")), wordcount(\"1 2 3\"))", "r"},
        {"char(64 + indexnot(\"aab\", \"a\")) + proper(soundex(\"Lee\"))", "CL000"},
    };
    check(rows, sizeof rows / sizeof rows[0]);
}
