// The code of library members: rewriting a code array into the other byte
// order for the reversed copy, clearing the run-time words before a member is
// written, and the check of a member read from a file before it may become a
// function object. Functions, struct definitions (word 2 is 139) and class
// definitions (word 2 is 155) each have their own layout.
#pragma once

#include <cstdint>

// Rewrites n words of the given element type (-2 class definition, -1 struct
// definition, otherwise a function) from this machine's order into the other:
// out receives the reversed words (in and out may not overlap). 0, or 9711
// after the message of the fault (none when quiet).
int vlib_reverse_code(const uint32_t* in, uint32_t* out, int n, int eltype, int quiet);
// Zeroes the words the run time fills: the three cache words of every 138,
// 163, 164 and 166 of a function (all of its instructions), and the parent
// link, static slots and resolved method slots of a class definition.
void vlib_clear_runtime_words(uint32_t* words, int n, int eltype);
// Checks a member's code in this machine's order: compatibility words, every
// instruction (a known opcode, operands inside the array, jumps to
// instruction starts, literals on pool entries, packed names terminated,
// built-in indices of the table with an argument count it accepts), and for
// definitions every word index inside the record with the end marker last.
// 0 when sound, else 610; 1 when Break stopped the check (its loops poll).
int vlib_check_code(const uint32_t* words, int n, int eltype);
