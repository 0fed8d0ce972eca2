// Command handlers of the statistical commands.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int st_cmd_clogit(int arg);  // _clogit
int st_cmd_clogit_lf(int arg);  // _clogit_lf
int st_cmd_exact_msa(int arg);  // _exact_msa
int st_cmd_mlogit(int arg);  // _mlogit
int st_cmd_ologit(int arg);  // 1 _ologit, 0 _oprobit
int st_cmd_correlate(int arg);  // correlate
int st_cmd_cox(int arg);  // cox
int st_cmd_cluster(int arg);  // _cluster
int st_cmd_clustermat(int arg);  // _clustermat
int st_cmd_geebt(int arg);  // _GEEBT
int st_cmd_geeuc(int arg);  // _GEEUC
int st_cmd_geerc(int arg);  // _GEERC
int st_cmd_gllamm_fl(int arg);  // _gllamm_fl
int st_cmd_gllamm_ord(int arg);  // _gllamm_ord
int st_cmd_gllamm_lnu(int arg);  // _gllamm_lnu
int st_cmd_huber(int arg);  // _huber
int st_cmd_ktau(int arg);  // _ktau
int st_cmd_pctile(int arg);  // _pctile
int st_cmd_rotate_mat(int arg);  // _rotate_mat
int st_cmd_kde(int arg);  // _KDE
int st_cmd_kde2(int arg);  // _KDE2
int st_cmd_lowess(int arg);  // _LOWESS
int st_cmd_kalman1(int arg);  // _kalman1
int st_cmd_factor_cmd8(int arg);  // factor_cmd8
int st_cmd_fft(int arg);  // fft
int st_cmd_rotate_cmd8(int arg);  // rotate_cmd8
int st_cmd_score_cmd8(int arg);  // score_cmd8
int st_cmd_anova10(int arg);  // _anova10
int st_cmd_manova(int arg);  // _manova
int st_cmd_manova10(int arg);  // _manova10
int st_cmd_manovatest(int arg);  // _manovatest
int st_cmd_manovatest10(int arg);  // _manovatest10
int st_cmd_reg_to_anova(int arg);  // _reg_to_anova
int st_cmd_anovadef(int arg);  // anovadef
int st_cmd_xtrenorm(int arg);  // _XTRENORM
int st_cmd_xtllcalc(int arg);  // _XTLLCalc
int st_cmd_getadap(int arg);  // _GetAdap
int st_cmd_getrho(int arg);  // _GetRho
int st_cmd_getquad(int arg);  // _GetQuad
int st_cmd_xtarm(int arg);  // 0 _xtarm, 1 _xtmka, 2 _xtmkz
int st_cmd_xtzw(int arg);  // _xtzw
int st_cmd_xtzv(int arg);  // _xtzv
int st_cmd_xtwhw(int arg);  // _xtwhw
int st_cmd_xta2(int arg);  // _xta2
int st_cmd_sfevdstd(int arg);  // _sfevdstd
int st_cmd_varfstd(int arg);  // _varfstd
int st_cmd_fevdstd(int arg);  // _fevdstd
int st_cmd_tabdisp(int arg);  // tabdisp
int st_cmd_tabulate(int arg);  // 0 tabulate, 1 oneway
