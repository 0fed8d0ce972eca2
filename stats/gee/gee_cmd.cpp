// _GEEBT, _GEEUC and _GEERC: the option readers, the model read from the
// S_X_ globals, and the named matrices and scalars the GEE ado-code passes
// between its iterations.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/fv/fv.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"
#include "stats/gee/commands.h"
#include "stats/gee/gee.h"

namespace {

constexpr int kNameBytes = 33;   // names read from options and macros, with the NUL
constexpr int kTextBytes = 64;   // room for an option argument before it is checked

// Keeps the user matrix namespace for the command and restores the caller's.
struct user_matrices {
    int saved;
    user_matrices() : saved(mat_cur_kind) { mat_cur_kind = NK_MATRIX; }
    ~user_matrices() { mat_cur_kind = saved; }
};

void set_up(parse_ctx* ctx, int varlist, int fv)
{
    ctx->varlist_elem = (uint8_t)varlist;
    ctx->existing_vars = 1;
    ctx->fv_elem = (uint8_t)(fv ? 1 : 3);
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
}

// A variable option: its index, 0 when absent, minus the lookup's code.
int var_opt(const char* name, int min)
{
    char text[kTextBytes] = "";
    parse_opt_text(min, name, &g_tok, &g_parse, text, sizeof text, 1);
    if (!text[0]) return 0;
    return var_lookup_cur(0, text, 1);
}

// A required variable option: its index, or minus 198 when absent.
int required_var(const char* name, int min)
{
    const int v = var_opt(name, min);
    return v == 0 ? -rc_message(RC_SYNTAX) : v;
}

// A name option (a matrix or scalar name) into out; false when absent or too long.
bool name_opt(const char* name, int min, char* out)
{
    char text[kTextBytes] = "";
    parse_opt_text(min, name, &g_tok, &g_parse, text, sizeof text, 1);
    out[0] = '\0';
    if (!text[0] || std::strlen(text) >= (size_t)kNameBytes) return false;
    std::snprintf(out, kNameBytes, "%s", text);
    return true;
}

// An integer option in lo ... hi: 0 with the value, else the code of the
// range message; absent gives *present false.
int int_opt(const char* name, int min, int lo, int hi, const char* shown, int* out, bool* present)
{
    double v = 0;
    *present = parse_opt_numbers(&g_tok, &g_parse, name, min, &v, 1, 1) == 1;
    if (!*present) return 0;
    *out = (int)v;
    return parse_check_int_range(*out, shown, hi, lo);
}

// A required matrix of rows x cols into a dense copy (row-major).
int require_matrix(const char* name, int rows, int cols, std::vector<double>* a)
{
    matrix_handle h;
    if (!mat_lookup(name, &h)) {
        out_msg_class = OUT_ERROR;
        out_print_text("matrix ");
        return rc_not_found(name);
    }
    if (h.rows != rows || h.cols != cols) return rc_message(RC_CONFORM);
    a->assign((size_t)rows * cols + 1, 0.0);
    mat_to_array(&h, a->data());
    return 0;
}

double macro_number(const char* name)
{
    char buf[kNameBytes] = "";
    macro_get_n(name, buf, sizeof buf);
    double v = 0;
    return std::sscanf(buf, "%lf", &v) == 1 ? v : 0;
}

// Stores an a x a array whose entries (j, l), l >= j, were formed, as a
// symmetric matrix.
int store_symmetric(const char* name, const double* x, int a)
{
    matrix_handle h;
    if (mat_post_default_names(&h, name, MAT_PACKED, a, a)) return RC_NO_MEMORY;
    for (int j = 0; j < a; j++)
        for (int l = j; l < a; l++) mat_put(&h, l, j, x[(size_t)j * a + l]);
    return 0;
}

}  // namespace

