// Internals shared by the files of the virtual machine: the handler table,
// the handlers the loop calls, and frame access.
#pragma once

#include <array>

#include "vima/vm/opcodes.h"
#include "vima/vm/vm_run.h"

// Handler table indexed by opcode; opcodes without a handler (and those the
// loop runs inline) lead to vm_op_unimplemented.
extern const std::array<vm_handler, VM_HANDLER_SLOTS> vm_handler_table;

// Stops with 3997 (an opcode without a handler, a literal pool or a pad word).
void vm_op_unimplemented();

// Frame variable of slot s, or null after 3999 when the slot lies beyond the
// stack top (code that names a slot its frame does not have).
value_object* vm_frame_var(uint32_t slot);

// Type checks of the top entry (opcodes 11, 12, 26, 27, 29, 56, 75, 76, 83,
// 85, 90).
void vm_check_top(uint32_t op);

// Increment or decrement of the first element of a real value in place;
// 0, or 3103 / 3253 / 3204 in the error slot.
int vm_bump_real(value_object* v, double by);

// Call opcodes (25, 55, 119).
void vm_op_call();
void vm_op_call_builtin();
void vm_op_call_ptr();
