// The built-in command table: every command word the interpreter knows, with its minimum
// abbreviation, its guard and its handler. Rows are grouped by first character and tested
// in the order written here; the first match wins, so the order decides between names that
// share a prefix (l is list, lo is lookup, loc is local).
#include "kernel/interp/cmdtable.h"

#include "classes/commands.h"
#include "dialogs/commands.h"
#include "foreign/haver/commands.h"
#include "foreign/odbc/commands.h"
#include "foreign/sas/commands.h"
#include "foreign/text/commands.h"
#include "foreign/xml/commands.h"
#include "graphics/commands/commands.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/data/commands.h"
#include "foreign/text/commands.h"
#include "kernel/estimation/commands.h"
#include "kernel/fv/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/interp/commands.h"
#include "kernel/lang/commands.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/kernel.h"
#include "kernel/base/rc.h"
#include "kernel/interp/version_prefix.h"
#include "kernel/matrix/commands.h"
#include "kernel/output/commands/commands.h"
#include "kernel/output/output.h"
#include "kernel/system/commands.h"
#include "kernel/system/settings/settings.h"
#include "net/commands.h"
#include "net/viewer/view_cmd.h"
#include "stats/commands.h"
#include "stats/tabulate/commands.h"
#include "stats/xtabond/commands.h"
#include "stats/var/commands.h"
#include "stats/xtquad/commands.h"
#include "stats/anova/commands.h"
#include "stats/cluster/commands.h"
#include "stats/factor/commands.h"
#include "stats/fft/commands.h"
#include "stats/kde/commands.h"
#include "stats/lowess/commands.h"
#include "stats/gee/commands.h"
#include "stats/gllamm/commands.h"
#include "stats/huber/commands.h"
#include "stats/kalman/commands.h"
#include "stats/ktau/commands.h"
#include "vima/command/commands.h"

// `do`, `run` and `include` open a frame of their kind over the file named on the line.
static int cmd_do_mode(int mode)
{
    // The row's fixed argument is the frame kind (FRAME_DO, FRAME_RUN or FRAME_INCLUDE) and goes
    // to prog_run unchanged. Since the three rows share this one handler, cmd_row_data_role
    // recognises them with a single comparison.
    return prog_run(mode);
}

// Classifies a row by its handler, so rows that share a handler share a role: `global` and
// `c_local` follow `local`, `while` follows `if`, and `noisily` follows `quietly`. A handler has
// to be named here to get a weaker role than CMD_DATA_WRITES, so list one only after checking that
// no argument its rows pass lets it change the data itself.
int cmd_row_data_role(const cmd_row* r)
{
    const cmd_handler h = r->handler;
    // Commands that read the data, macros, scalars and the flow of lines only.
    if (h == ds_cmd_count || h == ds_cmd_assert || h == cmd_display || h == cmd_local ||
        h == sys_cmd_scalar || h == cmd_quietly || h == cmd_capture || h == cmd_if ||
        h == cmd_else || h == cmd_forvalues || h == cmd_foreach)
        return CMD_DATA_KEEPS;
    // `do`, `run` and `include` come here: the lines they run are judged on their own, but the
    // ending of the frame may still change the data.
    if (h == cmd_do_mode) return CMD_DATA_AT_END;
    // The cautious default. A handler that is not named above lands here, and so does a null
    // handler; `di_g` does too, because its row holds cmd_di_g and not cmd_display.
    return CMD_DATA_WRITES;
}

// `di_g` is `display` while the setting di_g is on; otherwise it does nothing.
static int cmd_di_g(int arg)
{
    // Returns 0, the success code, without reading the rest of the line, so with the setting off
    // even a malformed expression after `di_g` raises no error.
    if (!g_set.di_g) return 0;
    // Passes 0, the argument the `display` row carries, so both commands take the same path from
    // here.
    return cmd_display(0);
}

// `_check_eclass`: succeeds when estimation results are held.
static int cmd_check_eclass(int arg)
{
    return est_check_eclass();
}

// `_gllamm_nom` does nothing; it answers with the pending Break code.
static int cmd_gllamm_nom(int arg)
{
    // With no Break pending this is 0, so the command then counts as successful.
    return g_break.pending;
}

enum {
    G_NONE = CMD_GUARD_NONE, G_REGRESS = CMD_GUARD_REGRESS, G_V600 = CMD_GUARD_V600,
    G_V800 = CMD_GUARD_V800, G_B600 = CMD_GUARD_BELOW600, G_B800 = CMD_GUARD_BELOW800,
    G_B1200 = CMD_GUARD_BELOW1200
};

