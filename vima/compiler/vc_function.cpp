// Function definitions and statement units: the layout of a unit's code (the
// compatibility words, the jump to the prologue, the body with its single
// return path, the prologue that checks and defaults the arguments and
// declares every local and external), the function header with its argument
// list, and the checks and notes on undeclared, unused and unset variables.
//
// The prologue comes after the body in the code because only when the body
// has been compiled are all of its symbols known; word 2 jumps to it and it
// ends by jumping back to word 4, where the body starts.
#include <cstdio>
#include <cstring>

#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/builtin_table.h"
#include "vima/compiler/vc_call.h"
#include "vima/compiler/vc_opt.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/compiler/vc_hooks.h"

namespace {

// BODY_START follows from what vc_compile_body_unit emits first: stamp at word 0, version at 1, a
// jump opcode at 2 and its address at 3. Adding or removing a word there means changing this
// constant too.
enum {
    TOKEN_NEW = 261,       // the keyword `new`, a member function's name
    BODY_START = 4,        // word index of the first body instruction
    OLDEST_VERSION = 900   // the version word is never below this
};

vc_unit& unit() { return vc_work->unit; }
int token() { return vc_lexer.s.tok; }
const vc_type_record& type_of(int index) { return vc_work->types.rec[index]; }
const vc_type_record& symbol_type(int sym) { return type_of(vc_work->symbols.sym[sym].type); }

// Column of an element type in the opcode tables: transmorphic, real and
// numeric share one; -1 for a code outside the tables.
int element_column(int eltype)
{
    // The column indexes the second dimension of k_decl_ops and k_opt_ops, so these numbers and
    // the column order of both tables must change together. Callers test for -1 before indexing.
    switch (eltype) {
    case VT_TRANSMORPHIC: case VT_REAL: case VT_NUMERIC: return 0;
    case VT_COMPLEX: return 1;
    case VT_STRING: return 2;
    case VT_POINTER: return 3;
    case VT_STRUCT: return 4;
    case VT_CLASS: return 5;
    default: return -1;
    }
}

// Row of an organisation in the opcode tables; -1 outside them.
int organisation_row(int orgtype)
{
    // A rowvector shares row 1 with a vector, so both get the same declaration and default
    // opcodes. The two are told apart in vc_emit_type_checks and emit_find_var, which have
    // separate cases for them.
    switch (orgtype) {
    case VO_MATRIX: return 0;
    case VO_VECTOR: case VO_ROWVECTOR: return 1;
    case VO_COLVECTOR: return 2;
    case VO_SCALAR: return 3;
    default: return -1;
    }
}

// Declaration opcodes by organisation row and element column.
const int k_decl_ops[4][6] = {{37, 97, 98, 108, 143, 156},
                              {99, 100, 101, 109, 144, 157},
                              {102, 103, 104, 110, 145, 158},
                              {105, 106, 107, 111, 146, 159}};
// Optional-argument default opcodes; 0 where no default exists.
const int k_opt_ops[4][6] = {{122, 123, 124, 134, 147, 160},
                             {125, 126, 127, 135, 148, 161},
                             {128, 129, 130, 136, 149, 162},
                             {131, 132, 133, 137, 0, 0}};

// The internal failure for a type code outside an opcode table: the
// organisation's own number for a bad element type, else `organisation`.
[[noreturn]] void table_failure(const char* prefix, int row, int organisation)
{
    // The row is tested first, so an organisation outside the tables wins when both codes are bad.
    // With row 2 and prefix "o" a bad element type reports "sysfail o44"; with row -1 the message
    // is "sysfail 41", as both callers pass 41.
    if (row < 0) vc_failf("sysfail %d", organisation);
    vc_failf("sysfail %s%d", prefix, 42 + row);
}

// Covers the two combinations for which k_opt_ops holds 0, struct scalar and class scalar. `what`
// is that word, and it goes into the paragraph twice.
[[noreturn]] void scalar_optional_failure(const char* what)
{
    out_msg_class = OUT_ERROR;
    out_set_class_color();
    char para[512];
    snprintf(para, sizeof para,
             "{p 0 4 2}\n"
             "%s scalars may not be received as optional arguments.{break}\n"
             "Remove the qualifier -scalar- from the argument's declaration.\n"
             "Now, if the argument is not passed, you will receive a 0 x 0\n"
             "%s and, if necessary, you can allocate it yourself.\n"
             "{p_end}\n",
             what, what);
    out_print_qmrk(para);
    vc_abandon();
}

// A note in the text class.
void note(const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    out_msg_class = OUT_TEXT;
    char line[256];
    snprintf(line, sizeof line, "note: %s%s%s%s\n", a, b, c, d);
    out_print_text(line);
}

int version_word()
{
    // The clamp works on the current setting: a kern_version of 850 is written as 900, while 1200
    // is written unchanged.
    return kern_version < OLDEST_VERSION ? OLDEST_VERSION : kern_version;
}

// Refuses a name that is already taken. With an empty program context, whatever vm_find_function
// returns counts as a clash. Inside a program, a found function without a qualifier in its name
// block is let through, so the program may define its own function of that name.
void function_exists_check(const char* name)
{
    const char* context = g_vc_hooks.program_context();
    value_object* f = vm_find_function(context, name, "");
    if (!f) return;
    if (context[0] && !(f->name_block && f->name_block->qualifier[0])) return;
    if (context[0]) vc_failf("%s.%s() already exists", context, name);
    vc_failf("%s() already exists", name);
}

// name, or (doppelganger) name
void plain_function_name()
{
    char name[VC_TEXT_BYTES];
    if (token() == '(') {
        vc_next_token();
        vc_expect_token(VCT_NAME);
        // A parenthesis before the name can hold just this one word. The form reverses the
        // built-in test: here the name must be a built-in, while in the plain form a built-in name
        // is refused.
        if (strcmp(vc_lexer.s.text, "doppelganger") != 0)
            vc_failf("'%s' found where 'doppelganger' expected", vc_lexer.s.text);
        vc_next_token();
        vc_expect_token(')');
        vc_next_token();
        vc_expect_token(VCT_NAME);
        snprintf(name, sizeof name, "%s", vc_lexer.s.text);
        function_exists_check(name);
        if (!vb_builtin_find(name)) vc_failf("%s() is not built-in", name);
    } else {
        vc_expect_token(VCT_NAME);
        snprintf(name, sizeof name, "%s", vc_lexer.s.text);
        function_exists_check(name);
        if (vb_builtin_find(name)) vc_failf("%s() is built-in", name);
    }
    snprintf(unit().name, sizeof unit().name, "%s", name);
    vc_next_token();
}

// class::name: a member function that the class definition declares, with
// the result type declared there.
void member_function_name()
{
    // Entered with the class name as the current token and `::` known to follow, which
    // function_name has checked by peeking. u.result_type must already be set, because the
    // declared result is compared with it below.
    vc_unit& u = unit();
    char cls[VC_TEXT_BYTES];
    // The text is copied out before the lexer moves on, since the next tokens are read through the
    // same vc_lexer.s state.
    snprintf(cls, sizeof cls, "%s", vc_lexer.s.text);
    vc_class_facts facts{};
    if (g_vc_hooks.class_facts(cls, &facts) != 0) vc_failf("class %s undefined", cls);
    vc_next_token();
    vc_next_token();
    // `new` has a token code of its own and would fail the test for a name, yet it is a valid
    // member function name. Its text is read from the lexer like that of other names.
    if (token() != TOKEN_NEW) vc_expect_token(VCT_NAME);
    char name[VC_TEXT_BYTES];
    snprintf(name, sizeof name, "%s", vc_lexer.s.text);
    vc_next_token();

    vc_class_member_info info{};
    // A hook that is not installed is treated like a member that is not found, so the definition
    // is refused either way.
    if (!g_vc_hooks.class_member || g_vc_hooks.class_member(cls, name, 1, 1, &info) != 0)
        vc_failf("function %s not found in class %s", name, cls);
    u.member = 1;
    u.virtual_member = info.is_virtual;
    // Virtual takes precedence over static, so a virtual member has an instance even if the
    // declaration also says static. has_this decides whether function_header adds argument 0.
    u.static_member = info.is_virtual ? 0 : info.is_static;
    u.has_this = !u.static_member;
    const vc_type_record& declared = type_of(info.type);
    const vc_type_record& result = type_of(u.result_type);
    // Element type and organisation must both agree with the class definition. Declaring `real
    // scalar` and defining `real matrix` fails on the organisation.
    if (declared.eltype != result.eltype || declared.orgtype != result.orgtype) {
        if (declared.orgtype == VO_VOID) vc_failf("%s::%s() previously declared as void", cls, name);
        vc_failf("%s::%s() previously declared as %s %s", cls, name, vc_eltype_name(declared.eltype),
                 vc_type_orgtype_name(declared.orgtype));
    }
    snprintf(u.class_name, sizeof u.class_name, "%s", cls);
    snprintf(u.name, sizeof u.name, "%s", name);
}

// The instance of a non-static member function is its argument 0, `this`,
// a scalar of the class; `this` then reads as a name in the body.
void add_this_argument()
{
    // Must run before argument_list, so that `this` gets symbol 0 and the written arguments follow
    // it. The code below relies on arguments being symbols 0 to nargs-1 and everything else
    // starting at nargs. function_header clears this_is_name again after the body.
    vc_unit& u = unit();
    int i = vc_add_symbol("this", VC_CLASS_VARIABLE, VC_STORE_ARGUMENT);
    vc_work->symbols.sym[i].type = vc_type_class(&vc_work->types, u.class_name, VO_SCALAR, 0);
    u.nargs = 1;
    vc_lexer.this_is_name = 1;
}

void function_name()
{
    if (token() == VCT_NAME && vc_peek_token() == VCT_COLONS)
        member_function_name();
    else
        plain_function_name();
}

// After `(`: [type] name [()] separated by commas, with at most one `|`
// before which the required arguments stand.
void argument_list()
{
    // Counts into u.nargs, which already is 1 when `this` was added, and leaves u.nrequired
    // negative if no `|` is seen. For `(a, | b, c)` without an instance the result is nrequired 1
    // and nargs 3.
    vc_unit& u = unit();
    vc_skip_newlines();
    if (token() == ')') {
        vc_next_token();
        return;
    }
    for (;;) {
        // The test on nrequired makes the bar count once. A second bar is not consumed here and
        // runs into the name check below.
        if (u.nrequired < 0 && token() == '|') {
            vc_next_token();
            u.nrequired = u.nargs;
        }
        ++u.nargs;
        // An argument written without a type is a transmorphic matrix, for which
        // vc_emit_type_checks emits nothing, so such an argument passes with whatever type it has.
        int type = vc_token_is_type() ? vc_parse_type()
                                      : vc_type_find_or_add(&vc_work->types, VT_TRANSMORPHIC, VO_MATRIX, 0);
        vc_expect_token(VCT_NAME);
        char name[VC_TEXT_BYTES];
        snprintf(name, sizeof name, "%s", vc_lexer.s.text);
        vc_next_token();
        int sclass = VC_CLASS_VARIABLE;
        if (token() == '(') {
            vc_next_token();
            vc_expect_token(')');
            vc_next_token();
            sclass = VC_CLASS_FUNCTION;
        }
        int i = vc_add_symbol(name, sclass, VC_STORE_ARGUMENT);
        vc_work->symbols.sym[i].type = type;
        vc_skip_newlines();
        if (token() == ')') {
            vc_next_token();
            return;
        }
        // The token here is neither `)` nor `,`, so this call serves to raise the error that `)`
        // was expected.
        if (token() != ',') vc_expect_token(')');
        vc_next_token();
        vc_skip_newlines();
        // After a comma another argument must follow, which rules out a trailing comma as in `(a,
        // )`.
        if (!vc_token_is_type() && token() != VCT_NAME && token() != '|') vc_expect_token(VCT_NAME);
    }
}

// Compiles a whole definition: header, body and result checks. The result type is parsed first
// because member_function_name compares it, and `this` is added before the argument list so that
// it becomes argument 0.
void function_header()
{
    vc_unit& u = unit();
    vc_type_table* t = &vc_work->types;
    int result = vc_parse_type();
    if (!t->rec[result].function) {
        // The function flag is set on a copy of the record, so that other users of the same type
        // index are not turned into function types.
        result = vc_type_copy(t, result);
        t->rec[result].function = 1;
    }
    u.result_type = result;
    if (token() == VCT_KW_FUNCTION) vc_next_token();
    function_name();
    vc_expect_token('(');
    vc_next_token();
    if (u.has_this) add_this_argument();
    argument_list();
    vc_skip_newlines();

    u.in_function = 1;
    // The body is entered by jumping over a second jump that serves as the common return point.
    // Without a line number instruction, words 4 and 5 are this jump, return_target is 6, and the
    // body starts at word 8, which is the value patched into word 5.
    vc_emit(OP_LOOP);  // over the return jump to the body
    vc_add_fixup(VC_FIX_ADDRESS);
    int to_body = u.pc;
    vc_emit(0);
    u.return_target = u.pc;
    vc_emit(OP_LOOP);  // every return comes here and goes on to the result checks
    vc_add_fixup(VC_FIX_ADDRESS);
    int to_checks = u.pc;
    vc_emit(0);
    // Addresses not yet known are emitted as 0 and patched by index once u.pc reaches the target.
    // The fixup is registered just before its address word is emitted, and that order has to be
    // kept.
    u.code[to_body] = (uint32_t)u.pc;
    // The brace is checked but not consumed, because vc_compile_statement compiles the body as a
    // block that begins with it.
    vc_expect_token('{');
    vc_compile_statement();
    u.in_function = 0;
    vc_lexer.this_is_name = 0;
    if (token() != VCT_EOL && token() != ';') vc_expect_token(VCT_EOL);
    vc_next_token();

    // Reached by a body that runs off its end: it supplies a void result. Explicit returns jump to
    // the word after this one with their own value on the stack, so both paths go through the same
    // type checks before OP_RET.
    vc_emit(OP_PUSH_VOID);
    u.code[to_checks] = (uint32_t)u.pc;
    const vc_type_record& r = type_of(u.result_type);
    vc_emit_type_checks(r.eltype, r.orgtype);
    vc_emit(OP_RET);
}

// Emits the argument count test, then the defaults, then the type checks. The defaults come first
// so that the checks also cover arguments that were not passed.
void emit_prologue()
{
    vc_unit& u = unit();
    if (u.nrequired < 0) {
        vc_emit(OP_ARGC);
        vc_emit((uint32_t)u.nargs);
    } else {
        vc_emit(OP_ARGC_RANGE);
        vc_emit((uint32_t)u.nrequired);
        vc_emit((uint32_t)u.nargs);
        // Each optional argument takes three items: its default opcode, its position counted from
        // 1, and its name. For `(a, | b)` the code is the range 1 to 2, then the opcode for b, 2
        // and "b".
        for (int i = u.nrequired; i < u.nargs; ++i) {
            vc_emit((uint32_t)vc_opt_default_opcode(i));
            vc_emit((uint32_t)(i + 1));
            vc_emit_string(vc_work->symbols.sym[i].name);
        }
    }
    for (int i = 0; i < u.nargs; ++i) {
        const vc_symbol& s = vc_work->symbols.sym[i];
        // The argument is pushed only to be checked, and the OP_POP at the end of the round leaves
        // the stack as it was.
        vc_emit(OP_PUSH_VAR);
        vc_emit((uint32_t)i);
        vc_emit(s.sclass == VC_CLASS_FUNCTION ? OP_CHK_FUNCTION : OP_CHK_VALUE);
        const vc_type_record& r = type_of(s.type);
        vc_emit_type_checks(r.eltype, r.orgtype);
        vc_emit(OP_POP);
    }
}

// find_var's type word: element part << 8 | organisation part.
void emit_find_var(int sym)
{
    const vc_type_record& r = symbol_type(sym);
    int el, org;
    if (r.orgtype == VO_VOID) {
        // A void organisation is looked up as the pair 1 and 1, the same word as for a
        // transmorphic matrix.
        el = org = 1;
    } else {
        switch (r.eltype) {
        case VT_STRING: el = 3; break;
        case VT_COMPLEX: el = 2; break;
        case VT_POINTER: case VT_STRUCT: case VT_CLASS: el = 4; break;
        case VT_TRANSMORPHIC: case VT_REAL: case VT_NUMERIC: el = 1; break;
        default: vc_fail("sysfail 52");
        }
        switch (r.orgtype) {
        case VO_MATRIX: org = 1; break;
        case VO_SCALAR: org = 5; break;
        case VO_VECTOR: org = 2; break;
        case VO_ROWVECTOR: org = 3; break;
        case VO_COLVECTOR: org = 4; break;
        default: vc_fail("sysfail 53");
        }
    }
    vc_emit(OP_FIND_VAR);
    // A real scalar gives 1 << 8 | 5 = 261 and a string colvector 3 << 8 | 4 = 772. Pointers,
    // structures and classes share element part 4.
    vc_emit((uint32_t)(el << 8 | org));
    vc_emit_string(vc_work->symbols.sym[sym].name);
}

// Walks the symbols after the arguments. It has to run after need_constructors, which can add
// external functions that need a lookup here, and after check_declared, which can turn an external
// into a local.
void emit_declarations(bool function)
{
    vc_unit& u = unit();
    const vc_symbol_table& t = vc_work->symbols;
    for (int i = u.nargs; i < t.count; ++i) {
        const vc_symbol& s = t.sym[i];
        if (s.storage == VC_STORE_EXTERNAL) {
            if (s.sclass == VC_CLASS_FUNCTION) {
                // Externals are looked up rather than created: functions by name, variables by
                // typed lookup inside a function, and by storage class in a statement unit. The
                // value found is then checked against the symbol's type.
                vc_emit_find_fn(s.name);
            } else if (function) {
                emit_find_var(i);
            } else {
                vc_emit(OP_FIND_EXT);
                vc_emit(s.sclass);
                vc_emit_string(s.name);
            }
            const vc_type_record& r = type_of(s.type);
            vc_emit_type_checks(r.eltype, r.orgtype);
        } else if (s.storage == VC_STORE_LOCAL) {
            // A local of a static member function whose name is that of a nonstatic member is
            // refused, since there is no instance to read the member from. A failed lookup means
            // the name is no member, and an ordinary local is declared.
            vc_class_member_info m{};
            if (u.static_member && g_vc_hooks.class_member && g_vc_hooks.class_member(u.class_name, s.name, 0, 1, &m) == 0 &&
                !m.is_static)
                vc_failf("%s::%s(): static function may not access nonstatic member", u.class_name, u.name);
            vc_emit((uint32_t)vc_decl_opcode(i));
            vc_emit_string(s.name);
        } else {
            vc_fail("system failure:  illegal storage class");
        }
    }
}

// Selects locals that need a constructor call. need_constructors and emit_constructors share this
// test, so the second finds a function symbol for each local the first has seen.
bool is_scalar_of(const vc_symbol& s, int eltype)
{
    const vc_type_record& r = type_of(s.type);
    return s.storage == VC_STORE_LOCAL && s.sclass != VC_CLASS_FUNCTION && r.eltype == eltype &&
           r.orgtype == VO_SCALAR;
}

// Struct (class) scalar locals are made by calling the definition function
// named like the structure: its symbol is found or added and read.
bool need_constructors(int eltype)
{
    bool any = false;
    // The count is taken before the loop, so the function symbols added on the way are not
    // visited.
    int n = vc_work->symbols.count;
    for (int i = unit().nargs; i < n; ++i) {
        if (!is_scalar_of(vc_work->symbols.sym[i], eltype)) continue;
        any = true;
        char name[VC_SYMBOL_NAME_BYTES];
        snprintf(name, sizeof name, "%s", vc_type_sname(&vc_work->types, vc_work->symbols.sym[i].type));
        int f = vc_find_symbol(name, VC_CLASS_FUNCTION);
        if (f < 0) f = vc_add_symbol(name, VC_CLASS_FUNCTION, VC_STORE_EXTERNAL);
        // Marking the symbol as used keeps emit_notes from reporting the definition function as
        // unused, although the source may not call it by name.
        vc_symbol& fs = vc_work->symbols.sym[f];
        if (!fs.set) fs.used_before_set = 1;
        fs.used = 1;
    }
    return any;
}

// Must follow emit_declarations, which declares the locals and looks up the definition functions.
// Each call's result is stored in its local and then popped, so nothing stays on the stack.
void emit_constructors(int eltype)
{
    const vc_symbol_table& t = vc_work->symbols;
    for (int i = unit().nargs; i < t.count; ++i) {
        if (!is_scalar_of(t.sym[i], eltype)) continue;
        int f = vc_find_symbol(vc_type_sname(&vc_work->types, t.sym[i].type), VC_CLASS_FUNCTION);
        vc_emit(OP_CALL);
        vc_emit((uint32_t)f);
        vc_emit(0);
        vc_emit(OP_STORE);
        vc_emit((uint32_t)i);
        vc_emit(OP_POP);
    }
}

// Undeclared variables: errors under vimastrict, else locals.
void check_declared()
{
    // Every undeclared variable is reported before the unit is abandoned, so the user sees the
    // full list at once. Without vimastrict the change from external to local is what makes
    // emit_declarations create the variable instead of searching for it.
    vc_symbol_table& t = vc_work->symbols;
    int undeclared = 0;
    for (int i = unit().nargs; i < t.count; ++i) {
        vc_symbol& s = t.sym[i];
        if (s.declared || s.sclass == VC_CLASS_FUNCTION) continue;
        if (g_set.vimastrict) {
            out_print_error("variable ");
            out_print_error(s.name);
            out_print_error(" undeclared\n");
            ++undeclared;
        } else if (s.storage == VC_STORE_EXTERNAL) {
            s.storage = VC_STORE_LOCAL;
        }
    }
    if (undeclared) vc_abandon();
}

void emit_notes()
{
    const vc_unit& u = unit();
    const vc_symbol_table& t = vc_work->symbols;
    for (int i = u.nargs; i < t.count; ++i) {
        const vc_symbol& s = t.sym[i];
        const vc_type_record& r = type_of(s.type);
        // Struct and class scalars are left out of the used-before-set note because the prologue
        // fills local ones through their constructors before the body runs.
        bool struct_scalar = (r.eltype == VT_STRUCT || r.eltype == VT_CLASS) && r.orgtype == VO_SCALAR;
        if (s.used_before_set && s.sclass != VC_CLASS_FUNCTION && s.storage != VC_STORE_EXTERNAL &&
            !struct_scalar)
            note("variable ", s.name, " may be used before set");
    }
    for (int i = 0; i < u.nargs; ++i) {
        const vc_symbol& s = t.sym[i];
        // For an argument either setting or using it is enough to avoid a note. A local below must
        // actually be used, while an external counts as used when it is merely set, because the
        // assignment is visible outside.
        if (s.set || s.used) continue;
        if (s.sclass == VC_CLASS_FUNCTION) {
            note("function ", s.name, "()", " unused");
        } else if (i == 0 && u.has_this) {
            // An untouched `this` suggests a static function, but not for `new`, `destroy` or a
            // virtual member, which need their instance in any case.
            bool special = strcmp(u.name, "new") == 0 || strcmp(u.name, "destroy") == 0;
            if (!special && !u.virtual_member) note("this function could be static");
        } else {
            note("argument ", s.name, " unused");
        }
    }
    for (int i = u.nargs; i < t.count; ++i) {
        const vc_symbol& s = t.sym[i];
        bool external = s.storage == VC_STORE_EXTERNAL;
        if (external ? (s.set || s.used) : s.used) continue;
        const char* what = s.sclass == VC_CLASS_FUNCTION ? "function " : "variable ";
        const char* paren = s.sclass == VC_CLASS_FUNCTION ? "()" : "";
        // A local that is assigned but not read gives "note: variable x set but not used"; one
        // that is neither gives "note: variable x unused".
        note(what, s.name, paren, !external && s.set ? " set but not used" : " unused");
    }
}

// A unit that begins with a type or with the keyword `function` is taken as a definition; anything
// else is compiled as a statement.
bool starts_function()
{
    return vc_token_is_type() || token() == VCT_KW_FUNCTION;
}

}  // namespace


