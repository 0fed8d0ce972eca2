// `_parse`: multiple-equation command texts expanded into parts and back,
// the comma split, and the positional rewriting of option arguments.
#include <gtest/gtest.h>

#include <string>

#include "kernel/interp/commands.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class UParseTest : public SyntaxTest {
protected:
    int p(const std::string& args) { return run(cmd_parse_internal, args); }
};

TEST_F(UParseTest, ExpandThenCanonicalizeRoundTrips)
{
    set_local("0", "(y x1) (y2 x2, nocons) if z>0, robust");
    ASSERT_EQ(p("expand a b : 0"), 0);
    EXPECT_EQ(local("a_n"), "2");
    EXPECT_EQ(local("a_1"), "y x1");
    EXPECT_EQ(local("a_2"), "y2 x2, nocons");
    EXPECT_EQ(local("b_if"), "if z>0");
    EXPECT_EQ(local("b_op"), "robust");
    EXPECT_EQ(local("b_in"), "(undefined)");
    ASSERT_EQ(p("canon c : a b"), 0);
    EXPECT_EQ(local("c"), "(y x1) (y2 x2, nocons) if z>0, robust");
    // A single part without global pieces comes back bare.
    set_local("0", "y x1 x2, nocons");
    ASSERT_EQ(p("expand a b : 0"), 0);
    EXPECT_EQ(local("a_n"), "1");
    EXPECT_EQ(local("a_1"), "y x1 x2, nocons");
    EXPECT_EQ(local("b_if"), "(undefined)");  // dropped from the earlier expand
    ASSERT_EQ(p("canonicalize c : a b, drop"), 0);
    EXPECT_EQ(local("c"), "y x1 x2, nocons");
    EXPECT_EQ(local("a_n"), "(undefined)");
    EXPECT_EQ(local("a_1"), "(undefined)");
}

TEST_F(UParseTest, ExpandGlobalsAndCommonOptions)
{
    const struct {
        const char* source;
        const char* opts;
        const char* parts;  // a_1 .. a_n joined by "|"
        const char* gop, *gif, *gin, *gwt;
    } cases[] = {
        {"(y x, r) (z w)", ", common(Robust)", "y x|z w", "r", "", "", ""},
        {"(y x, r level(90)) , noc", ", common(Robust noCONstant Level(integer))", "y x",
         "r level(90) noc", "", "", ""},
        {"(y x, nocons)", ", common(noCONstant)", "y x", "nocons", "", "", ""},
        {"(y x, no)", ", common(noCONstant)", "y x, no", "", "", "", ""},
        {"(a) (b) in 1/5 if x [fw=pop]", ", gweight", "a|b", "", "if x", "in 1/5", "[fw=pop]"},
        {"(a) if x [fw=pop]", "", "a|[fw=pop]", "", "if x", "", ""},
        {"(a \"(\") || b c", "", "a \"(\"|b c", "", "", "", ""},
        {"(a) if x[1]==2", "", "a", "", "if x[1]==2", "", ""},
        {"(y x, opt(a, b) nocons)", "", "y x, opt(a, b) nocons", "", "", "", ""},
        {"(, r)", ", common(Robust)", "", "r", "", "", ""},
    };
    auto opt = [](const std::string& v) { return v == "(undefined)" ? std::string() : v; };
    for (const auto& c : cases) {
        set_local("0", c.source);
        macro_drop("_b_wt");  // left alone by an expand without gweight
        ASSERT_EQ(p(std::string("expand a b : 0") + c.opts), 0) << c.source;
        std::string parts;
        int n = std::stoi(local("a_n"));
        for (int i = 1; i <= n; i++) parts += (i > 1 ? "|" : "") + local("a_" + std::to_string(i));
        EXPECT_EQ(parts, c.parts) << c.source;
        EXPECT_EQ(opt(local("b_op")), c.gop) << c.source;
        EXPECT_EQ(opt(local("b_if")), c.gif) << c.source;
        EXPECT_EQ(opt(local("b_in")), c.gin) << c.source;
        EXPECT_EQ(opt(local("b_wt")), c.gwt) << c.source;
    }
}

TEST_F(UParseTest, BlankSourcesLeaveResultsUndefined)
{
    set_local("b_op", "old");
    set_local("0", "   ");
    ASSERT_EQ(p("expand a b : 0"), 0);
    EXPECT_EQ(local("a_n"), "0");
    EXPECT_EQ(local("b_op"), "(undefined)");
    set_local("l", "old");
    ASSERT_EQ(p("comma l r : 0"), 0);
    EXPECT_EQ(local("l"), "(undefined)");
    ASSERT_EQ(p("comma l r : absent"), 0);
    ASSERT_EQ(p("combine d : absent"), 0);
    EXPECT_EQ(local("d"), "(undefined)");
}

TEST_F(UParseTest, CommaSplitsAtTheFirstTopLevelComma)
{
    set_local("0", "x y, detail");
    ASSERT_EQ(p("comma l r : 0"), 0);
    EXPECT_EQ(local("l"), "x y");
    EXPECT_EQ(local("r"), ", detail");
    set_local("0", "f(a,b) \"c,d\"  ");
    ASSERT_EQ(p("comma l r : 0"), 0);
    EXPECT_EQ(local("l"), "f(a,b) \"c,d\"");
    EXPECT_EQ(local("r"), "(undefined)");
}

