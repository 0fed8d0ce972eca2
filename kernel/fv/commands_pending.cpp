// Handlers of factor variables and matrix stripes that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/fv/commands.h"

#include "kernel/interp/dispatch.h"

int fv_cmd_anovaparse(int arg) { return cmd_not_built("_anovaparse"); }
int fv_cmd_makecns(int arg) { return cmd_not_built("_makecns"); }
int fv_cmd_ms_extract_varlist(int arg) { return cmd_not_built("_ms_extract_varlist"); }
int fv_cmd_ms_check_varlist(int arg) { return cmd_not_built("_ms_check_varlist"); }
int fv_cmd_ms_at_parse(int arg) { return cmd_not_built("_ms_at_parse"); }
int fv_cmd_ms_dydx_parse(int arg) { return cmd_not_built("_ms_dydx_parse"); }
int fv_cmd_ms_balance(int arg) { return cmd_not_built("_ms_balance"); }
int fv_cmd_msparse(int arg) { return cmd_not_built("_msparse"); }
int fv_cmd_msdebug(int arg) { return cmd_not_built("_msdebug"); }
int fv_cmd_ms_parse_parts(int arg) { return cmd_not_built("_ms_parse_parts"); }
int fv_cmd_ms_means(int arg) { return cmd_not_built("_ms_means"); }
int fv_cmd_ms_chainrule(int arg) { return cmd_not_built("_ms_chainrule"); }
int fv_cmd_ms_dzb_dx(int arg) { return cmd_not_built("_ms_dzb_dx"); }
int fv_cmd_ms_eq_info(int arg) { return cmd_not_built("_ms_eq_info"); }
int fv_cmd_ms_element_info(int arg) { return cmd_not_built("_ms_element_info"); }
int fv_cmd_ms_display(int arg) { return cmd_not_built("_ms_display"); }
int fv_cmd_ms_eq_display(int arg) { return cmd_not_built("_ms_eq_display"); }
int fv_cmd_ms_omit_info(int arg) { return cmd_not_built("_ms_omit_info"); }
int fv_cmd_ms_empty_info(int arg) { return cmd_not_built("_ms_empty_info"); }
int fv_cmd_ms_op_info(int arg) { return cmd_not_built("_ms_op_info"); }
int fv_cmd_ms_omit_unset(int arg) { return cmd_not_built("_ms_omit_unset"); }
int fv_cmd_ms_build_info(int arg) { return cmd_not_built("_ms_build_info"); }
int fv_cmd_fv_check_depvar(int arg) { return cmd_not_built("_fv_check_depvar"); }
int fv_cmd_fv_term_info(int arg) { return cmd_not_built("_fv_term_info"); }
int fv_cmd_fvparse(int arg) { return cmd_not_built("_fvparse"); }
int fv_cmd_fvsum(int arg) { return cmd_not_built("_fvsum"); }
int fv_cmd_fvisclear(int arg) { return cmd_not_built("_fvisclear"); }
int fv_cmd_ms_dlg_list_test(int arg) { return cmd_not_built("_ms_dlg_list_test"); }
int fv_cmd_ms_strip_contrast(int arg) { return cmd_not_built("_ms_strip_contrast"); }
int fv_cmd_at_strip_contrast(int arg) { return cmd_not_built("_at_strip_contrast"); }
int fv_cmd_strip_contrast(int arg) { return cmd_not_built("_strip_contrast"); }
int fv_cmd_unab(int arg) { return cmd_not_built("_unab"); }
int fv_cmd_ms_findomitted(int arg) { return cmd_not_built("_ms_findomitted"); }
int fv_cmd_ms_setvalues(int arg) { return cmd_not_built("_ms_setvalues"); }
int fv_cmd_fvexpand(int arg) { return cmd_not_built("fvexpand"); }
int fv_cmd_fvrevar(int arg) { return cmd_not_built("fvrevar"); }
int fv_cmd_margin(int arg) { return cmd_not_built("margin"); }
int fv_cmd_unopvarlist(int arg) { return cmd_not_built("unopvarlist"); }
