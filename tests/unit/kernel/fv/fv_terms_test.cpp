// Factor-variable terms of expressions (canonical texts, values, coefficient
// columns) and factor specifications resolved against a coefficient stripe
// (levels, marks, bases, balance, name lists).

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_services.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_fvspec.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Reads short texts into expression terms and factor varlists, then compares what the kernel makes
// of them with literal results. Terms go through fv_expr_term_parse into an fv_expr_term, which is
// then written back, evaluated at an observation or looked up in a stripe. Varlists go through
// parse() into g_parse.fv, and stripe_fv_spec_check fills in their levels, marks and base from the
// stripe that make() built. The dataset, g_parse and the named stripes are shared state, so SetUp
// creates the variables before a text refers to them, and TearDown clears levels and stripes
// before the base fixture's own teardown.
class FvTermsTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        for (const char* v : {"rep", "a", "b", "x", "z"}) add_var(v, ST_DOUBLE);
        add_obs(3);
        take();
    }
    void TearDown() override
    {
        // Each level is cleared because fv_varlist_set_level can move a list away from where the
        // parser left it.
        for (int l = 0; l < FV_LEVELS; ++l) fv_clear_level(l);
        stripe_delete(STRIPE_USER_COLS, "T");
        stripe_delete(STRIPE_EST, "colnames");
        DataCmdTest::TearDown();
    }

    // The canonical text of a term text read against the dataset.
    std::string canonical(const char* text, int cap = 200)
    {
        fv_expr_term t;
        EXPECT_EQ(fv_expr_term_parse(text, nullptr, 0, &t), 0) << text;
        std::vector<char> buf((size_t)cap);
        const int rc = fv_expr_term_text(buf.data(), cap, &t, nullptr, 0);
        // A failure comes back as text, so one string comparison covers both outcomes: code 1000
        // reads rc1000.
        return rc ? "rc" + std::to_string(rc) : std::string(buf.data());
    }

    // A stripe of element texts (kind, name).
    static matrix_stripe* make(const std::vector<const char*>& elements, int kind = STRIPE_USER_COLS,
                               const char* name = "T")
    {
        // Deleting first lets a test call make() again under the same name; a pointer from the
        // earlier call must not be used afterwards.
        stripe_delete(kind, name);
        matrix_stripe* s = stripe_new(name, kind, (int)elements.size());
        EXPECT_NE(s, nullptr);
        for (const char* e : elements) {
            stripe_spec spec;
            EXPECT_EQ(stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 0, 0, 1, e), 0) << e;
            EXPECT_EQ(stripe_append_spec(&spec, s), 0) << e;
        }
        return s;
    }

    // Parses a factor-variable varlist into g_parse.fv.
    fv_varlist* parse(const char* text)
    {
        parse_ctx_reset_flags(&g_parse);
        g_parse.fv_elem = 1;
        g_parse.ts_elem = ELEM_OPTIONAL;
        // Reset so that the returned list can only come from this parse, not from an earlier one.
        g_parse.fv = nullptr;
        EXPECT_EQ(fv_varlist_parse(&g_tok, &g_parse, text, 1), 0) << text;
        return g_parse.fv;
    }

    // "marks" of a resolved factor: one digit per level, 1 when omitted.
    static std::string marks(const fv_fvar* f)
    {
        std::string s;
        // Digits follow the position in levels, not the level value: with levels 1 to 5, 10101
        // leaves levels 2 and 4 in.
        for (int k = 0; k < f->nlevels; ++k) s += f->omit[k] ? '1' : '0';
        return s;
    }
};

