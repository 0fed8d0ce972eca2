// Sample information of coefficient stripes: element means and sums of
// weights over a command's sample (if, in, weights), the factor-variable
// list rebuilt from a stripe, the colnames entry point and the existence
// test. Expected figures come from stripe_info_table.py.

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/est_results.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_info.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

struct info_case {
    const char* cond;                        // if / in / weight of the sample
    int nobs;                                // observations of the sample
    double sumw;                             // its sum of weights
    std::vector<std::vector<double>> elems;  // per element: mean, sumw, factor level pairs
};

const info_case INFO_CASES[] = {
#include "tests/unit/kernel/fv/stripe_info_table.inc"
};

// The stripe the table describes, equations y and z.
const char* const LABELS[] = {
    "y:1b.g", "y:2.g", "y:3.g", "y:x", "y:1b.a", "y:2o.a", "y:1b.a#c.x", "y:2.a#c.x",
    "y:1b.a#1b.b", "y:1b.a#2.b", "y:2.a#1b.b", "y:2.a#2.b", "y:_cons", "z:2.g", "z:x", "z:_cons"};
const int NLABELS = (int)(sizeof LABELS / sizeof LABELS[0]);

bool near(double got, double want)
{
    return std::fabs(got - want) <= 1e-12 * std::max(1.0, std::fabs(want));
}

class StripeInfoTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        for (const char* v : {"g", "a", "b", "x", "w", "t"}) add_var(v, ST_DOUBLE);
        add_obs(10);
        put(var("g"), {1, 2, 3, 1, 2, 3, 1, 2, 3, 1});
        put(var("a"), {1, 1, 2, 2, 2, 1, 1, 2, 2, 1});
        put(var("b"), {1, 2, 1, 2, 1, 2, 1, 2, 2, 2});
        put(var("x"), {1.5, 2, 0.5, 4, 3.5, 2.5, MISSING_DOT, 6, 1, 5});
        put(var("w"), {1, 2, 3, 1, 2, 1, 1, 4, 2, 3});
        put(var("t"), {1, 1, 1, 1, 1, 1, 0, 1, 0, 1});
        take();
    }
    void TearDown() override
    {
        for (int l = 0; l < FV_LEVELS; ++l) fv_clear_level(l);
        stripe_delete(STRIPE_USER_COLS, "b");
        stripe_delete(STRIPE_EST, "colnames");
        est_kind_code = 0;
        DataCmdTest::TearDown();
    }

    // Parses "[if] [in] [weight]" into g_parse (the sample of the build).
    int sample(const std::string& line)
    {
        set_line(line);
        g_parse.fv_elem = 3;
        g_parse.varlist_elem = ELEM_REFUSED;
        g_parse.weight_elem = ELEM_OPTIONAL;
        g_parse.weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT | WGT_PWEIGHT;
        return parse_command_line(&g_parse, &g_tok);
    }

    // A stripe of labels "eq:element" (capacity: at least the label count).
    static matrix_stripe* make(const char* name, int kind, const std::vector<std::string>& labels,
                               int capacity = -1)
    {
        stripe_delete(kind, name);
        matrix_stripe* s = stripe_new(name, kind, capacity < 0 ? (int)labels.size() : capacity);
        EXPECT_NE(s, nullptr);
        for (const std::string& l : labels) {
            stripe_spec spec;
            EXPECT_EQ(stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 1, STRIPE_PARSE_ELEMENT, 1,
                                        l.c_str()),
                      0)
                << l;
            EXPECT_EQ(stripe_append_spec(&spec, s), 0) << l;
        }
        return s;
    }
    static matrix_stripe* table_stripe(const char* name = "b", int kind = STRIPE_USER_COLS)
    {
        return make(name, kind, std::vector<std::string>(LABELS, LABELS + NLABELS));
    }

    // Every figure of the stripe in one row: its sum of weights, then per
    // element its mean, for a factor level or an interaction cell its sum of
    // weights, and for a cell each component's level mean and sum of weights.
    static std::vector<double> flat(matrix_stripe* s)
    {
        std::vector<double> v{s->sumw};
        for (int i = 0; i < s->nel; i++) {
            const stripe_element* e = s->slots[i].el;
            const stripe_term* t = e->term;
            if (!t || (t->kind != STRIPE_PLAIN && t->kind != STRIPE_FACTOR &&
                       t->kind != STRIPE_INTERACTION))
                continue;
            v.push_back(stripe_element_mean(i, s));
            if (t->kind == STRIPE_PLAIN) continue;
            v.push_back(stripe_element_sumw(i, s));
            if (t->kind != STRIPE_INTERACTION) continue;
            const stripe_iterm* it = (const stripe_iterm*)t->detail;
            for (int j = 0; j < it->nfactors; j++) {
                const stripe_fterm* f = it->factors[j];
                const int li = it->cells[(int64_t)e->level * it->nfactors + j];
                v.push_back(f->means[li]);
                v.push_back(f->sumw[li]);
            }
        }
        return v;
    }
};

