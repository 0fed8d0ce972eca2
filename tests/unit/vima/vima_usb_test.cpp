// Round trips of the estimation state records through their number and text
// vectors: every record type is taken from a record made by the kernel's own
// structures, rebuilt under a new name, and compared field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/data/vlab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/estimators/tobit.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_values.h"
#include "kernel/matrix/matrix_store.h"
#include "stats/logit/mlogit.h"
#include "stats/logit/ologit.h"
#include "vima/builtins/vb_est.h"

namespace {

// Tag 0 leaves the record type open: a get takes it from the stored object and a put from the
// third header word, so this one target serves records of many types. The three targets below tie
// their object kind to one type.
const usb_target kUsb{NK_EST_RESULT, 0};
const usb_target kStripe{NK_EST_STRIPES, USB_STRIPE};
const usb_target kVlab{NK_EST_VALUE_LABEL, USB_VALUE_LABEL};
const usb_target kEmat{NK_E_MATRIX, USB_MATRIX};

class UsbTest : public ::testing::Test {
protected:
    // Also called in the middle of tests, so it must stay repeatable. A put under an existing name
    // is refused, so "src" and "copy" have to go before the next record can use them. Stripes are
    // deleted by name, so a test that leaves a stripe under a new name must add it to this list.
    void TearDown() override
    {
        nobj_free_kind(NK_EST_RESULT);
        nobj_free_kind(NK_EST_VALUE_LABEL);
        nobj_free_kind(NK_E_MATRIX);
        for (const char* n : {"src", "copy", "rules_stripe"}) stripe_delete(STRIPE_EST, n);
    }

    // Gets "src", puts it as "copy", gets "copy": the vectors agree.
    void round_trip(const usb_target& t, std::vector<double>* num = nullptr)
    {
        // This compares vectors with vectors. A field that the format drops is absent from both
        // and passes unnoticed, which is why callers also look into the rebuilt record. A failed
        // ASSERT here leaves only this helper: the calling test goes on, with its num unchanged.
        std::vector<double> n1, n2;
        std::vector<std::string> t1, t2;
        ASSERT_EQ(usb_get("src", t, &n1, &t1), 0);
        ASSERT_EQ(usb_put("copy", t, n1, t1), 0);
        ASSERT_EQ(usb_get("copy", t, &n2, &t2), 0);
        EXPECT_EQ(n1.size(), n2.size());
        // Bounded by both sizes, because a size mismatch is reported without stopping and the loop
        // must not read past the shorter vector.
        for (size_t k = 0; k < n1.size() && k < n2.size(); k++)
            EXPECT_TRUE(n1[k] == n2[k] || (is_missing(n1[k]) && n1[k] == n2[k])) << "num[" << k << "]";
        EXPECT_EQ(t1, t2);
        if (num) *num = n1;
    }

