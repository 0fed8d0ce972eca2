// Handlers of the statistical commands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "stats/commands.h"

#include "kernel/interp/dispatch.h"

// Answers statistical commands with a refusal: each handler passes a command's name to
// cmd_not_built and returns the result as its own. The handlers keep no state and do not call one
// another, so their order here is free. The argument matters only in the three handlers that serve
// several commands, where it picks the name; elsewhere it is ignored.
CMD_PENDING int st_cmd_clogit(int arg) { return cmd_not_built("_clogit"); }
CMD_PENDING int st_cmd_clogit_lf(int arg) { return cmd_not_built("_clogit_lf"); }
CMD_PENDING int st_cmd_exact_msa(int arg) { return cmd_not_built("_exact_msa"); }
CMD_PENDING int st_cmd_mlogit(int arg) { return cmd_not_built("_mlogit"); }
// One handler serves two commands: 1 names _ologit, and any other value, 0 included, names
// _oprobit.
CMD_PENDING int st_cmd_ologit(int arg) { return cmd_not_built(arg == 1 ? "_ologit" : "_oprobit"); }
// A leading underscore is part of the literal, not added on the way: this name has none, while
// _clogit has one. A new entry must therefore give its name in full.
CMD_PENDING int st_cmd_correlate(int arg) { return cmd_not_built("correlate"); }
CMD_PENDING int st_cmd_cox(int arg) { return cmd_not_built("cox"); }
CMD_PENDING int st_cmd_cluster(int arg) { return cmd_not_built("_cluster"); }
CMD_PENDING int st_cmd_clustermat(int arg) { return cmd_not_built("_clustermat"); }
// Capitals are also carried by the literal alone, here and in names such as _KDE and _XTLLCalc,
// because nothing derives the text from the function's name.
CMD_PENDING int st_cmd_geebt(int arg) { return cmd_not_built("_GEEBT"); }
CMD_PENDING int st_cmd_geeuc(int arg) { return cmd_not_built("_GEEUC"); }
CMD_PENDING int st_cmd_geerc(int arg) { return cmd_not_built("_GEERC"); }
CMD_PENDING int st_cmd_gllamm_fl(int arg) { return cmd_not_built("_gllamm_fl"); }
CMD_PENDING int st_cmd_gllamm_ord(int arg) { return cmd_not_built("_gllamm_ord"); }
CMD_PENDING int st_cmd_gllamm_lnu(int arg) { return cmd_not_built("_gllamm_lnu"); }
CMD_PENDING int st_cmd_huber(int arg) { return cmd_not_built("_huber"); }
CMD_PENDING int st_cmd_ktau(int arg) { return cmd_not_built("_ktau"); }
CMD_PENDING int st_cmd_pctile(int arg) { return cmd_not_built("_pctile"); }
CMD_PENDING int st_cmd_rotate_mat(int arg) { return cmd_not_built("_rotate_mat"); }
CMD_PENDING int st_cmd_kde(int arg) { return cmd_not_built("_KDE"); }
CMD_PENDING int st_cmd_kde2(int arg) { return cmd_not_built("_KDE2"); }
CMD_PENDING int st_cmd_lowess(int arg) { return cmd_not_built("_LOWESS"); }
CMD_PENDING int st_cmd_kalman1(int arg) { return cmd_not_built("_kalman1"); }
CMD_PENDING int st_cmd_factor_cmd8(int arg) { return cmd_not_built("factor_cmd8"); }
CMD_PENDING int st_cmd_fft(int arg) { return cmd_not_built("fft"); }
CMD_PENDING int st_cmd_rotate_cmd8(int arg) { return cmd_not_built("rotate_cmd8"); }
CMD_PENDING int st_cmd_score_cmd8(int arg) { return cmd_not_built("score_cmd8"); }
CMD_PENDING int st_cmd_anova10(int arg) { return cmd_not_built("_anova10"); }
CMD_PENDING int st_cmd_manova(int arg) { return cmd_not_built("_manova"); }
CMD_PENDING int st_cmd_manova10(int arg) { return cmd_not_built("_manova10"); }
CMD_PENDING int st_cmd_manovatest(int arg) { return cmd_not_built("_manovatest"); }
CMD_PENDING int st_cmd_manovatest10(int arg) { return cmd_not_built("_manovatest10"); }
CMD_PENDING int st_cmd_reg_to_anova(int arg) { return cmd_not_built("_reg_to_anova"); }
CMD_PENDING int st_cmd_anovadef(int arg) { return cmd_not_built("anovadef"); }
CMD_PENDING int st_cmd_xtrenorm(int arg) { return cmd_not_built("_XTRENORM"); }
CMD_PENDING int st_cmd_xtllcalc(int arg) { return cmd_not_built("_XTLLCalc"); }
CMD_PENDING int st_cmd_getadap(int arg) { return cmd_not_built("_GetAdap"); }
CMD_PENDING int st_cmd_getrho(int arg) { return cmd_not_built("_GetRho"); }
CMD_PENDING int st_cmd_getquad(int arg) { return cmd_not_built("_GetQuad"); }
// Three commands share this handler: 0 names _xtarm, 1 names _xtmka, and everything else falls to
// _xtmkz, so 2 and 7 give the same name. A further command would need its own test ahead of that
// last branch.
CMD_PENDING int st_cmd_xtarm(int arg)
{
    return cmd_not_built(arg == 0 ? "_xtarm" : arg == 1 ? "_xtmka" : "_xtmkz");
}
CMD_PENDING int st_cmd_xtzw(int arg) { return cmd_not_built("_xtzw"); }
CMD_PENDING int st_cmd_xtzv(int arg) { return cmd_not_built("_xtzv"); }
CMD_PENDING int st_cmd_xtwhw(int arg) { return cmd_not_built("_xtwhw"); }
CMD_PENDING int st_cmd_xta2(int arg) { return cmd_not_built("_xta2"); }
CMD_PENDING int st_cmd_sfevdstd(int arg) { return cmd_not_built("_sfevdstd"); }
CMD_PENDING int st_cmd_varfstd(int arg) { return cmd_not_built("_varfstd"); }
CMD_PENDING int st_cmd_fevdstd(int arg) { return cmd_not_built("_fevdstd"); }
CMD_PENDING int st_cmd_tabdisp(int arg) { return cmd_not_built("tabdisp"); }
// Here 0 is the value singled out, for tabulate, and any other value names oneway; the _ologit
// handler tests for 1 instead.
CMD_PENDING int st_cmd_tabulate(int arg) { return cmd_not_built(arg == 0 ? "tabulate" : "oneway"); }