// Emits checks for the value on top of the stack, organisation first. Used for results, arguments
// and externals. A real colvector gets OP_CHK_COLVECTOR and OP_CHK_REAL; a matrix adds no
// organisation check, and transmorphic, pointer, struct and class add no element check.
void vc_emit_type_checks(int eltype, int orgtype)
{
    switch (orgtype) {
    case VO_SCALAR: vc_emit(OP_CHK_SCALAR); break;
    case VO_VECTOR: vc_emit(OP_CHK_VECTOR); break;
    case VO_ROWVECTOR: vc_emit(OP_CHK_ROWVECTOR); break;
    case VO_COLVECTOR: vc_emit(OP_CHK_COLVECTOR); break;
    case VO_VOID: vc_emit(OP_CHK_VOID); break;
    default: break;
    }
    switch (eltype) {
    case VT_REAL: vc_emit(OP_CHK_REAL); break;
    case VT_STRING: vc_emit(OP_CHK_STRING); break;
    case VT_COMPLEX: vc_emit(OP_CHK_COMPLEX); break;
    case VT_NUMERIC: vc_emit(OP_CHK_NUMERIC); break;
    default: break;
    }
}

// Gives the opcode that fills in an argument that was not passed, or fails the unit. A string
// rowvector is row 1, column 2, hence 127. The struct and class scalar tests must stay ahead of
// the table read, where those two entries are 0.
int vc_opt_default_opcode(int sym)
{
    const vc_symbol& s = vc_work->symbols.sym[sym];
    if (s.sclass == VC_CLASS_FUNCTION) vc_fail("function arguments cannot be optional");
    const vc_type_record& r = type_of(s.type);
    if (r.orgtype == VO_VOID) return OP_OPT_REAL;
    int row = organisation_row(r.orgtype);
    int col = element_column(r.eltype);
    if (row < 0 || col < 0) table_failure("o", row, 41);
    if (row == 3 && r.eltype == VT_STRUCT) scalar_optional_failure("struct");
    if (row == 3 && r.eltype == VT_CLASS) scalar_optional_failure("class");
    return k_opt_ops[row][col];
}