    template <class R>
    R* make(const R& r, int tag, int value = 7)
    {
        // The object gets exactly the structure's size, since a record shorter than its type's
        // layout is refused by usb_get. The value argument comes out as the second header word.
        return (R*)nobj_create_copy("src", NK_EST_RESULT, value, (int)sizeof r, tag, -1, &r);
    }
    // The cast is unchecked: R must be the structure that belongs to the tag given to make. The
    // pointer is null when no copy exists, and dies with the next TearDown.
    template <class R>
    const R* copy_of() { return (const R*)nobj_find_quiet("copy", NK_EST_RESULT); }
};

TEST_F(UsbTest, RegressionRecordKeepsEveryField)
{
    regress_record r{};
    double d = 1.5;
    // Gives the ten doubles distinct values, from sum_y = 2.75 up to N = 14, so that swapped
    // fields show. Steps of 1.25 are exact in binary, which allows comparison with ==.
    for (double* p : {&r.sum_y, &r.yy, &r.rss, &r.tss, &r.mss, &r.mse, &r.r2, &r.r2_a, &r.F, &r.N})
        *p = (d += 1.25);
    r.df_r = 17;
    r.df_t = 19;
    r.rank = 3;
    r.df_m = 2;
    r.stepwise = -1;
    strcpy(r.depvar, "price");
    strcpy(r.depvar_op, "L2.");
    r.constant = 1;
    r.hascons = 0;
    r.weighted = 1;
    r.added_constant = 1;
    make(r, USB_REGRESS, 3);
    std::vector<double> num;
    round_trip(kUsb, &num);
    // Four header words (version, value, type, size) and 27 numbers of the record. It is an ASSERT
    // because num is indexed next.
    ASSERT_EQ(num.size(), 31u);
    EXPECT_EQ(num[1], 3);
    const regress_record* c = copy_of<regress_record>();
    ASSERT_NE(c, nullptr);
    // The value lives in the object's head and not in the record, so it is checked apart from the
    // fields.
    EXPECT_EQ(nobj_head((void*)c)->value, 3);
    EXPECT_EQ(c->mse, r.mse);
    EXPECT_EQ(c->N, r.N);
    EXPECT_EQ(c->stepwise, -1);
    EXPECT_STREQ(c->depvar, "price");
    EXPECT_STREQ(c->depvar_op, "L2.");
    EXPECT_EQ(c->added_constant, 1);
    EXPECT_EQ(c->hascons, 0);
}

TEST_F(UsbTest, MlRecordKeepsCarriedFieldsAndZeroesTheOthers)
{
    ml_opts o{};
    o.ll = -12.5;
    o.ll_0 = -20.25;
    o.tolerance = 1e-6;
    o.nrtolerance = 1e-5;  // not carried by the format
    o.wtab[1][0] = 4;
    o.wperfect[1] = 2;
    o.tab[0][1] = 9;
    o.N = 74;
    o.kind = 3;
    o.n_aux = 1;
    o.cons = 1;
    o.state = 2;
    strcpy(o.depname, "foreign");
    strcpy(o.crittype, "log likelihood");
    o.crittype_given = 1;
    // The address merely supplies a non-null pointer; the test never follows it.
    o.ctx = (parse_ctx*)&o;  // a pointer that must not travel
    make(o, USB_ML);
    std::vector<double> num;
    round_trip(kUsb, &num);
    EXPECT_EQ(num.size(), 44u);
    const ml_opts* c = copy_of<ml_opts>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ll, -12.5);
    EXPECT_EQ(c->wtab[1][0], 4);
    EXPECT_EQ(c->wperfect[1], 2);
    EXPECT_EQ(c->tab[0][1], 9);
    EXPECT_EQ(c->N, 74);
    EXPECT_EQ(c->n_aux, 1);
    EXPECT_EQ(c->state, 2);
    EXPECT_EQ(c->crittype_given, 1);
    EXPECT_STREQ(c->depname, "foreign");
    EXPECT_STREQ(c->crittype, "log likelihood");
    // Both fields were set to something else in the source, so zero and null here show that the
    // rebuilt record starts out cleared.
    EXPECT_EQ(c->nrtolerance, 0);
    EXPECT_EQ(c->ctx, nullptr);
}

TEST_F(UsbTest, SmallFixedRecords)
{
    gamma_record g{};
    g.N = 50;
    g.k = 4;
    g.b_posted = 1;
    g.V_posted = 1;
    strcpy(g.depname, "mpg");
    make(g, USB_GAMMA, 4);
    std::vector<double> num;
    round_trip(kUsb, &num);
    EXPECT_EQ(num.size(), 9u);
    EXPECT_STREQ(copy_of<gamma_record>()->depname, "mpg");
    EXPECT_EQ(copy_of<gamma_record>()->k, 4);
    // Frees "src" and "copy" so that the second record can use the same names. Pointers from
    // copy_of are invalid from here on.
    TearDown();

    tobit_limits t{};
    // A missing limit next to a given one: the missing value has to travel as an ordinary number
    // and compare equal afterwards.
    t.upper = MISSING_DOT;
    t.lower = 17;
    t.counts[2] = 3;
    t.censor_var = 5;
    t.lower_given = 1;
    make(t, USB_TOBIT);
    round_trip(kUsb, &num);
    EXPECT_EQ(num.size(), 12u);
    EXPECT_EQ(copy_of<tobit_limits>()->upper, MISSING_DOT);
    EXPECT_EQ(copy_of<tobit_limits>()->counts[2], 3);
    EXPECT_EQ(copy_of<tobit_limits>()->lower_given, 1);
}

