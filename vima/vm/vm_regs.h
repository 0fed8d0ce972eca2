// Registers of the Vima virtual machine that the run-time object interface,
// the error reporting and the interpreter loop share, and the Vima command
// state (nesting level, phase, statement serial) that all of Vima reads.
// The interpreter loop keeps them current; the object store and the error
// routines only read them, except the error slot and the first-error register.
#pragma once

#include <cstdint>

struct value_object;

// Special values of the error slot.
enum {
    VM_ERR_NONE = 0,           // running normally
    VM_ERR_BREAK = 1,          // Break: nothing printed
    VM_ERR_CALLEE = 2,         // a callee failed and printed its line
    VM_ERR_RETURN = 10000,     // return in progress
    VM_ERR_REPORTED = 10001,   // the failure was already printed where it was found
    VM_ERR_EXIT = 10002        // exit(): every level stops without a line
};

// Vima phases (g_vima.phase).
enum { VIMA_PHASE_IDLE = -1, VIMA_PHASE_INPUT = 1, VIMA_PHASE_COMPILE = 2, VIMA_PHASE_RUN = 3 };

enum {
    VM_STACK_SLOTS = 65536,    // references on the value stack
    VM_CALL_DEPTH_MAX = 5000,  // calls of Vima functions open at once
    VM_TBNAME_MAX = 48         // longest traceback name kept (with its NUL)
};

// Machine state of the virtual machine.
struct vm_regs {
    int32_t error;                  // the error slot (0 or a code or a special value)
    int32_t first_error;            // first code of the current failure, 0 when none
    char tbname[VM_TBNAME_MAX];     // traceback name of a running built-in or operator, "" none
    int32_t depth;                  // current call depth: the level of new temporaries
    int32_t line;                   // line register (the last `line` instruction), 0 none
    int32_t cond;                   // condition register of comparisons
    value_object* func;             // function object of the running level, or none
    const uint32_t* pc;             // program counter within func's code array, or none
    value_object** stack_base;      // first slot of the value stack, or none when not set up
    value_object** stack_top;       // one past the last occupied stack slot
};

// Vima command state: nonzero nesting means "Vima is running" to everyone.
struct vima_state {
    int32_t nesting;                // nesting level of running `vima` commands
    int32_t phase;                  // VIMA_PHASE_*
    int32_t serial;                 // statement serial: use stamp and cache key
};

extern vm_regs g_vm;
extern vima_state g_vima;

// Sets the traceback name shown before a failing built-in's or operator's
// line ("" clears it; longer names are cut).
void vm_set_tbname(const char* name);
