// Macro store and line expansion: references, computed forms, bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "kernel/interp/commands.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/system/results.h"
#include "tests/unit/support/print_fixture.h"
#include "kernel/lang/lang_hooks.h"

namespace {

class MacroTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        saved_version_ = kern_version;
        kern_version = 1210;
        g_set.maxvar = 2048;
        ASSERT_EQ(mem_scratch_init(), 0);
        macro_reset();
        nobj_free_kind(NK_GLOBAL);
        res_clear_r();
        cap_ = kern_line_length_for(2048);
        line_.assign((size_t)cap_, '\0');
    }
    void TearDown() override
    {
        macro_reset();
        nobj_free_kind(NK_GLOBAL);
        res_clear_r();
        mem_scratch_free();
        kern_version = saved_version_;
        PrintFixture::TearDown();
    }

    // Expands text in a line buffer of the command-line length limit; rc_ gets the code.
    std::string expand(const std::string& text)
    {
        memcpy(line_.data(), text.c_str(), text.size() + 1);
        char* mark = g_scratch.top;
        rc_ = macro_expand_line(line_.data(), cap_);
        EXPECT_EQ(g_scratch.top, mark) << "work blocks not given back for " << text;
        return std::string(line_.data());
    }
    std::string value(const char* name)
    {
        const char* v = macro_find(name);
        return v ? v : "(undefined)";
    }

    int saved_version_ = 0;
    int cap_ = 0;
    int rc_ = -1;
    std::vector<char> line_;
};

TEST_F(MacroTest, ReferencesExpand)
{
    macro_set("a", "$b");
    macro_set("b", "x");
    macro_set("ab", "AB");
    macro_set("_x", "5");
    macro_set("_y", "val");
    macro_set("_n", "y");
    macro_set("_1", "a");
    macro_set("_2", "b");
    macro_set("_4", "d");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"display $a", "display x"},
        {"${b}b", "xb"},
        {"${a}b", ""},              // the value $b joins the b after it: $bb is undefined
        {"$ab", "AB"},
        {"`x'", "5"},
        {"[`x y']", "[5]"},         // text after the name inside the quotes is dropped
        {"`*'", "a b"},             // up to the first undefined positional local
        {"``n''", "val"},           // nested references expand first
        {"$`n'", ""},               // a local builds the global's name: $y is undefined
        {"$_x", "5"},               // a leading underscore names a local
        {"`undefined' and $undefined", " and "},
        {"cost $5 `' `", "cost $5 `' `"},  // no name: the text stays
        {"`\"quoted\"'", "`\"quoted\"'"},  // a compound quote is not a macro
        {"`x", "`x"},               // no closing quote
        {"${a", "${a"},             // no closing brace
        {"${}z", "z"},              // no valid name inside braces: empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.in), c.out) << c.in;
        EXPECT_EQ(rc_, 0) << c.in;
    }
}

// The walk tests many bytes at once: a reference, a backslash or the end met
// at any offset of a long line, and a line that fills its buffer, must each
// be found where a byte-by-byte walk finds them.
TEST_F(MacroTest, ReferencesAreFoundAtEveryOffset)
{
    macro_set("x", "5");
    macro_set("_x", "5");
    for (int at = 0; at < 40; at++) {
        const std::string pad(at, 'a');
        const std::string tail(40 - at, 'b');
        EXPECT_EQ(expand(pad + "`x'" + tail), pad + "5" + tail) << at;
        EXPECT_EQ(expand(pad + "\\$x" + tail), pad + "$x" + tail) << at;
        EXPECT_EQ(expand(pad), pad) << at;
    }
    // Buffers ending a few bytes after the text: the last bytes are walked
    // one by one and nothing past the buffer is read.
    for (int len = 1; len < 40; len++) {
        std::vector<char> buf((size_t)len + 1);
        std::string text(len - 1, 'c');
        text += len % 2 ? "$" : "c";
        memcpy(buf.data(), text.c_str(), (size_t)len + 1);
        ASSERT_EQ(macro_expand_line(buf.data(), len + 1), 0) << len;
        EXPECT_EQ(std::string(buf.data()), text) << len;
    }
}

TEST_F(MacroTest, BackslashesProtectReferences)
{
    macro_set("a", "x");
    EXPECT_EQ(expand("\\$a \\`a'"), "$a `a'");
    EXPECT_EQ(expand("\\\\$a"), "\\x");
    EXPECT_EQ(expand("c:\\\\dir"), "c:\\\\dir");  // from version 9 a lone pair stays
    kern_version = 800;
    EXPECT_EQ(expand("c:\\\\dir"), "c:\\dir");
}

