// Reading stripe element texts into specs: equations, kinds, marks, levels,
// the joined forms, the refusals and their messages, the tokenizer position,
// and the special equation forms mean(), var(), cov(), corr().
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/base/tokenizer.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// Runs a text through the reader and the spec printer, so that one string comparison covers both.
// The fields of the spec stay readable in spec_ after parse() returns, and many tests look at them
// there.
class StripeParseTest : public StripeTest {
protected:
    // Parses text (whole element, current rules, with messages) and gives the
    // spec back as an always-eq:name text, or "rc N".
    std::string parse(const char* text, int mode = STRIPE_PARSE_ELEMENT, int quiet = 0,
                      int version = STRIPE_PARSE_VERSION)
    {
        // The tokenizer may be null because the text is passed directly. The 1 before the text
        // clears spec_ first, so nothing from an earlier parse() survives into this one.
        int rc = stripe_spec_parse(nullptr, &spec_, version, quiet, mode, 1, text);
        // A refusal comes back as text too, so that tables can compare accepted and refused
        // readings in the same way. The fields of spec_ say nothing useful after it.
        if (rc) return "rc " + std::to_string(rc);
        char b[600];
        // Form 3 writes the equation even when there is none, as "_": the text "x" comes back as
        // "_:x".
        EXPECT_EQ(stripe_spec_text(&spec_, 0, b, spec_.eq, sizeof b, 3), 0);
        return b;
    }
    // The element texts of a stripe, form 2 with marks, joined by blanks.
    static std::string texts_of(matrix_stripe* s) { return texts(s); }
    // Shared by parse() and the tests. Each parse() overwrites it, so field checks belong directly
    // after the call they are about.
    stripe_spec spec_;
};

