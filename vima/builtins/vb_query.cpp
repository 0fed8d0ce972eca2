// Built-ins that ask about a value's shape and type: rows(), cols(),
// length(), eltype(), orgtype(), sizeof(), the is*() tests and favorspeed().
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

// Answers questions about a value's shape, element type and size, and about one global setting,
// without changing the value. Each built-in names itself with vb_enter; those that take a value
// fetch argument 0 with vb_arg, and the answer leaves as a single real or string through
// vb_return_real or return_string. The main split is between functions and data: a function keeps
// codes for its declared result in eltype and cols, so those fields mean a type and a width only
// once vm_is_function has ruled a function out.
void return_string(int nargs, const char* text)
{
    value_object* v = vm_new_matrix(VM_STRING, 1, 1);
    if (v && vm_string_set(v, 0, text, (int)strlen(text)) != 0) {
        vm_free_value(v);
        return;
    }
    vb_return(nargs, v);
}

// rows(), cols() and length() share their check.
void dimension_query(int nargs, const char* tbname, int which)
{
    vb_enter(tbname);
    value_object* x = vb_arg(nargs, 0);
    // A function stops here, because its cols field holds a type code and would otherwise be
    // reported as a column count.
    if (vb_need_value(x)) return;
    // In 64 bits: a dataset view can hold more than 2^31 cells.
    int64_t n = which == 0 ? x->rows : which == 1 ? x->cols : (int64_t)x->rows * x->cols;
    vb_return_real(nargs, (double)n);
}

// Compile-time names of a function's result type (value_object.cols of a function).
const char* result_type_name(int code)
{
    switch (code) {
    case VT_TRANSMORPHIC: return "transmorphic";
    case VT_REAL: return "real";
    case VT_STRING: return "string";
    case VT_COMPLEX: return "complex";
    case VT_NUMERIC: return "numeric";
    case VT_POINTER: return "pointer";
    case VT_STRUCT: return "struct";
    case VT_CLASS: return "class";
    case VM_DEF_STRUCT: return "structdef";
    case VM_DEF_CLASS: return "classdef";
    default: return "unknown";
    }
}

const char* organisation_name(int code)
{
    switch (code) {
    case VO_MATRIX: return "matrix";
    case VO_SCALAR: return "scalar";
    case VO_VECTOR: return "vector";
    case VO_ROWVECTOR: return "rowvector";
    case VO_COLVECTOR: return "colvector";
    case VO_VOID: return "void";
    default: return "unknown";
    }
}

void eltype_test(int nargs, const char* tbname, int eltype)
{
    vb_enter(tbname);
    value_object* x = vb_arg(nargs, 0);
    // The function test must come first: a function's eltype is an organisation code, which could
    // equal an element-type code by chance. A function therefore answers 0 to these tests and
    // raises no error.
    vb_return_real(nargs, !vm_is_function(x) && x->eltype == eltype ? 1.0 : 0.0);
}

}  // namespace

void vb_rows(int nargs) { dimension_query(nargs, "rows()", 0); }
void vb_cols(int nargs) { dimension_query(nargs, "cols()", 1); }
void vb_length(int nargs) { dimension_query(nargs, "length()", 2); }

void vb_eltype(int nargs)
{
    vb_enter("eltype()");
    value_object* x = vb_arg(nargs, 0);
    // For a function the result type sits in cols, while its eltype holds the organisation that
    // orgtype() reports.
    return_string(nargs, vm_is_function(x) ? result_type_name(x->cols) : vm_eltype_name(x->eltype));
}

void vb_orgtype(int nargs)
{
    vb_enter("orgtype()");
    value_object* x = vb_arg(nargs, 0);
    const char* name;
    // The order of the tests decides the edge cases: 1x1 must be caught before the one-row test.
    // Empty values go by the dimension that is 1, so 1x0 is a rowvector, 0x1 a colvector and 0x0 a
    // matrix.
    if (vm_is_function(x))
        name = organisation_name(x->eltype);
    else if (x->rows == 1 && x->cols == 1)
        name = "scalar";
    else if (x->rows == 1)
        name = "rowvector";
    else if (x->cols == 1)
        name = "colvector";
    else
        name = "matrix";
    return_string(nargs, name);
}

void vb_sizeof(int nargs)
{
    vb_enter("sizeof()");
    vb_return_real(nargs, (double)vm_value_bytes(vb_arg(nargs, 0)));
}

void vb_isreal(int nargs) { eltype_test(nargs, "isreal()", VM_REAL); }
void vb_isstring(int nargs) { eltype_test(nargs, "isstring()", VM_STRING); }
void vb_iscomplex(int nargs) { eltype_test(nargs, "iscomplex()", VM_COMPLEX); }
void vb_ispointer(int nargs) { eltype_test(nargs, "ispointer()", VM_POINTER); }

void vb_isrealvalues(int nargs)
{
    vb_enter("isrealvalues()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_numeric(x)) return;
    bool real = true;
    // Only complex storage needs a scan; other numeric values answer 1 at once. The scan stops at
    // the first imaginary part that is neither zero nor missing, so parts 0, missing, 2 give 0 at
    // the third element, and an empty complex matrix gives 1.
    if (x->eltype == VM_COMPLEX) {
        const double* im = vm_imags(x);
        for (int64_t k = 0, n = (int64_t)x->rows * x->cols; k < n && real; ++k)
            real = im[k] == 0.0 || is_missing(im[k]);
    }
    vb_return_real(nargs, real ? 1.0 : 0.0);
}

void vb_favorspeed(int nargs)
{
    vb_enter("favorspeed()");
    vb_return_real(nargs, g_set.vimafavor ? 1.0 : 0.0);
}