TEST_F(MacroTest, NameOfFortyLettersTakesThirtyTwo)
{
    std::string forty(40, 'a');
    for (int i = 0; i < 40; i++) forty[(size_t)i] = (char)('a' + i % 26);
    macro_set(forty.substr(0, 32).c_str(), "V");
    EXPECT_EQ(expand("$" + forty), "V" + forty.substr(32));
}

TEST_F(MacroTest, IncrementForms)
{
    macro_set("_x", "5");
    EXPECT_EQ(expand("`++x'"), "6");
    EXPECT_EQ(value("_x"), "6");
    EXPECT_EQ(expand("`x++'"), "6");
    EXPECT_EQ(value("_x"), "7");
    EXPECT_EQ(expand("`--x' `x--'"), "6 6");
    EXPECT_EQ(value("_x"), "5");
    macro_set("_f", "1.5");
    EXPECT_EQ(expand("`++f'"), "2.5");

    expand("`++nosuch'");
    EXPECT_EQ(rc_, 111);
    EXPECT_EQ(take(), "local macro `nosuch' not found");
    macro_set("_w", "abc");
    expand("`w++'");
    EXPECT_EQ(rc_, 109);
    EXPECT_EQ(value("_w"), "abc");
}

TEST_F(MacroTest, MacvalInsertsTheValueUnexpanded)
{
    macro_set("_x", "`y' and $g");
    macro_set("_y", "Y");
    macro_set("g", "G");
    EXPECT_EQ(expand("`macval(x)' `x'"), "`y' and $g Y and G");
    // Inside another reference macval gives nothing.
    EXPECT_EQ(expand("${`macval(x)'}"), "");
}

TEST_F(MacroTest, ValuesOfOtherSubsystemsComeThroughTheirHooks)
{
    const char* line = "[`.o.x'][`gdi(x)'][`_gedi(a)'][`_sedi(b)'][`macval(.o)'][`ferest()']";
    auto* const graph_layer = g_lang_hooks.macro_gdi_value;  // the graph layer's, when wired
    g_lang_hooks.macro_gdi_value = nullptr;
    // With no subsystem behind them, and outside foreach, each is empty.
    EXPECT_EQ(expand(line), "[][][][][][]");

    g_lang_hooks.macro_class_value = [](const char* path) -> const char* {
        return std::strcmp(path, ".o.x") == 0 ? "X" : std::strcmp(path, ".o") == 0 ? "`O'" : nullptr;
    };
    g_lang_hooks.macro_gdi_value = [](char* out, const char* args) { std::snprintf(out, 16, "g:%s", args); };
    g_lang_hooks.macro_gedi_value = [](char* out, const char* args) { std::snprintf(out, 16, "ge:%s", args); };
    g_lang_hooks.macro_sedi_value = [](char* out, const char* args) { std::snprintf(out, 16, "se:%s", args); };
    macro_set("_list", "a  b c");
    std::snprintf(g_macro.foreach_list, sizeof g_macro.foreach_list, "_list");
    g_macro.foreach_offset = 1;
    const std::string got = expand(line);
    g_lang_hooks.macro_class_value = nullptr;
    g_lang_hooks.macro_gdi_value = g_lang_hooks.macro_gedi_value = g_lang_hooks.macro_sedi_value = nullptr;
    g_lang_hooks.macro_gdi_value = graph_layer;
    g_macro.foreach_list[0] = '\0';
    // macval() inserts an object's value unexpanded, like a local's.
    EXPECT_EQ(got, "[X][g:x][ge:a][se:b][`O'][b c]");
}

// A class lookup can run code that reads the next input line into the very
// buffer being expanded: the reference's span is then gone, and the
// expansion fails with 920 instead of replacing text outside the line.
char* g_reused_line = nullptr;

TEST_F(MacroTest, ALineOverwrittenByAServiceIsNotReplacedInto)
{
    g_reused_line = line_.data();
    g_lang_hooks.macro_class_value = [](const char*) -> const char* {
        std::strcpy(g_reused_line, "end");
        return "X";
    };
    const char* lines[] = {"global destroyed \" `.sound'\"", "di `macval(.sound)' and more text"};
    for (const char* line : lines) {
        expand(line);
        EXPECT_EQ(rc_, 920) << line;
    }
    // The same references expand when the line is left alone.
    g_lang_hooks.macro_class_value = [](const char*) -> const char* { return "X"; };
    EXPECT_EQ(expand(lines[0]), "global destroyed \" X\"");
    EXPECT_EQ(rc_, 0);
    EXPECT_EQ(expand(lines[1]), "di X and more text");
    g_lang_hooks.macro_class_value = nullptr;
    g_reused_line = nullptr;
}

