// Posting and reposting user matrices: they become (or replace parts of) the
// current estimation results, with the checks of the variance matrix, the
// sample marker from esample(), the equation stripe "_bn", the "gamma"
// record and the factor-variable information. The `ereturn post` and
// `ereturn repost` commands that read the lines are in ereturn_cmd.cpp.
#include "kernel/estimation/estimators/est_postcmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_info.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// NOBS_UNSET marks an N that was not given; est_post_results then writes no e(N), though the
// "gamma" record still stores the marker itself.
enum {
    NOBS_UNSET = EST_GAMMA_NOBS_UNSET,
    FVINFO_VERSION = 1100  // the factor-variable information is built under at least this version
};

// Relative overshoot that est_post_check_v still treats as rounding: a correlation of 1 + 5e-11 is
// clamped to 1, one of 1 + 2e-10 is not.
const double kCorrSlack = 1e-10;
const char kSampleVar[] = "(e)";
const char kColnames[] = "colnames";
const char kBn[] = "_bn";
const char kPostPrefix[] = "estimates post";
const char kRepostPrefix[] = "estimates repost";

void warn_nonsymmetric()
{
    out_msg_class = OUT_ERROR;
    out_print_text("Warning:  variance matrix is nonsymmetric or highly singular\n");
}

// Brings a user matrix to full storage (names kept). 0 or a code.
int to_full(const char* name)
{
    // A name without a user matrix also returns 0, so a caller that needs the matrix has to do its
    // own lookup.
    matrix_handle h;
    if (!est_post_user_matrix(name, &h) || h.storage == MAT_FULL) return 0;
    const int ms = g_set.matsize;
    // The work area is sized by the matsize setting, not by the matrix, and is released on return.
    std::vector<double> work((size_t)ms * ms);
    return mat_make_full(name, work.data());
}

// Equation name of element i of a stripe (empty without equations).
std::string element_eq(matrix_stripe* s, int i)
{
    char eq[STRIPE_EQ_BYTES] = "";
    if (s && s->neq > 0) stripe_element_eqname(s, i, eq);
    return eq;
}

// The text of element i (with its equation), "" when absent.
std::string element_text(matrix_stripe* s, int i)
{
    // A failed conversion gives the same empty text as an absent element, so same_names treats the
    // two alike.
    if (!s || i >= s->nel) return std::string();
    char buf[MAT_LABEL_MAX * 2 + 2];
    if (stripe_element_text(s, i, 0, 0, (int)sizeof buf, 3, 0, buf)) return std::string();
    return buf;
}

// Whether the columns of b carry equation names: all or none, else 507.
int equations_of(const char* b, int k, int* has_eqs)
{
    // Without a stripe nothing is counted, which means no equations. With k = 3, two named columns
    // give the conflict code, while zero or three pass. has_eqs is written only on success.
    matrix_stripe* s = stripe_find(STRIPE_USER_COLS, b);
    int named = 0;
    for (int i = 0; s && i < k && i < s->nel; i++)
        if (!element_eq(s, i).empty()) named++;
    if (named != 0 && named != k) return rc_message(RC_NAME_CONFLICT);
    *has_eqs = named == k && k > 0 ? 1 : 0;
    return 0;
}

// V's row and column names must equal b's column names element by element.
int same_names(const char* b, const char* V, int k)
{
    matrix_stripe* bc = stripe_find(STRIPE_USER_COLS, b);
    matrix_stripe* vr = stripe_find(STRIPE_USER_ROWS, V);
    matrix_stripe* vc = stripe_find(STRIPE_USER_COLS, V);
    // Matrices that carry no names at all agree trivially; once one of the three stripes exists,
    // the other two are required.
    if (!bc && !vr && !vc) return 0;
    if (!bc || !vr || !vc) return rc_message(RC_NAME_CONFLICT);
    for (int i = 0; i < k; i++) {
        // The text includes the equation, so the same variable under two different equations does
        // not match.
        const std::string t = element_text(bc, i);
        if (element_text(vr, i) != t || element_text(vc, i) != t)
            return rc_message(RC_NAME_CONFLICT);
    }
    return 0;
}

