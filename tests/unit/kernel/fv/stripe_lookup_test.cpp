// Stripe lookups: elements by text in the three match modes (abbreviations,
// ambiguity, order-free interactions, base and omitted probes, equations),
// equations by name, number and value, equation ranges, the questions asked
// of a stripe, and the term runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/base/missing.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// Unscoped, so the three modes convert to the int that the case tables store and the lookup calls
// receive.
enum { EXACT = STRIPE_MATCH_EXACT, ABBREV = STRIPE_MATCH_ABBREV, WILD = STRIPE_MATCH_WILD };

// Adds one builder to the inherited helpers. Tests that need equation names kept exactly as typed
// call plain(); the others go through build(), which takes element texts. Both hand back a stripe
// that the test then searches directly.
class StripeLookupTest : public StripeTest {
protected:
    // A stripe of plain elements "eq:name" (or "name") made with the builders
    // only, so that equation names are stored exactly as written.
    static matrix_stripe* plain(const char* name, const std::vector<std::string>& labels)
    {
        // Several tests reuse the same stripe name, so one of that name left from an earlier call
        // goes first and the new stripe starts empty. The result is ignored because usually there
        // is nothing to delete.
        stripe_delete(STRIPE_USER_ROWS, name);
        matrix_stripe* s = stripe_new(name, STRIPE_USER_ROWS, (int)labels.size());
        for (const std::string& l : labels) {
            // The last colon splits the label: "cov(x,y):a" gives equation "cov(x,y)" and name
            // "a". Without a colon the whole label is the name and the equation is empty, so a
            // name given here cannot itself contain a colon.
            const size_t c = l.rfind(':');
            const std::string eq = c == std::string::npos ? "" : l.substr(0, c);
            const std::string nm = c == std::string::npos ? l : l.substr(c + 1);
            // EXPECT and not ASSERT, because gtest's fatal macros cannot be used in a function
            // that returns a value. A refused label is therefore reported and the loop goes on
            // with the next one.
            EXPECT_EQ(stripe_append_element(s, nm.c_str(), eq.c_str(), 0, nullptr), 0) << l;
        }
        return s;
    }
};

// One search and its whole expected outcome. A want of 0 or more implies return code 0 and that
// position; -111 stands for return code 111 and leaves the position unchecked.
struct lookup_case {
    std::vector<std::string> labels;  // the searched stripe
    const char* text;                 // the element text looked up
    int mode;                         // match mode
    int want;                         // element index, or minus the return code
    const char* message;              // printed message ("" none)
};

