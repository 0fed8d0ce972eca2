// Extended macro functions, run as `local r : function args` on a small dataset.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/scratch.h"
#include "kernel/data/vlab.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/programs.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/macro_fn.h"
#include "kernel/base/nobj.h"
#include "kernel/base/version.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "tests/unit/support/syntax_fixture.h"
#include "kernel/lang/lang_hooks.h"

namespace {

// Runs extended macro functions through cmd_local and checks both the text left in local r and the
// return code. A test first fills the dataset or the stores, then passes argument strings to fn(),
// which leaves the code in rc_; the next fn() overwrites it, so rc_ has to be read in between. A
// function that succeeds with no text shows as "(undefined)" with code 0, while a refused one is
// told apart by its nonzero code. Macros, constraints and the kept regex match outlive a single
// call, so the fixture clears them around the tests.
class MacroFnTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // RegularExpressions depends on this reset: its first regexsubexp expects code 100, which
        // holds only while no match from an earlier test is kept.
        mfn_reset();
        nobj_free_kind(NK_GLOBAL);
        nobj_free_kind(NK_CONSTRAINT);
    }
    void TearDown() override
    {
        // Cleared again on the way out, before the base fixture goes down, so that other fixtures
        // in the same process do not meet these globals and constraints.
        nobj_free_kind(NK_GLOBAL);
        nobj_free_kind(NK_CONSTRAINT);
        SyntaxTest::TearDown();
    }

    // Runs `local r : <args>`; the code goes to rc_, the result is local r.
    std::string fn(const std::string& args)
    {
        // The leading underscore makes this the local r. Dropping it first keeps a failing call
        // from showing the result of the call before.
        macro_drop("_r");
        rc_ = run(cmd_local, "r : " + args, 1);
        return local("r");
    }
    // The last printed line (empty when nothing was printed).
    std::string last_line()
    {
        // take() hands over the captured lines and empties the capture, so a second call sees only
        // what was printed since.
        Lines l = take();
        return l.empty() ? std::string() : l.back();
    }
    int rc_ = -1;
};

struct Case {
    const char* args;  // what follows the colon
    const char* want;  // the result
};

