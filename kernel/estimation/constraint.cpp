// Numbered constraints and the constraint matrix "Cns": the store of texts,
// the request over the current results, the rows of one constraint, a list
// of constraints (or a user matrix) turned into "Cns", and its listing.
#include "kernel/estimation/constraint.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/numlist.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/hyp.h"
#include "kernel/fv/stripe.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// The estimation matrix is looked up and stored here under kind NK_EST_RESULT, so code in this
// file that touches it by this name first switches mat_cur_kind, usually through cns_kind_guard.
const char kCns[] = "Cns";

// Switches the matrix namespace to the estimation internals while alive.
struct cns_kind_guard {
    int saved;
    // Saves whatever kind was in force rather than assuming one, so guards can nest and an early
    // return still restores the caller's namespace.
    cns_kind_guard() : saved(mat_cur_kind) { mat_cur_kind = NK_EST_RESULT; }
    ~cns_kind_guard() { mat_cur_kind = saved; }
};

// "Cns" as it stood, to be put back when a constraint fails.
struct cns_snapshot {
    // False records that there was no matrix at all; putting such a snapshot back only drops the
    // current one.
    bool had = false;
    int rows = 0, cols = 0;
    std::vector<double> values;
};

cns_snapshot cns_take()
{
    cns_kind_guard g;
    cns_snapshot s;
    matrix_handle h;
    if (mat_lookup(kCns, &h)) {
        s.had = true;
        s.rows = h.rows;
        s.cols = h.cols;
        s.values.resize((size_t)h.rows * (size_t)h.cols);
        mat_to_array(&h, s.values.data());
    }
    return s;
}

// Drops first, so rows added since the snapshot cannot survive when the earlier state was "no
// matrix".
void cns_put_back(const cns_snapshot& s)
{
    cns_kind_guard g;
    mat_drop_kind(NK_EST_RESULT, kCns);
    // The last two arguments of the store are last indices, not counts: 3 rows of 5 columns pass 2
    // and 4. An empty matrix would pass -1, so it is not stored.
    if (s.had && s.rows > 0 && s.cols > 0)
        mat_store(kCns, MAT_FULL, s.values.data(), s.cols, 0, 0, s.rows - 1, s.cols - 1);
}

// The rows of one text, appended to "Cns" (no snapshot).
int add_rows(const char* text)
{
    hyp_request req{};
    int rc = cns_request_init(&req);
    if (rc) return rc;
    // The parser gets a writable copy, because the stored text must stay intact when the equals
    // sign is overwritten below.
    std::vector<char> buf(text, text + std::strlen(text) + 1);
    req.form = cns_parse_expr(buf.data());
    // A text without content adds no rows and counts as success.
    if (req.form == HYP_FORM_EMPTY) return 0;
    if (req.form == HYP_FORM_INVALID) return rc_message(RC_SYNTAX);
    // Forms other than an equation go to the row builder whole; only an equation is split into its
    // two sides here.
    if (req.form != HYP_FORM_EQUATION) return hyp_rows_build(&req, buf.data(), nullptr, 1);
    // Cuts the buffer in two at the equals sign. With "x1 = 2" the left side becomes "x1 " and the
    // right side "2"; with "x1 =  " the right side runs into the terminator and is a syntax error.
    char* eq = hyp_find_equals(buf.data());
    if (!eq) return rc_message(RC_SYNTAX);
    *eq = 0;
    const char* right = eq + 1;
    while (*right == ' ') right++;
    if (!*right) return rc_message(RC_SYNTAX);
    return hyp_row_from_text(&req, buf.data(), right);
}

// The estimation-kind code and the operator-label flag in force for a while.
struct cns_code_guard {
    int32_t code;
    uint8_t labels;
    // Both globals are saved before either is changed, and the destructor puts them back on each
    // return path of the caller.
    explicit cns_code_guard(int c) : code(est_kind_code), labels(est_op_labels)
    {
        est_kind_code = c;
        est_op_labels = 0;
    }
    ~cns_code_guard()
    {
        est_kind_code = code;
        est_op_labels = labels;
    }
};

}  // namespace

