// Inside the expression module: the state of one compilation, the compile
// trap, code emission, the opcode numbers and the evaluator's machine. Only
// kernel/expr/ files include this header.
#pragma once

#include <csetjmp>
#include <cstdint>

#include "kernel/expr/expr.h"

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_services.h"

// Operand types on the compile-time type stack; function-table argument types.
enum { EXPR_T_NUM = 0, EXPR_T_STR = 1, EXPR_T_MAT = 2, EXPR_ARG_NONE = 0x80 };

// Longest name part of an operand, and text buffers of compile-time references.
enum { NAME_PART_BYTES = 1024 };

// Opcodes the compiler emits by name (function opcodes come from the tables).
enum {
    OP_OR = 1, OP_AND = 2, OP_EQ = 3, OP_NE = 4, OP_GE = 5, OP_LE = 6, OP_LT = 7, OP_GT = 8,
    OP_ADD = 9, OP_SUB = 10, OP_MUL = 11, OP_POW = 12, OP_DIV = 13, OP_NOT = 18,
    OP_UNIFORM0 = 20, OP_NUM_LIT = 21, OP_SUM = 22, OP_CONCAT = 23, OP_STRING = 28,
    OP_STR_LIT = 35, OP_STR_VAR_SUB = 36, OP_STR_VAR = 37,
    OP_STR_EQ = 38, OP_STR_GE = 39, OP_STR_LE = 40, OP_STR_LT = 41, OP_STR_GT = 42, OP_STR_NE = 43,
    OP_MREL = 46, OP_ROWNUMB = 49, OP_COLNUMB = 50, OP_MAT_ELEMENT = 51, OP_FLOAT = 53,
    OP_NEG = 54, OP_LN = 55, OP_EXP = 56, OP_SQRT = 57, OP_NORMALDEN1 = 69, OP_ATAN = 60,
    OP_SIN = 61, OP_COS = 62, OP_LOG10 = 65, OP_TAN = 66, OP_ASIN = 67, OP_ACOS = 68,
    OP_INT = 72, OP_NUM_VAR = 74, OP_NUM_VAR_SUB = 75, OP_PUSH_N = 76, OP_PUSH_NN = 77,
    OP_COND = 79, OP_PUSH_ONE = 84, OP_PUSH_RC = 85, OP_ROUND = 89, OP_COEF_MARK = 91,
    OP_RESULT = 92, OP_UNIFORM = 98, OP_TSOP_VAR = 109, OP_STR_COND = 110,
    OP_MAT_FROM_STR = 111, OP_MAT_NAME = 112, OP_MAT_NEG = 116, OP_MAT_NUM_PLUS = 117,
    OP_MAT_ADD = 118, OP_MAT_FROM_NUM = 119, OP_MAT_MUL = 120, OP_MAT_DIV = 121,
    OP_MAT_SCALE = 122, OP_MAT_TRANSPOSE = 123, OP_MAT_JOIN_COLS = 124, OP_MAT_JOIN_ROWS = 125,
    OP_MAT_KRON = 126, OP_SWEEP = 133, OP_MAT_FETCH = 134, OP_DUP = 135,
    OP_MAT_NAME_RANGE = 136, OP_MAT_NAME_INDEX = 137, OP_MAT_SUBMATRIX = 138, OP_EL = 139,
    OP_REPLAY = 140, OP_E_MAT = 143, OP_R_MAT = 144, OP_LEVEL_MAT = 145,
    OP_BY = 184, OP_BYLASTCALL = 185, OP_BYINDEX = 186, OP_FLOOR = 196, OP_CEIL = 197,
    OP_CLS = 200, OP_SCLS = 201,
    OP_MISS_BEGIN = 209, OP_MISS_NUM = 210, OP_MISS_STR = 211, OP_MISS_END = 212,
    OP_LOGIT = 235, OP_INVLOGIT = 236, OP_CLOGLOG = 237, OP_INVCLOGLOG = 238, OP_TANH = 239,
    OP_ATANH = 240, OP_ATAN2 = 248, OP_BYN1 = 300, OP_BYN2 = 301,
    OP_FV_VAR = 357, OP_FV_FACTOR = 358, OP_FV_INTERACTION = 359,
    OP_SINH = 360, OP_ASINH = 361, OP_COSH = 362, OP_ACOSH = 363,
    OP_LAST = 375
};

// ---- literal pools and module state ----

