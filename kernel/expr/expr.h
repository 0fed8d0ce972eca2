// Expression compiler and evaluator: the public interface.
//
// An expression (an if-condition, an =exp, a display argument, a macro's =exp
// form ...) is compiled once into a compiled_expr of 16-bit code words and run
// per observation by the evaluator. Literals live in two pools shared by every
// expression of the current command, so compiled code is valid until the next
// command resets the pools (expr_reset_all).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/expr/mathf.h"

#include "kernel/base/rc.h"

struct tok_state;
struct parse_ctx;

// Fixed limits of compilation and evaluation.
enum {
    EXPR_CODE_MAX = 2400,      // code words of one expression
    EXPR_SUM_SLOTS = 5,        // sum() accumulators of one expression
    EXPR_NUM_POOL = 300,       // distinct numeric literals of one command
    EXPR_STR_POOL = 512,       // bytes of string literals (with terminators) of one command
    EXPR_TYPE_DEPTH = 250,     // operands pending at compile time
    EXPR_NESTING_MAX = 2400,   // nesting of operators, functions and parentheses in one expression
    EXPR_STR_PENDING = 10,     // strings pending (also the evaluator's string stack)
    EXPR_MAT_PENDING = 20,     // matrices pending (also the matrix-operand stack)
    EXPR_NUM_STACK = 219,      // the evaluator's number stack
    EXPR_STR_MAX = 245,        // longest string value
    EXPR_STR_SLOT = 246,       // a string value and its terminator
    EXPR_MAT_ENTRY = 34,       // namespace letter, name of up to 32 characters, terminator
    EXPR_NAME_BYTES = 33       // a name and its terminator (name tables)
};

// Expected result kinds of a compilation; also the result kinds of a compiled_expr.
enum {
    EXPR_KIND_NUM = 0, EXPR_KIND_STR = 1, EXPR_KIND_EITHER = 3, EXPR_KIND_MAT = 4,
    EXPR_KIND_NUM_OR_MAT = 5
};


// One compiled expression. The parse context owns two (the if-condition and
// the =exp); other callers keep their own.
// A constant part of an expression, worked out once when its block plan is
// made: the code words from .. to give value at every observation.
struct expr_fold {
    int16_t from;  // index of the part's first code word
    int16_t to;    // index of its last code word
    double value;  // its value
};
enum { EXPR_FOLD_MAX = 8 };  // constant parts kept per expression

struct compiled_expr {
    double running[EXPR_SUM_SLOTS];  // one accumulator per sum(), in compile order
    int16_t code[EXPR_CODE_MAX];     // opcodes, each followed by its operand words
    int32_t last;                    // index of the last code word; -1 when empty
    int32_t sum_last;                // index of the last sum() slot in use; -1 when none
    int64_t range_first;             // first observation of the evaluation range (set per run)
    int64_t range_last;              // last observation of the evaluation range
    int64_t group_first;             // first observation of the current by-group (set per run)
    int64_t group_last;              // last observation of the current by-group
    const char* src_start;           // where the expression text began in the parsed line
    const char* src_end;             // where the extractor stopped
    uint8_t kind;                    // result: 0 numeric, 1 string, 4 matrix
    uint8_t mat_work;                // 1 when the code builds matrices (needs the work area)
    const char (*names)[EXPR_NAME_BYTES];  // during compilation only: alternative name table
    int32_t nnames;                  // during compilation only: its length
    int16_t block_plan;              // block evaluation: -1 not yet planned, 0 unsuitable, 1 suitable
    int16_t block_depth;             // block evaluation: deepest number stack of the code
    int16_t nfolds;                  // block evaluation: constant parts in folds (valid once planned)
    expr_fold folds[EXPR_FOLD_MAX];  // block evaluation: the constant parts, in code order
};

