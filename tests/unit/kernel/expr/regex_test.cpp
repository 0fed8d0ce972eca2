// Regular expressions: the engine on its own (matches, groups, compile
// errors, the node program) and the expression functions regexm(), regexr()
// and regexs() with the state they keep between calls.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/regex.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/version.h"
#include "tests/unit/kernel/expr/expr_eval_fixture.h"
#include "tests/unit/support/print_fixture.h"

namespace {

struct match_row {
    const char* pattern;
    const char* subject;
    int matched;
    std::vector<const char*> groups;  // group 0, 1, ... as matched
};

// Expected matches and groups as python3's re.search gives them for the same
// patterns and subjects (both are leftmost, first-alternative-first, greedy
// backtracking matchers, so they agree on this syntax).
const match_row MATCHES[] = {
    {"b", "abc", 1, {"b"}},
    {"^b", "abc", 0, {}},
    {"c$", "abc", 1, {"c"}},
    {"^abc$", "abc", 1, {"abc"}},
    {"a.c", "xabcx", 1, {"abc"}},
    {"a.c", "ac", 0, {}},
    {"[0-9]+", "ab123cd45", 1, {"123"}},
    {"[^a-c]+", "abcxyzab", 1, {"xyz"}},
    {"[]a]+", "x]a]ay", 1, {"]a]a"}},
    {"[a-]+", "b-a-c", 1, {"-a-"}},
    {"([a-z]+)([0-9]+)", "ab12", 1, {"ab12", "ab", "12"}},
    {"(a|ab)(c|bcd)(d*)", "abcd", 1, {"abcd", "a", "bcd", ""}},
    {"(a+)(b*)", "xaaabbb", 1, {"aaabbb", "aaa", "bbb"}},
    {"x*", "abc", 1, {""}},
    {"a?b", "cab", 1, {"ab"}},
    {"colou?r", "my color", 1, {"color"}},
    {"(ab)+", "ababab!", 1, {"ababab", "ab"}},
    {"(a|b)*c", "abbac", 1, {"abbac", "a"}},
    {"a|b|c", "zzc", 1, {"c"}},
    {"(foo|foobar)x", "foobarx", 1, {"foobarx", "foobar"}},
    {"a\\.b", "a.b axb", 1, {"a.b"}},
    {"a\\*", "a*", 1, {"a*"}},
    {"([0-9]+)-([0-9]+)", "tel 555-1234 ok", 1, {"555-1234", "555", "1234"}},
    {"(.*)=(.*)", "key=val=x", 1, {"key=val=x", "key=val", "x"}},
    {"^(a*)(a)$", "aaaa", 1, {"aaaa", "aaa", "a"}},
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi", 1,
     {"abcdefghi", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"a+b+c", "aabbbcc", 1, {"aabbbc"}},
    {"[A-Z][a-z]+ [A-Z][a-z]+", "the Big Apple", 1, {"Big Apple"}},
    {"(x|y)+z", "xyxyz", 1, {"xyxyz", "y"}},
    {"q", "abc", 0, {}},
};

class Regex : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        saved_version_ = kern_version;
        kern_version = 1210;
        g_expr_pos = expr_position{1, 0, 1, 0, 1, 0, 0};
        regex_state_reset();
    }
    void TearDown() override
    {
        regex_state_reset();
        kern_version = saved_version_;
        g_expr.pending_op = 0;
        PrintFixture::TearDown();
    }

    double num(const std::string& text) { return eval_num(&e_, text); }

    std::string str(const std::string& text) { return eval_str(&e_, text); }

    // The printed lines, a long one that the output wrapped joined back.
    std::string printed()
    {
        std::string all = take();
        for (size_t at; (at = all.find("|> ")) != std::string::npos;) all.erase(at, 3);
        return all;
    }

    compiled_expr e_{};
    int saved_version_ = 0;
};

const char MUST_RUN_FIRST[] =
    "a regular expression match function must be executed prior to retrieving a "
    "subexpression|regexm required";
const char OUT_OF_RANGE[] = "invalid number, outside of allowed range";

}  // namespace

