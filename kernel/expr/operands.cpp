// Operands: system names, variables (by name or abbreviation, subscripted,
// with operators), matrices and their subscripts, scalars, string literals and
// value-label literals.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/fv/fv_services.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/expr/expr_hooks.h"

namespace {

enum { NAME_PART_MAX = 273 };  // longest name part of an operand
enum { PHRASE_AMBIGUOUS = 43 };

const double PI = 3.141592653589793;

// The name of entry var (1-based) of the compilation's name table.
const char* table_name(int var)
{
    if (g_ec.names) return g_ec.names[var - 1];
    return expr_cells_now()->name(var);
}

int table_count()
{
    return g_ec.names ? g_ec.nnames : expr_cells_now()->count();
}

// True when the variable is a string variable of the data source.
bool var_is_string(int var)
{
    if (g_ec.names) return false;
    return expr_cells_now()->type(var) <= 244;
}

// Emits the load of variable var (numeric 74 or string 37).
void emit_var(int var)
{
    if (var_is_string(var)) expr_emit_op(OP_STR_VAR, var, EXPR_T_STR);
    else expr_emit_op(OP_NUM_VAR, var, EXPR_T_NUM);
}

// The operator-text operand word of a term: -2 empty, -1 empty inside an
// interaction, else the text's string-pool offset (loading the time-series
// settings the first time a text appears).
int op_text_word(const char* text, bool in_interaction)
{
    if (!*text) return in_interaction ? -1 : -2;
    if (!g_ec.m.ts_loaded) {
        int rc = g_expr_hooks.tsop_load ? g_expr_hooks.tsop_load() : rc_message(RC_TS_NOT_ALLOWED);
        if (rc) expr_abort(rc);
        g_ec.m.ts_loaded = 1;
    }
    return expr_str_literal(text);
}

// A name with a period: factor-variable and time-series terms.
void compile_term(const char* name)
{
    fv_expr_term t;
    memset(&t, 0, sizeof t);
    int rc = fv_expr_term_parse(name, g_ec.names, table_count(), &t);
    if (rc) expr_abort(rc);
    int count = table_count();
    for (int i = 0; i < t.nfactor; i++)
        if (t.factor_var[i] > count) expr_abort(rc_not_found(name));
    for (int i = 0; i < t.ncont; i++)
        if (t.cont_var[i] > count) expr_abort(rc_not_found(name));
    if (t.kind == 0) {
        int word = op_text_word(t.cont_op[0], false);
        if (t.term_flag) {
            expr_emit(OP_FV_VAR);
            expr_emit(word);
        } else if (word != -2) {
            expr_emit(OP_TSOP_VAR);
            expr_emit(word);
        } else {
            expr_emit(OP_NUM_VAR);
        }
        expr_emit(t.cont_var[0]);
    } else if (t.kind == 1) {
        expr_emit(OP_FV_FACTOR);
        expr_emit(t.factor_level[0]);
        expr_emit(t.factor_flags[0][0]);
        expr_emit(t.term_flag);
        expr_emit(op_text_word(t.factor_op[0], false));
        expr_emit(t.factor_var[0]);
    } else {
        expr_emit(OP_FV_INTERACTION);
        expr_emit(t.term_flag);
        expr_emit(t.nfactor);
        for (int i = 0; i < t.nfactor; i++) {
            expr_emit(t.factor_level[i]);
            expr_emit(t.factor_flags[i][0]);
            expr_emit(t.factor_flags[i][1]);
            expr_emit(op_text_word(t.factor_op[i], true));
            expr_emit(t.factor_var[i]);
        }
        expr_emit(t.ncont);
        for (int i = 0; i < t.ncont; i++) {
            expr_emit(t.cont_flag[i]);
            expr_emit(op_text_word(t.cont_op[i], true));
            expr_emit(t.cont_var[i]);
        }
    }
    expr_push_type(EXPR_T_NUM);
}

// The last top-level comma of [s, e), or null.
const char* last_top_comma(const char* s, const char* e)
{
    const char* found = nullptr;
    int depth = 0;
    for (const char* p = s; p < e;) {
        if (*p == '"' || (*p == '`' && p + 1 < e && p[1] == '"')) {
            p = expr_skip_string(p, e);
            continue;
        }
        if (*p == '(' || *p == '[') depth++;
        else if (*p == ')' || *p == ']') depth--;
        else if (depth == 0 && *p == ',') found = p;
        p++;
    }
    return found;
}

// The first top-level ".." of [s, e), or null.
const char* find_range(const char* s, const char* e)
{
    int depth = 0;
    for (const char* p = s; p + 1 < e;) {
        if (*p == '"' || (*p == '`' && p + 1 < e && p[1] == '"')) {
            p = expr_skip_string(p, e);
            continue;
        }
        if (*p == '(' || *p == '[') depth++;
        else if (*p == ')' || *p == ']') depth--;
        else if (depth == 0 && p[0] == '.' && p[1] == '.') return p;
        p++;
    }
    return nullptr;
}

// Turns a row or column name on the string stack into its index (opcode 137).
void name_to_index(int pool_name, int side)
{
    if (expr_top_type() != EXPR_T_STR) return;
    expr_emit_op(OP_MAT_NAME, pool_name, EXPR_T_MAT);
    expr_pop(EXPR_T_MAT);
    expr_pop(EXPR_T_STR);
    expr_emit_op(OP_MAT_NAME_INDEX, side, EXPR_T_NUM);
    g_ec.target->mat_work = 1;
}

// One subscript of M[r, c]: leaves two numbers (first and last); true for a range.
bool compile_matrix_subscript(const char* s, const char* e, int pool_name, int side)
{
    const char* dots = find_range(s, e);
    if (dots) {
        expr_compile_node(dots + 2, e);
        name_to_index(pool_name, side);
        expr_compile_node(s, dots);
        name_to_index(pool_name, side);
        return true;
    }
    expr_compile_node(s, e);
    if (expr_top_type() == EXPR_T_STR) {
        expr_emit_op(OP_MAT_NAME, pool_name, EXPR_T_MAT);
        expr_pop(EXPR_T_MAT);
        expr_pop(EXPR_T_STR);
        expr_emit_op(OP_MAT_NAME_RANGE, side, EXPR_T_NUM);
        expr_push_type(EXPR_T_NUM);
        g_ec.target->mat_work = 1;
        return true;
    }
    expr_emit_op(OP_DUP, -1, EXPR_T_NUM);
    return false;
}

// M[r, c]: the element (51) or, in matrix expressions, the submatrix (138).
void compile_matrix_element(const char* name, const char* s, const char* e)
{
    const char* comma = last_top_comma(s + 1, e - 1);
    int pool_name = expr_str_literal(name);
    bool col_range = compile_matrix_subscript(comma + 1, e - 1, pool_name, 2);
    bool row_range = compile_matrix_subscript(s + 1, comma, pool_name, 1);
    expr_emit_op(OP_MAT_NAME, pool_name, EXPR_T_MAT);
    expr_pop(EXPR_T_MAT);
    for (int i = 0; i < 4; i++) expr_pop(EXPR_T_NUM);
    if (!col_range && !row_range) {
        expr_emit_op(OP_MAT_ELEMENT, -1, EXPR_T_NUM);
        return;
    }
    if (!g_ec.m.matrix) expr_raise(RC_MATRIX_CONTEXT);
    expr_emit_op(OP_MAT_SUBMATRIX, -1, EXPR_T_MAT);
    g_ec.target->mat_work = 1;
}

// A name with a period and a - or + in it: compiled as that subtraction or addition.
bool split_dotted_arithmetic(const char* s, const char* e)
{
    const char* minus = (const char*)memchr(s, '-', (size_t)(e - s));
    if (minus) {
        expr_compile_binary_parts(s, minus, minus + 1, e, OP_SUB, 0);
        return true;
    }
    const char* plus = (const char*)memchr(s, '+', (size_t)(e - s));
    if (plus) {
        expr_compile_binary_parts(s, plus, plus + 1, e, OP_ADD, OP_CONCAT);
        return true;
    }
    return false;
}

}  // namespace

