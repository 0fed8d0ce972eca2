// Stripes from and to variable lists: plain varlists with time-series
// operators, expanded factor-variable varlists (levels, base and omitted
// marks, slashes, interactions, means and sums of weights), and elements
// back to variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/fv/fv.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/interp/exec.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/base/version.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// The data are chosen so that results can be worked out by hand. Level n of a occurs n times in
// the 6 observations, and x runs from 1 to 6.
class StripeVarlistTest : public StripeTest {
protected:
    void SetUp() override
    {
        StripeTest::SetUp();
        add_var("a", ST_BYTE);
        add_var("b", ST_BYTE);
        add_var("x", ST_DOUBLE);
        add_var("y", ST_DOUBLE);
        add_var("price", ST_DOUBLE);
        add_obs(6);
        put(var("a"), {1, 2, 2, 3, 3, 3});
        put(var("b"), {1, 2, 1, 2, 1, 2});
        put(var("x"), {1, 2, 3, 4, 5, 6});
        put(var("y"), {2, 2, 2, 2, 2, 2});
        put(var("price"), {1, 1, 1, 1, 1, 1});
        take();
    }
    void TearDown() override
    {
        // The levels scanned by expand() are kept outside the fixture object, so they are cleared
        // here before the base class tears down. Otherwise one test's levels could reach the next.
        for (int l = 0; l < FV_LEVELS; ++l) fv_clear_level(l);
        StripeTest::TearDown();
    }

    // Parses a factor-variable varlist into g_parse, scans the levels over
    // all observations and expands the columns.
    fv_varlist* expand(const std::string& line)
    {
        // The order is fixed: parsing fills g_parse.fv, the scan finds the levels in the data, and
        // the expansion turns them into columns. The checks are EXPECT because ASSERT cannot be
        // used in a function that returns a value. The result is g_parse.fv itself, not a copy.
        set_line(line);
        g_parse.fv_elem = 1;
        g_parse.ts_elem = ELEM_OPTIONAL;
        EXPECT_EQ(parse_command_line(&g_parse, &g_tok), 0) << line;
        EXPECT_EQ(fv_levels_from_sample(0, g_parse.fv, &g_parse, 0), 0) << line;
        EXPECT_EQ(fv_terms_expand(g_parse.fv), 0) << line;
        return g_parse.fv;
    }

    // Element texts without marks, joined by blanks.
    static std::string bare(matrix_stripe* s)
    {
        std::string all;
        for (int i = 0; i < s->nel; i++) {
            char b[512];
            EXPECT_EQ(stripe_element_text(s, i, 0, 0, sizeof b, 2, 0, b), 0);
            all += (i ? " " : "") + std::string(b);
        }
        return all;
    }
    static std::string omitted(matrix_stripe* s)
    {
        std::string all;
        for (int i = 0; i < s->nel; i++) all += s->slots[i].el->omitted ? '1' : '0';
        return all;
    }
};