// Several rows here share a handler and differ in the argument: `_logit` passes 1 and `_probit` 0
// to est_cmd_logit, and the `_xt` rows pass 1 to 4 to xtab_cmd_accum. Rows that leave out the
// argument, such as `_gedi`, get 0, and the trailing not_built field is null throughout, because
// aggregate initialisation zeroes what is not written. `_dsasys` and `_datatest` are visible only
// while the regress setting is on, and `_estimates` only from version 8.00.
static const cmd_row rows_underscore[] = {
    {"_anova10", 7, G_NONE, anova_cmd_anova10, 0},
    {"_anovaparse", 11, G_NONE, fv_cmd_anovaparse, 0},
    {"_anovatest", 10, G_NONE, est_cmd_test, 1},
    {"_append", 7, G_NONE, ds_cmd_append, 0},
    {"_asis", 5, G_NONE, gph_cmd_asis, 0},
    {"_bcalendar", 10, G_NONE, out_cmd_bcalendar, 0},
    {"_byobs", 6, G_NONE, cmd_byobs, 0},
    {"_clogit", 4, G_NONE, stats_cmd_clogit, 0},
    {"_clogit_lf", 10, G_NONE, stats_cmd_clogit_lf, 0},
    {"_cls", 4, G_NONE, cls_cmd_cls, 0},
    {"_cluster", 8, G_NONE, clu_cmd_cluster, 0},
    {"_clustermat", 11, G_NONE, clu_cmd_clustermat, 0},
    {"_cnreg", 6, G_NONE, est_cmd_tobit, 0},
    {"_datasignature", 8, G_NONE, ds_cmd_datasignature, 0},
    {"_describe", 9, G_NONE, ds_cmd_describe, 0},
    {"_dialog", 7, G_NONE, dlg_cmd_dialog, 0},
    {"_dsasys", 7, G_REGRESS, ds_cmd_dsasys, 0},
    {"_datatest", 8, G_REGRESS, cmd_datatest, 0},
    {"_estimates", 4, G_V800, est_cmd_estimates, 3},
    {"_test", 5, G_NONE, est_cmd_test, 0},
    {"_findhlpalias", 12, G_NONE, net_cmd_findhlpalias, 0},
    {"_gedi", 5, G_NONE, gedi_cmd},
    {"_GEEBT", 5, G_NONE, gee_cmd_geebt, 0},
    {"_GEEUC", 5, G_NONE, gee_cmd_geeuc, 0},
    {"_GEERC", 5, G_NONE, gee_cmd_geerc, 0},
    {"_gllamm_fl", 9, G_NONE, gllamm_cmd_fl, 0},
    {"_gllamm_ord", 9, G_NONE, gllamm_cmd_ord, 0},
    {"_gllamm_lnu", 9, G_NONE, gllamm_cmd_lnu, 0},
    {"_gllamm_nom", 9, G_NONE, cmd_gllamm_nom, 0},
    {"_huber", 3, G_NONE, huber_cmd_huber, 0},
    {"_ktau", 5, G_NONE, ktau_cmd_ktau, 0},
    {"_label", 6, G_NONE, ds_cmd_label, 0},
    {"_logit", 6, G_NONE, est_cmd_logit, 1},
    {"_manova", 7, G_NONE, anova_cmd_manova, 0},
    {"_manova10", 9, G_NONE, anova_cmd_manova10, 0},
    {"_manovatest", 11, G_NONE, anova_cmd_manovatest, 0},
    {"_manovatest10", 13, G_NONE, anova_cmd_manovatest10, 0},
    {"_merge", 4, G_NONE, ds_cmd_merge, 0},
    {"_mlmatbysum", 11, G_NONE, est_cmd_mlmatbysum_internal, 0},
    {"_mlogit", 7, G_NONE, stats_cmd_mlogit, 0},
    {"_natscale", 9, G_NONE, gph_cmd_natscale, 0},
    {"_ologit", 7, G_NONE, stats_cmd_ologit, 1},
    {"_oprobit", 8, G_NONE, stats_cmd_ologit, 0},
    {"_order", 6, G_NONE, ds_cmd_order, 0},
    {"_parse", 6, G_NONE, cmd_parse_internal, 0},
    {"_predict", 8, G_NONE, est_cmd_predict, 0},
    {"_pctile", 7, G_NONE, stats_cmd_pctile, 0},
    {"_probit", 7, G_NONE, est_cmd_logit, 0},
    {"_recast", 7, G_NONE, ds_cmd_recast, 0},
    {"_regress", 8, G_NONE, est_cmd_regress, 0},
    {"_reg_to_anova", 13, G_NONE, anova_cmd_reg_to_anova, 0},
    {"_rename", 7, G_NONE, ds_cmd_rename, 0},
    {"_return", 4, G_NONE, cmd_return_internal, 0},
    {"_ROBUST", 7, G_NONE, est_cmd_robust, 0},
    {"_rotate_mat", 11, G_NONE, fac_cmd_rotate_mat, 0},
    {"_rmcoll", 7, G_NONE, est_cmd_rmcoll, 0},
    {"_sedi", 5, G_NONE, sedi_cmd},
    {"_svy", 4, G_NONE, est_cmd_svy, 0},
    {"_tobit", 6, G_NONE, est_cmd_tobit, 1},
    {"_tsnatscale", 9, G_NONE, gph_cmd_tsnatscale, 0},
    {"_XTRENORM", 9, G_NONE, xtquad_cmd_xtrenorm, 0},
    {"_XTLLCalc", 6, G_NONE, xtquad_cmd_xtllcalc, 0},
    {"_GetAdap", 6, G_NONE, xtquad_cmd_getadap, 0},
    {"_GetRho", 5, G_NONE, xtquad_cmd_getrho, 0},
    {"_GetQuad", 4, G_NONE, xtquad_cmd_getquad, 0},
    {"_KDE", 4, G_NONE, kde_cmd_kde, 0},
    {"_KDE2", 5, G_NONE, kde_cmd_kde2, 0},
    {"_LOWESS", 7, G_NONE, lowess_cmd_lowess, 0},
    {"_kalman1", 8, G_NONE, kalman_cmd_kalman1, 0},
    {"_qreg", 5, G_NONE, est_cmd_qreg, 0},
    {"_unzipfile", 9, G_NONE, sys_cmd_unzipfile, 0},
    {"_xtarm", 6, G_NONE, xtab_cmd_retired, 0},
    {"_xtmka", 6, G_NONE, xtab_cmd_retired, 0},
    {"_xtmkz", 6, G_NONE, xtab_cmd_retired, 0},
    {"_xtzw", 4, G_NONE, xtab_cmd_accum, 4},
    {"_xtzv", 4, G_NONE, xtab_cmd_accum, 1},
    {"_xtwhw", 5, G_NONE, xtab_cmd_accum, 2},
    {"_xta2", 4, G_NONE, xtab_cmd_accum, 3},
    {"_sfevdstd", 8, G_NONE, var_cmd_sfevdstd, 0},
    {"_varfstd", 7, G_NONE, var_cmd_varfstd, 0},
    {"_fevdstd", 7, G_NONE, var_cmd_fevdstd, 0},
    {"_exact_msa", 2, G_NONE, stats_cmd_exact_msa, 0},
    {"_zipfile", 7, G_NONE, sys_cmd_zipfile, 0},
    {"_makecns", 8, G_NONE, est_cmd_makecns, 0},
    {"_ms_extract_varlist", 19, G_NONE, fv_cmd_ms_extract_varlist, 0},
    {"_ms_check_varlist", 17, G_NONE, fv_cmd_ms_check_varlist, 0},
    {"_ms_at_parse", 12, G_NONE, fv_cmd_ms_at_parse, 0},
    {"_ms_dydx_parse", 14, G_NONE, fv_cmd_ms_dydx_parse, 0},
    {"_ms_balance", 11, G_NONE, fv_cmd_ms_balance, 0},
    {"_msparse", 8, G_NONE, fv_cmd_msparse, 0},
    {"_msdebug", 8, G_NONE, fv_cmd_msdebug, 0},
    {"_ms_parse_parts", 15, G_NONE, fv_cmd_ms_parse_parts, 0},
    {"_ms_means", 9, G_NONE, fv_cmd_ms_means, 0},
    {"_ms_chainrule", 13, G_NONE, fv_cmd_ms_chainrule, 0},
    {"_ms_dzb_dx", 10, G_NONE, fv_cmd_ms_dzb_dx, 0},
    {"_ms_eq_info", 11, G_NONE, fv_cmd_ms_eq_info, 0},
    {"_ms_element_info", 16, G_NONE, fv_cmd_ms_element_info, 0},
    {"_ms_display", 11, G_NONE, fv_cmd_ms_display, 0},
    {"_ms_eq_display", 14, G_NONE, fv_cmd_ms_eq_display, 0},
    {"_ms_omit_info", 13, G_NONE, fv_cmd_ms_omit_info, 0},
    {"_ms_empty_info", 14, G_NONE, fv_cmd_ms_empty_info, 0},
    {"_ms_op_info", 11, G_NONE, fv_cmd_ms_op_info, 0},
    {"_ms_omit_unset", 14, G_NONE, fv_cmd_ms_omit_unset, 0},
    {"_ms_build_info", 14, G_NONE, fv_cmd_ms_build_info, 0},
    {"_fv_check_depvar", 16, G_NONE, fv_cmd_check_depvar, 0},
    {"_fv_term_info", 13, G_NONE, fv_cmd_term_info, 0},
    {"_fvparse", 8, G_NONE, fv_cmd_fvparse, 0},
    {"_fvsum", 5, G_NONE, fv_cmd_fvsum, 0},
    {"_fvisclear", 10, G_NONE, fv_cmd_isclear, 0},
    {"_check_eclass", 13, G_NONE, cmd_check_eclass, 0},
    {"_ms_dlg_list_test", 17, G_NONE, fv_cmd_ms_dlg_list_test, 0},
    {"_ms_strip_contrast", 18, G_NONE, fv_cmd_strip_contrast, 1},
    {"_at_strip_contrast", 18, G_NONE, fv_cmd_strip_contrast, 2},
    {"_strip_contrast", 15, G_NONE, fv_cmd_strip_contrast, 0},
    {"_view", 5, G_NONE, net_cmd__view, 0},
    {"_unab", 5, G_NONE, fv_cmd_unab, 0},
    {"_ms_findomitted", 14, G_NONE, fv_cmd_ms_findomitted, 0},
    {"_ms_setvalues", 12, G_NONE, fv_cmd_ms_setvalues, 0},
};

