// Weak stand-ins of the operator, subscript, lookup, display and class
// member opcode handlers until the modules that own them define them: each
// refuses with 3997 under its instruction's name.
#include <cstdio>

#include "kernel/interp/dispatch.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rterror.h"

namespace {

void not_available(const char* mnemonic)
{
    char text[80];
    snprintf(text, sizeof text, "%s not available in this build", mnemonic);
    vm_error_msg(3997, text);
}

}  // namespace

CMD_PENDING void vm_op_and() { not_available("and"); }
CMD_PENDING void vm_op_eq() { not_available("eq"); }
CMD_PENDING void vm_op_ge() { not_available("ge"); }
CMD_PENDING void vm_op_le() { not_available("le"); }
CMD_PENDING void vm_op_gt() { not_available("gt"); }
CMD_PENDING void vm_op_lt() { not_available("lt"); }
CMD_PENDING void vm_op_ne() { not_available("ne"); }
CMD_PENDING void vm_op_not() { not_available("not"); }
CMD_PENDING void vm_op_mul() { not_available("mul"); }
CMD_PENDING void vm_op_range_sub() { not_available("range_sub"); }
CMD_PENDING void vm_op_pow() { not_available("pow"); }
CMD_PENDING void vm_op_range_sub_store() { not_available("range_sub_store"); }
CMD_PENDING void vm_op_add() { not_available("add"); }
CMD_PENDING void vm_op_find_ext() { not_available("find_ext"); }
CMD_PENDING void vm_op_minus() { not_available("minus"); }
CMD_PENDING void vm_op_display() { not_available("display"); }
CMD_PENDING void vm_op_or() { not_available("or"); }
CMD_PENDING void vm_op_range_sub_store_pop() { not_available("range_sub_store_pop"); }
CMD_PENDING void vm_op_join_cols() { not_available("join_cols"); }
CMD_PENDING void vm_op_or_el() { not_available("or_el"); }
CMD_PENDING void vm_op_and_el() { not_available("and_el"); }
CMD_PENDING void vm_op_minus_el() { not_available("minus_el"); }
CMD_PENDING void vm_op_mul_el() { not_available("mul_el"); }
CMD_PENDING void vm_op_div_el() { not_available("div_el"); }
CMD_PENDING void vm_op_eq_el() { not_available("eq_el"); }
CMD_PENDING void vm_op_ge_el() { not_available("ge_el"); }
CMD_PENDING void vm_op_le_el() { not_available("le_el"); }
CMD_PENDING void vm_op_lt_el() { not_available("lt_el"); }
CMD_PENDING void vm_op_gt_el() { not_available("gt_el"); }
CMD_PENDING void vm_op_ne_el() { not_available("ne_el"); }
CMD_PENDING void vm_op_add_el() { not_available("add_el"); }
CMD_PENDING void vm_op_neg() { not_available("neg"); }
CMD_PENDING void vm_op_transpose() { not_available("transpose"); }
CMD_PENDING void vm_op_div() { not_available("div"); }
CMD_PENDING void vm_op_join_rows() { not_available("join_rows"); }
CMD_PENDING void vm_op_pow_el() { not_available("pow_el"); }
CMD_PENDING void vm_op_kron() { not_available("kron"); }
CMD_PENDING void vm_op_range_dots() { not_available("range_dots"); }
CMD_PENDING void vm_op_range_colons() { not_available("range_colons"); }
CMD_PENDING void vm_op_sub2() { not_available("sub2"); }
CMD_PENDING void vm_op_sub2_store() { not_available("sub2_store"); }
CMD_PENDING void vm_op_sub1() { not_available("sub1"); }
CMD_PENDING void vm_op_sub1_store() { not_available("sub1_store"); }
CMD_PENDING void vm_op_sub2_store_pop() { not_available("sub2_store_pop"); }
CMD_PENDING void vm_op_sub1_store_pop() { not_available("sub1_store_pop"); }
CMD_PENDING void vm_op_sub1_store_top() { not_available("sub1_store_top"); }
CMD_PENDING void vm_op_sub2_store_top() { not_available("sub2_store_top"); }
CMD_PENDING void vm_op_range_sub_store_top() { not_available("range_sub_store_top"); }
CMD_PENDING void vm_op_find_var() { not_available("find_var"); }
CMD_PENDING void vm_op_find_fn() { not_available("find_fn"); }
CMD_PENDING void vm_op_struct_to_ptr() { not_available("struct_to_ptr"); }
CMD_PENDING void vm_op_cmember() { not_available("cmember"); }
CMD_PENDING void vm_op_cmember2() { not_available("cmember2"); }
CMD_PENDING void vm_op_cmethod() { not_available("cmethod"); }
CMD_PENDING void vm_op_find_cfn() { not_available("find_cfn"); }
CMD_PENDING void vm_op_cmember3() { not_available("cmember3"); }
CMD_PENDING void vm_op_vcall() { not_available("vcall"); }