struct expr_globals {
    double num_pool[EXPR_NUM_POOL];  // numeric literals of the current command
    int32_t num_count;               // entries in use
    char str_pool[EXPR_STR_POOL];    // NUL-terminated string literals, back to back
    int32_t str_used;                // bytes in use
    double result;                   // numeric result of the last run
    int32_t error_flag;              // set by a routine that makes a numeric run yield "."
    uint8_t scalar_flag;             // a number was turned into a 1 x 1 matrix (opcode 119)
    int32_t temp_count;              // temporary matrices m1<n> of the current matrix run
    int32_t pending_op;              // opcode without a routine reached by a run; 0 none
    double* work;                    // the matrix work area, or null
    const expr_cells* cells;         // the data source; null: the dataset
};
extern expr_globals g_expr;

// The numeric result after the error-flag rule: a double that is neither a
// number nor a missing value is ".". (Read in line: loop lines that work a
// value out themselves leave the evaluator's state so on every pass.)
inline double expr_checked_result()
{
    // A number is its own canonical form: the test settles most results
    // without the longer chain of the missing-value codes.
    double r = g_expr.result;
    if (!missing_is_number(r)) r = missing_canon(r);
    if (g_expr.error_flag) r = MISSING_DOT;
    g_expr.result = r;
    return r;
}

// expr_result_of (expr.h) in line.
inline double expr_result_state(double value)
{
    g_expr.error_flag = 0;
    g_expr.result = value;
    return expr_checked_result();
}

// expr_eval_text_result (expr.h) in line.
inline double expr_text_result_state(double value)
{
    g_expr.num_count = 0;
    g_expr.str_used = 0;
    g_expr.pending_op = 0;
    return expr_result_state(value);
}

// expr_reset_all(nullptr), a line's own reset, in line: the literal pools
// emptied and the matrix namespace that a name's lookup sees set.
inline void expr_reset_pools()
{
    g_expr.num_count = 0;
    g_expr.str_used = 0;
    mat_cur_kind = NK_EST_RESULT;
}

// expr_pending_report (expr.h) with its first test in line.
inline int expr_pending_check()
{
    return g_expr.pending_op ? expr_pending_report() : 0;
}

// The data source in force (never null).
const expr_cells* expr_cells_now();

// Pool entries: 1-based numeric index / byte offset; a full pool raises 130.
int expr_num_literal(double value);
int expr_str_literal(const char* text);

// ---- one compilation ----

// Compiler modes, saved and restored around nested uses.
struct expr_modes {
    uint8_t matrix;       // matrix operators and functions allowed
    uint8_t varnames;     // a bare name is looked up as a variable first
    uint8_t in_matarg;    // inside scalar(), matrix(), a scalar-of-matrix function
    uint8_t join_level;   // the join operators \ and , are searched at this level
    uint8_t in_missing;   // inside missing()
    uint8_t ts_loaded;    // time-series settings have been read
};

// Non-local exit point of a compilation; the outer trap is restored on exit.
struct expr_trap {
    jmp_buf jb;          // where a compile error unwinds to
    expr_trap* outer;    // the trap in force before this one
};

struct expr_compiler {
    compiled_expr* target;                // the record being filled
    int depth;                            // entries on the type stack
    int nstr;                             // string entries
    int nmat;                             // matrix entries
    int nest;                             // expr_compile_node calls now open
    uint8_t types[EXPR_TYPE_DEPTH];       // the type stack
    expr_modes m;                         // modes in force
    expr_trap* trap;                      // innermost trap
    tok_state* ts;                        // tokenizer of the compilation
    const char (*names)[EXPR_NAME_BYTES]; // alternative name table, or null
    int nnames;                           // its length
};
extern expr_compiler g_ec;

// While set, each literal operand the compiler emits is logged here: the code
// index of its pool-number word and its value (text_reuse.cpp).
enum { EXPR_LITERAL_LOG = 32 };
struct expr_literal_log {
    int count;                         // literals emitted (beyond the room only counted)
    int16_t pos[EXPR_LITERAL_LOG];     // code index of each literal's operand word
    double value[EXPR_LITERAL_LOG];    // each literal's value
};
extern expr_literal_log* g_expr_literal_log;

// Runs the compilation proper over the extracted text.
int expr_codegen(tok_state* ts, const char* text, compiled_expr* target, int kind);
// Prints the standard message of code and aborts the compilation with it.
[[noreturn]] void expr_raise(int code);
// Aborts the compilation with code (its message was printed).
[[noreturn]] void expr_abort(int code);
// Prints text as one error line.
void expr_error_line(const char* text);