TEST_F(MacroTest, StoredResultsAndExpressions)
{
    res_set_r_macro("cmd", "regress", -1);
    res_set_r_scalar(2.5, "N", -1);
    EXPECT_EQ(expand("`r(cmd)' `r(N)' `r( N )x' [`r(missing)']"), "regress 2.5 2.5 []");
    EXPECT_EQ(expand("`=7' `=\"text\"'"), "7 text");
    // What cannot be evaluated leaves an empty text and the line goes on.
    EXPECT_EQ(expand("a`=nosuchvar'b"), "ab");
    EXPECT_EQ(rc_, 0);
    EXPECT_NE(take(), "");
}

TEST_F(MacroTest, DateAndTimeGlobals)
{
    EXPECT_TRUE(std::regex_match(expand("$S_DATE"), std::regex("[ 0-9][0-9] [A-Z][a-z][a-z] [0-9]{4}")));
    EXPECT_TRUE(std::regex_match(expand("$S_TIME"), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")));
}

// A chain of globals each naming the next: 20 replacements at one position
// are allowed, the 21st fails.
TEST_F(MacroTest, ChainOfTwentyOneGlobalsIsTooMany)
{
    for (int n : {20, 21}) {
        nobj_free_kind(NK_GLOBAL);
        for (int i = 1; i < n; i++)
            macro_set(("g" + std::to_string(i)).c_str(), ("$g" + std::to_string(i + 1)).c_str());
        macro_set(("g" + std::to_string(n)).c_str(), "end");
        std::string out = expand("x $g1");
        if (n == 20) {
            EXPECT_EQ(rc_, 0);
            EXPECT_EQ(out, "x end");
        } else {
            EXPECT_EQ(rc_, 920);
            EXPECT_EQ(take(), "too many macros");
        }
    }
}

// Values that refer to themselves end with 920 instead of expanding for ever.
TEST_F(MacroTest, SelfReferenceIsBounded)
{
    const char* values[] = {"$a", "x$a", "`a'", "${a}${a}"};
    for (const char* v : values) {
        macro_set("a", v);
        macro_set("_a", v);
        expand("$a");
        EXPECT_EQ(rc_, 920) << v;
        expand("`a'");
        EXPECT_EQ(rc_, 920) << v;
    }
    // The old %name form restarts at the start of the line after each replacement.
    kern_version = 300;
    macro_set("p", "%p");
    expand("say %p");
    EXPECT_EQ(rc_, 920);
    macro_set("p", "y%p");
    expand("say %p");
    EXPECT_EQ(rc_, 920);
}

TEST_F(MacroTest, DeepNestingFailsInsteadOfOverflowing)
{
    std::string deep = std::string(5000, '`') + "x" + std::string(5000, '\'');
    expand(deep);
    EXPECT_EQ(rc_, 920);
}

TEST_F(MacroTest, LineLengthLimitLeavesTheLineAsBefore)
{
    std::string big(40000, 'z');
    macro_set("big", big.c_str());
    std::string out = expand("$big $big");
    EXPECT_EQ(rc_, 920);
    // The first replacement fitted; the second would reach the limit and was not made.
    EXPECT_EQ(out, big + " $big");
    EXPECT_EQ(take(), "too many macros");
}

TEST_F(MacroTest, OldFormBelowVersion32)
{
    kern_version = 310;
    macro_set("name", "world");
    macro_set("_loc", "L");
    EXPECT_EQ(expand("hello %name `%_loc'"), "hello world L'");  // only the backquote goes
    // A line with a modern reference is not given the old treatment.
    EXPECT_EQ(expand("$name 100%name"), "world 100%name");
}

// With every work block taken, expansion fails with 920 and the defining
// commands with 9710, each after "unexpectedly out of memory".
TEST_F(MacroTest, ExhaustedScratchStack)
{
    macro_set("a", "x");
    char* mark = mem_scratch_mark();
    while (mem_scratch_take()) {
    }
    take();
    char* top = g_scratch.top;
    memcpy(line_.data(), "say $a", 7);
    EXPECT_EQ(macro_expand_line(line_.data(), cap_), 920);
    EXPECT_STREQ(line_.data(), "say $a");
    EXPECT_EQ(take(), "unexpectedly out of memory|too many macros");
    tok_begin(&g_tok, " x 5");
    EXPECT_EQ(macro_define_cmd(1, -1), SCRATCH_NO_BLOCK);
    EXPECT_EQ(take(), "unexpectedly out of memory");
    EXPECT_EQ(g_scratch.top, top);
    mem_scratch_release(mark);
    EXPECT_EQ(value("_x"), "(undefined)");
}

TEST_F(MacroTest, ExpansionSwitchOff)
{
    macro_set("a", "x");
    g_macro.expand_on = 0;
    EXPECT_EQ(expand("$a"), "$a");
    g_macro.expand_on = 1;
}

TEST_F(MacroTest, StoreDropsEmptyValuesAndCopiesOwnText)
{
    ASSERT_EQ(macro_set("g", "hello world"), 0);
    ASSERT_EQ(macro_set("g", macro_find("g") + 6), 0);  // a tail of its own value
    EXPECT_EQ(value("g"), "world");
    macro_set("g", "");
    EXPECT_EQ(value("g"), "(undefined)");
    ASSERT_EQ(macro_set_compound_quoted("_q", "say \"hi\""), 0);
    EXPECT_EQ(value("_q"), "`\"say \"hi\"\"'");

    char buf[8];
    macro_set("long", "abcdefghij");
    EXPECT_STREQ(macro_get_n("long", buf, sizeof buf), "abcdefg");
    EXPECT_STREQ(macro_get_n("absent", buf, sizeof buf), "");
}

TEST_F(MacroTest, LevelsAndTheCallersLocals)
{
    EXPECT_EQ(macro_set_caller("_y", "1"), 198);
    EXPECT_EQ(take(), "invalid syntax");
    macro_set("_x", "top");
    macro_level_enter();
    EXPECT_EQ(value("_x"), "(undefined)");
    macro_set("_x", "inner");
    ASSERT_EQ(macro_set_caller("_y", "from inner"), 0);
    EXPECT_STREQ(macro_local_value("x"), "inner");
    macro_level_leave();
    EXPECT_EQ(value("_x"), "top");
    EXPECT_EQ(value("_y"), "from inner");
    EXPECT_EQ(nobj_next(nullptr, nullptr, NK_LOCAL_BASE + 1, nullptr), nullptr);
}

TEST_F(MacroTest, IterationVisitsGlobalsThenLocals)
{
    macro_set("g1", "a");
    macro_set("_l1", "b");
    macro_set("g2", "c");
    char name[MACRO_NAME_MAX + 1];
    std::vector<std::string> seen;
    for (const char* v = macro_next(nullptr, name); v; v = macro_next(v, name))
        seen.push_back(std::string(name) + "=" + v);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], "_l1=b");
}

