// The Vima virtual machine: the value stack, the statement runner, the
// execution driver and the interpreter loop that runs code arrays, with the
// calls of Vima functions and built-ins and Break polling on the kernel's
// shared step counter.
//
// The value stack holds VM_STACK_SLOTS references. Entry 0 is never used:
// the empty stack has g_vm.stack_top == g_vm.stack_base + 1 (stack_top is one
// past the top entry), so 65,535 references fit. Every entry holds one link
// of the object it refers to.
#pragma once

#include <cstdint>

#include "vima/vm/vm_regs.h"

struct value_object;

enum {
    VM_VERSION_FLOOR = 890,    // lowest version a statement runs under
    VM_BUILTIN_ENTRIES = 723   // entries of the built-in entry table (index 0 reserved)
};

// Machine registers beside g_vm: the running call's frame and the versions.
struct vm_run_state {
    value_object** frame;        // stack entry of the running call's first argument (slot 0)
    int32_t nargs;               // arguments passed to the running call
    int32_t version;             // language version of the running code, times 100
    int32_t caller_version;      // version of the code that called the running function
    const uint32_t* code;        // code array of the running function (its word 0)
    uint8_t private_ctx;         // 1 while a function private to an ado-file runs
    uint8_t more_requested;      // 1 when setmoreonexit() recorded a value
    int32_t more_value;          // the `more` setting to restore when execution ends
    void (*poll)(void);          // the kernel's poll routine run at the poll interval
    int32_t run_version;         // version in force when the top-level run began, times 100
};
extern vm_run_state g_vmrun;

// The register block a call saves and restores around the callee.
struct vm_regblock {
    const uint32_t* pc;          // program counter
    value_object* func;          // current function
    value_object** frame;        // frame base
    int32_t nargs;               // argument count
    int32_t depth;               // call depth
    int32_t line;                // line register
    int32_t version;             // running version
    int32_t caller_version;      // caller's version
    uint8_t private_ctx;         // private-context flag
    uint8_t more_requested;      // more-on-exit flag
    int32_t more_value;          // more-on-exit value
    const uint32_t* code;        // code base
};
void vm_save_regs(vm_regblock* r);
void vm_restore_regs(const vm_regblock* r);

// ---- the value stack ----

// Allocates the value stack (once); 0, or 3900 when memory is short.
int vm_stack_init();
// The top entry's object (null on an empty stack) and the number of entries in use.
inline value_object* vm_top() { return g_vm.stack_top[-1]; }
inline int vm_stack_count() { return (int)(g_vm.stack_top - g_vm.stack_base) - 1; }
// Pushes obj with one more link; 0, or 3998 in the error slot when the stack is full.
int vm_push(value_object* obj);
// Push operations of handlers and built-ins: each pushes a new value; 0, or
// 3998 (stack full) or 3900 (no value could be created) in the error slot.
int vm_push_void();
int vm_push_real(double x);
int vm_push_string(const char* bytes, int len);
int vm_push_null();
// Releases the top entry.
void vm_pop();
// Releases entries from the top down to, not including, entry.
void vm_pop_to(value_object** entry);

// ---- running ----

// Runs the statement function "<istmt%d>" of the current nesting level,
// saving and restoring the machine state around it (statements nest); the
// function is freed afterwards. 0 when there is none or it succeeded, else
// the statement's return code (1 for Break). 9801 when the stack was never
// allocated.
int vm_run_statement();
// Resets the machine state and runs a function object with no arguments; 0
// or the first error code (its absolute value; 1 for Break; 0 after exit()).
// The result stays on the stack.
int vm_execute(value_object* f);
// The interpreter loop for one call; the arguments are the top nargs
// entries. On return the result replaces them, or, after a failure, they
// are released and the error slot holds 1, 2 or 10002.
void vm_interpret(value_object* f, int nargs);
// Counts one step on the shared step counter, running the poll routine at
// the poll interval; true when Break is pending.
bool vm_step();
// Compiler's Break test: during the compiling phase with Break pending,
// prints "--Break--" in the error class and returns 1 (the compiler then
// leaves through its recovery point with 1); else 0.
int vc_break_check();

// ---- services of other Vima modules the machine calls ----
// Struct and class instances are made in instances.cpp (instances.h).
// Built-ins are called through the table of vima/builtins/builtin_table.h.

// Calls entry index (1-722) of the built-in entry table with nargs arguments;
// index 0 and indices without a built-in stop with 3997.
void vm_builtin_call(int index, int nargs);
// The member container of a new instance of a struct definition; null after
// the failure is in the error slot.
value_object* vm_new_struct_instance(value_object* def, int nesting);
// Prepares a class definition for the current statement; 0 or a code.
int vm_class_prepare(value_object* def);
// An r x c class matrix of new, constructed instances; null after failure.
value_object* vm_new_class_matrix(int rows, value_object* def, int cols, int nesting);
// Unprepares the class definitions prepared during the current statement.
void vm_unprepare_all();