TEST_F(StripeLookupTest, ElementLookupByTextInEachMode)
{
    // Every row is independent of the others. Example: "pr" leads both price and prefix, two hits,
    // so the result is 111; beside an element named exactly "pr" it gives index 1, although price
    // comes earlier and also starts with it. Marks restrict in one direction: the probe "2.a"
    // finds a stored "2b.a", while the probe "1b.a" does not find "1.a". "L1.x" finds "L.x"
    // because both read as the same operator.
    const lookup_case cases[] = {
        // Abbreviations: a unique leading part, an ambiguous one, exact wins.
        {{"price", "mpg"}, "pri", ABBREV, 0, ""},
        {{"price", "prefix", "mpg"}, "pr", ABBREV, -111, "pr ambiguous abbreviation"},
        {{"price", "pr"}, "pr", ABBREV, 1, ""},
        {{"price", "mpg"}, "pri", EXACT, -111, "pri not found"},
        {{"price", "mpg"}, "pri", WILD, -111, "pri not found"},
        {{"price", "mpg"}, "", EXACT, 0, ""},
        // Interactions match in any order of their parts.
        {{"x", "1.a#2.b"}, "2.b#1.a", EXACT, 1, ""},
        {{"c.x#c.y", "z"}, "c.y#c.x", EXACT, 0, ""},
        {{"x*y"}, "c.x#c.y", EXACT, -111, "c.x#c.y not found"},
        {{"1.a#2.b"}, "1.a#3.b", EXACT, -111, "1.a#3.b not found"},
        // A base probe needs the stored level to be the base.
        {{"1.a", "2b.a"}, "1b.a", ABBREV, -111, "1b.a not found"},
        {{"1.a", "2b.a"}, "2b.a", EXACT, 1, ""},
        {{"1.a", "2b.a"}, "2.a", EXACT, 1, ""},
        // An omitted probe needs an omitted element.
        {{"e1:1.a", "e2:1o.a"}, "1o.a", ABBREV, 1, ""},
        {{"e1:1.a", "e2:1o.a"}, "1.a", ABBREV, 0, ""},
        {{"e1:x", "e2:o.x"}, "o.x", WILD, 1, ""},
        // Equations: exact needs the same equation; an empty probe equation
        // is a wildcard in the other modes; abbreviated equations.
        {{"eq1:x", "eq2:x"}, "eq2:x", EXACT, 1, ""},
        {{"eq1:x", "eq2:x"}, "x", EXACT, -111, "x not found"},
        {{"eq1:x", "eq2:x"}, "x", WILD, 0, ""},
        {{"eq1:x", "eq2:y"}, "y", ABBREV, 1, ""},
        {{"eq1:x", "eq2:x"}, "eq:x", ABBREV, -111, "eq:x ambiguous abbreviation"},
        {{"eq1:x", "eq2:x"}, "eq2:x", ABBREV, 1, ""},
        {{"eq1:x", "eq2:x"}, "eq2:", WILD, 1, ""},
        {{"_cons", "eq2:x"}, "_:_cons", EXACT, 0, ""},
        {{"D.y:x"}, "d.y:x", EXACT, 0, ""},
        // Time-series operators must be equal.
        {{"L.x", "x"}, "x", EXACT, 1, ""},
        {{"L.x", "x"}, "L1.x", EXACT, 0, ""},
        {{"L.x", "x"}, "L2.x", ABBREV, -111, "L2.x not found"},
    };
    for (const lookup_case& c : cases) {
        // The rows share the stripe name S, so the positions in want hold only if each build
        // replaces the stripe of the row before.
        matrix_stripe* s = build("S", c.labels);
        ASSERT_NE(s, nullptr) << c.text;
        // Drops what building the stripe may have printed, so that out() below shows only the text
        // of this lookup.
        take();
        // A value that no row expects: a lookup that returns 0 without storing a position fails
        // the comparison below.
        int index = -99;
        // The -1 sets no limit on the elements searched, and the 0 before the result pointer lets
        // the lookup print its message.
        const int rc = stripe_lookup(s, &g_tok, -1, c.text, c.mode, 0, &index);
        const std::string what = std::string(c.text) + " mode " + std::to_string(c.mode);
        if (c.want >= 0) {
            EXPECT_EQ(rc, 0) << what;
            EXPECT_EQ(index, c.want) << what;
        } else {
            EXPECT_EQ(rc, -c.want) << what;
        }
        EXPECT_EQ(out(), c.message) << what;
        // Quietly the same result without a message.
        index = -99;
        // Compared with the code of the first call and not with the table, so what is tested is
        // that the quiet flag changes the printing alone. The empty out() that follows also relies
        // on the out() above having used up the first message.
        EXPECT_EQ(stripe_lookup(s, &g_tok, -1, c.text, c.mode, 1, &index), rc) << what;
        EXPECT_EQ(out(), "") << what;
    }
    // The temporary probe stripes are all gone.
    EXPECT_EQ(count_kind(STRIPE_USER_COLS, ""), 0);
    EXPECT_EQ(count_kind(51, ""), 0);
}