// Variable lookup in the compilation's name table: the index of an exact name
// or (abbreviations allowed) of the one variable the name abbreviates; count + 1
// when there is none; aborts after the report when the abbreviation is ambiguous.
int expr_var_lookup(const char* name)
{
    int count = table_count();
    size_t len = strlen(name);
    if (len == 0 || len > 32) return count + 1;
    int found = 0;
    for (int v = 1; v <= count; v++)
        if (strcmp(table_name(v), name) == 0) return v;
    if (!g_set.varabbrev) return count + 1;
    for (int v = 1; v <= count; v++) {
        if (strncmp(table_name(v), name, len) != 0) continue;
        if (found) expr_abort(rc_phrase_message(name, PHRASE_AMBIGUOUS, RC_NOT_FOUND));
        found = v;
    }
    return found ? found : count + 1;
}

// no_variable_named over the variables of the data source, when it has some.
// The dataset's names are read in place, without a call for each, and a
// variable whose first character is not the name's cannot be it nor be
// abbreviated by it, so it is passed over without comparing the rest.
[[gnu::noinline]] static bool no_variable_among(const char* name, size_t len)
{
    const bool abbrev = g_set.varabbrev;
    if (!g_expr.cells && len > 0) {
        const dataset* d = ds_current;
        const int count = d->k;
        const char first = name[0];
        for (int v = 0; v < count; v++) {
            const char* vn = d->names[v];
            if (vn[0] != first) continue;
            if (abbrev ? strncmp(vn, name, len) == 0 : strcmp(vn, name) == 0) return false;
        }
        return true;
    }
    const expr_cells* cells = expr_cells_now();
    int count = cells->count();
    for (int v = 1; v <= count; v++) {
        const char* vn = cells->name(v);
        if (abbrev ? strncmp(vn, name, len) == 0 : strcmp(vn, name) == 0) return false;
    }
    return true;
}

