// The serializer of the estimation state records (vb_est.h): every record
// type's fields in their order in the number and text vectors, each read
// from and written to its own field of the kernel's record.
#include <algorithm>
#include <cmath>
#include <cstddef>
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
#include "kernel/system/settings/settings.h"
#include "stats/anova/design_usb.h"
#include "stats/logit/mlogit.h"
#include "stats/logit/ologit.h"
#include "vima/builtins/vb_est.h"

namespace {

// Limits of the number and text format. They are written out here rather than taken from the
// kernel's structures, so a change to a structure does not alter what saved vectors mean.
enum {
    USB_HEADER = 4,            // version, value word, record type, "." or a size
    USB_NAME_BYTES = 33,       // a name of a type-9 list
    USB_DOUBLES_BLOCK = 120,   // bytes of a type-12 block
    // 15 doubles of 8 bytes fill the 120-byte block exactly.
    USB_DOUBLES_MAX = 15,      // doubles a type-12 block holds
    USB_RULE_BYTES = 16,       // a rules-table entry as the format counts it
    USB_RULE_EQ_MAX = 33,      // equation text of a version-1 rule
    USB_RULE_NAME_MAX = 20,    // name text of a version-1 rule
    USB_VLAB_MAX = 65536,      // entries of a value label
    // usb_put answers 610 for anything above these, so a number goes up together with the code
    // that reads the new form.
    USB_NEWEST_MATRIX = 2, USB_NEWEST_STRIPE = 3, USB_NEWEST_RULES = 2, USB_NEWEST_OTHER = 1,
    USB_TEXT_TYPE = 'T'
};

// Where one field of a record lies: the kind of field and its place in the
// kernel's record (NONE: the format carries it, this build keeps nothing there).
enum field_kind { F_DOUBLE, F_INT, F_BYTE, F_TEXT };
constexpr int NONE = -1;

// One description serves both directions: get_field and get_text read through it, put_field and
// put_text write through it, so the two sides cannot disagree about where a value lies.
struct field {
    field_kind kind;   // what the field holds
    int width;         // text fields: the format's bound (NUL included)
    int ours;          // offset of the field in the kernel's record, or NONE
    int ours_width;    // text fields: the kernel's field size
};

// Entry k of nums is element USB_HEADER + k of the number vector, and entry k of texts is text k.
// Inserting, removing or reordering an entry therefore changes the meaning of vectors that were
// saved earlier.
struct layout {
    std::vector<field> nums;   // the numbers after the header, in order
    std::vector<field> texts;  // the texts, in order
    size_t size;               // bytes of the kernel's record
};

field D(int ours) { return {F_DOUBLE, 0, ours, 0}; }
field I(int ours) { return {F_INT, 0, ours, 0}; }
field B(int ours) { return {F_BYTE, 0, ours, 0}; }
field T(int width, int ours, int ours_width) { return {F_TEXT, width, ours, ours_width}; }

#define OFF(type, member) ((int)offsetof(type, member))

// The linear regression record "regress".
layout regress_layout()
{
    // The numbers are 10 doubles, 4 empty places, 5 integers, 4 bytes and 4 more empty places, 27
    // in all, so a regress vector has 31 elements with its header.
    layout l;
    l.size = sizeof(regress_record);
    const int d[] = {OFF(regress_record, sum_y), OFF(regress_record, yy),  OFF(regress_record, rss),
                     OFF(regress_record, tss),   OFF(regress_record, mss), OFF(regress_record, mse),
                     OFF(regress_record, r2),    OFF(regress_record, r2_a), OFF(regress_record, F),
                     OFF(regress_record, N)};
    for (int o : d) l.nums.push_back(D(o));
    // These places read as 0 and are ignored on the way back. They must stay in the list, or the
    // integers after them would move up by four.
    for (int k = 0; k < 4; k++) l.nums.push_back(D(NONE));  // d80 .. d104
    const int i[] = {OFF(regress_record, df_r), OFF(regress_record, df_t), OFF(regress_record, rank),
                     OFF(regress_record, df_m), OFF(regress_record, stepwise)};
    for (int o : i) l.nums.push_back(I(o));
    const int b[] = {OFF(regress_record, constant), OFF(regress_record, hascons),
                     OFF(regress_record, weighted), OFF(regress_record, added_constant)};
    for (int o : b) l.nums.push_back(B(o));
    for (int k = 0; k < 4; k++) l.nums.push_back(B(NONE));  // b189 .. b192
    // Each text has two bounds, the format's and the kernel field's; the smaller one decides how
    // much is copied.
    l.texts = {T(33, OFF(regress_record, depvar), EST_REG_DEPVAR_BYTES),
               T(20, OFF(regress_record, depvar_op), EST_REG_DEPVAR_OP_BYTES)};
    return l;
}

// The maximum-likelihood record "probit" (the ml options of the last fit).
layout ml_layout()
{
    // There are 40 numbers here (14 doubles, 15 integers, 11 bytes), so the full vector has 44
    // elements and comes with four texts.
    layout l;
    l.size = sizeof(ml_opts);
    l.nums = {D(OFF(ml_opts, ll)), D(OFF(ml_opts, ll_0)), D(OFF(ml_opts, tolerance)),
              D(OFF(ml_opts, ltolerance)), D(OFF(ml_opts, depvar_mean)), D(OFF(ml_opts, depvar_sd)),
              D(OFF(ml_opts, n_pos)), D(OFF(ml_opts, n_neg))};
    // Arrays are spread out into one entry per element, with a step of 8 bytes for doubles and 4
    // for integers. The step has to match the element type of the array in ml_opts.
    for (int k = 0; k < 4; k++) l.nums.push_back(D(OFF(ml_opts, wtab) + 8 * k));
    for (int k = 0; k < 2; k++) l.nums.push_back(D(OFF(ml_opts, wperfect) + 8 * k));
    for (int k = 0; k < 4; k++) l.nums.push_back(I(OFF(ml_opts, tab) + 4 * k));
    const int i[] = {OFF(ml_opts, n_cdf), OFF(ml_opts, n_cds), OFF(ml_opts, N),
                     OFF(ml_opts, offset), OFF(ml_opts, k), OFF(ml_opts, n),
                     OFF(ml_opts, n_outcomes), OFF(ml_opts, n_aux), OFF(ml_opts, maxiter),
                     OFF(ml_opts, iter), OFF(ml_opts, kind)};
    for (int o : i) l.nums.push_back(I(o));
    const int b[] = {OFF(ml_opts, cons), OFF(ml_opts, collinear), OFF(ml_opts, trace),
                     OFF(ml_opts, weighted), OFF(ml_opts, nonfreq_weights),
                     OFF(ml_opts, tolerance_given), OFF(ml_opts, ltolerance_given),
                     OFF(ml_opts, log), OFF(ml_opts, stop_at_zero), OFF(ml_opts, state)};
    for (int o : b) l.nums.push_back(B(o));
    l.nums.push_back(B(OFF(ml_opts, crittype_given)));  // b308
    // The third text has no field in ml_opts: it is read as "" and dropped when written, but it
    // must be present for the text count to match.
    l.texts = {T(33, OFF(ml_opts, depname), 33), T(20, OFF(ml_opts, depop), ML_DEPOP_BYTES),
               T(33, NONE, 0), T(32, OFF(ml_opts, crittype), ML_CRITTYPE_MAX + 1)};
    return l;
}

// The multinomial logit record "mlogit": the format carries the outcome count only.
layout mlogit_layout()
{
    // Since one number is carried, a record rebuilt by put_fixed has zeros in the rest of
    // mlogit_state.
    layout l;
    l.size = sizeof(mlogit_state);
    l.nums = {I(OFF(mlogit_state, n_outcomes))};
    return l;
}

// The record "gamma" of posted results.
layout gamma_layout()
{
    layout l;
    l.size = sizeof(gamma_record);
    l.nums = {I(OFF(gamma_record, N)), I(OFF(gamma_record, k)), B(OFF(gamma_record, has_equations)),
              B(OFF(gamma_record, b_posted)), B(OFF(gamma_record, V_posted))};
    l.texts = {T(54, OFF(gamma_record, depname), EST_DEPNAME_BYTES)};
    return l;
}

// The censoring record "tobit".
layout tobit_layout()
{
    layout l;
    l.size = sizeof(tobit_limits);
    l.nums = {D(OFF(tobit_limits, upper)), D(OFF(tobit_limits, lower))};
    for (int k = 0; k < 3; k++) l.nums.push_back(D(OFF(tobit_limits, counts) + 8 * k));
    l.nums.push_back(I(OFF(tobit_limits, censor_var)));
    l.nums.push_back(B(OFF(tobit_limits, upper_given)));
    l.nums.push_back(B(OFF(tobit_limits, lower_given)));
    return l;
}

// The ordered-outcome record "oprobit": category values and proportions.
layout ologit_layout()
{
    layout l;
    l.size = sizeof(ologit_state);
    // All OLOGIT_MAX_OUTCOMES slots travel whatever n_cat says, so the length of the vector does
    // not depend on the data.
    for (int k = 0; k < OLOGIT_MAX_OUTCOMES; k++) l.nums.push_back(D(OFF(ologit_state, values) + 8 * k));
    for (int k = 0; k < OLOGIT_MAX_OUTCOMES; k++) l.nums.push_back(D(OFF(ologit_state, props) + 8 * k));
    l.nums.push_back(I(OFF(ologit_state, n_cat)));
    return l;
}

// The 136-byte record of type 8, which no estimator of this build writes: it
// is kept in the format's own layout.
layout record8_layout()
{
    // The offsets are literal because no structure stands behind them: doubles at 0 to 24, an
    // integer at 32, eleven integers from 40 to 80, twelve bytes from 84 to 95 and a text at 96.
    // Bytes 36 to 39 and 129 to 135 are not carried and become 0 on a put.
    layout l;
    l.size = 136;
    for (int k = 0; k < 4; k++) l.nums.push_back(D(8 * k));
    l.nums.push_back(I(32));
    for (int k = 0; k < 11; k++) l.nums.push_back(I(40 + 4 * k));
    for (int k = 0; k < 12; k++) l.nums.push_back(B(84 + k));
    l.texts = {T(33, 96, 33)};
    return l;
}

// The fixed-layout record types; null for the others.
const layout* fixed_layout(int type)
{
    // Built once, on the first call, and kept for the life of the program, so callers may hold the
    // returned pointer.
    static const layout regress = regress_layout(), ml = ml_layout(), mlogit = mlogit_layout(),
                        gamma = gamma_layout(), tobit = tobit_layout(), ologit = ologit_layout(),
                        rec8 = record8_layout();
    switch (type) {
    case USB_REGRESS: return &regress;
    case USB_ML: return &ml;
    case USB_MLOGIT: return &mlogit;
    case USB_GAMMA: return &gamma;
    case USB_TOBIT: return &tobit;
    case USB_OLOGIT: return &ologit;
    case USB_RECORD8: return &rec8;
    default: return nullptr;
    }
}

// ---- reading and writing one field ----

double get_field(const char* rec, const field& f)
{
    // A place without a field gives 0, so the positions after it stay right.
    if (f.ours == NONE) return 0;
    switch (f.kind) {
    case F_DOUBLE: {
        double x;
        // memcpy is used because rec is a plain byte pointer, and reading through a cast pointer
        // would rely on alignment and type rules the bytes need not meet.
        memcpy(&x, rec + f.ours, sizeof x);
        return x;
    }
    case F_INT: {
        int32_t x;
        memcpy(&x, rec + f.ours, sizeof x);
        return x;
    }
    // The cast to unsigned matters where char is signed: a stored byte of 200 must come back as
    // 200, not -56.
    default: return (unsigned char)rec[f.ours];
    }
}

// Truncates a double into the range of a field (missing and out-of-range values give 0).
int64_t truncated(double x, int64_t lo, int64_t hi)
{
    // The range test comes before the cast, as converting an out-of-range double to an integer is
    // undefined. For a byte field 3.9 gives 3 and 300 gives 0; it is neither clamped to 255 nor
    // wrapped to 44.
    if (std::isnan(x) || is_missing(x)) return 0;
    double t = std::trunc(x);
    if (t < (double)lo || t > (double)hi) return 0;
    return (int64_t)t;
}

void put_field(char* rec, const field& f, double x)
{
    if (f.ours == NONE) return;
    switch (f.kind) {
    // Doubles are copied bit for bit, so missing values survive, while in the integer and byte
    // fields below a missing value turns into 0.
    case F_DOUBLE: memcpy(rec + f.ours, &x, sizeof x); break;
    case F_INT: {
        int32_t v = (int32_t)truncated(x, INT32_MIN, INT32_MAX);
        memcpy(rec + f.ours, &v, sizeof v);
        break;
    }
    default: rec[f.ours] = (char)(uint8_t)truncated(x, 0, 255); break;
    }
}

std::string get_text(const char* rec, const field& f)
{
    if (f.ours == NONE) return "";
    // One byte is held back for the NUL, and strnlen stops at the bound even if the field has no
    // NUL.
    int bound = std::min(f.width, f.ours_width) - 1;
    return std::string(rec + f.ours, strnlen(rec + f.ours, (size_t)bound));
}

void put_text(char* rec, const field& f, const std::string& text)
{
    if (f.ours == NONE) return;
    // Text that is too long is cut, not refused: 40 characters for a 33-byte field keep the first
    // 32, and the NUL goes into the last byte.
    size_t n = std::min({text.size(), (size_t)f.width - 1, (size_t)f.ours_width - 1});
    memcpy(rec + f.ours, text.data(), n);
    rec[f.ours + n] = '\0';
}

int newest_version(int type)
{
    switch (type) {
    case USB_MATRIX: return USB_NEWEST_MATRIX;
    case USB_STRIPE: return USB_NEWEST_STRIPE;
    case USB_RULES: return USB_NEWEST_RULES;
    default: return USB_NEWEST_OTHER;
    }
}

// This replaces the whole vector, so a getter must call it before it appends any number of its
// own.
void header(std::vector<double>* num, int version, int value, int type, double size)
{
    *num = {(double)version, (double)value, (double)type, size};
}

// ---- get, by record type ----

int get_fixed(const layout& l, nobj_header* h, std::vector<double>* num, std::vector<std::string>* txt)
{
    // The object may be larger than the layout but not smaller, because the offsets below are read
    // without further checks.
    if ((size_t)h->size < l.size) return RC_DATA_NOT_TRUE;
    const char* rec = (const char*)nobj_data(h);
    header(num, 1, h->value, h->tag1, MISSING_DOT);
    for (const field& f : l.nums) num->push_back(get_field(rec, f));
    for (const field& f : l.texts) txt->push_back(get_text(rec, f));
    return 0;
}

int get_matrix(nobj_header* h, std::vector<double>* num)
{
    if ((size_t)h->size < sizeof(matrix_block)) return RC_DATA_NOT_TRUE;
    // mat_lookup takes no kind argument, so the current kind is switched to the object's for the
    // call and put back at once, before any return can leave the global changed.
    int saved = mat_cur_kind;
    mat_cur_kind = h->kind;
    matrix_handle m;
    bool found = mat_lookup(h->name, &m) != nullptr;
    mat_cur_kind = saved;
    if (!found) return RC_DATA_NOT_TRUE;
    // Elements stored: rows times columns when full, one triangle when packed, the number of
    // triples when sparse. A packed 3 x 3 matrix holds (3 + 1) * 3 / 2 = 6.
    int64_t count = m.storage == MAT_FULL     ? (int64_t)m.rows * m.cols
                    : m.storage == MAT_PACKED ? (int64_t)(m.cols + 1) * m.rows / 2
                                              : (int64_t)m.triples;
    int64_t bytes = m.storage == MAT_SPARSE ? count * (int64_t)sizeof(mat_triple) : count * 8;
    // The dimensions come from the stored block itself, so the bytes they imply are compared with
    // the object's size before any value is read.
    if ((int64_t)h->size < (int64_t)sizeof(matrix_block) + bytes) return RC_DATA_NOT_TRUE;
    header(num, USB_NEWEST_MATRIX, h->value, USB_MATRIX, MISSING_DOT);
    // With tag2 the values start at element 9. This is the version 2 form; version 1 ends with the
    // column count and has its values from element 8.
    num->insert(num->end(), {(double)m.storage, (double)m.triples, (double)m.rows, (double)m.cols,
                             (double)h->tag2});
    if (m.storage == MAT_SPARSE) {
        const char* t = (const char*)m.values;
        for (int64_t k = 0; k < count; k++) {
            mat_triple tr;
            memcpy(&tr, t + k * (int64_t)sizeof tr, sizeof tr);
            // A triple travels as row, column, value, although mat_triple keeps the value first;
            // put_matrix turns the order back.
            num->insert(num->end(), {(double)tr.row, (double)tr.col, tr.value});
        }
    } else {
        num->insert(num->end(), m.values, m.values + count);
    }
    return 0;
}

int get_names(nobj_header* h, std::vector<double>* num, std::vector<std::string>* txt)
{
    // The product is taken in 64 bits so that a large value word cannot overflow and pass the size
    // test.
    if (h->value < 0 || (int64_t)h->value * USB_NAME_BYTES > h->size) return RC_DATA_NOT_TRUE;
    const char* p = (const char*)nobj_data(h);
    header(num, 1, h->value, USB_NAMES, MISSING_DOT);
    for (int k = 0; k < h->value; k++) {
        const char* s = p + (size_t)k * USB_NAME_BYTES;
        // The length is bounded by the slot, so a name that fills all 33 bytes without a NUL does
        // not run into the next one.
        txt->push_back(std::string(s, strnlen(s, USB_NAME_BYTES)));
    }
    return 0;
}

int get_sized(nobj_header* h, std::vector<double>* num, std::vector<std::string>* txt)
{
    const char* p = (const char*)nobj_data(h);
    switch (h->tag1) {
    case USB_TEXT:
        header(num, 1, h->value, USB_TEXT, h->size);
        // The whole block is taken by size, NUL bytes included, so the text length equals the size
        // in the header, as put_sized demands.
        txt->push_back(std::string(p, (size_t)h->size));
        return 0;
    case USB_SHORTS: {
        header(num, 1, h->value, USB_SHORTS, h->size);
        // A trailing odd byte is left out: a size of 5 gives the two values at 0 and 2.
        for (int k = 0; k + 1 < h->size; k += 2) {
            int16_t v;
            memcpy(&v, p + k, 2);
            num->push_back(v);
        }
        return 0;
    }
    case USB_DOUBLES: {
        // The value word is the number of doubles in use. Just those are sent, but the header
        // names the full 120-byte block whatever the count is.
        if (h->value < 0 || h->value > USB_DOUBLES_MAX || h->size < h->value * 8)
            return RC_DATA_NOT_TRUE;
        header(num, 1, h->value, USB_DOUBLES, USB_DOUBLES_BLOCK);
        for (int k = 0; k < h->value; k++) {
            double x;
            memcpy(&x, p + 8 * k, 8);
            num->push_back(x);
        }
        return 0;
    }
    // usb_get sends types 10 to 13 here, so what remains is USB_INT.
    default: {
        if (h->size < 4) return RC_DATA_NOT_TRUE;
        int32_t v;
        memcpy(&v, p, 4);
        header(num, 1, h->value, USB_INT, 4);
        num->push_back(v);
        return 0;
    }
    }
}

int get_rules(nobj_header* h, std::vector<double>* num, std::vector<std::string>* txt)
{
    // The size test uses the kernel's own entry size, since the entries are read straight out of
    // the object below.
    if (h->value < 0 || (int64_t)h->value * (int64_t)sizeof(ppred_rule) > h->size)
        return RC_DATA_NOT_TRUE;
    const char* p = (const char*)nobj_data(h);
    header(num, USB_NEWEST_RULES, h->value, USB_RULES, MISSING_DOT);
    for (int k = 0; k < h->value; k++) {
        const char* e = p + (size_t)k * sizeof(ppred_rule);
        double v;
        int32_t n;
        memcpy(&v, e + offsetof(ppred_rule, value), 8);
        memcpy(&n, e + offsetof(ppred_rule, nobs), 4);
        num->insert(num->end(), {v, (double)n, (double)(uint8_t)e[offsetof(ppred_rule, relation)],
                                 (double)(uint8_t)e[offsetof(ppred_rule, outcome)]});
        // The kernel's rule holds no texts, yet the format has two per rule, and put_rules refuses
        // a vector without them.
        txt->push_back("");
        txt->push_back("");
    }
    return 0;
}

int get_stripe(nobj_header* h, std::vector<double>* num, std::vector<std::string>* txt)
{
    matrix_stripe* s = (matrix_stripe*)nobj_data(h);
    if ((size_t)h->size < sizeof(matrix_stripe)) return RC_DATA_NOT_TRUE;
    // The second header element is the number of names taken from the stripe itself, not the
    // object's value word; put_stripe expects exactly that many texts.
    header(num, USB_NEWEST_STRIPE, s->nel, USB_STRIPE, MISSING_DOT);
    num->push_back(s->neq);
    // One value per equation; a slot with no equation behind it is sent as missing to keep the
    // positions.
    for (int e = 0; e < s->neq; e++) num->push_back(s->slots[e].eq ? s->slots[e].eq->value : MISSING_DOT);
    num->push_back(s->state);
    int t = 0;
    // The first call, with no output, yields just the length t; the second fills a buffer of that
    // size. The length is sent ahead of the values so that put_stripe can check it.
    if (stripe_values_serialize(s, s->nel, &t, nullptr)) return RC_DATA_NOT_TRUE;
    std::vector<double> values((size_t)t);
    stripe_values_serialize(s, s->nel, &t, values.data());
    num->push_back(t);
    num->insert(num->end(), values.begin(), values.end());
    std::vector<char> buf(STRIPE_EQ_BYTES + 8 * STRIPE_NAME_BYTES * 4);
    for (int i = 0; i < s->nel; i++) {
        buf[0] = '\0';
        // A failure here leaves num and txt partly filled. get_form copies them out only when the
        // code is 0.
        if (stripe_element_text(s, i, 0, 1, (int)buf.size(), 2, 0, buf.data()))
            return RC_DATA_NOT_TRUE;
        txt->push_back(buf.data());
    }
    return 0;
}

int get_value_label(nobj_header* h, std::vector<double>* num, std::vector<std::string>* txt)
{
    vlab_block* b = (vlab_block*)nobj_data(h);
    // Each entry takes 8 bytes, a 4-byte text offset and a 4-byte code, and the texts follow. The
    // head is checked first because n and textlen are read from it.
    if ((size_t)h->size < sizeof(vlab_block) || b->n < 0 ||
        (int64_t)sizeof(vlab_block) + 8 * (int64_t)b->n + b->textlen > h->size)
        return RC_DATA_NOT_TRUE;
    header(num, 1, h->value, USB_VALUE_LABEL, MISSING_DOT);
    num->push_back(b->n);
    for (int i = 0; i < b->n; i++) {
        int32_t code;
        const char* text;
        vlab_entry(b, &code, &text, i);
        // The stored code is turned into the data value it stands for; put_value_label converts it
        // back with vlab_code_of.
        num->push_back(vlab_value_of_code(code));
        txt->push_back(text ? text : "");
    }
    return 0;
}

// ---- put, by record type ----

struct built {
    std::vector<char> data;  // the record's bytes
    int value = 0;           // value word
    int tag2 = -1;           // second short tag
};

// Creates the object from a built record; 950 when it cannot be had.
int create_object(const char* name, int kind, int type, const built& b)
{
    // The bytes are complete by now, so creating the object is the last step that can fail and a
    // refused record leaves nothing under the name.
    void* obj = nobj_create_tagged(name, kind, b.value, (int)b.data.size(), type, b.tag2);
    if (!obj) return RC_NO_MEMORY;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!b.data.empty()) memcpy(obj, b.data.data(), b.data.size());
    return 0;
}