// The extractor: copies the expression at the tokenizer's position to dest.
int expr_lex(char* dest, tok_state* ts, int bracket_stop, int matrix_mode);
// Compiles [s, e) of the extracted text.
void expr_compile_node(const char* s, const char* e);
const char* expr_find_op(const char* s, const char* e, const char* op);
bool expr_sign_is_binary(const char* p, const char* s, const char* e);
bool expr_enclosed(const char* s, const char* e);
// Counts the items of "(...)" or "[...]" at [s, e); with compile set compiles
// them, the last first.
int expr_count_args(const char* s, const char* e, int compile);
// Skips a string literal starting at p (a '"' or '`' + '"'); returns the
// position after it, or e when it is unterminated.
const char* expr_skip_string(const char* p, const char* e);

// Emission.
void expr_emit(int word);
void expr_push_type(int type);
// Pops one entry; aborts with 109 when its type is not type.
void expr_pop(int type);
int expr_top_type();
void expr_emit_op(int opcode, int operand, int result_type);  // operand/result -1: none
void expr_emit_matref();
void expr_emit_num_literal(double value);
void expr_emit_str_literal(const char* text);

// Variables of the compilation's name table: the index of a name (exact, or a
// unique abbreviation when allowed), count + 1 when there is none; an
// ambiguous abbreviation aborts after its report.
int expr_var_lookup(const char* name);
int expr_var_count();
bool expr_var_is_string(int var);
// Operands (names, variables, subscripts, string literals).
void expr_compile_operand(const char* s, const char* e);
// A join operand [s, e) that is a plain name of nothing (no matrix, scalar or
// system name) compiles to a matrix name and true: the join copies the other
// operand, or reports the name when both are absent. False: nothing emitted.
bool expr_compile_absent_join_operand(const char* s, const char* e);
void expr_compile_string_literal(const char* s, const char* e);
// Compiles a subtraction or addition whose sides are already split.
void expr_compile_binary_parts(const char* ls, const char* le, const char* rs, const char* re,
                               int row_opcode, int str_opcode);
// Function calls: name and the parenthesised text [s, e) with its brackets.
void expr_compile_func(const char* name, const char* s, const char* e);
// Compile-time references.
void expr_coef_ref(const char* s, const char* e, int form);
void expr_result_ref(const char* name, const char* s, const char* e, int form);
void expr_cvalue_ref(const char* s, const char* e);
void expr_has_eprop(const char* s, const char* e);
void expr_date_literal(const char* form, char unit, int t_form, const char* s, const char* e);
void expr_tin(const char* s, const char* e, int strict);
// The name of an opcode's function for messages, or null.
const char* expr_opcode_name(int opcode);

// ---- the evaluator's machine ----

// The stacks and registers of one run for one observation. Number and string
// stacks are indexed from 0 (the bottom); sp is the number of entries.
struct expr_vm {
    compiled_expr* e;                        // the code being run
    int64_t obs;                             // the observation
    double* num;                             // number stack
    int nsp;                                 // entries on it
    char (*str)[EXPR_STR_SLOT];              // string stack
    int ssp;                                 // entries on it
    char (*mat)[EXPR_MAT_ENTRY];             // matrix-operand stack
    int msp;                                 // entries on it
    uint8_t miss_flag;                       // flag of the missing() opcodes
};

// Handlers of opcode families that other parts of the module provide. Each
// gets the machine and the program counter at the opcode word, advances *pc
// past its operand words and returns EXPR_OP_DONE, or EXPR_OP_UNKNOWN when the
// opcode is not one of its own. When no family takes an opcode, the run
// stops with the opcode recorded as pending (the numeric result is ".", a
// string result empty).
enum { EXPR_OP_DONE = 0, EXPR_OP_UNKNOWN = -1 };
typedef int (*expr_op_family)(expr_vm* vm, int op, const int16_t** pc);
int expr_ops_numeric(expr_vm* vm, int op, const int16_t** pc);  // numeric functions
int expr_ops_string(expr_vm* vm, int op, const int16_t** pc);   // string functions
int expr_ops_math(expr_vm* vm, int op, const int16_t** pc);     // math and distribution functions
int expr_ops_dates(expr_vm* vm, int op, const int16_t** pc);    // date, clock and calendar functions
int expr_ops_random(expr_vm* vm, int op, const int16_t** pc);   // random-number functions
int expr_ops_matrix(expr_vm* vm, int op, const int16_t** pc);   // matrix operands and opcodes