TEST_F(StripeVarlistTest, PlainVarlistWithOperators)
{
    parse_ctx ctx{};
    int32_t vars[3];
    parse_ts_slot slots[3];
    ctx.vars = vars;
    ctx.ts_slots = slots;
    // The first field of the record is the lag, so this one stands for L. Slot 0 points to it, and
    // the other two slots hold a null record because they have no operator.
    ctx.ts_recs[0] = tsop_rec{1, 0, 0, {}};
    ctx.ts_nrecs = 1;
    // An operated entry names its variable through its pair (the list itself
    // may hold a temporary variable in its place).
    vars[0] = var("price");
    slots[0] = parse_ts_slot{&ctx.ts_recs[0], var("x")};
    vars[1] = var("x");
    slots[1] = parse_ts_slot{nullptr, var("x")};
    vars[2] = var("y");
    slots[2] = parse_ts_slot{nullptr, var("y")};
    matrix_stripe* s = stripe_new("V", STRIPE_USER_COLS, 4);
    // Columns 0 to 3, end not included, plus the constant asked for by the last argument use the
    // capacity of 4 exactly. The first text is L.x and not L.price, since the slot's variable wins
    // over the list's.
    ASSERT_EQ(stripe_fill_from_varlist(s, 0, 3, &ctx, "eq", 1), 0);
    EXPECT_EQ(texts(s), "eq:L.x eq:x eq:y eq:_cons");
    EXPECT_EQ(s->neq, 1);
    EXPECT_EQ(s->nop, 1);
    EXPECT_EQ(s->nname, 3) << "L.x and x share the name entry";
    EXPECT_EQ(s->nterm, 4);
    EXPECT_EQ(s->slots[0].el->term == s->slots[1].el->term, false);
    // Without operator records every entry is the list's own variable.
    ctx.ts_nrecs = 0;
    matrix_stripe* t = stripe_new("W", STRIPE_USER_COLS, 2);
    ASSERT_EQ(stripe_fill_from_varlist(t, 0, 2, &ctx, nullptr, 0), 0);
    // The same context now gives price for entry 0. With ts_nrecs at 0 the slots are not
    // consulted, even though slot 0 still points to x.
    EXPECT_EQ(texts(t), "price x");
    // A full stripe fails with the standard message.
    take();
    EXPECT_EQ(stripe_fill_from_varlist(t, 2, 3, &ctx, nullptr, 0), 1000);
    EXPECT_EQ(out(), "system limit exceeded - see manual");
}

TEST_F(StripeVarlistTest, FactorLevelsBaseAndOmittedMarks)
{
    fv_varlist* list = expand("i.a o.x");
    // The three levels of a and the single o.x make four columns, so the constant needs a fifth
    // place in the stripe.
    ASSERT_EQ(list->ncols, 4);
    matrix_stripe* s = stripe_new("F", STRIPE_USER_COLS, 5);
    // The sixth argument is the switch for the column marks and the last one adds _cons. With the
    // marks off, o.x is stored as plain x.
    ASSERT_EQ(stripe_fill_from_fv(s, 0, 4, nullptr, list, 0, 1), 0);
    EXPECT_EQ(texts(s), "1b.a 2.a 3.a x _cons");
    EXPECT_EQ(omitted(s), "10000") << "the base level is omitted even without the column marks";
    EXPECT_EQ(s->nomitted, 1);
    EXPECT_TRUE(stripe_element_is_base(s, 0));

    matrix_stripe* k = stripe_new("K", STRIPE_USER_COLS, 4);
    ASSERT_EQ(stripe_fill_from_fv(k, 0, 4, "y", list, 1, 0), 0);
    EXPECT_EQ(texts(k), "y:1b.a y:2.a y:3.a y:o.x");
    // With the marks on, o.x is omitted as well, so elements 0 and 3 are set and the count rises
    // from 1 to 2.
    EXPECT_EQ(omitted(k), "1001");
    EXPECT_EQ(k->nomitted, 2);
}

TEST_F(StripeVarlistTest, ContrastCodesAndReferenceLevels)
{
    fv_varlist* list = expand("i.a i.a#c.x");
    // The columns are already expanded, so the change affects how the stripe names them. Level 3
    // is compared with the level before it and becomes ar3vs2, and the first level has nothing
    // before it and is written ar1b.
    list->fvars[0]->contrast = FV_CON_AR;  // each level against the one before
    matrix_stripe* s = stripe_new("C", STRIPE_USER_COLS, list->ncols);
    ASSERT_EQ(stripe_fill_from_fv(s, 0, list->ncols, nullptr, list, 0, 0), 0);
    EXPECT_EQ(texts(s), "ar1b.a ar2vs1.a ar3vs2.a ar1b.a#c.x ar2vs1.a#c.x ar3vs2.a#c.x");
    EXPECT_EQ(s->nfterm, 1) << "one factor term, its levels with their reference levels";
}