int put_fixed(const layout& l, const std::vector<double>& num, const std::vector<std::string>& txt,
              built* out)
{
    // The counts must match exactly, as the loops below index num and txt by the layout alone.
    if (num.size() != USB_HEADER + l.nums.size() || txt.size() != l.texts.size())
        return RC_DATA_NOT_TRUE;
    // Starting from zeros gives padding and fields the format does not carry a defined value.
    out->data.assign(l.size, 0);
    for (size_t k = 0; k < l.nums.size(); k++) put_field(out->data.data(), l.nums[k], num[USB_HEADER + k]);
    for (size_t k = 0; k < l.texts.size(); k++) put_text(out->data.data(), l.texts[k], txt[k]);
    out->value = (int)truncated(num[1], INT32_MIN, INT32_MAX);
    return 0;
}

// The element count is settled from the dimensions before anything is allocated. Unlike the fixed
// records, this one creates its object itself, since the value word and tag2 depend on the storage
// form and the version.
int put_matrix(const char* name, int kind, const std::vector<double>& num,
               const std::vector<std::string>& txt)
{
    int version = (int)num[0];
    // usb_put has already limited the version to 1 or 2. Version 1 lacks the tag2 element, so its
    // values begin one place earlier.
    size_t head = version == 2 ? 9 : 8;
    if (!txt.empty() || num.size() < head || !is_missing(num[3]) || num[3] != MISSING_DOT)
        return RC_DATA_NOT_TRUE;
    double storage_d = num[4], triples_d = num[5], rows_d = num[6], cols_d = num[7];
    // Accepts whole numbers inside the bounds. NaN fails too, as it is not equal to its own
    // truncation.
    auto whole_in = [](double x, double lo, double hi) {
        return !is_missing(x) && x == std::trunc(x) && x >= lo && x <= hi;
    };
    // After this test the casts to int are exact. The value word repeats the storage form, and the
    // two must agree.
    if (!whole_in(storage_d, 1, 3) || !whole_in(rows_d, 0, MAT_DIM_MAX) ||
        !whole_in(cols_d, 0, MAT_DIM_MAX) || !whole_in(triples_d, 0, 2147483647.0) ||
        num[1] != storage_d)
        return RC_DATA_NOT_TRUE;
    int storage = (int)storage_d, rows = (int)rows_d, cols = (int)cols_d, triples = (int)triples_d;
    // Packed storage keeps one triangle, which has a meaning just for a square matrix.
    if (storage == MAT_PACKED && rows != cols) return RC_DATA_NOT_TRUE;
    if (storage != MAT_SPARSE && triples != 0) return RC_DATA_NOT_TRUE;
    if (storage == MAT_SPARSE && (int64_t)triples > (int64_t)rows * cols) return RC_DATA_NOT_TRUE;
    // This counts vector elements, not stored values, so a triple counts three. A full 2 x 3
    // matrix in version 2 needs 9 + 6 = 15 numbers.
    int64_t count = storage == MAT_FULL     ? (int64_t)rows * cols
                    : storage == MAT_PACKED ? (int64_t)(cols + 1) * rows / 2
                                            : (int64_t)triples * 3;
    if ((int64_t)num.size() != (int64_t)head + count) return RC_DATA_NOT_TRUE;

    built b;
    b.value = storage;
    b.tag2 = version == 2 ? (int)truncated(num[8], INT16_MIN, INT16_MAX) : -1;
    // The byte size is worked out apart from count, because a stored triple takes
    // sizeof(mat_triple) bytes rather than three doubles.
    int64_t body = storage == MAT_SPARSE ? (int64_t)triples * (int64_t)sizeof(mat_triple) : count * 8;
    b.data.assign(sizeof(matrix_block) + (size_t)body, 0);
    // Rows go into the low 16 bits and columns into the high 16: 2 rows and 3 columns give 2 + 3 *
    // 65536 = 196610.
    matrix_block blk{storage == MAT_SPARSE ? triples : 0, (int32_t)((uint32_t)rows | ((uint32_t)cols << 16))};
    memcpy(b.data.data(), &blk.triples, 4);
    memcpy(b.data.data() + 4, &blk.dims, 4);
    char* p = b.data.data() + sizeof(matrix_block);
    if (storage == MAT_SPARSE) {
        for (int k = 0; k < triples; k++) {
            double r = num[head + 3 * (size_t)k], c = num[head + 3 * (size_t)k + 1];
            // Row and column are counted from 0, so an index equal to the dimension is refused.
            // The test also keeps the casts to int16_t below within the matrix.
            if (!whole_in(r, 0, rows - 1) || !whole_in(c, 0, cols - 1)) return RC_DATA_NOT_TRUE;
            mat_triple tr{num[head + 3 * (size_t)k + 2], (int16_t)r, (int16_t)c};
            memcpy(p + (size_t)k * sizeof tr, &tr, sizeof tr);
        }
    } else {
        // Values are copied bit for bit, which keeps missing values as they are.
        for (int64_t k = 0; k < count; k++) memcpy(p + 8 * k, &num[head + (size_t)k], 8);
    }
    return create_object(name, kind, USB_MATRIX, b);
}