// "_bn": one element per equation of the stripe, _cons under its name with its value.
int build_bn(matrix_stripe* src)
{
    stripe_delete(STRIPE_EST, kBn);
    const int neq = src ? src->neq : 0;
    // With no equations the stripe is still requested with a size of one. On a later failure it is
    // deleted again, so no partly filled "_bn" stays behind.
    matrix_stripe* s = stripe_new(kBn, STRIPE_EST, neq > 0 ? neq : 1);
    if (!s) return RC_NO_MEMORY;
    int rc = 0;
    for (int e = 0; e < neq && !rc; e++) {
        const stripe_equation* q = src->slots[e].eq;
        // An unnamed equation is entered as "_". Its value then goes to the last equation of the
        // new stripe, the one this append has just added.
        rc = stripe_append_element(s, "_cons", q->name[0] ? q->name : "_", 0, nullptr);
        if (!rc) rc = stripe_set_eq_value(s, s->neq - 1, q->value);
    }
    if (!rc) rc = stripe_finalize(s);
    if (rc) stripe_delete(STRIPE_EST, kBn);
    return rc;
}

// A user matrix becomes an estimation-internal matrix of kind 5 (its row
// stripe, and unless keep_cols its column stripe, deleted first).
void to_internal(const char* name, const char* internal, bool keep_cols)
{
    // The matrix is renamed rather than copied, so after this the user's matrix no longer exists
    // under its own name. Anything still needed from its stripes must be taken before the call.
    stripe_delete(STRIPE_USER_ROWS, name);
    if (!keep_cols) stripe_delete(STRIPE_USER_COLS, name);
    // The old internal matrix is dropped before the rename so that two objects never share the
    // internal name. mat_cur_kind stays at NK_EST_RESULT for the caller.
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, internal);
    void* v = nobj_find_quiet(name, NK_MATRIX);
    if (!v) return;
    nobj_rename(v, internal);
    nobj_set_kind(v, NK_EST_RESULT);
}

// The esample() variable: it must exist and hold only 0 and 1.
int esample_var(const char* name, int* v)
{
    *v = 0;
    if (!name[0]) return 0;
    const int found = var_lookup_cur(0, name, 1);
    // A negative lookup result is a return code with its sign flipped; a positive one is the
    // 1-based variable number.
    if (found < 0) return -found;
    dataset* ds = ds_current;
    const int t = ds->types[found - 1];
    // Type codes from 1 to ST_STR_MAX are strings and are refused before any value is read as a
    // number.
    if (t >= 1 && t <= ST_STR_MAX) return rc_message(RC_ESAMPLE_INVALID);
    for (int64_t o = 1; o <= ds->n; o++) {
        const double x = ds_get_num(o, ds, found);
        if (x != 0 && x != 1) return rc_message(RC_ESAMPLE_INVALID);
    }
    *v = found;
    return 0;
}

// eqvalues(): one row, one column per equation of "colnames"; the values
// become the equations' values in "colnames" and "_bn".
int apply_eqvalues(const char* name)
{
    if (!name[0]) return 0;
    matrix_handle h;
    if (!est_post_user_matrix(name, &h)) return rc_matrix_not_found(name);
    matrix_stripe* c = stripe_find(STRIPE_EST, kColnames);
    if (!c) return rc_message(RC_CONFORM);
    // mat_cur_kind is shared by all matrix lookups, so it is pointed at the user's matrices before
    // each use of name and put back to the results at the end.
    mat_cur_kind = NK_MATRIX;
    int rc = stripe_set_eq_values(c, name);
    matrix_stripe* bn = stripe_find(STRIPE_EST, kBn);
    // "_bn" takes the values only when it has as many equations as "colnames"; results without
    // named equations have no "_bn" and skip this.
    if (!rc && bn && bn->neq == c->neq) {
        mat_cur_kind = NK_MATRIX;
        rc = stripe_set_eq_values(bn, name);
    }
    mat_cur_kind = NK_EST_RESULT;
    return rc;
}

