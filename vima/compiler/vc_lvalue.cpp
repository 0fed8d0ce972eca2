// The expression forms that read or write variables: variable references,
// subscripts as values, the assignment operator with every target it
// accepts, and ++/-- in their prefix, postfix and postponed forms.
#include <cstring>

#include "vima/compiler/vc_call.h"
#include "vima/compiler/vc_expr.h"
#include "vima/vm/opcodes.h"
#include "vima/compiler/vc_hooks.h"

namespace {

bool is_opener(int t) { return t == '(' || t == '[' || t == VCT_RANGE_OPEN; }
bool is_closer(int t) { return t == ')' || t == ']' || t == VCT_RANGE_CLOSE; }

const char* name_at(const vc_expr_ctx* ctx, int at) { return static_cast<const char*>(ctx->tok[at].value); }

int scalar_real() { return vc_type_find_or_add(&vc_work->types, VT_REAL, VO_SCALAR, 0); }

// The opener that matches the closer at end-1, scanning leftwards; -1 when
// there is none at depth 0.
int matching_open(const vc_expr_ctx* ctx, int first, int end)
{
    int depth = 0;
    for (int i = end - 2; i >= first; --i) {
        int t = ctx->tok[i].code;
        if (is_closer(t)) {
            ++depth;
        } else if (is_opener(t)) {
            if (depth == 0) return i;
            --depth;
        }
    }
    return -1;
}

// The closer that matches the opener at `open`, or -1.
int matching_close(const vc_expr_ctx* ctx, int open, int end)
{
    int depth = 0;
    for (int i = open; i < end; ++i) {
        int t = ctx->tok[i].code;
        if (is_opener(t)) {
            ++depth;
        } else if (is_closer(t) && --depth == 0) {
            return i;
        }
    }
    return -1;
}

bool wrapped_in_parens(const vc_expr_ctx* ctx, int first, int end)
{
    return end - first >= 2 && ctx->tok[first].code == '(' && matching_close(ctx, first, end) == end - 1;
}

void compile_keeping_comma(vc_expr_ctx* ctx, int first, int end)
{
    uint8_t comma = ctx->comma_is_operator;
    vc_compile_subexpr(ctx, first, end);
    ctx->comma_is_operator = comma;
}

// The inside of [| |] as one value, with ',' joining columns.
void compile_range_inside(vc_expr_ctx* ctx, int open, int close)
{
    uint8_t comma = ctx->comma_is_operator;
    ctx->comma_is_operator = 1;
    vc_compile_subexpr(ctx, open + 1, close);
    ctx->comma_is_operator = comma;
}

// The subscripts of a [ ] group at [open, close], its brackets rewritten to
// parentheses so that the argument-list compiler takes it: their count.
int compile_subscript_list(vc_expr_ctx* ctx, int open, int close)
{
    ctx->tok[open].code = '(';
    ctx->tok[close].code = ')';
    return vc_compile_args(ctx, open, close + 1);
}

// Checks the subscripts on top of the type stack (the last one first).
void check_subscripts(int count, const char* text)
{
    for (int below = 0; below < count; ++below) vc_check_real_at(below, text);
}

// A variable's type must allow ++ or --.
void check_incdec_type(int type, bool inc)
{
    int el = vc_work->types.rec[type].eltype;
    if (el != VT_TRANSMORPHIC && el != VT_REAL && el != VT_NUMERIC)
        vc_type_expected(inc ? "++ (increment)" : "-- (decrement)", type, "real");
}

// The member-chain head or link that starts at i: a name or `super`, with one
// optional subscript group (and, for the head, alternatively one parenthesised
// group): the position after it, or -1.
int chain_element(const vc_expr_ctx* ctx, int i, int end, bool head)
{
    int t = ctx->tok[i].code;
    if (head && t == '(') {
        int close = matching_close(ctx, i, end);
        return close < 0 ? -1 : close + 1;
    }
    if (t != VCT_NAME && t != VCT_KW_SUPER) return -1;
    ++i;
    if (i < end && (ctx->tok[i].code == '[' || ctx->tok[i].code == VCT_RANGE_OPEN)) {
        int close = matching_close(ctx, i, end);
        return close < 0 ? -1 : close + 1;
    }
    return i;
}

// True when the name is a local variable or an argument of the unit.
bool is_local(const char* name)
{
    int i = vc_lookup_symbol(name, VC_CLASS_VARIABLE);
    return i >= 0 && vc_work->symbols.sym[i].storage != VC_STORE_EXTERNAL;
}

// In a member function with an instance: true when the name is a member
// variable of the class and no local variable hides it.
bool instance_member(const char* name)
{
    const vc_unit& u = vc_work->unit;
    if (!u.member || !u.has_this || !g_vc_hooks.class_member || is_local(name)) return false;
    vc_class_member_info m{};
    return g_vc_hooks.class_member(u.class_name, name, 0, 1, &m) == 0;
}

// this.name: the instance's member on the stack.
void compile_this_member(vc_expr_ctx* ctx, const char* name)
{
    vc_compile_variable(ctx, "this");
    vc_compile_member(ctx, name);
}

}  // namespace

