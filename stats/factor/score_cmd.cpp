// score_cmd8: scoring coefficients of the last factor analysis (regression
// or Bartlett's method, from the rotated or unrotated loadings), their table,
// the score variances in _result(), and the scores as new variables.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/factor/commands.h"
#include "stats/factor/factor.h"
#include "stats/factor/factor_store.h"

namespace {

// Builds a p x s matrix of scoring coefficients from stored factor results and, when new variables
// are named, applies it to the data. fac_cmd_score parses, loads the state, checks that the
// analysis variables still exist and settles which loadings and how many scores are used.
// score_engine then inverts "Co", forms, stores and prints the coefficients and fills the
// variables. The order matters: the table reads "B" back from the store, and the new variables are
// marked as kept only after everything succeeded.
constexpr int kFactorKind = 7;     // estimation kind of factor results
constexpr int kResultFirst = 3;    // _result(3) holds the first score variance
constexpr int kResultScores = 13;  // at most this many score variances

void text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

// Reads the estimation-internal matrix name into a (rows x cols, stride cols).
int read(const char* name, std::vector<double>& a, int rows, int cols)
{
    // The stored matrix may be larger than asked: its top left rows x cols part is taken and
    // repacked without padding. A smaller one is an error.
    const int ms = g_set.matsize;
    std::vector<double> buf((size_t)ms * ms);
    int r = 0, c = 0;
    if (fac_read_matrix(name, buf.data(), ms, ms, ms, &r, &c) || r < rows || c < cols) return RC_NO_MEMORY;
    a.assign((size_t)rows * cols, 0);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) a[(size_t)i * cols + j] = buf[(size_t)i * ms + j];
    return 0;
}

// Symmetric inverse of the n x n matrix a (stride n) by sweeping.
int sym_inverse(std::vector<double>& a, int n)
{
    // mat_invsym is given no stride, so the matrix goes through rows of matsize doubles; n must
    // not exceed matsize.
    const int ms = g_set.matsize;
    std::vector<double> w((size_t)ms * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) w[(size_t)i * ms + j] = a[(size_t)i * n + j];
    const int rc = mat_invsym(w.data(), 0, n - 1, -1);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) a[(size_t)i * n + j] = w[(size_t)i * ms + j];
    return rc;
}

// c (n x m) = a' (k x n)' b (k x m) when ta, else a (n x k) b (k x m).
std::vector<double> product(const std::vector<double>& a, const std::vector<double>& b, int n, int k, int m,
                            bool ta)
{
    std::vector<double> c((size_t)n * m, 0);
    for (int i = 0; i < n; i++)
        for (int l = 0; l < k; l++) {
            // With ta set, a is laid out k x n and element (l, i) sits at l * n + i, so the
            // transpose needs no copy.
            const double v = ta ? a[(size_t)l * n + i] : a[(size_t)i * k + l];
            for (int j = 0; j < m; j++) c[(size_t)i * m + j] += v * b[(size_t)l * m + j];
        }
    return c;
}