int put_names(const std::vector<double>& num, const std::vector<std::string>& txt, built* b)
{
    // The value word must equal the number of texts, and no number may follow the header.
    if (num.size() != USB_HEADER || num[1] != (double)txt.size()) return RC_DATA_NOT_TRUE;
    b->value = (int)txt.size();
    b->data.assign(txt.size() * USB_NAME_BYTES, 0);
    for (size_t k = 0; k < txt.size(); k++) {
        if (txt[k].size() > USB_NAME_BYTES) return RC_DATA_NOT_TRUE;
        // At most 32 bytes go into the zeroed 33-byte slot, so each slot ends in a NUL.
        memcpy(b->data.data() + k * USB_NAME_BYTES, txt[k].data(),
               std::min(txt[k].size(), (size_t)USB_NAME_BYTES - 1));
    }
    return 0;
}

int put_sized(int type, const std::vector<double>& num, const std::vector<std::string>& txt, built* b)
{
    double size = num[3];
    // The size is checked here for all four types, so the cast to int below is exact.
    if (is_missing(size) || size != std::trunc(size) || size < 0 || size > 2147483647.0)
        return RC_DATA_NOT_TRUE;
    int n = (int)size;
    b->value = (int)truncated(num[1], INT32_MIN, INT32_MAX);
    switch (type) {
    case USB_TEXT:
        if (num.size() != USB_HEADER || txt.size() != 1 || txt[0].size() != (size_t)n)
            return RC_DATA_NOT_TRUE;
        b->data.assign(txt[0].begin(), txt[0].end());
        return 0;
    case USB_SHORTS:
        // For this type the value word is the byte count, not the number of values: three shorts
        // need 6 in both places and 4 + 3 = 7 numbers.
        if (n % 2 || num[1] != size || num.size() != USB_HEADER + (size_t)n / 2 || !txt.empty())
            return RC_DATA_NOT_TRUE;
        b->data.assign((size_t)n, 0);
        for (int k = 0; k < n / 2; k++) {
            int16_t v = (int16_t)truncated(num[USB_HEADER + (size_t)k], INT16_MIN, INT16_MAX);
            memcpy(b->data.data() + 2 * k, &v, 2);
        }
        return 0;
    case USB_DOUBLES:
        // The block is 120 bytes whatever the count, with the unused tail left at zero. Two
        // doubles mean a value word of 2, a size of 120 and 6 numbers.
        if (n != USB_DOUBLES_BLOCK || b->value < 0 || b->value > USB_DOUBLES_MAX ||
            num.size() != USB_HEADER + (size_t)b->value || !txt.empty())
            return RC_DATA_NOT_TRUE;
        b->data.assign(USB_DOUBLES_BLOCK, 0);
        for (int k = 0; k < b->value; k++) memcpy(b->data.data() + 8 * k, &num[USB_HEADER + (size_t)k], 8);
        return 0;
    default: {
        // One integer: value word 1, size 4 and five numbers in all.
        if (n != 4 || num[1] != 1 || num.size() != USB_HEADER + 1 || !txt.empty())
            return RC_DATA_NOT_TRUE;
        int32_t v = (int32_t)truncated(num[USB_HEADER], INT32_MIN, INT32_MAX);
        b->data.assign(4, 0);
        memcpy(b->data.data(), &v, 4);
        return 0;
    }
    }
}

