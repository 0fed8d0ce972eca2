// Compile entries, the compile trap, code emission and the recursive compiler
// that splits an extracted expression at its operator of lowest precedence.
#include <cstring>

#include "kernel/expr/expr_int.h"
#include "kernel/base/convert.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

// State of the compilation in progress, shared by all emitters. expr_codegen copies it on entry
// and puts it back on exit, so one compilation can run inside another.
expr_compiler g_ec = {};

namespace {

// Binary operators in search order, lowest precedence first.
struct binary_op {
    const char* text;  // operator text
    int num_op;        // numeric opcode
    int str_op;        // string opcode, 0 for none
};
// The order is the grammar: the first operator found here splits the expression, so later ones
// bind tighter. "<=" must precede "<", or a<=b would split at "<" and leave "=b". "+" precedes
// "-", so a-b+c splits into a-b and c.
const binary_op BINARY_OPS[] = {
    {"|", OP_OR, 0},       {"&", OP_AND, 0},      {"==", OP_EQ, OP_STR_EQ},
    {">=", OP_GE, OP_STR_GE}, {"<=", OP_LE, OP_STR_LE}, {"<", OP_LT, OP_STR_LT},
    {">", OP_GT, OP_STR_GT},  {"!=", OP_NE, OP_STR_NE}, {"~=", OP_NE, OP_STR_NE},
    {"+", OP_ADD, OP_CONCAT}, {"-", OP_SUB, 0},    {"*", OP_MUL, 0},
    {"/", OP_DIV, 0},
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter_or_underscore(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_hex_digit(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A numeric operand becomes a 1 x 1 matrix (join operands).
void number_to_matrix()
{
    // A string is left alone here, and the caller's expr_pop(EXPR_T_MAT) then refuses it.
    if (expr_top_type() == EXPR_T_NUM) {
        expr_pop(EXPR_T_NUM);
        expr_emit_op(OP_MAT_FROM_NUM, -1, EXPR_T_MAT);
    }
}

// Binary operator with at least one matrix operand (right operand on top).
void matrix_arithmetic(int num_op)
{
    if (!g_ec.m.matrix) expr_raise(RC_MATRIX_CONTEXT);
    g_ec.target->mat_work = 1;
    // Subtraction becomes negating the right operand, which is on top, followed by an addition, so
    // A - B is emitted as A, B, OP_MAT_NEG, OP_MAT_ADD.
    if (num_op == OP_SUB) {
        if (expr_top_type() == EXPR_T_MAT) {
            expr_pop(EXPR_T_MAT);
            expr_emit_op(OP_MAT_NEG, -1, EXPR_T_MAT);
        } else {
            expr_pop(EXPR_T_NUM);
            expr_emit_op(OP_NEG, -1, EXPR_T_NUM);
        }
        num_op = OP_ADD;
    }
    int right = expr_top_type();
    int left = g_ec.types[g_ec.depth - 2];
    switch (num_op) {
    case OP_ADD:
        // At least one operand is a matrix, so a number on the right means a matrix on the left.
        // Being on top, the number can be converted in place; a number on the left lies under the
        // matrix and needs OP_MAT_NUM_PLUS instead.
        if (right == EXPR_T_NUM) {
            expr_pop(EXPR_T_NUM);
            expr_emit_op(OP_MAT_FROM_NUM, -1, EXPR_T_MAT);
            expr_pop(EXPR_T_MAT);
            expr_pop(EXPR_T_MAT);
            expr_emit_op(OP_MAT_ADD, -1, EXPR_T_MAT);
        } else if (left == EXPR_T_MAT) {
            expr_pop(EXPR_T_MAT);
            expr_pop(EXPR_T_MAT);
            expr_emit_op(OP_MAT_ADD, -1, EXPR_T_MAT);
        } else {
            expr_pop(EXPR_T_MAT);
            expr_pop(EXPR_T_NUM);
            expr_emit_op(OP_MAT_NUM_PLUS, -1, EXPR_T_MAT);
        }
        return;
    case OP_MUL:
        if (left == EXPR_T_MAT && right == EXPR_T_MAT) {
            expr_pop(EXPR_T_MAT);
            expr_pop(EXPR_T_MAT);
            expr_emit_op(OP_MAT_MUL, -1, EXPR_T_MAT);
        } else {
            // The pops follow the stack, right operand first. One opcode serves both orders
            // because the machine keeps numbers and matrices on separate stacks.
            expr_pop(right == EXPR_T_MAT ? EXPR_T_MAT : EXPR_T_NUM);
            expr_pop(right == EXPR_T_MAT ? EXPR_T_NUM : EXPR_T_MAT);
            expr_emit_op(OP_MAT_SCALE, -1, EXPR_T_MAT);
        }
        return;
    case OP_DIV:
        // A matrix can be divided by a number; with a matrix as divisor this pop raises a type
        // mismatch.
        expr_pop(EXPR_T_NUM);
        expr_pop(EXPR_T_MAT);
        expr_emit_op(OP_MAT_DIV, -1, EXPR_T_MAT);
        return;
    default: expr_raise(RC_TYPE_MISMATCH);
    }
}

// Pops the two operands of a binary operator and emits it.
void emit_binary(int num_op, int str_op)
{
    // The types choose the opcode, and the pops do the checking. "a" - "b" has no string opcode,
    // falls to the numeric branch and is refused at the first pop; a number beside a string is
    // refused at one pop or the other.
    int right = expr_top_type();
    int left = g_ec.types[g_ec.depth - 2];
    if (left == EXPR_T_MAT || right == EXPR_T_MAT) {
        matrix_arithmetic(num_op);
    } else if (str_op && right == EXPR_T_STR) {
        expr_pop(EXPR_T_STR);
        expr_pop(EXPR_T_STR);
        expr_emit_op(str_op, -1, str_op == OP_CONCAT ? EXPR_T_STR : EXPR_T_NUM);
    } else {
        expr_pop(EXPR_T_NUM);
        expr_pop(EXPR_T_NUM);
        expr_emit_op(num_op, -1, EXPR_T_NUM);
    }
}

// Unary ! ~ - at the start of the span; false when the span does not start with one.
bool compile_unary(const char* s, const char* e)
{
    if (*s == '!' || *s == '~') {
        // The rest of the span is compiled first, so the operator applies to its value; an empty
        // rest raises RC_SYNTAX there.
        expr_compile_node(s + 1, e);
        expr_pop(EXPR_T_NUM);
        expr_emit_op(OP_NOT, -1, EXPR_T_NUM);
        return true;
    }
    if (*s != '-') return false;
    expr_compile_node(s + 1, e);
    switch (expr_top_type()) {
    case EXPR_T_NUM:
        expr_pop(EXPR_T_NUM);
        expr_emit_op(OP_NEG, -1, EXPR_T_NUM);
        break;
    case EXPR_T_MAT:
        if (!g_ec.m.matrix) expr_raise(RC_MATRIX_CONTEXT);
        expr_pop(EXPR_T_MAT);
        expr_emit_op(OP_MAT_NEG, -1, EXPR_T_MAT);
        g_ec.target->mat_work = 1;
        break;
    default: expr_raise(RC_TYPE_MISMATCH);
    }
    return true;
}

bool compile_power(const char* s, const char* e)
{
    // The split is at the last caret, so powers group from the left: 2^3^2 is (2^3)^2 = 64.
    const char* p = expr_find_op(s, e, "^");
    if (!p) return false;
    expr_compile_node(s, p);
    expr_compile_node(p + 1, e);
    expr_pop(EXPR_T_NUM);
    expr_pop(EXPR_T_NUM);
    expr_emit_op(OP_POW, -1, EXPR_T_NUM);
    return true;
}

// Sets up a compilation and runs the extractor and, unless scan_only, codegen.
int compile_entry(compiled_expr* target, tok_state* ts, int kind, int bracket_stop, int scan_only,
                  const char (*names)[EXPR_NAME_BYTES], int nnames, int matrix_text)
{
    char* mark = mem_scratch_mark();
    char* buf = mem_scratch_take();
    if (!buf) return RC_NO_SCRATCH;
    // The extracted text must fit one scratch block. The error is returned, not raised, because
    // expr_codegen has not yet set the trap that expr_raise jumps to.
    if (strlen(ts->pos) + 2 > (size_t)g_scratch.block) {
        mem_scratch_release(mark);
        return rc_message(RC_EXPR_TOO_LONG);
    }
    target->src_start = ts->pos;
    int rc = expr_lex(buf, ts, bracket_stop, matrix_text);
    target->src_end = ts->pos;
    if (rc == 0 && !scan_only) {
        target->names = names;
        target->nnames = names ? nnames : 0;
        rc = expr_codegen(ts, buf, target, kind);
        // The names belong to the caller and are needed just while code is generated, so the
        // target keeps no pointer that could outlive them.
        target->names = nullptr;
        target->nnames = 0;
    }
    mem_scratch_release(mark);
    return rc;
}

}  // namespace

// ---- messages and the trap ----

void expr_error_line(const char* text)
{
    out_print_error(text);
    out_newline();
}

void expr_abort(int code)
{
    // Jumps to the innermost expr_codegen, so that must be active. No destructors run on the way:
    // the functions in between must hold no objects that need them. The code must be nonzero,
    // since setjmp would turn 0 into 1.
    longjmp(g_ec.trap->jb, code);
}

void expr_raise(int code)
{
    rc_message(code);
    expr_abort(code);
}

// ---- emission ----

void expr_emit(int word)
{
    compiled_expr* t = g_ec.target;
    // last is the index of the last word, -1 for empty code, so the test is on the index about to
    // be written.
    if (t->last + 1 >= EXPR_CODE_MAX) expr_raise(RC_EXPR_TOO_LONG);
    t->code[++t->last] = (int16_t)word;
}

void expr_push_type(int type)
{
    if (g_ec.depth >= EXPR_TYPE_DEPTH) expr_raise(RC_EXPR_TOO_LONG);
    // The machine has EXPR_STR_PENDING string slots and EXPR_MAT_PENDING matrix slots and does not
    // check them while running. These counts refuse an expression that would need more.
    if (type == EXPR_T_STR) {
        if (g_ec.nstr >= EXPR_STR_PENDING) expr_raise(RC_EXPR_TOO_LONG);
        g_ec.nstr++;
    } else if (type == EXPR_T_MAT) {
        if (g_ec.nmat >= EXPR_MAT_PENDING) expr_raise(RC_EXPR_TOO_LONG);
        g_ec.nmat++;
    }
    g_ec.types[g_ec.depth++] = (uint8_t)type;
}

void expr_pop(int type)
{
    if (g_ec.depth == 0) expr_raise(RC_SYNTAX);
    int t = g_ec.types[--g_ec.depth];
    // Pops touch just the compiler's type stack and emit nothing. With two operands the right one
    // must be popped first.
    if (t == EXPR_T_STR) g_ec.nstr--;
    else if (t == EXPR_T_MAT) g_ec.nmat--;
    if (t != type) expr_raise(RC_TYPE_MISMATCH);
}

int expr_top_type()
{
    if (g_ec.depth == 0) expr_raise(RC_SYNTAX);
    return g_ec.types[g_ec.depth - 1];
}

void expr_emit_op(int opcode, int operand, int result_type)
{
    // Operands must be popped before this call. A negative operand or result type means there is
    // none; 0 is a valid operand and is emitted.
    expr_emit(opcode);
    if (operand >= 0) expr_emit(operand);
    if (result_type >= 0) expr_push_type(result_type);
}

void expr_emit_matref()
{
    // The depth test comes first because expr_top_type raises an error on an empty stack.
    if (g_ec.depth > 0 && expr_top_type() == EXPR_T_STR) {
        expr_pop(EXPR_T_STR);
        expr_emit_op(OP_MAT_FROM_STR, -1, EXPR_T_MAT);
    }
}

void expr_emit_num_literal(double value)
{
    expr_emit_op(OP_NUM_LIT, expr_num_literal(value), EXPR_T_NUM);
    if (expr_literal_log* log = g_expr_literal_log) {
        // The count goes on past the end of the log, so a reader can tell that literals were left
        // out.
        if (log->count < EXPR_LITERAL_LOG) {
            log->pos[log->count] = (int16_t)g_ec.target->last;  // the operand word
            log->value[log->count] = value;
        }
        log->count++;
    }
}

void expr_emit_str_literal(const char* text)
{
    expr_emit_op(OP_STR_LIT, expr_str_literal(text), EXPR_T_STR);
}

// ---- entries ----

int expr_compile(compiled_expr* target, tok_state* ts, int kind, int bracket_stop, int scan_only,
                 const char (*names)[EXPR_NAME_BYTES], int nnames)
{
    // At level 0 a comma or backslash outside parentheses is no matrix join. The old level is
    // restored after errors too, because expr_codegen catches its own jumps and returns a code.
    uint8_t saved_join = g_ec.m.join_level;
    g_ec.m.join_level = 0;
    int rc = compile_entry(target, ts, kind, bracket_stop, scan_only, names, nnames, 0);
    g_ec.m.join_level = saved_join;
    return rc;
}

int expr_compile_matrix(compiled_expr* target, tok_state* ts)
{
    uint8_t saved_join = g_ec.m.join_level;
    g_ec.m.join_level = 1;
    int rc = compile_entry(target, ts, EXPR_KIND_NUM_OR_MAT, 0, 0, nullptr, 0, 1);
    g_ec.m.join_level = saved_join;
    return rc;
}

int expr_compile_text(compiled_expr* target, const char* text, int kind)
{
    tok_state ts;
    tok_begin(&ts, text);
    int rc = expr_compile(target, &ts, kind, 0, 0, nullptr, 0);
    // Text left over after a complete expression is a syntax error.
    if (rc == 0 && *ts.pos != '\0') rc = rc_message(RC_SYNTAX);
    return rc;
}

int expr_codegen(tok_state* ts, const char* text, compiled_expr* target, int kind)
{
    target->last = -1;
    target->sum_last = -1;
    target->mat_work = 0;
    target->block_plan = -1;
    target->block_depth = 0;

    // The copy is taken before the new trap is linked in, so restoring it also brings back the
    // outer trap. It is not changed after setjmp, and so keeps its value when longjmp returns
    // here.
    expr_compiler saved = g_ec;
    expr_trap trap;
    trap.outer = g_ec.trap;
    g_ec.trap = &trap;
    int rc = setjmp(trap.jb);
    if (rc != 0) {
        g_ec = saved;
        return rc;
    }
    g_ec.target = target;
    g_ec.ts = ts;
    g_ec.names = target->names;
    g_ec.nnames = target->nnames;
    g_ec.depth = g_ec.nstr = g_ec.nmat = 0;
    g_ec.nest = 0;
    g_ec.m.in_missing = 0;
    bool matrix = kind == EXPR_KIND_MAT || kind == EXPR_KIND_NUM_OR_MAT;
    g_ec.m.matrix = matrix;
    g_ec.m.varnames = !matrix;
    g_ec.m.in_matarg = 0;
    g_ec.m.ts_loaded = 0;

    expr_compile_node(text, text + strlen(text));

    // Indexed by the type codes. The type at the bottom of the stack decides the kind, matching
    // the machine, which takes its result from the bottom slot.
    int kinds[3] = {EXPR_KIND_NUM, EXPR_KIND_STR, EXPR_KIND_MAT};
    int bottom = g_ec.depth > 0 ? g_ec.types[0] : -1;
    rc = 0;
    if (bottom < 0 || bottom > EXPR_T_MAT) {
        rc = rc_message(RC_TYPE_MISMATCH);
    } else {
        int got = kinds[bottom];
        target->kind = (uint8_t)got;
        bool ok = got == kind || (kind == EXPR_KIND_EITHER && got <= EXPR_KIND_STR) ||
                  (kind == EXPR_KIND_NUM_OR_MAT && (got == EXPR_KIND_NUM || got == EXPR_KIND_MAT));
        if (!ok) rc = rc_message(RC_TYPE_MISMATCH);
    }
    g_ec = saved;
    return rc;
}

// ---- scanning helpers ----

const char* expr_skip_string(const char* p, const char* e)
{
    if (*p == '"') {
        for (p++; p < e; p++)
            if (*p == '"') return p + 1;
        return e;
    }
    // Compound: `" ... "' with nesting.
    int depth = 0;
    // In `"a `"b"' c"' the depth goes 1, 2, 1, 0, and the pointer past the final pair is returned.
    // An unclosed string runs to e.
    while (p < e) {
        if (p[0] == '`' && p + 1 < e && p[1] == '"') {
            depth++;
            p += 2;
        } else if (p[0] == '"' && p + 1 < e && p[1] == '\'') {
            depth--;
            p += 2;
            if (depth == 0) return p;
        } else {
            p++;
        }
    }
    return e;
}

static bool string_starts(const char* p, const char* e)
{
    return *p == '"' || (*p == '`' && p + 1 < e && p[1] == '"');
}

bool expr_enclosed(const char* s, const char* e)
{
    if (e - s < 2) return false;
    char open = *s;
    char close = open == '(' ? ')' : open == '[' ? ']' : 0;
    if (!close || e[-1] != close) return false;
    int depth = 0;
    const char* p = s;
    // The first bracket must be closed by the last character, so (a+b) qualifies but (a)+(b) does
    // not: its depth reaches 0 at the first closing bracket.
    while (p < e) {
        if (string_starts(p, e)) {
            p = expr_skip_string(p, e);
            continue;
        }
        if (*p == '(' || *p == '[') depth++;
        else if (*p == ')' || *p == ']') {
            depth--;
            if (depth == 0) return p == e - 1;
        }
        p++;
    }
    return false;
}

bool expr_sign_is_binary(const char* p, const char* s, const char* e)
{
    char before = p[-1];
    // A sign after one of these belongs to the operand, as in a*-b; without this test that would
    // split at the minus. p must lie past s, since the character before it is read.
    if (strchr("#*-/^", before)) return false;
    char after = p + 1 < e ? p[1] : '\0';
    // Exponent sign of a decimal number: digits or periods, then e E d D, then the sign.
    if (strchr("eEdD", before) && p - 2 >= s && (is_digit(p[-2]) || p[-2] == '.') &&
        is_digit(after)) {
        // For 1.5e-3 the walk back reaches the start, so the sign is part of the number. For x2e-3
        // it stops at the letter x, so x2e is a name and the minus is binary.
        const char* q = p - 2;
        while (q >= s && (is_digit(*q) || *q == '.')) q--;
        if (q < s || !is_letter_or_underscore(*q)) return false;
    }
    // Exponent sign of the hexadecimal floating form: [01].hhhhX+eee.
    if ((before == 'x' || before == 'X') && is_hex_digit(after)) {
        // In 1.8X+3 the walk passes the 8, then finds the period and a leading 1 that is not the
        // tail of a name or number, so the plus belongs to the exponent.
        const char* q = p - 2;
        while (q >= s && is_hex_digit(*q)) q--;
        if (q >= s && *q == '.') {
            q--;
            if (q >= s && (*q == '0' || *q == '1') &&
                (q == s || !(is_letter_or_underscore(q[-1]) || q[-1] == '.')))
                return false;
        }
    }
    return true;
}

// Finds the last occurrence outside strings and brackets, which makes operators group from the
// left: 10-4-3 splits into 10-4 and 3, giving 3. A match on the first or last character is
// ignored, so a leading minus is left for compile_unary.
const char* expr_find_op(const char* s, const char* e, const char* op)
{
    size_t len = strlen(op);
    const char* found = nullptr;
    int depth = 0;
    const char* p = s;
    while (p < e) {
        if (string_starts(p, e)) {
            p = expr_skip_string(p, e);
            continue;
        }
        char c = *p;
        if (c == '(' || c == '[') depth++;
        else if (c == ')' || c == ']') depth--;
        else if (c == op[0] && depth == 0 && p > s && p < e - 1 && (size_t)(e - p) >= len &&
                 memcmp(p, op, len) == 0) {
            if (!((c == '+' || c == '-') && len == 1) || expr_sign_is_binary(p, s, e)) found = p;
        }
        p++;
    }
    return found;
}

namespace {

// The item of index want (0 = first) among the comma-separated items of
// [in, end): its bounds; the count of items when want is -1.
int arg_item(const char* in, const char* end, int want, const char** is, const char** ie)
{
    int n = 0;
    int depth = 0;
    const char* item = in;
    const char* p = in;
    // The loop includes end itself, which closes the last item. In a,f(b,c),d item 1 is f(b,c),
    // because the inner comma lies at depth 1. An empty item counts: a,,b has three.
    while (p <= end) {
        if (p < end && string_starts(p, end)) {
            p = expr_skip_string(p, end);
            continue;
        }
        if (p == end || (depth == 0 && *p == ',')) {
            if (n == want) {
                *is = item;
                *ie = p;
                return n;
            }
            n++;
            item = p + 1;
            if (p == end) break;
        } else if (*p == '(' || *p == '[') {
            depth++;
        } else if (*p == ')' || *p == ']') {
            depth--;
        }
        p++;
    }
    return n;
}

}  // namespace

// The items' bounds are found again for each item rather than kept in arrays,
// because this frame stays on the stack for every level of nested calls.
int expr_count_args(const char* s, const char* e, int compile)
{
    enum { MAX_ITEMS = 300 };
    const char* in = s + 1;
    const char* end = e - 1;
    if (in >= end) return 0;
    const char* is = nullptr;
    const char* ie = nullptr;
    int n = arg_item(in, end, -1, &is, &ie);
    if (n > MAX_ITEMS) expr_raise(RC_EXPR_TOO_LONG);
    if (compile) {
        // In a matrix expression each item lies inside the call's brackets,
        // so it may use the row join: hadamard(A \ B, C \ D).
        uint8_t saved_join = g_ec.m.join_level;
        if (g_ec.m.matrix) g_ec.m.join_level = 1;
        // The last argument is compiled first, so the first one ends on top of the stack, where
        // OP_COND and OP_ROUND look for it.
        for (int i = n - 1; i >= 0; i--) {
            arg_item(in, end, i, &is, &ie);
            expr_compile_node(is, ie);
        }
        g_ec.m.join_level = saved_join;
    }
    return n;
}

// ---- the recursive compiler ----

namespace {
void compile_node_body(const char* s, const char* e);
}

// Every level of nesting costs one call of the recursive compiler, and every
// level emits code, so an expression nested deeper than the code can hold is
// refused as too long before it can exhaust the stack.
void expr_compile_node(const char* s, const char* e)
{
    if (++g_ec.nest > EXPR_NESTING_MAX) expr_raise(RC_EXPR_TOO_LONG);
    compile_node_body(s, e);
    --g_ec.nest;
}

namespace {

void compile_node_body(const char* s, const char* e)
{
    bool paren_stripped = false;
    while (expr_enclosed(s, e)) {
        if (*s == '(') paren_stripped = true;
        s++;
        e--;
    }
    // Parentheses permit joins inside them. The span is compiled again at level 1, and setting 0
    // afterwards restores the old level, since this branch requires it to be 0.
    if (g_ec.m.matrix && paren_stripped && !g_ec.m.join_level) {
        g_ec.m.join_level = 1;
        expr_compile_node(s, e);
        g_ec.m.join_level = 0;
        return;
    }
    // Must precede the code below, which reads *s.
    if (s >= e) expr_raise(RC_SYNTAX);

    if (g_ec.m.matrix && g_ec.m.join_level) {
        // The backslash is tried first and so binds looser than the comma: 1,2\3,4 makes the rows
        // 1,2 and 3,4 and then stacks them.
        static const char* const joins[2] = {"\\", ","};
        for (int j = 0; j < 2; j++) {
            const char* p = expr_find_op(s, e, joins[j]);
            if (!p) continue;
            if (!expr_compile_absent_join_operand(s, p)) {
                expr_compile_node(s, p);
                number_to_matrix();
            }
            if (!expr_compile_absent_join_operand(p + 1, e)) {
                expr_compile_node(p + 1, e);
                number_to_matrix();
            }
            expr_pop(EXPR_T_MAT);
            expr_pop(EXPR_T_MAT);
            expr_emit_op(j == 0 ? OP_MAT_JOIN_ROWS : OP_MAT_JOIN_COLS, -1, EXPR_T_MAT);
            g_ec.target->mat_work = 1;
            return;
        }
    }

    // One pass notes which characters occur past the first, so that the
    // operator search skips the operators that cannot be there.
    uint64_t present[4] = {0, 0, 0, 0};
    // The scan starts at s + 1 because expr_find_op does not match on the first character either.
    for (const char* q = s + 1; q < e; q++) {
        unsigned char c = (unsigned char)*q;
        present[c >> 6] |= 1ull << (c & 63);
    }
    for (const binary_op& op : BINARY_OPS) {
        unsigned char first = (unsigned char)op.text[0];
        if (!(present[first >> 6] >> (first & 63) & 1)) continue;
        const char* p = expr_find_op(s, e, op.text);
        if (!p) continue;
        expr_compile_binary_parts(s, p, p + strlen(op.text), e, op.num_op, op.str_op);
        return;
    }

    if (g_ec.m.matrix) {
        // Tried after the table, so # binds tighter than *: A*B#C is A*(B#C).
        const char* p = expr_find_op(s, e, "#");
        if (p) {
            expr_compile_node(s, p);
            expr_compile_node(p + 1, e);
            expr_pop(EXPR_T_MAT);
            expr_pop(EXPR_T_MAT);
            expr_emit_op(OP_MAT_KRON, -1, EXPR_T_MAT);
            g_ec.target->mat_work = 1;
            return;
        }
    }

    const bool caret = present['^' >> 6] >> ('^' & 63) & 1;
    // The order decides what -2^2 means. From 500 on the minus is taken first, giving -(2^2) = -4;
    // below that the split at the caret comes first, giving (-2)^2 = 4.
    if (kern_version >= 500) {
        if (compile_unary(s, e)) return;
        if (caret && compile_power(s, e)) return;
    } else {
        if (caret && compile_power(s, e)) return;
        if (compile_unary(s, e)) return;
    }

    // A quote mark before the apostrophe means the end of a compound string, not a transpose. A
    // number is its own transpose, so no opcode is emitted for it.
    if (g_ec.m.matrix && e - s >= 2 && e[-1] == '\'' && e[-2] != '"') {
        expr_compile_node(s, e - 1);
        if (expr_top_type() != EXPR_T_NUM) {
            expr_pop(EXPR_T_MAT);
            expr_emit_op(OP_MAT_TRANSPOSE, -1, EXPR_T_MAT);
            g_ec.target->mat_work = 1;
        }
        return;
    }

    if (string_starts(s, e)) {
        expr_compile_string_literal(s, e);
        return;
    }

    // Up to 29 characters are tried as a number, which fits text with its terminator. Longer
    // spans, and those str_to_double rejects with a nonzero code, go on as operands.
    if (e - s < 30) {
        char text[32];
        memcpy(text, s, (size_t)(e - s));
        text[e - s] = '\0';
        double v;
        if (!str_to_double(text, &v, 1)) {
            expr_emit_num_literal(v);
            return;
        }
    }

    expr_compile_operand(s, e);
}

}  // namespace

void expr_compile_binary_parts(const char* ls, const char* le, const char* rs, const char* re,
                               int row_opcode, int str_opcode)
{
    // Left before right, so the right operand ends on top, as emit_binary and the machine expect.
    expr_compile_node(ls, le);
    expr_compile_node(rs, re);
    emit_binary(row_opcode, str_opcode);
}