TEST_F(UsbTest, OutcomeRecords)
{
    ologit_state o{};
    o.n_cat = 3;
    // The proportions are 1/6, 2/6 and 3/6; the last is exactly 0.5, so it can be compared without
    // a tolerance.
    for (int k = 0; k < 3; k++) o.values[k] = k + 1, o.props[k] = (k + 1) / 6.0;
    make(o, USB_OLOGIT);
    std::vector<double> num;
    round_trip(kUsb, &num);
    // 101 numbers follow the header although three categories are in use, so the length does not
    // shrink to n_cat.
    EXPECT_EQ(num.size(), 105u);
    EXPECT_EQ(copy_of<ologit_state>()->props[2], 0.5);
    EXPECT_EQ(copy_of<ologit_state>()->n_cat, 3);
    TearDown();

    // The format carries only the outcome count of the multinomial record.
    mlogit_state m{};
    m.n_outcomes = 4;
    m.base_index = 2;
    m.values[0] = 9;
    make(m, USB_MLOGIT);
    round_trip(kUsb, &num);
    // The header and n_outcomes. base_index and values[0] were set to 2 and 9 above, so the zeros
    // below prove that they were dropped.
    EXPECT_EQ(num.size(), 5u);
    EXPECT_EQ(copy_of<mlogit_state>()->n_outcomes, 4);
    EXPECT_EQ(copy_of<mlogit_state>()->base_index, 0);
    EXPECT_EQ(copy_of<mlogit_state>()->values[0], 0);
}

TEST_F(UsbTest, Record8AcceptsExactlyWhatItsGetWrites)
{
    // This type has no structure to start from here, so the test begins with a put. The words are
    // version 1, value 0, the type, and "." in place of a size.
    std::vector<double> num = {1, 0, USB_RECORD8, MISSING_DOT};
    // Yields 0.5, 1.5, 2.5, 3.5, then 4, 5, 6, 0, 1 and so on: fractions appear in the first four
    // places only. With the header that makes 32 numbers.
    for (int k = 0; k < 28; k++) num.push_back(k % 7 + 0.5 * (k < 4));
    std::vector<std::string> txt = {"name8"};
    ASSERT_EQ(usb_put("src", kUsb, num, txt), 0);
    std::vector<double> back;
    std::vector<std::string> tback;
    ASSERT_EQ(usb_get("src", kUsb, &back, &tback), 0);
    EXPECT_EQ(back.size(), 32u);
    EXPECT_EQ(tback, txt);
    EXPECT_EQ(back[4], num[4]);
    // A 33rd number is refused, and so is the right number count without its text: both vectors
    // must have the exact length.
    num.push_back(1);
    EXPECT_EQ(usb_put("other", kUsb, num, txt), RC_DATA_NOT_TRUE);
    num.pop_back();
    EXPECT_EQ(usb_put("other", kUsb, num, {}), RC_DATA_NOT_TRUE);
}