TEST_F(StripeVarlistTest, MeansAndSumsOfWeightsComeFromTheList)
{
    fv_varlist* list = expand("i.a x");
    matrix_stripe* s = stripe_new("M", STRIPE_USER_COLS, 5);
    ASSERT_EQ(stripe_fill_from_fv(s, 0, 4, nullptr, list, 0, 1), 0);
    // a has 1, 2 and 3 observations of 6 at its levels; x averages 3.5.
    const double means[] = {1.0 / 6, 2.0 / 6, 3.0 / 6, 3.5, 1};
    const double sumw[] = {1, 2, 3, 6, 6};
    for (int i = 0; i < 5; i++) {
        EXPECT_DOUBLE_EQ(stripe_element_mean(i, s), means[i]) << i;
        EXPECT_DOUBLE_EQ(stripe_element_sumw(i, s), sumw[i]) << i;
    }
    EXPECT_EQ(s->nobs, 6);
    EXPECT_DOUBLE_EQ(s->sumw, 6);

    // Columns the list carries no statistics for: missing means.
    list->state = FV_STATE_PARSED;
    // The list's state and the flag on each factor variable are both reset, so that neither source
    // can supply statistics for the new stripe.
    for (int i = 0; i < list->nfvars; i++) list->fvars[i]->levels_computed = 0;
    matrix_stripe* n = stripe_new("N", STRIPE_USER_COLS, 4);
    ASSERT_EQ(stripe_fill_from_fv(n, 0, 4, nullptr, list, 0, 0), 0);
    for (int i = 0; i < 4; i++) EXPECT_EQ(stripe_element_mean(i, n), MISSING_DOT) << i;
    // The sum of weights falls back to 0, not to a missing value as the mean does.
    EXPECT_DOUBLE_EQ(stripe_element_sumw(1, n), 0);
}

TEST_F(StripeVarlistTest, InteractionsCarryCellAndLevelStatistics)
{
    fv_varlist* list = expand("i.a#c.x");
    ASSERT_EQ(list->ncols, 3);
    matrix_stripe* s = stripe_new("I", STRIPE_USER_COLS, 3);
    ASSERT_EQ(stripe_fill_from_fv(s, 0, 3, nullptr, list, 0, 0), 0);
    EXPECT_EQ(texts(s), "1b.a#c.x 2.a#c.x 3.a#c.x");
    // The expected means are read from the list and not written out, so the test ties the stripe
    // to fv_column_mean whatever the cell statistics are.
    for (int i = 0; i < 3; i++)
        EXPECT_DOUBLE_EQ(stripe_element_mean(i, s), fv_column_mean(i, list)) << i;
    const stripe_iterm* it = iterm_of(s, 0);
    ASSERT_NE(it, nullptr);
    // In i.a#c.x just a is a factor. x is kept in vars, and its mean below is the overall 3.5 and
    // not that of a cell.
    ASSERT_EQ(it->nfactors, 1);
    const stripe_fterm* a = it->factors[0];
    ASSERT_EQ(a->nlevels, 3);
    EXPECT_DOUBLE_EQ(a->means[1], 2.0 / 6);
    EXPECT_DOUBLE_EQ(a->sumw[2], 3);
    EXPECT_DOUBLE_EQ(it->vars[0]->mean, 3.5);

    // No observation has a = 1 with b = 2, so one combination is empty. The test takes the number
    // of columns from the list and does not assume one.
    fv_varlist* two = expand("i.a#i.b");
    matrix_stripe* t = stripe_new("J", STRIPE_USER_COLS, two->ncols);
    ASSERT_EQ(stripe_fill_from_fv(t, 0, two->ncols, "e", two, 0, 0), 0);
    ASSERT_EQ(t->nel, two->ncols);
    for (int c = 0; c < two->ncols; c++) {
        char want[200];
        ASSERT_EQ(fv_column_text(c, two, want, sizeof want, 0), 0);
        char got[200];
        // Form 1 leaves out the equation e, which the stripe has but fv_column_text does not
        // write.
        ASSERT_EQ(stripe_element_text(t, c, 0, 1, sizeof got, 1, 0, got), 0);
        EXPECT_STREQ(got, want) << c;
        EXPECT_DOUBLE_EQ(stripe_element_mean(c, t), fv_column_mean(c, two)) << c;
    }
}

