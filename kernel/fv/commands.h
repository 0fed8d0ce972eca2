// Command handlers of the factor-variable and matrix-stripe commands. The
// built-in command table calls them; each reads the rest of the line through
// g_tok and returns a return code.
#pragma once

// Factor-variable commands (fv_cmd.cpp, fv_revar_cmd.cpp, fv_terminfo_cmd.cpp).
int fv_cmd_fvparse(int arg);         // _fvparse
int fv_cmd_anovaparse(int arg);      // _anovaparse
int fv_cmd_unopvarlist(int arg);     // unopvarlist
int fv_cmd_fvsum(int arg);           // _fvsum
int fv_cmd_check_depvar(int arg);    // _fv_check_depvar
int fv_cmd_fvexpand(int arg);        // fvexpand
int fv_cmd_term_info(int arg);       // _fv_term_info
int fv_cmd_fvrevar(int arg);         // fvrevar
int fv_cmd_unab(int arg);            // _unab
int fv_cmd_isclear(int arg);         // _fvisclear
int fv_cmd_ms_dlg_list_test(int arg);  // _ms_dlg_list_test (ms_dlg_list_cmd.cpp)