TEST_F(UsbTest, BlockRecords)
{
    struct block_case {
        int type;
        std::vector<double> num;
        std::vector<std::string> txt;
    };
    // Each vector is version, value, type, size and then the data. For the shorts, size 6 is three
    // values of two bytes; for the doubles, value 3 counts the entries while 120 bytes leave room
    // for 15. The text is built with an explicit length, or it would end at its embedded zero
    // byte.
    const block_case cases[] = {
        {USB_NAMES, {1, 2, USB_NAMES, MISSING_DOT}, {"alpha", "b"}},
        {USB_TEXT, {1, 0, USB_TEXT, 5}, {std::string("ab\0cd", 5)}},
        {USB_SHORTS, {1, 6, USB_SHORTS, 6, -3, 0, 32767}, {}},
        {USB_DOUBLES, {1, 3, USB_DOUBLES, 120, 1.5, MISSING_DOT, -2}, {}},
        {USB_INT, {1, 1, USB_INT, 4, -70000}, {}},
    };
    for (const block_case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(usb_put("src", kUsb, c.num, c.txt), 0);
        std::vector<double> num;
        std::vector<std::string> txt;
        ASSERT_EQ(usb_get("src", kUsb, &num, &txt), 0);
        // Header words included, the get must give back precisely what was put.
        EXPECT_EQ(num, c.num);
        EXPECT_EQ(txt, c.txt);
        round_trip(kUsb);
        // The next case puts "src" again, which would fail while this one still exists.
        TearDown();
    }
    // Header sizes that disagree with the data.
    EXPECT_EQ(usb_put("bad", kUsb, {1, 0, USB_TEXT, 4}, {"abc"}), RC_DATA_NOT_TRUE);
    // Three shorts do fill 6 bytes; it is the value word 4 that disagrees.
    EXPECT_EQ(usb_put("bad", kUsb, {1, 4, USB_SHORTS, 6, 1, 2, 3}, {}), RC_DATA_NOT_TRUE);
    // Value 16 is one more than the 15 doubles that fit in 120 bytes.
    EXPECT_EQ(usb_put("bad", kUsb, {1, 16, USB_DOUBLES, 120}, {}), RC_DATA_NOT_TRUE);
    EXPECT_EQ(usb_put("bad", kUsb, {1, 1, USB_INT, 8, 1}, {}), RC_DATA_NOT_TRUE);
    EXPECT_EQ(usb_put("bad", kUsb, {1, 1, USB_NAMES, MISSING_DOT}, {std::string(34, 'a')}),
              RC_DATA_NOT_TRUE);
    // A refused put must leave no object behind, not even a partly filled one.
    EXPECT_EQ(nobj_find_quiet("bad", NK_EST_RESULT), nullptr);
}

