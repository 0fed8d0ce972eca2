// The opcode table of the Vima instruction set, instruction lengths, the
// clearing of run-time cache words and the structural check of code arrays.
#include "vima/vm/opcodes.h"

#include <cstring>
#include <vector>

#include "kernel/base/version.h"

namespace {

const vm_opcode_info k_opcodes[VM_OPCODE_COUNT] = {
    {"", VL_INVALID, 0},  // 0
    {"loop", VL_ONE, 1},  // 1
    {"pop", VL_PLAIN, 1},  // 2
    {"ret", VL_PLAIN, 1},  // 3
    {"argc", VL_ONE, 1},  // 4
    {"store", VL_ONE, 1},  // 5
    {"store_pop", VL_ONE, 1},  // 6
    {"push_var", VL_ONE, 1},  // 7
    {"inc_var", VL_ONE, 1},  // 8
    {"dec_var", VL_ONE, 1},  // 9
    {"jump_ifnot", VL_ONE, 1},  // 10
    {"chk_value", VL_PLAIN, 1},  // 11
    {"chk_scalar", VL_PLAIN, 1},  // 12
    {"and", VL_PLAIN, 1},  // 13
    {"eq", VL_PLAIN, 1},  // 14
    {"ge", VL_PLAIN, 1},  // 15
    {"le", VL_PLAIN, 1},  // 16
    {"gt", VL_PLAIN, 1},  // 17
    {"lt", VL_PLAIN, 1},  // 18
    {"ne", VL_PLAIN, 1},  // 19
    {"not", VL_PLAIN, 1},  // 20
    {"mul", VL_PLAIN, 1},  // 21
    {"range_sub", VL_PLAIN, 1},  // 22
    {"pow", VL_PLAIN, 1},  // 23
    {"range_sub_store", VL_ONE, 1},  // 24
    {"call", VL_TWO, 1},  // 25
    {"chk_rowvector", VL_PLAIN, 1},  // 26
    {"chk_colvector", VL_PLAIN, 1},  // 27
    {"jump_false", VL_ONE, 1},  // 28
    {"chk_vector", VL_PLAIN, 1},  // 29
    {"ret_void", VL_PLAIN, 1},  // 30
    {"push_real", VL_ONE, 1},  // 31
    {"add", VL_PLAIN, 1},  // 32
    {"nop1", VL_ONE, 1},  // 33
    {"find_ext", VL_OPND_TEXT, 1},  // 34
    {"argc_range", VL_TWO, 1},  // 35
    {"minus", VL_PLAIN, 1},  // 36
    {"decl_real", VL_TEXT, 1},  // 37
    {"lit_reals", VL_PAIRS, 0},  // 38
    {"lit_strings", VL_TEXT_LIST, 0},  // 39
    {"push_string", VL_ONE, 1},  // 40
    {"display", VL_PLAIN, 1},  // 41
    {"push_void", VL_PLAIN, 1},  // 42
    {"or", VL_PLAIN, 1},  // 43
    {"range_sub_store_pop", VL_ONE, 1},  // 44
    {"", VL_INVALID, 0},  // 45
    {"", VL_INVALID, 0},  // 46
    {"", VL_INVALID, 0},  // 47
    {"", VL_INVALID, 0},  // 48
    {"", VL_INVALID, 0},  // 49
    {"", VL_INVALID, 0},  // 50
    {"", VL_INVALID, 0},  // 51
    {"", VL_INVALID, 0},  // 52
    {"", VL_INVALID, 0},  // 53
    {"", VL_INVALID, 0},  // 54
    {"call_builtin", VL_TWO, 1},  // 55
    {"chk_function", VL_PLAIN, 1},  // 56
    {"push_var2", VL_ONE, 1},  // 57
    {"join_cols", VL_PLAIN, 1},  // 58
    {"or_el", VL_PLAIN, 1},  // 59
    {"and_el", VL_PLAIN, 1},  // 60
    {"minus_el", VL_PLAIN, 1},  // 61
    {"mul_el", VL_PLAIN, 1},  // 62
    {"div_el", VL_PLAIN, 1},  // 63
    {"eq_el", VL_PLAIN, 1},  // 64
    {"ge_el", VL_PLAIN, 1},  // 65
    {"le_el", VL_PLAIN, 1},  // 66
    {"lt_el", VL_PLAIN, 1},  // 67
    {"gt_el", VL_PLAIN, 1},  // 68
    {"ne_el", VL_PLAIN, 1},  // 69
    {"add_el", VL_PLAIN, 1},  // 70
    {"neg", VL_PLAIN, 1},  // 71
    {"transpose", VL_PLAIN, 1},  // 72
    {"div", VL_PLAIN, 1},  // 73
    {"join_rows", VL_PLAIN, 1},  // 74
    {"chk_real", VL_PLAIN, 1},  // 75
    {"chk_string", VL_PLAIN, 1},  // 76
    {"pow_el", VL_PLAIN, 1},  // 77
    {"dup", VL_PLAIN, 1},  // 78
    {"push_zero", VL_PLAIN, 1},  // 79
    {"push_one", VL_PLAIN, 1},  // 80
    {"push_missing", VL_PLAIN, 1},  // 81
    {"pad", VL_PLAIN, 0},  // 82
    {"chk_complex", VL_PLAIN, 1},  // 83
    {"push_imag", VL_ONE, 1},  // 84
    {"chk_numeric", VL_PLAIN, 1},  // 85
    {"kron", VL_PLAIN, 1},  // 86
    {"range_dots", VL_PLAIN, 1},  // 87
    {"range_colons", VL_PLAIN, 1},  // 88
    {"line", VL_ONE, 1},  // 89
    {"chk_void", VL_PLAIN, 1},  // 90
    {"sub2", VL_PLAIN, 1},  // 91
    {"sub2_store", VL_ONE, 1},  // 92
    {"sub1", VL_PLAIN, 1},  // 93
    {"sub1_store", VL_ONE, 1},  // 94
    {"sub2_store_pop", VL_ONE, 1},  // 95
    {"sub1_store_pop", VL_ONE, 1},  // 96
    {"decl_complex", VL_TEXT, 1},  // 97
    {"decl_string", VL_TEXT, 1},  // 98
    {"decl_real_rv", VL_TEXT, 1},  // 99
    {"decl_complex_rv", VL_TEXT, 1},  // 100
    {"decl_string_rv", VL_TEXT, 1},  // 101
    {"decl_real_cv", VL_TEXT, 1},  // 102
    {"decl_complex_cv", VL_TEXT, 1},  // 103
    {"decl_string_cv", VL_TEXT, 1},  // 104
    {"decl_real_sc", VL_TEXT, 1},  // 105
    {"decl_complex_sc", VL_TEXT, 1},  // 106
    {"decl_string_sc", VL_TEXT, 1},  // 107
    {"decl_pointer", VL_TEXT, 1},  // 108
    {"decl_pointer_rv", VL_TEXT, 1},  // 109
    {"decl_pointer_cv", VL_TEXT, 1},  // 110
    {"decl_pointer_sc", VL_TEXT, 1},  // 111
    {"deref", VL_PLAIN, 1},  // 112
    {"addr", VL_PLAIN, 1},  // 113
    {"push_null", VL_PLAIN, 1},  // 114
    {"sub1_store_top", VL_PLAIN, 1},  // 115
    {"sub2_store_top", VL_PLAIN, 1},  // 116
    {"range_sub_store_top", VL_PLAIN, 1},  // 117
    {"store_top", VL_PLAIN, 1},  // 118
    {"call_ptr", VL_ONE, 1},  // 119
    {"find_var", VL_OPND_TEXT, 1},  // 120
    {"version", VL_ONE, 1},  // 121
    {"opt_real", VL_OPND_TEXT, 1},  // 122
    {"opt_complex", VL_OPND_TEXT, 1},  // 123
    {"opt_string", VL_OPND_TEXT, 1},  // 124
    {"opt_real_rv", VL_OPND_TEXT, 1},  // 125
    {"opt_complex_rv", VL_OPND_TEXT, 1},  // 126
    {"opt_string_rv", VL_OPND_TEXT, 1},  // 127
    {"opt_real_cv", VL_OPND_TEXT, 1},  // 128
    {"opt_complex_cv", VL_OPND_TEXT, 1},  // 129
    {"opt_string_cv", VL_OPND_TEXT, 1},  // 130
    {"opt_real_sc", VL_OPND_TEXT, 1},  // 131
    {"opt_complex_sc", VL_OPND_TEXT, 1},  // 132
    {"opt_string_sc", VL_OPND_TEXT, 1},  // 133
    {"opt_pointer", VL_OPND_TEXT, 1},  // 134
    {"opt_pointer_rv", VL_OPND_TEXT, 1},  // 135
    {"opt_pointer_cv", VL_OPND_TEXT, 1},  // 136
    {"opt_pointer_sc", VL_OPND_TEXT, 1},  // 137
    {"find_fn", VL_LINKED_TEXT, 1},  // 138
    {"", VL_PLAIN, 0},  // 139
    {"member", VL_ONE, 1},  // 140
    {"push_member", VL_TWO, 1},  // 141
    {"push_member2", VL_THREE, 1},  // 142
    {"decl_struct", VL_TEXT, 1},  // 143
    {"decl_struct_rv", VL_TEXT, 1},  // 144
    {"decl_struct_cv", VL_TEXT, 1},  // 145
    {"decl_struct_sc", VL_TEXT, 1},  // 146
    {"opt_struct", VL_OPND_TEXT, 1},  // 147
    {"opt_struct_rv", VL_OPND_TEXT, 1},  // 148
    {"opt_struct_cv", VL_OPND_TEXT, 1},  // 149
    {"inc_top", VL_PLAIN, 1},  // 150
    {"dec_top", VL_PLAIN, 1},  // 151
    {"postinc_top", VL_PLAIN, 1},  // 152
    {"postdec_top", VL_PLAIN, 1},  // 153
    {"struct_to_ptr", VL_PLAIN, 1},  // 154
    {"", VL_PLAIN, 0},  // 155
    {"decl_class", VL_TEXT, 1},  // 156
    {"decl_class_rv", VL_TEXT, 1},  // 157
    {"decl_class_cv", VL_TEXT, 1},  // 158
    {"decl_class_sc", VL_TEXT, 1},  // 159
    {"opt_class", VL_OPND_TEXT, 1},  // 160
    {"opt_class_rv", VL_OPND_TEXT, 1},  // 161
    {"opt_class_cv", VL_OPND_TEXT, 1},  // 162
    {"cmember", VL_LINKED_CALL4, 1},  // 163
    {"cmember2", VL_LINKED_CALL5, 1},  // 164
    {"cmethod", VL_FOUR, 1},  // 165
    {"find_cfn", VL_LINKED_TEXT_OPND, 1},  // 166
    {"cmember3", VL_TWO, 1},  // 167
    {"vcall", VL_TEXT_OPND, 1},  // 168
};

const vm_opcode_info k_invalid = {"", VL_INVALID, 0};

// Oldest compiler stamp whose code this release still runs.
constexpr uint32_t OLDEST_STAMP = 890;

bool has_cache_words(uint32_t op)
{
    return op == OP_FIND_FN || op == OP_CMEMBER || op == OP_CMEMBER2 || op == OP_FIND_CFN;
}

// Whether a packed text of count words starting at words[at] holds its NUL.
bool text_terminated(const uint32_t* words, int at, int count)
{
    if (count == 0) return true;
    const char* p = (const char*)(words + at);
    return memchr(p, 0, (size_t)count * 4) != nullptr;
}

// Word index of the first packed-text count of an instruction, or -1 when it
// has no packed text.
int text_count_at(uint32_t op, int at)
{
    switch (k_opcodes[op].layout) {
    case VL_TEXT: case VL_TEXT_OPND: return at + 1;
    case VL_OPND_TEXT: return at + 2;
    case VL_LINKED_TEXT: case VL_LINKED_TEXT_OPND: return at + 4;
    default: return -1;
    }
}

}  // namespace