TEST_F(StripeVarlistTest, SlashMarksEndTheirTerms)
{
    fv_varlist* list = expand("i.a x");
    ASSERT_NE(list->slash, nullptr);
    list->has_slash = 1;
    // slash is indexed by term, not by column. Term 0 is i.a with columns 0 to 2, so the mark must
    // appear on the term's last element, index 2, and give 0010.
    list->slash[0] = 1;
    matrix_stripe* s = stripe_new("S", STRIPE_USER_COLS, 4);
    ASSERT_EQ(stripe_fill_from_fv(s, 0, 4, nullptr, list, 0, 0), 0);
    std::string marks;
    for (int i = 0; i < s->nel; i++) marks += s->slots[i].slash ? '1' : '0';
    EXPECT_EQ(marks, "0010");
    EXPECT_EQ(s->has_slash, 1);
    // A run that starts inside a term, and a slash after the last term.
    list->slash[1] = 1;
    matrix_stripe* t = stripe_new("T", STRIPE_USER_COLS, 3);
    // The run covers 2.a, 3.a and x. Though it begins after the first column of i.a, the term
    // still ends at 3.a, so the marks are 011.
    ASSERT_EQ(stripe_fill_from_fv(t, 1, 4, nullptr, list, 0, 0), 0);
    marks.clear();
    for (int i = 0; i < t->nel; i++) marks += t->slots[i].slash ? '1' : '0';
    EXPECT_EQ(marks, "011");
    // No slashes written: no marks.
    list->has_slash = 0;
    matrix_stripe* u = stripe_new("U", STRIPE_USER_COLS, 4);
    ASSERT_EQ(stripe_fill_from_fv(u, 0, 4, nullptr, list, 0, 0), 0);
    // The slash entries of the list are still set to 1 here. has_slash decides whether they are
    // used.
    EXPECT_EQ(u->has_slash, 0);
}

