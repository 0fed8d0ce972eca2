// Expression compiler and evaluator: extraction, precedence, missing values,
// operands, compile-time references, limits, emitted code and block evaluation.
#include <gtest/gtest.h>

#include "tests/unit/support/capture.h"
#include "tests/unit/support/print_fixture.h"

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/nobj.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"
#include "kernel/expr/expr_hooks.h"
#include "platform/sysinfo.h"

namespace {

// Compiles expression texts into code words held in e_, runs them against a small in-memory table
// and compares the results, mostly bit for bit. A test normally goes through num() or str(), which
// empty the literal pools, tokenize the text, compile it and evaluate it at one observation; tests
// of the later stages call the compiler, the block evaluator or the text evaluator directly. The
// evaluator reaches the table through callbacks that read a global pointer, so the fixture must
// install both before the first compilation. Version, settings, by-group position and pools are
// globals too, which SetUp puts into a known state. Messages gather in lines_ until take() removes
// them, so a test that provokes errors empties it between checks.
const double DOT = 0x1p1023;

// k runs from 0 for "." to 26 for ".z". The step k/4096 is a power-of-two fraction, so the product
// is exact: k = 2 gives 0x1.002p1023. Values grow with k, which is what makes . < .a < .b hold as
// plain doubles.
double missing_of(int k)
{
    return DOT * (1.0 + k / 4096.0);
}

const double DOT_A = missing_of(1);
const double DOT_B = missing_of(2);

// Comparing the bits also tells -0.0 from 0.0 and lets a NaN equal itself, which == on doubles
// would not do.
uint64_t bits(double x)
{
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

// Same double, bit for bit (tells . from .a).
#define EXPECT_SAME(actual, expected) EXPECT_EQ(bits(actual), bits(expected)) \
    << (actual) << " vs " << (expected)

// A small in-memory table that expressions read through expr_cells.
struct table {
    std::vector<std::string> names;
    // The types run parallel to names; make, with 18, is the entry whose values are kept in str
    // instead of num.
    std::vector<int> types;
    // Indexed by variable first and observation second, both from 0, while the callbacks receive
    // both counted from 1.
    std::vector<std::vector<double>> num;
    std::vector<std::vector<std::string>> str;
    // Must agree with the length of the columns: the callbacks index without looking at n, and _N
    // and the subscript limits come from it.
    int64_t n = 0;
};
// The callbacks carry no context argument, so they find the current table here. It points at the
// fixture's data_ and owns nothing.
table* g_table = nullptr;

int t_count() { return (int)g_table->names.size(); }
// The pointer leads into the string held by names and is good only while that vector is left
// alone.
const char* t_name(int v) { return g_table->names[v - 1].c_str(); }
int t_type(int v) { return g_table->types[v - 1]; }
int64_t t_nobs() { return g_table->n; }
double t_num(int64_t obs, int v) { return g_table->num[v - 1][obs - 1]; }
// Copies with the terminator and no length check, so buf must have room for the longest cell.
void t_str(int64_t obs, int v, char* buf) { strcpy(buf, g_table->str[v - 1][obs - 1].c_str()); }
// Relies on a column being contiguous: first = 3 and count = 2 copy elements 2 and 3. The whole
// run must lie inside the column.
void t_num_block(int64_t first, int count, int v, double* out)
{
    memcpy(out, &g_table->num[v - 1][first - 1], sizeof(double) * (size_t)count);
}
// Filled by position, so the order must follow the members of expr_cells.
const expr_cells TABLE_CELLS = {t_count, t_name, t_type, t_nobs, t_num, t_str, t_num_block};

// Gives each test the same five observations and seven variables, plus helpers that compile into
// e_ and run it. The compiled code depends on the pools and on text_, so a new compile() replaces
// the previous expression altogether.
class ExprTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        saved_version_ = kern_version;
        g_set.varabbrev = 1;
        kern_version = 1210;
        // Assigning the whole structure also drops by-group limits that an earlier test left in
        // group_first and group_last.
        g_expr_pos = expr_position{1, 0, 1, 0, 1, 0, 0};
        expr_sys_rc = 0;

        // The position fixes the variable number used in the emitted code: x is 1, y is 2, mpg is
        // 3 and make is 6. weight and wgt2 share the prefix "w" for the ambiguity test, and x1e
        // looks like the start of a number with an exponent.
        data_.names = {"x", "y", "mpg", "weight", "wgt2", "make", "x1e"};
        data_.types = {255, 255, 255, 255, 255, 18, 255};
        data_.n = 5;
        // The sixth column is empty because make is a string; it stays in the list so that the
        // columns after it keep their numbers.
        data_.num = {{1, 2, DOT, 4, 5},
                     {10, DOT, 30, DOT_A, 50},
                     {22, 17, 22, 20, 15},
                     {2930, 3350, 2640, 3250, 4080},
                     {1, 1, 1, 1, 1},
                     {},
                     {100, 100, 100, 100, 100}};
        // One entry for each of the seven variables, so that v - 1 finds the right one here as
        // well; only that of make is filled.
        data_.str.assign(7, {});
        data_.str[5] = {"AMC", "Buick", "", "Dodge", "Ford"};
        g_table = &data_;
        g_expr.cells = &TABLE_CELLS;
        reset_pools();
    }

    void TearDown() override
    {
        // data_ dies with the fixture, so the evaluator must be cut off from the table before
        // that.
        g_expr.cells = nullptr;
        g_table = nullptr;
        kern_version = saved_version_;
        PrintFixture::TearDown();
        // A pending function that ran without expr_pending_report() leaves its opcode here, and
        // the next test would report it as its own.
        g_expr.pending_op = 0;
    }

    void reset_pools() { expr_reset_all(nullptr); }

    Lines take()
    {
        Lines out;
        // Swapping leaves lines_ empty, so the next call returns only what was printed since this
        // one.
        out.swap(lines_);
        return out;
    }

    // Compiles text from a fresh pair of pools into e_.
    int compile(const std::string& text, int kind = EXPR_KIND_EITHER)
    {
        // Code words refer to literals by their place in the pools, so after this reset an
        // expression compiled earlier can no longer be run.
        reset_pools();
        return compile_keep(text, kind, &e_);
    }

    // Compiles without resetting the pools (as the second expression of a command).
    int compile_keep(const std::string& text, int kind, compiled_expr* e)
    {
        // The tokenizer state and the src_start and src_end of the expression point into this
        // text, so it has to live in the fixture and not in a local.
        text_ = text;
        tok_begin(&ts_, text_.c_str());
        // The two zeros turn off the bracket stop and the scan-only mode, which
        // ExtractorStoppingRules switches on.
        return expr_compile(e, &ts_, kind, 0, 0, nullptr, 0);
    }

    double num(const std::string& text, int64_t obs = 1)
    {
        int rc = compile(text, EXPR_KIND_NUM);
        EXPECT_EQ(rc, 0) << text;
        // After a failed compilation e_ holds nothing fit to run; the odd value makes the caller's
        // comparison fail as well.
        if (rc) return -12345;
        return expr_eval(nullptr, &e_, obs);
    }

    std::string str(const std::string& text, int64_t obs = 1)
    {
        int rc = compile(text, EXPR_KIND_STR);
        EXPECT_EQ(rc, 0) << text;
        char buf[EXPR_STR_SLOT];
        // A numeric expression leaves the buffer unwritten, so it must hold a terminated string
        // beforehand.
        buf[0] = '\0';
        expr_eval_into(buf, &e_, obs);
        return buf;
    }

    std::vector<int> code() const
    {
        // last is the index of the final word, not a count: last = 3 means four words, and -1
        // means no code.
        return std::vector<int>(e_.code, e_.code + e_.last + 1);
    }

    // The last n code words.
    std::vector<int> tail(int n) const
    {
        // n may be at most last + 1, or the range would begin before the code array.
        return std::vector<int>(e_.code + e_.last + 1 - n, e_.code + e_.last + 1);
    }

    compiled_expr e_{};
    tok_state ts_{};
    std::string text_;
    table data_;
    int saved_version_ = 0;
};

