// Handlers of the statistical commands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "stats/commands.h"

#include "kernel/interp/dispatch.h"

int st_cmd_clogit(int arg) { return cmd_not_built("_clogit"); }
int st_cmd_clogit_lf(int arg) { return cmd_not_built("_clogit_lf"); }
int st_cmd_exact_msa(int arg) { return cmd_not_built("_exact_msa"); }
int st_cmd_mlogit(int arg) { return cmd_not_built("_mlogit"); }
int st_cmd_ologit(int arg) { return cmd_not_built(arg == 1 ? "_ologit" : "_oprobit"); }
int st_cmd_correlate(int arg) { return cmd_not_built("correlate"); }
int st_cmd_cox(int arg) { return cmd_not_built("cox"); }
int st_cmd_cluster(int arg) { return cmd_not_built("_cluster"); }
int st_cmd_clustermat(int arg) { return cmd_not_built("_clustermat"); }
int st_cmd_geebt(int arg) { return cmd_not_built("_GEEBT"); }
int st_cmd_geeuc(int arg) { return cmd_not_built("_GEEUC"); }
int st_cmd_geerc(int arg) { return cmd_not_built("_GEERC"); }
int st_cmd_gllamm_fl(int arg) { return cmd_not_built("_gllamm_fl"); }
int st_cmd_gllamm_ord(int arg) { return cmd_not_built("_gllamm_ord"); }
int st_cmd_gllamm_lnu(int arg) { return cmd_not_built("_gllamm_lnu"); }
int st_cmd_huber(int arg) { return cmd_not_built("_huber"); }
int st_cmd_ktau(int arg) { return cmd_not_built("_ktau"); }
int st_cmd_pctile(int arg) { return cmd_not_built("_pctile"); }
int st_cmd_rotate_mat(int arg) { return cmd_not_built("_rotate_mat"); }
int st_cmd_kde(int arg) { return cmd_not_built("_KDE"); }
int st_cmd_kde2(int arg) { return cmd_not_built("_KDE2"); }
int st_cmd_lowess(int arg) { return cmd_not_built("_LOWESS"); }
int st_cmd_kalman1(int arg) { return cmd_not_built("_kalman1"); }
int st_cmd_factor_cmd8(int arg) { return cmd_not_built("factor_cmd8"); }
int st_cmd_fft(int arg) { return cmd_not_built("fft"); }
int st_cmd_rotate_cmd8(int arg) { return cmd_not_built("rotate_cmd8"); }
int st_cmd_score_cmd8(int arg) { return cmd_not_built("score_cmd8"); }
int st_cmd_anova10(int arg) { return cmd_not_built("_anova10"); }
int st_cmd_manova(int arg) { return cmd_not_built("_manova"); }
int st_cmd_manova10(int arg) { return cmd_not_built("_manova10"); }
int st_cmd_manovatest(int arg) { return cmd_not_built("_manovatest"); }
int st_cmd_manovatest10(int arg) { return cmd_not_built("_manovatest10"); }
int st_cmd_reg_to_anova(int arg) { return cmd_not_built("_reg_to_anova"); }
int st_cmd_anovadef(int arg) { return cmd_not_built("anovadef"); }
int st_cmd_xtrenorm(int arg) { return cmd_not_built("_XTRENORM"); }
int st_cmd_xtllcalc(int arg) { return cmd_not_built("_XTLLCalc"); }
int st_cmd_getadap(int arg) { return cmd_not_built("_GetAdap"); }
int st_cmd_getrho(int arg) { return cmd_not_built("_GetRho"); }
int st_cmd_getquad(int arg) { return cmd_not_built("_GetQuad"); }
int st_cmd_xtarm(int arg)
{
    return cmd_not_built(arg == 0 ? "_xtarm" : arg == 1 ? "_xtmka" : "_xtmkz");
}
int st_cmd_xtzw(int arg) { return cmd_not_built("_xtzw"); }
int st_cmd_xtzv(int arg) { return cmd_not_built("_xtzv"); }
int st_cmd_xtwhw(int arg) { return cmd_not_built("_xtwhw"); }
int st_cmd_xta2(int arg) { return cmd_not_built("_xta2"); }
int st_cmd_sfevdstd(int arg) { return cmd_not_built("_sfevdstd"); }
int st_cmd_varfstd(int arg) { return cmd_not_built("_varfstd"); }
int st_cmd_fevdstd(int arg) { return cmd_not_built("_fevdstd"); }
int st_cmd_tabdisp(int arg) { return cmd_not_built("tabdisp"); }
int st_cmd_tabulate(int arg) { return cmd_not_built(arg == 0 ? "tabulate" : "oneway"); }