TEST_F(UsbTest, MatricesInEveryStorage)
{
    const double full[] = {1, 2, 3, 4, 5, 6};
    // mat_store and mat_lookup take the object kind from this global, so it is set anew before
    // each use instead of being relied on across the usb calls.
    mat_cur_kind = NK_EST_RESULT;
    // The arguments after the data are the row length of the source, then the first row and column
    // and the last row and column, inclusive: 0,0 to 1,2 is a 2 by 3 matrix.
    ASSERT_NE(mat_store("src", MAT_FULL, full, 3, 0, 0, 1, 2), nullptr);
    std::vector<double> num;
    round_trip(kUsb, &num);
    // Nine leading words: the header, storage kind, nonzero count, rows, columns and the second
    // tag, here -1. The six cells follow.
    EXPECT_EQ(num.size(), 9u + 6u);
    EXPECT_EQ(num[8], -1);
    TearDown();

    const double sym[] = {4, 1, 1, 5};
    mat_cur_kind = NK_EST_RESULT;
    ASSERT_NE(mat_store("src", MAT_PACKED, sym, 2, 0, 0, 1, 1), nullptr);
    round_trip(kUsb, &num);
    EXPECT_EQ(num[4], MAT_PACKED);
    // Packed storage keeps one triangle of the symmetric matrix, so 2 by 2 needs three numbers.
    EXPECT_EQ(num.size(), 9u + 3u);
    TearDown();

    const double sparse[] = {0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    mat_cur_kind = NK_EST_RESULT;
    ASSERT_NE(mat_store("src", MAT_SPARSE, sparse, 4, 0, 0, 2, 3), nullptr);
    round_trip(kUsb, &num);
    EXPECT_EQ(num[4], MAT_SPARSE);
    // One nonzero cell. The 7 is at index 3 of the source, which with rows of four is row 0,
    // column 3.
    EXPECT_EQ(num[5], 1);
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    ASSERT_NE(mat_lookup("copy", &h), nullptr);
    EXPECT_EQ(mat_get(&h, 0, 3), 7);
    // A cell that is not stored reads as zero.
    EXPECT_EQ(mat_get(&h, 2, 1), 0);
    TearDown();

    // A matrix of the e() matrices, reached as e(name) by the built-ins.
    mat_cur_kind = NK_E_MATRIX;
    ASSERT_NE(mat_store("src", MAT_FULL, full, 3, 0, 0, 1, 2), nullptr);
    round_trip(kEmat);
}

TEST_F(UsbTest, MatrixVectorsAreChecked)
{
    // Version 2, storage kind 1 and a 1 by 2 shape, so exactly the two cells 3 and 4 follow the
    // tag. Each check below spoils one thing and restores it before the next.
    std::vector<double> num = {2, 1, USB_MATRIX, MISSING_DOT, 1, 0, 1, 2, -1, 3, 4};
    EXPECT_EQ(usb_put("m", kUsb, num, {}), 0);
    num[3] = 0;  // the size word must be "."
    EXPECT_EQ(usb_put("m2", kUsb, num, {}), RC_DATA_NOT_TRUE);
    num[3] = MISSING_DOT;
    num.push_back(5);  // one number more than the shape holds
    EXPECT_EQ(usb_put("m2", kUsb, num, {}), RC_DATA_NOT_TRUE);
    num.pop_back();
    num[1] = 3;  // the value word disagrees with the storage kind
    EXPECT_EQ(usb_put("m2", kUsb, num, {}), RC_DATA_NOT_TRUE);
    // A sparse triple outside the matrix.
    EXPECT_EQ(usb_put("m2", kUsb, {2, 3, USB_MATRIX, MISSING_DOT, 3, 1, 2, 2, -1, 2, 0, 1.5}, {}),
              RC_DATA_NOT_TRUE);
    // Version 1 has no second tag.
    EXPECT_EQ(usb_put("m3", kUsb, {1, 1, USB_MATRIX, MISSING_DOT, 1, 0, 1, 1, 9}, {}), 0);
    EXPECT_EQ(nobj_find_quiet("m2", NK_EST_RESULT), nullptr);
}

TEST_F(UsbTest, RulesTable)
{
    // Two rules of four numbers, beginning with the value and nobs: 0.5 and 3, then 0 and 7. There
    // are two texts per rule, hence four.
    std::vector<double> num = {2, 2, USB_RULES, MISSING_DOT, 0.5, 3, 1, 1, 0, 7, 2, 2};
    std::vector<std::string> txt(4);
    ASSERT_EQ(usb_put("src", kUsb, num, txt), 0);
    round_trip(kUsb);
    const ppred_rule* r = (const ppred_rule*)nobj_find_quiet("copy", NK_EST_RESULT);
    ASSERT_NE(r, nullptr);
    // The rules are packed 14-byte entries: their fields are read by value.
    const int nobs = r[1].nobs, relation = r[1].relation;
    // EXPECT_EQ takes its arguments by reference, and a reference cannot be bound to a packed
    // field, hence the local copies.
    const double value = r[0].value;
    EXPECT_EQ(nobs, 7);
    EXPECT_EQ(relation, 2);
    EXPECT_EQ(value, 0.5);
    // Version 1 names each rule and builds the rules stripe from them.
    num[0] = 1;
    // The texts are pairs of equation and name, one pair per rule. The stripe has a fixed name
    // that does not follow "v1", so TearDown lists it separately.
    ASSERT_EQ(usb_put("v1", kUsb, num, {"eq", "x", "", "z"}), 0);
    matrix_stripe* s = stripe_find(STRIPE_EST, "rules_stripe");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nel, 2);
    EXPECT_EQ(usb_put("v1b", kUsb, num, {"eq", std::string(21, 'n'), "", "z"}), RC_DATA_NOT_TRUE);
}