const vm_opcode_info* vm_opcode_row(uint32_t op)
{
    return op < VM_OPCODE_COUNT ? &k_opcodes[op] : &k_invalid;
}

int vm_instr_length(const uint32_t* words, int n, int at)
{
    if (at < 0 || at >= n) return 0;
    uint32_t op = words[at];
    int64_t len = 0;
    int64_t room = (int64_t)n - at;
    // Reads the count word at offset off from the opcode, or fails.
    auto count = [&](int off, int64_t* c) {
        if (off >= room) return false;
        *c = words[at + off];
        return true;
    };
    int64_t c = 0;
    switch (vm_opcode_row(op)->layout) {
    case VL_PLAIN: len = 1; break;
    case VL_ONE: len = 2; break;
    case VL_TWO: len = 3; break;
    case VL_THREE: len = 4; break;
    case VL_FOUR: len = 5; break;
    case VL_OPND_TEXT: if (!count(2, &c)) return 0; len = 3 + c; break;
    case VL_TEXT: if (!count(1, &c)) return 0; len = 2 + c; break;
    case VL_PAIRS: if (!count(1, &c)) return 0; len = 2 + 2 * c; break;
    case VL_TEXT_LIST: {
        if (!count(1, &c)) return 0;
        int64_t pos = 2;
        for (int64_t i = 0; i < c; ++i) {
            int64_t w = 0;
            if (!count((int)pos, &w)) return 0;
            pos += 1 + w;
            if (pos > room) return 0;
        }
        len = pos;
        break;
    }
    case VL_LINKED_TEXT: if (!count(4, &c)) return 0; len = 5 + c; break;
    case VL_LINKED_TEXT_OPND: if (!count(4, &c)) return 0; len = 6 + c; break;
    case VL_TEXT_OPND: if (!count(1, &c)) return 0; len = 3 + c; break;
    case VL_LINKED_CALL4: len = 8; break;
    case VL_LINKED_CALL5: len = 9; break;
    default: return 0;
    }
    return len > room ? 0 : (int)len;
}