int put_rules(const char* name, const std::vector<double>& num, const std::vector<std::string>& txt,
              built* b)
{
    double count_d = num[1];
    // Bounding the count by the current matsize also keeps the products in the next test small.
    if (is_missing(count_d) || count_d != std::trunc(count_d) || count_d < 0 ||
        count_d > g_set.matsize)
        return RC_DATA_NOT_TRUE;
    size_t count = (size_t)count_d;
    // Each rule has four numbers and two texts. In version 2 the texts are counted but not stored;
    // version 1 hands them to put_rules_stripe.
    if (num.size() != USB_HEADER + 4 * count || txt.size() != 2 * count) return RC_DATA_NOT_TRUE;
    int version = (int)num[0];
    if (version == 1) {
        for (size_t k = 0; k < count; k++)
            if (txt[2 * k].size() > USB_RULE_EQ_MAX || txt[2 * k + 1].size() > USB_RULE_NAME_MAX)
                return RC_DATA_NOT_TRUE;
    }
    (void)name;
    b->value = (int)count;
    // An empty table still gets room for one rule, so its data block is never of size zero.
    b->data.assign(std::max<size_t>(count, 1) * sizeof(ppred_rule), 0);
    for (size_t k = 0; k < count; k++) {
        char* e = b->data.data() + k * sizeof(ppred_rule);
        // The order is value, count, relation, outcome, the same as get_rules writes.
        const double* q = &num[USB_HEADER + 4 * k];
        int32_t n = (int32_t)truncated(q[1], INT32_MIN, INT32_MAX);
        memcpy(e + offsetof(ppred_rule, value), &q[0], 8);
        memcpy(e + offsetof(ppred_rule, nobs), &n, 4);
        e[offsetof(ppred_rule, relation)] = (char)(uint8_t)truncated(q[2], 0, 255);
        e[offsetof(ppred_rule, outcome)] = (char)(uint8_t)truncated(q[3], 0, 255);
    }
    return 0;
}

