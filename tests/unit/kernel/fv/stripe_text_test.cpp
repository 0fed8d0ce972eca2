// Writing stripe elements and specs as text: forms and quoting styles, the
// base, no-base and omitted marks, interactions and products, runs of
// elements with slashes, operator parts, names, the term list, and the
// 1000 refusals when a buffer is too short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/scratch.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// The helpers turn a return code into text such as "rc 1000", so a failure shows up in the same
// string comparison as a wrong result.
class StripeTextTest : public StripeTest {
protected:
    // The defaults write marks and the no-base sign. Note that the helper takes marks before
    // no_base, while stripe_element_text takes them the other way round.
    static std::string el(matrix_stripe* s, int i, int form, int quoting = 0, int marks = 1,
                          int no_base = 1)
    {
        char b[256];
        int rc = stripe_element_text(s, i, no_base, marks, sizeof b, form, quoting, b);
        return rc ? "rc " + std::to_string(rc) : std::string(b);
    }
    static std::string op(matrix_stripe* s, int i, int marks = 1)
    {
        char b[STRIPE_OP_BYTES];
        int rc = stripe_element_op(i, s, b, marks);
        return rc ? "rc " + std::to_string(rc) : std::string(b);
    }
};

TEST_F(StripeTextTest, FormsAndQuoting)
{
    // One element without and one with an equation are enough to tell the forms apart. Form 0 is
    // the equation, 1 the name, 2 both when there is an equation, and 3 both with "_" standing in
    // for a missing one.
    matrix_stripe* s = make({"x", "eq:x"});
    struct {
        int i, form, quoting;
        const char* text;
    } cases[] = {
        {0, 0, 0, "_"},           {0, 1, 0, "x"},         {0, 2, 0, "x"},
        {0, 3, 0, "_:x"},         {0, 0, 1, "[_]"},       {0, 3, 1, "[_]x"},
        {0, 2, 1, "x"},           {1, 0, 0, "eq"},        {1, 2, 0, "eq:x"},
        {1, 2, 1, "[eq]x"},       {1, 3, 2, "`\"\"eq\":x\"'"},
        {1, 1, 2, "`\"x\"'"},     {1, 0, 2, "\"eq\"\"'"}, {0, 2, 2, "`\"x\"'"},
        {0, 3, 2, "`\"\"_\":x\"'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.i) + " form " + std::to_string(c.form) + " quoting " +
                     std::to_string(c.quoting));
        EXPECT_EQ(el(s, c.i, c.form, c.quoting), c.text);
    }
    // The spec printer opens a name-only compound text with a plain double quote.
    stripe_spec spec;
    ASSERT_EQ(stripe_get_spec(&spec, 1, s), 0);
    char b[64];
    // stripe_spec_text takes quoting second and the form last, unlike stripe_element_text. The
    // equation is passed separately from the spec.
    ASSERT_EQ(stripe_spec_text(&spec, 2, b, spec.eq, sizeof b, 1), 0);
    EXPECT_STREQ(b, "\"x\"");
    ASSERT_EQ(stripe_spec_text(&spec, 2, b, spec.eq, sizeof b, 3), 0);
    EXPECT_STREQ(b, "`\"\"eq\":x\"'");
    // With form 3 a null equation is written as "_", although the spec itself holds eq.
    ASSERT_EQ(stripe_spec_text(&spec, 0, b, nullptr, sizeof b, 3), 0);
    EXPECT_STREQ(b, "_:x");
    // Every quoted form reads back as the same element.
    for (int form : {2, 3})
        for (int quoting : {0, 2}) {
            stripe_spec back;
            const std::string t = el(s, 1, form, quoting);
            ASSERT_EQ(stripe_spec_parse(nullptr, &back, STRIPE_PARSE_VERSION, 0, 0, 1, t.c_str()), 0)
                << t;
            EXPECT_STREQ(back.eq, "eq") << t;
            EXPECT_STREQ(back.vars[0].name, "x") << t;
        }
}