TEST_F(UsbTest, StripeWithEquationsAndFactorLevels)
{
    matrix_stripe* s = stripe_new("src", STRIPE_EST, 4);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(stripe_append_element(s, "x", "eq1", 0, ""), 0);
    ASSERT_EQ(stripe_append_element(s, "_cons", "eq1", 0, ""), 0);
    ASSERT_EQ(stripe_append_element(s, "z", "eq2", 0, "L"), 0);
    ASSERT_EQ(stripe_append_element(s, "_cons", "eq2", 0, ""), 0);
    ASSERT_EQ(stripe_finalize(s), 0);
    s->slots[1].eq->value = 2;
    s->sumw = 40;
    std::vector<double> num;
    round_trip(kStripe, &num);
    // Stripes are written as version 3, a number that HeaderRules sees refused for a regression
    // record: the highest accepted version depends on the type.
    EXPECT_EQ(num[0], 3);
    EXPECT_EQ(num[1], 4);
    EXPECT_EQ(num[4], 2);  // equations
    EXPECT_EQ(num[6], 2);  // the second equation's number
    matrix_stripe* c = stripe_find(STRIPE_EST, "copy");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sumw, 40);
    EXPECT_EQ(c->nel, 4);
    std::vector<double> n2;
    std::vector<std::string> t2;
    ASSERT_EQ(usb_get("copy", kStripe, &n2, &t2), 0);
    // Equation, operator and name are joined into one text, so operator "L" on z becomes
    // "eq2:L.z", and an empty operator adds nothing.
    EXPECT_EQ(t2, (std::vector<std::string>{"eq1:x", "eq1:_cons", "eq2:L.z", "eq2:_cons"}));
    // A stripe record is reached only through the stripe forms.
    EXPECT_EQ(usb_get("src", {NK_EST_STRIPES, USB_VALUE_LABEL}, &n2, &t2), RC_DATA_NOT_TRUE);
    num[1] = 5;  // more elements than texts
    EXPECT_EQ(usb_put("bad", kStripe, num, t2), RC_DATA_NOT_TRUE);
    EXPECT_EQ(stripe_find(STRIPE_EST, "bad"), nullptr);
}

TEST_F(UsbTest, ValueLabelKeepsEntriesInOrder)
{
    const double a = vlab_value_of_code(VLAB_CODE_DOT + 1);  // .a
    // After the header come the entry count 3 and the values 5, 1 and .a, in the same order as
    // their texts.
    std::vector<double> num = {1, 0, USB_VALUE_LABEL, MISSING_DOT, 3, 5, 1, a};
    std::vector<std::string> txt = {"five", "one", "dot a"};
    ASSERT_EQ(usb_put("src", kVlab, num, txt), 0);
    std::vector<double> got;
    std::vector<std::string> gtxt;
    ASSERT_EQ(usb_get("src", kVlab, &got, &gtxt), 0);
    // Entries come back in ascending order with the missing code after the numbers, and each text
    // moves with its value. The first four words are skipped.
    EXPECT_EQ(std::vector<double>(got.begin() + 4, got.end()), (std::vector<double>{3, 1, 5, a}));
    EXPECT_EQ(gtxt, (std::vector<std::string>{"one", "five", "dot a"}));
    round_trip(kVlab);
    // A value may occur once, and must be a whole number or a missing code: 1 twice is refused, as
    // is 1.5 below.
    EXPECT_EQ(usb_put("dup", kVlab, {1, 0, USB_VALUE_LABEL, MISSING_DOT, 2, 1, 1}, {"a", "b"}),
              RC_DATA_NOT_TRUE);
    EXPECT_EQ(usb_put("frac", kVlab, {1, 0, USB_VALUE_LABEL, MISSING_DOT, 1, 1.5}, {"a"}),
              RC_DATA_NOT_TRUE);
}

