// `confirm` and `assert`: the self-checks of do-files and programs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kernel/data/commands.h"
#include "kernel/system/scalars.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Runs confirm and assert on one small dataset and compares return code and printed text for each
// argument string. Most cases stand in tables of arguments, code and message, where an empty
// message means that the command must stay silent. The file checks work in a temporary directory
// of their own. The by checks set the parser's run state by hand, since no by prefix is executed
// here.
class ConfirmTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        add_var("x", ST_FLOAT);
        add_var("abc", ST_DOUBLE);
        add_var("s", 8);
        add_obs(10);
        // Observations 4, 6 and 8 are not above zero, which gives the 3 contradictions in 10
        // expected of x > 0 further down.
        put(1, {1, 2, 3, -1, 5, 0, 7, -2, 9, 10});
        // All ones, so that the running sum of abc equals the observation number.
        put(2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    }
    int confirm(const std::string& args) { return run(ds_cmd_confirm, args); }
    int assert_(const std::string& args) { return run(ds_cmd_assert, args); }
};

struct check_case {
    const char* args;  // after the command word
    int rc;            // expected return code
    const char* msg;   // expected output, lines joined by blanks
};

TEST_F(ConfirmTest, Variables)
{
    // A storage type must match exactly: the double abc fails as float and the str8 s fails as
    // str9, while str alone takes any string. For new variables a name must be valid, not
    // reserved, unused and given only once.
    const check_case cases[] = {
        {"variable x abc", 0, ""},
        {"v x ab", 0, ""},  // abbreviations
        {"variable ab, exact", 111, "variable ab not found"},
        {"variable nosuch", 111, "variable nosuch not found"},
        {"variable", 7, "'' found where varname expected"},
        {"variable x, bogus", 198, "option bogus not allowed"},
        {"numeric variable x abc", 0, ""},
        {"numeric variable x s", 7, "'s' found where numeric variable expected"},
        {"string variable x", 7, "'x' found where string variable expected"},
        {"str variable s", 0, ""},
        {"double variable abc", 0, ""},
        {"float variable abc", 7, "'abc' found where float variable expected"},
        {"str8 variable s", 0, ""},
        {"str9 variable s", 7, "'s' found where str9 variable expected"},
        {"numer variable x", 198, "invalid syntax"},
        {"new variable a b", 0, ""},
        {"new variable a a", 110, "new variable a mentioned more than once"},
        {"new variable x", 110, "x already defined"},
        {"new variable if", 198, "if invalid name (reserved word)"},
        {"new variable 1a", 198, "1a invalid name"},
        {"new variable", 7, "'' found where varname expected"},
        {"new v _n", 198, "_n invalid name (reserved word)"},
    };
    for (const check_case& c : cases) {
        EXPECT_EQ(confirm(c.args), c.rc) << c.args;
        EXPECT_EQ(take_joined(), c.msg) << c.args;
    }
    // With abbreviations switched off ab no longer stands for abc, just as with the exact option
    // above.
    g_set.varabbrev = 0;
    EXPECT_EQ(confirm("variable ab"), 111);
    take();
}

TEST_F(ConfirmTest, NumbersFormatsNamesAndExistence)
{
    res_scalar_set("sc", 1.5);
    // Code 7 mostly means a word of the wrong kind, or none where one was due; empty lists of
    // names, scalars or matrices give 6. Missing values such as . and .a are not numbers. The
    // names check goes on after a bad name, so both _b and 1a are reported.
    const check_case cases[] = {
        {"number 1e+5", 0, ""},
        {"n -3.25", 0, ""},
        {"number .", 7, "'.' found where number expected"},
        {"number .a", 7, "'.a' found where number expected"},
        {"number abc", 7, "'abc' found where number expected"},
        {"number", 7, "'' found where number expected"},
        {"number 1 2", 7, "'2' found where nothing expected"},
        {"integer number 3", 0, ""},
        {"integer number -42", 0, ""},
        {"integer number 3.5", 7, "'3.5' found where integer expected"},
        {"integer number 3 4", 7, "'4' found where nothing expected"},
        {"integer number", 7, "'' found where integer expected"},
        {"integ number 3", 198, "invalid syntax"},
        {"format %9.2f", 0, ""},
        {"fo %-12s", 0, ""},
        {"format %9.2q", 7, "'%9.2q' found where format expected"},
        {"numeric format %9s", 7, "'%9s' found where numeric format expected"},
        {"string format %~12s", 0, ""},
        {"str format %9.2f", 7, "'%9.2f' found where str format expected"},
        {"date format %td", 0, ""},
        {"date format %9s", 7, "'%9s' found where date format expected"},
        {"ts format %tc", 0, ""},
        {"ts format %9.2f", 7, "'%9.2f' found where ts format expected"},
        {"ts format", 7, "'' found where ts format expected"},
        {"format %9.2f x", 7, "'x' found where nothing expected"},
        {"long format %9.2f", 198, "invalid syntax"},
        {"names a1 _b 1a", 7, "_b invalid name (reserved word) 1a invalid name"},
        {"names a1 b2", 0, ""},
        {"names", 6, "nothing found where name expected"},
        {"existence", 6, "'' found where something expected"},
        {"e something", 0, ""},
        {"scalar sc", 0, ""},
        {"scalar sc nosc", 111, "scalar nosc not found"},
        {"scalar", 6, "nothing found where scalar name expected"},
        {"matrix", 6, "nothing found where matrix name expected"},
        {"bogus", 198, "invalid syntax"},
        {"new bogus", 198, "invalid syntax"},
        {"", 198, "invalid syntax"},
    };
    for (const check_case& c : cases) {
        EXPECT_EQ(confirm(c.args), c.rc) << c.args;
        EXPECT_EQ(take_joined(), c.msg) << c.args;
    }
}