// ---- the store ----

const char* cns_text(int n)
{
    // A number out of range reads as undefined instead of raising an error, so callers need only
    // the null test.
    if (n < 1 || n > CNS_LIST_MAX) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "%d", n);
    // The result points into the stored object itself, so it must not be used after that
    // constraint is dropped or redefined.
    return (const char*)nobj_find_quiet(name, NK_CONSTRAINT);
}

void cns_drop(int n)
{
    // Zero is the wildcard for the whole store. Since cns_define drops its number first, it must
    // be called with n of at least 1, or it would empty the store.
    if (n == 0) {
        nobj_free_kind(NK_CONSTRAINT);
        return;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%d", n);
    void* old = nobj_find_quiet(name, NK_CONSTRAINT);
    if (old) nobj_free(old);
}

int cns_define(int n, const char* text)
{
    cns_drop(n);
    if (!text[0]) return 0;
    char name[16];
    std::snprintf(name, sizeof name, "%d", n);
    const size_t len = std::strlen(text);
    // The text is kept with its terminator: "x1=2" passes length 4 and size 5, and the copy below
    // writes 5 bytes.
    char* obj = (char*)nobj_create_tagged(name, NK_CONSTRAINT, (int)len, (int)len + 1, -1, -1);
    if (!obj) return rc_message(RC_NO_MEMORY);
    std::memcpy(obj, text, len + 1);
    return 0;
}

// ---- "Cns" ----

int cns_request_init(hyp_request* req)
{
    const int klass = est_kind();
    if (klass != EST_CLASS_REGRESS && klass != EST_CLASS_ML && klass != EST_CLASS_MLOGIT &&
        klass != EST_CLASS_POSTED && klass != EST_CLASS_POSTED_EQ)
        return 9501;
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    if (!s) return 9502;
    matrix_handle hb;
    {
        cns_kind_guard g;
        if (!mat_lookup("_b", &hb)) return 9503;
    }
    *req = hyp_request{};
    req->name = kCns;
    req->klass = klass;
    req->stripe = s;
    req->k = s->nel;
    req->total = req->k;
    if (klass == EST_CLASS_MLOGIT) {
        // A stripe naming every coefficient under its equation is searched
        // whole; one naming a single equation's columns covers hb.cols.
        req->total = hb.rows * hb.cols;
        // With a 2 by 3 "_b" the total is 6: a stripe of 6 names gives k = 6, while a stripe of 3
        // names gives k = 3.
        req->k = s->nel >= req->total ? req->total : hb.cols;
    }
    req->form = HYP_FORM_EMPTY;
    // Makes new rows join those already in "Cns", which lets cns_apply_list build the matrix one
    // constraint at a time.
    req->accumulate = 1;
    return 0;
}

int cns_add_one(const char* text)
{
    const cns_snapshot before = cns_take();
    const int rc = add_rows(text);
    if (rc) cns_put_back(before);
    return rc;
}

int cns_install_matrix(const char* name, int append)
{
    matrix_handle h;
    const int saved = mat_cur_kind;
    // The named matrix belongs to the user, so this lookup needs the ordinary kind; the previous
    // one is back before any message is issued.
    mat_cur_kind = NK_MATRIX;
    const bool found = mat_lookup(name, &h) != nullptr;
    mat_cur_kind = saved;
    if (!found) return rc_matrix_not_found(name);
    int rc = mat_check_missing(&h, 0, name);
    if (rc) return rc;
    int bc = 0;
    {
        cns_kind_guard g;
        matrix_handle hb;
        if (!mat_lookup("_b", &hb)) return rc_message(RC_NO_ESTIMATES);
        bc = hb.cols;
    }
    // With 4 columns in "_b" the matrix needs 5: one for each coefficient and the right-hand side.
    if (h.cols != bc + 1) return rc_message(503);
    const cns_snapshot kept = append ? cns_take() : cns_snapshot{};
    // Kept rows count only if their width matches. With 2 kept and 3 new rows of 5 columns, rows
    // is 5 and lead is 10, so the new values start at element 10.
    const int rows = (kept.had && kept.cols == h.cols ? kept.rows : 0) + h.rows;
    if (rows > g_set.matsize || h.cols > g_set.matsize) return rc_message(RC_MATSIZE);
    std::vector<double> values((size_t)rows * (size_t)h.cols);
    const size_t lead = (size_t)(rows - h.rows) * (size_t)h.cols;
    if (lead) std::memcpy(values.data(), kept.values.data(), sizeof(double) * lead);
    mat_to_array(&h, values.data() + lead);
    cns_kind_guard g;
    // A store that fails while a Break is pending returns 1 without a message, so the interruption
    // is not reported as lack of memory.
    if (!mat_store(kCns, MAT_FULL, values.data(), h.cols, 0, 0, rows - 1, h.cols - 1))
        return g_break.pending ? 1 : rc_message(RC_NO_MEMORY);
    return 0;
}

bool cns_dims(int* rows, int* cols)
{
    cns_kind_guard g;
    matrix_handle h;
    // The outputs are left untouched when there is no matrix, so callers set them beforehand.
    if (!mat_lookup(kCns, &h)) return false;
    *rows = h.rows;
    *cols = h.cols;
    return true;
}

int cns_apply_list(const char* text, int code)
{
    const char* p = text;
    while (*p == ' ') p++;
    if (!*p) return 0;
    std::string t(p);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // One snapshot covers the whole list, which is why the loop calls add_rows and not
    // cns_add_one: if the third constraint fails, the rows of the first two go as well.
    const cns_snapshot before = cns_take();
    cns_code_guard cg(code);
    int rc;
    // A single valid name means a user matrix; something like "1/3" is not a name and is read as a
    // numlist.
    if (name_valid(t.c_str())) {
        rc = cns_install_matrix(t.c_str(), 0);
    } else {
        tok_state tok;
        tok_begin(&tok, t.c_str());
        std::vector<int> numbers(CNS_LIST_MAX);
        const int n = numlist_ints_core(&tok, numbers.data(), 0, CNS_LIST_MAX,
                                        NUMLIST_LO_INCL | NUMLIST_HI_INCL, 1, CNS_LIST_MAX, nullptr);
        // A negative count is a negated return code. Nothing has been added yet, so leaving here
        // needs no restore.
        if (n < 0) return rc_message(-n);
        if (n == 0) return 0;
        rc = 0;
        for (int i = 0; i < n && !rc; i++) {
            const char* c = cns_text(numbers[(size_t)i]);
            if (c) rc = add_rows(c);
        }
        int r = 0, k = 0;
        // Reached without error but still without a matrix, for example when each listed number is
        // undefined. The word printed here precedes the not-found message.
        if (!rc && !cns_dims(&r, &k)) {
            const uint8_t saved = out_msg_class;
            out_msg_class = OUT_ERROR;
            out_print_text("constraint ");
            out_msg_class = saved;
            rc = rc_not_found(kCns);
        }
    }
    // A list that fails leaves no half-built matrix behind.
    if (rc) cns_put_back(before);
    return rc;
}

int cns_build_for_kind(int code, char* buffer)
{
    cns_code_guard cg(code);
    int rows = 0, cols = 0;
    // Tested before the request is set up, so having no constraints is a normal outcome even where
    // cns_request_init would refuse the results.
    if (!cns_dims(&rows, &cols)) {
        if (buffer) {
            res_clear_r();
            res_set_r_scalar(0, "k", RES_VISIBLE);
        }
        return g_break.pending;
    }
    hyp_request req{};
    int rc = cns_request_init(&req);
    if (rc) return rc;
    // The request keeps the empty form and an empty text, so this call presents existing rows
    // instead of parsing a new constraint.
    req.display = 1;
    return hyp_rows_build(&req, "", buffer, 1);
}