bool vc_is_member_lvalue(vc_expr_ctx* ctx, int first, int end)
{
    while (wrapped_in_parens(ctx, first, end)) {
        ++first;
        --end;
    }
    while (first < end && ctx->tok[first].code == '*') ++first;
    int last = first < end ? ctx->tok[end - 1].code : 0;
    if (first >= end || last == ']' || last == VCT_RANGE_CLOSE) return false;
    int i = chain_element(ctx, first, end, true);
    int links = 0;
    while (i > 0 && i < end) {
        int t = ctx->tok[i].code;
        if (t != VCT_MEMBER_DOT && t != VCT_ARROW) return false;
        if (i + 1 >= end) return false;
        i = chain_element(ctx, i + 1, end, false);
        ++links;
    }
    return i == end && links > 0;
}

void vc_compile_variable(vc_expr_ctx* ctx, const char* name)
{
    const vc_unit& u = vc_work->unit;
    vc_class_member_info m{};
    // in a member function a class member is found before an external
    if (u.member && g_vc_hooks.class_member && strcmp(name, "this") != 0 && !is_local(name) &&
        g_vc_hooks.class_member(u.class_name, name, 0, 1, &m) == 0) {
        if (u.has_this) {
            compile_this_member(ctx, name);
            return;
        }
        if (!m.is_static)
            vc_failf("%s::%s(): static function may not access nonstatic member", u.class_name, u.name);
    }
    int slot = vc_use_symbol(name, VC_ACCESS_READ, VC_CLASS_VARIABLE);
    vc_type_push(vc_work->symbols.sym[slot].type);
    vc_emit(OP_PUSH_VAR);
    vc_emit((uint32_t)slot);
}

void vc_compile_subscript(vc_expr_ctx* ctx, int first, int end)
{
    bool range = ctx->tok[end - 1].code == VCT_RANGE_CLOSE;
    if (end - first < 3) vc_fail(range ? "invalid [||]" : "invalid []");
    int open = matching_open(ctx, first, end);
    if (open < 0 || ctx->tok[open].code != (range ? (int)VCT_RANGE_OPEN : (int)'['))
        vc_fail(range ? "find_matching_orb: How did this happen?" : "find_matching_ob: How did this happen?");
    compile_keeping_comma(ctx, first, open);
    if (range) {
        compile_range_inside(ctx, open, end - 1);
        vc_check_real_operand("[| |] (subscripts)");
        vc_type_pop();
        vc_emit(OP_RANGE_SUB);
        return;
    }
    int count = compile_subscript_list(ctx, open, end - 1);
    if (count != 1 && count != 2) vc_fail("invalid [ ] list subscript");
    check_subscripts(count, "[] (subscripts)");
    for (int k = 0; k < count; ++k) vc_type_pop();
    vc_emit(count == 1 ? OP_SUB1 : OP_SUB2);
}

