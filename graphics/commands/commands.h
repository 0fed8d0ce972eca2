// Command handlers of the graph commands, sersets and legacy graphs.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int gph_cmd_asis(int arg);  // _asis
int gph_cmd_gedi(int arg);  // _gedi
int gph_cmd_natscale(int arg);  // _natscale
int gph_cmd_sedi(int arg);  // _sedi
int gph_cmd_tsnatscale(int arg);  // _tsnatscale
int gph_cmd_gdi(int arg);  // gdi
int gph_cmd_gph(int arg);  // gph
int gph_cmd_graph7(int arg);  // 1 graph7, 0 plot
int gph_cmd_serset(int arg);  // serset
int gph_cmd_stypop(int arg);  // stypop