TEST_F(ConfirmTest, Files)
{
    const char* base = getenv("ORVEX_TEST_TMP");
    // mkdtemp needs the six X at the end and overwrites them in place, so from then on dir holds
    // the real name.
    std::string dir = std::string(base && *base ? base : "/tmp") + "/confirmXXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string there = dir + "/there.txt";
    FILE* f = fopen(there.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("x\n", f);
    fclose(f);

    // The quotes keep the path one word even if it contains blanks.
    EXPECT_EQ(confirm("file \"" + there + "\""), 0);
    EXPECT_EQ(confirm("new file \"" + there + "\""), 602);
    EXPECT_NE(take_joined().find("already exists"), std::string::npos);
    EXPECT_EQ(confirm("file " + dir + "/absent.txt"), 601);
    EXPECT_NE(take_joined().find("not found"), std::string::npos);
    // A directory is not a file.
    EXPECT_EQ(confirm("file " + dir), 601);
    take();
    // A creatable new file is created and removed again.
    EXPECT_EQ(confirm("new file " + dir + "/new.txt"), 0);
    // The check for a new file leaves no trace: access fails because the trial file is gone again.
    EXPECT_NE(access((dir + "/new.txt").c_str(), F_OK), 0);
    // In a directory that does not exist: 603 and nothing left behind.
    EXPECT_EQ(confirm("new file " + dir + "/nodir/new.txt"), 603);
    EXPECT_NE(access((dir + "/nodir").c_str(), F_OK), 0);
    take();
    // A file that exists but cannot be read is neither confirmed nor truncated.
    std::string locked = dir + "/locked.txt";
    f = fopen(locked.c_str(), "w");
    fputs("keep\n", f);
    fclose(f);
    chmod(locked.c_str(), 0);
    if (access(locked.c_str(), R_OK) != 0) {  // not when the tests run as root
        EXPECT_EQ(confirm("file " + locked), 601);
        // The file exists, so it is refused as a new one even though it cannot be read.
        EXPECT_EQ(confirm("new file " + locked), 602);
        chmod(locked.c_str(), 0600);
        struct stat st;
        ASSERT_EQ(stat(locked.c_str(), &st), 0);
        // The four letters of keep and the newline; a trial open that truncated the file would
        // have left 0.
        EXPECT_EQ(st.st_size, 5);
    }
    take();
    // Exactly one name is required: none and two are both refused, each with its own message.
    EXPECT_EQ(confirm("file"), 7);
    EXPECT_EQ(take_joined(), "'' found where filename expected");
    EXPECT_EQ(confirm("file a b"), 7);
    EXPECT_EQ(take_joined(), "'b' found where nothing expected");
    EXPECT_EQ(confirm("old file a"), 198);
    take();
    std::string cmd = "chmod -R u+rwx '" + dir + "'; rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}

TEST_F(ConfirmTest, RefusedUnderBy)
{
    // Pretends that the command runs for the first group of a by prefix. Variable x exists, so the
    // 190 comes from the prefix alone.
    g_parse_run.by_state = PARSE_BY_FIRST;
    EXPECT_EQ(confirm("variable x"), 190);
    EXPECT_NE(take_joined(), "");
}

TEST_F(ConfirmTest, AssertCountsContradictions)
{
    // The counts line appears only when more than one observation was tested. An expression that
    // does not depend on the observation, such as 1 == 2 or x[1] > 0, is evaluated once and
    // therefore has none. The option rc0 keeps the report but returns 0, fast leaves out the
    // counts, and null turns an assertion without observations from a success into code 8.
    const check_case cases[] = {
        {"x > 0", 9, "3 contradictions in 10 observations assertion is false"},
        {"x > 0, rc0", 0, "3 contradictions in 10 observations assertion is false"},
        {"x > 0, fast", 9, "assertion is false"},
        {"x > 0 in 1/3", 0, ""},
        {"x > 0 in 1/4", 9, "1 contradiction in 4 observations assertion is false"},
        {"x > 0 if x != 0", 9, "2 contradictions in 9 observations assertion is false"},
        {"x > -5", 0, ""},
        {"1 == 2", 9, "assertion is false"},
        {"x > 0 if 0", 0, "(null assertion)"},
        {"x > 0 if 0, null", 8, "(null assertion)"},
        {"x > 0 in 4", 9, "assertion is false"},  // one observation: no counts line
        {"_n == 1", 9, "9 contradictions in 10 observations assertion is false"},
        {"x[1] > 0", 0, ""},  // evaluated once: it cannot depend on the observation
        {"x[_n] > 0", 9, "3 contradictions in 10 observations assertion is false"},
        {"sum(abc) == _n", 0, ""},
        {"", 100, "=exp required"},
        {"x > 0, bogus", 198, "option bogus not allowed"},
    };
    for (const check_case& c : cases) {
        EXPECT_EQ(assert_(c.args), c.rc) << c.args;
        EXPECT_EQ(take_joined(), c.msg) << c.args;
    }
    // A missing value is no contradiction.
    add_var("m", ST_FLOAT);
    // Cycles through three different missing codes, 1, 2, 0 and so on, so that more than the plain
    // missing value is covered. The new variable is number 4, after x, abc and s.
    for (int64_t i = 1; i <= 10; i++) ds_put_num(ds_missing_code((uint32_t)(i % 3)), i, ds_current, 4);
    EXPECT_EQ(assert_("m"), 0);
    EXPECT_EQ(assert_("m >= ."), 0);
    // Quiet above the output threshold, the code stays.
    out_threshold = 3;
    // Raising the threshold only silences the report; the failure still has to reach the caller
    // through the return code.
    EXPECT_EQ(assert_("x > 0"), 9);
    out_threshold = 0;
    EXPECT_EQ(take_joined(), "");
}

TEST_F(ConfirmTest, AssertUnderByReportsOverAllGroups)
{
    // Four groups of observations 1-3, 4-6, 7-8, 9-10, as the by prefix runs them.
    const int first[] = {1, 4, 7, 9}, last[] = {3, 6, 8, 10};
    // Runs assert once for each group, joins all the output and leaves the code of the latest
    // group in last_rc, so after the loop the caller sees the code of the last group.
    auto by_run = [&](const std::string& args, int* last_rc) {
        std::string out;
        for (int g = 0; g < 4; g++) {
            // The first group starts a new count and the later ones add to it, so the order of the
            // calls matters.
            g_parse_run.by_state = g == 0 ? PARSE_BY_FIRST : PARSE_BY_REPLAY;
            // Only the last group carries this mark, which is what brings out the report.
            g_parse_run.by_last_group = g == 3;
            // The range of the group is handed over in the parser's record and not in the argument
            // string, which stays the same for all groups.
            g_parse.first_obs = first[g];
            g_parse.last_obs = last[g];
            *last_rc = assert_(args);
            // A group before the last returns 0 even if it holds contradictions, as group 2 does
            // for x > 0; otherwise the run would stop before the total is known.
            if (g < 3) {
                EXPECT_EQ(*last_rc, 0) << args << " group " << g;
            }
            out += take_joined();
        }
        return out;
    };
    int rc = 0;
    // A constant expression is evaluated once in each group, so the count is given in groups and
    // not in observations.
    EXPECT_EQ(by_run("1 == 2", &rc), "4 contradictions in 4 by-groups assertion is false");
    EXPECT_EQ(rc, 9);
    // The groups add 0, 2, 1 and 0 contradictions: observations 4 and 6 lie in the second group
    // and 8 in the third.
    EXPECT_EQ(by_run("x > 0", &rc), "3 contradictions in 10 observations assertion is false");
    EXPECT_EQ(rc, 9);
    // Silent although the run before failed, so the first group must have cleared the earlier
    // counts.
    EXPECT_EQ(by_run("abc == 1", &rc), "");
    EXPECT_EQ(rc, 0);
}

}  // namespace
