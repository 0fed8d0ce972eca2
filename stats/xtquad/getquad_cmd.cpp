// _GetQuad: writes the n-point Gauss-Hermite rule into observations 1..n of
// the avar() and wvar() variables.
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "stats/xtquad/commands.h"
#include "stats/xtquad/gauss_hermite.h"

namespace {

// The command is driven by options alone. It checks the point count against the data and a fixed
// limit, resolves the two target variables and only then has the rule computed and written, so a
// refused option leaves the data as it was.
const int QUAD_DEFAULT = 12;  // points without quad()
const int QUAD_MAX = 195;     // most points accepted

int error_line(const char* msg, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(msg);
    out_flush_if_visible();
    return code;
}

// One existing numeric variable named by the option, or 0.
int one_var(parse_ctx* ctx, const char* name)
{
    int32_t v[2] = {0, 0};
    // Anything but exactly one variable gives 0, and so does a string variable. The caller cannot
    // tell these cases apart and prints one message for them.
    if (parse_opt_newvar(&g_tok, ctx, name, 4, v, 2) != 1) return 0;
    return ds_current->types[v[0] - 1] > ST_STR_MAX ? v[0] : 0;
}

}  // namespace

int xtquad_cmd_getquad(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int n = parse_opt_int(&g_tok, ctx, "quad", 4, QUAD_DEFAULT);
    // Point i goes into observation i, so the data must have at least n. This test comes first:
    // 200 points with 150 observations give this message and not the one about 195.
    if (n > ds_nobs())
        return error_line("number of quadrature points must be less than or equal to number of obs\n",
                          RC_DATA_NOT_TRUE);
    if (n > QUAD_MAX)
        return error_line("number of quadrature points must be less than or equal to 195\n", RC_DATA_NOT_TRUE);
    const int avar = one_var(ctx, "avar");
    if (!avar) return error_line("avar() required and must contain 1 variable\n", RC_REQUIRED);
    const int wvar = one_var(ctx, "wvar");
    if (!wvar) return error_line("wvar() required and must contain 1 variable\n", RC_REQUIRED);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // A count of 0 or less passes both limits; the rule is then skipped and no observation is
    // written.
    if (n > 0 && (rc = gauss_hermite(n, avar, wvar))) return rc;
    ds_note_data_changed();
    return g_break.pending;
}