// findomitted and the _fv_design step over the current "_b" and "VCE".
int mark_omitted_and_design(int findomitted)
{
    matrix_stripe* c = stripe_find(STRIPE_EST, kColnames);
    if (!c) return 0;
    // A coefficient counts as omitted only when both its value and its variance are exactly zero.
    // A zero estimate with a positive variance stays, and elements already flagged are not marked
    // twice.
    if (findomitted) {
        matrix_handle b, V;
        mat_cur_kind = NK_EST_RESULT;
        const bool hb = mat_lookup("_b", &b) != nullptr;
        mat_cur_kind = NK_EST_RESULT;
        const bool hv = mat_lookup("VCE", &V) != nullptr;
        if (hb && hv)
            for (int i = 0; i < b.cols && i < V.rows && i < c->nel; i++)
                if (mat_get(&b, 0, i) == 0 && mat_get(&V, i, i) == 0 && !c->slots[i].el->omitted)
                    stripe_mark_omitted(i, c);
    }
    mat_cur_kind = NK_EST_RESULT;
    return stripe_fv_design(c);
}

// buildfvinfo: the sample information of "colnames" over e(sample) and,
// with hmat, the estimability matrix.
int build_fv_info(parse_ctx* ctx, const char* wexp, int hmat, int addcons, int fveq)
{
    // Without the setting, a dataset or the sample marker there is nothing to build from; this is
    // success, not an error.
    if (!g_set.buildfvinfo || !ds_current || var_find_exact(kSampleVar) <= 0) return 0;
    const int saved_version = kern_version;
    // The version is raised only for this work: a caller at 1000 runs the steps at 1100, a caller
    // at 1200 keeps 1200. Later failures set rc instead of returning, so the saved version is
    // restored on each path.
    if (kern_version < FVINFO_VERSION) kern_version = FVINFO_VERSION;
    int rc = 0;
    if (ctx->if_prog) rc = expr_compile_text(ctx->if_prog, "e(sample)", EXPR_KIND_NUM);
    if (!rc && wexp[0] && ctx->weight_prog) rc = expr_compile_text(ctx->weight_prog, wexp, EXPR_KIND_NUM);
    if (!rc) {
        ctx->if_given = 1;
        // The "colnames" information is built before the estimability matrix, and a failure here
        // skips the matrix.
        rc = stripe_colnames_build_info(ctx);
    }
    if (!rc && hmat) rc = fv_build_H(fveq, ctx, addcons);
    kern_version = saved_version;
    return rc;
}

// Element flags: whether "colnames" of the current results have equations.
int has_equations_now(matrix_stripe* c)
{
    if (!c) return 0;
    if (c->neq >= 2) return 1;
    // A single equation with an empty name counts as having no equations; two or more count
    // whatever their names are.
    return c->neq == 1 && c->slots[0].eq->name[0] ? 1 : 0;
}

}  // namespace

// Besides the lookup, this leaves mat_cur_kind at NK_MATRIX. Callers that go on to internal
// matrices such as "_b" must set the kind again.
bool est_post_user_matrix(const char* name, matrix_handle* h)
{
    mat_cur_kind = NK_MATRIX;
    return name && name[0] && mat_lookup(name, h) != nullptr;
}

// ---- checks shared by post and repost ----