// Figures checked against python3 (same formulas, the platform's libm);
// hexadecimal literals keep them exact.
TEST_F(ExprTest, PrecedenceAndArithmetic)
{
    // 2^3^2 is (2^3)^2 = 64, since ^ groups from the left; from the right it would be 512. The
    // split of + before - shows in the last bits: 0.1 + (0.2 - 0.3) is 2^-55, while working from
    // left to right gives 2^-54. 1.8x+1 reads as hexadecimal 1.8, which is 1.5, times 2^1.
    struct { const char* text; double value; } cases[] = {
        {"2^3^2", 64},
        {"-2^2", -4},
        {"1+2*3", 7},
        {"(1+2)*3^2/4", 6.75},
        {"8/4/2", 1},
        {"10-4-3", 3},
        {"2*3+4/5-1", 0x1.7333333333333p+2},   // 2*3 + (4/5 - 1): + is split before -
        {"0.1+0.2-0.3", 0x1.0000000000000p-55},  // 0.1 + (0.2 - 0.3)
        {"7/3", 0x1.2aaaaaaaaaaabp+1},
        {"1<2==1", 1},                          // (1<2)==1
        {"3<2==0", 1},
        {"1|0&0", 1},                           // 1|(0&0)
        {"2>=1<=0", 1},                         // 2 >= (1<=0): >= is searched before <=
        {"1!=2", 1},
        {"1~=1", 0},
        {"!0", 1},
        {"!5", 0},
        {"-(-3)", 3},
        {"3 - -1", 4},
        {"1e-5", 1e-5},
        {"2e+3*2", 4000},
        {"1.8x+1", 3},                          // hexadecimal floating form
        {"_pi", 3.141592653589793},
        {"2.5^3", 15.625},                      // integer powers by products
        {"2^0.5", 0x1.6a09e667f3bcdp+0},       // the rounded power, sqrt(2)
        {"(-2)^65", -0x1p+65},                 // -2^65 exactly
        {"(-2)^3", -8},
        {"2^-1", 0.5},
        {"0^0", 1},
        {"maxdouble()", 8.988465674311579e+307},
        {"maxlong()", 2147483620},
        {"byteorder()", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_SAME(num(c.text), c.value);
    }
    // Under this version unary minus binds tighter than ^, so -2^2 is (-2)^2 = 4; the grouping of
    // 2^3^2 stays the same.
    kern_version = 400;
    EXPECT_EQ(num("-2^2"), 4);
    EXPECT_EQ(num("2^3^2"), 64);
}

TEST_F(ExprTest, MissingValueRules)
{
    // v12 and v7 are the results under the two versions, which differ only in comparing missing
    // values with each other: from ". == .a" on, the older one treats them all as equal. In both,
    // arithmetic turns .b into plain ".", overflow of either sign gives ".", and a missing value
    // counts as true, so ". & 1" is 1.
    struct { const char* text; double v12; double v7; } cases[] = {
        {"1/0", DOT, DOT},        {"0/0", DOT, DOT},         {".+1", DOT, DOT},
        {".a*0", DOT, DOT},       {"1e308*10", DOT, DOT},    {"-.b", DOT, DOT},
        {". == .a", 0, 1},        {".a < .b", 1, 0},         {". < .a", 1, 0},
        {".a == .a", 1, 1},       {". > 5", 1, 1},           {".z > 1e300", 1, 1},
        {"!.", 0, 0},             {". & 1", 1, 1},           {". | 0", 1, 1},
        {"0 & .", 0, 0},          {".^0", DOT, DOT},         {"2^.", DOT, DOT},
        {".a", DOT_A, DOT_A},     {"1e308*10 == .", 1, 1},   {"-1e308*10 == .", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // num() compiles and runs under the version set here, so both steps see the same one.
        kern_version = 1210;
        EXPECT_SAME(num(c.text), c.v12);
        kern_version = 700;
        EXPECT_SAME(num(c.text), c.v7);
    }
}

TEST_F(ExprTest, ElementaryFunctions)
{
    // Arguments outside a function's domain and results too large give ".", but a limit that
    // exists is kept: invlogit(1000) is 1 although exp(1000) overflows. Halves round upward, so
    // round(-2.5) is -2. The rounding functions and float() pass .a through unchanged, while
    // ln(.a) gives ".".
    struct { const char* text; double value; } cases[] = {
        {"sqrt(-1)", DOT}, {"ln(0)", DOT}, {"ln(-1)", DOT}, {"ln(.a)", DOT},
        {"exp(710)", DOT}, {"exp(-710)", 0}, {"exp(709)", 0x1.d422d2be5dc9bp+1022},
        {"exp(.b)", DOT},
        {"(-8)^(1/3)", DOT}, {"0^-1", DOT},
        {"sin(1e18)", -0x1.fc66798d05d2ep-1}, {"sin(1.1e18)", DOT},
        {"asin(1)", 1.5707963267948966}, {"asin(1.0000001)", DOT}, {"acos(-1)", M_PI},
        {"acos(0.5)", 0x1.0c152382d7365p+0},
        {"atan2(1, 0)", 1.5707963267948966}, {"atan2(1, 2)", 0x1.dac670561bb4fp-2},
        {"atan2(., 1)", DOT},
        {"logit(0)", DOT}, {"logit(1)", DOT}, {"logit(0.25)", -0x1.193ea7aad030bp+0},
        {"invlogit(-1000)", 0}, {"invlogit(1000)", 1}, {"invlogit(0)", 0.5},
        {"invlogit(2)", 0x1.c2f7d5a8a79c9p-1}, {"invlogit(-2)", 0x1.e84152bac31aep-4},
        {"cloglog(1e-20)", DOT}, {"cloglog(0.5)", -0x1.774f29bdd6b9fp-2},
        {"invcloglog(0.5)", 0x1.9d8b6cd66aa40p-1}, {"invcloglog(710)", DOT},
        {"asinh(-1e10)", DOT}, {"acosh(1)", 0}, {"acosh(2)", 0x1.5124271980434p+0},
        {"atanh(1)", DOT}, {"atanh(0.5)", 0x1.193ea7aad030bp-1},
        {"tanh(0.5)", 0x1.d9353d7568af3p-2}, {"tanh(-0.5)", -0x1.d9353d7568af3p-2},
        {"sinh(1)", 0x1.2cd9fc44eb982p+0}, {"cosh(1)", 0x1.8b07551d9f550p+0},
        {"sinh(-710)", DOT}, {"cosh(.)", DOT},
        {"log10(1000)", 0x1.7ffffffffffffp+1},  // ln(1000)/ln(10), as python3 gives it
        {"log10(0)", DOT},
        {"round(2.5)", 3}, {"round(-2.5)", -2}, {"round(7, 0)", 7}, {"round(.a)", DOT_A},
        {"round(1, .)", DOT}, {"round(1.23456, 0.01)", 0x1.3ae147ae147aep+0},
        {"round(0.285, 0.01)", 0x1.1eb851eb851ecp-2},  // 0.28: the quotient falls below a half
        {"int(-2.7)", -2}, {"trunc(2.7)", 2}, {"floor(-2.7)", -3}, {"ceil(-2.7)", -2},
        {"ceil(2.1)", 3}, {"floor(.b)", DOT_B}, {"int(.a)", DOT_A}, {"ceil(.a)", DOT_A},
        {"float(1e39)", DOT}, {"float(.a)", DOT_A}, {"float(0.1)", 0x1.99999a0000000p-4},
        {"float(1.5)", 1.5},
        {"tan(1)", 0x1.8eb245cbee3a5p+0}, {"atan(1)", 0x1.921fb54442d18p-1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_SAME(num(c.text), c.value);
    }
    // Extended-precision paths: python3's math.asinh and math.asin agree to an ulp.
    EXPECT_NEAR(num("asinh(1)"), std::asinh(1.0), 4e-16);
    EXPECT_NEAR(num("asin(0.3)"), std::asin(0.3), 4e-16);
    // The power is built from products of an inexact 1.1, so the bound allows about two units in
    // the last place.
    EXPECT_NEAR(num("1.1^10"), 2.5937424601000023, 1e-15);
}

TEST_F(ExprTest, Strings)
{
    EXPECT_EQ(str("\"ab\" + \"cd\""), "abcd");
    // Compound quotes `" and "' enclose the literal, so the plain quotes around hi belong to the
    // string.
    EXPECT_EQ(str("`\"say \"hi\"\"'"), "say \"hi\"");
    EXPECT_EQ(str("make + \"!\"", 2), "Buick!");
    std::string a(100, 'a'), b(200, 'b');
    std::string joined = str("\"" + a + "\"+\"" + b + "\"");
    // A joined string stops at 244 characters: the 100 of a, then 144 of the 200 in b.
    EXPECT_EQ(joined, a + std::string(144, 'b'));
    // A single literal has a limit of its own, one character above that of a concatenation.
    EXPECT_EQ(str("\"" + std::string(300, 'q') + "\""), std::string(245, 'q'));
    // Strings compare by unsigned bytes, so byte e9 sorts after "z" and "A" differs from "a". At
    // observation 1 make is "AMC", which sorts before "B".
    struct { const char* text; double value; } cmp[] = {
        {"\"a\" < \"b\"", 1}, {"\"b\" <= \"a\"", 0}, {"\"abc\" == \"abc\"", 1},
        {"\"a\" != \"A\"", 1}, {"\"\xe9\" > \"z\"", 1}, {"make == \"AMC\"", 1},
        {"make >= \"B\"", 0},
    };
    for (const auto& c : cmp) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(num(c.text), c.value);
    }
    // Each of these mixes kinds inside the expression. They are compiled with either result kind
    // allowed, so the error comes from the operands and not from the kind the caller asked for.
    const char* mismatches[] = {"\"a\"-\"b\"", "\"a\"*2", "2*\"a\"", "\"a\"+1", "1+\"a\"",
                                "\"a\"&1", "!\"a\"", "-\"a\"", "\"a\"^2", "ln(\"a\")"};
    for (const char* t : mismatches) {
        SCOPED_TRACE(t);
        EXPECT_EQ(compile(t), 109);
        EXPECT_EQ(take(), Lines{"type mismatch"});
    }
}

TEST_F(ExprTest, VariablesAbbreviationsAndSubscripts)
{
    EXPECT_EQ(num("x + y"), 11);
    EXPECT_SAME(num("x + y", 2), DOT);
    EXPECT_SAME(num("y", 4), DOT_A);
    EXPECT_EQ(num("mp", 1), 22);           // unique abbreviation of mpg
    EXPECT_EQ(num("wei", 2), 3350);
    // The return code is the same for an ambiguous and for an unknown name; only the message tells
    // them apart.
    EXPECT_EQ(compile("w"), 111);          // weight and wgt2
    EXPECT_EQ(take(), Lines{"w ambiguous abbreviation"});
    // Without abbreviations even the unique "mp" is not found, though the same text would compile
    // with them on.
    g_set.varabbrev = 0;
    EXPECT_EQ(compile("mp"), 111);
    EXPECT_EQ(take(), Lines{"mp not found"});
    g_set.varabbrev = 1;
    EXPECT_EQ(compile("nosuch + 1"), 111);
    EXPECT_EQ(take(), Lines{"nosuch not found"});

    EXPECT_EQ(num("_n", 3), 3);
    EXPECT_EQ(num("_N", 3), 5);
    // At observation 1 the subscript works out to 0, which is outside the data and therefore
    // missing, not an error.
    EXPECT_SAME(num("x[_n-1]", 1), DOT);
    EXPECT_EQ(num("x[_n-1]", 2), 1);
    EXPECT_SAME(num("x[0]"), DOT);
    EXPECT_SAME(num("x[_N+1]"), DOT);
    // Too large for a 32-bit integer: the subscript has to come out as outside the data, not wrap
    // round to some valid observation.
    EXPECT_SAME(num("x[1e10]"), DOT);
    EXPECT_SAME(num("x[-1e10]"), DOT);
    EXPECT_SAME(num("x[.]"), DOT);
    EXPECT_EQ(num("x[2.9]"), 2);           // truncation toward zero
    EXPECT_EQ(str("make[_n+1]", 1), "Buick");
    // For a string variable a subscript outside the data gives the empty string, the string form
    // of missing.
    EXPECT_EQ(str("make[9]", 1), "");
    // 100 - 5 = 95: a name that begins with a letter is read as a name, although its end looks
    // like an exponent.
    EXPECT_EQ(num("x1e-5"), 95);           // the variable x1e minus 5

    // Subscripts count within the by-group.
    g_expr_pos.group_first = 3;
    // The group is now observations 3 to 5. At observation 4, _n is 4 - 3 + 1 = 2 and _N is 5 - 3
    // + 1 = 3. A subscript k means observation k + 2, so mpg[3] reads observation 5, which is 15.
    g_expr_pos.group_last = 5;
    EXPECT_EQ(num("_n", 4), 2);
    EXPECT_EQ(num("_N", 4), 3);
    // Observation 2 exists in the data but lies before the group, so the reference is missing.
    EXPECT_SAME(num("x[_n-1]", 3), DOT);
    EXPECT_EQ(num("x[_n-1]", 5), 4);
    EXPECT_EQ(num("x[1]", 5), DOT);        // observation 3 of the data is missing
    EXPECT_EQ(num("mpg[3]", 3), 15);

    expr_sys_rc = 198;
    EXPECT_EQ(num("_rc"), 198);
    EXPECT_EQ(num("_cons"), 1);
    // System values such as _n and _pi take no subscript; the bracket is a syntax error.
    EXPECT_EQ(compile("_n[1]"), 198);
    EXPECT_EQ(compile("_pi[1]"), 198);
}

TEST_F(ExprTest, ExtractorStoppingRules)
{
    // rest is what the tokenizer must stand on afterwards. A single "=" ends the expression while
    // "==" is an operator, and a second operand with no operator between, as in "x y", ends it
    // too. The value 0 marks the one text that is extracted whole but cannot be compiled.
    struct { const char* text; const char* rest; double value; } cases[] = {
        {"x + y if z", "if z", 11},
        {"x == 1", "", 1},
        {"x = 1", "= 1", 1},
        {"x - -1", "", 2},
        {"x, opt", ", opt", 1},
        {"(x , 1) + 1", "", 0},  // a comma inside brackets belongs to the expression
        {"x {", "{", 1},
        {"x y", "y", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int rc = compile(c.text, EXPR_KIND_NUM);
        if (c.value == 0) {
            EXPECT_EQ(rc, 111);  // and "x,1" is then no operand
            EXPECT_EQ(take(), Lines{"x,1 not found"});
            continue;
        }
        ASSERT_EQ(rc, 0);
        // The blanks before the stopping word are consumed as well: the position is at "if z", not
        // at " if z".
        EXPECT_STREQ(ts_.pos, c.rest);
        EXPECT_EQ(expr_eval(nullptr, &e_, 1), c.value);
        // Pointers are compared here, not contents: the source range must lie in the caller's own
        // text.
        EXPECT_EQ(e_.src_start, text_.c_str());
        EXPECT_EQ(e_.src_end, ts_.pos);
    }
    // A bracket stop ends the expression at an unmatched "]".
    reset_pools();
    text_ = "x+1] rest";
    tok_begin(&ts_, text_.c_str());
    // The fourth argument turns the bracket stop on. Without it an unmatched closing bracket is an
    // error, as "1+2)" shows in CompileErrorsAndMessages.
    ASSERT_EQ(expr_compile(&e_, &ts_, EXPR_KIND_NUM, 1, 0, nullptr, 0), 0);
    EXPECT_STREQ(ts_.pos, "] rest");
    // Scan only: the extent without code.
    text_ = "x + 1 if y";
    tok_begin(&ts_, text_.c_str());
    // No compilation yields -7, so finding it afterwards shows that the scan wrote no code.
    e_.last = -7;
    ASSERT_EQ(expr_compile(&e_, &ts_, EXPR_KIND_NUM, 0, 1, nullptr, 0), 0);
    EXPECT_STREQ(ts_.pos, "if y");
    EXPECT_EQ(e_.last, -7);
}

TEST_F(ExprTest, CompileErrorsAndMessages)
{
    // Unbalanced brackets and quotes give 132 rather than the general 198. The branches of cond()
    // must agree in kind, so "a" with 2 is a mismatch. A well-formed date that does not exist,
    // such as 31feb2000, is refused during compilation. The nested missing() prints its own line
    // before the general one.
    struct { const char* text; int rc; Lines lines; } cases[] = {
        {"(1+2", 132, {"too few ')' or ']'"}},
        {"1+2)", 132, {"too many ')' or ']'"}},
        {"x[1", 132, {"too few ')' or ']'"}},
        {"\"abc", 132, {"too few quotes"}},
        {"1+", 198, {"invalid syntax"}},
        {"", 198, {"invalid syntax"}},
        {"()", 198, {"invalid syntax"}},
        {"nosuchfn(1)", 133, {"unknown function nosuchfn()"}},
        {"inv(x)", 133, {"unknown function inv()"}},
        {"max(1)", 198, {"invalid syntax"}},
        {"strpos(\"abc\", 1)", 109, {"type mismatch"}},
        {"cond(x>0, \"a\", 2)", 109, {"type mismatch"}},
        {"substr(\"abc\", 2)", 198, {"invalid syntax"}},
        {"r(1abc)", 198, {"1abc invalid name"}},
        {"c(nosuch)", 133, {"c(nosuch) undefined"}},
        // Not a name in the brackets: the standard message of 133, which is none.
        {"c()", 133, {}},
        {"c(1a)", 133, {}},
        {"d(31feb2000)", 198, {"d(31feb2000) invalid"}},
        {"tc(nocolon)", 198, {"tc(nocolon) invalid"}},
        {"_b[x]", 111, {"no variables defined"}},
        {"tin(1, 2)", 101, {"time-series operators not allowed"}},
        {"missing(missing(x))", 198,
         {"missing() may not be nested within missing()", "invalid syntax"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(compile(c.text), c.rc);
        // Number and order of the lines are both compared, and the buffer is emptied for the next
        // case.
        EXPECT_EQ(take(), c.lines);
    }
}

TEST_F(ExprTest, ResultKinds)
{
    // With either kind allowed the compiler reports in e_.kind what it found; the narrower
    // requests further down turn the wrong kind into error 109.
    EXPECT_EQ(compile("\"a\"", EXPR_KIND_EITHER), 0);
    EXPECT_EQ(e_.kind, EXPR_KIND_STR);
    EXPECT_EQ(compile("1", EXPR_KIND_EITHER), 0);
    EXPECT_EQ(e_.kind, EXPR_KIND_NUM);
    EXPECT_EQ(compile("\"a\"", EXPR_KIND_NUM), 109);
    EXPECT_EQ(compile("1", EXPR_KIND_STR), 109);
    EXPECT_EQ(compile("\"a\"", EXPR_KIND_NUM_OR_MAT), 109);
    EXPECT_EQ(compile("1", EXPR_KIND_NUM_OR_MAT), 0);
    // One line for each of the three failures; the compilations that succeed print nothing.
    EXPECT_EQ(take(), (Lines{"type mismatch", "type mismatch", "type mismatch"}));
}

TEST_F(ExprTest, Limits)
{
    // 300 distinct literals compile; the 301st fails.
    std::string sum300 = "0";
    // With the leading 0 this makes 300 different literals. Their code is 300 pushes of two words
    // and 299 additions, 899 words, so only the literal limit is near.
    for (int i = 1; i < 300; i++) sum300 += "+" + std::to_string(i);
    EXPECT_EQ(compile(sum300, EXPR_KIND_NUM), 0);
    // 0 + 1 + ... + 299 = 44850, so each literal was found again at its own place.
    EXPECT_EQ(expr_eval(nullptr, &e_, 1), 299 * 300 / 2);
    EXPECT_EQ(compile(sum300 + "+300", EXPR_KIND_NUM), 130);
    EXPECT_EQ(take(), Lines{"too many literals"});
    // Equal literals share one entry, across the expressions of one command.
    reset_pools();
    // Two separate expressions share one pair of pools, as the condition and the value of one
    // command do; both stay runnable because the pools are not reset between them.
    compiled_expr cond{}, exp{};
    ASSERT_EQ(compile_keep("x > 2.5", EXPR_KIND_NUM, &cond), 0);
    ASSERT_EQ(compile_keep("x + 2.5 + 2.5", EXPR_KIND_NUM, &exp), 0);
    EXPECT_EQ(g_expr.num_count, 1);  // 2.5 is pooled once
    EXPECT_EQ(expr_eval(nullptr, &cond, 4), 1);
    EXPECT_EQ(expr_eval(nullptr, &exp, 1), 6);

    // 2,400 code words compile; 2,401 do not.
    std::string words = "1";
    // The literal 1 takes two words, and each "+_n" adds two more, one for _n and one for the
    // addition: 2 + 2 * 1199 = 2400.
    for (int i = 0; i < 1199; i++) words += "+_n";
    EXPECT_EQ(compile(words, EXPR_KIND_NUM), 0);
    EXPECT_EQ(e_.last + 1, 2400);
    // Brackets produce no code; the "!" adds the one word too many.
    EXPECT_EQ(compile("!(" + words + ")", EXPR_KIND_NUM), 130);
    EXPECT_EQ(take(), Lines{"expression too long"});

    // String literals of 512 bytes with their terminators fit; one more byte does not.
    std::string s1(200, 'a'), s2(200, 'b'), s3(109, 'c');
    // With terminators the three take 201 + 201 + 110 = 512 bytes.
    std::string strs = "\"" + s1 + "\"+\"" + s2 + "\"+\"" + s3 + "\"";
    EXPECT_EQ(compile(strs, EXPR_KIND_STR), 0);
    EXPECT_EQ(g_expr.str_used, 512);
    EXPECT_EQ(compile(strs + "+\"\"", EXPR_KIND_STR), 130);  // the empty string needs a byte
    EXPECT_EQ(take(), Lines{"too many literals"});

    // Five sum() calls; a sixth fails.
    EXPECT_EQ(compile("sum(x)+sum(x)+sum(x)+sum(x)+sum(x)", EXPR_KIND_NUM), 0);
    // sum_last is the index of the last running sum, so five sums give 4. Each call takes a slot
    // of its own, even with the same argument.
    EXPECT_EQ(e_.sum_last, 4);
    EXPECT_EQ(compile("sum(x)+sum(x)+sum(x)+sum(x)+sum(x)+sum(x)", EXPR_KIND_NUM), 130);
    EXPECT_EQ(take(), Lines{"too many sum() functions"});

    // Ten pending strings at most.
    std::string ten = "inlist(\"a\"", eleven;
    // The first argument is already in place, so nine more make ten strings that wait together
    // until inlist() takes them. They are equal and share one literal, which keeps the literal
    // limit out of play.
    for (int i = 0; i < 9; i++) ten += ",\"a\"";
    eleven = ten + ",\"a\")";
    ten += ")";
    EXPECT_EQ(compile(ten, EXPR_KIND_NUM), 0);
    EXPECT_EQ(compile(eleven, EXPR_KIND_NUM), 130);
    // Only the return code matters here; the message is dropped.
    take();
}

TEST_F(ExprTest, EmittedCode)
{
    // Gives the number by which code refers to a literal, which is its pool index plus 1. A value
    // missing from the pool gives -1, so the comparison of the code then fails.
    auto lit = [](double v) {
        for (int i = 0; i < g_expr.num_count; i++)
            if (g_expr.num_pool[i] == v) return i + 1;
        return -1;
    };
    // Arguments are laid last first: the first argument ends on top.
    ASSERT_EQ(compile("mdy(1, 2, 3)", EXPR_KIND_NUM), 0);
    // 21 pushes the literal named by the next word, and 93 is the call. With 3 laid first and 1
    // last, the function finds its first argument on top.
    EXPECT_EQ(code(), (std::vector<int>{21, lit(3), 21, lit(2), 21, lit(1), 93}));
    ASSERT_EQ(compile("cond(x>0, \"a\", \"b\")", EXPR_KIND_STR), 0);
    // Functions with a varying number of arguments have the count in the word after the opcode.
    // cond() has separate opcodes for string results, 110, and for numeric ones, 79.
    EXPECT_EQ(tail(2), (std::vector<int>{110, 3}));
    ASSERT_EQ(compile("cond(x>0, 1, 2, 3)", EXPR_KIND_NUM), 0);
    EXPECT_EQ(tail(2), (std::vector<int>{79, 4}));
    ASSERT_EQ(compile("round(x)", EXPR_KIND_NUM), 0);
    // 74 loads the variable whose number follows, here x as 1. The 1 after 89 says that round()
    // got no second argument.
    EXPECT_EQ(code(), (std::vector<int>{74, 1, 89, 1}));
    ASSERT_EQ(compile("round(x, 0.1)", EXPR_KIND_NUM), 0);
    EXPECT_EQ(code(), (std::vector<int>{21, lit(0.1), 74, 1, 89, 2}));
    ASSERT_EQ(compile("x[_n-1]", EXPR_KIND_NUM), 0);
    // The subscript is computed first: 76 pushes _n, 21 the literal 1, and 10 subtracts. Then 75
    // takes the result from the stack as the observation to read of variable 1.
    EXPECT_EQ(code(), (std::vector<int>{76, 21, lit(1), 10, 75, 1}));
    ASSERT_EQ(compile("make[1]", EXPR_KIND_STR), 0);
    EXPECT_EQ(tail(2), (std::vector<int>{36, 6}));
    ASSERT_EQ(compile("substr(\"abc\", 2, 1)", EXPR_KIND_STR), 0);
    EXPECT_EQ(code().back(), 29);
    ASSERT_EQ(compile("\"a\" < \"b\"", EXPR_KIND_NUM), 0);
    EXPECT_EQ(code().back(), 41);
    ASSERT_EQ(compile("x - -1", EXPR_KIND_NUM), 0);
    // 54 is the unary minus and 10 the subtraction, so -1 is a negated literal and not a literal
    // of its own.
    EXPECT_EQ(code(), (std::vector<int>{74, 1, 21, lit(1), 54, 10}));
    ASSERT_EQ(compile("1e-5", EXPR_KIND_NUM), 0);
    // The exponent's sign belongs to the number: one literal and no subtraction.
    EXPECT_EQ(code(), (std::vector<int>{21, lit(1e-5)}));
    ASSERT_EQ(compile("missing(x, make)", EXPR_KIND_NUM), 0);
    // make, the last argument, is loaded first by the string opcode 37, then x by 74.
    EXPECT_EQ(code(), (std::vector<int>{37, 6, 74, 1, 209, 210, 211, 212}));
    ASSERT_EQ(compile("max(x, 1, y)", EXPR_KIND_NUM), 0);
    EXPECT_EQ(tail(2), (std::vector<int>{87, 3}));

    kern_version = 310;
    ASSERT_EQ(compile("runiform()", EXPR_KIND_NUM), 0);
    EXPECT_EQ(code(), std::vector<int>{20});
    // Some functions exist only under older versions: invt() compiles at 600 but is unknown at
    // 700, and normd() is unknown at 1210. The version must therefore be set before each
    // compilation.
    kern_version = 600;
    ASSERT_EQ(compile("invt(10, 0.05)", EXPR_KIND_NUM), 0);
    EXPECT_EQ(code().back(), 17);
    ASSERT_EQ(compile("normd(1)", EXPR_KIND_NUM), 0);
    EXPECT_EQ(code().back(), 69);
    kern_version = 700;
    EXPECT_EQ(compile("invt(10, 0.05)", EXPR_KIND_NUM), 133);
    kern_version = 1210;
    EXPECT_EQ(compile("normd(1)", EXPR_KIND_NUM), 133);
    EXPECT_EQ(take(), (Lines{"unknown function invt()", "unknown function normd()"}));
    ASSERT_EQ(compile("date(\"1jan2000\", \"DMY\")", EXPR_KIND_NUM), 0);
    EXPECT_EQ(code().back(), 308);
    // The same date() call compiles to another opcode under this version, 26 instead of 308.
    kern_version = 900;
    ASSERT_EQ(compile("date(\"1jan2000\", \"DMY\")", EXPR_KIND_NUM), 0);
    EXPECT_EQ(code().back(), 26);
    kern_version = 1210;

    // Matrix expressions: joins of numbers become 1 x 1 matrices; 2' needs no code.
    reset_pools();
    // The doubled backslash is C++ escaping; the expression holds a single one, which separates
    // the rows.
    text_ = "(1, 2 \\ 3, 4)";
    tok_begin(&ts_, text_.c_str());
    ASSERT_EQ(expr_compile_matrix(&e_, &ts_), 0);
    EXPECT_EQ(e_.kind, EXPR_KIND_MAT);
    EXPECT_EQ(e_.mat_work, 1);
    // 119 turns the number just pushed into a matrix, 124 joins two side by side and 125 puts one
    // row under the other. So (1, 2) becomes push, 119, push, 119, 124; the second row follows in
    // the same way, and 125 ends the code.
    EXPECT_EQ(code(), (std::vector<int>{21, lit(1), 119, 21, lit(2), 119, 124, 21, lit(3), 119,
                                        21, lit(4), 119, 124, 125}));
    reset_pools();
    text_ = "2'";
    tok_begin(&ts_, text_.c_str());
    ASSERT_EQ(expr_compile_matrix(&e_, &ts_), 0);
    EXPECT_EQ(code(), (std::vector<int>{21, lit(2)}));
    EXPECT_EQ(e_.kind, EXPR_KIND_NUM);
}

TEST_F(ExprTest, SelectionAndRunningValues)
{
    // With three arguments cond() treats a missing condition as true and gives 1; with four it
    // picks the last, 3. _result() truncates its argument, so 2.7 reads entry 2. An index outside
    // the table gives ".", and .a passes through.
    struct { const char* text; double value; } cases[] = {
        {"cond(., 1, 2)", 1}, {"cond(., 1, 2, 3)", 3}, {"cond(0, 1, 2, 3)", 2},
        {"cond(5, 1, 2, 3)", 1}, {"cond(0, 1, 2)", 2}, {"missing(1, 2)", 0},
        {"missing(1, .)", 1}, {"missing(.a)", 1}, {"missing(\"\", 3)", 1},
        {"missing(\"a\", 3)", 0}, {"_result(21)", DOT}, {"_result(-1)", DOT},
        {"_result(.a)", DOT_A}, {"_result(2.7)", 42},
    };
    // res_legacy is shared by the whole program, so the entry is put back after the loop.
    double saved = res_legacy[2];
    res_legacy[2] = 42;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_SAME(num(c.text), c.value);
    }
    res_legacy[2] = saved;
    // x - 1 is 0, 1 and missing at observations 1, 2 and 3, which takes each branch once.
    const char* pick = "cond(x - 1, \"nonzero\", \"zero\", \"missing\")";
    EXPECT_EQ(str(pick, 1), "zero");
    EXPECT_EQ(str(pick, 2), "nonzero");
    EXPECT_EQ(str(pick, 3), "missing");
    EXPECT_EQ(str("cond(x > 1, \"big\", \"small\")", 3), "big");  // . > 1
    // At observation 3 both x and make are missing.
    EXPECT_EQ(num("missing(x, make)", 3), 1);

    // sum(): missing values add 0; the sum restarts at the first observation of the range.
    ASSERT_EQ(compile("sum(x)", EXPR_KIND_NUM), 0);
    // x is 1, 2, ., 4, 5, so the sum stays at 3 on the third observation and goes on to 7 and 12.
    double expect[] = {1, 3, 3, 7, 12};
    // The running sum lives in the compiled expression, so the observations must be evaluated in
    // order.
    for (int64_t obs = 1; obs <= 5; obs++) EXPECT_EQ(expr_eval(nullptr, &e_, obs), expect[obs - 1]);
    // Coming back to observation 1 restarts the sum; otherwise it would continue from 12 to 13.
    EXPECT_EQ(expr_eval(nullptr, &e_, 1), 1);
    EXPECT_EQ(expr_eval(nullptr, &e_, 2), 3);
    expr_reset_running(&e_);
    EXPECT_EQ(e_.running[0], 0);
    // Observation 4 is not the first of the range and does not restart the sum itself; without the
    // reset the result would include what was added before.
    EXPECT_EQ(expr_eval(nullptr, &e_, 4), 4);
}

TEST_F(ExprTest, MachineDetails)
{
    // An unassigned opcode word changes nothing and consumes no operand.
    ASSERT_EQ(compile("7", EXPR_KIND_NUM), 0);
    // Words are added by hand by moving last forward, which must be done together with writing the
    // word.
    e_.code[++e_.last] = 282;
    e_.code[++e_.last] = 0;
    EXPECT_EQ(expr_eval(nullptr, &e_, 1), 7);
    // A numeric expression through the general entry: the value is left in the
    // stored result and the buffer is not written.
    ASSERT_EQ(compile("x * 3", EXPR_KIND_NUM), 0);
    char buf[EXPR_STR_SLOT] = "untouched";
    expr_eval_into(buf, &e_, 2);
    EXPECT_STREQ(buf, "untouched");
    // Observation 2 gives 2 * 3 = 6.
    EXPECT_EQ(expr_last_result(), 6);
    // The coefficient marker (91) takes one operand and pushes nothing.
    e_.last = -1;
    // With last at -1 the code starts empty. The 5 belongs to the 91 before it, so the result 1
    // comes from the 84 alone.
    e_.code[++e_.last] = 91;
    e_.code[++e_.last] = 5;
    e_.code[++e_.last] = 84;
    EXPECT_EQ(expr_eval(nullptr, &e_, 1), 1);
}

TEST_F(ExprTest, CompileTimeReferences)
{
    // An unknown stored result is missing and not an error.
    EXPECT_SAME(num("r(nosuch)"), DOT);
    // r() keeps the value it had at compilation.
    res_set_r_scalar(5, "mean", RES_VISIBLE);
    // The 5 is fixed into the code here, so the run gives 10 although r(mean) is 7 by then; only a
    // new compilation sees the 7.
    ASSERT_EQ(compile("r(mean) * 2", EXPR_KIND_NUM), 0);
    res_clear_r();
    res_set_r_scalar(7, "mean", RES_VISIBLE);
    EXPECT_EQ(expr_eval(nullptr, &e_, 1), 10);
    EXPECT_EQ(num("r(mean)"), 7);
    res_clear_r();
    EXPECT_SAME(num("e(sample)"), 0);
    EXPECT_EQ(num("has_eprop(b)"), 0);

    // Scalars fold into literals of their current value.
    void* sc = nobj_create("half", NK_SCALAR, 0, sizeof(double));
    ASSERT_NE(sc, nullptr);
    double half = 0.5;
    // The object's storage comes as a plain pointer, so the double is copied into it as bytes.
    memcpy(sc, &half, sizeof half);
    ASSERT_EQ(compile("half * 4", EXPR_KIND_NUM), 0);
    half = 9;
    memcpy(sc, &half, sizeof half);
    // Still 0.5 * 4: the change to 9 came after compilation.
    EXPECT_EQ(expr_eval(nullptr, &e_, 1), 2);
    nobj_free(sc);
    // A string scalar is created with its length, 5, and its storage, 6 bytes with the terminator.
    void* ss = nobj_create("greet", NK_SCALAR, 5, 6);
    ASSERT_NE(ss, nullptr);
    memcpy(ss, "hello", 6);
    EXPECT_EQ(str("greet + \"!\""), "hello!");
    nobj_free(ss);

    // A value-label literal whose text the label lacks is missing, with a note.
    EXPECT_SAME(num("\"foreign\":origin"), DOT);
    EXPECT_EQ(take(), Lines{"(value label foreign not found)"});
    EXPECT_EQ(compile("\"foreign\":"), 198);
    take();
}

TEST_F(ExprTest, PendingFunctionsFailClearly)
{
    // abs() is computed by the numeric-function family: until it is built the
    // run yields "." and the pending report names the function.
    double v = num("abs(-3)");
    // Both outcomes are accepted: the true value with nothing pending, or "." with a report that
    // names the function.
    if (v == 3) {
        EXPECT_EQ(expr_pending_report(), 0);
    } else {
        EXPECT_SAME(v, DOT);
        EXPECT_EQ(expr_pending_report(), 133);
        EXPECT_EQ(take(), Lines{"function abs() is not available in this build"});
        // The first report clears the pending state, so a second one finds nothing.
        EXPECT_EQ(expr_pending_report(), 0);
    }
}

// The services of higher floors are hooks; unset, each gives the answer of
// "nothing there": the running version, no by prefix, no time settings.
TEST_F(ExprTest, UnsetHigherFloorServicesAnswerNothingThere)
{
    // The hooks are shared by the whole program, and others may have been installed; they are kept
    // here and put back at the end.
    const auto caller = g_expr_hooks.caller_version;
    const auto by = g_expr_hooks.by_state;
    const auto load = g_expr_hooks.tsop_load;
    const auto value = g_expr_hooks.tsop_value;
    const auto local = g_expr_hooks.local_macro;
    g_expr_hooks.caller_version = nullptr;
    g_expr_hooks.by_state = nullptr;
    g_expr_hooks.tsop_load = nullptr;
    g_expr_hooks.tsop_value = nullptr;
    g_expr_hooks.local_macro = nullptr;
    // The version 1210 is given as 1210 / 100 = 12.1.
    EXPECT_EQ(num("_caller()"), 12.1);
    // With no by prefix each of the four gives 1.
    EXPECT_EQ(num("_byindex() + _bylastcall() + _byn1() + _byn2()"), 4);
    EXPECT_EQ(compile("L.mpg + 1", EXPR_KIND_NUM), 101);
    EXPECT_EQ(take(), Lines{"time-series operators not allowed"});

    // Set, they are asked.
    g_expr_hooks.caller_version = [] { return 1100; };
    // Adding the argument to 10 makes it visible which state was asked for: 13 from _byn2() means
    // that which was 3.
    g_expr_hooks.by_state = [](int which) { return 10.0 + which; };
    EXPECT_EQ(num("_caller()"), 11);
    EXPECT_EQ(num("_byn2()"), 13);
    g_expr_hooks.caller_version = caller;
    g_expr_hooks.by_state = by;
    g_expr_hooks.tsop_load = load;
    g_expr_hooks.tsop_value = value;
    g_expr_hooks.local_macro = local;
}

TEST_F(ExprTest, TrapRestoresOuterTrap)
{
    expr_trap outer;
    outer.outer = nullptr;
    expr_trap* saved = g_ec.trap;
    // Compilation errors jump to the trap in g_ec. Each compilation must put its own in place and
    // bring this one back, whether it fails or succeeds.
    g_ec.trap = &outer;
    // The direct return is 0; any other value means that an error jumped here past the compiler's
    // own trap.
    if (setjmp(outer.jb) == 0) {
        EXPECT_EQ(compile("1+", EXPR_KIND_NUM), 198);
        EXPECT_EQ(compile("nosuch", EXPR_KIND_NUM), 111);
        EXPECT_EQ(compile("2*3", EXPR_KIND_NUM), 0);
        EXPECT_EQ(g_ec.trap, &outer);
    } else {
        ADD_FAILURE() << "a compile error escaped to the outer trap";
    }
    // outer is a local, so the global must not keep pointing at it after the test.
    g_ec.trap = saved;
    take();
}

TEST_F(ExprTest, EqualsExpTextForm)
{
    char out[64];
    int is_string = -1;
    // Numbers lose the zero before the decimal point, 2^53 keeps all 16 digits, and a variable is
    // read at the first observation.
    struct { const char* text; const char* result; int is_string; } cases[] = {
        {"2+2", "4", 0}, {"1/3", ".3333333333333333", 0}, {"-1/2", "-.5", 0},
        {"1/0", ".", 0}, {".b", ".b", 0}, {"2^53", "9007199254740992", 0},
        {"\"ab\" + \"c\"", "abc", 1}, {"make", "AMC", 1}, {"_N", "5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expr_eval_text(c.text, out, sizeof out, &is_string), 0);
        EXPECT_STREQ(out, c.result);
        EXPECT_EQ(is_string, c.is_string);
    }
    EXPECT_EQ(expr_eval_text("(1", out, sizeof out, &is_string), 132);
    // After an error the output is the empty string, so the text of the last case does not remain.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(take(), Lines{"too few ')' or ']'"});
}

// A text of numbers and arithmetic met again is worked out from its numbers
// without running its code: the value is the machine's bit for bit, and the
// =exp text is the one the machine's result formats to.
TEST_F(ExprTest, ArithmeticTextsWorkedOutDirectlyMatchTheMachine)
{
    // sbig * 2 is exactly 2^1023, the value that stands for ".", so it tests the border between
    // number and missing. sneg is a negative zero, whose sign the bitwise comparison would miss if
    // it were lost.
    ASSERT_EQ(res_scalar_set("sbig", 0x1p1022), 0);
    ASSERT_EQ(res_scalar_set("smiss", DOT_B), 0);
    ASSERT_EQ(res_scalar_set("sneg", -0.0), 0);
    // direct tells whether the second use must skip the code; powers and comparisons still have to
    // run on the machine.
    struct { const char* text; bool direct; } cases[] = {
        {"41 + 1", true}, {"(3 * 7) / 2", true}, {"0.1 + 0.2", true}, {"1 / 3", true},
        {"2 / 3 * 3", true}, {"1e-300 * 1e-300", true}, {"1e300 * 1e300", true},
        {"1 / 0", true}, {"0 / 0", true}, {"9007199254740991 + 1", true},
        {"9007199254740992 + 1", true}, {"9007199254740993 - 1", true},
        {"123456789012345 * 1000", true}, {"sbig * 2", true}, {"sbig * 2 - sbig", true},
        {"smiss + 1", true}, {"sneg * 1", true}, {"sneg + sneg", true},
        {"0 - sneg", true}, {"-(0) * 1", true}, {"1.7976931348623157e308 / 2", true},
        {"(1 + 2) * (3 - 4) / 5", true}, {"2 ^ 3", false}, {"1 < 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // This value comes from compiled code that was run, so it serves as the reference for both
        // paths below.
        const double expected = num(c.text);
        char machine_text[64];
        fmt_g_best(expected, 18, machine_text, sizeof machine_text);
        // The first use compiles and keeps the shape; the second is worked out.
        for (int pass = 0; pass < 2; pass++) {
            compiled_expr e;
            double value = -1;
            bool direct = false;
            expr_reset_all(nullptr);
            ASSERT_EQ(expr_compile_text_value(&e, c.text, EXPR_KIND_NUM, &value, &direct), 0);
            if (pass == 1) {
                // Not checked on the first pass: an earlier text of the same shape, such as "41 +
                // 1" before "0.1 + 0.2", may already have been kept.
                EXPECT_EQ(direct, c.direct);
                if (direct) {
                    // value is the raw outcome of the arithmetic; expr_result_of() brings it into
                    // the form of a machine result, "." for 1 / 0 for instance.
                    EXPECT_SAME(expr_result_of(value), expected);
                }
            }
            char out[64];
            int is_string = -1;
            ASSERT_EQ(expr_eval_text(c.text, out, sizeof out, &is_string), 0);
            EXPECT_STREQ(out, machine_text);
            EXPECT_EQ(is_string, 0);
        }
    }
    for (const char* name : {"sbig", "smiss", "sneg"}) nobj_free(nobj_find_quiet(name, NK_SCALAR));
}

// A text read in step with the shape of the text before it gives what its
// own compilation gives, whether it has that shape or only nearly: more or
// fewer numbers, other operators, numbers of other forms, a number running
// into a name, a scalar's name where a number stood.
TEST_F(ExprTest, TextsAfterATextOfTheirShapeMatchTheMachine)
{
    ASSERT_EQ(res_scalar_set("sk", 5), 0);
    // The order matters, since a text is read against the shape left before it. "7 + 2" comes back
    // several times to set the plain shape again before a text that departs from it.
    const char* texts[] = {
        "41 + 1", "7 + 2", "7 + 2 + 1", "7 +2", "7 + 2", "1e3 + 5", "1E+3 + 5", ".5 + .25",
        "0.5 + 7", "12345678901234567890 + 1", "1234567890123456 + 1", "007 + 1", "7 + 2",
        "7 - 2", "7 * 2", "7 / 2", "(7) + 2", "7 + (2)", "7 + sk", "sk + 2", "7 + 2",
        "-7 + 2", "7 + -2", "7 + 2 ", " 7 + 2", "7 + 1e-5", "7 + 2.", "7 + 2.5e2",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const double expected = num(text);
        char machine_text[64];
        fmt_g_best(expected, 18, machine_text, sizeof machine_text);
        char out[64];
        int is_string = -1;
        ASSERT_EQ(expr_eval_text(text, out, sizeof out, &is_string), 0);
        EXPECT_STREQ(out, machine_text);
        compiled_expr e;
        double value = -1;
        bool direct = false;
        expr_reset_all(nullptr);
        ASSERT_EQ(expr_compile_text_value(&e, text, EXPR_KIND_NUM, &value, &direct), 0);
        // Either path is allowed for each text; only the value is fixed. The code is run only when
        // no direct value was given.
        if (direct) EXPECT_SAME(expr_result_of(value), expected);
        else EXPECT_SAME(expr_eval(nullptr, &e, 1), expected);
    }
    // Texts the shape's reading refuses part way go through the compiler,
    // with its errors.
    char out[64];
    int is_string = -1;
    // Sets the shape, so that the next text agrees with it up to the "2" and fails only at the
    // "x".
    ASSERT_EQ(expr_eval_text("7 + 2", out, sizeof out, &is_string), 0);
    EXPECT_EQ(expr_eval_text("7 + 2x", out, sizeof out, &is_string), 111);
    EXPECT_EQ(expr_eval_text("7 + 1e", out, sizeof out, &is_string), 111);
    EXPECT_EQ(expr_eval_text("7 + ", out, sizeof out, &is_string), 198);
    take();
    nobj_free(nobj_find_quiet("sk", NK_SCALAR));
}

// A text of numbers and arithmetic compiled once gives, with other numbers
// put in its places, what the machine gives for the text written with those
// numbers; texts of any other kind are refused without a word.
TEST_F(ExprTest, ArithmeticCodeWithOtherNumbersMatchesTheMachine)
{
    // Each "#" is a place for a number, and each inner list fills the places from left to right.
    // Grouping is covered as well: # * (# / #) with 3, 1, 3 is 3 * (1 / 3), and with 1e300, 1e300,
    // 1e-300 the division overflows before the product.
    struct { const char* shape; std::vector<std::vector<const char*>> numbers; } cases[] = {
        {"# + #", {{"41", "1"}, {"0", "0"}, {"9007199254740993", "1"}, {"1e300", "1e300"},
                   {".5", "2.5e2"}, {"007", "1E+3"}, {"123456789012345", "1"}}},
        {" # / # ", {{"1", "0"}, {"0", "0"}, {"1", "3"}, {"1e-300", "1e300"}}},
        {"(# + #) * (# - #) / #", {{"1", "2", "3", "4", "5"}, {"0.1", "0.2", "7", "7", "1"}}},
        {"# - # * # + #", {{"1", "2", "3", "4"}, {"1e308", "1e308", "10", "1"}}},
        {"#*#-#", {{"3", "7", "21"}, {"0", "5", "0"}}},
        // Three numbers and two operators, each order of the code, with
        // results that overflow or divide by zero on either operator.
        {"(# - #) / #", {{"41", "5", "1"}, {"1", "1", "0"}, {"0", "0", "0"}, {"1e308", "1e308", "3"}}},
        {"# - # * #", {{"1", "2", "3"}, {"1e308", "1e308", "10"}, {"0.1", "0.2", "3"}}},
        {"# / (# + #)", {{"1", "2", "3"}, {"1", "0", "0"}, {"1e-300", "1e300", "1e300"}}},
        {"# + # + #", {{"0.1", "0.2", "0.3"}, {"9007199254740992", "1", "1"}}},
        {"# * (# / #)", {{"3", "1", "3"}, {"1e300", "1e300", "1e-300"}}},
    };
    for (const auto& c : cases) {
        std::string probe;
        // Every place gets the one-digit number 1, so the offsets in at can be checked by looking
        // for a "1" in the text.
        for (const char* p = c.shape; *p; p++) probe += *p == '#' ? std::string("1") : std::string(1, *p);
        SCOPED_TRACE(probe);
        expr_arith a;
        double nums[EXPR_ARITH_NUMS];
        int16_t at[EXPR_ARITH_NUMS];
        ASSERT_TRUE(expr_arith_compile(probe.c_str(), &a, nums, at));
        ASSERT_EQ(a.nnums, (int)c.numbers[0].size());
        for (int i = 0; i < a.nnums; i++) {
            // Numbers and offsets come in the order of the text, which is what lets the sets below
            // be put in by index.
            EXPECT_EQ(nums[i], 1.0);
            EXPECT_EQ(probe[(size_t)at[i]], '1');
        }
        for (const auto& set : c.numbers) {
            std::string text;
            size_t k = 0;
            for (const char* p = c.shape; *p; p++) text += *p == '#' ? std::string(set[k++]) : std::string(1, *p);
            SCOPED_TRACE(text);
            // nums is overwritten while the compiled a stays the same, so one compilation serves
            // all sets of the shape.
            for (size_t i = 0; i < set.size(); i++) ASSERT_TRUE(expr_number_token(set[i], &nums[i]));
            EXPECT_SAME(expr_result_of(expr_arith_value(&a, nums)), num(text));
        }
    }
    ASSERT_EQ(res_scalar_set("sk", 5), 0);
    for (const char* text : {"1 ^ 1", "1 < 1", "abs(1)", "1 +", "(1", "1 + sk", "x + 1",
                             "\"1\" + \"1\"", "1 + .", "1 + .a", "", "1 & 1"}) {
        SCOPED_TRACE(text);
        expr_arith a;
        double nums[EXPR_ARITH_NUMS];
        int16_t at[EXPR_ARITH_NUMS];
        EXPECT_FALSE(expr_arith_compile(text, &a, nums, at));
    }
    // A refusal must print nothing, because the caller may still try the text another way.
    EXPECT_EQ(take(), Lines{});
    nobj_free(nobj_find_quiet("sk", NK_SCALAR));

    // The whole text must be one unsigned number: a sign, a blank at either end, a missing value
    // or a half-finished exponent makes it no token.
    struct { const char* text; bool number; double value; } tokens[] = {
        {"12", true, 12}, {"007", true, 7}, {"1.5", true, 1.5}, {".5", true, 0.5},
        {"1e3", true, 1000}, {"1E+3", true, 1000}, {"2.", true, 2},
        {"", false, 0}, {"-1", false, 0}, {"1x", false, 0}, {"1e", false, 0},
        {" 1", false, 0}, {"1 ", false, 0}, {".", false, 0}, {".a", false, 0}, {"1.2.3", false, 0},
    };
    for (const auto& t : tokens) {
        SCOPED_TRACE(t.text);
        double x = -1;
        EXPECT_EQ(expr_number_token(t.text, &x), t.number);
        if (t.number) EXPECT_EQ(x, t.value);
    }
}

// Block evaluation gives, bit for bit, what expr_eval gives observation by observation.
TEST_F(ExprTest, BlockEvaluationMatchesObservationByObservation)
{
    const int64_t n = 1000;
    data_.n = n;
    for (int v = 0; v < 7; v++) {
        // make is the string column and has no numbers; it is filled separately below.
        if (v == 5) continue;
        data_.num[v].resize(n);
        for (int64_t i = 0; i < n; i++) {
            double x = std::sin((double)(i * (v + 3))) * 100;
            if ((i + v) % 17 == 0) x = DOT;
            // Later assignments win where the conditions meet: for variable 0 at i = 0 all three
            // hold and the value ends as 0. At i = 29 only this one does, giving missing_of(4),
            // which is .d.
            if ((i + v) % 29 == 0) x = missing_of(1 + (int)(i % 26));
            if ((i + v) % 31 == 0) x = 0;
            data_.num[v][i] = x;
        }
    }
    data_.str[5].assign(n, "s");
    const char* exprs[] = {
        "2*x + y/3 - 1", "x > 0.5 & y < 0.2", "ln(x) + exp(y/100) - sqrt(weight)",
        "x[_n-1] + x[_n+1]", "sum(x) + sum(y)", "cond(x, y, weight, 7)", "cond(x>0, 1, 2)",
        ".a == y", "x^2 + 2^x", "round(x, 0.5) + int(y) + floor(x) + ceil(y)",
        "float(x) + log10(mpg)", "_n / _N + _n", "!x | y", "1/x", "-x", "x != y",
        "atan2(x, y) + invlogit(x) + tanh(y) + asinh(x) + acosh(y)", "3 * 4", "1e308 * x",
        "_result(x)",
    };
    std::vector<double> block(n), one(n);
    // Comparisons of missing values differ between the two, so both sets of rules are checked.
    for (int version : {1210, 700}) {
        kern_version = version;
        for (const char* text : exprs) {
            SCOPED_TRACE(text);
            ASSERT_EQ(compile(text, EXPR_KIND_NUM), 0);
            for (int64_t i = 0; i < n; i++) one[i] = expr_eval(nullptr, &e_, i + 1);
            // The same e_ has just been run to the end; the sum() case still agrees because a run
            // from observation 1 starts the sums again.
            expr_eval_block(nullptr, &e_, 1, n, block.data());
            // Makes sure that the block machine did the work; a fallback to single observations
            // would make the comparison pass without testing it.
            EXPECT_TRUE(expr_block_plan(&e_));
            for (int64_t i = 0; i < n; i++) {
                ASSERT_EQ(bits(block[i]), bits(one[i])) << "obs " << i + 1;
            }
        }
    }
    // Strings and pending functions fall back to one observation at a time.
    ASSERT_EQ(compile("make == \"s\" + x", EXPR_KIND_NUM), 109);
    take();
    ASSERT_EQ(compile("(make == \"s\") + x", EXPR_KIND_NUM), 0);
    // With no block plan the call below must still give correct values, one observation at a time.
    EXPECT_FALSE(expr_block_plan(&e_));
    expr_eval_block(nullptr, &e_, 1, n, block.data());
    for (int64_t i = 0; i < n; i++) EXPECT_SAME(block[i], expr_eval(nullptr, &e_, i + 1));

    // A subscripted read of the variable being replaced forbids blocks.
    ASSERT_EQ(compile("x[_n-1] + 1", EXPR_KIND_NUM), 0);
    // The second argument is the number of the variable being written. x[_n-1] must see values
    // already replaced, which a block read in advance would not show. Variables count from 1, so 0
    // stands for none.
    EXPECT_FALSE(expr_block_safe(&e_, 1));
    EXPECT_TRUE(expr_block_safe(&e_, 2));
    EXPECT_TRUE(expr_block_safe(&e_, 0));
    ASSERT_EQ(compile("x * 2 + y[3]", EXPR_KIND_NUM), 0);
    // x is read only at its own observation, and the subscripted variable y is not the one being
    // replaced.
    EXPECT_TRUE(expr_block_safe(&e_, 1));
}

// What a parallel run handed over: each observation's value, how often it
// came, and whether each part's runs came in observation order.
struct par_seen {
    std::vector<double> value;
    std::vector<int> times;
    // For each part, the lowest observation its next run may start at. Observations count from 1,
    // so the initial 0 admits any first run.
    int64_t next[EXPR_PAR_MAX] = {};
    bool ordered = true;
};

// Called once for each run of a part. It takes no lock, since value and times are written at the
// observations handed over and next at the part's own entry.
void par_collect(void* arg, int part, int64_t first, int n, const double* v1, const double* v2)
{
    par_seen* s = static_cast<par_seen*>(arg);
    // Gaps between the runs of a part are allowed; only a step back counts as disorder.
    if (first < s->next[part]) s->ordered = false;
    s->next[part] = first + n;
    for (int j = 0; j < n; j++) {
        // v2 is present when a second expression was given, and its values are then the ones kept,
        // so the pair run checks the second result.
        s->value[(size_t)(first + j - 1)] = v2 ? v2[j] : v1[j];
        s->times[(size_t)(first + j - 1)]++;
    }
}

// The constant parts of an expression are worked out once, when its block
// plan is made, and give bit for bit what the one-observation machine gives,
// also where a pure function the block machine has no loop for stands in them.
// Whole-number variables are compared without mapping their values.
TEST_F(ExprTest, ConstantPartsAreWorkedOutOnceAtPlanning)
{
    const int64_t n = 1000;
    // The fourth value lies halfway between "." and ".a" and is none of the named missing values;
    // with NaN and the infinities it covers doubles that ordinary data would not hold.
    const double odd[] = {std::nan(""), INFINITY, -INFINITY, DOT * (1.0 + 1.0 / 8192), DOT, DOT_A,
                          0.5, 1, 6};
    data_.n = n;
    data_.types[2] = 252;  // mpg: an int variable
    for (int v : {0, 1, 2}) {
        data_.num[v].resize(n);
        for (int64_t i = 0; i < n; i++) {
            double x = v == 2 ? (double)(i % 9) : std::sin((double)(i * (v + 3)));
            // i / 7 counts the replaced places, so the nine odd values come round in turn.
            if (v != 2 && i % 7 == 0) x = odd[(i / 7) % 9];
            // i % 27 reaches from 0 to 26, so "." itself occurs along with .a to .z.
            if (v == 2 && i % 11 == 0) x = missing_of((int)(i % 27));
            data_.num[v][i] = x;
        }
    }
    const struct {
        const char* text;
        // Counts whole constant parts, not operations: mod(5, 100) + 1 holds a call and an
        // addition but is one fold with the value 6, which occurs in mpg.
        int folds;  // constant parts worked out at planning
    } cases[] = {
        {"mpg == mod(5, 100) + 1", 1},
        {"x > abs(-0.25) & mpg < max(3, 7, .) - sign(-2)", 2},
        {"mpg == round(mdy(1, 2, 1960), 1) - 1", 1},
        {"x + ln(comb(5, 2)) * y", 1},
        {"mpg[mod(7, 3) + 1] + x", 1},
        {"mod(5, 100)", 1},
        {"x == 0.5 * 2 | y >= -(3)", 2},
        {"cond(x > mod(5, 3), inrange(2, 1, 3), mpg)", 2},
        {"x == mod(5, 0) | mpg == .a", 1},
        {"mpg >= x & y != mpg", 0},
    };
    std::vector<double> block(n), one(n);
    for (int version : {1210, 700}) {
        kern_version = version;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            ASSERT_EQ(compile(c.text, EXPR_KIND_NUM), 0);
            // Worked out before the block run, by the one-observation machine, so this is an
            // independent reference for the folded values.
            for (int64_t i = 0; i < n; i++) one[i] = expr_eval(nullptr, &e_, i + 1);
            expr_eval_block(nullptr, &e_, 1, n, block.data());
            ASSERT_TRUE(expr_block_plan(&e_));
            EXPECT_EQ(e_.nfolds, c.folds);
            for (int64_t i = 0; i < n; i++) ASSERT_EQ(bits(block[i]), bits(one[i])) << "obs " << i + 1;
        }
    }
    // A pure function of the data, or a part holding a random draw, stays with
    // the one-observation machine.
    ASSERT_EQ(compile("mpg == mod(mpg, 3)", EXPR_KIND_NUM), 0);
    EXPECT_FALSE(expr_block_plan(&e_));
    expr_eval_block(nullptr, &e_, 1, n, block.data());
    for (int64_t i = 0; i < n; i++) EXPECT_SAME(block[i], expr_eval(nullptr, &e_, i + 1));
    ASSERT_EQ(compile("x == mod(5, 100) + runiform() * 0", EXPR_KIND_NUM), 0);
    // Folding runiform() would draw once for all observations instead of once for each.
    EXPECT_FALSE(expr_block_plan(&e_));
}

// A parallel run hands every observation over once, each part's runs in
// order, with the values expr_eval gives; only expressions without effects
// qualify for it.
TEST_F(ExprTest, ParallelRunMatchesObservationByObservation)
{
    // An odd count, so an even number of parts cannot divide it equally.
    const int64_t n = 600001;
    data_.n = n;
    for (int v = 0; v < 7; v++) {
        if (v == 5) continue;
        data_.num[v].resize(n);
        for (int64_t i = 0; i < n; i++) {
            double x = std::cos((double)(i * (v + 5))) * 50;
            if ((i + v) % 13 == 0) x = DOT;
            if ((i + v) % 37 == 0) x = missing_of(1 + (int)(i % 26));
            data_.num[v][i] = x;
        }
    }
    data_.str[5].assign(n, "s");
    // Large runs use a thread per usable processor up to the cap, small ones stay on this one.
    EXPECT_EQ(expr_par_parts(n),
              (int)std::min<unsigned>(EXPR_PAR_MAX, (unsigned)plat_usable_processor_count()));
    EXPECT_EQ(expr_par_parts(1000), 1);
    // The subscripts in the third expression reach across the parts: at observation 1 it reads y
    // at the last observation, 600001.
    const char* exprs[] = {"x > 0.5 & y < 0.2", "2*x + y/3 - 1", "x[_n-1] - y[_N-_n+1]",
                           "_n / _N", "cond(x, y, weight, 7)", ".a == y | x >= .z"};
    std::vector<double> one(n);
    for (const char* text : exprs) {
        SCOPED_TRACE(text);
        ASSERT_EQ(compile(text, EXPR_KIND_NUM), 0);
        // A parallel run is meant for pure expressions only, so this is checked before one is
        // started.
        ASSERT_TRUE(expr_block_pure(&e_));
        for (int64_t i = 0; i < n; i++) one[i] = expr_eval(nullptr, &e_, i + 1);
        // Alone, and as the second of two expressions.
        for (int pair = 0; pair < 2; pair++) {
            par_seen seen;
            seen.value.assign(n, -1);
            seen.times.assign(n, 0);
            ASSERT_EQ(expr_eval_block_par(nullptr, &e_, pair ? &e_ : nullptr, 1, n,
                                          par_collect, &seen),
                      0);
            EXPECT_TRUE(seen.ordered);
            for (int64_t i = 0; i < n; i++) {
                // Exactly 1 rules out both an observation left out and one handed over twice, for
                // instance where two parts meet.
                ASSERT_EQ(seen.times[i], 1) << "obs " << i + 1;
                ASSERT_EQ(bits(seen.value[i]), bits(one[i])) << "obs " << i + 1;
            }
        }
    }
    // Running sums and random draws depend on the order of evaluation.
    for (const char* text : {"sum(x)", "x + runiform()", "(make == \"s\") + x"}) {
        ASSERT_EQ(compile(text, EXPR_KIND_NUM), 0);
        // The third text has no effects; it is refused because it compares strings, for which
        // there is no block plan.
        EXPECT_FALSE(expr_block_pure(&e_)) << text;
    }
}

}  // namespace
