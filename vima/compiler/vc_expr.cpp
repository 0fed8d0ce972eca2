// The expression compiler. An expression is first collected into a flat
// array of tokens and its brackets are checked; then ranges of that array
// are compiled recursively: a range splits at the operator of lowest
// precedence outside all brackets (the rightmost one, so that every binary
// operator groups from the left), both sides are compiled and the operator's
// instruction follows them. A compile-time type stack mirrors the run-time
// value stack so that every operator can check its operands' declared types.
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/output/output.h"
#include "vima/compiler/vc_call.h"
#include "vima/compiler/vc_expr.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/vm_regs.h"
#include "vima/compiler/vc_hooks.h"

namespace {

// The type stack of the expression being compiled.
struct type_stack {
    int32_t* entry;   // VC_TYPE_STACK_DEPTH type indexes (a compiler temporary)
    int32_t depth;    // entries in use
};
// One instance serves all expressions, so each vc_type_stack_open needs its close before the next
// open; a second open would overwrite the pointer to the first block.
type_stack g_types = {nullptr, 0};

// One record of the operator table: the order of the records is the
// precedence, lowest first.
struct operator_record {
    int32_t token;    // token code
    int32_t opcode;   // instruction emitted after both operands
    int32_t rule;     // VC_RULE_* result-type rule
    const char* text; // the operator in messages
};

// compile_binary takes the first record that occurs in the range, so each record is a precedence
// level of its own. `a + b == c` splits at "==", and `a + b - c` splits at "+" and groups as a +
// (b - c). The zero opcodes of '=' and '?' are not emitted, as both are handled before that step.
// VCT_ANY ends the table.
const operator_record k_operators[] = {
    {'=', 0, 0, "="},
    {'?', 0, 0, "?"},
    {'\\', OP_JOIN_ROWS, VC_RULE_JOIN, "\\"},
    {VCT_COLONS, OP_RANGE_COLONS, VC_RULE_RANGE, "::"},
    {',', OP_JOIN_COLS, VC_RULE_JOIN, ","},
    {VCT_DOTS, OP_RANGE_DOTS, VC_RULE_RANGE, ".."},
    {VCT_OR_EL, OP_OR_EL, VC_RULE_LOGICAL, ":|"},
    {'|', OP_OR, VC_RULE_LOGICAL, "|"},
    {VCT_AND_EL, OP_AND_EL, VC_RULE_LOGICAL, ":&"},
    {'&', OP_AND, VC_RULE_LOGICAL, "&"},
    {VCT_EQ_EL, OP_EQ_EL, VC_RULE_EQUALITY, ":=="},
    {VCT_EQ, OP_EQ, VC_RULE_EQUALITY, "=="},
    {VCT_GE_EL, OP_GE_EL, VC_RULE_ORDERING, ":>="},
    {VCT_GE, OP_GE, VC_RULE_ORDERING, ">="},
    {VCT_LE_EL, OP_LE_EL, VC_RULE_ORDERING, ":<="},
    {VCT_LE, OP_LE, VC_RULE_ORDERING, "<="},
    {VCT_LT_EL, OP_LT_EL, VC_RULE_ORDERING, ":<"},
    {'<', OP_LT, VC_RULE_ORDERING, "<"},
    {VCT_GT_EL, OP_GT_EL, VC_RULE_ORDERING, ":>"},
    {'>', OP_GT, VC_RULE_ORDERING, ">"},
    {VCT_NE_EL, OP_NE_EL, VC_RULE_EQUALITY, ":!="},
    {VCT_NE, OP_NE, VC_RULE_EQUALITY, "!="},
    {VCT_ADD_EL, OP_ADD_EL, VC_RULE_ADDITION, ":+"},
    {'+', OP_ADD, VC_RULE_ADDITION, "+"},
    {VCT_SUB_EL, OP_MINUS_EL, VC_RULE_SUBTRACTION, ":-"},
    {'-', OP_MINUS, VC_RULE_SUBTRACTION, "-"},
    {VCT_MUL_EL, OP_MUL_EL, VC_RULE_MULTIPLICATION, ":*"},
    {'*', OP_MUL, VC_RULE_MULTIPLICATION, "*"},
    {'#', OP_KRON, VC_RULE_DIVISION, "#"},
    {VCT_DIV_EL, OP_DIV_EL, VC_RULE_DIVISION, ":/"},
    {'/', OP_DIV, VC_RULE_DIVISION, "/"},
    {VCT_ANY, 0, 0, ""}};

// The keyword `VOID` (a void value).
constexpr int k_tok_void_value = 242;
// The keyword `new`.
constexpr int k_tok_new = 261;

// Keywords an expression may hold.
bool expression_keyword(int t)
{
    // vc_collect_tokens refuses token codes from 200 up unless they are listed here, apart from a
    // leading `_void`. A new keyword usable in expressions must be added.
    return t == VCT_KW_VOID || t == VCT_KW_CLASS || t == VCT_KW_POINTER || t == VCT_KW_NULL ||
           t == k_tok_void_value || t == VCT_KW_SUPER;
}

// Tokens after which an expression goes on to the next input line.
bool continues_line(int t)
{
    // Matters only outside brackets in an expression that ends with its line: `a +` reads on,
    // while a line ending in a name is complete even if the next one starts with an operator.
    switch (t) {
    case '&': case '*': case '+': case ',': case '-': case '/': case ':': case '<': case '=':
    case '>': case '?': case '@': case '\\': case '^': case '|': case VCT_EQ: case VCT_NE:
    case VCT_LE: case VCT_GE: case VCT_EQ_EL: case VCT_GT_EL: case VCT_GE_EL: case VCT_LT_EL:
    case VCT_LE_EL: case VCT_NE_EL: case VCT_DIV_EL: case VCT_MUL_EL: case VCT_ADD_EL:
    case VCT_SUB_EL: case VCT_OR_EL: case VCT_AND_EL:
        return true;
    default:
        return false;
    }
}

// Whether a '-', '*' or '&' after token t is a prefix operator (unary minus,
// dereference, address-of) rather than a binary one: t is an operator, so no
// operand ends there. The comparisons and '#' bind more tightly than '&' (and
// '#' than '*' and '-'), so a split at a binary '&' is tried while they are
// still in the range: `p == &x` compares with an address.
bool makes_prefix(int t)
{
    switch (t) {
    case '!': case '&': case '*': case '+': case '-': case '/': case '@': case '^':
    case VCT_DIV_EL: case VCT_MUL_EL: case VCT_ADD_EL: case VCT_SUB_EL: case VCT_AND_EL:
    case VCT_POW_EL:
    case VCT_EQ: case VCT_NE: case VCT_LE: case VCT_GE: case '<': case '>':
    case VCT_EQ_EL: case VCT_NE_EL: case VCT_GT_EL: case VCT_GE_EL: case VCT_LT_EL: case VCT_LE_EL:
    case '#': case '|': case VCT_OR_EL: case ',': case '\\': case '=':
        return true;
    default:
        return false;
    }
}

bool is_opener(int t) { return t == '(' || t == '[' || t == VCT_RANGE_OPEN; }
bool is_closer(int t) { return t == ')' || t == ']' || t == VCT_RANGE_CLOSE; }

int closer_of(int opener) { return opener == '(' ? (int)')' : opener == '[' ? (int)']' : (int)VCT_RANGE_CLOSE; }

const char* bracket_text(int t)
{
    switch (t) {
    case '(': return "(";
    case ')': return ")";
    case '[': return "[";
    case ']': return "]";
    case VCT_RANGE_OPEN: return "[|";
    default: return "|]";
    }
}

// A scratch block for a token's value.
void* token_block(int n)
{
    void* p = nobj_create("", NK_VIMA_WORK, 0, n);
    if (!p) vc_fail("no room to add more literals");
    return p;
}

// The value block now belongs to the context, and vc_compile_expression frees whatever is still
// there at the end. Operators and brackets carry null.
void store_token(vc_expr_ctx* ctx, int code, void* value)
{
    if (ctx->ntok >= VC_EXPR_SLOTS - 1) vc_fail("too many tokens");
    ctx->tok[ctx->ntok].code = code;
    ctx->tok[ctx->ntok].value = value;
    ++ctx->ntok;
}

void store_missing_literal(vc_expr_ctx* ctx)
{
    double* x = static_cast<double*>(token_block((int)sizeof(double)));
    *x = MISSING_DOT;
    store_token(ctx, VCT_NUMBER, x);
}

[[noreturn]] void not_in_expression()
{
    const vc_lexer_state& s = vc_lexer.s;
    char found[VC_TEXT_BYTES + 3];
    snprintf(found, sizeof found, "'%s'", s.text);
    out_print_error(found);
    out_print_error(" found where ");
    vc_print_token_description(VCT_ANY);
    out_print_error(" expected\n");
    vc_abandon();
}

// The position of the bracket that closes the opener at `open`, or -1.
int matching_close(const vc_expr_ctx* ctx, int open, int end)
{
    // `open` must be the position of an opener. All bracket kinds are counted alike, which relies
    // on vc_check_brackets having matched them. For `(a)+(b)` the search from the first token
    // gives position 2, not the last, so the range is not mistaken for one bracketed expression.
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

void emit_real_literal(int opcode, double x)
{
    vc_emit((uint32_t)opcode);
    // The operand is the value's index in the real pool until vc_place_literals replaces it by the
    // address of the double.
    vc_add_fixup(VC_FIX_REAL);
    vc_emit((uint32_t)vc_add_real_literal(x));
}

int scalar_of(int eltype) { return vc_type_find_or_add(&vc_work->types, eltype, VO_SCALAR, 0); }
int matrix_of(int eltype) { return vc_type_find_or_add(&vc_work->types, eltype, VO_MATRIX, 0); }

// A range compiled with the caller's comma rule restored afterwards.
void compile_keeping_comma(vc_expr_ctx* ctx, int first, int end)
{
    // A bracketed subrange switches the flag on and leaves it on. Without the restore, compiling
    // `(a, b)` in one operand would change how commas in the next operand are read.
    uint8_t comma = ctx->comma_is_operator;
    vc_compile_subexpr(ctx, first, end);
    ctx->comma_is_operator = comma;
}

// A jump whose target is not known yet: its placeholder's position.
int emit_forward_jump(int opcode)
{
    vc_emit((uint32_t)opcode);
    // The word is marked as an address from the start, so vc_resolve_tags does not take the
    // placeholder 0 for a tag index. land_jump must fill it in later.
    vc_add_fixup(VC_FIX_ADDRESS);
    int at = vc_work->unit.pc;
    vc_emit(0);
    return at;
}

// Call this when the next instruction to be emitted is the jump's target, because the current pc
// is what gets stored.
void land_jump(int at) { vc_work->unit.code[at] = (uint32_t)vc_work->unit.pc; }

// The code is laid out as condition, JUMP_FALSE to the second arm, first arm, jump to the end,
// second arm. As the split is the rightmost '?', all that stands left of it is the condition: `a ?
// b : c ? d : e` groups as `(a ? b : c) ? d : e`.
void compile_conditional(vc_expr_ctx* ctx, int first, int split, int end)
{
    compile_keeping_comma(ctx, first, split);
    vc_check_condition();
    vc_type_pop();
    int to_second = emit_forward_jump(OP_JUMP_FALSE);
    int colon = vc_find_operator(ctx, split + 1, end, ':');
    if (colon < 0) vc_fail("? :  matching ':' not found");
    compile_keeping_comma(ctx, split + 1, colon);
    // Only one arm runs, so each arm's type is popped and a single type is pushed for both at the
    // end.
    int first_type = vc_type_pop();
    // OP_LOOP serves here as an unconditional forward jump over the second arm.
    int to_end = emit_forward_jump(OP_LOOP);
    land_jump(to_second);
    compile_keeping_comma(ctx, colon + 1, end);
    int second_type = vc_type_pop();
    land_jump(to_end);
    // Two real scalars keep that type, while a real scalar and a string scalar give a transmorphic
    // matrix, because which arm runs is not known at compile time.
    vc_type_push(vc_type_equal(first_type, second_type) ? first_type : matrix_of(VT_TRANSMORPHIC));
    ctx->suppress_display = 0;
}

// `C::f(` where C is a class with a static function f (and f is no local
// variable): a static member call rather than a range.
bool static_call_shape(const vc_expr_ctx* ctx, int split, int end)
{
    // Only the right side needs a bounds test: vc_find_operator never returns the first token of a
    // range, so split - 1 is always within it.
    if (split + 2 >= end) return false;
    if (ctx->tok[split - 1].code != VCT_NAME || ctx->tok[split + 1].code != VCT_NAME ||
        ctx->tok[split + 2].code != '(')
        return false;
    const char* cls = static_cast<const char*>(ctx->tok[split - 1].value);
    const char* member = static_cast<const char*>(ctx->tok[split + 1].value);
    int local = vc_lookup_symbol(member, VC_CLASS_VARIABLE);
    if (local >= 0 && vc_work->symbols.sym[local].storage != VC_STORE_EXTERNAL) return false;
    vc_class_facts facts{};
    if (g_vc_hooks.class_facts(cls, &facts) != 0 || !g_vc_hooks.class_member) return false;
    vc_class_member_info m{};
    // Tells the lookup whether it is made from the class's own code, since a member may not be
    // visible from elsewhere.
    int inside = strcmp(cls, vc_work->unit.class_name) == 0;
    return g_vc_hooks.class_member(cls, member, 1, inside, &m) == 0 && m.function && m.is_static;
}

bool compile_binary(vc_expr_ctx* ctx, int first, int end)
{
    for (const operator_record* op = k_operators; op->token != VCT_ANY; ++op) {
        int split = vc_find_operator(ctx, first, end, op->token);
        if (split < 0) continue;
        if (op->token == '=') {
            // The right side is compiled before the target, so its value and type are already on
            // the stacks when the assignment is compiled.
            compile_keeping_comma(ctx, split + 1, end);
            vc_compile_assignment(ctx, first, split);
            ctx->suppress_display = 1;
            return true;
        }
        if (op->token == '?') {
            compile_conditional(ctx, first, split, end);
            return true;
        }
        // Going on with the tighter operators lets `a + C::f(x)` split at '+', after which
        // vc_compile_subexpr recognises `C::f(x)` as a static call. Splitting here would build a
        // range from `a + C` to `f(x)`.
        if (op->token == VCT_COLONS && static_call_shape(ctx, split, end)) continue;
        compile_keeping_comma(ctx, first, split);
        compile_keeping_comma(ctx, split + 1, end);
        // The rule reads both operand types from the stack, so it has to run before the two pops.
        int result = vc_operator_result_type(op->rule, op->text);
        vc_type_pop();
        vc_type_pop();
        vc_type_push(result);
        vc_emit((uint32_t)op->opcode);
        ctx->suppress_display = 0;
        return true;
    }
    return false;
}

bool compile_power(vc_expr_ctx* ctx, int first, int end)
{
    int opcode = OP_POW_EL;
    // ":^" is looked for first and so binds more loosely than '^': `a :^ b ^ c` is a :^ (b ^ c).
    int split = vc_find_operator(ctx, first, end, VCT_POW_EL);
    if (split < 0) {
        opcode = OP_POW;
        split = vc_find_operator(ctx, first, end, '^');
    }
    if (split < 0) return false;
    // The minus signs that start the range negate the power, not its base;
    // a "--" (one token to the tokenizer) counts as two of them.
    int base = first, minus = 0;
    while (base < split && (ctx->tok[base].code == '-' || ctx->tok[base].code == VCT_DEC)) {
        minus += ctx->tok[base].code == VCT_DEC ? 2 : 1;
        ++base;
    }
    // For `-a^2` the base starts at a and one minus is counted, giving a, 2, power, negate. `-2^2`
    // is also handled here, ahead of the negative-literal case, so it gives -4.
    compile_keeping_comma(ctx, base, split);
    compile_keeping_comma(ctx, split + 1, end);
    vc_type_pop();
    vc_type_pop();
    vc_type_push(matrix_of(VT_TRANSMORPHIC));
    vc_emit((uint32_t)opcode);
    // Pairs of minus signs cancel, so `--a^2` emits no negation at all.
    if (minus & 1) vc_emit(OP_NEG);
    ctx->suppress_display = 0;
    return true;
}

bool is_literal(int t) { return t == VCT_NUMBER || t == VCT_IMAG; }

void compile_literal(vc_expr_ctx* ctx, int at, bool negated)
{
    double x = *static_cast<const double*>(ctx->tok[at].value);
    // A missing value has no negative, so whichever one was written becomes the plain missing
    // value.
    if (negated) x = is_missing(x) ? MISSING_DOT : -x;
    if (ctx->tok[at].code == VCT_IMAG) {
        vc_type_push(scalar_of(VT_COMPLEX));
        emit_real_literal(OP_PUSH_IMAG, x);
        return;
    }
    vc_type_push(scalar_of(VT_REAL));
    // The three short instructions need neither an operand nor a pool entry. Negated literals stay
    // out of them, so `-0` goes to the pool with its sign instead of becoming PUSH_ZERO.
    if (!negated && x == 0.0) {
        vc_emit(OP_PUSH_ZERO);
    } else if (!negated && x == 1.0) {
        vc_emit(OP_PUSH_ONE);
    } else if (!negated && x == MISSING_DOT) {
        vc_emit(OP_PUSH_MISSING);
    } else {
        emit_real_literal(OP_PUSH_REAL, x);
    }
}

// Prefix `*`, `&`, `-` and `!` over the rest of the range.
bool compile_prefix(vc_expr_ctx* ctx, int first, int end)
{
    // Binary and power splits have already failed when this runs, so everything after the prefix
    // is its operand. Subscripts and calls are tested later, which makes `*p[1]` dereference p[1]
    // and `-f(x)` negate the result of the call.
    int t = ctx->tok[first].code;
    if (t != '*' && t != '&' && t != '-' && t != '!') return false;
    // Exactly `&f()` means the address of the function f. `&f(x)` has more tokens and takes the
    // general path, giving the address of the call's result.
    if (t == '&' && end - first == 4 && ctx->tok[first + 1].code == VCT_NAME &&
        ctx->tok[first + 2].code == '(' && ctx->tok[first + 3].code == ')') {
        vc_compile_function_address(ctx, first, end);
        return true;
    }
    compile_keeping_comma(ctx, first + 1, end);
    // The operand's type stays on the stack until the result type is known, because the checks
    // below read it there.
    int operand = vc_type_peek(0);
    int result;
    int opcode;
    switch (t) {
    case '*':
        result = vc_deref_type("* (deref.)");
        opcode = OP_DEREF;
        break;
    case '&':
        result = vc_type_pointer_to(&vc_work->types, VO_SCALAR, 0, operand);
        opcode = OP_ADDR;
        break;
    case '-':
        vc_check_negatable();
        // negation keeps a complex operand complex
        result = vc_work->types.rec[operand].eltype == VT_COMPLEX
                     ? vc_type_find_or_add(&vc_work->types, VT_COMPLEX, vc_work->types.rec[operand].orgtype,
                                           vc_work->types.rec[operand].function)
                     : vc_real_of(operand);
        opcode = OP_NEG;
        break;
    default:
        vc_check_real_operand("! (not)");
        result = vc_real_of(operand);
        opcode = OP_NOT;
        break;
    }
    vc_type_pop();
    vc_type_push(result);
    vc_emit((uint32_t)opcode);
    return true;
}

// What follows a member link, the object being on the stack: a member name,
// a member call, or `super` (the parent class of the object).
void compile_member_reference(vc_expr_ctx* ctx, int first, int end)
{
    const vc_expr_token* tok = ctx->tok;
    // One-token names are taken first, so the next test reads tok[first + 1] only when a second
    // token exists.
    if (first < end && tok[first].code == VCT_NAME && end - first == 1) {
        vc_compile_member(ctx, static_cast<const char*>(tok[first].value));
    } else if (first < end && tok[first].code == VCT_NAME && tok[first + 1].code == '(') {
        vc_compile_member_call(ctx, first, end);
    } else if (first < end && tok[first].code == VCT_KW_SUPER && end - first == 1) {
        vc_compile_parent_step(ctx);
    } else {
        vc_fail("invalid structure reference");
    }
}

// `e.rest` and `e->rest`, split at the rightmost member link at depth 0.
bool compile_member_access(vc_expr_ctx* ctx, int first, int end)
{
    int last = ctx->tok[end - 1].code;
    // vc_find_operator does not examine the last token of a range, so a dangling link as in `a.`
    // must be caught here.
    if (end - first >= 2 && (last == VCT_MEMBER_DOT || last == VCT_ARROW)) vc_fail("invalid structure reference");
    int split = vc_find_operator(ctx, first, end, VCT_MEMBER_DOT);
    int arrow = vc_find_operator(ctx, first, end, VCT_ARROW);
    // Taking the rightmost link of either kind makes chains group from the left: `p->q.r` compiles
    // `p->q` as the object and then takes r from it.
    if (arrow > split) split = arrow;
    if (split < 0) return false;
    int rest = split + 1;
    int next = rest < end ? ctx->tok[rest].code : VCT_EOL;
    if (ctx->tok[split].code == VCT_ARROW) {
        compile_keeping_comma(ctx, first, split);
        int object = vc_type_peek(0);
        if (vc_work->types.rec[object].eltype != VT_POINTER)
            vc_type_expected("-> (pointing to)", object, "pointer");
        // `p->x` works as `(*p).x`: the pointer's type is replaced by its pointee to match the
        // dereference emitted below, and only then is it checked to be a structure.
        int pointee = vc_work->types.rec[object].pointee;
        vc_type_pop();
        vc_type_push(pointee);
        vc_emit(OP_DEREF);
        vc_check_struct_operand("exp->exp");
    } else {
        if (next != VCT_NAME && next != VCT_KW_SUPER) vc_fail("invalid structure reference");
        compile_keeping_comma(ctx, first, split);
        vc_check_struct_operand("exp.exp");
    }
    compile_member_reference(ctx, rest, end);
    return true;
}

}  // namespace

// ---- the type stack ----

void vc_type_push(int type)
{
    if (g_types.depth >= VC_TYPE_STACK_DEPTH - 1) vc_fail("expression too long");
    g_types.entry[g_types.depth++] = type;
}

int vc_type_pop()
{
    // An empty stack here means that some compile step popped more types than were pushed; it is
    // an internal check rather than a user's mistake.
    if (g_types.depth <= 0) vc_failf("expr. stack misaligned, n=%d", g_types.depth);
    return g_types.entry[--g_types.depth];
}

// 0 is the top entry. With both operands of a binary operator compiled, 0 is the right one and 1
// the left.
int vc_type_peek(int below)
{
    if (below < 0 || below >= g_types.depth) vc_failf("expr. stack misaligned, n=%d", g_types.depth);
    return g_types.entry[g_types.depth - 1 - below];
}

void vc_type_stack_open()
{
    g_types.entry = static_cast<int32_t*>(
        nobj_create("", NK_VIMA_WORK, 0, VC_TYPE_STACK_DEPTH * (int)sizeof(int32_t)));
    if (!g_types.entry) vc_abandon();
    g_types.depth = 0;
}

void vc_type_stack_close()
{
    // Clearing the pointer afterwards makes a second close harmless.
    if (g_types.entry) nobj_free(g_types.entry);
    g_types.entry = nullptr;
    g_types.depth = 0;
}

// ---- collecting and checking ----

void vc_collect_tokens(vc_expr_ctx* ctx, int terminator)
{
    // Starts at the lexer's current token and stops at the terminator outside all brackets. The
    // terminator is consumed but not stored, leaving the lexer on the token after it.
    ctx->ntok = 0;
    int depth = 0;
    for (;;) {
        int t = vc_lexer.s.tok;
        if (t == VCT_EOL) {
            int last = ctx->ntok ? ctx->tok[ctx->ntok - 1].code : 0;
            // A line end is skipped inside an open bracket, when the expression ends with
            // something other than a line end, or after an operator that needs a right side.
            if (depth > 0 || terminator != '\n' || continues_line(last)) {
                vc_skip_newlines();
                continue;
            }
        }
        if (depth == 0 && (t == terminator || (terminator == '\n' && t == ';'))) {
            vc_next_token();
            return;
        }
        int last = ctx->ntok ? ctx->tok[ctx->ntok - 1].code : 0;
        // `new` after a member link names the member function (which the
        // member call then refuses)
        if (t == k_tok_new && (last == VCT_MEMBER_DOT || last == VCT_ARROW)) t = VCT_NAME;
        // `_void` may head a statement only as the target the assignment
        // then refuses by name.
        const bool void_target = t == VCT_KW__VOID && ctx->ntok == 0;
        if (t == VCT_EOL || t == VCT_ANY || (t >= 200 && !expression_keyword(t) && !void_target))
            not_in_expression();
        // A'B is A'*B; x[,j] and x[i,] subscript with a missing value
        if (last == '\'' && (t == '(' || t == VCT_NAME)) store_token(ctx, '*', nullptr);
        // `x[,2]` is stored as `x[.,2]` and `x[1,]` as `x[1,.]`, so the subscript compiler finds
        // an operand on both sides of the comma.
        if ((last == ',' && t == ']') || (last == '[' && t == ',')) store_missing_literal(ctx);
        void* value = nullptr;
        if (t == VCT_NUMBER || t == VCT_IMAG) {
            double* x = static_cast<double*>(token_block((int)sizeof(double)));
            *x = vc_lexer.s.number;
            value = x;
        } else if (t == VCT_STRING) {
            value = vc_lexer.s.string;
            // The string block now belongs to the token. Clearing the lexer's pointer leaves it
            // with a single owner.
            vc_lexer.s.string = nullptr;
        } else if (t == VCT_NAME) {
            int n = (int)strlen(vc_lexer.s.text) + 1;
            // The lexer's text is overwritten by the next token, so each name needs a copy of its
            // own.
            value = token_block(n);
            memcpy(value, vc_lexer.s.text, (size_t)n);
        }
        store_token(ctx, t, value);
        if (is_opener(t)) ++depth;
        // A surplus closer leaves the depth at 0 instead of taking it negative; vc_check_brackets
        // then reports it.
        if (is_closer(t) && depth > 0) --depth;
        vc_next_token();
    }
}

void vc_check_brackets(vc_expr_ctx* ctx)
{
    // Works as a stack of the closers still owed: `(a]` pushes ')' and then fails on ']'. Later
    // steps count nesting without comparing bracket kinds, so this check has to come before any
    // compiling.
    int expected[VC_EXPR_SLOTS];
    int open = 0;
    for (int i = 0; i < ctx->ntok; ++i) {
        int t = ctx->tok[i].code;
        if (is_opener(t)) {
            if (open >= VC_EXPR_SLOTS - 1) vc_fail("expression too long");
            expected[open++] = closer_of(t);
        } else if (is_closer(t)) {
            if (open == 0) vc_failf("too many '%s'", bracket_text(t));
            if (expected[open - 1] != t)
                vc_failf("%s found where %s expected", bracket_text(t), bracket_text(expected[open - 1]));
            --open;
        }
    }
    if (open) vc_fail("too many '(', '[', or '['");
}

void vc_compile_tokens(vc_expr_ctx* ctx, int count)
{
    vc_type_stack_open();
    vc_compile_range(ctx, 0, count);
    // Each complete expression must leave exactly one type, matching its one run-time value. Even
    // `VOID` pushes a type to satisfy this.
    if (g_types.depth != 1) vc_failf("expr. stack misaligned, n=%d", g_types.depth);
    vc_type_stack_close();
}

void vc_flush_postponed(vc_expr_ctx* ctx)
{
    // Increments and decrements put off during compilation are emitted after the whole expression,
    // in the order they were noted, so the expression itself uses the values from before the
    // change.
    for (int i = 0; i < ctx->npostponed; ++i) {
        vc_emit(ctx->postponed_inc[i] ? OP_INC_VAR : OP_DEC_VAR);
        vc_emit((uint32_t)ctx->postponed_slot[i]);
    }
    ctx->npostponed = 0;
}

// Order matters: brackets are checked before ranges are compiled, and token values stay allocated
// until all code is emitted, because the range compilers read names and numbers from them. The
// result is 1 when the value should not be displayed, as after an assignment or a `(void)` prefix.
int vc_compile_expression(int terminator)
{
    vc_expr_ctx ctx;
    ctx.ntok = 0;
    ctx.npostponed = 0;
    ctx.suppress_display = 0;
    ctx.comma_is_operator = 1;
    vc_collect_tokens(&ctx, terminator);
    vc_check_brackets(&ctx);
    vc_compile_tokens(&ctx, ctx.ntok);
    vc_flush_postponed(&ctx);
    for (int i = 0; i < ctx.ntok; ++i)
        if (ctx.tok[i].value) nobj_free(ctx.tok[i].value);
    return ctx.suppress_display;
}

// ---- compiling ranges ----

namespace {

void break_poll()
{
    // A reported break abandons the unit only in the compile phase; in other phases it is ignored
    // here.
    if (poll_step() && g_vima.phase == VIMA_PHASE_COMPILE) {
        out_print_error("--Break--\n");
        vc_abandon();
    }
}

}  // namespace

void vc_compile_range(vc_expr_ctx* ctx, int first, int end)
{
    break_poll();
    if (end - first > 2 && ctx->tok[first].code == '(' && ctx->tok[first + 1].code == VCT_KW_VOID &&
        ctx->tok[first + 2].code == ')') {
        vc_compile_range(ctx, first + 3, end);
        // Set after the inner range is compiled, because compiling operators and operands resets
        // the flag to 0.
        ctx->suppress_display = 1;
        return;
    }
    compile_keeping_comma(ctx, first, end);
    break_poll();
}

int vc_find_operator(vc_expr_ctx* ctx, int first, int end, int token)
{
    // With the flag off a comma separates items rather than joining columns, so no split at a
    // comma is offered.
    if (token == ',' && !ctx->comma_is_operator) return -1;
    // The scan starts at end - 2, so a closer in last position must be counted beforehand. In `a +
    // (b - c)` the depth starts at 1, the inner '-' is passed over and '+' is found.
    int depth = end - first >= 1 && is_closer(ctx->tok[end - 1].code) ? 1 : 0;
    // Running from the right returns the second '-' of `a - b - c`, which groups it as (a - b) -
    // c. The first token is left out because a binary operator needs something on its left.
    for (int i = end - 2; i > first; --i) {
        int t = ctx->tok[i].code;
        if (is_closer(t)) {
            ++depth;
        } else if (is_opener(t)) {
            --depth;
        } else if (depth == 0 && t == token) {
            // In `a * -b` the '-' follows an operator and is skipped, so the range splits at '*'
            // instead of leaving `a *` as a left side.
            if ((t == '-' || t == '*' || t == '&') && makes_prefix(ctx->tok[i - 1].code)) continue;
            return i;
        }
    }
    return -1;
}

void vc_compile_subexpr(vc_expr_ctx* ctx, int first, int end)
{
    // The order of the cases below is the grammar: each one relies on the earlier ones having
    // failed, so moving a case changes how expressions group. An empty range comes, for example,
    // from `()`.
    if (end <= first) vc_fail("nothing found where subexp expected");
    const vc_expr_token* tok = ctx->tok;
    int n = end - first;
    int t0 = tok[first].code;
    int tlast = tok[end - 1].code;

    // (e): the inside, with ',' joining columns
    if (t0 == '(' && matching_close(ctx, first, end) == end - 1) {
        // The flag is not restored here; callers that need the old value go through
        // compile_keeping_comma.
        ctx->comma_is_operator = 1;
        vc_compile_subexpr(ctx, first + 1, end - 1);
        return;
    }
    if (compile_binary(ctx, first, end)) return;
    if (compile_power(ctx, first, end)) return;
    if (tlast == '\'') {
        // The power split came first, so the quote in `a^b'` belongs to b alone. Prefix operators
        // come later, so `-a'` transposes the negated value.
        compile_keeping_comma(ctx, first, end - 1);
        vc_emit(OP_TRANSPOSE);
        return;
    }
    if (t0 == VCT_STRING) {
        if (n != 1) vc_fail("invalid expression");
        vc_type_push(scalar_of(VT_STRING));
        vc_emit(OP_PUSH_STRING);
        vc_add_fixup(VC_FIX_STRING);
        // The token's pointer is passed by address, and vc_compile_expression later frees token
        // values that are not null. Whether this block is freed there depends on what the call
        // leaves in the pointer.
        vc_emit((uint32_t)vc_add_string_literal(reinterpret_cast<char**>(&ctx->tok[first].value)));
        ctx->suppress_display = 0;
        return;
    }
    if (is_literal(t0)) {
        if (n != 1) vc_fail("invalid expression");
        compile_literal(ctx, first, false);
        ctx->suppress_display = 0;
        return;
    }
    if (t0 == '-' && n >= 2 && is_literal(tok[first + 1].code)) {
        // No operator was found in the range, so further tokens mean two operands side by side.
        // Alone, `-3` becomes a single literal rather than a push and a negation.
        if (n != 2) vc_fail("invalid expression");
        compile_literal(ctx, first + 1, true);
        ctx->suppress_display = 0;
        return;
    }
    // (e)(args): a call through a pointer
    if (t0 == '(') {
        // In `(*f)(x)` the first bracket closes at 3 and the one at 4 closes at the end, so this
        // is a call. `(p)(x)[1]` does not end there and falls through to the subscript case.
        int close = matching_close(ctx, first, end);
        if (close > first && close + 1 < end && tok[close + 1].code == '(' &&
            matching_close(ctx, close + 1, end) == end - 1) {
            vc_compile_pointer_call(ctx, first, end);
            return;
        }
    }
    if (compile_prefix(ctx, first, end)) {
        ctx->suppress_display = 0;
        return;
    }
    if (tlast == ']' || tlast == VCT_RANGE_CLOSE) {
        // Tested before calls and member links, so that in `f(x)[1]` and `a.b[2]` everything
        // before the final bracket is what gets subscripted.
        vc_compile_subscript(ctx, first, end);
        ctx->suppress_display = 0;
        return;
    }
    if ((t0 == VCT_COLONS && n >= 3 && tok[first + 1].code == VCT_NAME && tok[first + 2].code == '(') ||
        (t0 == VCT_NAME && n >= 4 && tok[first + 1].code == VCT_COLONS && tok[first + 2].code == VCT_NAME &&
         tok[first + 3].code == '(')) {
        // A leading `::` is never found as a binary operator, and compile_binary has passed over
        // `C::f(`, so both forms arrive here whole.
        vc_compile_static_call(ctx, first, end);
        return;
    }
    if (t0 == VCT_NAME && n >= 2 && tok[first + 1].code == '(') {
        // Only the first two tokens are tested, so the range may run on past the call, as in
        // `f(x).b`, and vc_compile_call receives all of it. The display flag is whatever that call
        // leaves.
        vc_compile_call(ctx, first, end);
        return;
    }
    if (t0 == VCT_INC || t0 == VCT_DEC || tlast == VCT_INC || tlast == VCT_DEC) {
        // Tested before member links, so `a.b++` reaches the increment code with `a.b` complete.
        vc_compile_incdec(ctx, first, end);
        return;
    }
    if (compile_member_access(ctx, first, end)) {
        ctx->suppress_display = 0;
        return;
    }
    if (n == 1 && t0 == VCT_NAME) {
        vc_compile_variable(ctx, static_cast<const char*>(tok[first].value));
        ctx->suppress_display = 0;
        return;
    }
    if (n == 1 && t0 == VCT_KW_SUPER) {
        vc_compile_super(ctx);
        ctx->suppress_display = 0;
        return;
    }
    if (t0 == k_tok_void_value || t0 == VCT_KW_NULL) {
        if (n != 1) vc_fail("invalid expression");
        if (t0 == VCT_KW_NULL) {
            vc_type_push(vc_type_pointer_default(VO_MATRIX));
            vc_emit(OP_PUSH_NULL);
        } else {
            vc_type_push(vc_type_find_or_add(&vc_work->types, VT_REAL, VO_VOID, 0));
            vc_emit(OP_PUSH_VOID);
        }
        ctx->suppress_display = 0;
        return;
    }
    if (t0 == '(' && n >= 5 && tok[first + 1].code == VCT_KW_CLASS && tok[first + 2].code == VCT_NAME &&
        tok[first + 3].code == ')') {
        vc_compile_class_cast(ctx, first, end);
        return;
    }
    if (t0 == '(' && n >= 4 && tok[first + 1].code == VCT_KW_POINTER && tok[first + 2].code == ')') {
        vc_compile_pointer_cast(ctx, first, end);
        return;
    }
    // `_void` was let in only as an assignment's target.
    if (t0 == VCT_KW__VOID) vc_fail("'_void' found where almost anything else expected");
    // Reached, for example, by `a b`: two operands with no operator between them fit none of the
    // cases above.
    vc_fail("expression invalid");
}
