// Current estimation results: the kind code and its result classes, the
// "S_E_" command and dependent-variable globals, clearing, the state records,
// the equations of "colnames" and the estimation branch of get().
#include "kernel/estimation/est_results.h"

#include "kernel/estimation/est_services.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"
#include "kernel/estimation/est_hooks.h"

// The stored-results module clears these with e(); they are defined here.
int32_t est_kind_code = 0;
uint8_t est_sample_flag = 0;
uint8_t est_flag = 0;
uint8_t& est_op_labels = est_flag;

namespace {

enum {
    GAMMA_TAG = 5,            // first short tag of the "gamma" record
    VERSION_MLOGIT_ROW = 600, // from here the rows of a multinomial "_b" read as one row
    VERSION_CNS = 1100,       // get(Cns) reads the constraints from here on
};

const char kMat1[] = "<mat1>";
const char kColnames[] = "colnames";
const char kSampleVar[] = "(e)";

// Class of each kind code 0..27.
const int8_t kClassOfCode[EST_CODE_MAX + 1] = {
    0,                    // 0 none
    1, 2, 3, 3, 3, 3,     // 1 regress, 2 anova10, 3 probit, 4 logit, 5 cox, 6 clogit
    0, 3, 3, 4,           // 7 factor, 8 tobit, 9 cnreg, 10 mlogit
    1, 1, 3, 3,           // 11, 12 sandwich, 13, 14
    5, 0, 0, 6, 7,        // 15 qreg, 16, 17, 18 posted, 19 posted with equations
    8, 0, 0, 3,           // 20 regress (robust), 21, 22, 23 quadrature
    7, 9, 10, 11          // 24 cox (second form), 25 manova10, 26 anova by regression, 27 manova
};

// The estimation-internal matrix of a name, in kind 5; false when absent.
bool est_matrix(const char* name, matrix_handle* h)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    const bool found = mat_lookup(name, h) != nullptr;
    mat_cur_kind = saved;
    return found;
}

matrix_stripe* colnames_stripe()
{
    return stripe_find(STRIPE_EST, kColnames);
}

bool colnames_have_equations()
{
    return stripe_has_eqs(colnames_stripe());
}

// Stores a work block (stride matsize) as "<mat1>" in the user namespace;
// 950 after the store's own report.
int store_mat1(const double* work, int storage, int rows, int cols)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_MATRIX;
    mat_drop(kMat1);
    mat_cur_kind = NK_MATRIX;
    matrix_block* b = mat_store(kMat1, storage, work, g_set.matsize, 0, 0, rows - 1, cols - 1);
    mat_cur_kind = saved;
    return b ? 0 : RC_NO_MEMORY;
}

// One side of "<mat1>" from elements [0, n) of "colnames" (defaults with
// prefix when "colnames" is absent or short); equations dropped on request.
int side_from_colnames(int side, int n, const char* prefix, bool no_eqs)
{
    matrix_stripe* c = colnames_stripe();
    if (!c || c->nel < n) return mat_names_default(kMat1, NK_MATRIX, side, n, prefix);
    if (!no_eqs) return mat_names_copy(kColnames, NK_EST_RESULT, MAT_COLS, 0, n, kMat1, NK_MATRIX, side);
    matrix_stripe* s = stripe_new_for_matrix(NK_MATRIX, kMat1, side, n);
    if (!s) return rc_message(RC_NO_MEMORY);
    int rc = stripe_copy_elements(s, c, 0, n, 1);
    if (!rc) rc = stripe_finalize(s);
    if (rc) stripe_delete(side == MAT_ROWS ? STRIPE_USER_ROWS : STRIPE_USER_COLS, kMat1);
    return rc;
}

// Copies a kind-5 matrix into the work area (stride matsize); 908 when too big.
int to_work(const matrix_handle* h, double* work)
{
    const int ms = g_set.matsize;
    if (h->rows > ms || h->cols > ms) return rc_message(RC_MATSIZE);
    for (int i = 0; i < h->rows; i++)
        for (int j = 0; j < h->cols; j++) work[(int64_t)i * ms + j] = mat_get(h, i, j);
    return 0;
}