// The data that expressions read: variable names, storage types and cells.
// The dataset in memory unless g_expr.cells (expr_int.h) names other columns,
// as the tests' small tables do.
struct expr_cells {
    int (*count)();                                   // number of variables
    const char* (*name)(int var);                     // name of variable var (1-based)
    int (*type)(int var);                             // storage-type byte (1-244 strings)
    int64_t (*nobs)();                                // number of observations
    double (*num)(int64_t obs, int var);              // numeric cell, missing codes mapped
    void (*str)(int64_t obs, int var, char* buf);     // string cell into buf (245 bytes + NUL)
    void (*num_block)(int64_t first, int count, int var, double* out);  // count numeric cells
};

// Where evaluations stand: the bounds the interpreter keeps for expressions.
// A last of 0 means "1 to N" (N read at each evaluation).
struct expr_position {
    int64_t sample_first;  // sample range used when expr_eval has no parse context
    int64_t sample_last;
    int64_t in_first;      // the command's in range
    int64_t in_last;
    int64_t group_first;   // the by-group being processed (1 to N outside by)
    int64_t group_last;
    uint8_t by_running;    // nonzero while a by prefix runs the command (_by())
};
extern expr_position g_expr_pos;

// _rc as expressions read it; the capture prefix sets it.
extern int expr_sys_rc;

// ---- compilation ----

// Compiles the expression at the tokenizer's position (which moves to its end).
// kind: EXPR_KIND_*; bracket_stop: an unmatched "]" ends the expression;
// scan_only: only find the extent; names/nnames: alternative name table
// (null: the variables of the data source). Returns 0 or a return code after
// its message was printed.
int expr_compile(compiled_expr* target, tok_state* ts, int kind, int bracket_stop, int scan_only,
                 const char (*names)[EXPR_NAME_BYTES], int nnames);
// Matrix definitions: commas and backslashes belong to the expression (expected kind 5).
int expr_compile_matrix(compiled_expr* target, tok_state* ts);
// Compiles a whole text (kind EXPR_KIND_*) against the data source's variables.
int expr_compile_text(compiled_expr* target, const char* text, int kind);
// The same, reusing the code of an earlier text of the same shape when the
// text holds only numbers, numeric scalars and operators (text_reuse.cpp);
// when the text's code is only its numbers and arithmetic, *value receives
// the value that evaluating the code gives, *direct is set and target is
// left as it was.
int expr_compile_text_value(compiled_expr* target, const char* text, int kind, double* value,
                            bool* direct);