// `assert` may be cut to `as`; the other names have a minimum equal to their full length, so they
// must be typed whole.
static const cmd_row rows_a[] = {
    {"about", 5, G_NONE, cmd_about, 0},
    {"about_dlg", 9, G_NONE, dlg_cmd_named, DLG_NAMED_ABOUT},
    {"ado", 3, G_NONE, net_cmd_ado, 0},
    {"anovadef", 8, G_NONE, anova_cmd_anovadef, 0},
    {"args", 4, G_NONE, cmd_args, 0},
    {"assert", 2, G_NONE, ds_cmd_assert, 0},
};

// `br` reaches `browse` although `break` stands before it, because `break` needs all five letters.
// `break` and `nobreak` (in the n group) share cmd_break with 1 and 0, and `browse` is
// sys_cmd_edit with 1 where `edit` passes 0.
static const cmd_row rows_b[] = {
    {"by", 2, G_NONE, cmd_by, 0},
    {"bysort", 3, G_NONE, cmd_bysort, 0},
    {"break", 5, G_NONE, cmd_break, 1},
    {"browse", 2, G_NONE, sys_cmd_edit, 1},
    {"beep", 2, G_NONE, cmd_beep, 0},
};

// Minimum lengths separate the many shared prefixes: `ch` and `che` pass over `chdir`, `char` and
// `checksum`, which need more letters, and reach `chelp`. In the same way `cl` is `clist`, while
// `class` and `clear` must be written out. `c_local` uses the handler of `local` with argument 7,
// and `cp` exists only from version 6.00.
static const cmd_row rows_c[] = {
    {"cat", 3, G_NONE, cmd_type, 0},
    {"capture", 3, G_NONE, cmd_capture, 0},
    {"chdir", 5, G_NONE, sys_cmd_cd, 0},
    {"cd", 2, G_NONE, sys_cmd_cd, 0},
    {"char", 4, G_NONE, ds_cmd_char, 0},
    {"checksum", 8, G_NONE, ds_cmd_checksum, 0},
    {"chelp", 2, G_NONE, net_cmd_chelp, 0},
    {"class", 5, G_NONE, cls_cmd_class, 0},
    {"c_local", 7, G_NONE, cmd_local, 7},
    {"compress", 8, G_NONE, ds_cmd_compress, 0},
    {"confirm", 4, G_NONE, ds_cmd_confirm, 0},
    {"constraint", 4, G_NONE, est_cmd_constraint, 0},
    {"continue", 8, G_NONE, cmd_continue, 0},
    {"copy", 4, G_NONE, net_cmd_copy, 0},
    {"cp", 2, G_V600, net_cmd_copy, 0},
    {"count", 3, G_NONE, ds_cmd_count, 0},
    {"cox", 3, G_NONE, stats_cmd_cox, 0},
    {"correlate", 3, G_NONE, stats_cmd_correlate, 0},
    {"cmdlog", 6, G_NONE, log_cmd_log, 1},
    {"creturn", 4, G_NONE, sys_cmd_creturn, 0},
    {"clist", 2, G_NONE, ds_cmd_clist, 0},
    {"clear", 5, G_NONE, ds_cmd_clear, 0},
};