// A version-1 rules table also builds the temporary stripe "rules_stripe"
// from its equation and name texts.
int put_rules_stripe(const std::vector<std::string>& txt)
{
    const char kRulesStripe[] = "rules_stripe";
    size_t count = txt.size() / 2;
    // A stripe left from an earlier table is dropped first, so the new one starts empty.
    stripe_delete(STRIPE_EST, kRulesStripe);
    matrix_stripe* s = stripe_new(kRulesStripe, STRIPE_EST, (int)std::max<size_t>(count, 1));
    if (!s) return RC_NO_MEMORY;
    for (size_t k = 0; k < count; k++) {
        // The pair lies in the vector as equation then name, but the call takes the name first.
        if (stripe_append_element(s, txt[2 * k + 1].c_str(), txt[2 * k].c_str(), 0, "")) {
            // The half-built stripe is removed, so a failure does not leave some of the names
            // behind.
            stripe_delete(STRIPE_EST, kRulesStripe);
            return RC_NO_MEMORY;
        }
    }
    return 0;
}

// The numbers after the header are the equation count, one value per equation, the state, a length
// t and t values. With three names, one equation and t = 3 that makes 4 + 1 + 1 + 1 + 1 + 3 = 11.
// The whole shape is checked before any stripe is touched.
int put_stripe(const char* name, int kind, const std::vector<double>& num,
               const std::vector<std::string>& txt)
{
    auto whole_in = [](double x, double lo, double hi) {
        return !is_missing(x) && x == std::trunc(x) && x >= lo && x <= hi;
    };
    if (num.size() < USB_HEADER + 3 || !whole_in(num[1], 0, MAT_DIM_MAX)) return RC_DATA_NOT_TRUE;
    int n = (int)num[1];
    if (txt.size() != (size_t)n) return RC_DATA_NOT_TRUE;
    size_t k = USB_HEADER;
    if (!whole_in(num[k], 0, n)) return RC_DATA_NOT_TRUE;
    int neq = (int)num[k++];
    // The 2 stands for the state and the length, which are read next; without this test a large
    // equation count would carry k past the end.
    if (num.size() < k + (size_t)neq + 2) return RC_DATA_NOT_TRUE;
    size_t eq_at = k;
    k += (size_t)neq;
    double state = num[k++];
    if (!whole_in(state, STRIPE_BUILDING, STRIPE_INFO_BUILT)) return RC_DATA_NOT_TRUE;
    if (!whole_in(num[k], 1, 2147483647.0)) return RC_DATA_NOT_TRUE;
    size_t t = (size_t)num[k++];
    if (num.size() != k + t) return RC_DATA_NOT_TRUE;

    // Built under a name of its own and moved into place when complete.
    const char kStaging[] = "<usbstripe>";
    // Clears a stripe that may still hold the working name.
    stripe_delete(kind, kStaging);
    matrix_stripe* s = stripe_new(kStaging, kind, std::max(n, 1));
    if (!s) return RC_NO_MEMORY;
    int rc = 0;
    for (int i = 0; i < n && !rc; i++) {
        stripe_spec spec;
        stripe_spec_init(&spec);
        rc = stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 1, STRIPE_PARSE_ELEMENT, 0,
                               txt[(size_t)i].c_str());
        // Any parse failure is reported as bad vectors, whatever code the parser gave; a failed
        // append counts as lack of memory.
        if (rc) rc = RC_DATA_NOT_TRUE;
        else if (stripe_append_spec(&spec, s)) rc = RC_NO_MEMORY;
    }
    // The texts decide how many equations exist. The count must agree before the loop below
    // indexes the slots by neq.
    if (!rc && s->neq != neq) rc = RC_DATA_NOT_TRUE;
    if (!rc && stripe_finalize(s)) rc = RC_DATA_NOT_TRUE;
    for (int e = 0; e < neq && !rc; e++) s->slots[e].eq->value = num[eq_at + (size_t)e];
    if (!rc && stripe_values_restore(s, n, &num[k], (int)t)) rc = RC_DATA_NOT_TRUE;
    if (rc) {
        stripe_delete(kind, kStaging);
        return rc;
    }
    // The state is raised to the saved one but never lowered, since finalizing and restoring may
    // already have brought it further.
    if ((int)state > s->state) s->state = (int)state;
    return stripe_move(s, kind, name) ? RC_NO_MEMORY : 0;
}