int est_post_check_v(const char* name, int fatal, const char* prefix)
{
    matrix_handle h;
    if (!est_post_user_matrix(name, &h)) return rc_matrix_not_found(name);
    // The handle is fetched again after the conversion because the old one describes the sparse
    // storage.
    if (h.storage == MAT_SPARSE) {
        int rc = to_full(name);
        if (rc) return rc;
        est_post_user_matrix(name, &h);
    }
    const int n = h.rows;
    const bool full = h.storage == MAT_FULL;
    // Only full storage is overwritten with zeros; in other storage the call changes nothing.
    auto zero = [&]() {
        if (!full) return;
        for (int i = 0; i < n; i++)
            for (int j = 0; j < h.cols; j++) mat_put(&h, i, j, 0.0);
    };
    if (!mat_is_symmetric(NK_MATRIX, name)) {
        warn_nonsymmetric();
        zero();
    }
    est_post_user_matrix(name, &h);
    int rc = mat_check_missing(&h, 1, prefix);
    if (rc) return rc;
    // Each off-diagonal pair is replaced by its mean, so 0.30 and 0.32 both become 0.31. The
    // correlation loop below can then read one triangle only.
    if (full)
        for (int i = 0; i < n; i++)
            for (int j = 0; j < i; j++) {
                const double m = (mat_get(&h, i, j) + mat_get(&h, j, i)) / 2;
                mat_put(&h, i, j, m);
                mat_put(&h, j, i, m);
            }
    for (int i = 0; i < n; i++) {
        const double vi = mat_get(&h, i, i);
        // A zero variance, as an omitted coefficient has, would mean dividing by zero, so its
        // pairs are skipped. A matrix zeroed above passes the loop for the same reason.
        if (vi == 0) continue;
        for (int j = i + 1; j < n; j++) {
            const double vj = mat_get(&h, j, j);
            if (vj == 0) continue;
            const double c = mat_get(&h, j, i);
            const double scale = std::sqrt(vi * vj);
            // Equal variances are divided directly, which avoids the rounding of the square root.
            // With variances 4 and 9 the scale is 6: a covariance of 6.0000000001 gives r just
            // above 1 and is set to 6, while 7 gives about 1.17 and is refused.
            const double r = vi == vj ? c / vi : c / scale;
            if (r >= -1 && r <= 1) continue;
            if (r < -1 && r > -(1 + kCorrSlack)) {
                mat_put(&h, j, i, -scale);
                mat_put(&h, i, j, -scale);
                continue;
            }
            if (r > 1 && r < 1 + kCorrSlack) {
                mat_put(&h, j, i, scale);
                mat_put(&h, i, j, scale);
                continue;
            }
            // Variances of opposite sign also end here: the square root is NaN, and NaN fails each
            // comparison above. Without fatal the result is 0, so the caller carries on with the
            // posting.
            if (fatal) return rc_message(RC_NOT_POSDEF);
            warn_nonsymmetric();
            zero();
            return 0;
        }
    }
    return 0;
}

int est_post_marker_from(int v)
{
    dataset* ds = ds_current;
    // No variable or no dataset is not an error; the existing marker, if there is one, is left
    // alone.
    if (v <= 0 || !ds) return 0;
    int32_t one = v;
    ds_sort_forget_vars(&one, 1);
    const int e = var_find_exact(kSampleVar);
    est_sample_flag = 1;
    // The cheap path renames v itself, with no copy of the data. var_unchecked is raised only
    // around the rename and lowered before its code is returned.
    if (ds->types[v - 1] == ST_BYTE && e <= 0) {
        var_unchecked = 1;
        const int rc = var_rename(v, kSampleVar);
        var_unchecked = 0;
        return rc;
    }
    int rc = res_esample_var();
    if (rc) return rc;
    const int m = var_find_exact(kSampleVar);
    for (int64_t o = 1; o <= ds->n; o++) ds_put_byte_cur(o, m, ds_get_num(o, ds, v) != 0 ? 1 : 0);
    const int k = ds->k;
    // With 10 variables, v = 3 and ds_kept_vars = 10, v moves to position 10 and the mark drops to
    // 9. The nine others remain kept and v lies beyond the mark.
    if (v != k) var_move(v, k, nullptr, 0);
    if (v <= ds_kept_vars && ds_kept_vars > 0) ds_kept_vars--;
    if (ds_kept_vars >= k) ds_kept_vars = k - 1;
    return 0;
}