// The limit is a number of elements, not the last position: x2 sits at position 2, so a limit of 2
// misses it and a limit of 3 finds it.
TEST_F(StripeLookupTest, LimitAndSearchResults)
{
    // The names overlap on purpose: x is a leading part of x2, and pr of both price and prefix.
    matrix_stripe* s = build("S", {"x", "y", "x2", "price", "prefix"});
    int index = -1;
    EXPECT_EQ(stripe_lookup(s, &g_tok, 2, "x2", EXACT, 1, &index), 111);
    EXPECT_EQ(stripe_lookup(s, &g_tok, 3, "x2", EXACT, 1, &index), 0);
    EXPECT_EQ(index, 2);
    // The search itself: -1 none, -2 ambiguous, an exact match later still wins.
    matrix_stripe* probe = build("P", {"pr"});
    // The search below the text lookup takes a probe that is already a stripe, and gives a
    // position or a negative constant where stripe_lookup gives a return code.
    EXPECT_EQ(stripe_find_element(nullptr, -1, ABBREV, s, probe), STRIPE_FIND_AMBIGUOUS);
    // With the limit at 4 the search sees positions 0 to 3 and never reaches prefix at 4. Price is
    // then the one element that starts with pr, and the ambiguity is gone.
    EXPECT_EQ(stripe_find_element(nullptr, 4, ABBREV, s, probe), 3);
    EXPECT_EQ(stripe_find_element(nullptr, -1, EXACT, s, probe), STRIPE_FIND_NONE);
    matrix_stripe* probe2 = build("Q", {"x"});
    // The probe x equals element 0 and also leads x2 at position 2. The full match decides, so the
    // second hit does not make the answer ambiguous.
    EXPECT_EQ(stripe_find_element(nullptr, -1, ABBREV, s, probe2), 0);
    // A reading failure returns the reader's code.
    take();
    // Factor a appears twice, so the text is refused while it is being read and the search never
    // starts. The caller can tell this 198 from the 111 of an element that was not found.
    EXPECT_EQ(stripe_lookup(s, &g_tok, -1, "1.a#1.a", EXACT, 1, &index), 198);
    EXPECT_EQ(out(), "");
}

// Zero means a match, as with strcmp. The first stripe and position name the stored element and
// the second pair the probe; the order matters, since a mark on the probe demands more than a mark
// on the stored side.
TEST_F(StripeLookupTest, ElementMatchAcrossStripes)
{
    matrix_stripe* a = build("A", {"1.a#2.b#c.x", "e.z", "x*y", "3b.f"});
    matrix_stripe* b = build("B", {"c.x#2.b#1.a", "e.z", "y*x", "z", "3.f"});
    // The three parts stand in reverse order in B, so matching position by position would fail
    // here.
    EXPECT_EQ(stripe_element_match(nullptr, a, 0, b, 0, EXACT), 0);
    EXPECT_EQ(stripe_element_match(nullptr, a, 1, b, 1, EXACT), 0);
    EXPECT_EQ(stripe_element_match(nullptr, a, 2, b, 2, EXACT), 0);
    EXPECT_NE(stripe_element_match(nullptr, a, 1, b, 3, EXACT), 0) << "e.z is not z";
    EXPECT_EQ(stripe_element_match(nullptr, a, 3, b, 4, EXACT), 0) << "a plain probe level";
    // The same two elements as in the check before, with the roles exchanged: the probe is now
    // 3b.f, and the stored 3.f is no base level, so the match is lost.
    EXPECT_NE(stripe_element_match(nullptr, b, 4, a, 3, EXACT), 0) << "a base probe level";
    EXPECT_EQ(stripe_element_match(nullptr, a, 1, a, 1, EXACT), 0);
    // A holds four elements, so position 9 is outside it. The answer is an ordinary mismatch.
    EXPECT_NE(stripe_element_match(nullptr, a, 9, b, 0, EXACT), 0);
    // Equations with equal values match by value whatever their names.
    matrix_stripe* c = plain("C", {"first:x"});
    matrix_stripe* d = plain("D", {"second:x"});
    // No values are set yet, so the names first and second decide and they differ.
    EXPECT_NE(stripe_element_match(nullptr, c, 0, d, 0, EXACT), 0);
    stripe_set_eq_value(c, 0, 4);
    stripe_set_eq_value(d, 0, 4);
    EXPECT_EQ(stripe_element_match(nullptr, c, 0, d, 0, EXACT), 0);
    // The names have not changed since the match above; moving one value from 4 to 5 is enough to
    // end it.
    stripe_set_eq_value(d, 0, 5);
    EXPECT_NE(stripe_element_match(nullptr, c, 0, d, 0, EXACT), 0);
}