// Unlike the defaults, each combination in this table has an opcode, struct and class scalars
// included. A complex vector is row 1, column 1, hence 100. A void organisation is declared as
// real.
int vc_decl_opcode(int sym)
{
    const vc_type_record& r = symbol_type(sym);
    if (r.orgtype == VO_VOID) return OP_DECL_REAL;
    int row = organisation_row(r.orgtype);
    int col = element_column(r.eltype);
    if (row < 0 || col < 0) table_failure("", row, 41);
    return k_decl_ops[row][col];
}

// Compiles one unit, either a function or a statement, in the order header words, body, prologue,
// jump back. The steps after the body depend on the finished symbol table and on each other, so
// their order matters.
void vc_compile_body_unit()
{
    vc_unit& u = unit();
    u.body_unit = 1;
    vc_emit(VM_CODE_STAMP);
    vc_emit((uint32_t)version_word());
    vc_emit(OP_LOOP);
    vc_add_fixup(VC_FIX_ADDRESS);
    int to_prologue = u.pc;
    vc_emit(0);

    bool function = starts_function();
    if (function) {
        // These two words come ahead of the function's own code, so with vimalnum on everything in
        // function_header lies two words further on.
        if (g_set.vimalnum) {
            vc_emit(OP_LINE);
            vc_emit((uint32_t)vc_lexer.line);
        }
        function_header();
    } else {
        vc_compile_statement();
    }
    // Ends a statement unit, whose code would otherwise run on into the prologue. A function's
    // code has already ended with its own OP_RET.
    vc_emit(OP_RET_VOID);
    u.code[to_prologue] = (uint32_t)u.pc;

    // Both calls run before the prologue is emitted because they may add function symbols, which
    // emit_declarations must see. The two flags save the later passes when there is nothing to
    // construct.
    bool structs = need_constructors(VT_STRUCT);
    bool classes = need_constructors(VT_CLASS);
    emit_prologue();
    if (function) {
        // Undeclared names are settled before the notes, since a variable just turned into a local
        // is then judged by the rules for locals. Statement units skip both steps.
        check_declared();
        emit_notes();
    }
    emit_declarations(function);
    if (structs) emit_constructors(VT_STRUCT);
    if (classes) emit_constructors(VT_CLASS);
    vc_emit(OP_LOOP);
    vc_add_fixup(VC_FIX_ADDRESS);
    vc_emit(BODY_START);

    vc_resolve_tags();
    // Optimisation is skipped when line numbers are kept, even if vimaoptimize is on. It runs
    // after the tags are resolved and before the literals are placed.
    if (g_set.vimaoptimize && !g_set.vimalnum) vc_optimize();
    vc_place_literals();
    // A unit that got no name from a function header is named after the nesting level, for example
    // <istmt2> at level 2.
    if (!u.name[0]) snprintf(u.name, sizeof u.name, "<istmt%d>", (int)g_vima.nesting);
}