void vm_clear_caches(uint32_t* words, int n)
{
    int at = VM_CODE_FIRST;
    while (at < n) {
        uint32_t op = words[at];
        if (op == OP_RET_VOID || op == OP_LIT_REALS || op == OP_LIT_STRINGS || op == OP_CLASSDEF)
            break;
        int len = vm_instr_length(words, n, at);
        if (len == 0) break;
        if (has_cache_words(op)) memset(words + at + 1, 0, VM_CACHE_WORDS * sizeof(uint32_t));
        at += len;
    }
}

int vm_code_check(const uint32_t* words, int n, int* bad)
{
    int fault_at = 0;
    auto fail = [&](int code, int at) {
        fault_at = at;
        if (bad) *bad = fault_at;
        return code;
    };
    if (!words || n < VM_CODE_FIRST) return fail(3999, 0);
    if (words[0] < OLDEST_STAMP || words[0] > VM_CODE_STAMP) return fail(3999, 0);
    if (words[1] < VERSION_MIN || words[1] > VM_CODE_STAMP) return fail(3999, 1);
    if (n > VM_CODE_FIRST && words[VM_CODE_FIRST] == OP_CLASSDEF) return 0;

    std::vector<uint8_t> start((size_t)n, 0);
    std::vector<int> jumps;      // operand words holding jump targets
    std::vector<int> real_lits;  // operand words naming a real literal
    std::vector<int> str_lits;   // operand words naming a string literal
    int at = VM_CODE_FIRST;
    while (at < n && !vm_literals_start(words[at])) {
        uint32_t op = words[at];
        int len = vm_instr_length(words, n, at);
        if (len == 0) return fail(op >= VM_OPCODE_COUNT || vm_opcode_row(op)->layout == VL_INVALID
                                      ? 3997 : 3999, at);
        if (!vm_opcode_row(op)->runs) return fail(op == OP_LIT_STRINGS ? 3999 : 3997, at);
        int tc = text_count_at(op, at);
        if (tc >= 0 && !text_terminated(words, tc + 1, (int)words[tc])) return fail(3999, tc);
        switch (op) {
        case OP_LOOP: case OP_JUMP_IFNOT: case OP_JUMP_FALSE: jumps.push_back(at + 1); break;
        case OP_PUSH_REAL: case OP_PUSH_IMAG: real_lits.push_back(at + 1); break;
        case OP_PUSH_STRING: str_lits.push_back(at + 1); break;
        default: break;
        }
        start[(size_t)at] = 1;
        at += len;
    }
    if (at == VM_CODE_FIRST) return fail(3999, at);  // no instruction at all
    // The pools follow, each only when it holds something (code of earlier
    // compilers carries empty ones): pad words and the real pool on an even
    // word, then the string pool.
    std::vector<uint8_t> real_at((size_t)n, 0), str_at((size_t)n, 0);
    const int pads_from = at;
    while (at < n && words[at] == OP_PAD) ++at;
    if (at < n && words[at] == OP_LIT_REALS) {
        if (at & 1) return fail(3999, at);
        int len = vm_instr_length(words, n, at);
        if (len == 0) return fail(3999, at);
        for (uint32_t i = 0; i < words[at + 1]; ++i) real_at[(size_t)(at + 2 + 2 * (int)i)] = 1;
        at += len;
    } else if (at != pads_from) {
        return fail(3999, at);  // pad words lead only to the real pool
    }
    if (at < n && words[at] == OP_LIT_STRINGS) {
        int len = vm_instr_length(words, n, at);
        if (len == 0) return fail(3999, at);
        int pos = at + 2;
        for (uint32_t i = 0; i < words[at + 1]; ++i) {
            int w = (int)words[pos];
            if (w == 0 || !text_terminated(words, pos + 1, w)) return fail(3999, pos);
            str_at[(size_t)pos] = 1;
            pos += 1 + w;
        }
        at += len;
    }
    if (at != n) return fail(3999, at);

    for (int j : jumps) {
        uint32_t t = words[j];
        if (t >= (uint32_t)n || !start[t]) return fail(3999, j);
    }
    for (int j : real_lits) {
        uint32_t t = words[j];
        if (t >= (uint32_t)n || !real_at[t]) return fail(3999, j);
    }
    for (int j : str_lits) {
        uint32_t t = words[j];
        if (t >= (uint32_t)n || !str_at[t]) return fail(3999, j);
    }
    return 0;
}
