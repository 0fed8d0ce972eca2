// `syntax`: descriptions translated into element descriptions and the
// program's command line (local 0) checked and split against them.
#include <gtest/gtest.h>

#include <string>

#include "kernel/lang/commands.h"
#include "kernel/lang/elemspec.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Each test runs syntax against four observations and the variables x, y and s, numbered 1 to 3 in
// that order. Results are read back from the locals that the command sets. The string variable s
// is there for the type checks.
class SyntaxCmdTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the variables and observations are added to the data
        // it prepares.
        SyntaxTest::SetUp();
        add_var("x", ST_FLOAT);
        add_var("y", ST_DOUBLE);
        add_var("s", 8);
        add_obs(4);
    }
    // syntax <description> with local 0 holding line.
    int syn(const std::string& description, const std::string& line)
    {
        // The command takes the line to be checked from local 0 and not from its arguments, so the
        // local is set before every run.
        set_local("0", line);
        return run(cmd_syntax, description);
    }
};

TEST_F(SyntaxCmdTest, VarlistElement)
{
    EXPECT_EQ(syn("varlist(min=2 numeric)", "x y"), 0);
    EXPECT_EQ(local("varlist"), "x y");
    EXPECT_EQ(syn("varlist(min=2 numeric)", "x"), 102);
    EXPECT_EQ(take_joined(), "too few variables specified");
    // num is accepted as short for numeric. Both variables satisfy the count of two, so the type
    // check is what fails, and its message names the variable at fault.
    EXPECT_EQ(syn("varlist(min=2 num)", "x s"), 109);
    EXPECT_EQ(take_joined(), "varlist: s: string variable not allowed");
    EXPECT_EQ(syn("varlist(str)", "s"), 0);
    // varname is a varlist limited to one variable, so two give the same code 103 as max=1 below.
    EXPECT_EQ(syn("varname", "x y"), 103);
    EXPECT_EQ(take_joined(), "too many variables specified");
    EXPECT_EQ(syn("varname", "y"), 0);
    EXPECT_EQ(local("varlist"), "y");
    EXPECT_EQ(syn("varlist(max=1)", "x y"), 103);
    take();
    // Optional lists: all variables by default, nothing with default=none.
    EXPECT_EQ(syn("[varlist]", ""), 0);
    EXPECT_EQ(local("varlist"), "x y s");
    EXPECT_EQ(syn("[varlist(default=none)]", ""), 0);
    // The fixture shows a local without a value as (undefined), which is how an absent optional
    // element appears throughout these tests.
    EXPECT_EQ(local("varlist"), "(undefined)");
    // The default matters only for an empty line; a list that is given is used as it stands.
    EXPECT_EQ(syn("[varlist(def=empty)]", "y"), 0);
    EXPECT_EQ(local("varlist"), "y");
    EXPECT_EQ(syn("varlist", ""), 100);
    EXPECT_EQ(take_joined(), "varlist required");
}

TEST_F(SyntaxCmdTest, NewVariableLists)
{
    EXPECT_EQ(syn("newvarname", "z"), 0);
    EXPECT_EQ(local("varlist"), "z");
    // A new name without a type is listed as float, while a type written before a name applies to
    // that name, as in str5 z2.
    EXPECT_EQ(local("typlist"), "float");
    EXPECT_EQ(var_find_exact("z"), 0);  // not created
    EXPECT_EQ(syn("newvarlist", "double z1 str5 z2"), 0);
    EXPECT_EQ(local("varlist"), "z1 z2");
    EXPECT_EQ(local("typlist"), "double str5");
    EXPECT_EQ(ds_nvars(), 3);
    EXPECT_EQ(syn("newvarname(generate)", "z"), 0);
    int z = var_find_exact("z");
    // With generate the variable really is created, and it follows x, y and s as number 4.
    ASSERT_EQ(z, 4);
    // The bound is 2 to the power 1023, the stored value of missing. The comparison is not an
    // equality, so any missing value at or above it is accepted.
    EXPECT_GE(ds_get_num(1, ds_current, z), 8.98846567431158e307);  // filled with missing
    EXPECT_EQ(syn("newvarname", "x"), 110);
    take();
}