// ---- ereturn post ----

// ---- ereturn repost ----

namespace {

// Whether b or V may be reposted for a kind code (rename: with `rename`).
bool repost_allowed(int code, bool rename)
{
    switch (code) {
    case 0: case 1: case 5: case 11: case 12: case 18: case 19: case 20: case 24: case 26: case 27:
        return true;
    // These kinds accept new values for b and V but not new coefficient names.
    case 3: case 4: case 8: case 9: case 10: case 13: case 14: case 15:
        return !rename;
    default:
        return false;
    }
}

// On false the outputs keep their old values. mat_cur_kind is left at NK_EST_RESULT either way.
bool internal_dims(const char* name, int* rows, int* cols)
{
    matrix_handle h;
    mat_cur_kind = NK_EST_RESULT;
    if (!mat_lookup(name, &h)) return false;
    *rows = h.rows;
    *cols = h.cols;
    return true;
}

// Replaces an internal matrix by a user matrix (stripes of the user matrix deleted).
void replace_internal(const char* name, const char* internal)
{
    mat_drop_kind(NK_EST_RESULT, internal);
    to_internal(name, internal, false);
}

}  // namespace

// ---- ereturn post ----

int est_post_results(parse_ctx* ctx, const char* bname, const char* vname, const char* cname,
                     int clear, const char* depname, int32_t N, int32_t df_r, const est_post_opts* o)
{
    int rc;
    mat_cur_kind = NK_MATRIX;
    // Conformability and missing values.
    matrix_handle b{}, V{}, C{};
    int k = -1;
    if (bname[0]) {
        est_post_user_matrix(bname, &b);
        if (b.rows == 1 && b.cols == 1 && b.storage == MAT_PACKED) mat_make_full_1x1(&b);
        if (b.rows != 1) return rc_message(RC_CONFORM);
        k = b.cols;
    }
    // V cannot be posted without b: k is then still -1, which no column count equals.
    if (vname[0]) {
        est_post_user_matrix(vname, &V);
        if (V.rows != V.cols || V.cols != k) return rc_message(RC_CONFORM);
    }
    if (cname[0]) {
        est_post_user_matrix(cname, &C);
        // Cns has one column more than V: three coefficients need a 3 by 3 V and a Cns with 4
        // columns.
        if (C.cols != V.cols + 1) return rc_message(RC_CONFORM);
        if ((rc = mat_check_missing(&C, 0, kPostPrefix))) return rc;
    }
    if (bname[0]) {
        est_post_user_matrix(bname, &b);
        if ((rc = mat_check_missing(&b, 0, kPostPrefix))) return rc;
    }

    // Equations.
    int has_eqs = 0;
    // Names are compared before est_post_check_v, which edits the user's V in place. A failure in
    // any of these checks returns before the previous results are cleared.
    if (bname[0] && (rc = equations_of(bname, k, &has_eqs))) return rc;
    if (vname[0] && (rc = same_names(bname, vname, k))) return rc;
    if (vname[0] && (rc = est_post_check_v(vname, o->fatal, kPostPrefix))) return rc;

    int marker = 0;
    if ((rc = esample_var(o->esample, &marker))) return rc;
    char marker_name[DS_NAME_BYTES] = "";
    // The marker is remembered by name because clearing the results can change the dataset's
    // variables and so their numbers; it is looked up again afterwards.
    if (marker > 0) snprintf(marker_name, sizeof marker_name, "%s", ds_current->names[marker - 1]);

    // From here the previous results are gone.
    if (clear) est_clear_all(1);
    else est_clear_internal();
    if (marker_name[0]) {
        const int v = var_find_exact(marker_name);
        if ((rc = est_post_marker_from(v))) {
            est_clear_all(1);
            return rc;
        }
    }
    mat_cur_kind = NK_EST_RESULT;
    // "_bn" is built while b still has its column stripe; to_internal deletes that stripe further
    // down. From here on a failed step clears the results, so no half-posted set remains.
    if (has_eqs && (rc = build_bn(stripe_find(STRIPE_USER_COLS, bname)))) {
        est_clear_all(1);
        return rc == RC_NO_MEMORY ? rc_message(rc) : rc;
    }
    gamma_record g;
    memset(&g, 0, sizeof g);
    g.N = N;
    g.k = k;
    g.has_equations = (uint8_t)has_eqs;
    g.b_posted = bname[0] ? 1 : 0;
    g.V_posted = vname[0] ? 1 : 0;
    snprintf(g.depname, sizeof g.depname, "%.*s", (int)EST_DEPNAME_MAX, depname);
    if (est_gamma_store(&g)) {
        est_clear_all(1);
        return rc_message(RC_NO_MEMORY);
    }

    if (bname[0]) {
        // The coefficient names must reach "colnames" before to_internal removes b's stripes.
        stripe_to_colnames(bname);
        to_internal(bname, "_b", false);
    }
    if (vname[0]) to_internal(vname, "VCE", false);
    if (cname[0]) to_internal(cname, "Cns", false);
    mat_cur_kind = NK_EST_RESULT;
    est_kind_code = has_eqs ? EST_CODE_POSTED_EQ : EST_CODE_POSTED;
    est_set_op_labels(depname);

    // After a full clear the scalars are simply set; otherwise an e(N) or e(df_r) from before may
    // still exist and is replaced.
    if (N != NOBS_UNSET) rc = clear ? res_set_e_scalar("N", N, RES_VISIBLE) : res_replace_e_scalar("N", N, RES_VISIBLE);
    if (!rc && df_r != -1)
        rc = clear ? res_set_e_scalar("df_r", df_r, RES_VISIBLE) : res_replace_e_scalar("df_r", df_r, RES_VISIBLE);
    if (!rc && depname[0]) rc = res_set_e_macro("depvar", depname, RES_VISIBLE);
    // The properties text is always posted: under noclear it replaces the
    // kept one, and an empty text leaves no e(properties) behind (an e()
    // item of that name of any kind is dropped first).
    if (!rc) {
        if (!clear) res_drop_e_scalar("properties");
        rc = res_set_e_macro("properties", o->props, RES_VISIBLE);
    }
    if (rc) return rc_message(rc);
    // This has to follow the transfer of the names, since the values are written into the new
    // "colnames" and "_bn".
    if ((rc = apply_eqvalues(o->eqvalues))) return rc;
    est_post_weight(ctx);
    if (bname[0] && vname[0] && (rc = mark_omitted_and_design(o->findomitted))) return rc;
    if (o->buildfvinfo && (rc = build_fv_info(ctx, o->wexp, o->hmat, o->addcons, o->fveq))) return rc;
    mat_cur_kind = NK_EST_RESULT;
    // A break that arrived during the work is returned as the result code, although the results
    // are already posted.
    return g_break.pending;
}