int get_vce(double* work)
{
    matrix_handle h;
    if (!est_matrix("VCE", &h)) return rc_matrix_not_found("e(V)");
    int rc = to_work(&h, work);
    if (rc) return rc;
    double scale = 1;
    if (!est_vce_scale(&scale)) return rc_message(RC_NO_ESTIMATES);
    const int ms = g_set.matsize;
    if (scale != 1)
        for (int i = 0; i < h.rows; i++)
            for (int j = 0; j < h.cols; j++) work[(int64_t)i * ms + j] *= scale;
    const int storage = h.rows == h.cols ? MAT_PACKED : MAT_FULL;
    if ((rc = store_mat1(work, storage, h.rows, h.cols))) return rc;
    if (!colnames_stripe() && est_kind_code == EST_CODE_MANOVA10) return 0;
    rc = side_from_colnames(MAT_ROWS, h.rows, "r", false);
    if (!rc) rc = side_from_colnames(MAT_COLS, h.cols, "c", false);
    return rc;
}

int get_b(double* work)
{
    matrix_handle h;
    if (!est_matrix("_b", &h)) return rc_message(RC_NO_ESTIMATES);
    int rc = to_work(&h, work);
    if (rc) return rc;
    int rows = h.rows, cols = h.cols;
    const bool no_eqs = est_b_readback(h.rows, h.cols, &rows, &cols);
    if (rows < h.rows) {
        // The rows one after another as one row.
        const int ms = g_set.matsize;
        if ((int64_t)cols > ms) return rc_message(RC_MATSIZE);
        std::vector<double> flat;
        for (int i = 0; i < h.rows; i++)
            for (int j = 0; j < h.cols; j++) flat.push_back(work[(int64_t)i * ms + j]);
        for (size_t j = 0; j < flat.size(); j++) work[j] = flat[j];
    }
    if ((rc = store_mat1(work, MAT_FULL, rows, cols))) return rc;
    rc = mat_names_default(kMat1, NK_MATRIX, MAT_ROWS, rows, "y");
    if (!rc) rc = side_from_colnames(MAT_COLS, cols, "c", no_eqs);
    return rc;
}

}  // namespace

bool est_b_readback(int rows, int cols, int* out_rows, int* out_cols)
{
    *out_rows = rows;
    *out_cols = cols;
    if (est_kind() != EST_CLASS_MLOGIT) return false;
    if (kern_version < VERSION_MLOGIT_ROW) return true;
    if (rows > 1) {
        *out_cols = rows * cols;
        *out_rows = 1;
    }
    return false;
}

namespace {

int get_cns(double* work)
{
    matrix_handle h;
    if (!est_matrix("Cns", &h)) return rc_matrix_not_found("e(Cns)");
    int rc = to_work(&h, work);
    if (rc) return rc;
    if ((rc = store_mat1(work, MAT_FULL, h.rows, h.cols))) return rc;
    return est_get_cns_stripes(h.rows, h.cols - 1);
}

int get_other(const char* name, double* work)
{
    matrix_handle h;
    if (!est_matrix(name, &h)) return rc_matrix_not_found(name);
    int rc = to_work(&h, work);
    if (rc) return rc;
    if ((rc = store_mat1(work, h.storage == MAT_PACKED ? MAT_PACKED : MAT_FULL, h.rows, h.cols)))
        return rc;
    rc = mat_names_default(kMat1, NK_MATRIX, MAT_ROWS, h.rows, "r");
    if (!rc) rc = mat_names_default(kMat1, NK_MATRIX, MAT_COLS, h.cols, "c");
    return rc;
}

// A state record of kind 5 of at least size bytes, or null.
void* state_record(const char* name, int size)
{
    void* rec = nobj_find_quiet(name, NK_EST_RESULT);
    if (!rec || nobj_head(rec)->size < size) return nullptr;
    return rec;
}

}  // namespace

// ---- kind and class ----

int est_kind_of(int code, int marginscmd)
{
    if (code < 0 || code > EST_CODE_MAX) return EST_CLASS_NONE;
    if (code == EST_CODE_MANOVA) return marginscmd ? EST_CLASS_POSTED_EQ : EST_CLASS_MANOVA;
    return kClassOfCode[code];
}

int est_kind()
{
    return est_kind_of(est_kind_code, g_set.marginscmd);
}

int est_check_eclass()
{
    return est_kind() == EST_CLASS_NONE ? rc_message(RC_NO_ESTIMATES) : 0;
}

