// Calls in expressions: argument lists (also used for subscript lists),
// calls of built-ins checked against the built-in table, calls of Vima
// functions through their function symbols, calls through pointers, the
// address of a function, static member calls, and the two casts.
#include "vima/compiler/vc_call.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "vima/builtins/builtin_table.h"
#include "vima/compiler/vc.h"
#include "vima/compiler/vc_expr.h"
#include "vima/vm/opcodes.h"
#include "vima/compiler/vc_hooks.h"

namespace {

enum {
    // Versions are held times 100, so 1000 is version 10. Both tests are strict: at exactly 1000
    // `date` is already the newer form and `Binomial` is still a built-in.
    DATE_VERSION = 1000,        // below it `date` is the older form
    BINOMIAL_VERSION = 1000     // above it `Binomial` is no built-in
};

const char* name_at(const vc_expr_ctx* ctx, int at) { return static_cast<const char*>(ctx->tok[at].value); }

int transmorphic_matrix() { return vc_type_find_or_add(&vc_work->types, VT_TRANSMORPHIC, VO_MATRIX, 0); }

bool is_opener(int code) { return code == '(' || code == '[' || code == VCT_RANGE_OPEN; }
bool is_closer(int code) { return code == ')' || code == ']' || code == VCT_RANGE_CLOSE; }

// The position of the bracket that closes the one at `open`, or -1 before end.
int matching_close(const vc_expr_ctx* ctx, int open, int end)
{
    // `open` must be the position of an opener: it raises depth to 1, and the closer that brings
    // depth back to 0 is the match. For `(a[1])` depth runs 1, 2, 1, 0 and the last token is
    // returned.
    int depth = 0;
    for (int i = open; i < end; ++i) {
        int c = ctx->tok[i].code;
        if (is_opener(c)) {
            ++depth;
        } else if (is_closer(c) && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// Compiles [first, end) as one value, keeping the caller's comma rule.
void compile_part(vc_expr_ctx* ctx, int first, int end)
{
    uint8_t comma = ctx->comma_is_operator;
    vc_compile_range(ctx, first, end);
    ctx->comma_is_operator = comma;
}

// One argument of the form @name(): the function held by its symbol.
void compile_function_argument(vc_expr_ctx* ctx, int first, int end)
{
    const vc_expr_token* tok = ctx->tok;
    // The form is exactly four tokens: `@`, the name, `(` and `)`. The length is tested first so
    // that the token reads stay inside the argument.
    if (end - first != 4 || tok[first + 1].code != VCT_NAME || tok[first + 2].code != '(' ||
        tok[first + 3].code != ')')
        vc_fail("invalid &fcn()");
    const char* name = name_at(ctx, first + 1);
    // A built-in is called by its table index and not through a symbol slot, so there is no slot
    // to push for it.
    if (vc_find_builtin(name) >= 0) vc_failf("%s() built-in, may not evaluate address", name);
    int slot = vc_use_symbol(name, VC_ACCESS_READ, VC_CLASS_FUNCTION);
    vc_type_push(transmorphic_matrix());
    vc_emit(OP_PUSH_VAR2);
    vc_emit((uint32_t)slot);
}

// Works on the compile-time type stack only and emits no code. A call drops its operand types here
// before it pushes its result type.
void pop_types(int n)
{
    for (int i = 0; i < n; ++i) vc_type_pop();
}

// True when class `cls` is `base` or has it among its ancestors.
bool class_is_a(const char* cls, const char* base)
{
    // A local copy, because each round overwrites it with the parent's name. An empty parent name
    // ends the walk, and the bound of 256 ends it if the chain of parents loops.
    char name[VC_UNIT_NAME_BYTES];
    snprintf(name, sizeof name, "%s", cls);
    for (int depth = 0; depth < 256 && name[0]; ++depth) {
        // Tested before the lookup, so a class counts as its own base without its definition being
        // needed.
        if (strcmp(name, base) == 0) return true;
        vc_class_facts facts{};
        if (g_vc_hooks.class_facts(name, &facts) != 0) return false;
        snprintf(name, sizeof name, "%s", facts.parent);
    }
    return false;
}

// Prints a paragraph in the error class and abandons the unit.
[[noreturn]] void fail_paragraph(const char* text)
{
    char para[320];
    snprintf(para, sizeof para, "{p}%s{p_end}\n", text);
    // The class and colour are set before the text is printed, so that it comes out as an error.
    out_msg_class = OUT_ERROR;
    out_set_class_color();
    out_print_qmrk(para);
    vc_abandon();
}

}  // namespace

int vc_find_builtin(const char* name)
{
    // Tested before the table is searched: with -1 the callers take the name for an ordinary Vima
    // function.
    if (kern_version > BINOMIAL_VERSION && strcmp(name, "Binomial") == 0) return -1;
    const vb_builtin_record* rec = vb_builtin_find(name);
    if (!rec) return -1;
    // Only `date` has a second record of its name right after the first:
    // the older form, which versions below 10 call.
    if (kern_version < DATE_VERSION) {
        if (const vb_builtin_record* older = vb_builtin_next_form(rec)) rec = older;
    }
    // The position in vb_builtin_records, which compile_plain_call uses to get the record back. It
    // is not the operand of OP_CALL_BUILTIN; that one is the record's own `index`.
    return (int)(rec - vb_builtin_records);
}

int vc_compile_args(vc_expr_ctx* ctx, int first, int end)
{
    const vc_expr_token* tok = ctx->tok;
    // The bracket that closes the first one must be the last token, so `(a)(b)` is refused here.
    if (end - first < 2 || tok[first].code != '(' || matching_close(ctx, first, end) != end - 1)
        vc_fail("illegal arglist");
    if (end - first == 2) return 0;
    uint8_t comma = ctx->comma_is_operator;
    // A comma at depth 0 separates arguments, so it must not be compiled as an operator. The
    // caller's setting is put back at the end.
    ctx->comma_is_operator = 0;
    int n = 0;
    int start = first + 1, depth = 0;
    // Splits at commas of depth 0. In `(a, f(b, c))` the first comma ends `a`; the second is at
    // depth 1 and is passed over; the final bracket ends `f(b, c)`, which gives 2 arguments.
    for (int i = first + 1; i < end; ++i) {
        int c = tok[i].code;
        if (is_opener(c)) {
            ++depth;
            continue;
        }
        // The outermost closer at end - 1 is left out of the depth count, so that it reaches the
        // test below and ends the last argument.
        if (is_closer(c) && i < end - 1) {
            --depth;
            continue;
        }
        if ((c == ',' && depth == 0) || i == end - 1) {
            // For an empty argument start equals i. The first test then keeps the separator itself
            // from being read as the argument's first token.
            if (start < i && tok[start].code == '@') {
                compile_function_argument(ctx, start, i);
            } else {
                vc_compile_range(ctx, start, i);
                // Set again for the next argument, whatever the nested compile left in the flag.
                ctx->comma_is_operator = 0;
            }
            ++n;
            start = i + 1;
        }
    }
    ctx->comma_is_operator = comma;
    return n;
}

// name(args) as a built-in or a Vima function, bypassing class members.
static void compile_plain_call(vc_expr_ctx* ctx, const char* name, int args, int end)
{
    // The arguments are compiled before the name is resolved, so their code and types are already
    // in place when the call is emitted.
    int n = vc_compile_args(ctx, args, end);
    int b = vc_find_builtin(name);
    if (b >= 0) {
        const vb_builtin_record& rec = vb_builtin_records[b];
        // Only built-ins have their argument count checked at compile time. For a Vima function
        // the count just goes along as an operand of OP_CALL.
        if (n < rec.min_args || n > rec.max_args) vc_failf("wrong number of arguments for %s()", name);
        pop_types(n);
        vc_type_push(vc_type_find_or_add(&vc_work->types, rec.eltype, rec.org, 0));
        vc_emit(OP_CALL_BUILTIN);
        vc_emit((uint32_t)rec.index);
        vc_emit((uint32_t)n);
    } else {
        pop_types(n);
        // The declaration of the called function is not consulted, so its result can be anything
        // as far as the type stack knows.
        vc_type_push(transmorphic_matrix());
        int slot = vc_use_symbol(name, VC_ACCESS_READ, VC_CLASS_FUNCTION);
        vc_emit(OP_CALL);
        vc_emit((uint32_t)slot);
        vc_emit((uint32_t)n);
    }
    ctx->suppress_display = 0;
}

// Calls the static member function `owner::name` with the arguments at
// [args, end); its result has the declared type.
static void compile_static_member_call(vc_expr_ctx* ctx, const char* owner, const char* name, int type,
                                       int args, int end)
{
    int n = vc_compile_args(ctx, args, end);
    pop_types(n);
    vc_type_push(type);
    char full[2 * VC_UNIT_NAME_BYTES + 4];
    snprintf(full, sizeof full, "%s::%s", owner, name);
    // The symbol carries the full `owner::name`, which keeps it apart from a plain function with
    // the same short name.
    int slot = vc_use_symbol(full, VC_ACCESS_READ, VC_CLASS_FUNCTION);
    vc_emit(OP_CALL);
    vc_emit((uint32_t)slot);
    vc_emit((uint32_t)n);
    ctx->suppress_display = 0;
}

void vc_compile_call(vc_expr_ctx* ctx, int first, int end)
{
    const char* name = name_at(ctx, first);
    const vc_unit& u = vc_work->unit;
    vc_class_member_info m{};
    // Members are considered only while a member function is being compiled. Anything not found as
    // a member goes on to the plain call at the end.
    if (u.member && u.class_name[0] && g_vc_hooks.class_member &&
        g_vc_hooks.class_member(u.class_name, name, 1, 1, &m) == 0) {
        if (u.has_this) {
            // An unqualified call stands for `this.name(args)`: vc_compile_member_call needs the
            // object on the stack first.
            vc_compile_variable(ctx, "this");
            vc_compile_member_call(ctx, first, end);
            return;
        }
        // A static function has no `this`, so it can reach only the static functions of its class
        // by their bare name.
        if (u.static_member) {
            if (!m.is_static)
                vc_failf("%s::%s(): static function may not call nonstatic functions", u.class_name, name);
            compile_static_member_call(ctx, m.owner, name, m.type, first + 1, end);
            return;
        }
    }
    compile_plain_call(ctx, name, first + 1, end);
}

void vc_compile_static_call(vc_expr_ctx* ctx, int first, int end)
{
    const vc_expr_token* tok = ctx->tok;
    if (tok[first].code == VCT_COLONS) {
        // The leading `::` reaches past class members to a plain function, so it has a meaning
        // only inside a member function.
        if (!vc_work->unit.member) vc_fail("expression invalid");
        compile_plain_call(ctx, name_at(ctx, first + 1), first + 2, end);
        return;
    }
    const char* cls = name_at(ctx, first);
    const char* name = name_at(ctx, first + 2);
    // Only the very same class name counts as inside. Naming a parent class gives 0, even from a
    // member of a derived class.
    int inside = strcmp(cls, vc_work->unit.class_name) == 0;
    vc_class_member_info m{};
    if (!g_vc_hooks.class_member || g_vc_hooks.class_member(cls, name, 1, inside, &m) != 0)
        vc_failf("function %s() not declared in class %s", name, cls);
    if (!m.is_static) vc_failf("%s() in %s not static function", name, cls);
    // The function may have been found in a parent, and its symbol is named after that class. The
    // written class name serves when the owner is empty.
    compile_static_member_call(ctx, m.owner[0] ? m.owner : cls, name, m.type, first + 3, end);
}

void vc_compile_pointer_call(vc_expr_ctx* ctx, int first, int end)
{
    int close = matching_close(ctx, first, end);
    if (close < 0 || close + 1 >= end) vc_fail("illegal arglist");
    // The arguments go first and the pointer after them, so the pointer lies on top of the stack
    // when OP_CALL_PTR runs. That makes n + 1 types to drop.
    int n = vc_compile_args(ctx, close + 1, end);
    compile_part(ctx, first, close + 1);
    pop_types(n + 1);
    vc_type_push(transmorphic_matrix());
    vc_emit(OP_CALL_PTR);
    vc_emit((uint32_t)n);
    ctx->suppress_display = 0;
}

void vc_compile_function_address(vc_expr_ctx* ctx, int first, int end)
{
    (void)end;
    const char* name = name_at(ctx, first + 1);
    if (vc_find_builtin(name) >= 0) vc_failf("%s() built-in, may not evaluate address", name);
    vc_emit_find_fn(name);
    vc_type_push(vc_type_pointer_to(&vc_work->types, VO_SCALAR, 0, transmorphic_matrix()));
    vc_emit(OP_ADDR);
    ctx->suppress_display = 0;
}

void vc_compile_class_cast(vc_expr_ctx* ctx, int first, int end)
{
    char target[VC_UNIT_NAME_BYTES];
    snprintf(target, sizeof target, "%s", name_at(ctx, first + 2));
    // The tokens are `(`, `class`, the name and `)`, so the operand starts at the fifth.
    compile_part(ctx, first + 4, end);
    int type = vc_type_peek(0);
    const vc_type_record r = vc_work->types.rec[type];
    char text[160];
    if (r.eltype != VT_CLASS) {
        char found[80];
        snprintf(text, sizeof text, "may not cast %s to class", vc_type_text(type, found, sizeof found));
        fail_paragraph(text);
    }
    const char* cls = vc_type_sname(&vc_work->types, type);
    // Only a cast to the class itself or to an ancestor passes; a cast down to a derived class is
    // refused.
    if (!class_is_a(cls, target)) {
        snprintf(text, sizeof text, "may not cast class %s to class %s", cls, target);
        fail_paragraph(text);
    }
    // No opcode is emitted: the cast changes just the compile-time type and keeps the operand's
    // orgtype and function fields.
    vc_type_pop();
    vc_type_push(vc_type_class(&vc_work->types, target, r.orgtype, r.function));
    ctx->suppress_display = 0;
}

void vc_compile_pointer_cast(vc_expr_ctx* ctx, int first, int end)
{
    compile_part(ctx, first + 3, end);
    int type = vc_type_peek(0);
    int el = vc_work->types.rec[type].eltype;
    if (el != VT_TRANSMORPHIC && el != VT_POINTER && el != VT_STRUCT)
        vc_type_expected("(pointer)", type, "pointer or struct");
    // The shape is carried over, so a vector of structures becomes a vector of pointers.
    int org = vc_work->types.rec[type].orgtype;
    vc_type_pop();
    vc_type_push(vc_type_pointer_to(&vc_work->types, org, 0, transmorphic_matrix()));
    // Emitted for each of the three accepted element types, pointers included.
    vc_emit(OP_STRUCT_TO_PTR);
    ctx->suppress_display = 0;
}