// Every element's mean and sum of weights, the interaction components' level
// figures and the sample totals, over weighted, unweighted and range samples.
TEST_F(StripeInfoTest, ElementFiguresMatchTheSample)
{
    for (const info_case& c : INFO_CASES) {
        SCOPED_TRACE(c.cond);
        ASSERT_EQ((int)c.elems.size(), NLABELS);
        matrix_stripe* s = table_stripe();
        const int omitted = s->nomitted;
        ASSERT_EQ(sample(c.cond), 0);
        ASSERT_EQ(stripe_build_info(&g_parse, s), 0);
        EXPECT_EQ(s->state, STRIPE_INFO_BUILT);
        EXPECT_EQ(s->nobs, c.nobs);
        EXPECT_TRUE(near(s->sumw, c.sumw)) << s->sumw;
        EXPECT_EQ(g_parse.fv, nullptr);  // the working list is released
        EXPECT_EQ(s->nomitted, omitted);
        EXPECT_EQ(s->slots[5].el->omitted, 1);

        // The flat layout: plain elements give their mean only; their sum
        // of weights is the stripe's.
        const std::vector<double> got = flat(s);
        std::vector<double> want{c.sumw};
        for (int i = 0; i < NLABELS; i++) {
            const std::vector<double>& e = c.elems[(size_t)i];
            const stripe_term* t = s->slots[i].el->term;
            if (t->kind == STRIPE_PLAIN) {
                want.push_back(e[0]);
                EXPECT_TRUE(near(stripe_element_sumw(i, s), e[1])) << LABELS[i];
            } else {
                want.insert(want.end(), e.begin(), e.end());
            }
        }
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); k++) EXPECT_TRUE(near(got[k], want[k])) << k << ": " << got[k] << " vs " << want[k];
        for (int i = 0; i < NLABELS; i++) {
            EXPECT_TRUE(near(stripe_element_mean(i, s), c.elems[(size_t)i][0])) << LABELS[i];
            EXPECT_TRUE(near(stripe_element_sumw(i, s), c.elems[(size_t)i][1])) << LABELS[i];
        }
        stripe_delete(STRIPE_USER_COLS, "b");
    }
}

// Built once: a second build over another sample changes nothing; a stripe
// without factor terms only changes state.
TEST_F(StripeInfoTest, BuiltOnceAndNothingWithoutFactors)
{
    matrix_stripe* s = table_stripe();
    ASSERT_EQ(sample("if t == 1 [fw=w]"), 0);
    ASSERT_EQ(stripe_build_info(&g_parse, s), 0);
    const std::vector<double> first = flat(s);
    ASSERT_EQ(sample("in 1/3"), 0);
    ASSERT_EQ(stripe_build_info(&g_parse, s), 0);
    EXPECT_EQ(flat(s), first);
    EXPECT_EQ(s->nobs, 8);

    matrix_stripe* p = make("b", STRIPE_USER_COLS, {"x", "_cons"});
    stripe_element_set_mean(7, 0, p);
    const std::vector<double> before = flat(p);
    ASSERT_EQ(stripe_build_info(&g_parse, p), 0);
    EXPECT_EQ(p->state, STRIPE_INFO_BUILT);
    EXPECT_EQ(p->nobs, 0);
    EXPECT_EQ(flat(p), before);
}

