// Tests of the Vima lexer: token tables of words, numbers, strings,
// operators and keywords; comments; continuation lines and their errors;
// look-ahead; the expected-token messages; and the literal pools' limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/break_state.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/vima_compiler_fixture.h"

namespace {

// The lexer reuses its state for the next token, so the tests keep copies. For a string token,
// text holds the body without its quotes.
struct Tok {
    int code;
    std::string text;
    double number;
};

// Both helpers load a new unit through source(), so a test may call them repeatedly, each call
// starting again at the first line.
class VimaLexerTest : public VimaCompilerFixture {
protected:
    // The tokens of the lines up to the end of the first line; rc receives
    // the recovery result.
    std::vector<Tok> lex(const std::vector<std::string>& lines, int* rc = nullptr,
                         int continuation = 0)
    {
        source(lines, continuation);
        std::vector<Tok> out;
        // An error leaves the loop through guarded, which returns the recovery result. The tokens
        // read before it stay in out, which is declared outside the lambda.
        int r = guarded([&] {
            // Further lines are read only when something carries the lexer over the line end, as
            // an open comment does in a unit with continuation.
            while (vc_next_token() != VCT_EOL) {
                const vc_lexer_state& s = vc_lexer.s;
                out.push_back({s.tok, s.tok == VCT_STRING ? std::string(s.string) : s.text, s.number});
            }
        });
        // codes() passes no rc, so a failing line shows there only as a shorter list.
        if (rc) *rc = r;
        return out;
    }

