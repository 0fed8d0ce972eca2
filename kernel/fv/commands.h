// Command handlers of factor variables and matrix stripes.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int fv_cmd_anovaparse(int arg);  // _anovaparse
int fv_cmd_makecns(int arg);  // _makecns
int fv_cmd_ms_extract_varlist(int arg);  // _ms_extract_varlist
int fv_cmd_ms_check_varlist(int arg);  // _ms_check_varlist
int fv_cmd_ms_at_parse(int arg);  // _ms_at_parse
int fv_cmd_ms_dydx_parse(int arg);  // _ms_dydx_parse
int fv_cmd_ms_balance(int arg);  // _ms_balance
int fv_cmd_msparse(int arg);  // _msparse
int fv_cmd_msdebug(int arg);  // _msdebug
int fv_cmd_ms_parse_parts(int arg);  // _ms_parse_parts
int fv_cmd_ms_means(int arg);  // _ms_means
int fv_cmd_ms_chainrule(int arg);  // _ms_chainrule
int fv_cmd_ms_dzb_dx(int arg);  // _ms_dzb_dx
int fv_cmd_ms_eq_info(int arg);  // _ms_eq_info
int fv_cmd_ms_element_info(int arg);  // _ms_element_info
int fv_cmd_ms_display(int arg);  // _ms_display
int fv_cmd_ms_eq_display(int arg);  // _ms_eq_display
int fv_cmd_ms_omit_info(int arg);  // _ms_omit_info
int fv_cmd_ms_empty_info(int arg);  // _ms_empty_info
int fv_cmd_ms_op_info(int arg);  // _ms_op_info
int fv_cmd_ms_omit_unset(int arg);  // _ms_omit_unset
int fv_cmd_ms_build_info(int arg);  // _ms_build_info
int fv_cmd_fv_check_depvar(int arg);  // _fv_check_depvar
int fv_cmd_fv_term_info(int arg);  // _fv_term_info
int fv_cmd_fvparse(int arg);  // _fvparse
int fv_cmd_fvsum(int arg);  // _fvsum
int fv_cmd_fvisclear(int arg);  // _fvisclear
int fv_cmd_ms_dlg_list_test(int arg);  // _ms_dlg_list_test
int fv_cmd_ms_strip_contrast(int arg);  // _ms_strip_contrast
int fv_cmd_at_strip_contrast(int arg);  // _at_strip_contrast
int fv_cmd_strip_contrast(int arg);  // _strip_contrast
int fv_cmd_unab(int arg);  // _unab
int fv_cmd_ms_findomitted(int arg);  // _ms_findomitted
int fv_cmd_ms_setvalues(int arg);  // _ms_setvalues
int fv_cmd_fvexpand(int arg);  // fvexpand
int fv_cmd_fvrevar(int arg);  // fvrevar
int fv_cmd_margin(int arg);  // margin
int fv_cmd_unopvarlist(int arg);  // unopvarlist