int put_value_label(const char* name, int kind, const std::vector<double>& num,
                    const std::vector<std::string>& txt)
{
    if (num.size() < USB_HEADER + 1) return RC_DATA_NOT_TRUE;
    double n_d = num[USB_HEADER];
    // The limit is tested before the cast, and it keeps the size sums below small.
    if (is_missing(n_d) || n_d != std::trunc(n_d) || n_d < 0 || n_d > USB_VLAB_MAX)
        return RC_DATA_NOT_TRUE;
    size_t n = (size_t)n_d;
    if (num.size() != USB_HEADER + 1 + n || txt.size() != n) return RC_DATA_NOT_TRUE;
    std::vector<std::pair<int32_t, std::string>> entries;
    int64_t textlen = 0;
    for (size_t k = 0; k < n; k++) {
        double x = num[USB_HEADER + 1 + k];
        // Values that cannot be a label code are refused here, before vlab_code_of converts them.
        if (vlab_check_value(0, x)) return RC_DATA_NOT_TRUE;
        entries.emplace_back(vlab_code_of(x), txt[k]);
        textlen += (int64_t)txt[k].size() + 1;
    }
    // Entries may come in any order and are stored by ascending code; each text moves with its
    // code.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // After sorting, equal codes are neighbours: 3, 1, 3 becomes 1, 3, 3 and is refused. With no
    // entries or one the loop does not run.
    for (size_t k = 1; k < n; k++)
        if (entries[k].first == entries[k - 1].first) return RC_DATA_NOT_TRUE;
    // The head, 8 bytes per entry and the texts must fit a 32-bit size, as textlen and the offsets
    // are 32-bit.
    if (textlen > 2147483647 - 8 - 8 * (int64_t)n) return RC_NO_MEMORY;

    built b;
    b.data.assign(sizeof(vlab_block) + 8 * n + (size_t)textlen, 0);
    vlab_block head{(int32_t)n, (int32_t)textlen};
    memcpy(b.data.data(), &head.n, 4);
    memcpy(b.data.data() + 4, &head.textlen, 4);
    // Three areas follow the head: offsets, codes and texts. Entries "no" and "yes", in that
    // order, get offsets 0 and 3, with a textlen of 3 + 4 = 7, each NUL counted.
    char* offsets = b.data.data() + sizeof(vlab_block);
    char* values = offsets + 4 * n;
    char* text = values + 4 * n;
    int32_t at = 0;
    for (size_t k = 0; k < n; k++) {
        memcpy(offsets + 4 * k, &at, 4);
        memcpy(values + 4 * k, &entries[k].first, 4);
        memcpy(text + at, entries[k].second.c_str(), entries[k].second.size() + 1);
        at += (int32_t)entries[k].second.size() + 1;
    }
    // The value word of a label is its size in bytes, so the one sent in num[1] is not used.
    b.value = (int)b.data.size();
    void* obj = nobj_create_tagged(name, kind, b.value, b.value, USB_VALUE_LABEL, -1);
    if (!obj) return RC_NO_MEMORY;
    memcpy(obj, b.data.data(), b.data.size());
    return 0;
}

}  // namespace