// Each row twice: by the backtracker, and with no step budget, so that the
// breadth-first matcher answers.
TEST_F(Regex, MatchesAndGroups)
{
    for (const match_row& r : MATCHES)
    for (int64_t budget : {(int64_t)1 << 40, (int64_t)0}) {
        SCOPED_TRACE(std::string(r.pattern) + " on " + r.subject + " budget " +
                     std::to_string(budget));
        regex_program* p = regex_compile(r.pattern);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->program[0], REGEX_MAGIC);
        ASSERT_EQ(regex_execute_budget(p, r.subject, budget), r.matched);
        for (size_t k = 0; k < r.groups.size(); k++) {
            ASSERT_TRUE(p->startp[k] && p->endp[k]) << "group " << k;
            EXPECT_EQ(std::string(p->startp[k], p->endp[k]), r.groups[k]) << "group " << k;
        }
        if (r.matched) {
            for (size_t k = r.groups.size(); k < REGEX_NSUB; k++) {
                EXPECT_EQ(p->startp[k], nullptr) << "group " << k;
            }
        }
        regex_free(p);
    }
    EXPECT_EQ(take(), "");
}

namespace {

// A random pattern over the bytes a, b and c: runs, sets, dots, anchors,
// groups with alternatives, and every repetition the compiler takes.
std::string random_pattern(std::mt19937& rng, int depth)
{
    auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
    std::string out;
    const int items = 1 + pick(3);
    for (int i = 0; i < items; i++) {
        std::string atom;
        switch (pick(depth < 3 ? 8 : 6)) {
        case 0: case 1: atom = std::string(1, (char)('a' + pick(3))); break;
        case 2: atom = "."; break;
        case 3: atom = pick(2) ? "[ab]" : "[^a]"; break;
        case 4: atom = std::string(1, (char)('a' + pick(3))) + (char)('a' + pick(3)); break;
        case 5: atom = pick(4) == 0 ? "^" : (pick(3) == 0 ? "$" : "b"); break;
        default: {
            atom = "(" + random_pattern(rng, depth + 1);
            for (int alt = pick(3); alt > 0; alt--) atom += "|" + random_pattern(rng, depth + 1);
            atom += ")";
        }
        }
        out += atom;
        if (atom != "^" && atom != "$") {
            const int r = pick(6);
            if (r == 0) out += "*";
            else if (r == 1) out += "+";
            else if (r == 2) out += "?";
        }
    }
    return out;
}

// The groups of a run as text, "-" for a group not set.
std::string groups_of(const regex_program* p)
{
    std::string out;
    for (int k = 0; k < REGEX_NSUB; k++) {
        out += p->startp[k] && p->endp[k] ? std::string(p->startp[k], p->endp[k]) : "-";
        out += "|";
    }
    return out;
}

}  // namespace

// The breadth-first matcher gives what the backtracker gives: the same
// answer, match and groups, over random patterns and subjects.
TEST_F(Regex, BothMatchersAgree)
{
    std::mt19937 rng(20261229);
    int compared = 0, matched = 0;
    for (int t = 0; t < 3000; t++) {
        const std::string pattern = random_pattern(rng, 0);
        regex_program* p = regex_compile(pattern.c_str());
        if (!p) {
            take();  // an operand that could be empty: the compiler refuses it
            continue;
        }
        for (int s = 0; s < 4; s++) {
            std::string subject;
            for (int n = (int)(rng() % 12); n > 0; n--) subject += (char)('a' + rng() % 3);
            SCOPED_TRACE(pattern + " on " + subject);
            const int a = regex_execute_budget(p, subject.c_str(), (int64_t)1 << 40);
            const std::string ga = a ? groups_of(p) : "";
            const int b = regex_execute_budget(p, subject.c_str(), 0);
            const std::string gb = b ? groups_of(p) : "";
            ASSERT_EQ(a, b);
            ASSERT_EQ(ga, gb);
            compared++;
            matched += a;
        }
        regex_free(p);
    }
    EXPECT_EQ(take(), "");
    // The walk covers both outcomes widely.
    EXPECT_GT(compared, 6000);
    EXPECT_GT(matched, compared / 4);
    EXPECT_LT(matched, compared * 3 / 4);
}

