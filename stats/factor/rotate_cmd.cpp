// rotate_cmd8 (rotation of the last factor analysis's loadings) and
// _rotate_mat (rotation of a loading matrix given as a user matrix).
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/est_results.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/factor/commands.h"
#include "stats/factor/factor.h"
#include "stats/factor/rotate.h"

namespace {

// Two commands turn their options into a factor_state and leave the arithmetic to the rotation
// routines. One starts from the saved factor results and lets rotate_run store and print. The
// other copies a user matrix, calls rotate_compute directly and posts the rotated loadings and the
// rotation as new matrices. Both share the helpers for kind and tolerance, and both call
// parse_opts_unused only after the last option has been read.
constexpr int kFactorKind = 7;           // estimation kind of factor results
constexpr double kDefaultPower = 3;      // promax power when none is given
constexpr double kDefaultLtol = 1e-8;    // convergence tolerance of the criterion
// factors(0) has to be recognised as given and refused, so the marker lies far from any usable
// count.
constexpr int kNoValue = -2147483647;    // marks factors() not given

const char* const kPcParagraph[] = {
    "{p 3 4 4}(You previously estimated using -factor, pc-, but you probably\n",
    "intended to use -factor, pcf-.  -factor, pc- means principal\n",
    "component analysis and -factor, pcf- means principal component\n",
    "FACTOR analysis.  You need to reestimate the model.){p_end}\n"};

void options_only(parse_ctx* ctx)
{
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
}

// The rotation kind and power: varimax, else promax(#) or promax.
void read_kind(parse_ctx* ctx, factor_state* st)
{
    // varimax takes precedence: promax is then not read and is left for parse_opts_unused.
    // promax(#) is tried before the bare word, for which v stays missing and the default power
    // applies.
    st->rot_kind = FAC_ROT_VARIMAX;
    st->power = kDefaultPower;
    if (parse_opt_flag(&g_tok, ctx, "varimax", 1, 0) == 1) return;
    double v = MISSING_DOT;
    if (parse_opt_numbers(&g_tok, ctx, "promax", 1, &v, 1, 1) == 1 ||
        parse_opt_flag(&g_tok, ctx, "promax", 1, 0) == 1) {
        st->rot_kind = FAC_ROT_PROMAX;
        // promax(4) gives 4 and promax(0.5) is raised to 1. Below 1 the target's exponent, power -
        // 1, would be negative and a zero loading would become zero times infinity.
        st->power = is_missing(v) ? kDefaultPower : v < 1 ? 1 : v;
    }
}

double read_ltolerance(parse_ctx* ctx)
{
    double v = 0;
    return parse_opt_numbers(&g_tok, ctx, "ltolerance", 1, &v, 1, 1) == 1 ? v : kDefaultLtol;
}

}  // namespace

// Earlier r() results are cleared first, so they are gone even when the command fails. st is
// uninitialised until factor_state_load fills it.
int fac_cmd_rotate(int)
{
    res_clear_r();
    est_legacy_clear();
    parse_ctx* ctx = &g_parse;
    options_only(ctx);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    factor_state st;
    if (est_kind_code != kFactorKind || !factor_state_load(&st)) return rc_message(RC_NO_ESTIMATES);
    if (st.method == FAC_PC) {
        rc_message(RC_NO_ESTIMATES);
        out_newline();
        out_msg_class = OUT_ERROR;
        for (const char* line : kPcParagraph) out_print_qmrk(line);
        return RC_NO_ESTIMATES;
    }
    read_kind(ctx, &st);
    st.normalise = parse_opt_flag(&g_tok, ctx, "horst", 1, 0) == 1;
    const int f = parse_opt_int(&g_tok, ctx, "factors", 1, kNoValue);
    if (f != kNoValue && f < 1) {
        out_msg_class = OUT_ERROR;
        out_print_qmrk("{p}factors() must be greater than 0{p_end}\n");
        return RC_SYNTAX;
    }
    // With three factors, factors(5) and no factors() both give 3; factors(2) rotates the first
    // two columns only.
    st.f = f == kNoValue || f > st.r ? st.r : f;
    st.ltolerance = read_ltolerance(ctx);
    st.trace = parse_opt_flag(&g_tok, ctx, "trace", 1, 0) == 1;
    // Stays 0 until rotate_run has stored its matrices.
    st.rotated = 0;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    rc = rotate_run(&st, 1);
    // Negative codes end the command as a success.
    return rc < 0 ? 0 : rc;
}

