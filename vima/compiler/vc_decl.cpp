// Type specifications (`real scalar`, `struct point vector`,
// `pointer(real matrix function) scalar` ...) read into records of the unit's
// type table, the local declaration statement of function bodies, and the
// names of the element types.
#include <cstdio>
#include <cstring>

#include "vima/builtins/builtin_table.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/opcodes.h"

// Turns type words at the lexer's current token into indexes in the unit's type table, which the
// declaration statement then stores on symbols. The classifiers only look at the current token,
// while the parsers consume what they recognise and return with the lexer on the first token they
// did not use. Parsing is recursive because the target of a pointer is itself a type
// specification. Malformed input leaves through the compiler's fail calls, so no function here
// returns an error code.
int vc_token_eltype()
{
    switch (vc_lexer.s.tok) {
    case VCT_KW_TRANSMORPHIC: return VT_TRANSMORPHIC;
    case VCT_KW_REAL: return VT_REAL;
    case VCT_KW_STRING: return VT_STRING;
    case VCT_KW_COMPLEX: return VT_COMPLEX;
    case VCT_KW_NUMERIC: return VT_NUMERIC;
    case VCT_KW_POINTER: return VT_POINTER;
    case VCT_KW_STRUCT: return VT_STRUCT;
    case VCT_KW_CLASS: return VT_CLASS;
    default: return -1;
    }
}

int vc_token_orgtype()
{
    switch (vc_lexer.s.tok) {
    case VCT_KW_MATRIX: return VO_MATRIX;
    case VCT_KW_SCALAR: return VO_SCALAR;
    case VCT_KW_VECTOR: return VO_VECTOR;
    case VCT_KW_ROWVECTOR: return VO_ROWVECTOR;
    case VCT_KW_COLVECTOR: return VO_COLVECTOR;
    case VCT_KW_VOID: return VO_VOID;
    default: return -1;
    }
}

bool vc_token_is_type() { return vc_token_eltype() >= 0 || vc_token_orgtype() >= 0; }

// Both parts are optional: `real` alone gives a real matrix and `scalar` alone a transmorphic
// scalar. With neither present, nothing is consumed and the result is a transmorphic matrix.
int vc_parse_type()
{
    vc_type_table* t = &vc_work->types;
    int el = vc_token_eltype();
    int target = -1;
    char sname[VC_TEXT_BYTES] = "";
    if (el >= 0) {
        vc_next_token();
        if (el == VT_POINTER) {
            target = vc_parse_pointer_target();
        } else if (el == VT_STRUCT || el == VT_CLASS) {
            vc_expect_token(VCT_NAME);
            // The name has to be copied before the next token is read, since the lexer's text
            // buffer is reused.
            snprintf(sname, sizeof sname, "%s", vc_lexer.s.text);
            vc_next_token();
        }
    } else {
        el = VT_TRANSMORPHIC;
    }
    int org = vc_token_orgtype();
    if (org >= 0)
        vc_next_token();
    else
        org = VO_MATRIX;

    if (el == VT_STRUCT) return vc_type_struct(t, sname, org, 0);
    if (el == VT_CLASS) return vc_type_class(t, sname, org, 0);
    int index = vc_type_find_or_add(t, el, org, 0);
    // every pointer type is a record of its own, pointing at what was read
    if (el == VT_POINTER) t->rec[index].pointee = target;
    return index;
}

// Entered just after `pointer`. Without a bracket, or with `()`, the target is a transmorphic
// matrix, and `(function)` gives a transmorphic matrix function.
int vc_parse_pointer_target()
{
    vc_type_table* t = &vc_work->types;
    if (vc_lexer.s.tok != '(') return vc_type_find_or_add(t, VT_TRANSMORPHIC, VO_MATRIX, 0);
    vc_next_token();
    vc_skip_newlines();
    int index;
    if (vc_lexer.s.tok == ')') {
        index = vc_type_find_or_add(t, VT_TRANSMORPHIC, VO_MATRIX, 0);
    } else if (vc_lexer.s.tok == VCT_KW_FUNCTION) {
        vc_next_token();
        index = vc_type_find_or_add(t, VT_TRANSMORPHIC, VO_MATRIX, 1);
    } else {
        index = vc_parse_type();
        if (vc_lexer.s.tok != ')') {
            vc_expect_token(VCT_KW_FUNCTION);
            vc_next_token();
            // vc_type_find_or_add can hand back a record that plain declarations share, so the
            // function flag goes on a copy. Set in place, it would turn each `real matrix` using
            // that record into a function type.
            index = vc_type_copy(t, index);
            t->rec[index].function = 1;
        }
    }
    vc_expect_token(')');
    vc_next_token();
    return index;
}

// Reads the type once and gives it to each name in the list, as in `real scalar a, b`. It returns
// on the line end or ';' without consuming it.
void vc_compile_declaration()
{
    bool external = vc_lexer.s.tok == VCT_KW_EXTERNAL;
    if (external) vc_next_token();
    int type = vc_parse_type();
    vc_expect_token(VCT_NAME);
    for (;;) {
        char name[VC_TEXT_BYTES];
        snprintf(name, sizeof name, "%s", vc_lexer.s.text);
        vc_next_token();
        int i;
        if (!external) {
            i = vc_add_symbol(name, VC_CLASS_VARIABLE, VC_STORE_LOCAL);
        } else {
            int sclass = VC_CLASS_VARIABLE;
            if (vc_lexer.s.tok == '(') {
                vc_next_token();
                vc_expect_token(')');
                vc_next_token();
                if (vb_builtin_find(name)) vc_failf("%s() is built-in", name);
                sclass = VC_CLASS_FUNCTION;
            }
            i = vc_find_symbol(name, sclass);
            vc_symbol* s = i >= 0 ? &vc_work->symbols.sym[i] : nullptr;
            // a local not yet assigned (declared, or only read so far) becomes the external
            bool local = s && (s->storage == VC_STORE_LOCAL ||
                               (s->storage == VC_STORE_EXTERNAL && !s->declared));
            // A symbol that is already assigned, or was declared external before, is not converted
            // here; vc_add_symbol decides what happens to it.
            if (local && !s->set)
                s->storage = VC_STORE_EXTERNAL;
            else
                i = vc_add_symbol(name, sclass, VC_STORE_EXTERNAL);
        }
        vc_symbol& s = vc_work->symbols.sym[i];
        s.type = type;
        s.declared = 1;

        int tok = vc_lexer.s.tok;
        if (tok == VCT_EOL || tok == ';') return;
        // Only a comma can carry the list on, so any other token is reported as a missing line
        // end.
        if (tok != ',') vc_expect_token(VCT_EOL);
        vc_next_token();
        vc_skip_newlines();
        vc_expect_token(VCT_NAME);
    }
}

const char* vc_eltype_name(int code)
{
    // Indexed directly by the VT_ code, so the order of the names must follow the order of those
    // codes.
    static const char* const names[] = {"transmorphic", "real",    "string", "complex",
                                        "numeric",      "pointer", "struct", "class"};
    if (code >= VT_TRANSMORPHIC && code <= VT_CLASS) return names[code];
    if (code == VC_EL_CLASSDEF) return "classdef";
    if (code == VC_EL_STRUCTDEF) return "structdef";
    return "unknown";
}