TEST_F(StripeParseTest, ElementsReadBackInCanonicalForm)
{
    // The canonical text puts factor parts before variable parts, so "c.x#1.a" becomes "1.a#c.x"
    // and "x*1.a" becomes "1.a*x". Spellings fold together: "co.x" becomes "o.x", "1bn.a" becomes
    // "1.a", and "/sigma" is the equation sigma with _cons. Where no part has an operator, as in
    // "a#b", there is no interaction, just one plain name holding the sign. A plain element counts
    // one variable even if its name is empty, as in "eq:".
    struct {
        const char* text;
        const char* canonical;
        int kind;
        int nfactors;
        int nvars;
        int omitted;
    } cases[] = {
        {"x", "_:x", STRIPE_PLAIN, 0, 1, 0},
        {"eq:", "eq:", STRIPE_PLAIN, 0, 1, 0},
        {":x", "_:x", STRIPE_PLAIN, 0, 1, 0},
        {"_:x", "_:x", STRIPE_PLAIN, 0, 1, 0},
        {"/sigma", "sigma:_cons", STRIPE_PLAIN, 0, 1, 0},
        {"eq1:L2.gdp", "eq1:L2.gdp", STRIPE_PLAIN, 0, 1, 0},
        {"l.gdp", "_:L.gdp", STRIPE_PLAIN, 0, 1, 0},
        {"o.x", "_:o.x", STRIPE_PLAIN, 0, 1, 1},
        {"co.x", "_:o.x", STRIPE_PLAIN, 0, 1, 1},
        {"oL.x", "_:oL.x", STRIPE_PLAIN, 0, 1, 1},
        {"e.x", "_:e.x", STRIPE_EMPTY, 0, 1, 0},
        {"Le.x", "_:Le.x", STRIPE_EMPTY, 0, 1, 0},
        {"1b.foreign", "_:1b.foreign", STRIPE_FACTOR, 1, 0, 0},
        {"1bn.a", "_:1.a", STRIPE_FACTOR, 1, 0, 0},
        {"2o.rep78", "_:2o.rep78", STRIPE_FACTOR, 1, 0, 1},
        {"3bL.a", "_:3bL.a", STRIPE_FACTOR, 1, 0, 0},
        {"r2vs1.a", "_:r2vs1.a", STRIPE_FACTOR, 1, 0, 0},
        {"ar2vs1.a", "_:ar2vs1.a", STRIPE_FACTOR, 1, 0, 0},
        {"1.a#c.x", "_:1.a#c.x", STRIPE_INTERACTION, 1, 1, 0},
        {"c.x#1.a", "_:1.a#c.x", STRIPE_INTERACTION, 1, 1, 0},
        {"2.rep78#1.foreign", "_:2.rep78#1.foreign", STRIPE_INTERACTION, 2, 0, 0},
        {"1o.a#2o.b", "_:1o.a#2o.b", STRIPE_INTERACTION, 2, 0, 1},
        {"1b.a#2o.b", "_:1b.a#2o.b", STRIPE_INTERACTION, 2, 0, 1},
        {"1.a|2.b", "_:1.a|2.b", STRIPE_INTERACTION, 2, 0, 0},
        {"1.a@2.b#3.c", "_:1.a@2.b#3.c", STRIPE_INTERACTION, 3, 0, 0},
        {"c.x#c.y", "_:c.x#c.y", STRIPE_INTERACTION, 0, 2, 0},
        // A part without operators is a variable part once some part has one.
        {"1.a#x", "_:1.a#c.x", STRIPE_INTERACTION, 1, 1, 0},
        {"x#2.a#y", "_:2.a#c.x#c.y", STRIPE_INTERACTION, 1, 2, 0},
        {"1o.a#co.x", "_:1o.a#co.x", STRIPE_INTERACTION, 1, 1, 1},
        {"1.a#e.x", "_:1.a#e.x", STRIPE_INTERACTION, 1, 1, 0},
        {"x*y", "_:x*y", STRIPE_PRODUCT, 0, 2, 0},
        {"x*1.a", "_:1.a*x", STRIPE_PRODUCT, 1, 1, 0},
        {"x*y@z", "_:x*y*z", STRIPE_PRODUCT, 0, 3, 0},
        {"x@y", "_:x@y", STRIPE_PLAIN, 0, 1, 0},
        {"/sigma x", "sigma x:_cons", STRIPE_PLAIN, 0, 1, 0},
        {"a#b", "_:a#b", STRIPE_PLAIN, 0, 1, 0},
        {"\"my var\"", "_:my var", STRIPE_PLAIN, 0, 1, 0},
        {"\"1.a\"", "_:1.a", STRIPE_FACTOR, 1, 0, 0},
        {"\"my eq\":x", "my eq:x", STRIPE_PLAIN, 0, 1, 0},
        {"\"my eq\" :x", "my eq:x", STRIPE_PLAIN, 0, 1, 0},
        {"`\"\"eq\":x\"'", "eq:x", STRIPE_PLAIN, 0, 1, 0},
        {"d.y:x", "D.y:x", STRIPE_PLAIN, 0, 1, 0},
        {"mean(price):_cons", "mean(price):_cons", STRIPE_PLAIN, 0, 1, 0},
        {"cov(x,x):_cons", "var(x):_cons", STRIPE_PLAIN, 0, 1, 0},
        {"corr(L.x, y):_cons", "corr(L.x,y):_cons", STRIPE_PLAIN, 0, 1, 0},
        {"var(1.a):_cons", "var(1.a):_cons", STRIPE_PLAIN, 0, 1, 0},
        {"mean(1.a):_cons", "mean(1.a):_cons", STRIPE_PLAIN, 0, 1, 0},
        {"eq:x y", "eq:x y", STRIPE_PLAIN, 0, 1, 0},
        {"  x  ", "_:x", STRIPE_PLAIN, 0, 1, 0},
        {"L.", "_:L.", STRIPE_PLAIN, 0, 1, 0},          // an operator without a name
    };
    // The trace adds the text of the row to each failure message, since the checks on the counts
    // alone would not say which row they belong to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Has to run before the field checks below, because it fills spec_.
        EXPECT_EQ(parse(c.text), c.canonical);
        EXPECT_EQ(spec_.kind, c.kind);
        EXPECT_EQ(spec_.nfactors, c.nfactors);
        EXPECT_EQ(spec_.nvars, c.nvars);
        EXPECT_EQ(spec_.omitted, c.omitted);
        // parse() leaves messages switched on here, so this shows that an accepted text prints
        // nothing, even when it was rewritten.
        EXPECT_EQ(out(), "");
    }
}

