// Tokenizer: token forms, quotes, length limits, push-back, arguments, long
// tokens and the quote and group scanners.

#include "kernel/base/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/scratch.h"
#include "kernel/interp/exec.h"

namespace {

// Every token of text up to (not including) the first empty token.
std::vector<std::string> all_tokens(const char* text, const char* seps) {
    tok_state ts;
    tok_begin(&ts, text);
    std::vector<std::string> out;
    for (int i = 0; i < 100; ++i) {
        const char* t = tok_next(&ts, seps);
        if (!*t) break;
        out.emplace_back(t);
    }
    return out;
}

using toks = std::vector<std::string>;

// Sets the line length for a test and puts the old one back.
struct line_len_guard {
    int saved = kern_line_len;
    explicit line_len_guard(int len) { kern_line_len = len; }
    ~line_len_guard() { kern_line_len = saved; }
};

}  // namespace

TEST(Tokenizer, SeparatorSetsHaveTheirFixedOrder) {
    EXPECT_STREQ(TOK_SEP_CMD, " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}");
    EXPECT_STREQ(TOK_SEP_ARG, " \"'`;,<>()=[]{}|");
}

TEST(Tokenizer, TokenFormsWithTheCommandSet) {
    struct { const char* text; toks want; } cases[] = {
        {"a==b", {"a", "==", "b"}},
        {"a<b", {"a", "<", "b"}},
        {"!x", {"!", "x"}},
        {"a<=b>=c!=d~=e", {"a", "<=", "b", ">=", "c", "!=", "d", "~=", "e"}},
        {"=-", {"=", "-"}},
        {"  x.y   1.5 _abc ", {"x.y", "1.5", "_abc"}},
        {"gen y=x*2, replace", {"gen", "y", "=", "x", "*", "2", ",", "replace"}},
        {"`x' $y", {"`", "x", "'", "$", "y"}},
        // Tabs are not skipped: the line readers have expanded them already.
        {"a\tb c", {"a\tb", "c"}},
        {"say \"hi there\" now", {"say", "\"hi there", "now"}},
        {"\"\"", {"\""}},
        {"`\"a \"b\" c\"' d", {"\"a \"b\" c", "d"}},
        {"`\"x `\"in\"' y\"'z", {"\"x `\"in\"' y", "z"}},
        {"\"abc", {"\"abc"}},
        {"`\"never closed", {"\"never closed"}},
    };
    for (const auto& c : cases) EXPECT_EQ(all_tokens(c.text, TOK_SEP_CMD), c.want) << c.text;
}

TEST(Tokenizer, ExhaustedTextKeepsReturningTheEmptyToken) {
    tok_state ts;
    tok_begin(&ts, "    ");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "");
    EXPECT_EQ(*ts.pos, '\0');

    tok_begin(&ts, "\"abc");  // unterminated quote: contents, then empty
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "\"abc");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "");

    tok_state zero{};  // a cleared state, as the global one is at start-up
    EXPECT_STREQ(tok_next(&zero, TOK_SEP_CMD), "");
}

TEST(Tokenizer, LongWordsAreCutAndContinue) {
    const std::string word(600, 'w');
    tok_state ts;
    tok_begin(&ts, word.c_str());
    EXPECT_EQ(std::string(tok_next(&ts, TOK_SEP_CMD)), std::string(503, 'w'));
    EXPECT_EQ(std::string(tok_next(&ts, TOK_SEP_CMD)), std::string(97, 'w'));
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "");

    // A quoted string keeps its marker, so 502 characters of contents fit.
    const std::string quoted = "\"" + std::string(600, 'q') + "\" z";
    tok_begin(&ts, quoted.c_str());
    EXPECT_EQ(std::string(tok_next(&ts, TOK_SEP_CMD)), "\"" + std::string(502, 'q'));
    EXPECT_EQ(ts.pos, quoted.c_str() + 503);
    EXPECT_EQ(std::string(tok_next(&ts, TOK_SEP_CMD)), std::string(98, 'q'));
}

TEST(Tokenizer, UngetRereadsFromTheTokenStart) {
    tok_state ts;
    const char* text = "  first second";
    tok_begin(&ts, text);
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "first");
    tok_unget(&ts);
    EXPECT_EQ(ts.pos, text + 2);  // back on "first", after the blanks
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "first");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "second");
    // A second unget without a read in between has no start to return to.
    tok_unget(&ts);
    tok_unget(&ts);
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "second");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "");
}

TEST(Tokenizer, PushBackServesTheTokenAgain) {
    tok_state ts;
    tok_begin(&ts, "a b");
    const char* src = "pushed";
    EXPECT_EQ(tok_set_pushback(src, &ts), src + 7);
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "pushed");
    // Unget right after a pushed-back token: it comes back once more, and the
    // position was never moved.
    tok_unget(&ts);
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "pushed");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "a");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "b");

    // Pushing back the token buffer itself returns it unchanged.
    tok_begin(&ts, "x y");
    char* t = tok_next(&ts, TOK_SEP_CMD);
    EXPECT_EQ(tok_set_pushback(t, &ts), t);
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "x");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "y");

    // A text inside the token buffer (the contents of a quoted token).
    tok_begin(&ts, "\"inner\" tail");
    t = tok_next(&ts, TOK_SEP_CMD);
    tok_set_pushback(t + 1, &ts);
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "inner");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "tail");
}