// No variable of the data source is named by name (len bytes): the variable
// lookup of expr_var_lookup, an exact name, else (with abbreviations allowed)
// any variable the name abbreviates. A dataset without variables is told
// here, without a call.
[[gnu::always_inline]] static inline bool no_variable_named(const char* name, size_t len)
{
    if (len > 32) return true;
    if (!g_expr.cells && (!ds_current || ds_current->k <= 0)) return true;
    return no_variable_among(name, len);
}

bool expr_name_is_num_scalar(const char* name, double* value)
{
    if (g_ec.names) return false;
    size_t len = strlen(name);
    if (len == 0 || len > NOBJ_NAME_MAX || strchr(name, '.')) return false;
    static const char* const system_names[] = {"_n", "_N", "_cons", "_rc", "_pi",
                                               "_b", "_coef", "_se"};
    if (name[0] == '_')
        for (const char* sn : system_names)
            if (strcmp(name, sn) == 0) return false;
    if (!no_variable_named(name, len)) return false;
    if (mat_user_exists(name)) return false;
    int kind_value = 0;
    void* data = nobj_find(name, NK_SCALAR, &kind_value);
    if (!data || kind_value != 0) return false;
    memcpy(value, data, sizeof *value);
    return true;
}

bool expr_kept_num_scalar(const char* name, size_t len, const void* obj, double* value)
{
    // The scalar's kind of value first, and its value given (the caller
    // reads it only on true): the variables' walk, when the data has
    // variables, is then the last step.
    if (g_ec.names || nobj_head(const_cast<void*>(obj))->value != 0) return false;
    memcpy(value, obj, sizeof *value);
    return no_variable_named(name, len);
}

