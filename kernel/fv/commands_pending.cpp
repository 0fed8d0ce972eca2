// Handlers of factor variables and matrix stripes that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/fv/commands.h"

#include "kernel/interp/dispatch.h"

// Stands in for command handlers by handing a fixed command name to cmd_not_built and returning
// its result unchanged, so the return code a caller sees is decided there. The handlers share no
// state, do not call one another and need no order of calls. None of them reads arg or touches a
// varlist record itself, so the argument has no effect on the outcome.
CMD_PENDING int fv_cmd_anovaparse(int arg) { return cmd_not_built("_anovaparse"); }
CMD_PENDING int fv_cmd_makecns(int arg) { return cmd_not_built("_makecns"); }
// The definition has to keep the int(int) signature declared in commands.h. A different return
// type would not compile, and a different parameter list would define a separate overload and
// leave the declared function without this body.
CMD_PENDING int fv_cmd_ms_extract_varlist(int arg) { return cmd_not_built("_ms_extract_varlist"); }
CMD_PENDING int fv_cmd_ms_check_varlist(int arg) { return cmd_not_built("_ms_check_varlist"); }
CMD_PENDING int fv_cmd_ms_at_parse(int arg) { return cmd_not_built("_ms_at_parse"); }
CMD_PENDING int fv_cmd_ms_dydx_parse(int arg) { return cmd_not_built("_ms_dydx_parse"); }
CMD_PENDING int fv_cmd_ms_balance(int arg) { return cmd_not_built("_ms_balance"); }
CMD_PENDING int fv_cmd_msparse(int arg) { return cmd_not_built("_msparse"); }
CMD_PENDING int fv_cmd_msdebug(int arg) { return cmd_not_built("_msdebug"); }
CMD_PENDING int fv_cmd_ms_parse_parts(int arg) { return cmd_not_built("_ms_parse_parts"); }
CMD_PENDING int fv_cmd_ms_means(int arg) { return cmd_not_built("_ms_means"); }
CMD_PENDING int fv_cmd_ms_chainrule(int arg) { return cmd_not_built("_ms_chainrule"); }
CMD_PENDING int fv_cmd_ms_dzb_dx(int arg) { return cmd_not_built("_ms_dzb_dx"); }
CMD_PENDING int fv_cmd_ms_eq_info(int arg) { return cmd_not_built("_ms_eq_info"); }
CMD_PENDING int fv_cmd_ms_element_info(int arg) { return cmd_not_built("_ms_element_info"); }
CMD_PENDING int fv_cmd_ms_display(int arg) { return cmd_not_built("_ms_display"); }
CMD_PENDING int fv_cmd_ms_eq_display(int arg) { return cmd_not_built("_ms_eq_display"); }
CMD_PENDING int fv_cmd_ms_omit_info(int arg) { return cmd_not_built("_ms_omit_info"); }
CMD_PENDING int fv_cmd_ms_empty_info(int arg) { return cmd_not_built("_ms_empty_info"); }
CMD_PENDING int fv_cmd_ms_op_info(int arg) { return cmd_not_built("_ms_op_info"); }
CMD_PENDING int fv_cmd_ms_omit_unset(int arg) { return cmd_not_built("_ms_omit_unset"); }
CMD_PENDING int fv_cmd_ms_build_info(int arg) { return cmd_not_built("_ms_build_info"); }
// The function name is fv_cmd_ followed by the command name without its leading underscore, so
// _fv_check_depvar gives a doubled fv here.
CMD_PENDING int fv_cmd_fv_check_depvar(int arg) { return cmd_not_built("_fv_check_depvar"); }
CMD_PENDING int fv_cmd_fv_term_info(int arg) { return cmd_not_built("_fv_term_info"); }
CMD_PENDING int fv_cmd_fvparse(int arg) { return cmd_not_built("_fvparse"); }
CMD_PENDING int fv_cmd_fvsum(int arg) { return cmd_not_built("_fvsum"); }
CMD_PENDING int fv_cmd_fvisclear(int arg) { return cmd_not_built("_fvisclear"); }
CMD_PENDING int fv_cmd_ms_dlg_list_test(int arg) { return cmd_not_built("_ms_dlg_list_test"); }
// This form has its own function and passes its own name; arg is not used to choose between the
// contrast-stripping commands.
CMD_PENDING int fv_cmd_ms_strip_contrast(int arg) { return cmd_not_built("_ms_strip_contrast"); }
CMD_PENDING int fv_cmd_at_strip_contrast(int arg) { return cmd_not_built("_at_strip_contrast"); }
CMD_PENDING int fv_cmd_strip_contrast(int arg) { return cmd_not_built("_strip_contrast"); }
CMD_PENDING int fv_cmd_unab(int arg) { return cmd_not_built("_unab"); }
CMD_PENDING int fv_cmd_ms_findomitted(int arg) { return cmd_not_built("_ms_findomitted"); }
CMD_PENDING int fv_cmd_ms_setvalues(int arg) { return cmd_not_built("_ms_setvalues"); }
// This command is spelled without a leading underscore, as are fvrevar, margin and unopvarlist
// below. The function name cannot show that difference, so the literal must carry the exact
// spelling.
CMD_PENDING int fv_cmd_fvexpand(int arg) { return cmd_not_built("fvexpand"); }
CMD_PENDING int fv_cmd_fvrevar(int arg) { return cmd_not_built("fvrevar"); }
CMD_PENDING int fv_cmd_margin(int arg) { return cmd_not_built("margin"); }
CMD_PENDING int fv_cmd_unopvarlist(int arg) { return cmd_not_built("unopvarlist"); }