// Runs e for one observation; a string result goes to result_buf.
void expr_vm_run(compiled_expr* e, int64_t obs, char* result_buf);
// The extended-missing rule of comparisons is in force (version 8 or later).
bool expr_extmiss();
// True when every opcode of e can run over a block of observations; sets the plan fields.
bool expr_block_plan(compiled_expr* e);
// Runs a planned expression over count (at most the block size) observations
// from first; the values are in out, or in the machine's own buffer when they
// need no copying (valid until the thread's next run). Returns where they are.
const double* expr_block_run(compiled_expr* e, int64_t first, int count, double* out);
enum { EXPR_BLOCK = 1024 };  // observations per block
// The numbers that the function opcode at pc pops when it is one of the
// opcode families' functions whose value depends on those arguments alone
// (no data, no state, nothing that changes within a command), so that on
// literal arguments it is a constant; -1 for any other opcode.
int expr_pure_function_pops(const int16_t* pc);
// Works out the code words from .. to of e, a constant part that leaves one
// number, with the one-observation machine: true with *value, false when the
// run raised the error flag or met a pending opcode (the module's state is
// left as it was either way).
bool expr_fold_value(const compiled_expr* e, int from, int to, double* value);
// Ends a matrix run with a return code through the evaluator's jump buffer
// (matrix opcodes only; the entry drops the temporaries and returns rc).
void expr_vm_fail(int rc);

// ---- scalar rules shared by the per-observation and block machines ----

// Arithmetic: "." when either operand is missing or not a number, and when
// the result is not a number (an overflow past the largest number lands on
// "." and never on a value above ".z").
// Each is written as compares joined by '&' and one select, so the block
// loops stay vectorized.
inline bool expr_arith_ok(double a, double b, double r)
{
    return (a < MISSING_DOT) & (b < MISSING_DOT) & missing_is_number(r);
}
inline double expr_arith_add(double a, double b)
{
    const double r = a + b;
    return expr_arith_ok(a, b, r) ? r : MISSING_DOT;
}
inline double expr_arith_sub(double a, double b)
{
    const double r = a - b;
    return expr_arith_ok(a, b, r) ? r : MISSING_DOT;
}
inline double expr_arith_mul(double a, double b)
{
    const double r = a * b;
    return expr_arith_ok(a, b, r) ? r : MISSING_DOT;
}
// Division by zero gives an infinity or NaN, which the result test turns into ".".
inline double expr_arith_div(double a, double b)
{
    const double r = a / b;
    return expr_arith_ok(a, b, r) ? r : MISSING_DOT;
}
// expr_arith_code_value (expr.h) in line, a code "a op b" worked out here:
// the loop lines that run it on every pass keep it in their own code, so the
// pass does not depend on where the linker puts a function of its own (one
// placed 16 bytes further on made the whole pass a quarter faster).
inline double expr_arith_value(const expr_arith* a, const double* nums)
{
    switch (a->binop) {
    case OP_ADD: return expr_arith_add(nums[0], nums[1]);
    case OP_SUB: return expr_arith_sub(nums[0], nums[1]);
    case OP_MUL: return expr_arith_mul(nums[0], nums[1]);
    case OP_DIV: return expr_arith_div(nums[0], nums[1]);
    default: return expr_arith_code_value(a, nums);
    }
}
inline double expr_arith_pow(double a, double b)
{
    return a < MISSING_DOT && b < MISSING_DOT ? missing_arith(mathf_pow(a, b)) : MISSING_DOT;
}
inline double expr_arith_neg(double a) { return a < MISSING_DOT ? -a : MISSING_DOT; }
inline double expr_logic_or(double a, double b) { return a == 0 && b == 0 ? 0.0 : 1.0; }
inline double expr_logic_and(double a, double b) { return a == 0 || b == 0 ? 0.0 : 1.0; }
inline double expr_logic_not(double a) { return a == 0 ? 1.0 : 0.0; }
// A comparison operand: infinities, NaN and doubles that are neither numbers
// nor missing values become "."; without the extended-missing rule every
// missing value becomes ".".
inline double expr_cmp_operand(double a, bool ext)
{
    a = missing_canon(a);
    return !ext && a >= MISSING_DOT ? MISSING_DOT : a;
}
// A function screened to ".": the kernel runs only on a non-missing argument.
inline double expr_screened(double (*f)(double), double x) { return x < MISSING_DOT ? f(x) : MISSING_DOT; }
// int(), floor(): a missing argument passes through.
inline double expr_int(double x) { return x >= MISSING_DOT ? x : mathf_trunc(x); }
inline double expr_floor(double x) { return x >= MISSING_DOT ? x : mathf_floor(x); }
inline double expr_ceil(double x) { return x >= MISSING_DOT ? x : -mathf_floor(-x); }
double expr_log10(double x);
double expr_float(double x);
// _result(n).
double expr_legacy_result(double n);