// The coefficients, their table and the scores. vars: the new variables
// (their count is st->nscores when st->newvars is set).
int score_engine(factor_state* st, parse_ctx* ctx, const std::vector<int>& vars)
{
    // s must not exceed the number of columns in the chosen loadings; fac_cmd_score starts from
    // that number and only lowers it.
    const int p = st->p;
    const int s = st->nscores;
    int rc;
    std::vector<double> Co;
    if ((rc = read("Co", Co, p, p))) return rc;
    // The inverse replaces "Co" in the store and the flag is saved right after it, so a second run
    // uses it directly. If the two got out of step, the next run would invert the inverse.
    if (!st->inverted) {
        if ((rc = sym_inverse(Co, p))) return rc;
        if ((rc = fac_store_matrix("Co", Co.data(), p, p, p))) return rc;
        st->inverted = 1;
        if ((rc = factor_state_save(st))) return rc;
    }
    std::vector<double> mean, sd;
    if ((rc = read("Mean", mean, 1, p)) || (rc = read("SD", sd, 1, p))) return rc;
    const int src_cols = st->use_rotated ? st->f : st->r;
    std::vector<double> src;
    if ((rc = read(st->use_rotated ? "L" : "Ld", src, p, src_cols))) return rc;
    // Scaling each eigenvector by its eigenvalue is undone by the inverse, so all of them come
    // back as coefficients. For two variables correlated 0.5, the vector (0.7071, 0.7071) with
    // eigenvalue 1.5 becomes 1.0607, and the inverse's row sum of 0.6667 returns 0.7071.
    if (st->method == FAC_PC) {
        std::vector<double> ev;
        if ((rc = read("Ev", ev, 1, src_cols))) return rc;
        for (int i = 0; i < p; i++)
            for (int j = 0; j < src_cols; j++) src[(size_t)i * src_cols + j] *= ev[(size_t)j];
    }
    // Oblique factors are scored together, whatever number is kept.
    const bool oblique = !st->bartlett && st->rot_kind == FAC_ROT_PROMAX && st->use_rotated;
    // The oblique correction mixes the columns, so it needs all of them even if fewer scores are
    // kept; otherwise the first s are enough.
    const int w = oblique ? src_cols : s;
    std::vector<double> sL((size_t)p * w);
    for (int i = 0; i < p; i++)
        for (int j = 0; j < w; j++) sL[(size_t)i * w + j] = src[(size_t)i * src_cols + j];
    // The stride is w but the width s, so just the kept columns are stored.
    if ((rc = fac_store_matrix("sL", sL.data(), w, p, s))) return rc;

    std::vector<double> B, psi;
    if (st->method != FAC_PC && (rc = read("Psi", psi, 1, p))) return rc;
    if (!st->bartlett) {
        B = product(Co, sL, p, p, w, false);
        if (oblique) {
            // B (M2'M2)^-1, then the kept columns.
            std::vector<double> M2;
            if ((rc = read("M2", M2, w, w))) return rc;
            // (M2'M2)^-1 is the correlation matrix of the oblique factors. With two factors
            // correlated 0.3, the first coefficient column gains 0.3 of the second, which is why
            // the cut to s columns comes last.
            std::vector<double> A = product(M2, M2, w, w, w, true);
            if ((rc = sym_inverse(A, w))) return rc;
            std::vector<double> full = product(B, A, p, w, w, false);
            B.assign((size_t)p * s, 0);
            for (int i = 0; i < p; i++)
                for (int j = 0; j < s; j++) B[(size_t)i * s + j] = full[(size_t)i * w + j];
        }
    } else {
        // Psi^-1 sL (sL' Psi^-1 sL)^-1.
        std::vector<double> PsL = sL;
        for (int i = 0; i < p; i++)
            for (int j = 0; j < s; j++) PsL[(size_t)i * s + j] /= psi[(size_t)i];
        std::vector<double> A = product(sL, PsL, s, p, s, true);
        if ((rc = sym_inverse(A, s))) return rc;
        B = product(PsL, A, p, s, s, false);
    }
    if ((rc = fac_store_matrix("B", B.data(), s, p, s))) return rc;
    if (st->method != FAC_PC) {
        std::vector<double> AB = B;
        for (int i = 0; i < p; i++) {
            const double q = psi[(size_t)i] * psi[(size_t)i];
            // A uniqueness above 1 would put a negative number under the root, so the weight
            // becomes 0.
            const double w = q > 1 ? 0 : std::sqrt(1 - q);
            for (int j = 0; j < s; j++) AB[(size_t)i * s + j] *= w;
        }
        std::vector<double> scov = product(B, AB, s, p, s, true);
        if ((rc = fac_store_matrix("scov", scov.data(), s, s, s))) return rc;
        // The diagonal of scov goes to entries 3 to 15 at most; further scores appear only in
        // "scov".
        for (int k = 0; k < s && k < kResultScores; k++) res_legacy[kResultFirst + k] = scov[(size_t)k * s + k];
    }
    // The table takes "B" from the store and its width from st->nscores, so both must be final
    // here.
    if ((rc = factor_loading_table(st, 2))) return rc;
    if ((rc = poll_step())) return rc;
    if (!st->newvars) return 0;

    const char* names = (const char*)nobj_find_quiet(FAC_NAMES, NK_EST_RESULT);
    if (!names) return RC_NO_MEMORY;
    std::vector<int> src_vars((size_t)p);
    for (int j = 0; j < p; j++) {
        // A negative lookup result is an error code with its sign turned. Collecting the indices
        // once spares the observation loop any search by name.
        const int v = var_lookup_cur(1, names + (size_t)j * FAC_NAME_BYTES, 1);
        if (v < 0) return -v;
        src_vars[(size_t)j] = v;
    }
    std::vector<double> z((size_t)p);
    const int64_t nobs = ds_nobs();
    for (int64_t o = 1; o <= nobs; o++) {
        if ((rc = poll_step())) return rc;
        // Observations outside the if and in selection stay in the loop, because their scores must
        // be written as missing. One missing analysis variable does the same to all s scores of an
        // observation.
        bool in = o >= ctx->first_obs && o <= ctx->last_obs && parse_obs_if_ok_ctx(ctx, o);
        for (int j = 0; in && j < p; j++) {
            const double x = ds_get_num(o, ds_current, src_vars[(size_t)j]);
            if (is_missing(x)) in = false;
            double v = x;
            // Covariance-based results use the raw values. Otherwise 12 with mean 10 and standard
            // deviation 4 becomes 0.5, or 3 when centring is off.
            if (!st->covariance) {
                if (st->centre) v -= mean[(size_t)j];
                v /= sd[(size_t)j];
            }
            z[(size_t)j] = v;
        }
        for (int k = 0; k < s; k++) {
            double v = MISSING_DOT;
            if (in) {
                v = 0;
                for (int j = 0; j < p; j++) v += B[(size_t)j * s + k] * z[(size_t)j];
            }
            ds_put_num(v, o, ds_current, vars[(size_t)k]);
        }
    }
    return 0;
}

}  // namespace