TEST_F(StripeLookupTest, LookupPairsPartsAndComparesEquationBodies)
{
    // Rows read stored element first, probe second. Take "1.ab#1.a" with the probe "1.a#1.ab": the
    // probe part a may abbreviate ab, but then the probe part ab would have to match the shorter
    // a, which fails, so the pairing must be retried the other way round. With "2.ab" in the probe
    // no pairing fits, since no stored part has level 2.
    struct spec_case {
        const char* stored;
        const char* probe;
        int mode;
        bool match;
    } cases[] = {
        {"eq:1.a#2.b", "eq:2.b#1.a", EXACT, true},
        // A first pairing that fails is undone: a pairs with a, ab with ab.
        {"1.ab#1.a", "1.a#1.ab", ABBREV, true},
        {"1.ab#1.a", "1.a#2.ab", ABBREV, false},
        {"1.a#2.b", "1.a#2.b#c.x", EXACT, false},
        {"x*y", "c.x#c.y", EXACT, false},
        {"price", "pr", ABBREV, true},
        {"pr", "price", ABBREV, false},
        {"eq1:x", ":x", WILD, true},
        {"eq1:x", ":x", EXACT, false},
        {"1.a", "1o.a", EXACT, false},
        {"1o.a", "1.a", EXACT, true},
        {"2.a", "2b.a", EXACT, false},
        {"2b.a", "2.a", EXACT, true},
        {"cov(x,y):z", "corr(x,y):z", EXACT, true},
        {"var(x):z", "x:z", EXACT, false},
    };
    // The stored element is the one element of a stripe; the probe is the
    // text looked up in it.
    for (const spec_case& c : cases) {
        matrix_stripe* s = make({c.stored});
        int index = -1;
        // A null tokenizer is accepted because the probe comes as text. The call is quiet, since a
        // row with match false may fail for whatever reason.
        const int rc = stripe_lookup(s, nullptr, -1, c.probe, c.mode, 1, &index);
        EXPECT_EQ(rc == 0 && index == 0, c.match)
            << c.stored << " vs " << c.probe << " mode " << c.mode;
    }
}

TEST_F(StripeLookupTest, EquationNamesCompareAsElementBodies)
{
    // Each equation here has a single element, so the wanted number is the position of both.
    // Element c was added without an equation, and both "" and "_" find it.
    matrix_stripe* s = plain("E", {"cov(x,y):a", "D.y:b", "c", "var(x):d", "my eq:e"});
    // Names are compared after being read, not as strings: "cov(y,x)" finds cov(x,y), "D1.y" finds
    // D.y, and "corr(x)" reads as var(x) and gives 3. A bare "y" or "x" does not reach inside D.y
    // or var(x), and "my" does not abbreviate "my eq".
    struct {
        const char* name;
        int want;
    } cases[] = {
        {"corr(x,y)", 0}, {"cov(x,y)", 0}, {"cov(y,x)", 0}, {"d.y", 1}, {"D1.y", 1},
        {"y", -1},        {"", 2},         {"_", 2},        {"var(x,x)", 3}, {"corr(x)", 3},
        {"x", -1},        {"my eq", 4},    {"my", -1},
    };
    // The pointer itself is saved, so the check after the loop notices a moved reading position
    // even if the text there happened to look the same.
    const char* before = g_tok.pos;
    for (const auto& c : cases) EXPECT_EQ(stripe_find_eq(&g_tok, s, c.name), c.want) << c.name;
    EXPECT_EQ(g_tok.pos, before) << "the caller's tokenizer is not moved";
}