// `di` and `dis` are `display`, since `discard` needs all seven letters; `dir` is not a prefix of
// `display`, so the two cannot clash. `do` matches just its two letters and `doe` goes on to
// `doedit`.
static const cmd_row rows_d[] = {
    {"debug", 5, G_NONE, ds_cmd_debug, 0},
    {"decode", 3, G_NONE, ds_cmd_decode, 0},
    {"dir", 3, G_NONE, ds_cmd_dir, 0},
    {"display", 2, G_NONE, cmd_display, 0},
    {"discard", 7, G_NONE, cmd_discard, 0},
    {"do_dlg", 6, G_NONE, dlg_cmd_named, DLG_NAMED_DO},
    {"do", 2, G_NONE, cmd_do_mode, FRAME_DO},
    {"drop", 4, G_NONE, ds_cmd_drop, 0},
    {"doedit", 3, G_NONE, sys_cmd_doedit, 0},
    {"datatimer", 8, G_NONE, ds_cmd_datatimer, 0},
    {"di_g", 4, G_NONE, cmd_di_g, 0},
};

// A lone `e` is `exit`, the one row with a minimum of 1. `exp` matches nothing, because it is no
// prefix of `exit` and `expand` needs six letters. The guards of `ereturn` and `estimates` are
// opposites: `ereturn` is seen from version 8.00 on, `estimates` below it.
static const cmd_row rows_e[] = {
    {"edit", 2, G_NONE, sys_cmd_edit, 0},
    {"else", 4, G_NONE, cmd_else, 0},
    {"encode", 2, G_NONE, ds_cmd_encode, 0},
    {"erase", 5, G_NONE, ds_cmd_erase, 0},
    {"error", 3, G_NONE, cmd_error, 0},
    {"ereturn", 4, G_V800, est_cmd_estimates, 2},
    {"estimates", 3, G_B800, cmd_estimates_old, 0},
    {"exit", 1, G_NONE, cmd_exit, 0},
    {"expand", 6, G_NONE, ds_cmd_expand, 0},
};

// `form` is `format` and `forv` is `forvalues`, but `for` alone is too short for both and
// `foreach` must be whole. `flist` is `list` with argument 1.
static const cmd_row rows_f[] = {
    {"forvalues", 4, G_NONE, cmd_forvalues, 0},
    {"foreach", 7, G_NONE, cmd_foreach, 0},
    {"factor_cmd8", 11, G_NONE, fac_cmd_factor, 0},
    {"fdadescribe", 6, G_NONE, sas_cmd_fdadescribe, 0},
    {"fdasave", 6, G_NONE, sas_cmd_fdasave, 0},
    {"fdause", 6, G_NONE, sas_cmd_fdause, 0},
    {"fft", 3, G_NONE, fft_cmd_fft, 0},
    {"format", 4, G_NONE, ds_cmd_format, 0},
    {"file", 4, G_NONE, sys_cmd_file, 0},
    {"filefilter", 5, G_NONE, ds_cmd_filefilter, 0},
    {"flist", 2, G_NONE, ds_cmd_list, 1},
    {"fvexpand", 8, G_NONE, fv_cmd_fvexpand, 0},
    {"fvrevar", 7, G_NONE, fv_cmd_fvrevar, 0},
};

// `gr` and `graph` are found here only below version 8.00, while `graph7` and `gr7` reach the same
// handler with the same argument in every version. `global` is cmd_local with 2, the code that
// separates it from `local` (1) and `c_local` (7).
static const cmd_row rows_g[] = {
    {"generate", 1, G_NONE, ds_cmd_generate, 0},
    {"gettoken", 8, G_NONE, cmd_gettoken, 0},
    {"global", 2, G_NONE, cmd_local, 2},
    {"gdi", 3, G_NONE, gdi_cmd},
    {"gph", 3, G_B800, gph_cmd_gph, 0},
    {"graph", 2, G_B800, graph7_cmd, 1},
    {"graph7", 6, G_NONE, graph7_cmd, 1},
    {"gr7", 3, G_NONE, graph7_cmd, 1},
    {"gprefs", 6, G_NONE, gph_cmd_gprefs, 0},
};

static const cmd_row rows_h[] = {
    {"haver", 5, G_NONE, haver_cmd, 0},
    {"hexdump", 7, G_NONE, sys_cmd_hexdump, 0},
};