namespace {

// Stores into x[...] or x[|...|]; the value is below the subscripts.
void assign_subscripted_name(vc_expr_ctx* ctx, int first, int end)
{
    bool range = ctx->tok[end - 1].code == VCT_RANGE_CLOSE;
    int slot = vc_use_symbol(name_at(ctx, first), VC_ACCESS_READ, VC_CLASS_VARIABLE);
    int target = vc_work->symbols.sym[slot].type;
    if (range) {
        compile_range_inside(ctx, first + 1, end - 1);
        vc_check_real_operand("[| |] (subscripts)");
        int result = vc_check_assign(target, vc_type_peek(1));
        vc_type_pop();
        vc_type_pop();
        vc_type_push(result);
        vc_emit(OP_RANGE_SUB_STORE);
        vc_emit((uint32_t)slot);
        return;
    }
    int count = compile_subscript_list(ctx, first + 1, end - 1);
    check_subscripts(count, "[] (subscripts)");
    int result = vc_check_assign(target, vc_type_peek(count));
    if (count != 1 && count != 2) vc_fail("invalid [ ] list subscript");
    for (int k = 0; k <= count; ++k) vc_type_pop();
    vc_type_push(result);
    vc_emit(count == 1 ? OP_SUB1_STORE : OP_SUB2_STORE);
    vc_emit((uint32_t)slot);
}

// Stores into base[...] or base[|...|] where the base is compiled as a
// value: `typed` checks subscripts and assignment (member chains), pointer
// and parenthesised bases go unchecked.
void assign_subscripted_value(vc_expr_ctx* ctx, int first, int open, int end, bool typed)
{
    bool range = ctx->tok[open].code == VCT_RANGE_OPEN;
    compile_keeping_comma(ctx, first, open);
    int base = vc_type_peek(0);
    int result;
    if (range) {
        compile_range_inside(ctx, open, end - 1);
        if (typed) vc_check_real_operand("[| |] (subscripts)");
        result = typed ? vc_check_assign(base, vc_type_peek(2)) : vc_type_peek(2);
        for (int k = 0; k < 3; ++k) vc_type_pop();
        vc_type_push(result);
        vc_emit(OP_RANGE_SUB_STORE_TOP);
        return;
    }
    int count = compile_subscript_list(ctx, open, end - 1);
    if (typed) check_subscripts(count, "[] (subscripts)");
    result = typed ? vc_check_assign(base, vc_type_peek(count + 1)) : vc_type_peek(count + 1);
    if (count != 1 && count != 2) vc_fail("invalid [ ] list subscript");
    for (int k = 0; k <= count + 1; ++k) vc_type_pop();
    vc_type_push(result);
    vc_emit(count == 1 ? OP_SUB1_STORE_TOP : OP_SUB2_STORE_TOP);
}

// Stores through a target compiled as a value (a member chain or *p).
void assign_through_value(vc_expr_ctx* ctx, int first, int end, bool typed)
{
    compile_keeping_comma(ctx, first, end);
    int result = typed ? vc_check_assign(vc_type_peek(0), vc_type_peek(1)) : vc_type_peek(1);
    vc_type_pop();
    vc_type_pop();
    vc_type_push(result);
    vc_emit(OP_STORE_TOP);
}

}  // namespace

void vc_compile_assignment(vc_expr_ctx* ctx, int first, int end)
{
    while (wrapped_in_parens(ctx, first, end)) {
        ++first;
        --end;
        ctx->comma_is_operator = 1;
    }
    int eq = vc_find_operator(ctx, first, end, '=');
    if (eq >= 0) {
        vc_compile_assignment(ctx, eq + 1, end);
        vc_compile_assignment(ctx, first, eq);
        return;
    }
    if (first >= end || ctx->tok[first].code != VCT_NAME) {
        vc_compile_pointer_assignment(ctx, first, end);
        return;
    }
    const char* name = name_at(ctx, first);
    if (end - first == 1 && strcmp(name, "this") == 0) vc_fail("may not change this");
    int last = ctx->tok[end - 1].code;
    if (last == ']' || last == VCT_RANGE_CLOSE) {
        int open = matching_open(ctx, first, end);
        if (open == first + 1 && instance_member(name)) {
            assign_subscripted_value(ctx, first, open, end, true);
            return;
        }
        if (open == first + 1) {
            assign_subscripted_name(ctx, first, end);
            return;
        }
        if (open < 0 || !vc_is_member_lvalue(ctx, first, open)) vc_fail("invalid subscripted lval");
        assign_subscripted_value(ctx, first, open, end, true);
        return;
    }
    if (end - first == 1 && instance_member(name)) {
        compile_this_member(ctx, name);
        int result = vc_check_assign(vc_type_peek(0), vc_type_peek(1));
        vc_type_pop();
        vc_type_pop();
        vc_type_push(result);
        vc_emit(OP_STORE_TOP);
        return;
    }
    if (end - first == 1) {
        int slot = vc_use_symbol(name, VC_ACCESS_SET, VC_CLASS_VARIABLE);
        vc_symbol& sym = vc_work->symbols.sym[slot];
        int result = vc_check_assign(sym.type, vc_type_peek(0));
        vc_type_pop();
        vc_type_push(result);
        vc_emit(OP_STORE);
        vc_emit((uint32_t)slot);
        sym.assigned = 1;
        return;
    }
    if (!vc_is_member_lvalue(ctx, first, end)) vc_fail("invalid lval");
    assign_through_value(ctx, first, end, true);
}