TEST(Tokenizer, SaveAndRestoreCopyTheWholeState) {
    tok_state ts, saved;
    tok_begin(&ts, "one two three");
    tok_next(&ts, TOK_SEP_CMD);
    tok_save(&ts, &saved);
    tok_next(&ts, TOK_SEP_CMD);
    tok_set_pushback("other", &ts);
    tok_restore(&ts, &saved);
    EXPECT_STREQ(ts.token, "one");
    tok_unget(&ts);
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "one");
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "two");
}

TEST(Tokenizer, NextArgReadsArgumentsAndReportsTheirAbsence) {
    struct { const char* text; int rc; const char* arg; const char* next; } cases[] = {
        {", replace", TOK_RC_NO_ARG, ",", "replace"},
        {"\"\" x", TOK_RC_NO_ARG, "", "x"},
        {"", TOK_RC_NO_ARG, "", ""},
        {")", TOK_RC_NO_ARG, ")", ""},
        {"\"a b\" c", 0, "a b", "c"},
        {"`\"say \"hi\"\"' c", 0, "say \"hi\"", "c"},
        {"x-1/2 y", 0, "x-1/2", "y"},
        {"name(3)", 0, "name", "("},
        {"a|b", 0, "a", "|"},
    };
    for (const auto& c : cases) {
        tok_state ts;
        tok_begin(&ts, c.text);
        char dest[TOK_ARG_BYTES];
        EXPECT_EQ(tok_next_arg(&ts, dest), c.rc) << c.text;
        EXPECT_STREQ(dest, c.arg) << c.text;
        EXPECT_STREQ(tok_next(&ts, TOK_SEP_ARG), c.next) << c.text;
    }
}

TEST(Tokenizer, NextArgCutsLongArguments) {
    const std::string word(600, 'a');
    tok_state ts;
    char dest[TOK_ARG_BYTES];
    tok_begin(&ts, word.c_str());
    ASSERT_EQ(tok_next_arg(&ts, dest), 0);
    EXPECT_EQ(std::string(dest), std::string(498, 'a'));

    const std::string quoted = "\"" + word + "\"";
    tok_begin(&ts, quoted.c_str());
    ASSERT_EQ(tok_next_arg(&ts, dest), 0);
    EXPECT_EQ(std::string(dest), std::string(498, 'a'));

    // In place in the token buffer the cut is at 499.
    tok_begin(&ts, word.c_str());
    ASSERT_EQ(tok_next_arg(&ts, ts.token), 0);
    EXPECT_EQ(std::string(ts.token), std::string(499, 'a'));
}

TEST(Tokenizer, NextLongReadsWholeLineSizedTokens) {
    line_len_guard len(kern_line_length_for(100));  // 3516: bound 3500 bytes
    const std::string word(3000, 'k');
    const std::string text = "  " + word + " rest";
    std::string dest(kern_line_len, '#');
    tok_state ts;
    tok_begin(&ts, text.c_str());
    EXPECT_EQ(std::string(tok_next_long(&ts, dest.data(), TOK_SEP_CMD, 0)), word);
    tok_unget(&ts);  // an ordinary read: unget moves the position back
    EXPECT_EQ(std::string(tok_next_long(&ts, dest.data(), TOK_SEP_CMD, 0)), word);
    EXPECT_STREQ(tok_next_long(&ts, dest.data(), TOK_SEP_CMD, 0), "rest");

    // The bound is the line length less 16, terminator included.
    const std::string huge(4000, 'h');
    tok_begin(&ts, huge.c_str());
    EXPECT_EQ(std::string(tok_next_long(&ts, dest.data(), TOK_SEP_CMD, 0)), std::string(3499, 'h'));
    EXPECT_EQ(dest[3499], '\0');
    EXPECT_EQ(dest[3500], '#');
    EXPECT_EQ(std::string(tok_next_long(&ts, dest.data(), TOK_SEP_CMD, 0)), std::string(501, 'h'));
}