int fac_cmd_rotate_mat(int)
{
    // A global that the matrix routines share; both exits put the caller's value back.
    const int saved_kind = mat_cur_kind;
    mat_cur_kind = NK_MATRIX;
    char in[TOK_MAX + 1], outl[TOK_MAX + 1], outt[TOK_MAX + 1];
    // The handle stays empty when no matrix is named: its size is read below.
    matrix_handle h{};
    int rc = mat_parse_name(&g_tok, in, &h);
    if (!rc) {
        if (h.rows >= g_set.matsize || h.cols >= g_set.matsize)
            rc = rc_message(RC_MATSIZE);
        else if (h.rows < h.cols)
            rc = rc_message(RC_CONFORM);
        else
            rc = mat_check_missing(&h, 0, "_rotate_mat");
    }
    if (!rc) rc = mat_parse_result_name(&g_tok, outl);
    if (!rc) rc = mat_parse_result_name(&g_tok, outt);
    // The result names are dropped and created below, so the three must differ, or one result
    // would replace the other or the input.
    if (!rc && (!std::strcmp(in, outl) || !std::strcmp(in, outt) || !std::strcmp(outl, outt)))
        rc = rc_message(RC_SYNTAX);
    // The handle holds a matrix only when its name was read.
    const int p = rc ? 0 : h.rows, r = rc ? 0 : h.cols;
    std::vector<double> ld((size_t)p * r);
    if (!rc)
        for (int i = 0; i < p; i++)
            for (int j = 0; j < r; j++) ld[(size_t)i * r + j] = mat_get(&h, i, j);
    // No saved record is involved, so the state starts at zero and the fields that rotate_compute
    // reads are filled in below.
    factor_state st{};
    parse_ctx* ctx = &g_parse;
    if (!rc) {
        mat_drop(outl);
        mat_drop(outt);
        options_only(ctx);
        rc = parse_command_line(ctx, &g_tok);
    }
    if (!rc) {
        read_kind(ctx, &st);
        st.normalise = parse_opt_flag(&g_tok, ctx, "horst", 1, 0) == 1;
        // kaiser sets the same switch and is read only when horst was not given.
        if (!st.normalise) st.normalise = parse_opt_flag(&g_tok, ctx, "kaiser", 4, 0) == 1;
        st.ltolerance = read_ltolerance(ctx);
        st.trace = parse_opt_flag(&g_tok, ctx, "trace", 1, 0) == 1;
        st.p = p;
        st.r = st.f = r;
        rc = parse_opts_unused(&g_tok, ctx);
    }
    if (rc) {
        mat_cur_kind = saved_kind;
        return rc;
    }
    rot_result res;
    // print 0 silences the notes on dropped factors, while trace still prints. Unlike in
    // rotate_run, a Break code here means that nothing is posted.
    rc = rotate_compute(&st, ld, p, r, &res, 0);
    if (!rc) {
        const int f = res.f;
        matrix_handle o;
        mat_cur_kind = NK_MATRIX;
        // Factors may have been dropped, so the widths come from res.f and can be smaller than the
        // input's.
        rc = mat_post_default_names(&o, outt, MAT_FULL, f, f);
        for (int i = 0; !rc && i < f; i++)
            for (int j = 0; j < f; j++) mat_put(&o, i, j, res.M[(size_t)i * f + j]);
        if (!rc) rc = mat_post_default_names(&o, outl, MAT_FULL, p, f);
        for (int i = 0; !rc && i < p; i++)
            for (int j = 0; j < f; j++) mat_put(&o, i, j, res.L[(size_t)i * f + j]);
    }
    mat_cur_kind = saved_kind;
    if (rc) {
        res_clear_r();
        est_legacy_clear();
        est_clear_all(0);
    }
    return rc;
}