void est_set_op_labels(const char* depname)
{
    est_op_labels = stripe_colnames_has_fv() || (depname && strchr(depname, '.')) ? 1 : 0;
}

// ---- command and dependent variable ----


int est_run_text(const char* line)
{
    return g_est_hooks.run_line ? g_est_hooks.run_line(line) : rc_message(RC_UNRECOGNIZED);
}

int est_set_cmd_depname(const char* cmd, const char* depname)
{
    int rc = g_est_hooks.global_set_new ? g_est_hooks.global_set_new("S_E_cmd", cmd) : 0;
    if (!rc && g_est_hooks.global_set_new) rc = g_est_hooks.global_set_new("S_E_depv", depname);
    if (!rc) rc = res_set_e_macro("cmd", cmd, RES_VISIBLE);
    if (!rc) rc = res_set_e_macro("depvar", depname, RES_VISIBLE);
    return rc;
}

int est_set_cmd_depvar(const char* cmd, int v)
{
    dataset* ds = ds_current;
    const char* name = ds && v >= 1 && v <= ds->k ? ds->names[v - 1] : "";
    return est_set_cmd_depname(cmd, name);
}

// ---- clearing ----

void est_drop_sample_marker()
{
    const int v = var_find_exact(kSampleVar);
    if (v <= 0) return;
    est_sample_flag = 0;
    // Only "(e)" goes: the mark moves down past it so that the kept variables
    // after it stay kept and the temporaries above the mark stay temporary.
    if (ds_drop_var_at(ds_current, v, 1) == 0 && v <= ds_kept_vars) ds_kept_vars--;
}

int est_clear_all(int drop_marker)
{
    res_clear_e();
    if (drop_marker) est_drop_sample_marker();
    return g_break.pending ? RC_BREAK : RC_NO_MEMORY;
}

int est_fail_cleanup(int drop_marker)
{
    res_clear_e();
    const int e = var_find_exact("(e)");
    if (drop_marker && e && e <= ds_kept_vars && ds_kept_vars > 0) {
        var_move(e, ds_kept_vars, nullptr, 0);
        ds_kept_vars--;
        ds_drop_vars_from(ds_current, ds_kept_vars, 0);
    }
    return g_break.pending ? RC_BREAK : RC_NO_MEMORY;
}

void est_clear_internal()
{
    res_clear_e_internals();
}

// ---- state records ----

gamma_record* est_gamma()
{
    return (gamma_record*)state_record("gamma", (int)sizeof(gamma_record));
}

regress_record* est_regress()
{
    return (regress_record*)state_record("regress", (int)sizeof(regress_record));
}

bool est_regress_mse(double* mse)
{
    const void* rec = state_record("regress", (int)(offsetof(regress_record, mse) + sizeof(double)));
    if (!rec) return false;
    memcpy(mse, (const char*)rec + offsetof(regress_record, mse), sizeof *mse);
    return true;
}

int est_gamma_store(const gamma_record* g)
{
    nobj_free(nobj_find_quiet("gamma", NK_EST_RESULT));
    gamma_record copy = *g;
    copy.depname[EST_DEPNAME_MAX] = '\0';
    void* rec = nobj_create_copy("gamma", NK_EST_RESULT, g->k, (int)sizeof copy, GAMMA_TAG, -1, &copy);
    return rec ? 0 : RC_NO_MEMORY;
}

// ---- equations of a stripe ----

bool est_same_equation(int i, int j, matrix_stripe* stripe)
{
    if (!stripe || i < 0 || j < 0 || i >= stripe->nel || j >= stripe->nel) return false;
    if (i == j) return true;
    return stripe->slots[i].el->eq == stripe->slots[j].el->eq;
}

bool est_same_equation(int i, int j)
{
    return est_same_equation(i, j, colnames_stripe());
}

int est_eq_range(int eq, int* first, int* end)
{
    matrix_stripe* s = colnames_stripe();
    if (!s || eq < 0) return 1;
    int at = 0, count = 0;
    if (stripe_eq_range(s, eq + 1, &at, &count, 1)) return 1;
    *first = at;
    *end = at + count;
    return 0;
}

// ---- get() ----