// ---- ereturn repost ----

int est_repost_results(parse_ctx* ctx, const char* bname, const char* vname, const char* cname,
                       int rename, int resize, const est_post_opts* o)
{
    int rc;
    mat_cur_kind = NK_MATRIX;
    // Class and code are read once at the start, because est_kind_code may be changed below while
    // later steps still depend on the old kind.
    const int cls = est_kind();
    const int code = est_kind_code;
    if (code == 0 && !resize) return rc_message(RC_NO_ESTIMATES);
    if ((bname[0] || vname[0]) && !repost_allowed(code, rename)) return rc_message(RC_NO_ESTIMATES);

    // b.
    int cur_r = 0, cur_c = 0;
    if (bname[0]) {
        if ((rc = to_full(bname))) return rc;
        matrix_handle b;
        est_post_user_matrix(bname, &b);
        if ((rc = mat_check_missing(&b, 0, kRepostPrefix))) return rc;
        if (!resize) {
            if (!internal_dims("_b", &cur_r, &cur_c)) return rc_message(RC_CONFORM);
            // For this code only the number of elements has to agree: a 1 by 6 b fits a 2 by 3
            // "_b" and is reshaped further down.
            if (code == 10) {
                if (b.rows * b.cols != cur_r * cur_c) return rc_message(RC_CONFORM);
            } else if (b.rows != cur_r || b.cols != cur_c) {
                return rc_message(RC_CONFORM);
            }
        }
    } else if (resize && internal_dims("_b", &cur_r, &cur_c)) {
        // When the dimensions may change, a matrix already stored has to be supplied again, or it
        // would keep the old size beside the new ones. V and Cns follow the same rule.
        return rc_message(RC_CONFORM);
    }
    // V.
    if (vname[0]) {
        matrix_handle V;
        est_post_user_matrix(vname, &V);
        int vr = 0, vc = 0;
        if (!resize && (!internal_dims("VCE", &vr, &vc) || V.rows != vr || V.cols != vc))
            return rc_message(RC_CONFORM);
        if ((rc = est_post_check_v(vname, o->fatal, kRepostPrefix))) return rc;
    } else if (resize && internal_dims("VCE", &cur_r, &cur_c)) {
        return rc_message(RC_CONFORM);
    }
    // Cns.
    if (cname[0]) {
        matrix_handle C;
        est_post_user_matrix(cname, &C);
        int cr = 0, cc = 0;
        if (!resize) {
            // Only the columns are compared, so the number of constraints may change. If no "Cns"
            // is stored, the width must be that of "_b" plus one.
            if (internal_dims("Cns", &cr, &cc)) {
                if (C.cols != cc) return rc_message(RC_CONFORM);
            } else if (internal_dims("_b", &cr, &cc) && C.cols != cc + 1) {
                return rc_message(RC_CONFORM);
            }
        }
        est_post_user_matrix(cname, &C);
        if ((rc = mat_check_missing(&C, 0, kRepostPrefix))) return rc;
    } else if (resize && internal_dims("Cns", &cur_r, &cur_c)) {
        return rc_message(RC_CONFORM);
    }

    // Scale V by the regression's variance scale.
    if (vname[0] && (code == 1 || code == 11 || code == 26)) {
        double mse = 1;
        // For these codes "VCE" is stored divided by the variance scale: with a scale of 4, a
        // variance of 8 is stored as 2. A zero or missing scale leaves V as given. Packed storage
        // is walked from the diagonal on, so that a shared element is not divided twice.
        if (est_regress_mse(&mse) && mse != 0 && !is_missing(mse)) {
            matrix_handle V;
            est_post_user_matrix(vname, &V);
            for (int i = 0; i < V.rows; i++)
                for (int j = (V.storage == MAT_PACKED ? i : 0); j < V.cols; j++)
                    mat_put(&V, i, j, mat_get(&V, i, j) / mse);
        }
    }

    // The sample marker.
    int marker = 0;
    if ((rc = esample_var(o->esample, &marker))) return rc;
    if (marker > 0 && (rc = est_post_marker_from(marker))) return rc;

    // b replaces "_b".
    if (bname[0]) {
        if (code == 10 && !resize) {
            matrix_handle b;
            est_post_user_matrix(bname, &b);
            if (b.rows == 1 && cur_r > 1) {
                // The values are copied out first because the store below writes to the same
                // matrix name. They are taken row by row: elements 1 to 3 of a 1 by 6 b form the
                // first row of a 2 by 3 matrix.
                std::vector<double> vals((size_t)b.cols);
                for (int j = 0; j < b.cols; j++) vals[(size_t)j] = mat_get(&b, 0, j);
                mat_cur_kind = NK_MATRIX;
                if (!mat_store_full(bname, vals.data(), cur_r, cur_c)) return RC_NO_MEMORY;
            }
        }
        stripe_delete(STRIPE_USER_ROWS, bname);
        // A plain repost keeps the current coefficient names and discards those of b.
        if (!rename && !resize) {
            stripe_delete(STRIPE_USER_COLS, bname);
        } else if (cls == EST_CLASS_REGRESS || cls == EST_CLASS_ANOVA10 || cls == EST_CLASS_QREG ||
                   cls == EST_CLASS_REGRESS2 || cls == EST_CLASS_MANOVA10 || cls == EST_CLASS_ANOVA_REG) {
            // For these classes only "colnames" and the operation labels are renewed; the "gamma"
            // record and "_bn" are not touched. The labels come from e(depvar).
            stripe_delete(STRIPE_EST, kColnames);
            if (stripe_find(STRIPE_USER_COLS, bname) &&
                (rc = stripe_copy(bname, kColnames, STRIPE_EST, STRIPE_USER_COLS, 1)))
                return rc;
            stripe_delete(STRIPE_USER_COLS, bname);
            char dep[EST_DEPNAME_BYTES + 200] = "";
            res_e_macro_text("depvar", (int)sizeof dep, dep);
            est_set_op_labels(dep);
        } else {
            matrix_stripe* bc = stripe_find(STRIPE_USER_COLS, bname);
            const int has_eqs = has_equations_now(bc);
            stripe_delete(STRIPE_EST, kBn);
            // The old "_bn" is already gone here, so names without equations leave none. A failed
            // rebuild clears all results.
            if (has_eqs && (rc = build_bn(bc))) {
                est_clear_all(1);
                return rc == RC_NO_MEMORY ? rc_message(rc) : rc;
            }
            stripe_to_colnames(bname);
            matrix_handle b;
            est_post_user_matrix(bname, &b);
            gamma_record g;
            gamma_record* cur = est_gamma();
            // An existing record is copied and only its equation flag and column count change, so
            // N and the dependent variable survive. Without one, a fresh record is started with N
            // unset.
            if (cur) {
                g = *cur;
            } else {
                memset(&g, 0, sizeof g);
                g.N = NOBS_UNSET;
                g.b_posted = 1;
                g.V_posted = vname[0] ? 1 : 0;
            }
            g.has_equations = (uint8_t)has_eqs;
            g.k = b.cols;
            if (est_gamma_store(&g)) return rc_message(RC_NO_MEMORY);
            // Only the two posted codes switch with the equations; other kinds keep their code.
            if (code == EST_CODE_POSTED || code == EST_CODE_POSTED_EQ) {
                est_kind_code = has_eqs ? EST_CODE_POSTED_EQ : EST_CODE_POSTED;
                est_set_op_labels(g.depname);
            }
        }
        replace_internal(bname, "_b");
    }
    if (vname[0]) replace_internal(vname, "VCE");
    if (cname[0]) replace_internal(cname, "Cns");
    mat_cur_kind = NK_EST_RESULT;

    // Unlike a post, a repost leaves e(properties) as it was unless the option was given.
    if (o->props_given && (rc = res_set_e_macro("properties", o->props, RES_VISIBLE))) return rc_message(rc);
    if ((rc = apply_eqvalues(o->eqvalues))) return rc;
    est_post_weight(ctx);
    // One of b and V is enough here, since its partner may already be stored from the earlier
    // results; the step looks up both itself.
    if ((bname[0] || vname[0]) && (rc = mark_omitted_and_design(o->findomitted))) return rc;
    if (o->buildfvinfo && (rc = build_fv_info(ctx, o->wexp, o->hmat, o->addcons, o->fveq))) return rc;
    mat_cur_kind = NK_EST_RESULT;
    return g_break.pending;
}