TEST_F(FvTermsTest, CanonicalTextsOfTerms)
{
    struct row {
        const char* term;  // as written
        const char* text;  // canonical
    };
    // Operators come out in capitals while variable names keep their case. A part with a level
    // gains a leading I, a continuous part of an interaction keeps its C, and a lone plain
    // variable stays bare.
    const row rows[] = {
        {"x", "x"},
        {"o.x", "O.x"},
        {"2.rep", "I2.rep"},
        {"1b.rep", "I1B.rep"},
        {"2o.rep", "I2O.rep"},
        {"1.a#2b.b#c.x", "I1.a#I2B.b#C.x"},
        {"1.a#co.x", "I1.a#CO.x"},
        {"c.x#c.z", "C.x#C.z"},
    };
    for (const row& r : rows) EXPECT_EQ(canonical(r.term), r.text) << r.term;
    // Unique abbreviations are read as the full names.
    EXPECT_EQ(canonical("2.re#c.z"), "I2.rep#C.z");
    // A buffer too small for the text and its NUL gives 1000.
    EXPECT_EQ(canonical("1.a#2b.b#c.x", 14), "rc1000");
    // The text is 4 + 1 + 5 + 1 + 3 = 14 characters long, so 15 bytes is the smallest buffer that
    // holds it with its NUL.
    EXPECT_EQ(canonical("1.a#2b.b#c.x", 15), "I1.a#I2B.b#C.x");
}

TEST_F(FvTermsTest, OperatedPartsKeepTheirOperatorText)
{
    fv_expr_term t;
    ASSERT_EQ(fv_expr_term_parse("3L.x", nullptr, 0, &t), 0);
    char buf[64];
    ASSERT_EQ(fv_expr_term_text(buf, sizeof buf, &t, nullptr, 0), 0);
    EXPECT_STREQ(buf, "I3L.x");
    ASSERT_EQ(fv_expr_term_parse("3oL.x", nullptr, 0, &t), 0);
    ASSERT_EQ(fv_expr_term_text(buf, sizeof buf, &t, nullptr, 0), 0);
    EXPECT_STREQ(buf, "I3OL.x");
    ASSERT_EQ(fv_expr_term_parse("oL.x", nullptr, 0, &t), 0);
    ASSERT_EQ(fv_expr_term_text(buf, sizeof buf, &t, nullptr, 0), 0);
    EXPECT_STREQ(buf, "OL.x");
}

TEST_F(FvTermsTest, ProductsEmptyCellsAndUnknownNames)
{
    fv_expr_term t;
    EXPECT_EQ(fv_expr_term_parse("x*z", nullptr, 0, &t), 0);
    // A product is no parse error: the call returns 0, and kind 0 with no continuous part tells
    // the caller that no term was read.
    EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(t.ncont, 0);
    EXPECT_EQ(fv_expr_term_parse("e.x", nullptr, 0, &t), 1000);
    // The 1000 for e.x comes without a message, while the unknown name below gives 111 and prints
    // one.
    EXPECT_EQ(out(), "");
    EXPECT_EQ(fv_expr_term_parse("2.nosuch", nullptr, 0, &t), 111);
    EXPECT_EQ(out(), "variable nosuch not found");
    // Against a name table of its own.
    const char names[2][33] = {"alpha", "beta"};
    EXPECT_EQ(fv_expr_term_parse("2.al#c.beta", names, 2, &t), 0);
    // Positions in the name table count from 1, so alpha, found by its abbreviation al, is 1 and
    // beta is 2.
    EXPECT_EQ(t.factor_var[0], 1);
    EXPECT_EQ(t.cont_var[0], 2);
}

TEST_F(FvTermsTest, ValuesAtObservations)
{
    put(var("rep"), {2, 3, MISSING_DOT + 1});   // .a in obs 3
    put(var("a"), {2.7, 1, 1});
    put(var("x"), {3.5, 1e300, MISSING_DOT});
    put(var("z"), {2, 1e300, 1});
    struct row {
        const char* term;
        double v1, v2, v3;
    };
    const double M = MISSING_DOT;
    // A missing variable makes the whole term missing, even where the indicator is 0 or the part
    // is omitted. Otherwise a level that does not match gives 0, as for 2.a#c.x in observation 2,
    // where a is 1 and x is 1e300.
    const row rows[] = {
        {"2.rep", 1, 0, M},
        {"1b.rep", 0, 0, M},
        {"2o.rep", 0, 0, M},
        {"o.x", 0, 0, M},
        {"2.a#c.x", 3.5, 0, M},        // 2.7 counts as level 2; obs 3 reads x though a is 1
        {"1.a#c.x#c.z", 0, M, M},      // the product overflows into the missing range
        {"1b.a#c.z", 0, 1e300, 1},     // base marks do not enter an interaction's value
    };
    for (const row& r : rows) {
        fv_expr_term t;
        ASSERT_EQ(fv_expr_term_parse(r.term, nullptr, 0, &t), 0) << r.term;
        // Observations count from 1. The exact comparison also works for missing results, because
        // MISSING_DOT equals itself, unlike a NaN.
        EXPECT_EQ(fv_expr_term_value(&t, 1), r.v1) << r.term;
        EXPECT_EQ(fv_expr_term_value(&t, 2), r.v2) << r.term;
        EXPECT_EQ(fv_expr_term_value(&t, 3), r.v3) << r.term;
    }
}