int est_get_cns_stripes(int c, int k)
{
    int rc = mat_names_default(kMat1, NK_MATRIX, MAT_ROWS, c, "r");
    if (rc) return rc;
    matrix_stripe* cn = colnames_stripe();
    if (!cn || cn->nel < k) return mat_names_default(kMat1, NK_MATRIX, MAT_COLS, k + 1, "c");
    matrix_stripe* s = stripe_new_for_matrix(NK_MATRIX, kMat1, MAT_COLS, k + 1);
    if (!s) return rc_message(RC_NO_MEMORY);
    rc = stripe_copy_elements(s, cn, 0, k, 0);
    if (!rc) rc = stripe_append_element(s, "_r", colnames_have_equations() ? "_Cns" : nullptr, 0, nullptr);
    if (!rc) rc = stripe_finalize(s);
    if (rc) {
        stripe_delete(STRIPE_USER_COLS, kMat1);
        return rc == RC_NO_MEMORY ? rc_message(rc) : rc;
    }
    return 0;
}

int est_get_matrix(const char* name, double* work)
{
    if (est_kind_code == 0) return rc_message(RC_NO_ESTIMATES);
    int rc;
    if (strcmp(name, "VCE") == 0) rc = get_vce(work);
    else if (strcmp(name, "_b") == 0) rc = get_b(work);
    else if (strcmp(name, "Cns") == 0 && kern_version >= VERSION_CNS) rc = get_cns(work);
    else rc = get_other(name, work);
    if (rc) {
        const int saved = mat_cur_kind;
        mat_drop(kMat1);
        mat_cur_kind = saved;
    }
    return rc;
}

// ---- confirm matrix / confirm scalar ----

namespace {

// The matrix of a qualified name exists (e(b), e(V) and e(Cns) also as the
// internal "_b", "VCE" and "Cns").
bool qualified_matrix_exists(const char* q)
{
    const char* name = q + 1;
    switch (q[0]) {
    case 'm': return nobj_find_quiet(name, NK_MATRIX) != nullptr;
    case 'r': return nobj_find_quiet(name, NK_R_MATRIX) != nullptr;
    case 'R': return nobj_find_quiet(name, res_level_kind() + RES_LEVEL_MATRIX) != nullptr;
    default: break;
    }
    if (nobj_find_quiet(name, NK_E_MATRIX)) return true;
    const char* internal = strcmp(name, "b") == 0   ? "_b"
                           : strcmp(name, "V") == 0 ? "VCE"
                           : strcmp(name, "Cns") == 0 ? "Cns"
                                                      : nullptr;
    return internal && nobj_find_quiet(internal, NK_EST_RESULT) != nullptr;
}

// The numeric scalar of a qualified name exists (any user scalar counts).
bool qualified_scalar_exists(const char* q)
{
    const char* name = q + 1;
    switch (q[0]) {
    case 'm': return res_scalar_exists(name, nullptr);
    case 'r': return res_lookup_r(name) == RES_FOUND_SCALAR;
    case 'R': return res_lookup_level(name) == RES_FOUND_SCALAR;
    default: return res_lookup_e(name) == RES_FOUND_SCALAR;
    }
}

int confirm_names_of(tok_state* ts, bool matrix)
{
    const char* what = matrix ? "matrix" : "scalar";
    std::string word = tok_next(ts, " ");
    if (word.empty()) {
        out_msg_class = OUT_ERROR;
        out_print_text(matrix ? "nothing found where matrix name expected"
                              : "nothing found where scalar name expected");
        out_newline();
        return RC_NOTHING_FOUND;
    }
    for (; !word.empty(); word = tok_next(ts, " ")) {
        tok_state one;
        tok_begin(&one, word.c_str());
        char q[MAT_QNAME_BYTES];
        if (mat_parse_ref(&one, q, 1) != 0 || (one.pos && *one.pos)) {
            // The reader has said why the word is no name; then the not-found report.
            return rc_not_found((std::string(what) + " " + word).c_str());
        }
        const bool found = matrix ? qualified_matrix_exists(q) : qualified_scalar_exists(q);
        if (!found) {
            char form[MAT_QNAME_BYTES + 16];
            mat_qualified_form(q, form);
            return rc_not_found((std::string(what) + " " + form).c_str());
        }
    }
    poll_step();
    return g_break.pending;
}

}  // namespace

int confirm_matrix_names(tok_state* ts)
{
    return confirm_names_of(ts, true);
}

int confirm_scalar_names(tok_state* ts)
{
    return confirm_names_of(ts, false);
}