TEST_F(UParseTest, OptionRewriters)
{
    const struct {
        const char* source;
        const char* cmd;
        const char* result;
    } cases[] = {
        {"x, p1(a) p2(b) p1(c)", "combine d : 0", "x, p1(a c) p2(b)"},
        {"x y", "combine d : 0", "x y"},
        {"x, sym(a) other sy(b)", "combop d : 0, option(SYmbol)", "x, other symbol(a b)"},
        {"x, sym(a) sy(b)", "combop d : 0, option(SYmbol) rightmost", "x, symbol(b)"},
        {"sym(a) sym(b c)", "combop d : 0, option(SYmbol) opsin", "symbol(a b c)"},
        {"x, pstar(2 foo bar) z", "factordot d : 0, n(3)", "x, p2(foo bar) p3(foo bar) z"},
        {"x, ms(a \"b c\" . d) z", "factor d : 0, option(MSymbol)", "x, p1(a) p2(`\"b c\"') p4(d) z"},
        {"x, ms(a \"b c\")", "factor d : 0, option(MSymbol) rmquotes to(s(X))", "x, p1(s(a)) p2(s(b c))"},
        {"x, ms(a = b)", "factor d : 0, option(MSymbol) to(X+X)", "x, p1(a+a) p2(a+a) p3(b+b)"},
        {"x, ms(a ..)", "factor d : 0, option(MSymbol) n(4)", "x, p1(a) pstar(2 a)"},
        {"a ...", "expandarg d : 0, option(ms) n(3)", "a a a"},
        {"a = . b", "expandarg d : 0, option(ms) n(5)", "a a . b ."},
        {"\"a b\" c..", "expandarg d : 0, option(ms) n(3)", "`\"a b\"' c c"},
    };
    for (const auto& c : cases) {
        set_local("0", c.source);
        ASSERT_EQ(p(c.cmd), 0) << c.cmd << " on " << c.source;
        EXPECT_EQ(local("d"), c.result) << c.cmd << " on " << c.source;
    }
}

TEST_F(UParseTest, Refusals)
{
    set_local("0", "(a) (b, x) if 1");
    const struct {
        const char* source;  // local 0 (null: keep)
        const char* cmd;
        int rc;
        const char* msg;
    } cases[] = {
        {nullptr, "explode a b : 0", 197, "invalid syntax"},
        {nullptr, "expand a b 0", 197, "invalid syntax"},
        {nullptr, "expand a : 0", 197, "invalid syntax"},
        {nullptr, "expand abcdefghijklmnopqrstuvwxyz123 b : 0", 197, "invalid syntax"},
        {nullptr, "expand a b : 0, common(aBc)", 197, "invalid syntax"},
        {nullptr, "expand a b : 0, common(no)", 197, "invalid syntax"},
        {nullptr, "expand a b : 0, common(\"a(b\")", 197, "quotes unbalanced"},
        {nullptr, "expand a b : 0, bogus", 198, "option bogus not allowed"},
        {"(a) if x if y", "expand a b : 0", 198, "multiple global if's not allowed"},
        {"(a) in 1 in 2", "expand a b : 0", 198, "multiple global in's not allowed"},
        {"(a) [w=1] [w=2]", "expand a b : 0, gweight", 198, "multiple global weights's not allowed"},
        {"(a) if , x", "expand a b : 0", 198, "invalid syntax"},
        {"(a \"b)", "expand a b : 0", 198, "quotes unbalanced"},
        {"(a (b)", "expand a b : 0", 198, "parentheses do not balance"},
        {"x [b", "comma l r : 0", 198, "brackets do not balance"},
        {"x", "canonicalize c : nothere g", 111, "local macro `nothere_n' not found"},
        {"x, ms(a)", "factor d : 0", 197, "invalid syntax"},
        {"x, ms(a)", "factor d : 0, option(ms) to(Y)", 197, "invalid syntax"},
        {"x, ms(a .. b)", "factor d : 0, option(ms)", 198, "ms(a .. b): invalid syntax"},
        {"x, ms(a b c)", "factor d : 0, option(ms) n(2)", 103, "ms: too many arguments"},
        {"x, pstar(q r)", "factordot d : 0, n(3)", 198, "invalid syntax"},
        {"a", "expandarg d : 0, option(ms) n(21)", 198, "n() must be between 1 and 20"},
        {"a b c", "expandarg d : 0, option(ms) n(2)", 103, "ms: too many arguments"},
        {"a .. b", "expandarg d : 0, option(ms) n(3)", 198, "ms(a .. b): invalid syntax"},
        {"x", "comma l r : 0, opt", 101, "options not allowed"},
    };
    for (const auto& c : cases) {
        if (c.source) set_local("0", c.source);
        EXPECT_EQ(p(c.cmd), c.rc) << c.cmd;
        EXPECT_EQ(take_joined(), c.msg) << c.cmd;
    }
    EXPECT_EQ(local("d"), "(undefined)");  // no partial result stored
}

}  // namespace