TEST_F(StripeParseTest, PartsCarryLevelsMarksAndSeparators)
{
    // The variable part is written first but is stored apart from the factors, so factors[0] is a
    // and factors[1] is b. The marks, contrasts, references and separators checked below use those
    // same factor positions.
    ASSERT_EQ(parse("c.x#3bL.a|r2vs1.b"), "_:3bL.a|r2vs1.b#c.x");
    EXPECT_EQ(spec_.factors[0].level, 3);
    EXPECT_STREQ(spec_.factors[0].op, "L");
    EXPECT_STREQ(spec_.factors[0].name, "a");
    EXPECT_EQ(spec_.base[0], 1);
    // A separator is stored at the position of the factor on its left, here the | between a and b.
    EXPECT_EQ(spec_.seps[0], '|');
    EXPECT_EQ(spec_.contrast[1], FV_CON_R);
    // Factor a has no contrast, and -1 says that there is no reference level. Zero could not say
    // so, being a possible level; b takes its reference 1 from r2vs1.
    EXPECT_EQ(spec_.refs[0], -1);
    EXPECT_EQ(spec_.refs[1], 1);
    // Nothing follows b among the factors, so its entry stays 0; the # that joins c.x is not
    // recorded here.
    EXPECT_EQ(spec_.seps[1], 0);
    // The spec printer writes the element's omitted byte, not the per-part marks.
    ASSERT_EQ(parse("oL2.x*e.y"), "_:L2.x*e.y");
    // The o mark of oL2.x is kept for its own part although the printed text lost it, so the marks
    // must be read from the fields and not from the text.
    EXPECT_EQ(spec_.var_omitted[0], 1);
    EXPECT_EQ(spec_.var_empty[1], 1);
    EXPECT_EQ(spec_.omitted, 0);  // not every variable part is omitted
    take();
}