int gee_cmd_geebt(int)
{
    parse_ctx* ctx = &g_parse;
    set_up(ctx, ELEM_OPTIONAL, 1);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    user_matrices scope;
    gee_pass p{};
    p.ctx = ctx;
    int v;
    if ((v = required_var("mui", 3)) < 0) return -v;
    p.mean_var = v;
    if ((v = required_var("N", 1)) < 0) return -v;
    p.trials_var = v;
    if ((v = required_var("by", 2)) < 0) return -v;
    p.panel_var = v;
    if ((v = required_var("wvar", 4)) < 0) return -v;
    p.weight_var = v;
    if ((v = required_var("depv", 4)) < 0) return -v;
    p.y_var = v;
    if ((v = var_opt("score", 5)) < 0) return -v;
    p.score_var = v;
    p.robust = parse_opt_flag(&g_tok, ctx, "robust", 6, 0) == 1;
    p.fwt = parse_opt_flag(&g_tok, ctx, "fwt", 3, 0) == 1;
    char phi[kNameBytes], xx[kNameBytes], xy[kNameBytes], b1[kNameBytes], R[kNameBytes];
    p.dispersion = name_opt("phi", 3, phi);
    if (!name_opt("xx", 2, xx) || !name_opt("xy", 2, xy) || !name_opt("b1", 2, b1) ||
        !name_opt("R", 1, R))
        return rc_message(RC_SYNTAX);
    bool have_n = false;
    if ((rc = int_opt("n", 1, 1, g_set.matsize, "n", &p.n, &have_n))) return rc;
    if (!have_n) return rc_message(RC_SYNTAX);
    if ((v = var_opt("t", 1)) < 0) return -v;
    p.time_var = v;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;

    // An empty varlist means no design columns (not every variable).
    if (ctx->varlist_given && ctx->fv) {
        if ((rc = fv_varlist_expand(ctx, 0, 0, 1))) return rc;
        p.k = fv_column_count(ctx);
    } else {
        p.k = ctx->varlist_given ? ctx->nvars : 0;
    }
    char link[kNameBytes] = "", fam[kNameBytes] = "", corr[kNameBytes] = "", con[kNameBytes] = "";
    macro_get_n("S_X_link", link, sizeof link);
    macro_get_n("S_X_mvar", fam, sizeof fam);
    macro_get_n("S_X_corr", corr, sizeof corr);
    macro_get_n("S_X_con", con, sizeof con);
    p.alpha = macro_number("S_X_nba");
    p.power = macro_number("S_X_pow");
    p.constant = std::strcmp(con, "0") != 0;
    if (p.k == 0 && !p.constant) return rc_message(RC_SYNTAX);
    p.a = p.k + p.constant;
    if (p.a > g_set.matsize) return rc_message(RC_MATSIZE);
    p.link = gee_link_code(link);
    p.family = gee_family_code(fam);
    if (!p.family) return rc_message(RC_SYNTAX);
    p.corr = gee_corr_code(corr);

    std::vector<double> bv, Rv;
    if ((rc = require_matrix(b1, 1, p.a, &bv))) return rc;
    if ((rc = require_matrix(R, p.n, p.n, &Rv))) return rc;
    p.b1 = bv.data();
    p.R = Rv.data();
    std::vector<double> xxv((size_t)p.a * p.a, 0.0), xyv((size_t)p.a * (p.dispersion ? p.a : 1), 0.0);
    p.xx = xxv.data();
    p.xy = xyv.data();
    if (p.dispersion && (rc = res_scalar_get(1, phi, &p.phi))) return rc;
    rc = gee_fit_panels(&p);
    // What the pass accumulated is stored also after a failure: the outputs
    // then hold a partial pass.
    int src = store_symmetric(xx, p.xx, p.a);
    if (!src) {
        if (p.dispersion) {
            src = store_symmetric(xy, p.xy, p.a);
        } else {
            matrix_handle h;
            src = mat_post_default_names(&h, xy, MAT_FULL, p.a, 1) ? RC_NO_MEMORY : 0;
            for (int j = 0; !src && j < p.a; j++) mat_put(&h, j, 0, p.xy[j]);
        }
    }
    if (!src && p.dispersion && !rc) src = res_scalar_set(phi, p.phi);
    if (rc) return rc;
    return src ? rc_message(src) : 0;
}