TEST_F(FvTermsTest, ColumnOfATermInAStripe)
{
    matrix_stripe* s = make({"1b.rep", "2.rep", "eq2:1.a#c.x", "x", "_cons"});
    fv_expr_term t;
    ASSERT_EQ(fv_expr_term_parse("2.rep", nullptr, 0, &t), 0);
    EXPECT_EQ(fv_expr_term_column(nullptr, 0, &t, s, 5), 1);
    ASSERT_EQ(fv_expr_term_parse("1.a#c.x", nullptr, 0, &t), 0);
    // The result is an index from 0, and the equation plays no part in the match: 1.a#c.x is found
    // at eq2:1.a#c.x.
    EXPECT_EQ(fv_expr_term_column(nullptr, 0, &t, s, 5), 2);
    // Only the first limit elements are searched.
    EXPECT_EQ(fv_expr_term_column(nullptr, 0, &t, s, 2), -1);
    // The message shows the canonical text of the term, not the text as it was typed.
    EXPECT_EQ(out(), "regressor I1.a#C.x not found");
    ASSERT_EQ(fv_expr_term_parse("3.rep", nullptr, 0, &t), 0);
    EXPECT_EQ(fv_expr_term_column(nullptr, 0, &t, s, 5), -1);
    EXPECT_EQ(out(), "regressor I3.rep not found");
    // Without a stripe the answer is also -1, but nothing is printed.
    EXPECT_EQ(fv_expr_term_column(nullptr, 0, &t, nullptr, 5), -1);
    EXPECT_EQ(out(), "");
}

TEST_F(FvTermsTest, FactorsTakeLevelsMeansAndBaseFromTheStripe)
{
    matrix_stripe* s = make({"1b.rep", "2.rep", "3.rep", "4.rep", "5.rep", "x", "_cons"});
    for (int i = 0; i < 5; ++i) {
        stripe_element_set_sumw(10, i, s);
        stripe_element_set_mean(0.2, i, s);
    }
    stripe_element_set_mean(4.5, 5, s);
    fv_varlist* v = parse("i.rep x");
    uint8_t balanced = 0;
    // The last argument admits continuous terms; x in this list needs it, whereas the lists of
    // factors alone below pass 0.
    ASSERT_EQ(stripe_fv_spec_check(&balanced, s, v, 1), 0);
    const fv_fvar* f = v->fvars[0];
    ASSERT_EQ(f->nlevels, 5);
    EXPECT_EQ(f->levels[4], 5);
    EXPECT_EQ(marks(f), "00000");
    // The base is the level that carries the b mark in the stripe, here 1b.rep.
    EXPECT_EQ(f->base_value, 1);
    // Shares are the means stored on the level elements, and the mean of x comes from element 5 in
    // the same way.
    EXPECT_EQ(f->shares[2], 0.2);
    EXPECT_EQ(v->svars[0]->mean, 4.5);
    EXPECT_EQ(balanced, 1);

    // Unequal sums of weights clear the balanced flag.
    stripe_element_set_sumw(7, 2, s);
    v = parse("i.rep");
    // The flag still holds 1 from the call above, so reading 0 shows that the check writes it in
    // both cases.
    ASSERT_EQ(stripe_fv_spec_check(&balanced, s, v, 0), 0);
    EXPECT_EQ(balanced, 0);

    // Listed levels keep all levels, marking the ones not listed.
    v = parse("i(2 4).rep");
    ASSERT_EQ(stripe_fv_spec_check(nullptr, s, v, 0), 0);
    EXPECT_EQ(marks(v->fvars[0]), "10101");
    // Under the p and q contrasts a listed value is a position.
    v = parse("i(3).rep");
    // The contrast is set on the parsed factor before the check, which reads it to decide whether
    // 3 is a level or a position.
    v->fvars[0]->contrast = 9;
    ASSERT_EQ(stripe_fv_spec_check(nullptr, s, v, 0), 0);
    EXPECT_EQ(marks(v->fvars[0]), "11011");
    v = parse("i(7).rep");
    v->fvars[0]->contrast = 11;
    // Position 7 lies beyond the five levels and gives 175 silently; a listed level value that is
    // absent gives 111 with a message, as in ResolutionFailures.
    EXPECT_EQ(stripe_fv_spec_check(nullptr, s, v, 0), 175);
    EXPECT_EQ(out(), "");
}