    // Codes only.
    std::vector<int> codes(const std::string& line)
    {
        std::vector<int> c;
        for (const Tok& t : lex({line})) c.push_back(t.code);
        return c;
    }
};

TEST_F(VimaLexerTest, KeywordTableHasItsRecordsAndSharedCodes)
{
    // The table ends with a record whose word is empty. The count leaves that record out, and so
    // does the loop below.
    int n = 0;
    while (vc_keyword_table[n].word[0]) ++n;
    EXPECT_EQ(n, 114);
    for (int i = 0; i < n; ++i) EXPECT_NE(vc_keyword_table[i].code, 272) << vc_keyword_table[i].word;
    // The two spellings are compared with each other and not with a constant, so this holds
    // whatever code they share.
    EXPECT_EQ(codes("a && b"), codes("a & b"));
    EXPECT_EQ(codes("a || b"), codes("a | b"));
    EXPECT_EQ(codes("a ~= b"), (std::vector<int>{VCT_NAME, VCT_NE, VCT_NAME}));
    EXPECT_EQ(codes("a != b"), (std::vector<int>{VCT_NAME, VCT_NE, VCT_NAME}));
    // The longest operator must win: if `:!` were taken first, `:!=` would give 146 and '='
    // instead of the single code 147.
    EXPECT_EQ(codes(":! :~ :!= :~="), (std::vector<int>{146, 146, 147, 147}));
    EXPECT_EQ(codes("eltypedef byte"), (std::vector<int>{232, 232}));
}

TEST_F(VimaLexerTest, TokenTable)
{
    // Tokens without a value carry this number. It is compared with EXPECT_EQ, which works because
    // it is an ordinary value equal to itself, as a NaN would not be.
    const double dot = MISSING_DOT;
    // What a dot means depends on what stands before it. Directly after a name or a closing
    // parenthesis it is the member dot, 160; after a blank, a comma or at the start of the line it
    // begins a number or a missing value, so `.a` alone is one token but `x.y` is three. Two dots
    // form one token even after a digit: `1..4` is 1, `..`, 4 and not `1.` and `.4`.
    struct Case {
        const char* line;
        // In the x form the part before the x is hexadecimal and the part after it a power of two:
        // 1.8x+3 is (1 + 8/16) * 2^3 = 12, and 1.0x-1 is 1 * 2^-1 = 0.5. A word that starts like a
        // number but is none, such as `1e` or `3x`, is still one token, VCT_ANY, and no error.
        std::vector<Tok> want;
    } cases[] = {
        {"x.y", {{VCT_NAME, "x", dot}, {VCT_MEMBER_DOT, ".", dot}, {VCT_NAME, "y", dot}}},
        {"a.b.c", {{131, "a", dot}, {160, ".", dot}, {131, "b", dot}, {160, ".", dot}, {131, "c", dot}}},
        {"(p).q", {{'(', "(", dot}, {131, "p", dot}, {')', ")", dot}, {160, ".", dot}, {131, "q", dot}}},
        {"x..y", {{131, "x", dot}, {VCT_DOTS, "..", dot}, {131, "y", dot}}},
        {"1..4", {{VCT_NUMBER, "1", 1}, {VCT_DOTS, "..", dot}, {VCT_NUMBER, "4", 4}}},
        {"1::3", {{VCT_NUMBER, "1", 1}, {VCT_COLONS, "::", dot}, {VCT_NUMBER, "3", 3}}},
        {"1.5 .5 1.", {{130, "1.5", 1.5}, {130, ".5", .5}, {130, "1.", 1.0}}},
        {". .a .z", {{130, ".", dot}, {130, ".a", missing_ext('a')}, {130, ".z", missing_ext('z')}}},
        {".i", {{130, ".i", missing_ext('i')}}},
        {"2i .5i", {{VCT_IMAG, "2i", 2}, {VCT_IMAG, ".5i", .5}}},
        {"1e308", {{130, "1e308", dot}}},  // past the largest number
        {"1e+5 1e-5", {{130, "1e+5", 1e5}, {130, "1e-5", 1e-5}}},
        {"2.5e+2i", {{VCT_IMAG, "2.5e+2i", 250}}},
        {"1.8x+3", {{130, "1.8x+3", 12}}},
        {"1.0x-1", {{130, "1.0x-1", 0.5}}},
        {"1e x", {{VCT_ANY, "1e", dot}, {131, "x", dot}}},
        {"1e.5", {{VCT_ANY, "1e.5", dot}}},
        {"x[1,.]", {{131, "x", dot}, {'[', "[", dot}, {130, "1", 1}, {',', ",", dot},
                    {130, ".", dot}, {']', "]", dot}}},
        {"a:+b", {{131, "a", dot}, {VCT_ADD_EL, ":+", dot}, {131, "b", dot}}},
        {"a :== b", {{131, "a", dot}, {VCT_EQ_EL, ":==", dot}, {131, "b", dot}}},
        {"x' # y", {{131, "x", dot}, {'\'', "'", dot}, {'#', "#", dot}, {131, "y", dot}}},
        {"x[|1,1|]", {{131, "x", dot}, {VCT_RANGE_OPEN, "[|", dot}, {130, "1", 1}, {',', ",", dot},
                      {130, "1", 1}, {VCT_RANGE_CLOSE, "|]", dot}}},
        {"p->q", {{131, "p", dot}, {VCT_ARROW, "->", dot}, {131, "q", dot}}},
        {"i++ --j", {{131, "i", dot}, {VCT_INC, "++", dot}, {VCT_DEC, "--", dot}, {131, "j", dot}}},
        {"a//b", {{131, "a", dot}, {'/', "/", dot}, {'/', "/", dot}, {131, "b", dot}}},
        {"a=-1", {{131, "a", dot}, {'=', "=", dot}, {'-', "-", dot}, {130, "1", 1}}},
        {"@ $ ;", {{'@', "@", dot}, {'$', "$", dot}, {';', ";", dot}}},
        {"double template int", {{208, "double", dot}, {273, "template", dot}, {211, "int", dot}}},
        {"_x9 this", {{131, "_x9", dot}, {VCT_KW_THIS, "this", dot}}},
        {"1a 3x", {{VCT_ANY, "1a", dot}, {VCT_ANY, "3x", dot}}},
    };
    for (const Case& c : cases) {
        // Starting from -1 keeps a result that was never set from passing as success.
        int rc = -1;
        std::vector<Tok> got = lex({c.line}, &rc);
        EXPECT_EQ(rc, 0) << c.line;
        // The sizes must agree before the loop indexes both lists. ASSERT ends the whole test, so
        // the rows after a wrong count are not run.
        ASSERT_EQ(got.size(), c.want.size()) << c.line;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].code, c.want[i].code) << c.line << " token " << i;
            EXPECT_EQ(got[i].text, c.want[i].text) << c.line << " token " << i;
            EXPECT_EQ(got[i].number, c.want[i].number) << c.line << " token " << i;
        }
    }
    EXPECT_EQ(take(), "");
}

