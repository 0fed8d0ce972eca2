// The Vima instruction set: the layout of a code array, the numbering of the
// 169 opcodes with their operand layouts, the builder that assembles code
// arrays (instructions, jump targets, literal pools), the structural check of
// a code array and the clearing of its run-time cache words.
//
// A code array is a sequence of 32-bit words: word 0 the compiler stamp,
// word 1 the language version (both times 100), then instructions (an opcode
// word followed by its operand words), then `pad` words until the word count
// is even, the real literal pool (`lit_reals`, n, n doubles of two words) and
// the string literal pool (`lit_strings`, n, per string a word count w and w
// words of NUL-terminated, zero-padded text).
#pragma once

#include <cstdint>
#include <vector>

struct value_object;

enum {
    VM_CODE_STAMP = 1210,        // compiler stamp of this release (word 0)
    VM_CODE_FIRST = 2,           // word index of the first instruction
    VM_OPCODE_COUNT = 169,       // opcodes 0-168
    VM_HANDLER_SLOTS = 172,      // entries of the handler table
    VM_CACHE_WORDS = 3           // run-time cache words of 138, 163, 164 and 166
};

// Compile-time element types (function object `cols`, type operands).
enum {
    VT_TRANSMORPHIC = 0,
    VT_REAL = 1,
    VT_STRING = 2,
    VT_COMPLEX = 3,
    VT_NUMERIC = 4,
    VT_POINTER = 5,
    VT_STRUCT = 6,
    VT_CLASS = 7
};

// Compile-time organisations (function object `eltype`, type operands).
enum { VO_MATRIX = 0, VO_SCALAR = 1, VO_VECTOR = 2, VO_ROWVECTOR = 3, VO_COLVECTOR = 4, VO_VOID = 5 };

// Function object `cols` of definitions.
enum { VM_DEF_STRUCT = -1, VM_DEF_CLASS = -2 };