// Nested repetitions over the same bytes, where the backtracker's work doubles
// with each byte, and long subjects whose match it would nest once per
// repetition: answered at once, with the backtracker's groups.
TEST_F(Regex, PatternsThatWouldRunForAges)
{
    const std::string x40(40, 'x');
    struct { const char* pattern; std::string subject; int matched; std::vector<std::string> groups; } rows[] = {
        {"(x+x+)+y", x40, 0, {}},
        {"(x+x+)+y", std::string(2000, 'x'), 0, {}},
        {"(x+x+)+y|x", x40, 1, {"x"}},
        {"(x|xx)+(y|$)", x40 + "!", 0, {}},
        {"([a-z]+ ?)+!", std::string(300, 'w'), 0, {}},
        {"(x+x+)+y", x40 + "y", 1, {x40 + "y", x40}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + " on " + std::to_string(r.subject.size()) + " bytes");
        regex_program* p = regex_compile(r.pattern);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(regex_execute(p, r.subject.c_str()), r.matched);
        for (size_t k = 0; k < r.groups.size(); k++)
            EXPECT_EQ(std::string(p->startp[k], p->endp[k]), r.groups[k]) << "group " << k;
        regex_free(p);
    }

    // A repeated group over a megabyte: one nested call per repetition would
    // overflow the stack.
    std::string ab;
    for (int i = 0; i < 500000; i++) ab += "ab";
    regex_program* p = regex_compile("(ab)+$");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(regex_execute(p, ab.c_str()), 1);
    EXPECT_EQ(p->startp[0], ab.c_str());
    EXPECT_EQ(p->endp[0] - p->startp[0], (long)ab.size());
    EXPECT_EQ(std::string(p->startp[1], p->endp[1]), "ab");
    regex_free(p);
    EXPECT_EQ(take(), "");
}

// A pending Break stops either matcher: no match is reported. (Held to the
// backtracker, this match would run for thousands of years.)
TEST_F(Regex, BreakStopsTheMatch)
{
    regex_program* p = regex_compile("(x+x+)+y|z");
    ASSERT_NE(p, nullptr);
    const std::string subject = std::string(60, 'x') + "z";
    for (int64_t budget : {(int64_t)1 << 40, (int64_t)0}) {
        g_break.pending = 1;
        EXPECT_EQ(regex_execute_budget(p, subject.c_str(), budget), 0);
        g_break.pending = 0;
    }
    EXPECT_EQ(regex_execute_budget(p, subject.c_str(), 0), 1);
    EXPECT_EQ(std::string(p->startp[0], p->endp[0]), "z");
    regex_free(p);
}

// What every match must start with or contain, found at compile time, decides
// nothing on its own: the matches stay the same with and without it.
TEST_F(Regex, StartAndRequiredRun)
{
    regex_program* p = regex_compile("abc+d");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->first, 'a');
    EXPECT_EQ(p->anchored, 0);
    regex_free(p);

    p = regex_compile("^x");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->anchored, 1);
    EXPECT_EQ(regex_execute(p, "yx"), 0);
    EXPECT_EQ(regex_execute(p, "xy"), 1);
    regex_free(p);

    p = regex_compile("[0-9]*longest[a-z]*ab");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->must, nullptr);
    EXPECT_EQ(std::string(p->must, (size_t)p->must_len), "longest");
    EXPECT_EQ(regex_execute(p, "12longab"), 0);
    EXPECT_EQ(regex_execute(p, "12longestxab"), 1);
    regex_free(p);

    // A pattern that can match the empty string matches at the very end.
    p = regex_compile("z*$");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(regex_execute(p, "abc"), 1);
    EXPECT_EQ(p->startp[0] - p->endp[0], 0);
    regex_free(p);
}

