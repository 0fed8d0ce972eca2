// Handlers of the statistical commands under stats/.
#pragma once

int stats_cmd_cox(int arg);  // cox
int stats_cmd_clogit(int arg);     // _clogit
int stats_cmd_clogit_lf(int arg);  // _clogit_lf
int stats_cmd_mlogit(int arg);     // _mlogit
int stats_cmd_ologit(int arg);     // _ologit (1), _oprobit (0)
int stats_cmd_correlate(int arg);  // correlate
int stats_cmd_exact_msa(int arg);  // _exact_msa
int stats_cmd_pctile(int);     // _pctile