int gee_cmd_geeuc(int)
{
    parse_ctx* ctx = &g_parse;
    set_up(ctx, ELEM_OPTIONAL, 0);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int nv = ctx->varlist_given ? ctx->nvars : 0;
    if (nv < 2) return rc_message(RC_TOO_FEW_VARS);
    if (nv > 2) return rc_message(RC_TOO_MANY_VARS);
    user_matrices scope;
    gee_moments m{};
    m.e_var = ctx->vars[0];
    m.w_var = ctx->vars[1];
    char out[kNameBytes], ty[kNameBytes];
    if (!name_opt("a", 1, out) || !name_opt("ty", 2, ty)) return rc_message(RC_SYNTAX);
    int v;
    if ((v = var_opt("t", 1)) < 0) return -v;
    m.time_var = v;
    if ((v = required_var("l", 1)) < 0) return -v;
    if ((v = required_var("by", 2)) < 0) return -v;
    m.panel_var = v;
    bool have = false;
    if ((rc = int_opt("b", 1, 0, g_set.matsize, "b", &m.b, &have))) return rc;
    if (!have) return rc_message(RC_SYNTAX);
    if ((rc = int_opt("n", 1, 1, g_set.matsize, "n", &m.n, &have))) return rc;
    if (!have) return rc_message(RC_SYNTAX);
    m.fixsing = parse_opt_flag(&g_tok, ctx, "fixsing", 7, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    m.corr = gee_corr_code(ty);
    if (m.corr < GEE_CORR_EXCHAN || m.corr > GEE_CORR_UNSTR) return 0;
    const bool square = m.corr >= GEE_CORR_NONST;
    if (square && !m.time_var) return rc_message(RC_SYNTAX);
    std::vector<double> buf((size_t)m.n * (square ? m.n : 1) + 1, 0.0);
    m.out = buf.data();
    if ((rc = gee_pair_moments(&m))) return rc;
    if (m.corr == GEE_CORR_EXCHAN) return res_scalar_set(out, m.scalar) ? rc_message(RC_NO_MEMORY) : 0;
    matrix_handle h;
    if (mat_post_default_names(&h, out, square ? MAT_PACKED : MAT_FULL, square ? m.n : 1, m.n))
        return rc_message(RC_NO_MEMORY);
    for (int i = 0; i < (square ? m.n : 1); i++)
        for (int j = 0; j < m.n; j++) mat_put(&h, i, j, buf[(size_t)i * m.n + j]);
    return 0;
}

int gee_cmd_geerc(int)
{
    parse_ctx* ctx = &g_parse;
    set_up(ctx, ELEM_REFUSED, 0);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    user_matrices scope;
    char c[kNameBytes], a[kNameBytes], r[kNameBytes];
    if (!name_opt("c", 1, c) || !name_opt("a", 1, a) || !name_opt("r", 1, r)) return rc_message(RC_SYNTAX);
    double nv = -1, bv = -1;
    if (parse_opt_numbers(&g_tok, ctx, "n", 1, &nv, 1, 1) != 1) nv = -1;
    if (parse_opt_numbers(&g_tok, ctx, "b", 1, &bv, 1, 1) != 1) bv = -1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    matrix_handle hr;
    if ((rc = mat_name_check(r, &hr))) return rc;
    const int corr = gee_corr_code(c);
    const int n = (int)nv, b = (int)bv;
    std::vector<double> A(1, 0.0);
    int ca = 0;
    double rho = 0;
    if (corr >= GEE_CORR_STATM && corr <= GEE_CORR_UNSTR) {
        matrix_handle ha;
        if ((rc = mat_name_check(a, &ha))) return rc;
        // The cells the structure reads must exist.
        int need_rows = 1, need_cols = 0;
        if (corr == GEE_CORR_STATM) need_cols = b > 0 ? (b < n ? b : n) : 0;
        if (corr == GEE_CORR_ARM) need_cols = n;
        if (corr == GEE_CORR_UNSTR || (corr == GEE_CORR_NONST && b > 0)) need_rows = need_cols = n;
        if (n > 0 && (ha.rows < need_rows || ha.cols < need_cols)) return rc_message(RC_CONFORM);
        ca = ha.cols;
        A.assign((size_t)ha.rows * ha.cols + 1, 0.0);
        mat_to_array(&ha, A.data());
    } else if (corr == GEE_CORR_EXCHAN) {
        bool is_string = false;
        if (res_scalar_exists(a, &is_string) && !is_string) res_scalar_get(0, a, &rho);
    }
    if (n <= 0 || corr == 0 || corr == GEE_CORR_FIXED) return 0;
    if (hr.rows < n || hr.cols < n) return rc_message(RC_CONFORM);
    std::vector<double> R((size_t)n * n, 0.0);
    gee_fill_corr(corr, n, b, rho, A.data(), ca, R.data());
    for (int i = 0; i < n; i++)
        for (int j = i; j < n; j++) {
            mat_put(&hr, i, j, R[(size_t)i * n + j]);
            mat_put(&hr, j, i, R[(size_t)j * n + i]);
        }
    return 0;
}
