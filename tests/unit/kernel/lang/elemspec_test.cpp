// Element and option descriptions: syntax_command over the description
// locals, the list-element scans of syntax mode, and the option
// descriptions with their result locals.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/elemspec.h"
#include "kernel/lang/optspec.h"
#include "kernel/interp/programs.h"
#include "kernel/base/scratch.h"
#include "tests/unit/kernel/lang/parse_fixture.h"

namespace {

using Specs = std::initializer_list<std::pair<const char*, const char*>>;

// Checks how description locals decide what a command line may contain and which result locals it
// leaves. Each test gives run() a set of descriptions and a line of text; run() stores the
// descriptions as locals, parses the text against them and returns the code, after which local()
// reads the results and take_joined() the message. The parser works on globals: syn_mode, the list
// description in g_syn_list and the name of the running program steer it from outside run(). They
// stay in force from one run to the next within a test, and TearDown resets them.
class ElemSpecTest : public ParseTest {
protected:
    void TearDown() override
    {
        syn_mode = 0;
        g_syn_list = syn_list_state{};
        prog_running = nullptr;
        ParseTest::TearDown();
    }

    // Sets the description locals, then parses text against them.
    int run(Specs specs, const char* text)
    {
        // Drops the locals of the run before, so an undefined result really means that this run
        // did not set it.
        macro_reset();
        // A description is stored under its name with an underscore in front: varlist becomes
        // _varlist, and _sortindex becomes __sortindex.
        for (const auto& [name, value] : specs)
            EXPECT_EQ(macro_set(("_" + std::string(name)).c_str(), value), 0);
        // Kept in a member because the global tokenizer is handed a pointer into it, which must
        // not dangle when run returns.
        line_ = text;
        parse_ctx_reset_flags(&g_parse);
        // Variables up to this count were there before parsing; NewVariableLists checks how
        // parsing moves it.
        ds_kept_vars = ds_nvars();
        tok_begin(&g_tok, line_.c_str());
        // Throws away earlier output, so a message read afterwards belongs to this run.
        take();
        // The parser's output area comes from the scratch stack; releasing to the mark gives it
        // back whatever the return code.
        char* const mark = mem_scratch_mark();
        char* out = mem_scratch_take();
        const int rc = syntax_command(out);
        mem_scratch_release(mark);
        return rc;
    }

    // A local of the current level, "<undef>" when it is not defined.
    static std::string local(const char* name)
    {
        const char* v = macro_local_value(name);
        return v ? v : "<undef>";
    }