// The rebuilt list: one term per distinct term across equations, one column
// per element, levels from the elements, base and omitted marks carried over.
TEST_F(StripeInfoTest, ListRebuiltFromTheStripe)
{
    matrix_stripe* s = table_stripe();
    ASSERT_EQ(stripe_finalize(s), 0);
    fv_varlist* v = nullptr;
    int has_ops = -1;
    ASSERT_EQ(fv_varlist_from_stripe(-1, s, 0, 0, 1, &v, &has_ops), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(has_ops, 0);
    EXPECT_EQ(v->state, FV_STATE_LEVELS);
    EXPECT_EQ(v->ncols, NLABELS);
    EXPECT_EQ(v->nterms, 6);  // i.g x i.a a#c.x a#b _cons: b only inside a#b
    std::vector<char> buf(4096);
    ASSERT_EQ(fv_columns_list_text(v, buf.data(), (int)buf.size(), 0, -1), 0);
    EXPECT_STREQ(buf.data(),
                 "1b.g 2.g 3.g x 1b.a 2o.a 1b.a#c.x 2.a#c.x 1b.a#1b.b 1b.a#2.b 2.a#1b.b 2.a#2.b "
                 "_cons 2.g x _cons");
    fv_varlist_free(v, 1);

    // Equation z alone; without use_omitted no column is omitted.
    ASSERT_EQ(fv_varlist_from_stripe(2, s, 1, 0, 0, &v, nullptr), 0);
    EXPECT_EQ(v->ncols, 3);
    EXPECT_EQ(v->nomitted, 0);
    ASSERT_EQ(fv_columns_list_text(v, buf.data(), (int)buf.size(), 0, -1), 0);
    EXPECT_STREQ(buf.data(), "2.g x _cons");
    fv_varlist_free(v, 1);

    // An operated variable is a variable of its own, and flags the list.
    s = make("b", STRIPE_USER_COLS, {"1b.g", "2.g", "L.x", "x"});
    ASSERT_EQ(fv_varlist_from_stripe(-1, s, 0, 0, 1, &v, &has_ops), 0);
    EXPECT_EQ(has_ops, 1);
    EXPECT_EQ(v->has_ts, 1);
    EXPECT_EQ(v->nsvars, 2);
    ASSERT_EQ(fv_columns_list_text(v, buf.data(), (int)buf.size(), 0, -1), 0);
    EXPECT_STREQ(buf.data(), "1b.g 2.g L.x x");
    fv_varlist_free(v, 1);
}

TEST_F(StripeInfoTest, RebuildErrors)
{
    // An unknown variable: 111, or a column of zeros when lenient.
    matrix_stripe* s = make("b", STRIPE_USER_COLS, {"1b.nosuch", "2.nosuch", "x"});
    fv_varlist* v = reinterpret_cast<fv_varlist*>(&s);
    EXPECT_EQ(fv_varlist_from_stripe(-1, s, 0, 0, 1, &v, nullptr), 111);
    EXPECT_EQ(v, nullptr);
    ASSERT_EQ(fv_varlist_from_stripe(-1, s, 0, 1, 1, &v, nullptr), 0);
    EXPECT_EQ(((fv_fvar*)v->cols[0]->term->rec)->var, -1);
    EXPECT_EQ(fv_column_value(1, v, 1), 0);
    fv_varlist_free(v, 1);
    take();

    // Products and empty cells have no column form.
    for (const char* label : {"x*w", "e.x"}) {
        s = make("b", STRIPE_USER_COLS, {"1b.g", "2.g", label});
        EXPECT_EQ(fv_varlist_from_stripe(-1, s, 0, 0, 1, &v, nullptr), 198) << label;
        EXPECT_EQ(v, nullptr);
    }
    take();
}

// 198 when the columns differ from the capacity, 503 for a level or cell
// beyond its term's table; statistics stop there and the state stays 1.
TEST_F(StripeInfoTest, ColumnCountAndLevelRange)
{
    matrix_stripe* s = make("b", STRIPE_USER_COLS, {"1b.g", "2.g", "x"}, 4);
    ASSERT_EQ(sample("if t == 1"), 0);
    EXPECT_EQ(stripe_build_info(&g_parse, s), 198);
    EXPECT_EQ(s->state, STRIPE_FINALIZED);
    EXPECT_NE(out().find("invalid syntax"), std::string::npos);

    struct range_case {
        int col;      // column given a level beyond its term's table
        int level;    // that level
    };
    for (const range_case& r : {range_case{1, 3}, range_case{7, 4}, range_case{8, -1}}) {
        SCOPED_TRACE(r.col);
        s = table_stripe();
        ASSERT_EQ(stripe_finalize(s), 0);
        fv_varlist* v = nullptr;
        ASSERT_EQ(fv_varlist_from_stripe(-1, s, 0, 0, 1, &v, nullptr), 0);
        g_parse.fv = v;
        ASSERT_EQ(fv_varlist_stats(&g_parse), 0);
        v->cols[r.col]->level = r.level;
        EXPECT_EQ(stripe_info_from_fv(s, v), 503);
        EXPECT_EQ(s->state, STRIPE_FINALIZED);
        EXPECT_NE(out().find("conformability error"), std::string::npos);
        fv_clear_level_owner(&g_parse, 0);
        stripe_delete(STRIPE_USER_COLS, "b");
    }
}

// "colnames" is built for the classes that carry sample information only.
TEST_F(StripeInfoTest, ColnamesByResultClass)
{
    ASSERT_EQ(sample("if t == 1 [fw=w]"), 0);
    est_kind_code = EST_CODE_POSTED;
    EXPECT_EQ(stripe_colnames_build_info(&g_parse), 0);  // no "colnames"

    struct class_case {
        int code;    // estimation-kind code
        bool built;  // the stripe gets its information
    };
    for (const class_case& c : {class_case{EST_CODE_POSTED, true}, class_case{2, false},
                                class_case{1, true}, class_case{25, false}, class_case{10, true}}) {
        SCOPED_TRACE(c.code);
        matrix_stripe* s = table_stripe("colnames", STRIPE_EST);
        est_kind_code = c.code;
        ASSERT_EQ(stripe_colnames_build_info(&g_parse), 0);
        EXPECT_EQ(s->state == STRIPE_INFO_BUILT, c.built);
        EXPECT_EQ(s->nobs, c.built ? 8 : 0);
        stripe_delete(STRIPE_EST, "colnames");
    }
}

}  // namespace