TEST_F(StripeTextTest, FactorMarks)
{
    // Factor a has base 1; factor f has none; factor g is contrast-coded.
    matrix_stripe* s = make({"1b.a", "2.a", "1.f", "2.f", "r1.g", "r2.g", "3o.h", "L.x", "o.y"});
    // The op column can differ from the text. For 1.f with no_base 0 the text drops the sign but
    // the operator part still says 1bn, and for r1.g the contrast letter r shows in the text
    // alone.
    struct {
        int i, marks, no_base;
        const char* text;
        const char* op;
    } cases[] = {
        {0, 1, 1, "1b.a", "1b"},  {0, 0, 1, "1.a", "1"},   {1, 1, 1, "2.a", "2"},
        {2, 1, 1, "1bn.f", "1bn"}, {2, 1, 0, "1.f", "1bn"}, {3, 1, 1, "2.f", "2"},
        {4, 1, 1, "r1.g", "1bn"}, {5, 1, 1, "r2.g", "2"},  {6, 1, 1, "3o.h", "3o"},
        {6, 0, 1, "3.h", "3"},    {7, 1, 1, "L.x", "L"},   {8, 1, 1, "o.y", "o"},
        {8, 0, 1, "y", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(el(s, c.i, 1, 0, c.marks, c.no_base), c.text);
        EXPECT_EQ(op(s, c.i, c.marks), c.op);
    }
    // A single level has no "bn".
    matrix_stripe* one = make({"4.k", "L2.z"});
    // k has no base level either, but with a single level the no-base sign is left out.
    EXPECT_EQ(el(one, 0, 1), "4.k");
    EXPECT_EQ(el(one, 1, 1), "L2.z");
}

TEST_F(StripeTextTest, InteractionsAndProducts)
{
    matrix_stripe* s = make({"1o.a#2o.b", "2.a#1.b", "c.x#c.y", "x*y", "1.f|2.g", "3.a#c.L.z",
                             "1.a#e.w"});
    EXPECT_EQ(el(s, 0, 1, 0, 1, 0), "1o.a#2o.b");
    EXPECT_EQ(el(s, 0, 1, 0, 0), "1.a#2.b");
    // With the no-base mark the first level of a factor without a base says so.
    EXPECT_EQ(el(s, 0, 1, 0, 1, 1), "1bno.a#2bno.b");
    // The sign belongs to the level stored first, not the smallest. Element 0 brought in level 2
    // of b before this element added level 1, so 1.b is written without it.
    EXPECT_EQ(el(s, 1, 1, 0, 1, 1), "2.a#1.b");
    // The operator part of an interaction lists bare levels joined by #. The o marks are dropped
    // although marks are on.
    EXPECT_EQ(op(s, 0), "1#2");
    EXPECT_EQ(el(s, 2, 1), "c.x#c.y");
    EXPECT_EQ(op(s, 2), "c");
    EXPECT_EQ(el(s, 3, 1), "x*y");
    EXPECT_EQ(op(s, 3), "c");
    EXPECT_EQ(el(s, 4, 1, 0, 0), "1.f|2.g");
    EXPECT_EQ(el(s, 5, 1, 0, 0), "3.a#cL.z");
    EXPECT_EQ(el(s, 6, 1, 0, 0), "1.a#e.w");
}

TEST_F(StripeTextTest, ShortBuffersFail)
{
    matrix_stripe* s = make({"x1", "eq:1.a#c.x"});
    char b[16];
    EXPECT_EQ(stripe_element_text(s, 0, 0, 0, 4, 3, 0, b), 1000);  // "_:x1" needs 5 bytes
    EXPECT_EQ(stripe_element_text(s, 0, 0, 0, 5, 3, 0, b), 0);
    EXPECT_STREQ(b, "_:x1");
    // The text eq:1.a#c.x has 10 characters, so with the terminating null it needs 11 bytes and a
    // size of 10 is refused. The spec printer below has the same limit.
    EXPECT_EQ(stripe_element_text(s, 1, 0, 0, 10, 2, 0, b), 1000);
    EXPECT_EQ(stripe_element_text(s, 1, 0, 0, 11, 2, 0, b), 0);
    EXPECT_EQ(stripe_element_text(s, 2, 0, 0, sizeof b, 2, 0, b), 1000);  // no element 2
    stripe_spec spec;
    ASSERT_EQ(stripe_get_spec(&spec, 1, s), 0);
    EXPECT_EQ(stripe_spec_text(&spec, 0, b, spec.eq, 10, 3), 1000);
    EXPECT_EQ(stripe_spec_text(&spec, 0, b, spec.eq, 11, 3), 0);
    EXPECT_STREQ(b, "eq:1.a#c.x");

    // The operator part holds 19 characters: seven two-digit levels do not fit.
    matrix_stripe* big = make({"10.a#11.b#12.c#13.d#14.e#15.f", "10.a#11.b#12.c#13.d#14.e#15.f#16.g"});
    EXPECT_EQ(op(big, 0), "10#11#12#13#14#15");
    // Seven two-digit levels and six separators make 20 characters, one too many. The six levels
    // of the element before need 12 + 5 = 17.
    EXPECT_EQ(op(big, 1), "rc 1000");
}

TEST_F(StripeTextTest, AppendingAtAPosition)
{
    matrix_stripe* s = make({"a:x", "b:2b.f"});
    char b[64];
    // pos is the write position and must start at 0. A successful call moves it to the terminating
    // null: a:x takes it to 3, and the 7 characters of [b]2b.f take it to 10.
    int pos = 0;
    b[0] = '\0';
    ASSERT_EQ(stripe_element_text_at(0, s, 1, 0, 1, 0, 0, 0, 0, b, sizeof b, &pos), 0);
    ASSERT_EQ(stripe_element_text_at(1, s, 1, 0, 1, 0, 1, 1, 0, b, sizeof b, &pos), 0);
    EXPECT_STREQ(b, "a:x[b]2b.f");
    EXPECT_EQ(pos, 10);
    const stripe_fterm* f = (const stripe_fterm*)s->slots[1].el->term->detail;
    ASSERT_EQ(stripe_fterm_text(f, 0, 0, 0, 0, b, sizeof b, &pos), 0);
    EXPECT_STREQ(b, "a:x[b]2b.f2.f");
    // The refused call works on a copy, so pos stays valid for the next append. The size pos + 3
    // holds the three characters of 2.f but not the null after them.
    int short_pos = pos;
    EXPECT_EQ(stripe_fterm_text(f, 0, 0, 0, 0, b, pos + 3, &short_pos), 1000);
    ASSERT_EQ(stripe_level_text(f, 0, STRIPE_LEVEL_MARKS, b, &pos, sizeof b), 0);
    EXPECT_STREQ(b, "a:x[b]2b.f2.f2b.f");
}

TEST_F(StripeTextTest, NamesAndEquationNames)
{
    matrix_stripe* s = make({"eq:x", "eq:1.a", "2.a#c.x", "e.z", "", "L.y"});
    char b[STRIPE_EQ_BYTES];
    EXPECT_EQ(stripe_element_eqname(s, 2, b), 0);
    EXPECT_STREQ(b, "");

    // base is the name without operators, known for a factor such as 1.a but empty for an
    // interaction. name succeeds just for plain elements and the empty one; the others give 198.
    struct {
        int i;
        const char* base;
        int name_rc;
        const char* name;
    } cases[] = {
        {0, "x", 0, "x"},  {1, "a", 198, ""}, {2, "", 198, ""},
        {3, "z", 198, ""}, {4, "", 0, ""},    {5, "y", 0, "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(stripe_element_basename(c.i, s, b), 0);
        EXPECT_STREQ(b, c.base);
        EXPECT_EQ(stripe_element_name(c.i, s, b), c.name_rc);
        if (!c.name_rc) {
            EXPECT_STREQ(b, c.name);
        }
    }
    EXPECT_EQ(stripe_element_basename(6, s, b), 1000);
    EXPECT_EQ(stripe_element_name(6, s, b), 1000);
    // Without a stripe the name is the position counted from 1, so index 2 gives 3.
    EXPECT_EQ(stripe_element_name(2, nullptr, b), 0);
    EXPECT_STREQ(b, "3");
}

TEST_F(StripeTextTest, TermList)
{
    matrix_stripe* s = make({"L.x", "1b.a", "2.a", "r3vs1.g", "1b.a#c.w", "e.z", "_cons", "o.v"});
    // stripe_terms_text takes no size, so the buffer must have room for the longest macro.
    std::vector<char> b((size_t)mem_macro_limit());
    ASSERT_EQ(stripe_terms_text(s, b.data()), 0);
    // The list drops the base and omitted marks and _cons, and the interaction 1b.a#c.w is reduced
    // to w.
    EXPECT_STREQ(b.data(), "L.x 1.a 2.a r3vs1.g w e.z v");
    matrix_stripe* cons = make({"_cons"});
    ASSERT_EQ(stripe_terms_text(cons, b.data()), 0);
    EXPECT_STREQ(b.data(), "");
}

}  // namespace
