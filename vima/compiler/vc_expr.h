// The expression compiler: the token array of one expression, its
// compile-time type stack, the range compiler that splits at the operator of
// lowest precedence, the type checks of the operators, and the forms that
// read or write variables (subscripts, assignment, ++ and --).
#pragma once

#include <cstdint>

#include "vima/compiler/vc.h"

enum {
    VC_EXPR_SLOTS = 500,        // token slots; 499 tokens at most
    VC_TYPE_STACK_DEPTH = 1000, // type stack entries (999 live at most)
    VC_MAX_POSTPONED = 8        // postponed ++/-- per expression
};

// One collected token: its code and, for a literal or a name, a scratch
// block holding its value (double* for numbers, char* for strings and names).
struct vc_expr_token {
    int32_t code;
    void* value;
};

// The state of one expression being compiled.
struct vc_expr_ctx {
    vc_expr_token tok[VC_EXPR_SLOTS];
    int32_t ntok;                                 // tokens collected
    int32_t npostponed;                           // postponed increments
    int32_t postponed_slot[VC_MAX_POSTPONED];     // their variable slots
    uint8_t postponed_inc[VC_MAX_POSTPONED];      // 1 for ++, 0 for --
    uint8_t suppress_display;                     // the value is not shown
    uint8_t comma_is_operator;                    // 1: ',' joins columns
};

// ---- the type stack ----
// Allocates the empty stack of one expression (a compiler temporary).
void vc_type_stack_open();
// Frees it.
void vc_type_stack_close();
void vc_type_push(int type);
// Pops the top entry and returns its type index.
int vc_type_pop();
// The type index `below` entries under the top (0: the top).
int vc_type_peek(int below);

// ---- compiling ----
// Compiles the expression starting at the current token up to the
// terminator at bracket depth 0 ('\n' also stops at ';') and consumes the
// terminator: on return the current token is the one after it (at the end of
// a line it stays end of line). The code leaves exactly one value, followed
// by the postponed increments. Returns the suppress-display byte.
int vc_compile_expression(int terminator);
void vc_collect_tokens(vc_expr_ctx* ctx, int terminator);
void vc_check_brackets(vc_expr_ctx* ctx);
void vc_compile_tokens(vc_expr_ctx* ctx, int count);
void vc_flush_postponed(vc_expr_ctx* ctx);
void vc_compile_range(vc_expr_ctx* ctx, int first, int end);
void vc_compile_subexpr(vc_expr_ctx* ctx, int first, int end);
int vc_find_operator(vc_expr_ctx* ctx, int first, int end, int token);

// ---- operand and result type checks ----
// The result-type rules of the binary operators.
enum {
    VC_RULE_EQUALITY = 1,   // == != and colon forms
    VC_RULE_ORDERING,       // < <= > >= and colon forms
    VC_RULE_RANGE,          // .. ::
    VC_RULE_LOGICAL,        // | & :| :&
    VC_RULE_ADDITION,       // + :+
    VC_RULE_SUBTRACTION,    // - :-
    VC_RULE_MULTIPLICATION, // * :*
    VC_RULE_DIVISION,       // / :/ #
    VC_RULE_JOIN            // , backslash
};
// The result type of a binary operator by its rule, from the two top types
// of the type stack (left below, right on top; not popped); `text` is the
// operator as written in messages. Refusals fail the unit.
int vc_operator_result_type(int rule, const char* text);
// The element type of the entry `below` under the top must be a real kind
// (transmorphic, real or numeric), else the found-where-expected error.
void vc_check_real_at(int below, const char* text);
// The condition of `?:`: a real kind or a pointer on top of the stack.
void vc_check_condition();
[[noreturn]] void vc_type_expected(const char* text, int found, const char* expected);
[[noreturn]] void vc_join_mismatch(const char* text, int left, int right);
void vc_check_real_operand(const char* text);
void vc_check_negatable();
void vc_check_struct_operand(const char* text);
int vc_deref_type(const char* text);
int vc_real_of(int type);
const char* vc_type_name(int eltype);

// ---- variables, subscripts, assignment, ++ and -- ----
void vc_compile_variable(vc_expr_ctx* ctx, const char* name);
void vc_compile_subscript(vc_expr_ctx* ctx, int first, int end);
void vc_compile_assignment(vc_expr_ctx* ctx, int first, int end);
void vc_compile_pointer_assignment(vc_expr_ctx* ctx, int first, int end);
void vc_compile_incdec(vc_expr_ctx* ctx, int first, int end);
bool vc_is_member_lvalue(vc_expr_ctx* ctx, int first, int end);