// A text of numbers and arithmetic alone, compiled once for a caller that
// puts other numbers in its places on each use (a loop line whose numbers
// come from macros, read again on each pass).
enum { EXPR_ARITH_CODE = 64, EXPR_ARITH_NUMS = 16 };
struct expr_arith {
    int16_t code[EXPR_ARITH_CODE];  // the compiled code; each number is a literal operand
    int32_t last;                   // index of its last word
    int nnums;                      // the numbers of the text, in text order
    int16_t binop;                  // the operator of a code "a op b"; 0: another code
    // A code of three numbers and two operators: the operator that runs
    // first and the one that runs second (0: another code), and whether the
    // second takes the first one's result as its right operand ("a op (b op
    // c)") or as its left one ("a op b op c").
    int16_t op1, op2;
    bool op1_right;
};
// Compiles text into *a, silently, with its numbers into nums and their
// offsets in text into num_at (EXPR_ARITH_NUMS each): false unless the text
// holds only numbers, blanks, parentheses and operators and its code only
// pushes its numbers in text order, each once, and adds, subtracts,
// multiplies, divides and negates them.
bool expr_arith_compile(const char* text, expr_arith* a, double* nums, int16_t* num_at);
// The value of a's code with the numbers nums, as the byte-code machine
// computes it and as the same text with those numbers would give; a code
// "a op b" is worked out in line by expr_arith_value (expr_int.h).
double expr_arith_code_value(const expr_arith* a, const double* nums);
// Works out once the parts of a's code whose numbers are all constants
// (fixed[k] false for number k), as the code would work them out each time
// (the same operations on the same values, so the same bits): the code is
// written again with one number for each such part, nums alike, and map[k]
// the new index of each fixed number k.
void expr_arith_fold(expr_arith* a, double* nums, const bool* fixed, int* map);
// True when a bare name (no subscript) compiled now would become the literal
// of a numeric scalar, its value in *value: no variable of the data source is
// that name or abbreviated by it, no matrix has it and it is no system name.
// Outside a compilation only.
bool expr_name_is_num_scalar(const char* name, double* value);
// The same for a name that expr_name_is_num_scalar accepted while the named-object
// store's serial has not changed since (obj: the scalar found then; len: the
// name's length): only the variables and the scalar's kind of value are
// looked at again. *value may be written when the answer is false too.
bool expr_kept_num_scalar(const char* name, size_t len, const void* obj, double* value);
// Whether the whole of s is one number as an expression text reads one (the
// value into *x): digits with an optional fraction and exponent.
bool expr_number_token(const char* s, double* x);
// Empties both literal pools, makes the estimation results the current matrix
// namespace and zeroes the running state of the context's two expressions.
void expr_reset_all(parse_ctx* ctx);
// Zeroes the running state of the context's two expressions.
void expr_reset_state(parse_ctx* ctx);
// A copy of both literal pools. A command that runs another command line in
// its middle (which empties the pools) keeps its own compiled code valid by
// putting the copy back afterwards.
struct expr_pool_copy {
    double num[EXPR_NUM_POOL];  // numeric literals
    int32_t num_count;          // numeric entries in use
    char str[EXPR_STR_POOL];    // string literals, back to back
    int32_t str_used;           // string bytes in use
};
void expr_pools_save(expr_pool_copy* out);
void expr_pools_restore(const expr_pool_copy* in);
// Zeroes one expression's running state.
void expr_reset_running(compiled_expr* e);
// Names of the function vocabulary (exact, case-sensitive).
bool expr_is_function_name(const char* word);

// ---- evaluation ----

// The numeric value at obs, the evaluation range taken from the context's sample
// (ctx null: g_expr_pos). A run-time fault or a non-finite result gives ".".
double expr_eval(parse_ctx* ctx, compiled_expr* e, int64_t obs);
// The result of an evaluation whose value came from expr_compile_text_value
// without running code: the state and result rule that expr_eval leaves.
double expr_result_of(double value);
// Whether observation obs passes the if-condition of ctx: 1 without a
// condition (or with one checked for form only) or when its value is not
// exactly 0 (missing passes), else 0.
int parse_obs_if_ok_ctx(parse_ctx* ctx, int64_t obs);
// General entry over the in range: a string result is copied into buffer (at
// most 245 characters); a numeric result is left in expr_last_result().
char* expr_eval_into(char* buffer, compiled_expr* e, int64_t obs);
// The numeric result of the last run.
double expr_last_result();
// Expressions that may use matrices: a matrix result is stored under tag+name,
// a numeric one in *out.
int expr_eval_scalar(compiled_expr* e, const char* name, char tag, double* out);
// matrix name = exp.
int expr_eval_to_matrix(compiled_expr* e, const char* name);
int expr_store_scalar_matrix(double x, const char* name, char tag);
// Drops the evaluator's temporary matrices m1<n>.
void expr_temp_mat_drop();

// Block evaluation: the values of a numeric expression at observations first ..
// first + count - 1 into out, exactly as expr_eval gives them one by one in
// order. Runs the code over blocks of observations where that cannot change the
// result, else observation by observation.
void expr_eval_block(parse_ctx* ctx, compiled_expr* e, int64_t first, int64_t count,
                     double* out);
// False when evaluating the expression over a block before storing into
// variable target_var (0: none) could differ from storing observation by
// observation: the code reads target_var at a subscripted observation.
bool expr_block_safe(const compiled_expr* e, int target_var);
// True when e runs over blocks and keeps no running sum: it has no effects,
// so evaluating it ahead, or at observations a one-by-one walk would skip,
// changes none of the values a walk gives. Settles e's block plan.
bool expr_block_pure(compiled_expr* e);

