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

// Stripe queries (ms_query_cmd.cpp).
int fv_cmd_msparse(int arg);          // _msparse
int fv_cmd_ms_parse_parts(int arg);   // _ms_parse_parts
int fv_cmd_ms_eq_info(int arg);       // _ms_eq_info
int fv_cmd_ms_element_info(int arg);  // _ms_element_info
int fv_cmd_ms_op_info(int arg);       // _ms_op_info
int fv_cmd_ms_omit_info(int arg);     // _ms_omit_info
int fv_cmd_ms_empty_info(int arg);    // _ms_empty_info
int fv_cmd_ms_build_info(int arg);    // _ms_build_info
int fv_cmd_msdebug(int arg);          // _msdebug
// Coefficient-table rows (ms_display_cmd.cpp).
int fv_cmd_ms_display(int arg);       // _ms_display
int fv_cmd_ms_eq_display(int arg);    // _ms_eq_display
// Stripe marking and varlist matching (ms_mark_cmd.cpp).
int fv_cmd_ms_findomitted(int arg);   // _ms_findomitted
int fv_cmd_ms_omit_unset(int arg);    // _ms_omit_unset
int fv_cmd_ms_setvalues(int arg);     // _ms_setvalues
int fv_cmd_ms_extract_varlist(int arg);  // _ms_extract_varlist
int fv_cmd_ms_check_varlist(int arg);    // _ms_check_varlist
int fv_cmd_strip_contrast(int arg);   // 0 _strip_contrast, 1 _ms_strip_contrast, 2 _at_strip_contrast
// Margins helpers (ms_at_cmd.cpp, ms_dydx_cmd.cpp, ms_means_cmd.cpp).
int fv_cmd_ms_at_parse(int arg);      // _ms_at_parse
int fv_cmd_ms_dydx_parse(int arg);    // _ms_dydx_parse
int fv_cmd_ms_balance(int arg);       // _ms_balance
int fv_cmd_margin(int arg);           // margin
int fv_cmd_ms_means(int arg);         // _ms_means
int fv_cmd_ms_chainrule(int arg);     // _ms_chainrule
int fv_cmd_ms_dzb_dx(int arg);        // _ms_dzb_dx