int expr_var_count()
{
    return table_count();
}

bool expr_var_is_string(int var)
{
    return var_is_string(var);
}

namespace {

// The operand's helpers that hold text buffers are kept out of
// expr_compile_operand's frame, which every level of a nested expression
// keeps on the stack.

// An object of the class system, read once as the expression is compiled.
__attribute__((noinline)) void compile_class_ref(const char* s, const char* e)
{
    std::string ref(s, (size_t)(e - s));
    double x = MISSING_DOT;
    char text[EXPR_STR_SLOT + 8];
    text[0] = '\0';
    // Member programs may run and evaluate expressions of their own: the
    // literal pools and the compiler's state of this command are kept.
    int kind = 1;
    if (g_expr_hooks.cls_ref_value) {
        auto saved = std::make_unique<expr_globals>(g_expr);
        expr_compiler saved_ec = g_ec;
        expr_position saved_pos = g_expr_pos;
        kind = g_expr_hooks.cls_ref_value(ref.c_str(), &x, text);
        g_expr = *saved;
        g_ec = saved_ec;
        g_expr_pos = saved_pos;
    }
    if (kind == 2) {
        text[EXPR_STR_MAX] = '\0';
        expr_emit_str_literal(text);
    } else {
        expr_emit_num_literal(x);
    }
}

// A string scalar's value (value bytes at data) as a literal.
__attribute__((noinline)) void emit_string_scalar(const void* data, int value)
{
    char text[EXPR_STR_SLOT];
    int len = value < EXPR_STR_MAX ? value : EXPR_STR_MAX;
    memcpy(text, data, (size_t)len);
    text[len] = '\0';
    expr_emit_str_literal(text);
}

}  // namespace

void expr_compile_operand(const char* s, const char* e)
{
    if (s[0] == '.' && e - s > 1 && (isalpha((unsigned char)s[1]) || s[1] == '_')) {
        compile_class_ref(s, e);
        return;
    }
    const char* bracket = s;
    while (bracket < e && *bracket != '(' && *bracket != '[') bracket++;
    if (bracket - s > NAME_PART_MAX) expr_raise(RC_SYNTAX);
    char name[NAME_PART_MAX + 1];
    memcpy(name, s, (size_t)(bracket - s));
    name[bracket - s] = '\0';
    bool has_bracket = bracket < e;
    char open = has_bracket ? *bracket : '\0';

    if (open == '(') {
        uint8_t saved_join = g_ec.m.join_level;
        g_ec.m.join_level = 0;
        expr_compile_func(name, bracket, e);
        g_ec.m.join_level = saved_join;
        return;
    }
    static const struct {
        const char* name;
        int opcode;
    } system_names[] = {{"_n", OP_PUSH_N}, {"_N", OP_PUSH_NN}, {"_cons", OP_PUSH_ONE},
                        {"_rc", OP_PUSH_RC}};
    for (const auto& sn : system_names) {
        if (strcmp(name, sn.name) != 0) continue;
        if (has_bracket) expr_raise(RC_SYNTAX);
        expr_emit_op(sn.opcode, -1, EXPR_T_NUM);
        return;
    }
    if (strcmp(name, "_pi") == 0) {
        if (has_bracket) expr_raise(RC_SYNTAX);
        expr_emit_num_literal(PI);
        return;
    }
    if ((open == '[' && name[0] == '\0') || strcmp(name, "_b") == 0 ||
        strcmp(name, "_coef") == 0 || strcmp(name, "_se") == 0) {
        int form = name[0] == '\0' ? 3 : strcmp(name, "_se") == 0 ? 2 : 1;
        expr_coef_ref(s, e, form);
        return;
    }
    if (has_bracket && e[-1] != ']') expr_raise(RC_SYNTAX);

    if (g_ec.m.varnames && !has_bracket) {
        if (strchr(name, '.')) {
            if (!split_dotted_arithmetic(s, e)) compile_term(name);
            return;
        }
        int v = expr_var_lookup(name);
        if (v <= table_count()) {
            emit_var(v);
            return;
        }
    }

    int items = has_bracket ? expr_count_args(bracket, e, 0) : 0;
    if (items == 1 && (g_ec.m.varnames || !g_ec.m.in_matarg)) {
        int v = expr_var_lookup(name);
        if (v <= table_count()) {
            expr_compile_node(bracket + 1, e - 1);
            expr_pop(EXPR_T_NUM);
            if (var_is_string(v)) expr_emit_op(OP_STR_VAR_SUB, v, EXPR_T_STR);
            else expr_emit_op(OP_NUM_VAR_SUB, v, EXPR_T_NUM);
            return;
        }
    }
    if (mat_user_exists(name)) {
        if (items == 0) {
            expr_emit_op(OP_MAT_NAME, expr_str_literal(name), EXPR_T_MAT);
            return;
        }
        if (items == 2) {
            compile_matrix_element(name, bracket, e);
            return;
        }
    }
    if (items == 0 && strlen(name) <= NOBJ_NAME_MAX) {
        int value = 0;
        void* data = nobj_find(name, NK_SCALAR, &value);
        if (data) {
            if (value == 0) {
                double x;
                memcpy(&x, data, sizeof x);
                expr_emit_num_literal(x);
            } else {
                emit_string_scalar(data, value);
            }
            return;
        }
    }
    expr_abort(rc_not_found(name));
}