// The =exp text of a value worked out without the evaluator is the one the
// evaluator gives for a text of that value, whole numbers and others alike.
TEST_F(MacroTest, ValueTextsAreThoseOfTheExpression)
{
    struct Case {
        const char* text;
        double x;
    } cases[] = {
        {"0", 0},
        {"0 * -1", -0.0},
        {"7", 7},
        {"-7", -7},
        {"9", 9},
        {"10", 10},
        {"99", 99},
        {"100", 100},
        {"101", 101},
        {"-10", -10},
        {"-100", -100},
        {"1000", 1000},
        {"123456", 123456},
        {"999999999", 999999999},
        {"-999999999", -999999999},
        {"1000000000", 1e9},
        {"-1000000000", -1e9},
        {"123456789012345", 123456789012345.0},
        {"2.5", 2.5},
        {"-0.25", -0.25},
        {"1 / 3", 1.0 / 3},
        {"1e20", 1e20},
        {"1e-7", 1e-7},
        {"4 / 0", MISSING_DOT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char general[64], direct[64];
        int len = -1;
        ASSERT_EQ(macro_eval_exp_n(c.text, general, sizeof general, 0, &len), 0);
        EXPECT_EQ(len, (int)strlen(general));
        const int n = macro_value_text_n(c.x, direct, sizeof direct);
        EXPECT_STREQ(direct, general);
        EXPECT_EQ(n, (int)strlen(direct));
    }
}

// "%18.0g" best fit: digit strings checked with python ("%.16g", "%.11e").
TEST_F(MacroTest, NumberTextsForMacros)
{
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {6, "6"},
        {-2.5, "-2.5"},
        {1.0 / 3, ".3333333333333333"},
        {2.0 / 3, ".6666666666666666"},
        {123456789012345.0, "123456789012345"},
        {0.00001234, ".00001234"},
        {1e20, "1.00000000000e+20"},
        {1e-6, "1.00000000000e-06"},
        {-0.0, "0"},
        {MISSING_DOT, "."},
    };
    char out[64];
    for (const Case& c : cases) EXPECT_STREQ(macro_fmt_g(c.x, 18, out), c.text) << c.x;
}

}  // namespace