TEST_F(StripeParseTest, RefusalsPrintTheirMessages)
{
    // The same fault gets the same message in either order of the parts, as with "c.x|1.a" and
    // "1.a|x". An empty last part, "1.a#", and a ninth part of one kind both end in "invalid
    // varname". The long name after L. has 33 characters, which is over the limit for a name.
    struct {
        const char* text;
        int rc;
        const char* printed;
    } cases[] = {
        {"/sigma:x", 198, "invalid syntax"},
        {"1.a#1.a", 198, "interaction with duplicate factor variables not allowed"},
        {"1.a#2.a", 198, "interaction with duplicate factor variables not allowed"},
        {"1.a#c.x*2.b", 198, "invalid interaction specification;|'*' may not be used in an interaction"},
        {"x*1.a#2.b", 198, "invalid interaction specification;|'*' may not be used in an interaction"},
        {"1.a@c.x", 198, "invalid interaction specification;|'@' may not be used with continuous variables"},
        {"c.x|1.a", 198, "invalid interaction specification;|'|' may not be used with continuous variables"},
        {"x|1.a", 198, "invalid interaction specification;|'|' may not be used with continuous variables"},
        {"x@1.a", 198, "invalid interaction specification;|'@' may not be used with continuous variables"},
        {"1.a|x", 198, "invalid interaction specification;|'|' may not be used with continuous variables"},
        {"1.a#x*y", 198, "invalid interaction specification;|'*' may not be used in an interaction"},
        {"1.a#", 198, "invalid varname"},
        {"1.a#2.b#3.c#4.d#5.e#6.f#7.g#8.h#9.i", 198, "invalid varname"},
        {"c.a#c.b#c.c#c.d#c.e#c.f#c.g#c.h#c.i", 198, "invalid varname"},
        {"i.a", 198, "i:  operator invalid"},
        {"r.a", 198, "r:  operator invalid"},
        {"i(none).a", 198, "i(none):  operator invalid"},
        {"1.", 198, "invalid varname"},
        {"x.", 198, "x:  operator invalid"},
        {"L.my var", 198, "my var invalid name"},
        {"L.abcdefghijabcdefghijabcdefghijabc", 198,
         "abcdefghijabcdefghijabcdefghijabc invalid name"},
        {"\"eq\"x", 198, "invalid matrix stripe;|\"eq\"x"},
        {"\"x\" y", 198, "invalid matrix stripe;|\"x\" y"},
        {"1bo.a", 198, "1bo:  operator invalid"},
        {"1D.x", 198, "1D:  operator invalid|the 'D' operator is not allowed on factor variables"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The return code is compared through parse(), which turns 198 into "rc 198".
        EXPECT_EQ(parse(c.text), "rc " + std::to_string(c.rc));
        EXPECT_EQ(out(), c.printed);
        // Quiet reads fail the same way without a word.
        EXPECT_EQ(parse(c.text, STRIPE_PARSE_ELEMENT, 1), "rc " + std::to_string(c.rc));
        EXPECT_EQ(out(), "");
    }
}

TEST_F(StripeParseTest, LongEquationNamesAreRefused)
{
    // An equation name may have 127 characters and fails at 128. The name of 504 goes far beyond
    // the limit and must fail with the same code.
    const std::string eq127(127, 'e'), eq128(128, 'e'), cand504(504, 'e');
    EXPECT_EQ(parse((eq127 + ":x").c_str()), eq127 + ":x");
    EXPECT_EQ(parse((eq128 + ":x").c_str()), "rc 198");
    // A search and not an equality, since the test relies only on this part of the message.
    EXPECT_NE(out().find("invalid name"), std::string::npos);
    EXPECT_EQ(parse((cand504 + ":x").c_str(), STRIPE_PARSE_ELEMENT, 1), "rc 198");
    EXPECT_EQ(out(), "");
}

TEST_F(StripeParseTest, ModesReadEquationOrBodyOnly)
{
    // In this mode the whole text is the equation: it gets the canonical operator spelling, and
    // the element name stays empty, hence nothing after the colon.
    EXPECT_EQ(parse("d.y", STRIPE_PARSE_EQ), "D.y:");
    EXPECT_EQ(parse("_", STRIPE_PARSE_EQ), "_:");
    // A blank does not end the name here, as the text is taken whole.
    EXPECT_EQ(parse("my eq", STRIPE_PARSE_EQ), "my eq:");
    EXPECT_EQ(parse("1.a#1.a", STRIPE_PARSE_EQ), "1.a#1.a:");  // not a body: taken as written
    EXPECT_EQ(parse("2.a#c.x", STRIPE_PARSE_BODY), "_:2.a#c.x");
    // The text that was accepted as an equation name just above is refused as a body, because
    // there the duplicate factor counts.
    EXPECT_EQ(parse("1.a#1.a", STRIPE_PARSE_BODY, 1), "rc 198");
    EXPECT_EQ(parse("eq:x", STRIPE_PARSE_BODY), "_:eq:x");  // a body has no equation: one name
}

TEST_F(StripeParseTest, OldRulesReadOnePart)
{
    // No joined forms: a#b and x*y are names, a level is read up to the first dot.
    EXPECT_EQ(parse("x*y", STRIPE_PARSE_ELEMENT, 0, 1000), "_:x*y");
    EXPECT_EQ(spec_.kind, STRIPE_PLAIN);
    // Level 2 is read up to the first dot and the remainder "a#b" is the name of the factor, which
    // is why the kind is a factor and not an interaction.
    EXPECT_EQ(parse("2.a#b", STRIPE_PARSE_ELEMENT, 0, 1000), "_:2.a#b");
    EXPECT_EQ(spec_.kind, STRIPE_FACTOR);
    // What follows the first dot still contains another dot, and without joined forms that is
    // refused.
    EXPECT_EQ(parse("1.a#c.x", STRIPE_PARSE_ELEMENT, 1, 1000), "rc 198");
    EXPECT_EQ(parse("eq:L.x", STRIPE_PARSE_ELEMENT, 0, 1000), "eq:L.x");
    // Equations are taken as written, without the canonical rewrite.
    EXPECT_EQ(parse("d.y:x", STRIPE_PARSE_ELEMENT, 0, 1000), "d.y:x");
    // An equation of this shape is refused because "eq" is taken for an operator. Under the
    // current rules an equation that is no valid body is kept as written.
    EXPECT_EQ(parse("eq.x", STRIPE_PARSE_EQ, 0, 1000), "rc 198");
    EXPECT_EQ(out(), "eq:  operator invalid");
}

// Reading from a tokenizer takes one element per call and leaves the rest for the next, so a
// caller can loop over a list. Reading from a text leaves the tokenizer alone.
TEST_F(StripeParseTest, TokenizerIsLeftAfterEachElement)
{
    tok_state t;
    tok_begin(&t, "1.a#c.x  eq:L.y \"my eq\":_cons rest");
    // The blanks after the first element stay for the next call, which has to skip them.
    ASSERT_EQ(stripe_spec_parse_tok(&t, &spec_, STRIPE_PARSE_VERSION, 0, 0, 1), 0);
    EXPECT_EQ(spec_.kind, STRIPE_INTERACTION);
    // With a null text this function reads from the tokenizer just as stripe_spec_parse_tok does,
    // so both can be mixed on one list.
    ASSERT_EQ(stripe_spec_parse(&t, &spec_, STRIPE_PARSE_VERSION, 0, 0, 1, nullptr), 0);
    EXPECT_STREQ(spec_.eq, "eq");
    EXPECT_STREQ(spec_.vars[0].op, "L");
    ASSERT_EQ(stripe_spec_parse_tok(&t, &spec_, STRIPE_PARSE_VERSION, 0, 0, 1), 0);
    EXPECT_STREQ(spec_.eq, "my eq");
    // The blank before "rest" is still there: reading stops directly behind the element and does
    // not look for the next one.
    EXPECT_STREQ(t.pos, " rest");

    // With a text the caller's tokenizer does not move.
    tok_begin(&t, "abc def");
    ASSERT_EQ(stripe_spec_parse(&t, &spec_, STRIPE_PARSE_VERSION, 0, 0, 1, "x"), 0);
    // The first word is still the next token, although a different text was parsed in between.
    EXPECT_STREQ(tok_next(&t, " "), "abc");
}

TEST_F(StripeParseTest, InitFlagKeepsOrClearsTheSpec)
{
    // Leaves the equation eq in spec_, which the next call must not wipe.
    ASSERT_EQ(parse("eq:x"), "eq:x");
    // The init flag is 0 and the mode reads the body only, so the name and operator are replaced
    // while the equation stays. This serves callers that read the two halves separately; with the
    // flag at 1 the equation would be cleared.
    ASSERT_EQ(stripe_spec_parse(nullptr, &spec_, STRIPE_PARSE_VERSION, 0, STRIPE_PARSE_BODY, 0,
                                "L.y"),
              0);
    EXPECT_STREQ(spec_.eq, "eq");  // kept: only the body was read
    EXPECT_STREQ(spec_.vars[0].op, "L");
}

TEST_F(StripeParseTest, ValueLabelLevels)
{
    // The order of the two variables matters: foreign becomes variable 0 and plain variable 1, and
    // the label names below are attached by those positions.
    ASSERT_EQ(var_add("foreign", ST_BYTE), 0);
    ASSERT_EQ(var_add("plain", ST_BYTE), 0);
    // Each insert works on the block that the call inside it returns, so the calls have to stay
    // nested. The label origin then maps 0 to Domestic and 1 to Foreign.
    vlab_insert(vlab_insert(vlab_new_block("origin", 0, 0), 0, "Domestic", 0), 1, "Foreign", 1);
    snprintf(ds_current->vlnames[0], DS_NAME_BYTES, "origin");
    take();
    // The label text is translated to its value at reading time, so the spec holds level 1 and
    // prints as if "1.foreign" had been typed.
    EXPECT_EQ(parse("i(\"Foreign\").foreign"), "_:1.foreign");
    EXPECT_EQ(parse("b(\"Domestic\").foreign#c.x"), "rc 198");  // b takes no label text
    take();
    // Three ways to fail with 111, each with its own message: the label exists but lacks the text,
    // the variable has no label, and the variable names a label that is not defined.
    EXPECT_EQ(parse("i(\"Other\").foreign"), "rc 111");
    EXPECT_EQ(out(), "\"Other\" not found in value label origin");
    EXPECT_EQ(parse("i(\"One\").plain"), "rc 111");
    EXPECT_EQ(out(), "variable plain does not have a value label");
    snprintf(ds_current->vlnames[1], DS_NAME_BYTES, "gone");  // a label never defined
    EXPECT_EQ(parse("i(\"One\").plain"), "rc 111");
    EXPECT_EQ(out(), "One not found");
    // An unknown variable also gives 111, and the quiet flag suppresses its message.
    EXPECT_EQ(parse("i(\"One\").nosuch", STRIPE_PARSE_ELEMENT, 1), "rc 111");
    EXPECT_EQ(out(), "");
}

TEST_F(StripeParseTest, SpecialForms)
{
    // ok and special answer different questions. A text that is not a recognised form, such as
    // "cov(x,y,z)" or "price", has ok 1 and no special kind and stays as written; "mean(1.a)" is
    // the row with ok 0. Equal arguments fold: cov(x,x) and corr(x) both become var(x).
    struct {
        const char* text;
        int ok;
        int special;
        const char* result;
    } cases[] = {
        {"var(x,x)", 1, STRIPE_SPECIAL_VAR, "var(x)"},
        {"cov(x,x)", 1, STRIPE_SPECIAL_VAR, "var(x)"},
        {"corr(x)", 1, STRIPE_SPECIAL_VAR, "var(x)"},
        {"cov(x, y)", 1, STRIPE_SPECIAL_COV, "cov(x,y)"},
        {"corr(L.x,y)", 1, STRIPE_SPECIAL_CORR, "corr(L.x,y)"},
        {"var(e.x)", 1, STRIPE_SPECIAL_VAR, "var(e.x)"},
        {"mean(price)", 1, STRIPE_SPECIAL_MEAN, "mean(price)"},
        {"mean(1.a)", 0, STRIPE_SPECIAL_NONE, "mean(1.a)"},
        {"var(1.a)", 1, STRIPE_SPECIAL_NONE, "var(1.a)"},
        {"cov(x,y,z)", 1, STRIPE_SPECIAL_NONE, "cov(x,y,z)"},
        {"var(x", 1, STRIPE_SPECIAL_NONE, "var(x"},
        {"price", 1, STRIPE_SPECIAL_NONE, "price"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is rewritten in place, so each row needs a writable copy with the full size of
        // an equation name; the table holds string literals.
        char text[STRIPE_EQ_BYTES];
        snprintf(text, sizeof text, "%s", c.text);
        // Neither start value is a wanted answer, so an output that was never written fails the
        // checks.
        int ok = -1, special = -1;
        stripe_spec body;
        // The call returns 0 even for the row with ok 0. A caller has to test ok as well as the
        // return code.
        ASSERT_EQ(stripe_text_special(nullptr, &body, &ok, &special, text), 0);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(special, c.special);
        EXPECT_STREQ(text, c.result);
    }
    // A plain name passes the special check only when it could be a variable name.
    struct {
        // The argument must have the shape of a variable name: a leading underscore passes, while
        // a leading digit, a blank or a hyphen inside makes the form an ordinary name.
        const char* text;
        int special;
    } names[] = {{"var(x)", STRIPE_SPECIAL_VAR}, {"var(_b1)", STRIPE_SPECIAL_VAR},
                 {"var(1x)", STRIPE_SPECIAL_NONE}, {"var(my var)", STRIPE_SPECIAL_NONE},
                 {"var(a-b)", STRIPE_SPECIAL_NONE}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.text);
        char text[STRIPE_EQ_BYTES];
        snprintf(text, sizeof text, "%s", c.text);
        int ok = 0, special = -1;
        stripe_spec body;
        ASSERT_EQ(stripe_text_special(nullptr, &body, &ok, &special, text), 0);
        EXPECT_EQ(special, c.special);
    }
    // Ten bytes over the size of an equation buffer: STRIPE_EQ_BYTES + 9 letters and the closing
    // zero.
    char longtext[STRIPE_EQ_BYTES + 10];
    memset(longtext, 'v', sizeof longtext - 1);
    longtext[sizeof longtext - 1] = '\0';
    int ok = 0, special = 0;
    stripe_spec body;
    // Too long a text is a real failure with a return code, unlike an unrecognised form, which
    // returns 0.
    EXPECT_EQ(stripe_text_special(nullptr, &body, &ok, &special, longtext), 198);
    take();
}

TEST_F(StripeParseTest, ParsedSpecsBuildStripes)
{
    // Specs appended to a stripe and read back give the same canonical text.
    matrix_stripe* s = stripe_new("P", STRIPE_USER_COLS, 4);
    // The stripe has room for four elements, one for each text below.
    ASSERT_NE(s, nullptr);
    const char* texts[] = {"eq:1b.a#c.x", "eq:2.a#c.x", "D.y:r2vs1.f", "x*y"};
    for (const char* t : texts) {
        // One spec is reused for all texts and cleared at each read. Since the stripe is printed
        // after the loop, its elements must not depend on what spec_ holds by then.
        ASSERT_EQ(stripe_spec_parse(nullptr, &spec_, STRIPE_PARSE_VERSION, 0, 0, 1, t), 0) << t;
        ASSERT_EQ(stripe_append_spec(&spec_, s), 0) << t;
    }
    // This form leaves out an absent equation, so x*y stands without a prefix even right after an
    // element of D.y.
    EXPECT_EQ(texts_of(s), "eq:1b.a#c.x eq:2.a#c.x D.y:r2vs1.f x*y");
    stripe_delete(STRIPE_USER_COLS, "P");
}

}  // namespace