TEST_F(VimaLexerTest, ThisIsANameInsideMemberBodies)
{
    // The flag is set before codes() loads the line, so it has to survive source(). Without it
    // `this` gives VCT_KW_THIS, as in the token table.
    vc_lexer.this_is_name = 1;
    EXPECT_EQ(codes("this.x"), (std::vector<int>{VCT_NAME, VCT_MEMBER_DOT, VCT_NAME}));
}

TEST_F(VimaLexerTest, StringsKeepTheirBodiesVerbatim)
{
    // Unescaped, the line is "a b" + `"say "hi""' + "x\n" + "", which is four strings and three
    // plus signs; the strings stand at the even indexes.
    std::vector<Tok> t = lex({"\"a b\" + `\"say \"hi\"\"' + \"x\\n\" + \"\""});
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0].code, VCT_STRING);
    EXPECT_EQ(t[0].text, "a b");
    // Inside compound quotes the plain quotes belong to the body, so they do not end the string.
    EXPECT_EQ(t[2].text, "say \"hi\"");
    EXPECT_EQ(t[4].text, "x\\n");   // no escapes are processed
    EXPECT_EQ(t[6].code, VCT_STRING);
    EXPECT_EQ(t[6].text, "");
    // lex() has already run on to VCT_EOL here, so this reads what the lexer holds at the end of
    // the line.
    EXPECT_EQ(vc_lexer.s.text, std::string(""));
    int rc = 0;
    lex({"x = \"open"}, &rc);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "mismatched quotes");
}

TEST_F(VimaLexerTest, LongWordsAreSplitAt130Characters)
{
    // 135 letters are 130 + 5. No character is lost: the rest is read as a word of its own, and
    // being short it is an ordinary name.
    std::string word(135, 'a');
    std::vector<Tok> t = lex({word});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].code, VCT_ANY);  // longer than a name may be
    EXPECT_EQ(t[0].text.size(), 130u);
    EXPECT_EQ(t[1].code, VCT_NAME);
    EXPECT_EQ(t[1].text, "aaaaa");
}

TEST_F(VimaLexerTest, CommentsNestSpanLinesAndHoldApostrophes)
{
    EXPECT_EQ(codes("/* a /* b */ c */ x"), (std::vector<int>{VCT_NAME}));
    EXPECT_EQ(codes("/* it's */ y"), (std::vector<int>{VCT_NAME}));
    EXPECT_EQ(codes("a */ b"), (std::vector<int>{VCT_NAME, VCT_COMMENT_CLOSE, VCT_NAME}));
    int rc = 0;
    std::vector<Tok> t = lex({"x /* first", "", "/* inner */ still */ y"}, &rc, 1);
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].text, "y");
    EXPECT_EQ(vc_lexer.line, 3);
    // Unlike an apostrophe, a double quote is matched even inside a comment, so a single one fails
    // the unit.
    lex({"/* say \" */"}, &rc);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "mismatched quotes");
}

TEST_F(VimaLexerTest, ContinuationLinesAndTheirErrors)
{
    // a construct goes on to further lines only when the unit allows it
    source({"x = (1,", "", "  2)"});
    // vc_next_token stops at the end of the first line, and vc_skip_newlines then passes the blank
    // line and returns the first token of the third.
    int rc = guarded([] {
        while (vc_next_token() != VCT_EOL) {}
        EXPECT_EQ(vc_skip_newlines(), VCT_NUMBER);
        EXPECT_EQ(vc_lexer.s.number, 2.0);
        // The token before is the line end and not the comma of the first line, which matters to
        // tokens that depend on what precedes them.
        EXPECT_EQ(vc_lexer.s.prev, VCT_EOL);
        EXPECT_EQ(vc_lexer.line, 3);
    });
    EXPECT_EQ(rc, 0);

    // continuation and block go straight to source(). Running out of lines where continuation is
    // allowed has a result of its own, VC_RC_EOF, and no message; the other cases are compile
    // errors, including an `end` line met inside an open construct.
    struct Case {
        std::vector<std::string> lines;
        int continuation, block, rc;
        const char* message;
    } cases[] = {
        {{"x = (1,"}, 0, 0, VC_RC_COMPILE, "unexpected end of line"},
        {{"x = (1,", ""}, 1, 0, VC_RC_EOF, ""},
        {{"x = (1,", " end"}, 1, 1, VC_RC_COMPILE, "unexpected end of line"},
        {{"x /* open"}, 0, 0, VC_RC_COMPILE, "unexpected end of line"},
    };
    for (const Case& c : cases) {
        source(c.lines, c.continuation, c.block);
        rc = guarded([] {
            while (vc_next_token() != VCT_EOL) {}
            vc_skip_newlines();
        });
        EXPECT_EQ(rc, c.rc) << c.lines[0];
        EXPECT_EQ(take(), c.message) << c.lines[0];
    }
}

