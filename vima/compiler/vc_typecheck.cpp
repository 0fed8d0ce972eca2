// Type checks of the expression compiler: the result-type rules of the binary
// operators, the operand checks of the unary forms, subscripts, ++/--,
// dereference and member access, and the found-where-expected message.
// Nothing here emits code; the rules only decide the types pushed and the
// errors raised.
#include <cstdio>
#include <cstring>

#include "kernel/output/output.h"
#include "vima/compiler/vc_expr.h"
#include "vima/vm/opcodes.h"

namespace {

// Decides, from the types on the compile-time type stack, whether an operation is allowed and what
// type it yields. A binary operator has its right operand on top and its left one below, and
// vc_operator_result_type chooses the test by rule. The stack is only peeked at here, so popping
// operands and pushing the result stay with the caller. Transmorphic passes most kind tests
// because its real type is not yet known. A refused combination prints a message and abandons the
// unit, so code after a failed check does not run.
int eltype_of(int type) { return vc_work->types.rec[type].eltype; }

// Operator results get matrix organisation whatever the operands had, so scalar + scalar is typed
// as a matrix.
int matrix_of(int eltype) { return vc_type_find_or_add(&vc_work->types, eltype, VO_MATRIX, 0); }

bool numeric_kind(int el)
{
    return el == VT_TRANSMORPHIC || el == VT_REAL || el == VT_COMPLEX || el == VT_NUMERIC;
}

// Complex is left out, but numeric is let through although it may turn out to be complex at run
// time.
bool real_kind(int el) { return el == VT_TRANSMORPHIC || el == VT_REAL || el == VT_NUMERIC; }

bool text_kind(int el) { return el == VT_TRANSMORPHIC || el == VT_STRING; }

// Both real, real; either complex, complex; else numeric (both numeric kinds).
int numeric_result(int l, int r)
{
    if (l == VT_REAL && r == VT_REAL) return matrix_of(VT_REAL);
    if (l == VT_COMPLEX || r == VT_COMPLEX) return matrix_of(VT_COMPLEX);
    // Also reached when one side is transmorphic: real with transmorphic is known to be a number
    // but not which kind, so it gives numeric.
    return matrix_of(VT_NUMERIC);
}

// Prints one paragraph of the error class and abandons the unit.
[[noreturn]] void type_paragraph(const char* body)
{
    out_msg_class = OUT_ERROR;
    out_set_class_color();
    // The bodies passed in come from buffers of at most 320 bytes, so they fit here together with
    // the paragraph directives.
    char para[512];
    snprintf(para, sizeof para, "{p}%s{p_end}\n", body);
    out_print_qmrk(para);
    vc_abandon();
}

int join_result(const char* text, int left, int right)
{
    const vc_type_table* t = &vc_work->types;
    int l = eltype_of(left), r = eltype_of(right);
    // Structures and classes come first because they join only with their own kind under the same
    // name. Not even a transmorphic operand is accepted beside them.
    if (l == VT_STRUCT || r == VT_STRUCT || l == VT_CLASS || r == VT_CLASS) {
        if (l == r && strcmp(vc_type_sname(t, left), vc_type_sname(t, right)) == 0)
            return l == VT_STRUCT ? vc_type_struct(&vc_work->types, vc_type_sname(t, left), VO_MATRIX, 0)
                                  : vc_type_class(&vc_work->types, vc_type_sname(t, left), VO_MATRIX, 0);
        vc_join_mismatch(text, left, right);
    }
    // Must precede the text test: text_kind accepts transmorphic, so an untyped pair would
    // otherwise be typed as string.
    if (l == VT_TRANSMORPHIC && r == VT_TRANSMORPHIC) return matrix_of(VT_TRANSMORPHIC);
    if (text_kind(l) && text_kind(r)) return matrix_of(VT_STRING);
    if (numeric_kind(l) && numeric_kind(r)) return numeric_result(l, r);
    // At least one side is a pointer here, since the untyped pair has already returned. The result
    // points to a transmorphic matrix, whatever the operands pointed to.
    if ((l == VT_TRANSMORPHIC || l == VT_POINTER) && (r == VT_TRANSMORPHIC || r == VT_POINTER))
        return vc_type_pointer_default(VO_MATRIX);
    vc_join_mismatch(text, left, right);
}

int multiplication_result(const char* text, int left, int right)
{
    int l = eltype_of(left), r = eltype_of(right);
    if (l == VT_TRANSMORPHIC) {
        if (r == VT_STRING) return matrix_of(VT_STRING);
        // The result stays transmorphic rather than numeric because the untyped side may hold a
        // string, and string times real is allowed.
        if (numeric_kind(r)) return matrix_of(VT_TRANSMORPHIC);
        vc_type_mismatch(text, left, right);
    }
    if (r == VT_TRANSMORPHIC) {
        if (l == VT_REAL || l == VT_COMPLEX || l == VT_NUMERIC) return matrix_of(VT_TRANSMORPHIC);
        if (l == VT_STRING) return matrix_of(VT_STRING);
        vc_type_mismatch(text, left, right);
    }
    if (l == VT_STRING) {
        if (r == VT_REAL || r == VT_NUMERIC) return matrix_of(VT_STRING);
        vc_type_mismatch(text, left, right);
    }
    if (r == VT_STRING) {
        if (l == VT_REAL || l == VT_NUMERIC) return matrix_of(VT_STRING);
        vc_type_mismatch(text, left, right);
    }
    // Transmorphic and string have been dealt with above, so this refuses pointers, structures and
    // classes. What remains is real, complex or numeric.
    if (!numeric_kind(l) || !numeric_kind(r)) vc_type_mismatch(text, left, right);
    if (l == r) return matrix_of(l);
    if (l == VT_COMPLEX || r == VT_COMPLEX) return matrix_of(VT_COMPLEX);
    return matrix_of(VT_NUMERIC);
}

}  // namespace