int usb_get(const char* name, const usb_target& t, std::vector<double>* num,
            std::vector<std::string>* txt)
{
    num->clear();
    txt->clear();
    void* obj = nobj_find(name, t.kind, nullptr);
    if (!obj) return RC_NOT_FOUND;
    nobj_header* h = nobj_head(obj);
    int type = h->tag1;
    // The object exists but has another type than this call accepts, so the answer is 459 and not
    // 111.
    if (t.only_type && type != t.only_type) return RC_DATA_NOT_TRUE;
    // Types described by a layout are settled here; the switch below handles those whose length
    // depends on their contents.
    if (const layout* l = fixed_layout(type)) return get_fixed(*l, h, num, txt);
    switch (type) {
    case USB_MATRIX: return get_matrix(h, num);
    case USB_NAMES: return get_names(h, num, txt);
    case USB_TEXT:
    case USB_SHORTS:
    case USB_DOUBLES:
    case USB_INT: return get_sized(h, num, txt);
    case USB_STRIPE: return get_stripe(h, num, txt);
    case USB_RULES: return get_rules(h, num, txt);
    case USB_VALUE_LABEL: return get_value_label(h, num, txt);
    case USB_ANOVA:
    case USB_MANOVA10:
    case USB_YANOVA:
    case USB_ZMANOVA: return design_usb_get(design_usb_form(type), obj, h->size, h->value, num, txt);
    default: return RC_DATA_NOT_TRUE;
    }
}