TEST_F(StripeLookupTest, EquationLookupByNameNumberAndValue)
{
    // Four elements but three equations, because the two neighbouring b elements share one entry.
    matrix_stripe* s = plain("E", {"a:x", "b:x", "b:y", "c:z"});
    ASSERT_EQ(s->neq, 3);
    // The setter counts equations from 0, the lookup from 1. With the values 1, 3 and 7 on
    // equations 1, 2 and 3, "#+3" means the third equation and gives 3, while "3.0" means the
    // equation with value 3 and gives 2.
    ASSERT_EQ(stripe_set_eq_value(s, 0, 1), 0);
    ASSERT_EQ(stripe_set_eq_value(s, 1, 3), 0);
    ASSERT_EQ(stripe_set_eq_value(s, 2, 7), 0);
    // The column number counts only where rc is 0. Text after # that is no integer is a syntax
    // error, 198; a well-formed number without an equation gives 303. "#0" is accepted and gives
    // 0, and names are case sensitive, so "B" does not find b.
    struct {
        const char* text;
        int rc;
        int number;
        const char* message;
    } cases[] = {
        {"b", 0, 2, ""},
        {"#2", 0, 2, ""},
        {"#+3", 0, 3, ""},
        {"#0", 0, 0, ""},
        {"#1", 0, 1, ""},
        {"#x", 198, 0, "invalid syntax"},
        {"#", 198, 0, "invalid syntax"},
        {"#9", 303, 0, "equation #9 not found"},
        {"#-1", 303, 0, "equation #-1 not found"},
        {"7", 0, 3, ""},
        {"3.0", 0, 2, ""},
        {"2", 303, 0, "equation 2 not found"},
        {".", 303, 0, "equation . not found"},
        {"B", 303, 0, "equation B not found"},
        {"", 303, 0, "equation not found"},
    };
    for (const auto& c : cases) {
        take();
        int number = -5;
        EXPECT_EQ(stripe_eq_lookup(s, &g_tok, &number, c.text, 0), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(number, c.number) << c.text;
        }
        EXPECT_EQ(out(), c.message) << c.text;
        EXPECT_EQ(stripe_eq_lookup(s, &g_tok, &number, c.text, 1), c.rc) << c.text;
        EXPECT_EQ(out(), "") << c.text;
    }
    // One named equation: the empty text is equation 1; #1 always is.
    matrix_stripe* one = plain("O", {"eq:x", "eq:y"});
    int number = 0;
    EXPECT_EQ(stripe_eq_lookup(one, nullptr, &number, "", 1), 0);
    EXPECT_EQ(number, 1);
    // A stripe without equation entries (nothing added yet).
    matrix_stripe* none = stripe_new("N", STRIPE_USER_ROWS, 1);
    EXPECT_EQ(stripe_eq_lookup(none, nullptr, &number, "#1", 1), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(stripe_eq_lookup(none, nullptr, &number, "#2", 1), 303);
}

TEST_F(StripeLookupTest, EquationRanges)
{
    // Equation a covers positions 0 and 1, b position 2 and c position 3. Equation numbers start
    // at 1, the returned first position at 0.
    matrix_stripe* s = plain("E", {"a:x", "a:y", "b:z", "c:w"});
    int first = -1, count = -1;
    ASSERT_EQ(stripe_eq_range(s, 2, &first, &count, 0), 0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(stripe_eq_range(s, 1, &first, &count, 0), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 2);
    take();
    // The range call reports an absent equation with 111, where the lookup by text uses 303.
    EXPECT_EQ(stripe_eq_range(s, 4, &first, &count, 0), 111);
    EXPECT_EQ(out(), "equation 4 not found");
    // Zero is refused here although the text lookup accepts "#0" and gives 0, so a caller that
    // passes the number on has to deal with 0 first.
    EXPECT_EQ(stripe_eq_range(s, 0, &first, &count, 1), 111);
    EXPECT_EQ(out(), "");
    // Without equation entries, equation 1 covers every capacity element.
    matrix_stripe* none = stripe_new("N", STRIPE_USER_ROWS, 5);
    ASSERT_EQ(stripe_eq_range(none, 1, &first, &count, 0), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 5);
}

TEST_F(StripeLookupTest, QuestionsAskedOfAStripe)
{
    EXPECT_FALSE(stripe_has_eqs(nullptr));
    EXPECT_FALSE(stripe_has_eqs(build("P", {"x", "y"})));
    EXPECT_TRUE(stripe_has_eqs(build("Q", {"eq:x"})));
    // One named equation is enough, even next to an element whose equation is "_".
    EXPECT_TRUE(stripe_has_eqs(build("R", {"a:x", "_:y"})));

    matrix_stripe* f = build("F", {"1b.a", "2.a", "1b.b", "2.b", "1b.a#1b.b", "1b.a#2.b",
                                   "2.a#1b.b", "2.a#2.b", "x"});
    // An interaction is a base cell as soon as one of its levels is the base: 1b.a#2.b is true,
    // 2.a#2.b is false.
    const bool base[] = {true, false, true, false, true, true, true, false, false};
    for (int i = 0; i < 9; i++) EXPECT_EQ(stripe_element_is_base(f, i), base[i]) << i;
    EXPECT_FALSE(stripe_element_is_base(f, 9));
    EXPECT_FALSE(stripe_element_is_base(nullptr, 0));
    // The state is set by hand to undo the finalizing. Element 4, 1b.a#1b.b, was true in the loop
    // and is now false.
    f->state = STRIPE_BUILDING;
    EXPECT_FALSE(stripe_element_is_base(f, 4)) << "base cells count once finalized";

    // A time-series operator does not count as factor-variable information here; the o mark and an
    // interaction without any factor, c.x#c.y, both do.
    EXPECT_FALSE(stripe_has_fv_info(build("G", {"x", "L.y"})));
    EXPECT_TRUE(stripe_has_fv_info(build("H", {"x", "o.y"})));
    EXPECT_TRUE(stripe_has_fv_info(build("I", {"c.x#c.y"})));
    EXPECT_FALSE(stripe_has_fv_info(nullptr));

    EXPECT_FALSE(stripe_colnames_has_fv());
    matrix_stripe* cn = stripe_new("colnames", STRIPE_EST, 2);
    ASSERT_EQ(stripe_append_element(cn, "x", nullptr, 0, nullptr), 0);
    EXPECT_FALSE(stripe_colnames_has_fv());
    // The same name as before, now with the operator text L. That alone turns the answer, unlike
    // in the question above, where L.y does not count.
    ASSERT_EQ(stripe_append_element(cn, "x", nullptr, 0, "L"), 0);
    EXPECT_TRUE(stripe_colnames_has_fv()) << "an operator text";
    // The first colnames question in this test expects no such stripe to exist, so the one made
    // here is taken away again.
    stripe_delete(STRIPE_EST, "colnames");
}

TEST_F(StripeLookupTest, TermRuns)
{
    // Five runs of neighbouring elements: x, the three levels of f, the two cells of f#g, then x
    // and _cons in equation e2.
    matrix_stripe* s = build("T", {"e1:x", "e1:1b.f", "e1:2.f", "e1:3o.f", "e1:1.f#1.g",
                                   "e1:1.f#2.g", "e2:x", "e2:_cons"});
    const int n = s->nel;
    // Two numbers per element for the index, one for the other calls. The -7 fill shows which
    // entries a call leaves alone.
    std::vector<double> pairs(2 * n, -7), v(n, -7);
    EXPECT_EQ(stripe_term_index(pairs.data(), s, n), 5);
    // Read as (equation, term) pairs. Term numbers restart at 1 in e2, while the returned 5 counts
    // the runs of both equations.
    EXPECT_EQ(pairs, (std::vector<double>{1, 1, 1, 2, 1, 2, 1, 2, 1, 3, 1, 3, 2, 1, 2, 2}));
    EXPECT_EQ(stripe_term_levels(n, s, v.data()), 5);
    // The third entry is 6, three levels of f times two of g, although only two of those cells are
    // in the stripe. Entries after the fifth run are set to 0.
    EXPECT_EQ(v, (std::vector<double>{1, 3, 6, 1, 1, 0, 0, 0}));
    EXPECT_EQ(stripe_term_size(v.data(), s, n), 5);
    // Elements present are counted, so f#g gives 2 here and not 6.
    EXPECT_EQ(v, (std::vector<double>{1, 3, 2, 1, 1, 0, 0, 0}));
    EXPECT_EQ(stripe_term_omit(v.data(), s, n), 5);
    // In the run of f the base level 1b and the omitted level 3o count, which makes 2.
    EXPECT_EQ(v, (std::vector<double>{0, 2, 0, 0, 0, 0, 0, 0}));
    // The first three elements only: a cut run counts what it has.
    std::fill(v.begin(), v.end(), -7);
    EXPECT_EQ(stripe_term_size(v.data(), s, 3), 2);
    // The cut falls inside the run of f, which keeps 1b.f and 2.f and so has size 2. Three entries
    // are written, as many as elements asked for, and the rest keep -7.
    EXPECT_EQ(v, (std::vector<double>{1, 2, 0, -7, -7, -7, -7, -7}));
    EXPECT_EQ(stripe_term_size(v.data(), nullptr, 3), 0);
}

}  // namespace
