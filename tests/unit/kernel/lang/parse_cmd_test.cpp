// `tokenize` and `parse`: texts split into numbered locals, and the old
// parser that applies element descriptions written into locals.
#include <gtest/gtest.h>

#include <string>

#include "kernel/lang/commands.h"
#include "kernel/lang/parse_cmd.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class ParseCmdTest : public SyntaxTest {
protected:
    // The numbered locals 1..n joined by "|" ("(undefined)" for a gap).
    static std::string numbered(int n)
    {
        std::string out;
        for (int i = 1; i <= n; i++) out += (i > 1 ? "|" : "") + local(std::to_string(i));
        return out;
    }
};

TEST_F(ParseCmdTest, TokenizeSplitsIntoNumberedLocals)
{
    const struct {
        const char* args;
        const char* locals;  // 1..4
    } cases[] = {
        {"a \"b c\" d", "a|b c|d|(undefined)"},
        {"a \"\" b", "a|(undefined)|b|(undefined)"},
        {"\"a,b\", parse(\",\")", "a|,|b|(undefined)"},
        {"a b, parse(\",\")", "a b|(undefined)|(undefined)|(undefined)"},
        {"`\"x \"y\" z\"' , parse(\" \")", "x|y|z|(undefined)"},
        {"x<=y z", "x<=y|z|(undefined)|(undefined)"},
        {"a=b, parse(\"=\")", "a|=|b|(undefined)"},
        {"a<=b, parse(\"<\")", "a|<=|b|(undefined)"},
        {"", "(undefined)|(undefined)|(undefined)|(undefined)"},
    };
    for (const auto& c : cases) {
        set_local("4", "old");
        set_local("0", "kept");
        EXPECT_EQ(run(cmd_tokenize, c.args), 0) << c.args;
        EXPECT_EQ(numbered(4), c.locals) << c.args;
        EXPECT_EQ(local("0"), "kept") << c.args;  // local 0 is never touched
    }
}

TEST_F(ParseCmdTest, TokenizeRefusals)
{
    // The text ends at the first comma, even inside quotes or parentheses.
    EXPECT_EQ(run(cmd_tokenize, "x \"y,z\""), 198);
    take();
    EXPECT_EQ(run(cmd_tokenize, "f(a, b) c"), 198);
    EXPECT_EQ(take_joined(), "option b not allowed");
    EXPECT_EQ(run(cmd_tokenize, "\"abc"), 198);
    EXPECT_EQ(take_joined(), "invalid syntax");
    EXPECT_EQ(run(cmd_tokenize, "`\"abc\""), 198);
    EXPECT_EQ(take_joined(), "invalid syntax");
    EXPECT_EQ(run(cmd_tokenize, "a, other"), 198);
    EXPECT_EQ(take_joined(), "option other not allowed");
}

TEST_F(ParseCmdTest, TokenizeDropsOnlyNumberedLocals)
{
    for (const char* n : {"1", "2", "10", "01", "0", "x1", "1x"}) set_local(n, "v");
    ASSERT_EQ(run(cmd_tokenize, "only"), 0);
    EXPECT_EQ(local("1"), "only");
    EXPECT_EQ(local("2"), "(undefined)");
    EXPECT_EQ(local("10"), "(undefined)");
    for (const char* n : {"01", "0", "x1", "1x"}) EXPECT_EQ(local(n), "v") << n;
}

TEST_F(ParseCmdTest, ParseWithParseCharactersSplitsLocalZero)
{
    set_local("0", "x y, detail");
    EXPECT_EQ(run(cmd_parse, ", parse(\", \")"), 0);
    EXPECT_EQ(numbered(4), "x|y|,|detail");
    // A quoted text instead of local 0.
    EXPECT_EQ(run(cmd_parse, "\"a;b\", p(;)"), 0);
    EXPECT_EQ(numbered(4), "a|;|b|(undefined)");
}

TEST_F(ParseCmdTest, ParseAppliesElementDeclarations)
{
    add_var("x", ST_FLOAT);
    add_var("y", ST_FLOAT);
    add_obs(3);
    set_local("varlist", "req ex");
    EXPECT_EQ(run(cmd_parse, "\"x y\""), 0);
    EXPECT_EQ(local("varlist"), "x y");
    // The description is consumed: once the result is dropped too, no varlist is allowed.
    macro_drop("_varlist");
    EXPECT_EQ(run(cmd_parse, "\"x\""), 101);
    EXPECT_EQ(take_joined(), "varlist not allowed");
    // Options written into the local options, text taken from local 0.
    set_local("options", "Detail Level(integer 95)");
    set_local("0", ", det");
    EXPECT_EQ(run(cmd_parse, ""), 0);
    EXPECT_EQ(local("detail"), "detail");
    EXPECT_EQ(local("level"), "95");
}

TEST_F(ParseCmdTest, ParseTakesLocalZeroOnlyFromVersionSix)
{
    set_local("0", "a b");
    kern_version = 500;
    EXPECT_EQ(run(cmd_parse, ", parse(\" \")"), 198);
    EXPECT_EQ(take_joined(), "invalid syntax");
    EXPECT_EQ(run(cmd_parse, "\"a b\", parse(\" \")"), 0);  // a quoted text still works
    EXPECT_EQ(numbered(2), "a|b");
    kern_version = 600;
    EXPECT_EQ(run(cmd_parse, ", parse(\" \")"), 0);
    EXPECT_EQ(numbered(2), "a|b");
}

}  // namespace