TEST_F(StripeVarlistTest, ElementsBackToVariables)
{
    matrix_stripe* s = build("S", {"L.x", "x", "_cons", "D.y"});
    int32_t vars[4] = {-9, -9, -9, -9};
    tsop_rec ops[4];
    stripe_var_ops combined[4];
    // The count is added to, not overwritten: 2 plus four elements gives 6. The variables are
    // nevertheless written from vars[0], and the -9 entries show which places were filled.
    int count = 2, has_ops = 0;
    ASSERT_EQ(stripe_to_varlist(0, s, 4, vars, &count, ops, combined, 10, 0, &has_ops), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(has_ops, 1);
    EXPECT_EQ(vars[0], var("x"));
    EXPECT_EQ(vars[1], var("x"));
    // The constant has no variable, so its place holds 0.
    EXPECT_EQ(vars[2], 0);
    EXPECT_EQ(vars[3], var("y"));
    EXPECT_EQ(ops[0].lag, 1);
    EXPECT_EQ(ops[3].diff, 1);
    EXPECT_EQ(combined[0].var, var("x"));
    EXPECT_EQ(combined[0].ops.lag, 1);
    EXPECT_EQ(combined[1].var, 0) << "no operators, no combined record";
    EXPECT_EQ(combined[3].var, var("y"));

    // Only plain elements convert: the rest of the list is not given.
    count = 0;
    has_ops = 0;
    // Elements 1 and 2 are x and _cons, neither with an operator. The two record arrays may be
    // null in that case.
    ASSERT_EQ(stripe_to_varlist(1, s, 3, vars, &count, nullptr, nullptr, 10, 0, &has_ops), 0);
    EXPECT_EQ(has_ops, 0);

    take();
    matrix_stripe* f = build("F", {"x", "1.a"});
    count = 0;
    // A factor level cannot become a variable, so the call fails with 198 but prints nothing and
    // leaves the message to the caller.
    EXPECT_EQ(stripe_to_varlist(0, f, 2, vars, &count, nullptr, nullptr, 10, 0, nullptr), 198);
    EXPECT_EQ(out(), "");
    count = 0;
    EXPECT_EQ(stripe_to_varlist(0, s, 5, vars, &count, nullptr, nullptr, 10, 0, nullptr), 1000);
    EXPECT_EQ(out(), "system limit exceeded - see manual");
    count = 0;
    // Four variables exceed the limit of 3 in the eighth argument, which gives 103. The count has
    // to be reset before the call, because earlier ones may have added to it.
    EXPECT_EQ(stripe_to_varlist(0, s, 4, vars, &count, nullptr, nullptr, 3, 0, nullptr), 103);
    EXPECT_NE(out(), "");
}

TEST_F(StripeVarlistTest, NamesToVariables)
{
    struct {
        const char* name;
        const char* op;
        int allow_missing;
        int rc;
        // -2 is a marker for the table itself, as the real numbers are not known until the fixture
        // has added the variables. It stays apart from 0 for the constant or an empty name and -1
        // for an accepted missing variable.
        int var;  // -2: the variable of name
        const char* message;
    } cases[] = {
        {"x", "", 0, 0, -2, ""},
        {"_cons", "L", 0, 0, 0, ""},
        {"", "", 0, 0, 0, ""},
        {"zz", "", 1, 0, -1, ""},
        {"zz", "", 0, 111, 0, "variable zz not found"},
        {"pri", "", 0, 111, 0, "variable pri not found"},
    };
    for (const auto& c : cases) {
        take();
        // The start value -5 matches no expected result, so a call that returns 0 without setting
        // the variable would be noticed.
        int v = -5, has = 0;
        tsop_rec rec;
        EXPECT_EQ(stripe_name_to_var(&v, c.name, c.op, c.allow_missing, &rec, nullptr, &has), c.rc)
            << c.name;
        if (c.rc == 0) {
            EXPECT_EQ(v, c.var == -2 ? var(c.name) : c.var) << c.name;
        }
        EXPECT_EQ(out(), c.message) << c.name;
    }
    // Old versions take abbreviations as the setting allows.
    const int saved_version = kern_version;
    const uint8_t saved_abbrev = g_set.varabbrev;
    kern_version = 710;
    g_set.varabbrev = 1;
    int v = 0;
    // At version 7.10 with varabbrev on, pri is expanded to price, which the current version
    // refused in the table above. The three optional outputs may be null.
    EXPECT_EQ(stripe_name_to_var(&v, "pri", nullptr, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(v, var("price"));
    g_set.varabbrev = 0;
    // With the setting off, pri is unknown again, and because missing names are allowed the result
    // is -1 with return code 0.
    EXPECT_EQ(stripe_name_to_var(&v, "pri", nullptr, 1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(v, -1);
    // Both settings are global, so they are put back for the tests that follow. The checks in
    // between are EXPECT, which does not leave the function early and skip this.
    kern_version = saved_version;
    g_set.varabbrev = saved_abbrev;
}

TEST_F(StripeVarlistTest, VarlistSetFillsTheCurrentParseContext)
{
    matrix_stripe* s = build("S", {"e:L.x", "e:x", "e:L.y", "f:y"});
    int has_ops = 0;
    // Elements 0 to 2 go into the global g_parse, end not included. The equation names play no
    // part in it.
    ASSERT_EQ(stripe_varlist_set(s, 0, 3, 0, &has_ops), 0);
    EXPECT_EQ(has_ops, 1);
    ASSERT_EQ(g_parse.nvars, 3);
    EXPECT_EQ(g_parse.vars[0], var("x"));
    EXPECT_EQ(g_parse.vars[2], var("y"));
    EXPECT_EQ(g_parse.ts_nrecs, 1) << "equal operators share one record";
    ASSERT_NE(g_parse.ts_slots[0].rec, nullptr);
    EXPECT_EQ(g_parse.ts_slots[0].rec, g_parse.ts_slots[2].rec);
    EXPECT_EQ(g_parse.ts_slots[0].rec->lag, 1);
    // An entry without an operator has a null record, and readers of ts_slots must test for that.
    EXPECT_EQ(g_parse.ts_slots[1].rec, nullptr);
    EXPECT_EQ(g_parse.ts_slots[2].var, var("y"));
    ASSERT_EQ(stripe_varlist_set(s, 3, 4, 0, &has_ops), 0);
    // The second call replaces the first result: has_ops goes back to 0 and the operator record of
    // L is no longer counted.
    EXPECT_EQ(has_ops, 0);
    EXPECT_EQ(g_parse.nvars, 1);
    EXPECT_EQ(g_parse.ts_nrecs, 0);
}

}  // namespace