// `inf` and `infi` are `infile`, as `infix` needs all five letters. `ins` is too short for
// `insheet` and falls through to `inspect`, whereas `insh` can only be `insheet`.
static const cmd_row rows_i[] = {
    {"include", 7, G_NONE, cmd_do_mode, FRAME_INCLUDE},
    {"if", 2, G_NONE, cmd_if, 0},
    {"infile", 3, G_NONE, txt_cmd_infile, 0},
    {"infix", 5, G_NONE, txt_cmd_infix, 0},
    {"input", 3, G_NONE, txt_cmd_input, 0},
    {"insheet", 4, G_NONE, txt_cmd_insheet, 0},
    {"inspect", 3, G_NONE, ds_cmd_inspect, 0},
};

// `keep` is ds_cmd_drop with 1 and `drop` is the same handler with 0, so a change to that handler
// affects both commands.
static const cmd_row rows_k[] = {
    {"keep", 4, G_NONE, ds_cmd_drop, 1},
};

// `lo` shows how a row is passed over: `local` needs three letters, `list` and `ls` do not begin
// with `lo`, and `lookup` accepts two. `log` is no prefix of `lookup`, so it goes on to its own
// row.
static const cmd_row rows_l[] = {
    {"local", 3, G_NONE, cmd_local, 1},
    {"list", 1, G_NONE, ds_cmd_list, 0},
    {"ls", 2, G_NONE, ds_cmd_dir, 0},
    {"labeldefine_dlg", 15, G_NONE, dlg_cmd_named, DLG_NAMED_LABELDEFINE},
    {"lookup", 2, G_NONE, net_cmd_search, 0},
    {"log", 3, G_NONE, log_cmd_log, 0},
    {"log_dlg", 7, G_NONE, dlg_cmd_named, DLG_NAMED_LOG},
};

// `ma` is `macro`, while `man` and `mat` have rows of their own. `mar` matches none, because
// `mark` needs four letters and the longer names at least six.
static const cmd_row rows_m[] = {
    {"macro", 2, G_NONE, cmd_macro, 0},
    {"man", 3, G_NONE, net_cmd_chelp, 0},
    {"mark", 4, G_NONE, cmd_mark, 0},
    {"markout", 7, G_NONE, cmd_markout, 0},
    {"marksample", 10, G_NONE, cmd_marksample, 0},
    {"markin", 6, G_NONE, cmd_markin, 0},
    {"mat_put_rr", 10, G_NONE, mat_cmd_put_rr, 0},
    {"matrix", 3, G_NONE, mat_cmd_matrix, 0},
    {"memory", 6, G_NONE, ds_cmd_memory, 0},
    {"mkdir", 5, G_NONE, net_cmd_mkdir, 0},
    {"mleval", 6, G_NONE, est_cmd_mleval, 0},
    {"mlsum", 5, G_NONE, est_cmd_mlsum, 0},
    {"mlvecsum", 8, G_NONE, est_cmd_mlvecsum, 0},
    {"mlmatsum", 8, G_NONE, est_cmd_mlmatsum, 0},
    {"mlmatbysum", 8, G_NONE, est_cmd_mlmatbysum, 0},
    {"more", 3, G_NONE, cmd_more, 0},
    {"move", 3, G_NONE, ds_cmd_move, 0},
    {"margin", 6, G_NONE, fv_cmd_margin, 0},
};

// `n` and `no` are `noisily`, the same handler as `quietly` but with 0. `nobreak` and
// `novarabbrev` start with the same two letters and must be typed whole. `numlist` appears from
// version 6.00.
static const cmd_row rows_n[] = {
    {"noisily", 1, G_NONE, cmd_quietly, 0},
    {"net", 3, G_NONE, net_cmd_net, 0},
    {"news", 4, G_NONE, net_cmd_news, 0},
    {"nobreak", 7, G_NONE, cmd_break, 0},
    {"numlist", 7, G_V600, cmd_numlist, 0},
    {"notify", 6, G_NONE, sys_cmd_notify, 0},
    {"notes_dlg", 9, G_NONE, dlg_cmd_notes, 0},
    {"novarabbrev", 11, G_NONE, cmd_varabbrev, 1},
};

// `ou` and `out` are `outfile`; a fourth letter decides, so `outs` is `outsheet`. `oneway` is
// tab_cmd_tabulate with 1, where `tabulate` passes 0.
static const cmd_row rows_o[] = {
    {"odbc", 4, G_NONE, odbc_cmd, 0},
    {"oldgprefs", 9, G_NONE, sys_cmd_oldgprefs, 0},
    {"oneway", 2, G_NONE, tab_cmd_tabulate, 1},
    {"outfile", 2, G_NONE, txt_cmd_outfile, 0},
    {"outsheet", 4, G_NONE, txt_cmd_outsheet, 0},
};

// `post` matches its own row, and the longer `postclose` and `postutil` cannot, since a word
// longer than a name is no abbreviation of it. `pr` is `program`. `predict` is a built-in only
// below version 6.00; from then on this group does not find the word.
static const cmd_row rows_p[] = {
    {"parse", 3, G_NONE, cmd_parse, 0},
    {"plot", 2, G_NONE, gph_cmd_plot, 0},
    {"plugin", 4, G_NONE, cmd_plugin, 0},
    {"podazazo", 8, G_NONE, ds_cmd_podazazo, 0},
    {"post", 4, G_NONE, ds_cmd_post, 0},
    {"postclose", 9, G_NONE, ds_cmd_postclose, 0},
    {"postutil", 8, G_NONE, ds_cmd_postutil, 0},
    {"preserve", 8, G_NONE, ds_cmd_preserve, 0},
    {"printgr", 7, G_NONE, sys_cmd_printgr, 0},
    {"program", 2, G_NONE, cmd_program, 0},
    {"push", 4, G_NONE, cmd_push, 0},
    {"pwd", 3, G_NONE, sys_cmd_pwd, 0},
    {"predict", 3, G_B600, est_cmd_predict, 0},
};

