// Operators of the Vima virtual machine: the handlers of the arithmetic,
// colon, comparison, logical, structural, subscript and matrix-product
// opcodes and of `display`, and what they share: operand checks, the
// c-conformability rule, the elementwise drivers, result placement with reuse
// of a temporary operand, and step counting.
//
// A binary handler finds its left operand second from the top of the value
// stack and its right operand on top, and replaces both by the result; on
// failure it leaves the operands where they are and a code in the error slot.
#pragma once

#include <cstdint>

#include "vima/vm/value.h"

// Stepping modes of c-conformable operands.
enum vm_conform_mode {
    VM_CONF_SAME = 1,       // equal dimensions
    VM_CONF_RROW = 2,       // right is a row of the left's columns
    VM_CONF_RCOL = 3,       // right is a column of the left's rows
    VM_CONF_LROW = 4,       // left is a row of the right's columns
    VM_CONF_LCOL = 5,       // left is a column of the right's rows
    VM_CONF_RSCALAR = 6,    // right is 1 x 1
    VM_CONF_LSCALAR = 7     // left is 1 x 1
};

// Element callbacks of the elementwise drivers.
typedef double (*real_elem_fn)(double a, double b);
typedef void (*complex_elem_fn)(double ar, double ai, double br, double bi, double* re, double* im);
typedef int (*string_elem_pred)(const vm_string_block* a, const vm_string_block* b);

// ---- shared by the handlers ----

// The mode and the result dimensions of two operands, or -1 with 3200 in the error slot.
int vm_cconformable(const value_object* l, const value_object* r, int* rows, int* cols);
// Replaces the two top entries by result (linked once).
void vm_pop2_push(value_object* result);
// As vm_pop2_push, except that a result that is one of the operands keeps
// that operand's entry and link.
void vm_pop2_push_reuse(value_object* result);
// Replaces the top entry by result.
void vm_pop1_push(value_object* result);
// The two top entries as left and right; false with 3102 in the error slot
// when either is a function object (or 3999 when the stack holds fewer).
bool vm_binary_operands(value_object** l, value_object** r);
// The top entry; null with 3102 in the error slot when it is a function
// object (or 3999 when the stack is empty).
value_object* vm_unary_operand();
// True when both operands are real or complex; false with 3251 in the
// error slot otherwise.
bool vm_numeric_pair(const value_object* l, const value_object* r);
// Counts n steps; true with 1 in the error slot when Break is pending.
bool vm_op_steps(int64_t n);
// Element (i, j) of a real array or view, and its imaginary part (0 for a real value).
double vm_elem_re(value_object* v, int i, int j);
double vm_elem_im(value_object* v, int i, int j);
// The string block of element (i, j); a view's cell comes as a new block
// that the caller frees with vm_free_block (*owned set).
const vm_string_block* vm_elem_str(value_object* v, int i, int j, bool* owned);

// Deep equality of two values and of two struct or class instances.
bool vm_equal_values(value_object* l, value_object* r);
bool vm_struct_elements_equal(value_object* a, value_object* b);
bool vm_class_elements_equal(value_object* a, value_object* b);

// ":+" of two strings (string views included) on the two top entries l and r.
void vm_colon_string_concat(value_object* l, value_object* r);
// Element k of a string result: the text written n times (n >= 0); 0 or the code.
int vm_string_fill_repeat(value_object* res, int64_t k, const vm_string_block* t, int64_t n);
// String repetition (count operand, string operand) of "*" on the two top entries.
void vm_string_repeat(value_object* count, value_object* text);

// ---- handlers ----

// Arithmetic.
void vm_op_add();
void vm_op_minus();
void vm_op_neg();
void vm_op_div();
void vm_op_pow();
void vm_op_mul();
// Colon operators.
void vm_op_add_el();
void vm_op_minus_el();
void vm_op_mul_el();
void vm_op_div_el();
void vm_op_pow_el();
void vm_op_eq_el();
void vm_op_ne_el();
void vm_op_lt_el();
void vm_op_le_el();
void vm_op_gt_el();
void vm_op_ge_el();
void vm_op_and_el();
void vm_op_or_el();
// Comparisons and logic.
void vm_op_eq();
void vm_op_ne();
void vm_op_lt();
void vm_op_le();
void vm_op_gt();
void vm_op_ge();
void vm_op_and();
void vm_op_or();
void vm_op_not();
// Structure.
void vm_op_join_cols();
void vm_op_join_rows();
void vm_op_range_dots();
void vm_op_range_colons();
void vm_op_kron();
void vm_op_transpose();
void vm_op_struct_to_ptr();
void vm_op_display();
// Subscripts.
void vm_op_sub2();
void vm_op_sub1();
void vm_op_range_sub();
void vm_op_sub2_store();
void vm_op_sub2_store_pop();
void vm_op_sub1_store();
void vm_op_sub1_store_pop();
void vm_op_range_sub_store();
void vm_op_range_sub_store_pop();
void vm_op_sub2_store_top();
void vm_op_sub1_store_top();
void vm_op_range_sub_store_top();