TEST_F(Regex, CompileErrors)
{
    struct { std::string pattern; const char* message; } rows[] = {
        {"a**", "regexp: nested *?+"},
        {"a+?", "regexp: nested *?+"},
        {"(a", "regexp: unterminated ()"},
        {"a)", "regexp: unmatched ()"},
        {"[z-a]", "regexp: invalid [] range"},
        {"[abc", "regexp: unmatched []"},
        {"ab\\", "regexp: trailing \\"},
        {"*a", "regexp: ?+* follows nothing"},
        {"a|+", "regexp: ?+* follows nothing"},
        {"(a*)*", "regexp: *+ operand could be empty"},
        {"(^)+", "regexp: *+ operand could be empty"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "regexp: too many ()"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.pattern);
        EXPECT_EQ(regex_compile(r.pattern.c_str()), nullptr);
        EXPECT_EQ(take(), r.message);
    }

    // A program of 32767 bytes or more is refused; one just below is kept.
    std::string big;
    for (int i = 0; i < 130; i++) big += "[\x01-\xff]";  // 130 nodes of 3 + 255 + 1 bytes
    EXPECT_EQ(regex_compile(big.c_str()), nullptr);
    EXPECT_EQ(take(), "regexp: regexp too big");
    std::string fits;
    for (int i = 0; i < 120; i++) fits += "[\x01-\xff]";
    regex_program* p = regex_compile(fits.c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_LT(p->size, REGEX_PROG_MAX);
    regex_free(p);

    // Misuse of the entries.
    EXPECT_EQ(regex_compile(nullptr), nullptr);
    EXPECT_EQ(take(), "regexp: NULL argument to qvregcomp");
    EXPECT_EQ(regex_execute(nullptr, "a"), 0);
    EXPECT_EQ(take(), "regexp: NULL argument to qvregexec");
    p = regex_compile("a");
    ASSERT_NE(p, nullptr);
    p->program[0] = 0;
    EXPECT_EQ(regex_execute(p, "a"), 0);
    EXPECT_EQ(take(), "regexp: corrupted regexp");
    regex_free(p);
}

TEST_F(Regex, ExpressionFunctions)
{
    struct { const char* call; double value; } matches[] = {
        {"regexm(\"abc\", \"b\")", 1},
        {"regexm(\"abc\", \"^b\")", 0},
        {"regexm(\"abc\", \"c$\")", 1},
        {"regex(\"abc\", \"x|c\")", 1},
        {"regexm(\"\", \"^$\")", 1},
    };
    for (const auto& m : matches) EXPECT_EQ(num(m.call), m.value) << m.call;

    struct { const char* call; const char* value; } replaced[] = {
        {"regexr(\"aaa\", \"a\", \"b\")", "baa"},
        {"regexr(\"abc\", \"x\", \"y\")", "abc"},
        {"regexr(\"abc\", \"(b)\", \"\\1\")", "a\\1c"},
        {"regexr(\"abc\", \"b*\", \"<\")", "<abc"},
        {"regexr(\"2010-05\", \"[0-9]+$\", \"06\")", "2010-06"},
    };
    for (const auto& r : replaced) EXPECT_EQ(str(r.call), r.value) << r.call;
    EXPECT_EQ(take(), "");

    // Groups of the last regexm(), kept past the end of its evaluation.
    EXPECT_EQ(num("regexm(\"ab12\", \"([a-z]+)([0-9]+)\")"), 1);
    EXPECT_EQ(str("regexs(0)"), "ab12");
    EXPECT_EQ(str("regexs(1)"), "ab");
    EXPECT_EQ(str("regexs(2)"), "12");
    EXPECT_EQ(str("regexs(1.7)"), "ab");
    EXPECT_EQ(take(), "");
    for (const char* bad : {"regexs(3)", "regexs(10)", "regexs(11)", "regexs(-1)", "regexs(.)"}) {
        EXPECT_EQ(str(bad), "") << bad;
        EXPECT_EQ(take(), OUT_OF_RANGE) << bad;
    }
    // Both in one expression: the match runs first (its arguments lie deeper).
    EXPECT_EQ(str("regexs(cond(regexm(\"x=42\", \"=(.*)\"), 1, 0))"), "42");

    // A match that fails leaves no group; regexs() reports the range.
    EXPECT_EQ(num("regexm(\"abc\", \"z(.)\")"), 0);
    EXPECT_EQ(str("regexs(0)"), "");
    EXPECT_EQ(take(), OUT_OF_RANGE);
}

TEST_F(Regex, SubexpressionNeedsAMatchFirst)
{
    // Nothing matched since the state was cleared.
    EXPECT_EQ(str("regexs(1)"), "");
    EXPECT_EQ(printed(), MUST_RUN_FIRST);

    // regexr() forgets the subject of the last regexm().
    EXPECT_EQ(num("regexm(\"ab\", \"(a)\")"), 1);
    EXPECT_EQ(str("regexr(\"ab\", \"(a)\", \"x\")"), "xb");
    EXPECT_EQ(str("regexs(1)"), "");
    EXPECT_EQ(printed(), MUST_RUN_FIRST);

    // A pattern that does not compile drops the compiled expression.
    EXPECT_EQ(num("regexm(\"ab\", \"(a)\")"), 1);
    EXPECT_EQ(num("regexm(\"ab\", \"(a\")"), 0);
    EXPECT_EQ(take(), "regexp: unterminated ()");
    EXPECT_EQ(str("regexs(1)"), "");
    EXPECT_EQ(printed(), MUST_RUN_FIRST);
}

TEST_F(Regex, ErrorsDoNotFailTheExpression)
{
    EXPECT_EQ(num("regexm(\"a\", \"a**\")"), 0);
    EXPECT_EQ(take(), "regexp: nested *?+");
    EXPECT_EQ(num("regexm(\"a\", \"[z-a]\")"), 0);
    EXPECT_EQ(take(), "regexp: invalid [] range");
    // regexr() with a bad pattern leaves the subject as the result.
    EXPECT_EQ(str("regexr(\"abc\", \"(\", \"x\")"), "abc");
    EXPECT_EQ(take(), "regexp: unterminated ()");

    // The message comes with every evaluation, once per observation.
    expr_reset_all(nullptr);
    ASSERT_EQ(expr_compile_text(&e_, "regexm(\"a\", \"+\")", EXPR_KIND_NUM), 0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(expr_eval(nullptr, &e_, 1), 0);
    EXPECT_EQ(take(), "regexp: ?+* follows nothing|regexp: ?+* follows nothing|"
                      "regexp: ?+* follows nothing");
}

TEST_F(Regex, ReplacementLimits)
{
    // 244 or more bytes before the match: no replacement.
    std::string pre(244, 'a');
    EXPECT_EQ(str("regexr(\"" + pre + "b\", \"b\", \"c\")"), pre + "b");
    // 243 before it: replaced, and the result cut to 245 characters.
    std::string pre243(243, 'a');
    EXPECT_EQ(str("regexr(\"" + pre243 + "b\", \"b\", \"xyz\")"), pre243 + "xy");
    EXPECT_EQ(take(), "");
}

TEST_F(Regex, QueryForms)
{
    EXPECT_EQ(expr_regex(nullptr, nullptr, nullptr, REGEX_QUERY_GROUPS), 0);
    EXPECT_EQ(expr_regex(nullptr, nullptr, nullptr, REGEX_QUERY_LONGEST), 0);
    char subject[] = "key=value";
    EXPECT_EQ(expr_regex(subject, "(k)(e)(y)=(.*)", nullptr, -100), 1);
    EXPECT_EQ(expr_regex(nullptr, nullptr, nullptr, REGEX_QUERY_GROUPS), 5);
    EXPECT_EQ(expr_regex(nullptr, nullptr, nullptr, REGEX_QUERY_LONGEST), 9);
    // An optional group left unset ends the consecutive count.
    EXPECT_EQ(expr_regex(subject, "(k)(x)?(e)", nullptr, -100), 1);
    EXPECT_EQ(expr_regex(nullptr, nullptr, nullptr, REGEX_QUERY_GROUPS), 2);
    // The saved subject is a copy: the caller's buffer may change.
    strcpy(subject, "zzzzzzzzz");
    char group[EXPR_STR_SLOT];
    EXPECT_EQ(expr_regex(group, nullptr, nullptr, -3), 0);
    EXPECT_STREQ(group, "e");
}