// `q` and `qu` are too short for `quietly` and become `query`; `qui` is the shortest form of
// `quietly`. Lowering that minimum would take words away from `query`.
static const cmd_row rows_q[] = {
    {"quietly", 3, G_NONE, cmd_quietly, 1},
    {"query", 1, G_NONE, sys_cmd_query, 0},
};

// `rename` and its short form `ren` are found only below version 12.00. `replace` and `restore`
// must be whole, so `re` matches nothing. `rm` is the same command as `erase`.
static const cmd_row rows_r[] = {
    {"replace", 7, G_NONE, ds_cmd_replace, 0},
    {"restore", 7, G_NONE, ds_cmd_restore, 0},
    {"rename", 3, G_B1200, ds_cmd_rename, 0},
    {"return", 3, G_NONE, sys_cmd_return, 0},
    {"rotate_cmd8", 11, G_NONE, fac_cmd_rotate, 0},
    {"rm", 2, G_NONE, ds_cmd_erase, 0},
    {"rmdir", 5, G_NONE, net_cmd_rmdir, 0},
    {"run", 2, G_NONE, cmd_do_mode, FRAME_RUN},
};

// `se` is `set` although `search` is tested earlier, because `search` asks for all six letters;
// lowering its minimum to 2 would hide that form of `set`. `su` is `summarize` and `sh` is
// `shell`.
static const cmd_row rows_s[] = {
    {"save", 2, G_NONE, ds_cmd_save, 0},
    {"save_dlg", 8, G_NONE, dlg_cmd_named, DLG_NAMED_SAVE},
    {"scalar", 3, G_NONE, sys_cmd_scalar, 0},
    {"search", 6, G_NONE, net_cmd_search, 0},
    {"search_dlg", 10, G_NONE, dlg_cmd_named, DLG_NAMED_SEARCH},
    {"set", 2, G_NONE, sys_cmd_set, 0},
    {"score_cmd8", 10, G_NONE, fac_cmd_score, 0},
    {"shell", 2, G_NONE, sys_cmd_shell, 0},
    {"sort", 2, G_NONE, ds_cmd_sort, 0},
    {"sleep", 5, G_NONE, sys_cmd_sleep, 0},
    {"snapshot", 8, G_NONE, ds_cmd_snapshot, 0},
    {"sreturn", 4, G_NONE, sys_cmd_sreturn, 0},
    {"summarize", 2, G_NONE, ds_cmd_summarize, 0},
    {"syntax", 6, G_NONE, cmd_syntax, 0},
    {"sysdir", 6, G_NONE, sys_cmd_sysdir, 0},
    {"subwin", 6, G_NONE, sys_cmd_subwin, 0},
    {"sysmenu", 7, G_NONE, sys_cmd_sysmenu, 0},
    {"serset", 6, G_NONE, ser_cmd_serset, 0},
    {"stypop", 6, G_NONE, stypop_cmd},
};

// `ta` and `tab` are `tabulate`, since `tabdisp` starts at four letters. `translat` is a prefix of
// two names and goes to `translate`, as `translator` needs all ten. `tempvar` and `tempname` share
// argument 1, and `tempfile` passes 0.
static const cmd_row rows_t[] = {
    {"tabdisp", 4, G_NONE, tab_cmd_tabdisp, 0},
    {"tabulate", 2, G_NONE, tab_cmd_tabulate, 0},
    {"tempvar", 7, G_NONE, cmd_tempvar, 1},
    {"tempname", 8, G_NONE, cmd_tempvar, 1},
    {"tempfile", 7, G_NONE, cmd_tempvar, 0},
    {"timer", 5, G_NONE, cmd_timer, 0},
    {"tokenize", 5, G_NONE, cmd_tokenize, 0},
    {"tsrevar", 7, G_NONE, cmd_tsrevar, 0},
    {"type", 2, G_NONE, cmd_type, 0},
    {"translate", 5, G_NONE, out_cmd_translate, 0},
    {"translator", 10, G_NONE, out_cmd_translator, 0},
    {"transmap", 8, G_NONE, out_cmd_transmap, 0},
};

// `u` is `use`, the one row with a minimum of 1; `unabcmd` and `unopvarlist` both begin at seven
// letters, where they already differ.
static const cmd_row rows_u[] = {
    {"update", 6, G_NONE, net_cmd_update, 0},
    {"use", 1, G_NONE, ds_cmd_use, 0},
    {"use_dlg", 7, G_NONE, dlg_cmd_named, DLG_NAMED_USE},
    {"unabcmd", 7, G_NONE, cmd_unabcmd, 0},
    {"unopvarlist", 7, G_NONE, fv_cmd_unopvarlist, 0},
};

// The `v` row has a one-letter name, so it takes exactly that word and `version` keeps its minimum
// of four. `varabbrev` and `novarabbrev` share cmd_varabbrev with 0 and 1.
static const cmd_row rows_v[] = {
    {"v", 1, G_NONE, vima_cmd_vima, 0},
    {"vima", 4, G_NONE, vima_cmd_vima, 0},
    {"vima_clear", 10, G_NONE, vima_cmd_clear, 0},
    {"vima_describe", 13, G_NONE, vima_cmd_describe, 0},
    {"vima_drop", 9, G_NONE, vima_cmd_drop, 0},
    {"vima_vlib", 9, G_NONE, vima_cmd_vlib, 0},
    {"vima_memory", 11, G_NONE, vima_cmd_memory, 0},
    {"vima_vosave", 11, G_NONE, vima_cmd_vosave, 0},
    {"vima_rename", 11, G_NONE, vima_cmd_rename, 0},
    {"vima_which", 10, G_NONE, vima_cmd_which, 0},
    {"varmanage", 4, G_NONE, sys_cmd_varmanage, 0},
    {"version", 4, G_NONE, cmd_version, 0},
    {"varabbrev", 9, G_NONE, cmd_varabbrev, 0},
    {"view", 4, G_NONE, net_cmd_view, 0},
};

