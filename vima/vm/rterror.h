// Run-time errors of Vima: the message of every error code, the traceback
// line each stopped call level prints, and the two entry points that print
// them. A failing instruction or built-in stores its code in the error slot
// (g_vm.error) and returns; each level then reports once while unwinding.
#pragma once

// Error codes of the language used by the run-time modules.
enum {
    VM_E_ARGS = 3001,          // incorrect number of arguments
    VM_E_NULLPTR = 3010,       // attempt to dereference NULL pointer
    VM_E_FUNC_REQ = 3101,      // matrix found where function required
    VM_E_MAT_REQ = 3102,       // function found where matrix required
    VM_E_VIEW = 3103,          // view found where array required
    VM_E_NOTVIEW = 3104,       // array found where view required
    VM_E_CONFORM = 3200,       // conformability error
    VM_E_VECTOR = 3201,        // vector required
    VM_E_ROWVEC = 3202,        // rowvector required
    VM_E_COLVEC = 3203,        // colvector required
    VM_E_SCALAR = 3204,        // matrix found where scalar required
    VM_E_SQUARE = 3205,        // square matrix required
    VM_E_OPVAR = 3206,         // invalid use of view containing op.vars
    VM_E_TYPE = 3250,          // type mismatch
    VM_E_NONNUMERIC = 3251,    // nonnumeric found where numeric required
    VM_E_RANGE = 3300,         // argument out of range
    VM_E_SUBSCRIPT = 3301,     // subscript invalid
    VM_E_VARNAME = 3500,       // invalid Orvex variable name
    VM_E_TSOP = 3598,          // time-series settings of an op.var view failed to load
    VM_E_NOMEM = 3900,         // out of memory
    VM_E_STACK = 3998,         // stack overflow
    VM_E_ASSERT = 3999         // system assertion false
};

// The message of a code ("Orvex returned error" for codes without one).
const char* vm_error_text(int code);
// Prints the traceback line of the current level for the code in the error
// slot and updates the slot (1, 10000 and 10002 print nothing and stay;
// 10001 prints nothing; printing cases and 10001 leave 2).
void vm_report_error();
// Prints one traceback line for the current function with text; with
// with_code the error slot's value is shown as the code.
void vm_traceback_line(const char* text, int with_code);
// For code that describes its own failure: records code as the first error
// (when none yet) and in the error slot, prints its line with text, and
// leaves 10001 in the slot.
void vm_error_msg(int code, const char* text);
// Stores code in the error slot (and the first-error register when empty);
// returns code. The message is printed later by vm_report_error.
int vm_set_error(int code);