TEST_F(FvTermsTest, ResolutionFailures)
{
    matrix_stripe* s = make({"1b.rep", "2.rep", "3.rep", "4.rep", "5.rep", "x", "z", "_cons"});
    struct row {
        const char* list;   // varlist
        int allow_cont;     // continuous terms allowed
        int rc;             // code
        const char* text;   // message
    };
    // Variables a and b exist in the dataset, so these lists parse and the failure comes from the
    // stripe. The last row allows continuous terms, which gets it past the two 198 refusals and on
    // to the lookup of b.
    const row rows[] = {
        {"i(6).rep", 0, 111, "level 6 of factor rep not found in e(b)"},
        {"ibn.rep", 0, 198, "base level for factor rep required"},
        {"i.a", 0, 111, "factor a not found in e(b)"},
        {"c.x", 0, 198, "only factor variables and their interactions are allowed"},
        {"c.x#c.z", 0, 198, "interactions without factor variables are not allowed"},
        {"c.x#c.b", 1, 111, "factor b not found in e(b)"},
    };
    for (const row& r : rows) {
        fv_varlist* v = parse(r.list);
        EXPECT_EQ(stripe_fv_spec_check(nullptr, s, v, r.allow_cont), r.rc) << r.list;
        // Reading the output in each pass also empties it, so a message cannot leak into the next
        // row.
        EXPECT_EQ(out(), r.text) << r.list;
    }
}

TEST_F(FvTermsTest, EquationsAsTheSpecialFactor)
{
    add_var("_eqns", ST_BYTE);
    matrix_stripe* s = make({"eq1:x", "eq2:x", "eq3:x"});
    fv_varlist* v = parse("i._eqns");
    ASSERT_EQ(stripe_fv_spec_check(nullptr, s, v, 0), 0);
    const fv_fvar* f = v->fvars[0];
    ASSERT_EQ(f->nlevels, 3);
    // Levels are the equation numbers 1 to 3, not names.
    EXPECT_EQ(f->levels[2], 3);
    // Each equation has share 1, not one third as a balanced factor would.
    EXPECT_EQ(f->shares[1], 1);
    EXPECT_EQ(marks(f), "000");
    v = parse("i(2)._eqns");
    ASSERT_EQ(stripe_fv_spec_check(nullptr, s, v, 0), 0);
    EXPECT_EQ(marks(v->fvars[0]), "101");
    v = parse("i(4)._eqns");
    // A listed equation number past the last one is refused with 175, like a position out of
    // range.
    EXPECT_EQ(stripe_fv_spec_check(nullptr, s, v, 0), 175);
    // A stripe without equations has one level.
    s = make({"x", "z"});
    v = parse("i._eqns");
    ASSERT_EQ(stripe_fv_spec_check(nullptr, s, v, 0), 0);
    EXPECT_EQ(v->fvars[0]->nlevels, 1);
    EXPECT_EQ(out(), "");
}