// `wh`, and also `whi`, which `which` shares, go to `while`; `whic` is the shortest form of
// `which`. `win` is `window`, because `winexec` must be whole. `while` runs cmd_if with 1.
static const cmd_row rows_w[] = {
    {"while", 2, G_NONE, cmd_if, 1},
    {"which", 4, G_NONE, cmd_which, 0},
    {"winexec", 7, G_NONE, sys_cmd_winexec, 0},
    {"wdlg", 4, G_NONE, sys_cmd_wdlg, 0},
    {"wdctl", 5, G_NONE, sys_cmd_wdctl, 0},
    {"wdupdate", 8, G_NONE, sys_cmd_wdupdate, 0},
    {"window", 3, G_NONE, sys_cmd_window, 0},
    {"wmenu", 5, G_NONE, sys_cmd_wmenu, 0},
};

// `xshell` is sys_cmd_shell with 1, where `shell` passes 0.
static const cmd_row rows_x[] = {
    {"xmlsave", 6, G_NONE, xml_cmd_xmlsave, 0},
    {"xmluse", 6, G_NONE, xml_cmd_xmluse, 0},
    {"xshell", 3, G_NONE, sys_cmd_shell, 1},
};

// Commands written in capitals, which ado-code calls.
static const cmd_row rows_upper[] = {
    {"HELPCHK", 7, G_NONE, net_cmd_chelp, 1},
};

// Pairs a first character with its rows and counts them at compile time. It works only on a real
// array: given a pointer, sizeof would yield a wrong count. The character must be the one the
// names start with, because lookup picks the group by it before comparing names.
#define CMD_GROUP(c, rows) {c, rows, (int32_t)(sizeof(rows) / sizeof(rows[0]))}

// Normal mode: `_` and the lower-case letters a to x except j.
static const cmd_group groups_normal[] = {
    CMD_GROUP('_', rows_underscore), CMD_GROUP('a', rows_a), CMD_GROUP('b', rows_b),
    CMD_GROUP('c', rows_c), CMD_GROUP('d', rows_d), CMD_GROUP('e', rows_e),
    CMD_GROUP('f', rows_f), CMD_GROUP('g', rows_g), CMD_GROUP('h', rows_h),
    CMD_GROUP('i', rows_i), CMD_GROUP('k', rows_k), CMD_GROUP('l', rows_l),
    CMD_GROUP('m', rows_m), CMD_GROUP('n', rows_n), CMD_GROUP('o', rows_o),
    CMD_GROUP('p', rows_p), CMD_GROUP('q', rows_q), CMD_GROUP('r', rows_r),
    CMD_GROUP('s', rows_s), CMD_GROUP('t', rows_t), CMD_GROUP('u', rows_u),
    CMD_GROUP('v', rows_v), CMD_GROUP('w', rows_w), CMD_GROUP('x', rows_x),
};

// Skip mode: only the commands that shape blocks. `quietly` takes its one-letter form from
// version 8.00 on and needs three letters before.
static const cmd_row skip_underscore[] = {
    {"_byobs", 6, G_NONE, cmd_byobs, 0},
    {"_cls", 4, G_NONE, cls_cmd_cls, 0},
};
// `browse` is absent, so `br` matches nothing while lines are skipped.
static const cmd_row skip_b[] = {
    {"break", 5, G_NONE, cmd_break, 1},
};
// Minimums and arguments in the skip rows repeat the normal rows, `quietly` excepted. Keep them
// equal, or a prefix would be recognised when a block runs and missed when it is skipped.
static const cmd_row skip_c[] = {
    {"capture", 3, G_NONE, cmd_capture, 0},
    {"class", 5, G_NONE, cls_cmd_class, 0},
};
// cmd_else hands the word after it back to cmd_dispatch, so a skipped `else {` also needs the
// brace row below.
static const cmd_row skip_e[] = {
    {"else", 4, G_NONE, cmd_else, 0},
};
// `forv` and `foreach` cannot match the same word, so the order here, reversed from the normal
// group, makes no difference.
static const cmd_row skip_f[] = {
    {"foreach", 7, G_NONE, cmd_foreach, 0},
    {"forvalues", 4, G_NONE, cmd_forvalues, 0},
};
// A skipped `if` must still be recognised so that its block is consumed. brace_block_from stops at
// the first line that starts with a close brace; were a nested `if x {` ignored, its close brace
// would end the outer block and the lines after it would run too early.
static const cmd_row skip_i[] = {
    {"if", 2, G_NONE, cmd_if, 0},
};
// These prefixes can stand before a command that opens a block, so they are recognised here to
// reach that command.
static const cmd_row skip_n[] = {
    {"noisily", 1, G_NONE, cmd_quietly, 0},
    {"nobreak", 7, G_NONE, cmd_break, 0},
    {"novarabbrev", 11, G_NONE, cmd_varabbrev, 1},
};
// The two guards exclude each other, so one row is visible at a time. At version 7.00 a skipped
// `q` finds nothing; at 8.00 it is `quietly`, although in normal mode `q` is `query`, which has no
// row here.
static const cmd_row skip_q[] = {
    {"quietly", 1, G_V800, cmd_quietly, 1},
    {"quietly", 3, G_B800, cmd_quietly, 1},
};
// The `vima_` commands are left out: `vima` matches no longer word, so a skipped `vima_clear`
// finds no row.
static const cmd_row skip_v[] = {
    {"v", 1, G_NONE, vima_cmd_vima, 0},
    {"vima", 4, G_NONE, vima_cmd_vima, 0},
    {"version", 4, G_NONE, cmd_version, 0},
    {"varabbrev", 9, G_NONE, cmd_varabbrev, 0},
};
// cmd_if tests blk_executing before it does anything for a loop, so a skipped `while` has its
// block read once and does not go back to its own line.
static const cmd_row skip_w[] = {
    {"while", 2, G_NONE, cmd_if, 1},
};
// A bare open brace needs a row so that its lines are consumed up to the matching close. cmd_brace
// checks for code behind the brace only while executing, so a skipped one is not refused for that.
static const cmd_row skip_brace[] = {
    {"{", 1, G_NONE, cmd_brace, 0},
};