const char* vc_type_name(int eltype)
{
    // Indexed directly by element type, so the order must follow the VT_ values up to VT_CLASS.
    static const char* const names[] = {"transmorphic", "real",    "string", "complex",
                                        "numeric",      "pointer", "struct", "class"};
    if (eltype >= 0 && eltype <= VT_CLASS) return names[eltype];
    if (eltype == VC_EL_CLASSDEF) return "classdef";
    if (eltype == VC_EL_STRUCTDEF) return "structdef";
    return "?";
}

// Changes only the element type: a complex rowvector becomes a real rowvector, unlike matrix_of,
// which drops the organisation.
int vc_real_of(int type)
{
    const vc_type_record& r = vc_work->types.rec[type];
    return vc_type_find_or_add(&vc_work->types, VT_REAL, r.orgtype, r.function);
}

void vc_type_expected(const char* text, int found, const char* expected)
{
    char f[80], body[320];
    vc_type_text(found, f, sizeof f);
    snprintf(body, sizeof body, "type mismatch: %s: %s found where %s expected", text, f, expected);
    type_paragraph(body);
}

// The right operand's type serves as the expected one, so joining a string with a real reports
// "string found where real expected".
void vc_join_mismatch(const char* text, int left, int right)
{
    char r[80];
    vc_type_text(right, r, sizeof r);
    vc_type_expected(text, left, r);
}

// `below` counts down from the top of the type stack: 0 is the top entry, 1 the one beneath it.
void vc_check_real_at(int below, const char* text)
{
    int type = vc_type_peek(below);
    if (!real_kind(eltype_of(type))) vc_type_expected(text, type, "real");
}

void vc_check_real_operand(const char* text) { vc_check_real_at(0, text); }

void vc_check_negatable()
{
    int type = vc_type_peek(0);
    if (!numeric_kind(eltype_of(type))) vc_type_expected("- (negation)", type, "numeric");
}

// Stricter than the other operand checks: a transmorphic operand is refused, because member access
// needs a known structure or class.
void vc_check_struct_operand(const char* text)
{
    int type = vc_type_peek(0);
    int el = eltype_of(type);
    if (el != VT_STRUCT && el != VT_CLASS) vc_type_expected(text, type, "struct");
}

// A typed pointer yields its recorded target type. An untyped operand may hold a pointer to
// anything, so its target is a transmorphic matrix.
int vc_deref_type(const char* text)
{
    int type = vc_type_peek(0);
    int el = eltype_of(type);
    if (el == VT_POINTER) return vc_work->types.rec[type].pointee;
    if (el == VT_TRANSMORPHIC) return matrix_of(VT_TRANSMORPHIC);
    vc_type_expected(text, type, "pointer");
}

void vc_check_condition()
{
    int type = vc_type_peek(0);
    int el = eltype_of(type);
    if (real_kind(el) || el == VT_POINTER) return;
    char t[80], body[160];
    vc_type_text(type, t, sizeof t);
    snprintf(body, sizeof body, "type mismatch: %s ? ... : ... not allowed", t);
    type_paragraph(body);
}

// Each rule either returns a type or breaks out of the switch to the mismatch message at the end,
// which also catches an unknown rule.
int vc_operator_result_type(int rule, const char* text)
{
    int right = vc_type_peek(0), left = vc_type_peek(1);
    int l = eltype_of(left), r = eltype_of(right);
    switch (rule) {
    case VC_RULE_EQUALITY:
        // Equality accepts operands of any two types, so neither is examined.
        return matrix_of(VT_REAL);
    case VC_RULE_ORDERING:
        if ((text_kind(l) && text_kind(r)) || (numeric_kind(l) && numeric_kind(r))) return matrix_of(VT_REAL);
        break;
    case VC_RULE_RANGE:
        if (real_kind(l) && real_kind(r)) return matrix_of(VT_REAL);
        break;
    case VC_RULE_LOGICAL:
        if ((real_kind(l) || l == VT_POINTER) && (real_kind(r) || r == VT_POINTER)) return matrix_of(VT_REAL);
        break;
    case VC_RULE_ADDITION:
        if (l == VT_TRANSMORPHIC && r == VT_TRANSMORPHIC) return matrix_of(VT_TRANSMORPHIC);
        if (text_kind(l) && text_kind(r)) return matrix_of(VT_STRING);
        if (numeric_kind(l) && numeric_kind(r)) return numeric_result(l, r);
        break;
    case VC_RULE_SUBTRACTION:
        // Without this case an untyped pair would pass the numeric test and come out as numeric.
        // Strings have no case here, so even transmorphic minus string is refused.
        if (l == VT_TRANSMORPHIC && r == VT_TRANSMORPHIC) return matrix_of(VT_TRANSMORPHIC);
        if (numeric_kind(l) && numeric_kind(r)) return numeric_result(l, r);
        break;
    case VC_RULE_MULTIPLICATION:
        return multiplication_result(text, left, right);
    case VC_RULE_DIVISION:
        if (numeric_kind(l) && numeric_kind(r)) {
            if (l == VT_COMPLEX || r == VT_COMPLEX) return matrix_of(VT_COMPLEX);
            return matrix_of(l == VT_REAL ? VT_REAL : VT_NUMERIC);
        }
        break;
    case VC_RULE_JOIN:
        return join_result(text, left, right);
    default:
        break;
    }
    vc_type_mismatch(text, left, right);
}