// Opcodes.
enum vm_opcode {
    OP_NONE = 0,
    OP_LOOP = 1,
    OP_POP = 2,
    OP_RET = 3,
    OP_ARGC = 4,
    OP_STORE = 5,
    OP_STORE_POP = 6,
    OP_PUSH_VAR = 7,
    OP_INC_VAR = 8,
    OP_DEC_VAR = 9,
    OP_JUMP_IFNOT = 10,
    OP_CHK_VALUE = 11,
    OP_CHK_SCALAR = 12,
    OP_AND = 13,
    OP_EQ = 14,
    OP_GE = 15,
    OP_LE = 16,
    OP_GT = 17,
    OP_LT = 18,
    OP_NE = 19,
    OP_NOT = 20,
    OP_MUL = 21,
    OP_RANGE_SUB = 22,
    OP_POW = 23,
    OP_RANGE_SUB_STORE = 24,
    OP_CALL = 25,
    OP_CHK_ROWVECTOR = 26,
    OP_CHK_COLVECTOR = 27,
    OP_JUMP_FALSE = 28,
    OP_CHK_VECTOR = 29,
    OP_RET_VOID = 30,
    OP_PUSH_REAL = 31,
    OP_ADD = 32,
    OP_NOP1 = 33,
    OP_FIND_EXT = 34,
    OP_ARGC_RANGE = 35,
    OP_MINUS = 36,
    OP_DECL_REAL = 37,
    OP_LIT_REALS = 38,
    OP_LIT_STRINGS = 39,
    OP_PUSH_STRING = 40,
    OP_DISPLAY = 41,
    OP_PUSH_VOID = 42,
    OP_OR = 43,
    OP_RANGE_SUB_STORE_POP = 44,
    OP_ALT_FIRST = 45,           // 45-54: reserved alternates of the binary operators
    OP_ALT_LAST = 54,
    OP_CALL_BUILTIN = 55,
    OP_CHK_FUNCTION = 56,
    OP_PUSH_VAR2 = 57,
    OP_JOIN_COLS = 58,
    OP_OR_EL = 59,
    OP_AND_EL = 60,
    OP_MINUS_EL = 61,
    OP_MUL_EL = 62,
    OP_DIV_EL = 63,
    OP_EQ_EL = 64,
    OP_GE_EL = 65,
    OP_LE_EL = 66,
    OP_LT_EL = 67,
    OP_GT_EL = 68,
    OP_NE_EL = 69,
    OP_ADD_EL = 70,
    OP_NEG = 71,
    OP_TRANSPOSE = 72,
    OP_DIV = 73,
    OP_JOIN_ROWS = 74,
    OP_CHK_REAL = 75,
    OP_CHK_STRING = 76,
    OP_POW_EL = 77,
    OP_DUP = 78,
    OP_PUSH_ZERO = 79,
    OP_PUSH_ONE = 80,
    OP_PUSH_MISSING = 81,
    OP_PAD = 82,
    OP_CHK_COMPLEX = 83,
    OP_PUSH_IMAG = 84,
    OP_CHK_NUMERIC = 85,
    OP_KRON = 86,
    OP_RANGE_DOTS = 87,
    OP_RANGE_COLONS = 88,
    OP_LINE = 89,
    OP_CHK_VOID = 90,
    OP_SUB2 = 91,
    OP_SUB2_STORE = 92,
    OP_SUB1 = 93,
    OP_SUB1_STORE = 94,
    OP_SUB2_STORE_POP = 95,
    OP_SUB1_STORE_POP = 96,
    OP_DECL_COMPLEX = 97,
    OP_DECL_STRING = 98,
    OP_DECL_REAL_RV = 99,
    OP_DECL_COMPLEX_RV = 100,
    OP_DECL_STRING_RV = 101,
    OP_DECL_REAL_CV = 102,
    OP_DECL_COMPLEX_CV = 103,
    OP_DECL_STRING_CV = 104,
    OP_DECL_REAL_SC = 105,
    OP_DECL_COMPLEX_SC = 106,
    OP_DECL_STRING_SC = 107,
    OP_DECL_POINTER = 108,
    OP_DECL_POINTER_RV = 109,
    OP_DECL_POINTER_CV = 110,
    OP_DECL_POINTER_SC = 111,
    OP_DEREF = 112,
    OP_ADDR = 113,
    OP_PUSH_NULL = 114,
    OP_SUB1_STORE_TOP = 115,
    OP_SUB2_STORE_TOP = 116,
    OP_RANGE_SUB_STORE_TOP = 117,
    OP_STORE_TOP = 118,
    OP_CALL_PTR = 119,
    OP_FIND_VAR = 120,
    OP_VERSION = 121,
    OP_OPT_REAL = 122,
    OP_OPT_COMPLEX = 123,
    OP_OPT_STRING = 124,
    OP_OPT_REAL_RV = 125,
    OP_OPT_COMPLEX_RV = 126,
    OP_OPT_STRING_RV = 127,
    OP_OPT_REAL_CV = 128,
    OP_OPT_COMPLEX_CV = 129,
    OP_OPT_STRING_CV = 130,
    OP_OPT_REAL_SC = 131,
    OP_OPT_COMPLEX_SC = 132,
    OP_OPT_STRING_SC = 133,
    OP_OPT_POINTER = 134,
    OP_OPT_POINTER_RV = 135,
    OP_OPT_POINTER_CV = 136,
    OP_OPT_POINTER_SC = 137,
    OP_FIND_FN = 138,
    OP_UNUSED_139 = 139,
    OP_MEMBER = 140,
    OP_PUSH_MEMBER = 141,
    OP_PUSH_MEMBER2 = 142,
    OP_DECL_STRUCT = 143,
    OP_DECL_STRUCT_RV = 144,
    OP_DECL_STRUCT_CV = 145,
    OP_DECL_STRUCT_SC = 146,
    OP_OPT_STRUCT = 147,
    OP_OPT_STRUCT_RV = 148,
    OP_OPT_STRUCT_CV = 149,
    OP_INC_TOP = 150,
    OP_DEC_TOP = 151,
    OP_POSTINC_TOP = 152,
    OP_POSTDEC_TOP = 153,
    OP_STRUCT_TO_PTR = 154,
    OP_CLASSDEF = 155,           // first word of a class definition record
    OP_DECL_CLASS = 156,
    OP_DECL_CLASS_RV = 157,
    OP_DECL_CLASS_CV = 158,
    OP_DECL_CLASS_SC = 159,
    OP_OPT_CLASS = 160,
    OP_OPT_CLASS_RV = 161,
    OP_OPT_CLASS_CV = 162,
    OP_CMEMBER = 163,
    OP_CMEMBER2 = 164,
    OP_CMETHOD = 165,
    OP_FIND_CFN = 166,
    OP_CMEMBER3 = 167,
    OP_VCALL = 168
};