TEST_F(FvTermsTest, NameListsOfTheCoefficientStripe)
{
    matrix_stripe* s = make({"1b.rep", "2.rep", "x", "L.z", "_cons"});
    char** names = nullptr;
    int n = 0;
    ASSERT_EQ(stripe_name_list(s, "_eqns", &names, &n), 0);
    std::string all;
    for (int i = 0; i < n; ++i) all += std::string(i ? " " : "") + names[i];
    // The caller owns the list and frees it with the count it was given.
    stripe_string_list_free(names, n);
    // Levels collapse into one name, L.z loses its operator, _cons is left out and the extra name
    // goes last.
    EXPECT_EQ(all, "rep x z _eqns");
    // This extra name has 33 characters, 26 letters and 7 digits, and is refused.
    EXPECT_EQ(stripe_name_list(s, "abcdefghijklmnopqrstuvwxyz0123456", &names, &n), 9999);
    take();

    // The dialog lists of the current estimates, and how many factor
    // combinations fit under the limit.
    make({"1b.a", "2.a", "1b.b", "2.b", "1b.c", "2.c", "x", "L.z", "_cons"}, STRIPE_EST, "colnames");
    auto list = [](int type) {
        char** l = nullptr;
        int k = 0;
        EXPECT_EQ(stripe_fv_name_lists(&k, type, &l), 0);
        std::string t;
        for (int i = 0; i < k; ++i) t += std::string(i ? " " : "") + l[i];
        stripe_string_list_free(l, k);
        return t;
    };
    EXPECT_EQ(list(STRIPE_LIST_FACTORS), "a b c");
    // Here the operator stays, so L.z is listed as such, unlike in stripe_name_list.
    EXPECT_EQ(list(STRIPE_LIST_CONTINUOUS), "x L.z");
    EXPECT_EQ(list(STRIPE_LIST_AT), "a b c x L.z");
    EXPECT_EQ(list(STRIPE_LIST_COMBINATIONS), "a b c a#b a#c b#c a#b#c");
    // Type 4 is no error: the call returns 0 with an empty list.
    EXPECT_EQ(list(4), "");

    // Combinations are added by whole orders while the total fits. Eight factors give 8 + 28 + 56
    // + 70 = 162, and fifth order would make 218. Nine stop at 9 + 36 + 84 = 129, twelve at 12 +
    // 66 = 78, and twenty keep the single factors, since pairs would make 210.
    const int counts[][2] = {{8, 162}, {9, 129}, {12, 78}, {20, 20}};
    for (const auto& c : counts) {
        std::vector<std::string> texts;
        for (int i = 1; i <= c[0]; ++i) texts.push_back("1.f" + std::to_string(i));
        std::vector<const char*> el;
        // The pointers refer into texts, so texts must be complete before they are taken; a later
        // push_back could move the strings.
        for (const std::string& t : texts) el.push_back(t.c_str());
        make(el, STRIPE_EST, "colnames");
        char** l = nullptr;
        int k = 0;
        ASSERT_EQ(stripe_fv_name_lists(&k, STRIPE_LIST_COMBINATIONS, &l), 0);
        EXPECT_EQ(k, c[1]) << c[0] << " factors";
        // Lower orders come first, so the last entry is the last triple, which shows that no
        // fourth-order term was added.
        if (c[0] == 9) EXPECT_STREQ(l[k - 1], "f7#f8#f9");
        stripe_string_list_free(l, k);
    }
}

TEST_F(FvTermsTest, IsClearCountsObjectsLeftBehind)
{
    EXPECT_EQ(run(fv_cmd_isclear, "zero"), 0);
    EXPECT_EQ(out(), "checking no FV elements are left in memory:  passed");
    // A varlist parsed at a scratch level is found by the full check only.
    parse("i.rep");
    // Moving the list to level 3 hides it from the zero check, which still passes, and leaves it
    // for the full check to report with code 9.
    fv_varlist_set_level(g_parse.fv, 3);
    EXPECT_EQ(run(fv_cmd_isclear, "zero"), 0);
    take();
    EXPECT_EQ(run(fv_cmd_isclear, ""), 9);
    const std::string text = out();
    EXPECT_NE(text.find("FAILED: found "), std::string::npos) << text;
    EXPECT_EQ(run(fv_cmd_isclear, "all"), 198);
    // The list sits at level 3, so clearing that level removes it; g_parse.fv would then dangle
    // and is reset.
    fv_clear_level(3);
    g_parse.fv = nullptr;
}

}  // namespace
