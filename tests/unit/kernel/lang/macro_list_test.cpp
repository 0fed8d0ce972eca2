// Macro list operations, run as `local r : list ...` on locals of one level.
#include <gtest/gtest.h>

#include <string>

#include "kernel/interp/commands.h"
#include "kernel/lang/macro_fn.h"
#include "kernel/base/nobj.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class MacroListTest : public SyntaxTest {
protected:
    // Runs `local r : list <args>`; the code goes to rc_, the result is local r.
    std::string list(const std::string& args)
    {
        macro_drop("_r");
        rc_ = run(cmd_local, "r : list " + args, 1);
        return local("r");
    }
    int rc_ = -1;
};

TEST_F(MacroListTest, OperationsGiveTheirLists)
{
    set_local("a", "a b a c b");
    set_local("q", "b a `\"c d\"'");
    set_local("m", "a a b");
    set_local("one", "a");
    set_local("two", "a a");
    set_local("ab", "a b");
    set_local("ba", "b a");
    set_local("mix", "x \"y z\" `\"w\"'  `\"say \"hi\"\"'  \"single\"");
    set_local("x", "p q r");
    set_local("y", "r s p");
    set_local("dq", "b \"a\" a c");
    struct Case {
        const char* args;
        const char* want;
    } cases[] = {
        {"uniq a", "a b c"},
        {"dups a", "a b"},
        {"sort q", "a b `\"c d\"'"},
        {"sort ba", "a b"},
        {"sizeof a", "5"},
        {"sizeof undefined", "0"},
        {"retok mix", "x \"y z\" `\"w\"' `\"say \"hi\"\"' \"single\""},
        {"clean mix", "x \"y z\" w `\"say \"hi\"\"' single"},
        {"posof \"b\" in a", "2"},
        {"posof `\"c d\"' in q", "3"},
        {"posof \"zz\" in a", "0"},
        {"m - one", "a b"},
        {"m & one", "a"},
        {"one in two", "1"},
        {"two in one", "0"},
        {"ab == ba", "0"},
        {"ab == ab", "1"},
        {"ab === ba", "1"},
        {"two === ab", "0"},
        {"x | y", "p q r s"},
        {"x & y", "p r"},
        {"x - y", "q"},
        {"global(undefined_g) | local x", "p q r"},
        // Difference removes the last remaining occurrences: the quoted one stays.
        {"dq - one", "b \"a\" c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list(c.args), c.want) << c.args;
        EXPECT_EQ(rc_, 0) << c.args;
    }
}

TEST_F(MacroListTest, EqualTextsWithOtherQuotesSortLikeTheExchangeSort)
{
    // a b "b" a: the plain a is swapped into second place, which moves the
    // plain b behind the quoted one; a stable sort would keep b first.
    set_local("s", "a b \"b\" a");
    EXPECT_EQ(list("sort s"), "a a \"b\" b");
    set_local("t", "c a b \"a\"");
    EXPECT_EQ(list("sort t"), "a \"a\" b c");
}

TEST_F(MacroListTest, SyntaxFaultsGive198)
{
    set_local("a", "a b");
    const char* bad[] = {
        "",                  // no operation
        "uniq a extra",      // surplus text
        "posof b in a",      // element not quoted
        "posof \"b in a",    // no closing quote
        "posof \"b\" of a",  // in missing
        "a + a",             // not an operator
        "a",                 // operator missing
        "a | ",              // right operand missing
        "uniq abcdefghijklmnopqrstuvwxyz0123456789",  // name too long
        "local(a",           // unclosed parenthesis
    };
    for (const char* args : bad) {
        list(args);
        EXPECT_EQ(rc_, 198) << args;
        EXPECT_EQ(local("r"), "(undefined)") << args;
    }
}

TEST_F(MacroListTest, ResultsStopAtTheMacroLimit)
{
    const int limit = mem_macro_limit();
    // Elements of 99 characters: as many as fit with the blanks between them.
    std::string big;
    std::string word(99, 'w');
    int n = 0;
    while ((int)big.size() < limit + 500) {
        word[0] = (char)('a' + n % 26);
        word[1] = (char)('a' + n / 26 % 26);
        word[2] = (char)('a' + n / 676 % 26);
        big += (big.empty() ? "" : " ") + word;
        n++;
    }
    // A value longer than a macro can hold cannot be stored by the commands,
    // so the list is put straight into the store.
    ASSERT_NE(nobj_reuse("_big", g_macro.local_kind, (int)big.size() + 1, (int)big.size() + 1, -1, -1),
              nullptr);
    strcpy((char*)nobj_find_quiet("_big", g_macro.local_kind), big.c_str());
    std::string r = list("retokenize big");
    EXPECT_EQ(rc_, 0);
    EXPECT_LT((int)r.size(), limit);
    EXPECT_GE((int)r.size(), limit - 101);
    EXPECT_EQ(r, big.substr(0, r.size()));

    // A union that does not fit fails with 920 and its message.
    set_local("small", "x");
    take();
    list("small | big");
    EXPECT_EQ(rc_, 920);
    Lines printed = take();
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "extended macro function list:  resulting macro too long");
}

TEST_F(MacroListTest, SplitterKeepsQuoteKinds)
{
    mlist_split s{};
    ASSERT_EQ(mlist_split_text("  a\"b \"c d\"e `\"x `\"y\"' z\"' \"open", &s, 7), 0);
    ASSERT_EQ(s.n, 5);
    const char* want[] = {"a\"b", "c d", "e", "x `\"y\"' z", "open"};
    const int kinds[] = {MLIST_PLAIN, MLIST_DQUOTE, MLIST_PLAIN, MLIST_COMPOUND, MLIST_DQUOTE};
    for (int i = 0; i < s.n; i++) {
        EXPECT_STREQ(s.elts[i], want[i]) << i;
        EXPECT_EQ(s.quote[i], kinds[i]) << i;
        EXPECT_EQ(s.mark[i], 7) << i;
    }
    mlist_free(&s);
    ASSERT_EQ(mlist_split_text("   ", &s, 1), 0);
    EXPECT_EQ(s.n, 0);
    mlist_free(&s);
}

}  // namespace
