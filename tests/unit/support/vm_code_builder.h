// Code arrays assembled by hand for the Vima machine's tests: instructions
// with their operands, packed names, jump targets patched later and the
// literal pools appended at the end, then wrapped in a function object the
// machine runs. The compiler emits its code its own way; the tests use this
// to give the machine exactly the words a case needs.
#pragma once

#include <cstdint>
#include <vector>

#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"

// A code array being assembled: instructions are appended, literals are
// collected into the pools and their operands patched when it is finished.
struct vm_code_builder {
    std::vector<uint32_t> words;        // the code words so far
    std::vector<double> reals;          // real literals in pool order
    std::vector<std::vector<char>> strings;  // string literals (text, no NUL) in pool order
    std::vector<int> real_refs;         // operand word, literal index (pairs) of real literals
    std::vector<int> string_refs;       // operand word, literal index (pairs) of string literals
    int finished;                       // 1 after vm_code_finish
};

// Starts a code array with the compiler stamp and language version (times 100).
void vm_code_begin(vm_code_builder* b, int version);
// Appends an opcode and its plain operand words; returns the opcode's word index.
int vm_code_op(vm_code_builder* b, int op);
int vm_code_op1(vm_code_builder* b, int op, uint32_t a);
int vm_code_op2(vm_code_builder* b, int op, uint32_t a, uint32_t c);
int vm_code_op3(vm_code_builder* b, int op, uint32_t a, uint32_t c, uint32_t d);
// Appends an opcode whose operands are "n name[n]", preceded by the given
// operand words (k of the optional arguments, kind of find_ext, the three
// cache words of find_fn ...) and followed by the trailing ones (the d of
// find_cfn, the k of vcall).
int vm_code_named(vm_code_builder* b, int op, const uint32_t* before, int nbefore,
                  const char* name, const uint32_t* after, int nafter);
// Appends push_real, push_imag or push_string of a literal that goes into the pool.
int vm_code_push_real(vm_code_builder* b, double x);
int vm_code_push_imag(vm_code_builder* b, double x);
int vm_code_push_string(vm_code_builder* b, const char* text, int len);
// The word index the next instruction will take (a jump target).
int vm_code_here(const vm_code_builder* b);
// Sets operand word `at` (a forward jump's placeholder) to value.
void vm_code_patch(vm_code_builder* b, int at, uint32_t value);
// Appends the pad words and both literal pools and patches the literal
// operands; the words are then complete.
void vm_code_finish(vm_code_builder* b);

// A function object holding the builder's code (finished first), as
// vm_func_new makes one.
value_object* vm_func_from_builder(vm_code_builder* b, const char* name, int eltype, int org);
// vm_code_check of a function object's code; struct and class definitions
// hold a record, not instructions, and are checked as one.
int vm_func_check(const value_object* f, int* bad);
// Text of the packed name that starts at words[at] with its count word
// (NUL-terminated within the count; at most 32 characters are kept). Returns
// the count of text words, or -1 when the count runs past n.
int vm_packed_name(const uint32_t* words, int n, int at, char* out, int outsize);
// Frees the value stack after releasing what it holds (vm_stack_init makes it
// again).
void vm_stack_free();