int usb_put(const char* name, const usb_target& t, const std::vector<double>& num,
            const std::vector<std::string>& txt)
{
    if (num.size() < USB_HEADER) return RC_DATA_NOT_TRUE;
    // The name is tested before the contents, so an existing name gives 110 even when the vectors
    // are bad, except when they are too short for a header.
    if (nobj_find_quiet(name, t.kind)) return RC_ALREADY_DEFINED;
    double type_d = num[2];
    if (is_missing(type_d) || type_d < 1 || type_d > USB_VALUE_LABEL) return RC_DATA_NOT_TRUE;
    // A fraction is cut off, so 2.7 is read as type 2.
    int type = (int)type_d;
    if (t.only_type && type != t.only_type) return RC_DATA_NOT_TRUE;
    // The saved designs of anova and manova carry their own layout and checks.
    if (type == USB_ANOVA || type == USB_MANOVA10 || type == USB_YANOVA || type == USB_ZMANOVA)
        return design_usb_put(design_usb_form(type), name, num, txt);
    const layout* l = fixed_layout(type);
    bool known = l || type == USB_MATRIX || (type >= USB_NAMES && type <= USB_INT) ||
                 type == USB_STRIPE || type == USB_RULES || type == USB_VALUE_LABEL;
    if (!known) return RC_DATA_NOT_TRUE;
    double version = num[0];
    // The version is compared with the newest one for this type: 3 is accepted for a stripe but
    // gives 610 for a matrix. A missing version also gives 610, while one below 1 gives 459.
    if (is_missing(version) || std::trunc(version) > newest_version(type)) return RC_FILE_FORMAT;
    if (std::trunc(version) < 1) return RC_DATA_NOT_TRUE;
    // Types 10 to 13 carry a size in the fourth element and put_sized checks it; put_matrix makes
    // its own, stricter test. The rest must have a missing value there.
    if (type != USB_MATRIX && (type < USB_TEXT || type > USB_INT) && !is_missing(num[3]))
        return RC_DATA_NOT_TRUE;
    if (is_missing(num[1])) return RC_DATA_NOT_TRUE;

    built b;
    int rc;
    if (l) {
        rc = put_fixed(*l, num, txt, &b);
    } else {
        switch (type) {
        // These three create their objects themselves and return directly; the others just fill b
        // for create_object at the end.
        case USB_MATRIX: return put_matrix(name, t.kind, num, txt);
        case USB_STRIPE: return put_stripe(name, t.kind, num, txt);
        case USB_VALUE_LABEL: return put_value_label(name, t.kind, num, txt);
        case USB_NAMES: rc = put_names(num, txt, &b); break;
        case USB_RULES: rc = put_rules(name, num, txt, &b); break;
        default: rc = put_sized(type, num, txt, &b); break;
        }
    }
    if (rc) return rc;
    // The stripe is built before the table, so if it fails no rules object is created.
    if (type == USB_RULES && (int)num[0] == 1 && (rc = put_rules_stripe(txt))) return rc;
    return create_object(name, t.kind, type, b);
}

const char* usb_lastest_name(int code)
{
    switch (code) {
    // Two codes share this name, so a state read as "regress" and stored again becomes code 1.
    case 1: case 11: return "regress";
    case 2: return "anova";
    case 3: return "probit";
    case 4: return "logit";
    case 5: return "cox";
    case 6: return "clogit";
    case 7: return "pcmp";
    case 8: return "tobit";
    case 9: return "cnr";
    case 10: return "mlogit";
    case 12: return "huber";
    case 13: return "oprobit";
    case 14: return "ologit";
    case 15: return "qreg";
    case 18: return "user1";
    case 19: return "user2";
    case 20: return "regr";
    case 23: return "xtnorm1";
    case 24: return "cox2";
    case 25: return "manova";
    case 26: return "yanova";
    case 27: return "zmanova";
    default: return "";
    }
}

int usb_lastest_code(const char* name)
{
    // Codes without a command read as "", so an empty name would otherwise match the first of
    // them.
    if (!name[0]) return 0;
    // The search goes upward through usb_lastest_name, so a name added there can be read back here
    // without a second table, provided its code is within EST_CODE_MAX.
    for (int code = 1; code <= EST_CODE_MAX; code++) {
        if (code == 11) continue;  // read only: its name maps to code 1
        if (strcmp(usb_lastest_name(code), name) == 0) return code;
    }
    return 0;
}