int fac_cmd_score(int)
{
    res_clear_r();
    est_legacy_clear();
    parse_ctx* ctx = &g_parse;
    ctx->existing_vars = 0;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    factor_state st;
    if (est_kind_code != kFactorKind || !factor_state_load(&st)) return rc_message(RC_NO_ESTIMATES);
    const char* names = (const char*)nobj_find_quiet(FAC_NAMES, NK_EST_RESULT);
    if (!names) return rc_message(RC_NO_ESTIMATES);
    // Looked up before anything is computed, so a variable that no longer exists stops the command
    // before the store is changed or a table printed.
    for (int j = 0; j < st.p; j++) {
        const int v = var_lookup_cur(1, names + (size_t)j * FAC_NAME_BYTES, 1);
        if (v < 0) return -v;
    }
    st.bartlett = 0;
    // For the other methods the option is not read and is left for parse_opts_unused.
    if (st.method == FAC_PF || st.method == FAC_ML || st.method == FAC_IPF)
        st.bartlett = parse_opt_flag(&g_tok, ctx, "bartlett", 1, 0) == 1;
    // -1 means that the option was absent: the saved rotated flag then decides, and the line
    // naming the basis is printed only in this case.
    const int rot = parse_opt_flag(&g_tok, ctx, "rotate", 1, -1);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (rot == -1) {
        st.use_rotated = st.rotated;
        text("            (based on ");
        text(st.rotated ? "rotated " : "unrotated ");
        text(st.method == FAC_PC ? "principal components" : "factors");
        text(")");
    } else {
        st.use_rotated = rot;
    }
    int s = st.use_rotated ? st.f : st.r;
    const int n = ctx->varlist_given ? ctx->nvars : 0;
    st.newvars = n > 0;
    // With three factors, no names give three columns of coefficients and no variables. Two names
    // lower s to 2 and report "(1 scoring not used)"; five names leave s at 3 and the last two
    // unfilled.
    if (n != s) {
        out_newline();
        text("            ");
        if (n > s) {
            text("(excess variables dropped)");
        } else if (n > 0) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "(%d scoring%s not used)", s - n, s - n == 1 ? "" : "s");
            text(buf);
            s = n;
        }
    }
    st.nscores = s;
    std::vector<int> vars;
    // When names were given this yields exactly s entries, which score_engine relies on as it
    // writes one variable per score.
    for (int k = 0; k < n && k < s; k++) vars.push_back(ctx->vars[k]);
    rc = score_engine(&st, ctx, vars);
    if (rc < 0) rc = 0;
    // A failure or Break returns before ds_kept_vars is raised, so partly filled variables are not
    // marked as kept.
    if (rc) return rc == RC_NO_MEMORY ? rc_message(rc) : rc;
    // Keep the filled variables; excess ones above them go with the command's clean-up.
    for (int v : vars)
        if (ds_kept_vars < v) ds_kept_vars = v;
    return 0;
}