namespace {

TEST_F(StripeParseTest, MatrixNamesUseTheElementReader)
{
    // Naming a matrix needs it to exist, so A is stored first with one row and four columns, one
    // for each label below.
    store("A", 1, 4, {1, 2, 3, 4});
    // Both "_" and a null pointer leave the element without an equation, and "cov(x,x)" is stored
    // as var(x), as when reading a single element.
    const char* eqs[] = {"d.y", "_", "cov(x,x)", nullptr};
    const char* terms[] = {"1b.a#c.x", "x*y", "L.z", "1.f|2.g"};
    ASSERT_EQ(mat_names_set("A", NK_MATRIX, MAT_COLS, 4, eqs, terms), 0) << out();
    EXPECT_EQ(texts(stripe_find(STRIPE_USER_COLS, "A")), "D.y:1b.a#c.x x*y var(x):L.z 1.f|2.g");
    char e[MAT_LABEL_MAX + 1], op[MAT_LABEL_MAX + 1], nm[MAT_LABEL_MAX + 1];
    // Positions count from 0, so this is the third column. Its label comes back in three pieces:
    // equation, operator and name.
    ASSERT_TRUE(mat_names_get("A", NK_MATRIX, MAT_COLS, 2, e, op, nm));
    EXPECT_STREQ(e, "var(x)");
    EXPECT_STREQ(op, "L");
    EXPECT_STREQ(nm, "z");
    ASSERT_TRUE(mat_names_get("A", NK_MATRIX, MAT_COLS, 3, e, op, nm));
    // A joined element has no single operator, so the operator piece is empty and the whole text
    // is in the name.
    EXPECT_STREQ(op, "");
    EXPECT_STREQ(nm, "1.f|2.g");

    // A refused label leaves the old names in place.
    const char* bad[] = {"x", "1.a#1.a", "y", "z"};
    // The first label is valid and the second is refused. The names read back below are the old
    // ones in all four columns, so labels are not written one by one as they are read.
    EXPECT_EQ(mat_names_set("A", NK_MATRIX, MAT_COLS, 4, nullptr, bad), 198);
    EXPECT_EQ(out(), "interaction with duplicate factor variables not allowed");
    EXPECT_EQ(texts(stripe_find(STRIPE_USER_COLS, "A")), "D.y:1b.a#c.x x*y var(x):L.z 1.f|2.g");
    // Three characters more than the 127 that an equation name may have, so the matrix call is
    // shown to apply the same limit as the reader.
    const std::string q(130, 'q');
    const char* long_eq[] = {"x", q.c_str(), "y", "z"};
    EXPECT_EQ(mat_names_set("A", NK_MATRIX, MAT_COLS, 4, long_eq, terms), 198);
    EXPECT_NE(out().find("invalid name"), std::string::npos);
}

}  // namespace