// Operand layouts: the words that follow an opcode (also the classes by
// which a library rewrites a code array into the other byte order).
enum vm_layout {
    VL_INVALID = 0,        // opcodes 0, 45-54 and above 168
    VL_PLAIN,              // no operands
    VL_ONE,                // one operand word
    VL_TWO,                // two operand words
    VL_THREE,              // three operand words
    VL_FOUR,               // four operand words
    VL_OPND_TEXT,          // operand, count n, n words of packed text
    VL_TEXT,               // count n, n words of packed text
    VL_PAIRS,              // count n, n doubles of two words (the real pool)
    VL_TEXT_LIST,          // count n, n groups of a count w and w text words (the string pool)
    VL_LINKED_TEXT,        // 3 cache words, count n, n text words
    VL_LINKED_TEXT_OPND,   // 3 cache words, count n, n text words, one operand
    VL_TEXT_OPND,          // count n, n text words, one operand
    VL_LINKED_CALL4,       // 3 cache words, 4 operands
    VL_LINKED_CALL5        // 3 cache words, 5 operands
};

// One row of the opcode table.
struct vm_opcode_info {
    const char* mnemonic;   // the instruction's name ("" for opcodes without one)
    uint8_t layout;         // vm_layout of its operand words
    uint8_t runs;           // 1 when the instruction may be executed (0: 3997 when reached)
};

// The row of an opcode (opcodes outside 0-168 give the invalid row).
const vm_opcode_info* vm_opcode_row(uint32_t op);

// Words taken by the instruction at words[at] (opcode word included), or 0
// when the opcode is invalid or its operands run past n words.
int vm_instr_length(const uint32_t* words, int n, int at);

// Whether an opcode word ends a unit's instructions: a pad word or the
// start of a literal pool (a pool is there only when it holds literals).
inline bool vm_literals_start(uint32_t op)
{
    return op == OP_PAD || op == OP_LIT_REALS || op == OP_LIT_STRINGS;
}

// Zeroes the three cache words of every 138, 163, 164 and 166, walking the
// instructions from word 2 and stopping at the first 30, 38 or 39 (the end
// of a unit's body), at a class definition record (155) or at a malformed
// instruction.
void vm_clear_caches(uint32_t* words, int n);

// Structural check of a code array of n words: compatibility words, every
// instruction's opcode and operands, jump targets at instruction starts,
// literal operands pointing into the pools, packed names terminated, and the
// pools well formed. 0 when sound; else 3997 for an opcode that cannot run
// or 3999 for any other fault, with the word index of the fault in *bad
// (when bad is given).
int vm_code_check(const uint32_t* words, int n, int* bad);

// ---- operator opcodes ----

// An opcode handler: works on the value stack and the machine registers;
// reads its operands at g_vm.pc + 1 ... and leaves g_vm.pc on its last
// operand word; failure is a code in the error slot.
typedef void (*vm_handler)(void);

// The operator, subscript and display handlers are in vm_ops.h, the
// run-time lookups in vm_lookup.h, the class member handlers in instances.h.

// ---- function objects ----

// A new function object named name (qualifier and ado-file context as
// vm_new_function) holding a copy of nwords code words, with the declared
// result element type (VT_*, or VM_DEF_STRUCT / VM_DEF_CLASS) and
// organisation (VO_*). Null when memory is short.
value_object* vm_func_new(const char* context, const char* qualifier, const char* name,
                          const uint32_t* words, int nwords, int eltype, int org);
// The code words of a function object and their number.
const uint32_t* vm_func_words(const value_object* f);
int vm_func_nwords(const value_object* f);
// Whether a function object is a struct or class definition.
bool vm_func_is_definition(const value_object* f);
// vm_clear_caches of a function's code (definitions are left alone).
void vm_func_clear_caches(value_object* f);