void vc_compile_pointer_assignment(vc_expr_ctx* ctx, int first, int end)
{
    if (first >= end) vc_fail("invalid lval");
    int t0 = ctx->tok[first].code;
    if (t0 == VCT_KW__VOID) vc_fail("may not change _void");
    int kind = t0 == '*' ? (first + 1 < end && ctx->tok[first + 1].code == '(' ? 1 : 2) : t0 == '(' ? 3 : 0;
    if (kind == 0) vc_fail("invalid lval");
    int last = ctx->tok[end - 1].code;
    if (kind != 2 && (last == ']' || last == VCT_RANGE_CLOSE)) {
        int open = matching_open(ctx, first, end);
        int group = kind == 1 ? first + 1 : first;
        // the base must be one parenthesised group: *(p)[i] or (e)[i]
        if (open > group && matching_close(ctx, group, end) == open - 1) {
            assign_subscripted_value(ctx, first, open, end, false);
            return;
        }
    }
    assign_through_value(ctx, first, end, false);
}

void vc_compile_incdec(vc_expr_ctx* ctx, int first, int end)
{
    ctx->suppress_display = 1;
    int t0 = ctx->tok[first].code;
    int tlast = ctx->tok[end - 1].code;
    bool postfix = tlast == VCT_INC || tlast == VCT_DEC;
    bool inc = postfix ? tlast == VCT_INC : t0 == VCT_INC;
    int a = postfix ? first : first + 1;
    int b = postfix ? end - 1 : end;
    if (b - a == 1 && ctx->tok[a].code == VCT_NAME && instance_member(name_at(ctx, a))) {
        compile_this_member(ctx, name_at(ctx, a));
        check_incdec_type(vc_type_peek(0), inc);
        vc_emit(postfix ? (inc ? OP_POSTINC_TOP : OP_POSTDEC_TOP) : (inc ? OP_INC_TOP : OP_DEC_TOP));
        return;
    }
    if (b - a == 1 && ctx->tok[a].code == VCT_NAME) {
        if (postfix && ctx->npostponed >= VC_MAX_POSTPONED) vc_fail("too many postponed ++ or --");
        int slot = vc_use_symbol(name_at(ctx, a), VC_ACCESS_READ, VC_CLASS_VARIABLE);
        check_incdec_type(vc_work->symbols.sym[slot].type, inc);
        if (!postfix) {
            vc_emit(inc ? OP_INC_VAR : OP_DEC_VAR);
            vc_emit((uint32_t)slot);
        }
        vc_type_push(scalar_real());
        vc_emit(OP_PUSH_VAR);
        vc_emit((uint32_t)slot);
        if (postfix) {
            ctx->postponed_slot[ctx->npostponed] = slot;
            ctx->postponed_inc[ctx->npostponed] = inc ? 1 : 0;
            ++ctx->npostponed;
        }
        ctx->suppress_display = 1;
        return;
    }
    if (b <= a || !vc_is_member_lvalue(ctx, a, b)) vc_fail("invalid use of ++ or --");
    compile_keeping_comma(ctx, a, b);
    check_incdec_type(vc_type_peek(0), inc);
    vc_emit(postfix ? (inc ? OP_POSTINC_TOP : OP_POSTDEC_TOP) : (inc ? OP_INC_TOP : OP_DEC_TOP));
    ctx->suppress_display = 1;
}