bool expr_compile_absent_join_operand(const char* s, const char* e)
{
    size_t len = (size_t)(e - s);
    if (len == 0 || len > NOBJ_NAME_MAX) return false;
    char name[NOBJ_NAME_MAX + 1];
    memcpy(name, s, len);
    name[len] = '\0';
    if (!name_valid(name)) return false;
    static const char* const system_names[] = {"_n", "_N", "_cons", "_rc", "_pi",
                                               "_b", "_coef", "_se"};
    for (const char* sn : system_names)
        if (strcmp(name, sn) == 0) return false;
    if (mat_user_exists(name) || nobj_find_quiet(name, NK_SCALAR)) return false;
    expr_emit_op(OP_MAT_NAME, expr_str_literal(name), EXPR_T_MAT);
    return true;
}

void expr_compile_string_literal(const char* s, const char* e)
{
    const char* after = expr_skip_string(s, e);
    bool compound = *s == '`';
    const char* body = s + (compound ? 2 : 1);
    const char* body_end;
    if (compound) {
        if (after - s < 4 || after[-2] != '"' || after[-1] != '\'') expr_raise(RC_SYNTAX);
        body_end = after - 2;
    } else {
        if (after - s < 2 || after[-1] != '"') expr_raise(RC_SYNTAX);
        body_end = after - 1;
    }
    char text[EXPR_STR_SLOT];
    size_t len = (size_t)(body_end - body);
    if (len > EXPR_STR_MAX) len = EXPR_STR_MAX;
    memcpy(text, body, len);
    text[len] = '\0';
    if (after < e && *after == ':') {
        char label[NOBJ_NAME_MAX + 2];
        size_t llen = (size_t)(e - after - 1);
        if (llen == 0 || llen > NOBJ_NAME_MAX) expr_raise(RC_SYNTAX);
        memcpy(label, after + 1, llen);
        label[llen] = '\0';
        double value = MISSING_DOT;
        if (!vlab_value_of_text(vlab_find(label), text, &value)) value = MISSING_DOT;
        if (value >= MISSING_DOT) {
            uint8_t saved = out_msg_class;
            out_msg_class = OUT_TEXT;
            out_print_text("(value label ");
            out_print_text(text);
            out_print_text(" not found)");
            out_newline();
            out_msg_class = saved;
            value = MISSING_DOT;
        }
        expr_emit_num_literal(value);
        return;
    }
    if (after != e) expr_raise(RC_SYNTAX);
    expr_emit_str_literal(text);
}