TEST_F(VimaLexerTest, OptionalLookAheadStopsAtTheLineOrTheBlockEnd)
{
    // one-line unit: nothing follows, and that is no error
    source({"if (x) y = 1"}, 0, 0);
    // The same state makes vc_skip_newlines fail with "unexpected end of line"; the optional form
    // returns VCT_EOL instead.
    int rc = guarded([] {
        while (vc_next_token() != VCT_EOL) {}
        EXPECT_EQ(vc_skip_newlines_optional(), VCT_EOL);
    });
    EXPECT_EQ(rc, 0);
    // block: the `end` line is left to end the block
    source({"if (x) y = 1", "", "end"}, 1, 1);
    // The blank line is passed over. Here `end` is a valid answer, where vc_skip_newlines treats
    // it as an error.
    rc = guarded([] {
        while (vc_next_token() != VCT_EOL) {}
        EXPECT_EQ(vc_skip_newlines_optional(), VCT_KW_END);
        // The flag records that the `end` line has already been read. It stays 0 when an ordinary
        // line such as `else` follows.
        EXPECT_EQ(vc_lexer.end_line_read, 1);
    });
    EXPECT_EQ(rc, 0);
    // the next line is read as usual when there is one
    source({"if (x) y = 1", "else y = 2"}, 1, 1);
    rc = guarded([] {
        while (vc_next_token() != VCT_EOL) {}
        EXPECT_EQ(vc_skip_newlines_optional(), VCT_KW_ELSE);
        EXPECT_EQ(vc_lexer.end_line_read, 0);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(take(), "");
}

TEST_F(VimaLexerTest, BreakWhileCompilingAbandonsTheUnit)
{
    source({"x = (", "1)"});
    // The phase is set by hand so that the check after guarded can show that recovery puts it back
    // to idle.
    g_vima.phase = VIMA_PHASE_COMPILE;
    int rc = guarded([] {
        while (vc_next_token() != VCT_EOL) {}
        // The break comes after the first line has been read and before the second is asked for.
        // That line would be accepted, so the result 1 can only come from the break.
        gui_signal_break();
        vc_skip_newlines();
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(g_vima.phase, VIMA_PHASE_IDLE);
    EXPECT_EQ(temporaries(), 0);  // nothing of the unit survives
    EXPECT_EQ(take(), "--Break--");
}

TEST_F(VimaLexerTest, LookAheadLeavesTheLexerAsItWas)
{
    source({"f(a) + 2i"});
    // Counted after source(), so what the unit itself holds is part of the baseline.
    int before = temporaries();
    int rc = guarded([] {
        EXPECT_EQ(vc_next_token(), VCT_NAME);
        // Looking ahead returns the next code, but both the code and the text of the current token
        // must still be those of f.
        EXPECT_EQ(vc_peek_token(), '(');
        EXPECT_EQ(vc_lexer.s.tok, VCT_NAME);
        EXPECT_STREQ(vc_lexer.s.text, "f");
        EXPECT_EQ(vc_next_token(), '(');
        EXPECT_EQ(vc_next_token(), VCT_NAME);
        EXPECT_EQ(vc_peek_token(), ')');
        // the member dot depends on the token before, which look-ahead keeps
        EXPECT_EQ(vc_next_token(), ')');
        EXPECT_EQ(vc_next_token(), '+');
        EXPECT_EQ(vc_next_token(), VCT_IMAG);
        // Looking ahead at the end of the line gives VCT_EOL and does not go on to another line.
        EXPECT_EQ(vc_peek_token(), VCT_EOL);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(temporaries(), before);  // every snapshot was freed
}

TEST_F(VimaLexerTest, ExpectedTokenMessages)
{
    // The found token is quoted by its text, with "nothing" for an empty line; a string shows only
    // its opening quote. The wanted one is named by its character, its keyword or a word for its
    // class. Code 38 is '&', which the message spells '&&' because both spellings share it. A
    // semicolon is accepted where the end of the line is wanted.
    struct Case {
        const char* line;
        int want;
        const char* message;  // "" when accepted
    } cases[] = {
        {"x", ')', "'x' found where ')' expected"},
        {"", ')', "nothing found where ')' expected"},
        {"x", VCT_NUMBER, "'x' found where number expected"},
        {"1", VCT_NAME, "'1' found where name expected"},
        {"1", VCT_STRING, "'1' found where quoted string expected"},
        {"1", VCT_ANY, "'1' found where almost anything else expected"},
        {"1", VCT_PSEUDO, "'1' found where almost anything else expected"},
        {"1", 38, "'1' found where '&&' expected"},
        {"1", VCT_KW_ELSE, "'1' found where 'else' expected"},
        {"\"s\"", VCT_EOL, "'\"' found where nothing expected"},
        {";", VCT_EOL, ""},
        {"", VCT_EOL, ""},
        {"x", VCT_NAME, ""},
    };
    for (const Case& c : cases) {
        source({c.line});
        int rc = guarded([&] {
            // vc_expect_token judges the current token, so one has to be read first.
            vc_next_token();
            vc_expect_token(c.want);
        });
        EXPECT_EQ(rc, c.message[0] ? 1 : 0) << c.line;
        EXPECT_EQ(take(), c.message) << c.line;
    }
}

TEST_F(VimaLexerTest, RealLiteralPoolShares2000Values)
{
    int rc = guarded([] {
        // The result is the index of the value in the pool, counted from 0 in the order of first
        // use, so the second 2.5 gives 0 again.
        EXPECT_EQ(vc_add_real_literal(2.5), 0);
        EXPECT_EQ(vc_add_real_literal(1.0), 1);
        EXPECT_EQ(vc_add_real_literal(2.5), 0);
        // -0 is a literal of its own (1/-0 and sign tests tell it from 0).
        EXPECT_EQ(vc_add_real_literal(0.0), 2);
        // In C++ -0.0 == 0.0 is true, so the pool cannot find its values by == alone.
        EXPECT_EQ(vc_add_real_literal(-0.0), 3);
        EXPECT_EQ(vc_add_real_literal(0.0), 2);
        // Entries 0 to 3 are taken, so the count starts at 4. The values 1004, 1005 and so on
        // differ from each other and from the first four, so each fills one entry.
        for (int i = 4; i < VC_MAX_REALS; ++i) vc_add_real_literal(1000.0 + i);
        EXPECT_EQ(vc_work->literals.nvalues, 2000);
        EXPECT_EQ(vc_add_real_literal(1.0), 1);  // an equal value takes no entry
        // This must come last: a new value in a full pool leaves the lambda through the error.
        vc_add_real_literal(-7.0);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "no room to add more double literals");
}

TEST_F(VimaLexerTest, StringLiteralPoolHolds499Texts)
{
    int rc = guarded([] {
        for (int i = 0; i < VC_MAX_STRINGS; ++i) {
            std::string t = "s" + std::to_string(i);
            char* body = static_cast<char*>(vc_temp_alloc((int)t.size() + 1));
            strcpy(body, t.c_str());
            // ASSERT_EQ inside the lambda returns from the lambda only; the checks after guarded
            // still run.
            ASSERT_EQ(vc_add_string_literal(&body), i);
            EXPECT_EQ(body, nullptr);  // moved into the pool
        }
        char* again = static_cast<char*>(vc_temp_alloc(3));
        strcpy(again, "s7");
        // For a text already in the pool the index of the first copy comes back and ownership does
        // not move, unlike the new texts above, whose pointer is set to null.
        EXPECT_EQ(vc_add_string_literal(&again), 7);
        EXPECT_STREQ(again, "s7");  // the caller keeps its copy
        char* more = static_cast<char*>(vc_temp_alloc(5));
        strcpy(more, "more");
        // A text not yet in the pool needs an entry of its own, and the loop has used them all.
        vc_add_string_literal(&more);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "too many string literals");
}

}  // namespace