// Parallel block evaluation of expressions without effects (expr_block_pure):
// e1, and e2 when not null, at observations first .. first + count - 1. Their
// values go in runs of at most a block to take(arg, part, run_first, n, v1, v2)
// (v2 null without e2), where part (0 .. expr_par_parts(count) - 1) names the
// thread: runs of one part come in observation order, runs of different parts
// at the same time, so take writes only what belongs to its run and its part.
// The values are those expr_eval gives. Polls for Break between rounds: 0, or
// the poll's code with the run stopped.
typedef void (*expr_par_take)(void* arg, int part, int64_t first, int n, const double* v1,
                              const double* v2);
int expr_eval_block_par(parse_ctx* ctx, compiled_expr* e1, compiled_expr* e2, int64_t first,
                        int64_t count, expr_par_take take, void* arg);
// The same threads over observations first .. first + count - 1 with no
// expression: walk(arg, part, run_first, n, nullptr, nullptr) for runs of at
// most a thread's chunk, parts and order as above; polls for Break between
// rounds: 0, or the poll's code with the run stopped.
int expr_par_walk(int64_t first, int64_t count, expr_par_take walk, void* arg);
// A condition the block machine runs that compares one numeric variable of
// the dataset with a constant (on either side; folded constant parts count):
// its value at an observation whose cell reads x is 1 exactly when the bit
// of expr_cmp_rank(form, x) + 1 is set in holds, else 0.
struct expr_cmp_form {
    int var;        // the variable (1-based)
    uint8_t holds;  // bit 0: true where x ranks below the constant, bit 1: equal, bit 2: above
    double key;     // the constant as the comparison sees it
    bool ext;       // the extended-missing rule is in force
};
// Fills form and returns true when e is such a condition (and the data it
// reads is the dataset's); false otherwise, form unspecified.
bool expr_block_cmp_form(compiled_expr* e, expr_cmp_form* form);
// -1, 0 or 1: how a cell's value x compares with the form's constant, x
// taken as the comparison takes it (missing values as the rule in force).
int expr_cmp_rank(const expr_cmp_form* form, double x);
// The parts (threads) a parallel run of count observations uses: 1 ..
// EXPR_PAR_MAX, and no more than the processors the job may run on.
enum { EXPR_PAR_MAX = 8 };
int expr_par_parts(int64_t count);

// A function whose routine this build does not have yet was reached during the
// last evaluations: prints "function NAME() is not available in this build"
// once, clears the record and returns 133; else 0.
int expr_pending_report();

// The =exp forms of macros: compiles text (numeric or string), evaluates it at
// observation 1 with the range 1 to N, and writes a number formatted as
// expr_format_number does, or the string, into out (capacity cap). *is_string
// (may be null) tells which. Compile failures print their message and return
// their code with out empty; a matrix result gives an empty text and 0.
int expr_eval_text(const char* text, char* out, int cap, int* is_string);
// A date literal of a time unit ('d', 'w', 'm', 'q', 'h', 'y', 'c', 'C'; any
// other reads a number); t_form is the %t form of daily dates. The date
// value, or . when the text is not one.
double expr_parse_date(const char* text, char unit, int t_form);
// The macro form of a number: up to 16 significant digits ("%18.0g" width),
// "0." written ".", missing values as "." and ".a" to ".z".
void expr_format_number(double x, char* out, int cap);
// The state that expr_eval_text leaves for a numeric value worked out from
// its text without running code, and the number it then formats.
double expr_eval_text_result(double value);

// The number of operand words that follow the opcode at pc in compiled code
// (for callers that walk an expression's code, such as assert).
int expr_op_operands(const int16_t* pc);

// Whether name[0..nlen) matches pattern[0..plen) with * (any run) and ? (one character).
bool expr_wildcard_match(const char* name, int nlen, const char* pattern, int plen);
// Lower-cases the ASCII letters of text in place.
void expr_str_lower(char* text);