TEST_F(UsbTest, HeaderRules)
{
    regress_record r{};
    make(r, USB_REGRESS);
    std::vector<double> num;
    std::vector<std::string> txt;
    // Takes a valid vector from a real record, so that each put below fails for the one thing
    // changed in it.
    ASSERT_EQ(usb_get("src", kUsb, &num, &txt), 0);
    EXPECT_EQ(usb_put("src", kUsb, num, txt), RC_ALREADY_DEFINED);
    std::vector<double> newer = num;
    // A version too new has its own return code, apart from the one for bad data that version 0
    // gets.
    newer[0] = 3;
    EXPECT_EQ(usb_put("n", kUsb, newer, txt), RC_FILE_FORMAT);
    newer[0] = 0;
    EXPECT_EQ(usb_put("n", kUsb, newer, txt), RC_DATA_NOT_TRUE);
    newer = num;
    newer.pop_back();
    EXPECT_EQ(usb_put("n", kUsb, newer, txt), RC_DATA_NOT_TRUE);
    // Three numbers cannot even hold the four header words.
    EXPECT_EQ(usb_put("n", kUsb, {1, 0, 1}, {}), RC_DATA_NOT_TRUE);
    EXPECT_EQ(usb_get("nosuch", kUsb, &num, &txt), RC_NOT_FOUND);
    EXPECT_EQ(nobj_find_quiet("n", NK_EST_RESULT), nullptr);
}

TEST_F(UsbTest, SavedDesignsAndUnknownTypesAreRefused)
{
    // The contents do not matter, as the refusal rests on the type. The same 16 bytes later serve
    // as a regression record that is too short, since that structure has ten doubles alone.
    const char block[16] = {};
    for (int type : {USB_ANOVA, USB_MANOVA10, USB_YANOVA, USB_ZMANOVA}) {
        SCOPED_TRACE(type);
        ASSERT_NE(nobj_create_copy("design", NK_EST_RESULT, 0, sizeof block, type, -1, block), nullptr);
        std::vector<double> num;
        std::vector<std::string> txt;
        EXPECT_EQ(usb_get("design", kUsb, &num, &txt), RC_DATA_NOT_TRUE);
        EXPECT_EQ(usb_put("d2", kUsb, {1, 0, (double)type, MISSING_DOT}, {}), RC_DATA_NOT_TRUE);
        // Freed inside the loop because the next type uses the same name, and TearDown runs only
        // at the end.
        nobj_free(nobj_find_quiet("design", NK_EST_RESULT));
    }
    // A record smaller than its type's layout is not read.
    ASSERT_NE(nobj_create_copy("short", NK_EST_RESULT, 0, sizeof block, USB_REGRESS, -1, block), nullptr);
    std::vector<double> num;
    std::vector<std::string> txt;
    EXPECT_EQ(usb_get("short", kUsb, &num, &txt), RC_DATA_NOT_TRUE);
}

TEST_F(UsbTest, LastEstimationNames)
{
    EXPECT_STREQ(usb_lastest_name(3), "probit");
    EXPECT_STREQ(usb_lastest_name(11), "regress");
    EXPECT_STREQ(usb_lastest_name(16), "");
    // The two lookups are not inverses: code 11 is also named "regress", but the name leads back
    // to 1. A code without a name gives an empty string and an unknown name gives 0.
    EXPECT_EQ(usb_lastest_code("regress"), 1);
    EXPECT_EQ(usb_lastest_code("zmanova"), 27);
    EXPECT_EQ(usb_lastest_code("nosuch"), 0);
}

}  // namespace