    // Switches to syntax mode and describes a required list of 1 to 5000 elements. Messages use
    // the display name and the value goes to the result name. run() leaves this state alone, so a
    // test can change one field and run again.
    void list_element(uint8_t mode, const char* display, const char* result)
    {
        syn_mode = 1;
        g_syn_list = syn_list_state{};
        g_syn_list.mode = mode;
        g_syn_list.required = 1;
        g_syn_list.min_count = 1;
        g_syn_list.max_count = 5000;
        std::snprintf(g_syn_list.display, sizeof g_syn_list.display, "%s", display);
        std::snprintf(g_syn_list.result, sizeof g_syn_list.result, "%s", result);
    }
};

TEST_F(ElemSpecTest, ResultLocalsOfTheElements)
{
    // The range is resolved against the data: with 10 observations f/l becomes 1/10, and -2/l
    // below becomes 9/10.
    ASSERT_EQ(run({{"varlist", "req ex"}, {"if", "opt"}, {"in", "opt"}}, "a1 b if a1>5 in f/l"), 0);
    EXPECT_EQ(local("varlist"), "a1 b");
    EXPECT_EQ(local("if"), "if a1>5");
    EXPECT_EQ(local("in"), "in 1/10");

    // With noprefix the local holds what follows the keyword. Elements without a description get
    // no local at all.
    ASSERT_EQ(run({{"if", "opt noprefix"}, {"in", "opt noprefix"}}, "if a1 > 5 in -2/l"), 0);
    EXPECT_EQ(local("if"), "a1 > 5");
    EXPECT_EQ(local("in"), "9/10");
    EXPECT_EQ(local("varlist"), "<undef>");
    EXPECT_EQ(local("weight"), "<undef>");

    ASSERT_EQ(run({{"using", "opt"}}, "using my.dta"), 0);
    EXPECT_EQ(local("using"), "using `\"my.dta\"'");
    ASSERT_EQ(run({{"using", "opt noprefix"}}, "using my.dta"), 0);
    EXPECT_EQ(local("using"), "my.dta");
    // At version 500 the file name comes back without the compound quotes. The version is global,
    // so it is put back before the next run.
    kern_version = 500;
    ASSERT_EQ(run({{"using", "opt"}}, "using my.dta"), 0);
    EXPECT_EQ(local("using"), "using my.dta");
    kern_version = VERSION_DEFAULT;

    // The expression is stored with "= " in front, a blank being added after the sign; noprefix
    // leaves the sign out.
    ASSERT_EQ(run({{"exp", "opt"}}, "=a1 + 1"), 0);
    EXPECT_EQ(local("exp"), "= a1 + 1");
    ASSERT_EQ(run({{"exp", "opt noprefix"}}, "=a1 + 1"), 0);
    EXPECT_EQ(local("exp"), "a1 + 1");
}

TEST_F(ElemSpecTest, DeclarationLocalsAreConsumed)
{
    ASSERT_EQ(run({{"varlist", "opt ex"}, {"if", "opt"}}, ""), 0);
    // The description locals were dropped; the results took their names.
    EXPECT_EQ(local("if"), "<undef>");
    EXPECT_EQ(local("varlist"), "a1 a2 b");
}

TEST_F(ElemSpecTest, DefaultListsAndCounts)
{
    // An optional list that is left empty stands for all variables of the data.
    ASSERT_EQ(run({{"varlist", "opt ex"}}, ""), 0);
    EXPECT_EQ(local("varlist"), "a1 a2 b");
    // The helper variables of by are left out of result lists.
    ASSERT_EQ(run({{"varlist", "opt ex"}, {"_sortindex", "a2"}}, ""), 0);
    EXPECT_EQ(local("varlist"), "a1 b");

    ASSERT_EQ(run({{"varlist", "opt ex none"}}, ""), 0);
    EXPECT_EQ(local("varlist"), "<undef>");
    // none turns that default off, so nothing typed counts as zero variables and falls short of
    // min(2).
    EXPECT_EQ(run({{"varlist", "opt ex none min(2)"}}, ""), 102);
    EXPECT_EQ(take_joined(), "too few variables specified");
    EXPECT_EQ(run({{"varlist", "req ex max(1)"}}, "a1 b"), 103);
    EXPECT_EQ(take_joined(), "too many variables specified");
    // Limits apply after wildcards are expanded: a* is one word but two variables, which meets
    // min(2) and max(2).
    ASSERT_EQ(run({{"varlist", "req ex min(2) max(2)"}}, "a*"), 0);
    EXPECT_EQ(local("varlist"), "a1 a2");
}

TEST_F(ElemSpecTest, StorageRestrictions)
{
    ASSERT_EQ(var_add("s", 5), 0);
    // The message names the offending variable, s, and not the list as a whole.
    EXPECT_EQ(run({{"varlist", "req ex numeric"}}, "a1 s"), 109);
    EXPECT_EQ(take_joined(), "varlist: s: string variable not allowed");
    EXPECT_EQ(run({{"varlist", "req ex string"}}, "a1"), 109);
    EXPECT_EQ(take_joined(), "varlist: a1: numeric variable not allowed");
    ASSERT_EQ(run({{"varlist", "req ex str"}}, "s"), 0);
    EXPECT_EQ(local("varlist"), "s");
}

TEST_F(ElemSpecTest, WeightsAndTheirDefaultType)
{
    Specs weighted = {{"varlist", "opt ex"}, {"weight", " aw fw"}};
    // A weight fills two locals, its type written out in full in weight and its expression in exp.
    ASSERT_EQ(run(weighted, "a1 [fw=a2]"), 0);
    EXPECT_EQ(local("weight"), "fweight");
    EXPECT_EQ(local("exp"), "= a2");
    // The first listed type is the default; its note shows inside programs too.
    prog_running = "myprog";
    ASSERT_EQ(run(weighted, "a1 [w=a2]"), 0);
    EXPECT_EQ(local("weight"), "aweight");
    EXPECT_EQ(take_joined(), "(analytic weights assumed)");
    prog_running = nullptr;
    ASSERT_EQ(run(weighted, "a1"), 0);
    EXPECT_EQ(local("weight"), "<undef>");
    // A known weight type that the description does not list is refused by name.
    EXPECT_EQ(run(weighted, "a1 [pw=a2]"), 101);
    EXPECT_EQ(take_joined(), "pweight not allowed");

    // A weight writes its expression to exp, and describing both elements at once is refused.
    EXPECT_EQ(run({{"exp", "opt"}, {"weight", " aw"}}, ""), 198);
    EXPECT_EQ(run({{"weight", "req aw"}}, ""), 198);
    EXPECT_EQ(take_joined(), "invalid syntax");
}

TEST_F(ElemSpecTest, OperatorsAndTheirSettings)
{
    // Factor-variable terms are read where the list allows them, in their
    // written form, and refused where it does not.
    ASSERT_EQ(run({{"varlist", "req ex fv ts"}}, "a1 b"), 0);
    EXPECT_EQ(local("varlist"), "a1 b");
    ASSERT_EQ(run({{"varlist", "req ex fv"}}, "a1 i.b"), 0);
    EXPECT_EQ(local("varlist"), "a1 i.b");
    // Inside an interaction, variables without an operator are taken as factors and come back with
    // i. in front, although a1 on its own stays as typed.
    ASSERT_EQ(run({{"varlist", "req ex fv"}}, "a1#b"), 0);
    EXPECT_EQ(local("varlist"), "i.a1#i.b");
    // The message names just the kind that is barred here; with neither fv nor ts, as below, it
    // names both.
    EXPECT_EQ(run({{"varlist", "req ex ts"}}, "a1 i.b"), 101);
    EXPECT_EQ(take_joined(), "factor variables not allowed");
    // Operated terms are refused where the list does not allow them and,
    // where it does, need the time settings of the data.
    EXPECT_EQ(run({{"varlist", "req ex"}}, "L.a1"), 101);
    EXPECT_EQ(take_joined(), "factor variables and time-series operators not allowed");
    // Now the operator is allowed, so the failure comes from the data, which have no time
    // variable, and the code is 111 instead of 101.
    EXPECT_EQ(run({{"varlist", "req ex ts"}}, "L.a1"), 111);
    EXPECT_EQ(take_joined(), "time variable not set");
}

TEST_F(ElemSpecTest, BadDeclarationsAndRefusedElements)
{
    // A faulty description gives 197, whereas bad text typed against a good one gives codes such
    // as 101 or 198. The cases are an unknown word, a minimum above the maximum, a limit that is
    // no number and one without parentheses.
    for (const char* spec : {"bogus", "req min(3) max(2)", "req min(x)", "req max 2"}) {
        EXPECT_EQ(run({{"varlist", spec}}, ""), 197) << spec;
        EXPECT_EQ(take_joined(), "invalid syntax") << spec;
    }
    // With no descriptions nothing may be typed, not even an existing variable.
    EXPECT_EQ(run({}, "a1"), 101);
    EXPECT_EQ(take_joined(), "varlist not allowed");
    EXPECT_EQ(run({{"varlist", "opt ex"}, {"if", "req"}}, "a1"), 100);
    EXPECT_EQ(take_joined(), "if exp required");
    EXPECT_EQ(run({{"varlist", "opt ex"}}, "a1, x"), 101);
    EXPECT_EQ(take_joined(), "options not allowed");
}

TEST_F(ElemSpecTest, NewVariableLists)
{
    // parse creates new variables.
    ASSERT_EQ(run({{"varlist", "req new"}}, "x"), 0);
    EXPECT_EQ(ds_nvars(), 4);
    EXPECT_EQ(ds_kept_vars, 4);
    // Missing values sort above all numbers, so a value at or above the first missing code is
    // missing.
    EXPECT_TRUE(ds_get_num(1, ds_, 4) >= ds_missing_code(0));

    // syntax returns the names and types and drops what parsing created ...
    syn_mode = 1;
    // y has no type in front and gets float. typlist runs parallel to varlist, one type for each
    // name. The count is back at 4 afterwards, x from the first run included.
    ASSERT_EQ(run({{"varlist", "req new"}}, "y int z"), 0);
    EXPECT_EQ(local("varlist"), "y z");
    EXPECT_EQ(local("typlist"), "float int");
    EXPECT_EQ(ds_nvars(), 4);
    // ... unless asked to generate them, filled with missing values.
    ASSERT_EQ(run({{"varlist", "req new generate"}}, "str3 t"), 0);
    EXPECT_EQ(local("typlist"), "str3");
    ASSERT_EQ(ds_nvars(), 5);
    char buf[8];
    EXPECT_STREQ(ds_get_str(2, ds_, buf, 5), "");
    EXPECT_EQ(ds_kept_vars, 5);
}

TEST_F(ElemSpecTest, AnythingScan)
{
    list_element(SYN_LIST_ANYTHING, "something", "anything");
    // With everything set, "if" is ordinary text and does not end the scan.
    g_syn_list.everything = 1;
    ASSERT_EQ(run({}, "a if b"), 0);
    EXPECT_EQ(local("anything"), "a if b");

    list_element(SYN_LIST_ANYTHING, "something", "anything");
    // An "if" ends the scan only outside parentheses: the one in (if b) stays in the result and
    // the second starts the if element.
    ASSERT_EQ(run({{"if", "opt"}}, "a (if b) if a1 > 1"), 0);
    EXPECT_EQ(local("anything"), "a (if b)");
    EXPECT_EQ(local("if"), "if a1 > 1");
    // Brackets joined to a word are a subscript and stay; the bracket after the blank opens the
    // weight.
    ASSERT_EQ(run({{"weight", " aw"}}, "x[1] y [aw=a1]"), 0);
    EXPECT_EQ(local("anything"), "x[1] y");
    EXPECT_EQ(local("weight"), "aweight");

    // An equals sign ends the scan here and starts the exp element.
    EXPECT_EQ(run({{"exp", "opt"}}, "a = b"), 0);
    EXPECT_EQ(local("anything"), "a");
    // With equalok the sign is part of the text, and the comma inside the quotes does not start
    // the options.
    g_syn_list.equalok = 1;
    ASSERT_EQ(run({}, "a = \"b, c\""), 0);
    EXPECT_EQ(local("anything"), "a = \"b, c\"");

    // A closer has to match the kind last opened, so (a] is reported as a mismatch and not as an
    // unmatched bracket. Empty text gives 100 because the element is required.
    struct Case {
        const char* text;
        int rc;
        const char* message;
    } cases[] = {
        {"(a", 198, "invalid something: unmatched open parenthesis or bracket"},
        {"a)", 198, "invalid something: unmatched close parenthesis or bracket"},
        {"(a]", 198, "invalid something: ( closed by ]"},
        {"[a)", 198, "invalid something: [ closed by )"},
        {"\"a", 198, "invalid something: quotes do not match"},
        {"", 100, "something required"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run({}, c.text), c.rc) << c.text;
        EXPECT_EQ(take_joined(), c.message) << c.text;
    }
    // None of the 50 parentheses is closed, but the nesting limit is reported, not the missing
    // closers.
    std::string deep(50, '(');
    EXPECT_EQ(run({}, deep.c_str()), 198);
    EXPECT_EQ(take_joined(), "invalid something: too many nested parentheses or brackets");
    g_syn_list.required = 0;
    EXPECT_EQ(run({}, ""), 0);
    EXPECT_EQ(local("anything"), "<undef>");
}

TEST_F(ElemSpecTest, NamelistScan)
{
    list_element(SYN_LIST_NAMES, "namelist", "namelist");
    g_syn_list.max_count = 2;
    // The "if" ends the names, so it does not count towards the maximum of 2.
    ASSERT_EQ(run({{"if", "opt"}}, "n1 n2 if a1"), 0);
    EXPECT_EQ(local("namelist"), "n1 n2");
    EXPECT_EQ(local("if"), "if a1");
    EXPECT_EQ(run({}, "n1 n2 n3"), 103);
    EXPECT_EQ(take_joined(), "namelist: too many specified");
    g_syn_list.min_count = 2;
    EXPECT_EQ(run({}, "n1"), 102);
    EXPECT_EQ(take_joined(), "namelist: too few specified");
    // Two names satisfy the count, so the first bad one, which starts with a digit, is what gets
    // reported.
    EXPECT_EQ(run({}, "1a 2b"), 198);
    EXPECT_EQ(take_joined(), "1a invalid name");
    // Names of locals may start with a digit, so the same text is now accepted.
    g_syn_list.local = 1;
    ASSERT_EQ(run({}, "1a 2b"), 0);
    EXPECT_EQ(local("namelist"), "1a 2b");
    // Empty text is reported as a missing element (100) and not as too few names (102), although
    // min_count is still 2.
    EXPECT_EQ(run({}, ""), 100);
    EXPECT_EQ(take_joined(), "namelist required");
}

TEST_F(ElemSpecTest, MinimumAbbreviations)
{
    // The leading capitals give the shortest abbreviation, and a leading underscore counts: _ABc
    // needs 3 characters. Without capitals the whole word is needed, 6 for format. The first small
    // letter ends the count, so ABcDe needs 2 and keeps its later D.
    struct Case {
        const char* word;
        const char* name;
        int min;
    } cases[] = {
        {"Detail", "detail", 1}, {"CONstant", "constant", 3}, {"_ABc", "_abc", 3},
        {"format", "format", 6}, {"LEVel", "level", 3},       {"ABcDe", "abcDe", 2},
    };
    for (const Case& c : cases) {
        // The name is put into small letters in place, so it needs a writable copy.
        char word[40];
        std::snprintf(word, sizeof word, "%s", c.word);
        int min = 0;
        ASSERT_EQ(syn_min_abbrev(word, &min), 0) << c.word;
        EXPECT_STREQ(word, c.name);
        EXPECT_EQ(min, c.min) << c.word;
    }
    char empty[1] = "";
    int min = 0;
    EXPECT_EQ(syn_min_abbrev(empty, &min), 197);
}

TEST_F(ElemSpecTest, BadOptionDeclarations)
{
    // 71 options in one description are too many, and a name of 33 characters is too long.
    std::string many;
    for (int i = 0; i < 71; ++i) many += "o" + std::to_string(i) + " ";
    const std::string too_long(33, 'x');
    // A plus marks an option as required, so it cannot have a default as well. The others have an
    // unknown type, two orders at once, limits that are wrong or contradict each other, a missing
    // parenthesis or a default that is no number.
    for (const char* spec : {"a(bogus)", "Level(+integer 95)", "R(+real 1)", "n(numlist ascending descending)",
                             "v(varlist min=0)", "v(varlist min=3 max=2)", "a(string", "I(integer x)",
                             "n(numlist min=2 max=1)", many.c_str(), too_long.c_str()}) {
        EXPECT_EQ(run({{"options", spec}}, ""), 197) << spec;
    }
}

TEST_F(ElemSpecTest, OptionResults)
{
    // The local takes the option's full name without a leading "no": nocons sets constant to
    // noconstant, while cons leaves it undefined. A default is stored when the option is not
    // typed, and a real is reformatted, 0.5 to .5. A string loses its quotes and extra blanks
    // unless asis is given; passthru keeps the name and parentheses too. The star collects what no
    // other description claims, and a parenthesis inside quotes does not close the option.
    struct Case {
        const char* spec;
        const char* typed;
        const char* local;
        const char* value;
    } cases[] = {
        {"noCONstant", ", nocons", "constant", "noconstant"},
        {"noCONstant", "", "constant", "<undef>"},
        {"noCONstant", ", cons", "constant", "<undef>"},
        {"Detail", ", d", "detail", "detail"},
        {"Level(integer 95)", "", "level", "95"},
        {"Level(integer 95)", ", l(90)", "level", "90"},
        {"Title(string)", ", title(\"a  b\"   c)", "title", "a  b c"},
        {"Title(string asis)", ", t(\"a  b\"   c)", "title", "\"a  b\"   c"},
        {"Title(string)", ", title()", "title", "<undef>"},
        {"Format(passthru)", ", f(x,  y)", "format", "format(x,  y)"},
        {"R(real 0.5)", "", "r", ".5"},
        {"R(real 0.5)", ", r(2.25)", "r", "2.25"},
        {"Level(cilevel)", ", level(99.5)", "level", "99.5"},
        {"Level(cilevel)", "", "level", "95"},
        {"N(numlist min=1 max=3 ascending)", ", n(1/3)", "n", "1 2 3"},
        {"V(varlist numeric)", ", v(a*)", "v", "a1 a2"},
        {"Names(namelist)", ", names(x y)", "names", "x y"},
        {"*", ", foo(a (b) \"c)\") bar", "options", "foo(a (b) \"c)\") bar"},
        {"Detail *", ", d x", "options", "x"},
    };
    for (const Case& c : cases) {
        // Each typed part is empty or starts with its own comma, so it can be joined straight to
        // the variable.
        const std::string typed = std::string("a1") + c.typed;
        ASSERT_EQ(run({{"varlist", "opt ex"}, {"options", c.spec}}, typed.c_str()), 0)
            << c.spec << " " << c.typed << ": " << take_joined();
        EXPECT_EQ(local(c.local), c.value) << c.spec << " " << c.typed;
    }
}

TEST_F(ElemSpecTest, OptionFailures)
{
    ASSERT_EQ(var_add("s", 5), 0);
    // The wording depends on the description: a bad value for a required integer is "invalid", one
    // for an integer with a default is "incorrectly specified". Counts give 102 or 103 as they do
    // for the main lists, and cilevel refuses 100 because its upper bound is 99.99.
    struct Case {
        const char* spec;
        const char* typed;
        int rc;
        const char* message;
    } cases[] = {
        {"Level(+integer)", "", 198, "option level() required"},
        {"Level(+integer)", ", level(x)", 198, "option level() invalid"},
        {"Detail+", "", 198, "option detail required"},
        {"Title(+string)", "", 198, "option title() required"},
        {"Level(integer 95)", ", level(2.5)", 198, "option level() incorrectly specified"},
        {"Detail", ", zz", 198, "option zz not allowed"},
        {"N(numlist ascending)", ", n(3 1)", 124,
         "n() invalid -- invalid numlist has elements out of order"},
        {"V(varlist numeric)", ", v(s)", 109, "v(): s: string variable not allowed"},
        {"V(varname)", ", v(a1 b)", 103, "v(): too many variables specified"},
        {"V(varlist)", ", v(a1 zz)", 111, "variable zz not found in option v()"},
        {"V(varname)", ", v(a1 if)", 198, "v() does not contain a valid varname"},
        {"Names(namelist min=2)", ", names(x)", 102, "option names(): too few names specified"},
        {"Names(name)", ", names(x y)", 103, "option names(): too many names specified"},
        {"Level(cilevel)", ", level(100)", 198, "level() must be between 10 and 99.99 inclusive"},
    };
    for (const Case& c : cases) {
        const std::string typed = std::string("a1") + c.typed;
        EXPECT_EQ(run({{"varlist", "opt ex"}, {"options", c.spec}}, typed.c_str()), c.rc)
            << c.spec << " " << c.typed;
        EXPECT_EQ(take_joined(), c.message) << c.spec << " " << c.typed;
    }
}

TEST_F(ElemSpecTest, OldVersionsCutLocalNames)
{
    kern_version = 600;
    // At version 600 the local's name is cut to 7 characters, verylon, while its value keeps the
    // option's full name.
    ASSERT_EQ(run({{"options", "verylongname"}}, ", verylongname"), 0);
    EXPECT_EQ(local("verylon"), "verylongname");
    kern_version = VERSION_DEFAULT;
}

}  // namespace