TEST(Tokenizer, NextLongKeepsQuotesAndGroupsInsideWords) {
    line_len_guard len(kern_line_length_for(100));
    std::string dest(kern_line_len, '\0');
    struct { const char* text; const char* seps; int groups; toks want; } cases[] = {
        // Quotes inside a word stay whole when the set lets them through.
        {"a\"b c\"d e", " ", 0, {"a\"b c\"d", "e"}},
        {"a`\"x \"y\" z\"'b c", " ", 0, {"a`\"x \"y\" z\"'b", "c"}},
        // With the command set the quote ends the word.
        {"a\"b c\"d", TOK_SEP_CMD, 0, {"a", "\"b c", "d"}},
        // Groups stay whole with the keep-groups flag, also at a word's start.
        {"L(1/2).gdp x", TOK_SEP_CMD, 1, {"L(1/2).gdp", "x"}},
        {"(a [b] \")\" c) d", TOK_SEP_CMD, 1, {"(a [b] \")\" c)", "d"}},
        {"L(1/2).gdp", TOK_SEP_CMD, 0, {"L", "(", "1", "/", "2", ")", ".gdp"}},
        {"f(unclosed x", TOK_SEP_CMD, 1, {"f(unclosed x"}},
    };
    for (const auto& c : cases) {
        tok_state ts;
        tok_begin(&ts, c.text);
        toks got;
        for (int i = 0; i < 20; ++i) {
            const char* t = tok_next_long(&ts, dest.data(), c.seps, c.groups);
            if (!*t) break;
            got.emplace_back(t);
        }
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST(Tokenizer, NextLongCopiesOutAPushedBackToken) {
    line_len_guard len(kern_line_length_for(100));
    std::string dest(kern_line_len, '\0');
    tok_state ts;
    tok_begin(&ts, "after");
    const std::string full(TOK_MAX, 'p');
    tok_set_pushback(full.c_str(), &ts);
    EXPECT_EQ(std::string(tok_next_long(&ts, dest.data(), TOK_SEP_CMD, 0)), std::string(502, 'p'));
    tok_unget(&ts);  // served from the push-back: it comes back again
    EXPECT_EQ(std::string(tok_next_long(&ts, dest.data(), TOK_SEP_CMD, 0)), std::string(502, 'p'));
    EXPECT_STREQ(tok_next_long(&ts, dest.data(), TOK_SEP_CMD, 0), "after");
}

TEST(Tokenizer, FindQuotedLocatesTheContents) {
    const char* open = nullptr;
    const char* close = nullptr;
    const char* after = nullptr;

    // From the state: the last token's start; the state moves past the string.
    tok_state ts;
    const char* text = "  \"a b\" rest";
    tok_begin(&ts, text);
    tok_next(&ts, TOK_SEP_CMD);
    ASSERT_EQ(tok_find_quoted(&ts, nullptr, &open, &close, &after), 0);
    EXPECT_EQ(std::string(open, close), "a b");
    EXPECT_EQ(after, text + 7);
    EXPECT_EQ(ts.pos, after);
    EXPECT_EQ(ts.start, nullptr);
    EXPECT_STREQ(tok_next(&ts, TOK_SEP_CMD), "rest");

    // A compound quote with a nested one, from a given position; the state
    // is left alone.
    const char* comp = "x `\"o `\"i\"' o\"'! y";
    tok_begin(&ts, comp);
    ASSERT_EQ(tok_find_quoted(&ts, comp + 1, &open, &close, &after), 0);
    EXPECT_EQ(std::string(open, close), "o `\"i\"' o");
    EXPECT_EQ(*after, '!');
    EXPECT_EQ(ts.pos, comp);

    // Failures: no quote there, an unterminated one, no recorded start.
    for (const char* bad : {"word", "\"open", "`\"open `\"in\"' still"}) {
        open = close = after = bad;
        EXPECT_EQ(tok_find_quoted(nullptr, bad, &open, &close, &after), 1) << bad;
        EXPECT_EQ(open, nullptr);
        EXPECT_EQ(close, nullptr);
        EXPECT_EQ(after, nullptr);
    }
    tok_begin(&ts, "\"q\"");
    EXPECT_EQ(tok_find_quoted(&ts, nullptr, &open, &close, &after), 1);
}

TEST(Tokenizer, QuoteAndGroupScanners) {
    int flag = -1;
    const char* q = "\"abc\"d";
    EXPECT_EQ(tok_skip_quote(q, &flag), q + 5);
    EXPECT_EQ(flag, 0);
    const char* uq = "\"abc";
    EXPECT_EQ(tok_skip_quote(uq, &flag), uq + 4);
    EXPECT_EQ(flag, 1);

    const char* cq = "`\"a `\"b\"' c\"'d";
    EXPECT_EQ(tok_skip_compound_quote(cq, &flag), cq + 13);
    EXPECT_EQ(flag, 0);
    const char* ucq = "`\"a `\"b\"' c";
    EXPECT_EQ(tok_skip_compound_quote(ucq, &flag), ucq + 11);
    EXPECT_EQ(flag, 1);

    struct { const char* text; int end; int unbalanced; } groups[] = {
        {"(a) b", 3, 0},
        {"[x(1)] y", 6, 0},
        {"(a]b", 3, 0},  // the two kinds are counted together
        {"(\"(\" `\")\"' x) z", 13, 0},
        {"((a)", 4, 1},
        {"(\"unterminated )", 16, 1},
    };
    for (const auto& g : groups) {
        flag = -1;
        EXPECT_EQ(tok_skip_group(g.text, &flag) - g.text, g.end) << g.text;
        EXPECT_EQ(flag, g.unbalanced) << g.text;
    }
}