// cmd_skip_group searches this list by character, so its order is free, unlike groups_normal,
// whose positions are fixed by normal_letter_index.
static const cmd_group groups_skip[] = {
    CMD_GROUP('_', skip_underscore), CMD_GROUP('b', skip_b), CMD_GROUP('c', skip_c),
    CMD_GROUP('e', skip_e), CMD_GROUP('f', skip_f), CMD_GROUP('i', skip_i),
    CMD_GROUP('n', skip_n), CMD_GROUP('q', skip_q), CMD_GROUP('v', skip_v),
    CMD_GROUP('w', skip_w), CMD_GROUP('{', skip_brace),
};

// Kept apart from groups_normal, because cmd_table_group answers for capitals before it uses the
// letter index.
static const cmd_group group_upper = CMD_GROUP('H', rows_upper);

#undef CMD_GROUP

// Both counts follow their arrays, so a new skip group is searched without further change. A new
// normal group also needs its position entered in normal_letter_index.
enum {
    N_NORMAL = sizeof(groups_normal) / sizeof(groups_normal[0]),
    N_SKIP = sizeof(groups_skip) / sizeof(groups_skip[0])
};

// Index of the normal group by letter ('a'..'z'), -1 for none; '_' is group 0.
static const int8_t normal_letter_index[26] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1, -1,
};

// Finds the group by direct index instead of a search. The result points into static tables, so it
// stays valid for the whole run and must not be freed. An open brace gives null here, since it has
// a group only in skip mode.
const cmd_group* cmd_table_group(unsigned char first)
{
    if (first == '_') return &groups_normal[0];
    // H is the one capital with a group; the other capitals end here with null.
    if (first >= 'A' && first <= 'Z') return first == 'H' ? &group_upper : nullptr;
    // Keeps the subtraction below within 0 to 25, the bounds of normal_letter_index; digits,
    // punctuation and bytes above `z` leave here.
    if (first < 'a' || first > 'z') return nullptr;
    // Groups start at 1 after `_`, and j has none, which shifts the letters behind it: `c` has
    // offset 2 and gives group 3, while `k` has offset 10 and gives group 10. Inserting a group in
    // the middle of groups_normal means renumbering the entries after it.
    int i = normal_letter_index[first - 'a'];
    // -1 marks j, y and z, which have no commands.
    return i < 0 ? nullptr : &groups_normal[i];
}

// A null result is the normal outcome for most words in a skipped block: `display`, for example,
// has no `d` group here.
const cmd_group* cmd_skip_group(unsigned char first)
{
    // The cast puts both sides in the same unsigned range, whether or not plain char is signed on
    // the platform.
    for (int i = 0; i < N_SKIP; i++)
        if ((unsigned char)groups_skip[i].first == first) return &groups_skip[i];
    return nullptr;
}

// Reads the version and the setting at the moment of the call, so a change of either takes effect
// at the next lookup. At kern_version 700, V600, BELOW800 and BELOW1200 hold, while V800 and
// BELOW600 do not.
bool cmd_guard_holds(int guard)
{
    switch (guard) {
    case CMD_GUARD_NONE: return true;
    case CMD_GUARD_REGRESS: return g_set.regress != 0;
    case CMD_GUARD_V600: return kern_version >= 600;
    case CMD_GUARD_V800: return kern_version >= 800;
    case CMD_GUARD_BELOW600: return kern_version < 600;
    case CMD_GUARD_BELOW800: return kern_version < 800;
    case CMD_GUARD_BELOW1200: return kern_version < 1200;
    }
    // An unknown guard value hides its row. A guard added to the enum therefore needs a case above
    // before its rows can be found.
    return false;
}

// Walks the rows in table order and returns a pointer into the static table, which the caller must
// not free. The word should come with the group of its own first character.
const cmd_row* cmd_group_find(const cmd_group* g, const char* word)
{
    // Lets a caller pass the result of cmd_table_group or cmd_skip_group straight in, without
    // testing it for null.
    if (!g) return nullptr;
    for (int i = 0; i < g->count; i++) {
        const cmd_row* r = &g->rows[i];
        // A row whose guard fails is passed over and the search goes on, so a later row of the
        // same name can still match. Below 8.00 this is how a skipped `qui` gets past the first
        // `quietly` row to the second.
        if (r->guard != CMD_GUARD_NONE && !cmd_guard_holds(r->guard)) continue;
        // Stops at the first row that accepts the word and looks for no better one, so an exact
        // name placed after a row that accepts it as an abbreviation would be unreachable.
        if (name_abbrev_match(word, r->name, r->min)) return r;
    }
    // Reached when no visible row takes the word, including a word shorter than the minimum of
    // each name it begins.
    return nullptr;
}
