// Return codes: standard messages, remaps, the reporters and the `error` command.
#include <gtest/gtest.h>

#include "tests/unit/support/capture.h"
#include "tests/unit/support/print_fixture.h"

#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/commands.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


// Prints into a context of its own and collects the finished lines.
class RcTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        g_set.maxvar = 5000;
        g_set.matsize = 400;
        rc_nobs_text_class = 0;
    }
    void TearDown() override
    {
        PrintFixture::TearDown();
        rc_nobs_text_class = 0;
    }

    // The finished lines so far, emptied for the next case.
    Lines take()
    {
        Lines out;
        out.swap(lines_);
        return out;
    }

    // All lines joined by blanks with runs of blanks collapsed: the content of
    // paragraphs whatever their wrapping and blank lines.
    std::string take_joined()
    {
        std::string all, out;
        for (const std::string& l : take()) all += l + " ";
        for (char c : all) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        if (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    int run_error(const char* line)
    {
        line_ = line;
        tok_begin(&g_tok, line_.c_str());
        return cmd_error(0);
    }

    std::string line_;
};

TEST_F(RcTest, MessageTextsAndReturnedCodes)
{
    struct { int code; int result; Lines lines; } cases[] = {
        {0, 0, {}},
        {1, 1, {}},
        {9202, 9202, {}},
        {7, 7, {}},
        {3, 3, {"no dataset in use"}},
        {102, 102, {"too few variables specified"}},
        {111, 111, {"no variables defined"}},
        {120, 120, {"invalid %format"}},
        {122, 122, {"invalid numlist has too few elements"}},
        {197, 197, {"invalid syntax"}},
        {198, 198, {"invalid syntax"}},
        {199, 199, {"unrecognized command"}},
        {301, 301, {"last estimates not found"}},
        {920, 920, {"too many macros"}},
        {913, 913, {"op. sys. refuses to provide sufficient memory;",
                    "    op. sys. provided base request, but then refused to provide",
                    "    sufficient memory for matsize"}},
        {1002, 1002, {"too many by variables"}},
        {2000, 0, {"no observations"}},
        {2001, 2001, {"insufficient observations"}},
        {3000, 3000, {"Vima compile-time error"}},
        {3001, 3001, {"Vima run-time error"}},
        {3500, 3500, {"Vima run-time error"}},
        {3999, 3999, {"Vima run-time error"}},
        {4000, 4000, {"class system limit exceeded"}},
        {4024, 4024, {"creators new, clone, clone1, copy, and reference may not be combined",
                      " with super"}},
        {4004, 4004, {}},
        {2, 2, {"connection timed out -- see help r(2) for troubleshooting"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rc_message(c.code), c.result);
        EXPECT_EQ(take(), c.lines);
    }
}

TEST_F(RcTest, InternalCodesPrintTheirMessageAndMapToPublicCodes)
{
    struct { int code; int result; const char* text; } cases[] = {
        {5101, 101, "iweights not allowed with robust"},
        {6101, 101, "time-series operators not allowed"},
        {6102, 101, "factor variables not allowed"},
        {6105, 101, "o. operator not allowed"},
        {7196, 180, "invalid attempt to modify label"},
        {7197, 198, "invalid file specification"},
        {7198, 198, "multiple by's not allowed"},
        {8001, 0, "irrelevant under Linux"},
        {8002, 0, "request ignored because of batch mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rc_message(c.code), c.result);
        EXPECT_EQ(take(), Lines{c.text});
    }
}

// With the output level at the error class, text-class prints are dropped: this
// tells which class a message was printed in.
TEST_F(RcTest, NoObservationMessagesUseTheTextClassUnderBy)
{
    out_threshold = OUT_ERROR;
    EXPECT_EQ(rc_message(8001), 0);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(rc_message(2000), 0);
    EXPECT_EQ(take(), Lines{"no observations"});

    rc_nobs_text_class = 1;
    EXPECT_EQ(rc_message(2000), 0);
    EXPECT_EQ(rc_message(2001), 2001);
    EXPECT_EQ(take(), Lines{});
    out_threshold = 0;
    EXPECT_EQ(rc_message(2001), 2001);
    EXPECT_EQ(take(), Lines{"insufficient observations"});
}

TEST_F(RcTest, MessageRestoresTheClassItFoundWhileReportersLeaveError)
{
    out_msg_class = OUT_RESULT;
    rc_message(198);
    EXPECT_EQ(out_msg_class, OUT_RESULT);
    rc_message(8001);
    EXPECT_EQ(out_msg_class, OUT_RESULT);
    rc_numlist_message(0, 124);
    EXPECT_EQ(out_msg_class, OUT_RESULT);
    rc_message_prefixed("x", 198, 1);
    EXPECT_EQ(out_msg_class, OUT_RESULT);
    rc_not_found("x");
    EXPECT_EQ(out_msg_class, OUT_ERROR);
}

TEST_F(RcTest, MatsizeTooSmallAdviceDependsOnMatsize)
{
    g_set.matsize = 400;
    EXPECT_EQ(rc_message(146), 146);
    EXPECT_EQ(take_joined(),
              "too many variables or values (matsize too small) "
              "You can increase matsize using the set matsize command; see help matsize.");
    g_set.matsize = 10999;
    rc_message(146);
    EXPECT_NE(take_joined().find("(matsize too small)"), std::string::npos);
    g_set.matsize = 11000;
    EXPECT_EQ(rc_message(146), 146);
    EXPECT_EQ(take(), Lines{"too many variables or values"});
}

TEST_F(RcTest, LimitAdviceParagraphsNameTheSettingAndItsValue)
{
    g_set.maxvar = 5000;
    EXPECT_EQ(rc_message(907), 907);
    EXPECT_EQ(take_joined(),
              "maxvar too small "
              "You have attempted to use an interaction with too many "
              "levels or attempted to fit a model with too many "
              "variables. You need to increase maxvar; it is currently 5000. "
              "Use set maxvar; see help maxvar. "
              "If you are using factor variables and "
              "included an interaction that has lots of missing cells, "
              "either increase maxvar or set emptycells drop to "
              "reduce the required matrix size; see help set emptycells. "
              "If you are using factor variables, you "
              "might have accidentally treated a continuous variable as "
              "a categorical, resulting in lots of categories. "
              "Use the c. operator on such variables.");
    g_set.matsize = 800;
    EXPECT_EQ(rc_message(908), 908);
    std::string m = take_joined();
    EXPECT_EQ(m.rfind("matsize too small You have attempted to create a matrix with too many "
                      "rows or columns or attempted to fit a model with too many variables. "
                      "You need to increase matsize; it is currently 800. "
                      "Use set matsize; see help matsize. ", 0), 0u) << m;
    EXPECT_NE(m.find("either increase matsize or set emptycells drop to"), std::string::npos);
    EXPECT_EQ(m.find("maxvar"), std::string::npos);
}

TEST_F(RcTest, DatasetLimitCodesStartWithTheirMessage)
{
    struct { int code; const char* first; } cases[] = {
        {900, "no room to add more variables"},
        {901, "no room to add more observations"},
        {902, "no room to add more variables because of width"},
        {903, "no room to promote variable (e.g., change int to float) because of width"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rc_message(c.code), c.code);
        Lines l = take();
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l[0], c.first);
    }
}

TEST_F(RcTest, PrefixedMessageNamesTheSubject)
{
    EXPECT_EQ(rc_message_prefixed("price", 109, 1), 109);
    EXPECT_EQ(take_joined(), "price: type mismatch");
    EXPECT_EQ(rc_message_prefixed("price", 109, 0), 109);
    EXPECT_EQ(take_joined(), "price type mismatch");
    EXPECT_EQ(rc_message_prefixed("", 7197, 1), 198);
    EXPECT_EQ(take(), Lines{"invalid file specification"});
    EXPECT_EQ(rc_message_prefixed(nullptr, 0, 1), 0);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(RcTest, Reporters)
{
    struct { int got; int code; Lines lines; } cases[] = {
        {rc_not_allowed("if"), 101, {"if not allowed"}},
        {rc_required("=exp"), 100, {"=exp required"}},
        {rc_phrase_message("mpg", 42, 110), 110, {"mpg already defined"}},
        {rc_invalid("name"), 198, {"invalid name"}},
        {rc_not_found("xyz"), 111, {"xyz not found"}},
        {rc_matrix_not_found("A"), 111, {"matrix A not found"}},
        {rc_variable_not_found("v{1}"), 111, {"variable v{1} not found"}},
        {rc_regressor_not_found("x"), 111, {"regressor x not found"}},
        {rc_equation_name_not_found("eq"), 111, {"equation eq not found"}},
        {rc_equation_not_found("eq1"), 303, {"equation eq1 not found"}},
        {rc_equation_not_found(nullptr), 303, {"equation not found"}},
        {rc_macro_not_found("_foo"), 111, {"local macro `foo' not found"}},
        {rc_macro_not_found("foo"), 111, {"global macro $foo not found"}},
        {rc_operator_too_long("L12345."), 1000, {"L12345.:  operator too long"}},
        {rc_operator_invalid("abcdefghijklmnopqrstuvwxyz0123"), 198,
         {"abcdefghijklmnopqrstuvwxyz0123", "operator invalid"}},
        {rc_operator_invalid(""), 198, {"operator invalid"}},
        {rc_quotes_unbalanced(), 198, {"quotes unbalanced"}},
        {rc_message(2000), 0, {"no observations"}},
    };
    // Each reporter above printed into the shared capture in order.
    Lines all = take();
    Lines expected;
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.code);
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    EXPECT_EQ(all, expected);
}

TEST_F(RcTest, NameErrorCases)
{
    struct { const char* name; int which; int code; Lines lines; } cases[] = {
        {"9x", 1, 198, {"9x invalid name"}},
        {"", 1, 198, {"invalid name"}},
        {"9x", 2, 198, {"9x invalid varname"}},
        {"mpg", 6, 182, {"mpg not labeled"}},
        {"mpg", 3, 110, {"mpg already defined"}},
        {"m", 4, 111, {"m ambiguous abbreviation"}},
        {"zz", 5, 111, {"zz not found"}},
        {"zz", 7, 9202, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        EXPECT_EQ(rc_name_error(c.name, c.which), c.code);
        EXPECT_EQ(take(), c.lines);
    }
}

TEST_F(RcTest, NumlistMessages)
{
    struct { int number; int code; int result; const char* text; } cases[] = {
        {1, 121, 121, "invalid number"},
        {0, 121, 121, "invalid numlist"},
        {1, 122, 122, "number required"},
        {0, 122, 122, "invalid numlist has too few elements"},
        {1, 123, 123, "single number required"},
        {0, 123, 123, "invalid numlist has too many elements"},
        {1, 124, 124, "invalid numlist has elements out of order"},
        {0, 124, 124, "invalid numlist has elements out of order"},
        {1, 125, 125, "invalid number, outside of allowed range"},
        {0, 125, 125, "invalid numlist has elements outside of allowed range"},
        {1, 126, 126, "invalid number, noninteger value"},
        {0, 126, 126, "invalid numlist has noninteger elements"},
        {1, 127, 127, "invalid number, missing not allowed"},
        {0, 127, 127, "invalid numlist has missing values"},
        {0, 128, 128, nullptr},
        {1, 950, 950, nullptr},
        {0, 120, 120, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code * 10 + c.number);
        EXPECT_EQ(rc_numlist_message(c.number, c.code), c.result);
        EXPECT_EQ(take(), c.text ? Lines{c.text} : Lines{});
    }
}

TEST_F(RcTest, FoundWhereExpected)
{
    EXPECT_EQ(rc_found_where_expected(1, "abcdefghijklmnopqrstuvwxy", "varname", 1), 198);
    EXPECT_EQ(take_joined(), "'abcdefghijklmnopqrst...wxy' found where 'varname' expected");
    rc_found_where_expected(1, "abcdefghijklmnopqrst", "varname", 0);
    EXPECT_EQ(take_joined(), "'abcdefghijklmnopqrst' found where varname expected");
    rc_found_where_expected(1, "", nullptr, 1);
    EXPECT_EQ(take_joined(), "nothing found where nothing expected");
    // The expected text is never shortened.
    rc_found_where_expected(0, "x", "a very long expected text here", 0);
    EXPECT_EQ(take_joined(), "x found where a very long expected text here expected");
}

TEST_F(RcTest, PhraseAndLegacyLookup)
{
    char buf[RC_TEXT_BYTES];
    struct { int n; const char* text; } phrases[] = {
        {0, "not possible on xp data\n"}, {4, "syntax"}, {25, "%s not allowed\n"},
        {26, "%s required\n"}, {27, ""}, {39, ""}, {40, "name"},
        {44, "multiple by's not allowed\n"}, {49, "file specification"},
        {65, "'%s' found where %s expected\n"}, {70, "may not use noninteger frequency weights\n"},
        {71, "number"}, {72, "nothing"}, {73, "nothing"}, {1000, "nothing"},
    };
    for (const auto& p : phrases) {
        SCOPED_TRACE(p.n);
        EXPECT_STREQ(rc_phrase(buf, p.n), p.text);
    }
    struct { int n; const char* text; } legacy[] = {
        {55, "success"}, {56, "failure"}, {71, "(%d unique value"}, {74, "but %d value"},
        {84, "(eof not at end of obs)\n"}, {85, "(%d observations read)\n"},
        {93, "insufficient observations\n"}, {94, "nonpositive values encountered\n"},
        {95, "not labeled\n"}, {0, ""}, {105, ""}, {106, ""}, {-1, ""},
    };
    for (const auto& l : legacy) {
        SCOPED_TRACE(l.n);
        EXPECT_STREQ(rc_legacy_entry(l.n), l.text);
    }
}

TEST_F(RcTest, ErrorCommand)
{
    struct { const char* line; int rc; const char* text; } cases[] = {
        {"7", 7, ""},
        {"-5", 100000, ""},
        {"100", 100, "invalid syntax"},
        {"0", 0, ""},
        {"-0.4", 0, ""},
        {"110.5", 111, "invalid syntax"},
        {"6.6", 7, ""},
        {"1e+2", 100, "invalid syntax"},
        {"= 199", 199, "unrecognized command"},
        {"100001", 100000, ""},
        {"3e9", 100000, ""},
        {".", 100000, ""},
        {"106", 106, "type mismatch"},
        {"180", 180, "invalid attempt to modify label"},
        {"182", 182, "not labeled"},
        {"303", 303, "equation not found"},
        {"950", 950, "insufficient memory"},
        {"2000", 2000, "no observations"},
        {"6102", 6102, "factor variables not allowed"},
        {"601", 601, "file not found"},
        {"", 197, "=exp required"},
        {"= 100 + 11", 111, "invalid syntax"},
        {"abc", 197, "abc not found"},
        {"7 8", 197, "invalid '8'"},
        {"\"7\"", 197, "type mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run_error(c.line), c.rc);
        EXPECT_EQ(take_joined(), c.text);
    }
}

}  // namespace