TEST_F(SyntaxCmdTest, AnythingNameAndNamelist)
{
    EXPECT_EQ(syn("anything(everything)", "a if b"), 0);
    EXPECT_EQ(local("anything"), "a if b");
    // Without the everything setting the text stops at the if, which then goes to its own local.
    EXPECT_EQ(syn("anything [if]", "a if x>1"), 0);
    EXPECT_EQ(local("anything"), "a");
    EXPECT_EQ(local("if"), "if x>1");
    EXPECT_EQ(syn("anything(equalok) [=exp]", "a = b"), 0);
    EXPECT_EQ(local("anything"), "a = b");
    // The name setting chooses the local that receives the text, and id supplies the word used in
    // the message when it is required but absent.
    EXPECT_EQ(syn("[anything(name=stuff id=\"thing\")]", ""), 0);
    EXPECT_EQ(local("stuff"), "(undefined)");
    EXPECT_EQ(syn("anything(name=stuff id=\"thing\")", ""), 100);
    EXPECT_EQ(take_joined(), "thing required");
    // A name checked as a local may begin with a digit; an ordinary name may not.
    EXPECT_EQ(syn("name(local)", "1a"), 0);
    EXPECT_EQ(local("namelist"), "1a");
    EXPECT_EQ(syn("name", "1a"), 198);
    EXPECT_EQ(take_joined(), "1a invalid name");
    EXPECT_EQ(syn("name", "a b"), 103);
    EXPECT_EQ(take_joined(), "name: too many specified");
    EXPECT_EQ(syn("namelist(min=2 max=3)", "a b c"), 0);
    EXPECT_EQ(local("namelist"), "a b c");
    EXPECT_EQ(syn("namelist(min=2)", "a"), 102);
    take();
    // A later parse is not affected by the list mode of an earlier syntax.
    add_var("a", ST_BYTE);
    // The older parse command reads its description from local varlist and then puts the resulting
    // list into the same local, which is why "opt ex" is replaced by "a".
    set_local("varlist", "opt ex");
    set_local("0", "a");
    EXPECT_EQ(run(cmd_parse, ""), 0);
    EXPECT_EQ(local("varlist"), "a");
}

TEST_F(SyntaxCmdTest, IfInUsingExpAndWeights)
{
    EXPECT_EQ(syn("[if] [in] [using/]", "if x>1 in 2/l using \"a b.txt\""), 0);
    EXPECT_EQ(local("if"), "if x>1");
    // The range is stored resolved: with four observations 2/l becomes 2/4, and -1 becomes 4/4
    // below.
    EXPECT_EQ(local("in"), "in 2/4");
    // A slash in the description drops the leading keyword, and for using also the quotes. Without
    // it the file name comes back behind using, in compound quotes.
    EXPECT_EQ(local("using"), "a b.txt");
    EXPECT_EQ(syn("[if/] [in/] using", "in -1 using f"), 0);
    EXPECT_EQ(local("in"), "4/4");
    EXPECT_EQ(local("using"), "using `\"f\"'");
    EXPECT_EQ(local("if"), "(undefined)");
    EXPECT_EQ(syn("if", ""), 100);
    EXPECT_EQ(take_joined(), "if exp required");
    EXPECT_EQ(syn("[=/exp]", "= x+1"), 0);
    EXPECT_EQ(local("exp"), "x+1");
    // A plain w takes the first type listed, here fw, and prints a note. The slash after aw
    // governs the expression whichever type is used, so exp is y and not "= y".
    EXPECT_EQ(syn("[fw aw/]", "[w=y]"), 0);
    EXPECT_EQ(take_joined(), "(frequency weights assumed)");
    EXPECT_EQ(local("weight"), "fweight");
    EXPECT_EQ(local("exp"), "y");
    EXPECT_EQ(syn("[aw fw]", "[fw=y]"), 0);
    EXPECT_EQ(local("weight"), "fweight");
    EXPECT_EQ(local("exp"), "= y");
    EXPECT_EQ(syn("[aw]", "[pw=y]"), 101);
    EXPECT_EQ(take_joined(), "pweight not allowed");
    // A weight clause after =exp is refused at once, before it only when run.
    EXPECT_EQ(syn("=exp [aw]", "= 1"), 197);
    EXPECT_EQ(syn("[aw] =exp", "= 1"), 198);
    take();
}