TEST_F(MacroFnTest, VariableAttributes)
{
    add_var("s10", 10);
    add_var("price", ST_DOUBLE);
    add_var("yn", ST_BYTE);
    // The arrays count variables from 0 while var_label_set counts from 1: index 1 here and number
    // 2 below both mean price.
    strcpy(ds_current->formats[1], "%9.2f");
    strcpy(ds_current->vlnames[2], "yesno");
    var_label_set(2, "Price in dollars");
    const Case cases[] = {
        {"type s10", "str10"},
        {"t price", "double"},
        {"type pri", "double"},  // abbreviation
        {"format price", "%9.2f"},
        {"val lab yn", "yesno"},
        {"value label price", "(undefined)"},
        {"variable label price", "Price in dollars"},
        {"var l yn", "(undefined)"},
        {"sortedby", "(undefined)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fn(c.args), c.want) << c.args;
        EXPECT_EQ(rc_, 0) << c.args;
    }
    // The sort list holds variable numbers counted from 1 and ends at a 0, so 2, 1, 0 reads as
    // price, then s10.
    ds_current->sortlist[0] = 2;
    ds_current->sortlist[1] = 1;
    ds_current->sortlist[2] = 0;
    EXPECT_EQ(fn("sortedby"), "price s10");
    fn("type nosuch");
    EXPECT_EQ(rc_, 111);
    // One variable name is taken; a second one is surplus text and a syntax error, unlike the
    // unknown name above, which gives 111.
    fn("type price yn");
    EXPECT_EQ(rc_, 198);
    fn("value price");  // `label` missing
    EXPECT_EQ(rc_, 198);
}

TEST_F(MacroFnTest, WordsOfAString)
{
    // Quotes around the whole text are removed before it is split, so "a "b c" d" counts as a, "b
    // c" and d: 3 words. Quotes around a single word keep its blanks together and are dropped from
    // the result. A word number past the end is no error and gives empty text.
    const Case cases[] = {
        {"word 3 of \"a b c d\"", "c"},
        {"word count \"a \"b c\" d\"", "3"},
        {"word count a \"b c\" d", "3"},
        {"word count `\"a \"b c\" d\"'", "3"},
        {"word count \"a b c\"  ", "3"},
        {"word 2 of a \"b c\" d", "b c"},
        {"word 3 of a `\"x \"y\" z\"' w", "w"},
        {"word 2 of a `\"x \"y\" z\"' w", "x \"y\" z"},
        {"word 5 of a b", "(undefined)"},
        {"word count", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fn(c.args), c.want) << c.args;
        EXPECT_EQ(rc_, 0) << c.args;
    }
    // Word 0 and negative numbers are refused, in contrast to a number that is merely too large.
    for (const char* bad : {"word 0 of x", "word -1 of x", "word 2 x", "word many of x"}) {
        fn(bad);
        EXPECT_EQ(rc_, 198) << bad;
    }
}

TEST_F(MacroFnTest, ValueLabelTexts)
{
    add_var("v", ST_BYTE);
    strcpy(ds_current->vlnames[0], "yn");
    // The second insert goes through the pointer the first one returns. Only values 1 and 5 get a
    // text, so value 2 tests the fallback: the number itself, or nothing with strict.
    vlab_block* b = vlab_insert(vlab_new_block("yn", 0, 0), 0, "  yes  ", 1);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(vlab_insert(b, 1, "a much longer text", 5), nullptr);
    // The maxlength result of 18 is the length of "a much longer text", the longer of the two; a
    // label that does not exist gives 0.
    const Case cases[] = {
        {"label (v) 1", "yes"},
        {"label yn 1", "yes"},
        {"label (v) 2", "2"},
        {"label (v) 2, strict", "(undefined)"},
        {"label yn 5 6", "a much"},  // cut to the length, then trimmed
        {"label yn 1 0", "(undefined)"},
        {"label yn .", "."},
        {"label yn ., strict", "(undefined)"},
        {"label nolabel 7", "7"},
        {"label yn maxlength", "18"},
        {"label nolabel maxlength", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fn(c.args), c.want) << c.args;
        EXPECT_EQ(rc_, 0) << c.args;
    }
    for (const char* bad : {"label yn abc", "label yn 1 -2", "label yn maxlength 3", "label yn"}) {
        fn(bad);
        EXPECT_EQ(rc_, 198) << bad;
    }
}

TEST_F(MacroFnTest, SubinstrReplacesAndCounts)
{
    set_local("s", "banana");
    // Without all, only the first match is replaced, as the next call shows. With it, the three
    // a's of banana change and the count goes into a macro named by the option.
    EXPECT_EQ(fn("subinstr local s \"a\" \"b\", all count(local n)"), "bbnbnb");
    EXPECT_EQ(local("n"), "3");
    EXPECT_EQ(fn("subinstr local s \"a\" \"b\""), "bbnana");
    EXPECT_EQ(fn("subinstr local s \"an\" \"\", all"), "ba");
    set_local("w", "a ab a");
    // With word, a match has to be a whole word: the a inside ab stays, while both single a's are
    // replaced.
    EXPECT_EQ(fn("subinstr local w \"a\" \"b\", all word"), "b ab b");
    EXPECT_EQ(fn("subinstr local w \"a\" \"b\", word"), "b ab a");
    ASSERT_EQ(macro_set("G", "x.x"), 0);
    EXPECT_EQ(fn("subinstr global G \".\" \"-\", all count(global c)"), "x-x");
    EXPECT_STREQ(macro_find("c"), "1");
    // No match still writes the count, so n goes from 3 to 0 rather than keeping its old value.
    EXPECT_EQ(fn("subinstr local s \"z\" \"y\", count(local n)"), "banana");
    EXPECT_EQ(local("n"), "0");
    fn("subinstr local s \"\" \"b\"");
    EXPECT_EQ(rc_, 198);
    fn("subinstr local s \"a\" \"b\", every");
    EXPECT_EQ(rc_, 198);
    EXPECT_EQ(last_line(), "option every not allowed");
}

TEST_F(MacroFnTest, RegularExpressions)
{
    fn("regexsubexp 1");
    EXPECT_EQ(rc_, 100);
    EXPECT_EQ(fn("regexmatch \"abc123\" \"([a-z]+)([0-9]+)\""), "1");
    EXPECT_EQ(fn("regexsubexp 0"), "abc123");
    EXPECT_EQ(fn("regexsubexp 2"), "123");
    // A replacement between does not disturb the kept match.
    EXPECT_EQ(fn("regexreplace \"a1b2c3\" \"[0-9]\" \"#\""), "a#b2c3");
    EXPECT_EQ(fn("regexsubexp 1"), "abc");
    EXPECT_EQ(fn("regexreplace \"a1b2c3\" \"[0-9]\" \"#\" 2"), "a#b#c3");
    EXPECT_EQ(fn("regexreplace \"a1b2c3\" \"[0-9]\" \"\" ."), "abc");
    // The anchor holds only at the start of the original text, so a count of 5 still makes one
    // replacement and the second a does not become a new start.
    EXPECT_EQ(fn("regexreplace \"aaa\" \"^a\" \"b\" 5"), "baa");
    ctx_->width = 200;  // the note is one line wider than the default width
    take();
    EXPECT_EQ(fn("regexreplace \"a1\" \"[0-9]\" \"#\" 0"), "a1");
    EXPECT_EQ(last_line(), "Setting count to zero prevents all substitutions.  Original string will be returned.");
    // The kept pattern has two groups, so group 3 does not exist.
    fn("regexsubexp 3");
    EXPECT_EQ(rc_, 125);
    fn("regexsubexp 10");
    EXPECT_EQ(rc_, 125);
    EXPECT_EQ(fn("regexmatch \"xyz\" \"[0-9]\""), "0");
    fn("regexsubexp 0");  // the last match failed: nothing took part
    EXPECT_EQ(rc_, 125);
    fn("regexreplace \"a\" \"b\" \"c\" many");
    EXPECT_EQ(rc_, 198);
}

TEST_F(MacroFnTest, MacroTextsAndSmallFunctions)
{
    set_local("t", "{bf:bold} text");
    ASSERT_EQ(macro_set("G", "global value"), 0);
    setenv("ORVEX_MFN_TEST", "from env", 1);
    // The length of {bf:bold} text is 14 as stored, but qmrklength counts only the 9 characters of
    // "bold text". For tsnorm, repeated operators are merged and put in the order L, D, S: ldl has
    // two lags and one difference, hence L2D.
    const Case cases[] = {
        {"length local t", "14"},
        {"length global G", "12"},
        {"length local(undefined)", "0"},
        {"copy global G", "global value"},
        {"copy t", "{bf:bold} text"},
        {"qmrklength local t", "9"},
        {"dirsep", "/"},
        {"env ORVEX_MFN_TEST", "from env"},
        {"piece 2 5 of \"one two three\"", "two"},
        {"piece 1 3 of \"abcdef gh\"", "abc"},
        {"piece 1 3 of \"abcdef gh\", nobreak", "abcdef"},
        {"piece 4 5 of \"one two three\"", "(undefined)"},
        {"display 2+2 \"x\"", "4x"},
        {"adosubdir \"mycmd.ado\"", "m"},
        {"adosubdir \"scheme.style\"", "style"},
        {"tsnorm ldl", "L2D"},
        {"tsnorm s12dl2", "L2DS12"},
        {"tsnorm ld.gnp, varname", "LD.gnp"},
        {"tsnorm gnp, varname", "gnp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fn(c.args), c.want) << c.args;
        EXPECT_EQ(rc_, 0) << c.args;
    }
    unsetenv("ORVEX_MFN_TEST");
    fn("env");
    EXPECT_EQ(rc_, 198);
    fn("env A B");
    EXPECT_EQ(rc_, 101);
    // A piece width of 1 is refused, although the width of 3 in the table is accepted.
    fn("piece 1 1 of \"abc\"");
    EXPECT_EQ(rc_, 198);
    fn("piece 1 3 of abc");
    EXPECT_EQ(rc_, 198);
    fn("nosuchfunction x");
    EXPECT_EQ(rc_, 101);
    fn("tsnorm lq");
    EXPECT_EQ(rc_, 198);
    fn("dirsep x");
    EXPECT_EQ(rc_, 198);
    EXPECT_EQ(fn("sysdir /some/dir"), "/some/dir/");
    std::string personal = fn("sysdir PERSONAL");
    ASSERT_FALSE(personal.empty());
    EXPECT_EQ(personal.back(), '/');
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(fn("pwd"), cwd);
    strcpy(ds_current->label, "My data");
    EXPECT_EQ(fn("data label"), "My data");
    // Here label has to be spelled out, whereas value label accepts lab.
    fn("data lab");
    EXPECT_EQ(rc_, 198);
    // Two calls in a row have to give different names, even though no variable is created under
    // the first.
    std::string a = fn("tempvar"), b = fn("tempvar");
    EXPECT_EQ(a.size(), 8u);
    EXPECT_NE(a, b);
}

TEST_F(MacroFnTest, NamesOfStoredObjects)
{
    add_var("x", ST_FLOAT);
    add_var("x1", ST_FLOAT);
    add_var("x2", ST_FLOAT);
    add_var("abcdefgh", ST_FLOAT);
    ASSERT_EQ(macro_set("S_one", "1"), 0);
    ASSERT_EQ(macro_set("S_two", "2"), 0);
    ASSERT_EQ(macro_set("other", "3"), 0);
    ASSERT_EQ(res_set_r_scalar(1.5, "mean", RES_VISIBLE), 0);
    ASSERT_EQ(res_set_r_macro("cmd", "summarize", RES_VISIBLE), 0);
    // Stored in the order 12, 3 so that the listing "3 12" proves a sort by number; both store
    // order and text order would put 12 first.
    for (int n : {12, 3}) {
        std::string text = "x = " + std::to_string(n);
        ASSERT_NE(nobj_create_copy(std::to_string(n).c_str(), NK_CONSTRAINT, (int)text.size() + 1,
                                   (int)text.size() + 1, -1, -1, text.c_str()),
                  nullptr);
    }
    // x, x1 and x2 are taken, so permname goes on to x3. With length(8), abcdefghij is cut to
    // abcdefgh, which is taken too, and one more letter gives way to the digit: abcdefg1.
    const Case cases[] = {
        {"permname x", "x3"},
        {"permname y", "y"},
        {"permname abcdefghij, length(8)", "abcdefg1"},
        {"r(scalars)", "mean"},
        {"r(macros)", "cmd"},
        {"e(scalars)", "(undefined)"},
        {"constraint 3", "x = 3"},
        {"constraint 4", "(undefined)"},
        {"constraint dir", "3 12"},
        {"properties _logit", "or svy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fn(c.args), c.want) << c.args;
        EXPECT_EQ(rc_, 0) << c.args;
    }
    // Store order is not part of the contract: compare as sets.
    std::string s = fn("all globals \"S_*\"");
    EXPECT_TRUE(s == "S_one S_two" || s == "S_two S_one") << s;
    EXPECT_EQ(fn("all globals \"o*\""), "other");
    // Length 8 works in the table above, but 7 is refused.
    fn("permname x, length(7)");
    EXPECT_EQ(rc_, 198);
    fn("properties nosuchprogram");
    EXPECT_EQ(rc_, 111);
    fn("all things");
    EXPECT_EQ(rc_, 198);
    fn("r(nothing)");
    EXPECT_EQ(rc_, 198);
}

TEST_F(MacroFnTest, ProgramPropertiesAndDisplayGoThroughTheInterpreter)
{
    // The line is queued before the definition runs, because program define reads its body from
    // the following input and needs an end to stop at.
    gui_queue_push_line("end", 1);
    ASSERT_EQ(kern_exec_text("program define withprops, properties(swml or)"), 0);
    const Case cases[] = {
        {"properties withprops", "swml or"},
        {"properties generate", ""},  // a built-in command has none
        {"properties _logit", "or svy"},
        {"display 2+2 \"x\"", "4x"},
    };
    for (const Case& c : cases) {
        // An empty property list stores nothing in r, so the empty want is compared as
        // "(undefined)".
        EXPECT_EQ(fn(c.args), c.want == std::string() ? "(undefined)" : c.want) << c.args;
        EXPECT_EQ(rc_, 0) << c.args;
    }

    // Without the interpreter behind them: no program is found, and display
    // is refused; the fixed properties of the built-in estimators stay.
    int (*const saved_props)(const char*, const char**) = g_lang_hooks.macro_program_properties;
    int (*const saved_display)(char*) = g_lang_hooks.macro_display_run;
    g_lang_hooks.macro_program_properties = nullptr;
    g_lang_hooks.macro_display_run = nullptr;
    fn("properties withprops");
    // Codes are saved at once because the next fn() replaces rc_, and they are checked only after
    // the shared hooks are back in place and the program is dropped.
    const int props_rc = rc_;
    fn("display 1");
    const int display_rc = rc_;
    const std::string logit = fn("properties _logit");
    g_lang_hooks.macro_program_properties = saved_props;
    g_lang_hooks.macro_display_run = saved_display;
    prog_drop("withprops");
    EXPECT_EQ(props_rc, 111);
    EXPECT_EQ(display_rc, 199);
    EXPECT_EQ(logit, "or svy");
}

TEST_F(MacroFnTest, ScalarsByType)
{
    ASSERT_EQ(res_scalar_set("num1", 2), 0);
    ASSERT_EQ(res_scalar_set_string("str1", "t"), 0);
    EXPECT_EQ(fn("all numeric scalars"), "num1");
    EXPECT_EQ(fn("all string scalars"), "str1");
    // The split by type depends on the version in force: at 810 the same request is a syntax
    // error.
    kern_version = 810;
    fn("all numeric scalars");
    EXPECT_EQ(rc_, 198);
    // TearDown does not cover scalars, so the test removes its own.
    nobj_free_kind(NK_SCALAR);
}

TEST_F(MacroFnTest, DirectoryListings)
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/mfn_dir_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    for (const char* f : {"b.do", "a.do", "C.DO", "q\"uote.do", "notes.txt"})
        fclose(fopen((dir + "/" + f).c_str(), "w"));
    mkdir((dir + "/sub").c_str(), 0700);
    const std::string q = "\"" + dir + "\"";
    // Names come back sorted and quoted, and one holding a quote mark gets compound quotes so that
    // the list can still be split. C.DO is not matched by the lower-case pattern.
    EXPECT_EQ(fn("dir " + q + " files \"*.do\""), "\"a.do\" \"b.do\" `\"q\"uote.do\"'");
    EXPECT_EQ(rc_, 0);
    EXPECT_EQ(fn("dir " + q + " files \"*.DO\", respectcase"), "\"C.DO\"");
    EXPECT_EQ(fn("dir " + q + " dirs \"*\""), "\"sub\"");
    EXPECT_EQ(fn("dir " + q + " other \"*\""), "(undefined)");
    take();
    fn("dir \"" + dir + "/none\" files \"*\"");
    EXPECT_EQ(rc_, 601);
    EXPECT_EQ(last_line(), "directory " + dir + "/none not found");
    fn("dir " + q + " everything \"*\"");
    EXPECT_EQ(rc_, 198);
    // rmdir removes only empty directories, so the files and sub go before the directory itself.
    for (const char* f : {"b.do", "a.do", "C.DO", "q\"uote.do", "notes.txt"}) remove((dir + "/" + f).c_str());
    rmdir((dir + "/sub").c_str());
    rmdir(dir.c_str());
}

TEST_F(MacroFnTest, ReferenceFormEmptiesOnFailure)
{
    set_local("s", "a b a");
    std::string line = "x `:list uniq s' `:word 0 of x' y";
    std::vector<char> buf(line.begin(), line.end());
    // Expansion works in place and may lengthen the line, so the buffer gets the full line length;
    // the zero fill also terminates the text.
    buf.resize((size_t)kern_line_len, '\0');
    // The first reference gives "a b". The second fails on word 0 but only leaves empty text, so
    // the blanks on both sides of it remain and the line as a whole returns 0.
    ASSERT_EQ(macro_expand_line(buf.data(), kern_line_len), 0);
    EXPECT_STREQ(buf.data(), "x a b  y");
}

}  // namespace