TEST_F(SyntaxCmdTest, Options)
{
    // The capitals mark the shortest accepted form, so l, nocons, gen and f all match. The closing
    // star gathers the options that no entry describes.
    const char* desc = "[varlist] [, Level(cilevel) noCONstant GENerate(name) Format(passthru) "
                       "Reps(integer 50) *]";
    // The parenthesis inside the quotes of foo must not end its argument, and the double blank
    // inside f() must survive into the local.
    EXPECT_EQ(syn(desc, ", level(99) nocons gen(z) f(x,  y) foo(a (b) \"c)\") bar"),
              0);
    EXPECT_EQ(local("level"), "99");
    // An option described with a leading no is stored under the name without it, and the local
    // holds the full word noconstant.
    EXPECT_EQ(local("constant"), "noconstant");
    EXPECT_EQ(local("generate"), "z");
    EXPECT_EQ(local("format"), "format(x,  y)");
    EXPECT_EQ(local("reps"), "50");
    EXPECT_EQ(local("options"), "foo(a (b) \"c)\") bar");
    EXPECT_EQ(syn(desc, ""), 0);
    // Unless given, a cilevel option is 95 and an integer option takes the number in its
    // description.
    EXPECT_EQ(local("level"), "95");
    EXPECT_EQ(local("constant"), "(undefined)");
    EXPECT_EQ(local("reps"), "50");
    EXPECT_EQ(local("options"), "(undefined)");

    EXPECT_EQ(syn("varlist, Detail", "x"), 198);
    EXPECT_EQ(take_joined(), "option detail required");
    EXPECT_EQ(syn("[varlist] [, Level(+integer)]", "x"), 198);
    EXPECT_EQ(take_joined(), "option level() required");
    EXPECT_EQ(syn("[varlist] , Level(integer)", "x"), 198);  // outside brackets: required
    EXPECT_EQ(take_joined(), "option level() required");
    EXPECT_EQ(syn("[varlist] , Level(integer)", "x, l(90)"), 0);
    EXPECT_EQ(local("level"), "90");
    EXPECT_EQ(syn("[varlist] [, Detail]", "x, other"), 198);
    EXPECT_EQ(take_joined(), "option other not allowed");
    // With no options in the description the comma part as a whole is refused with 101; an unknown
    // name among described options gives 198.
    EXPECT_EQ(syn("[varlist]", "x, other"), 101);
    EXPECT_EQ(take_joined(), "options not allowed");
}

TEST_F(SyntaxCmdTest, EmptyDescriptionAcceptsOnlyAnEmptyLine)
{
    EXPECT_EQ(syn("", ""), 0);
    EXPECT_EQ(syn("", "x"), 101);
    // A word is first taken for a varlist, so that is the element named in the refusal.
    EXPECT_EQ(take_joined(), "varlist not allowed");
}

TEST_F(SyntaxCmdTest, BadDescriptionsChangeNoLocal)
{
    // The faults include unbalanced brackets, repeated elements, bad limits, unknown words, wrong
    // order and an id of 33 characters. Each is found while the description is read, before any
    // local is set.
    const char* bad[] = {
        "[, a [b]]", ", a] b", "[, a", ", a(", "varlist(min=-1)", "varlist(min=x)",
        "varlist(default=some)", "varlist(bogus)", "[varlist", "varlist varlist", "if if",
        "x", "[if", "=exp =exp", "= xp", "[aw aw]", "[aweight fx]", "=exp [aw]", "[aw] [fw]",
        "namelist(min=3 max=2)", "anything(min=2)", "name(equalok)", "anything(id=nq)",
        "anything(name=1-2)", "namelist(max=0)", "if varlist", "[Varlist]", "in/ /",
        "anything(id=\"123456789012345678901234567890123\")",
    };
    for (const char* d : bad) {
        // Both locals get a marker on every round, so a partial write by one description cannot be
        // hidden by an earlier one.
        set_local("varlist", "keep");
        set_local("if", "keep");
        EXPECT_EQ(syn(d, ""), 197) << d;
        EXPECT_EQ(local("varlist"), "keep") << d;
        EXPECT_EQ(local("if"), "keep") << d;
        std::string msg = take_joined();
        EXPECT_NE(msg.find("invalid syntax"), std::string::npos) << d << ": " << msg;
    }
}

TEST_F(SyntaxCmdTest, SecondStageNeedsVersionSix)
{
    // 500 stands for version 5.00, at which this form of the command is refused even for a valid
    // description.
    kern_version = 500;
    EXPECT_EQ(syn("[varlist]", "x"), 198);
    EXPECT_EQ(take_joined(), "invalid syntax");
}

}  // namespace
