// Byte-order reversal, run-time word clearing and checking of the code of
// library members.
#include "vima/library/vlib_code.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/poll.h"
#include "kernel/output/output.h"
#include "vima/builtins/builtin_table.h"
#include "vima/library/vlib_file.h"
#include "vima/vm/classdef.h"
#include "vima/vm/opcodes.h"

namespace {

enum {
    RC_BREAK = 1,            // Break seen while a member was being checked
    RC_REVERSE = 9711,       // a code array that cannot be reversed
    RC_CORRUPT = 610,        // a member that fails its check
    STRUCT_MARK = 139,       // word 2 of a struct definition
    STRUCT_RET = 3,          // last word of a struct definition
    CLASS_HEAD_WORDS = 23,   // header words of a class definition record
    CLASS_END = 30,          // end marker of a class definition record
    CLASS_PARENT_LINK = 20   // first of the run-time words 20-22
};

// Item tags of a class definition record and their word counts.
enum { CT_MEMBER = 0, CT_STATIC = 1, CT_FUNCTION = 2, CT_VIRTUAL = 3, CT_TYPE = 4, CT_NAME = 5 };

uint32_t swap32(uint32_t x)
{
    return (x >> 24) | ((x >> 8) & 0xff00u) | ((x << 8) & 0xff0000u) | (x << 24);
}

// Reverses the 8 bytes of words[at] and words[at + 1] as one value.
void swap64_at(const uint32_t* in, uint32_t* out, int at)
{
    uint32_t a = in[at], b = in[at + 1];
    out[at] = swap32(b);
    out[at + 1] = swap32(a);
}

void fault(int quiet, const char* text)
{
    if (quiet || out_threshold > 3) return;
    out_print_error(text);
}

int reverse_function(const uint32_t* in, uint32_t* out, int n, int quiet)
{
    if (n < VM_CODE_FIRST) return RC_REVERSE;
    out[0] = swap32(in[0]);
    out[1] = swap32(in[1]);
    int at = VM_CODE_FIRST;
    while (at < n) {
        uint32_t op = in[at];
        int len = vm_instr_length(in, n, at);
        if (len == 0) {
            char msg[48];
            snprintf(msg, sizeof msg, "revpgm: invalid opcode %u\n", op);
            fault(quiet, msg);
            return RC_REVERSE;
        }
        out[at] = swap32(op);
        int layout = vm_opcode_row(op)->layout;
        auto rev = [&](int from, int count) {
            for (int k = 0; k < count; ++k) out[at + from + k] = swap32(in[at + from + k]);
        };
        switch (layout) {
        case VL_PLAIN: break;
        case VL_ONE: case VL_TWO: case VL_THREE: case VL_FOUR: rev(1, len - 1); break;
        case VL_OPND_TEXT: rev(1, 2); break;
        case VL_TEXT: rev(1, 1); break;
        case VL_PAIRS:
            rev(1, 1);
            for (int k = 2; k + 1 < len; k += 2) swap64_at(in, out, at + k);
            break;
        case VL_TEXT_LIST: {
            rev(1, 1);
            int pos = 2;
            for (uint32_t k = 0; k < in[at + 1]; ++k) {
                uint32_t w = in[at + pos];
                out[at + pos] = swap32(w);
                pos += 1 + (int)w;
            }
            break;
        }
        case VL_LINKED_TEXT:
            memset(out + at + 1, 0, 3 * sizeof(uint32_t));
            rev(4, 1);
            break;
        case VL_LINKED_TEXT_OPND:
            memset(out + at + 1, 0, 3 * sizeof(uint32_t));
            rev(4, 1);
            rev(len - 1, 1);
            break;
        case VL_TEXT_OPND:
            rev(1, 1);
            rev(len - 1, 1);
            break;
        case VL_LINKED_CALL4: case VL_LINKED_CALL5:
            memset(out + at + 1, 0, 3 * sizeof(uint32_t));
            rev(4, len - 4);
            break;
        default: return RC_REVERSE;
        }
        at += len;
    }
    return 0;
}

// Walks a struct definition's items from word 4; calls visit(code, at, len)
// for each; false when an item is malformed or runs past the record. A text
// item's length word counts itself and the text words after it, so it is at
// least 1 and at most the words left after the tag. Sets *broke and stops
// when Break is pending (a record read from a file may be huge).
template <typename F>
bool walk_struct(const uint32_t* w, int n, F visit, bool* broke = nullptr)
{
    int at = 4;
    while (at < n) {
        if (broke && poll_step()) {
            *broke = true;
            return false;
        }
        int len;
        switch (w[at]) {
        case 0: len = 3; break;
        case 1: len = 6; break;
        case 2:
            if (at + 1 >= n || w[at + 1] < 1 || w[at + 1] > (uint32_t)(n - at - 1)) return false;
            len = 1 + (int)w[at + 1];
            break;
        case 3: len = 1; break;
        default: return false;
        }
        if (len > n - at) return false;
        visit(w[at], at, len);
        at += len;
    }
    return true;
}

int reverse_struct(const uint32_t* in, uint32_t* out, int n, int quiet)
{
    if (n < 4 || in[2] != STRUCT_MARK) {
        fault(quiet, "not struct def\n");
        return RC_REVERSE;
    }
    for (int k = 0; k < 4; ++k) out[k] = swap32(in[k]);
    bool ok = walk_struct(in, n, [&](uint32_t code, int at, int len) {
        if (code == 2) {
            out[at] = swap32(in[at]);
            out[at + 1] = swap32(in[at + 1]);
        } else {
            for (int k = 0; k < len; ++k) out[at + k] = swap32(in[at + k]);
        }
    });
    if (!ok) {
        fault(quiet, "revstructdef: invalid opcode");
        return RC_REVERSE;
    }
    return 0;
}

// Walks a class definition's items from word 23: visit(tag, at, len) for
// each item; false on an unknown tag, an item past the record, or an end
// marker that is missing or not last. A name item's length word counts the
// text words after it. Sets *broke and stops when Break is pending.
template <typename F>
bool walk_class(const uint32_t* w, int n, F visit, int* error, bool* broke = nullptr)
{
    int at = CLASS_HEAD_WORDS;
    while (at < n) {
        if (broke && poll_step()) {
            *broke = true;
            return false;
        }
        uint32_t tag = w[at];
        int len;
        switch (tag) {
        case CT_MEMBER: len = 5; break;
        case CT_STATIC: len = 7; break;
        case CT_FUNCTION: case CT_VIRTUAL: len = 9; break;
        case CT_TYPE: len = 6; break;
        case CT_NAME:
            if (at + 1 >= n || w[at + 1] > (uint32_t)(n - at - 2)) {
                *error = 2;
                return false;
            }
            len = 2 + (int)w[at + 1];
            break;
        case CLASS_END:
            if (at != n - 1) {
                *error = 1;
                return false;
            }
            visit(tag, at, 1);
            return true;
        default: *error = 2; return false;
        }
        if (len > n - at) {
            *error = 2;
            return false;
        }
        visit(tag, at, len);
        at += len;
    }
    *error = 1;
    return false;
}

int reverse_class(uint32_t* out, int n)
{
    // The copy is reversed in place by the class definitions' own reverser,
    // which says why a record cannot be walked.
    return classdefrevbytes(out, n) ? RC_REVERSE : 0;
}

// Built-in calls: the index names a row of the table that takes the count.
bool builtin_call_sound(uint32_t index, uint32_t nargs)
{
    if (index == 0 || index > 0x7fffffffu) return false;
    const vb_builtin_record* rec = vb_builtin_of_index((int)index);
    if (!rec) return false;
    for (const vb_builtin_record* r = rec; r; r = vb_builtin_next_form(r))
        if ((int64_t)nargs >= r->min_args && (int64_t)nargs <= r->max_args) return true;
    return false;
}

int check_function(const uint32_t* w, int n)
{
    if (n <= VM_CODE_FIRST || w[VM_CODE_FIRST] == OP_CLASSDEF) return RC_CORRUPT;
    if (vm_code_check(w, n, nullptr) != 0) return RC_CORRUPT;
    // vm_code_check has walked the instructions; the built-in calls are
    // checked against this build's table.
    int at = VM_CODE_FIRST;
    while (at < n && !vm_literals_start(w[at])) {
        if (poll_step()) return RC_BREAK;
        int len = vm_instr_length(w, n, at);
        if (len == 0) return RC_CORRUPT;
        if (w[at] == OP_CALL_BUILTIN && !builtin_call_sound(w[at + 1], w[at + 2])) return RC_CORRUPT;
        at += len;
    }
    return 0;
}

// What starts at a word of a struct definition, for the checks of the words
// that point into the record: the first text word of a name, or a type
// description.
enum { SW_NONE = 0, SW_NAME = 1, SW_TYPE = 2 };

int check_struct(const uint32_t* w, int n)
{
    if (n < 5 || w[2] != STRUCT_MARK || w[n - 1] != STRUCT_RET) return RC_CORRUPT;
    if (w[0] < VLIB_STAMP_OLDEST || w[0] > VM_CODE_STAMP) return RC_CORRUPT;
    uint32_t members = w[3];
    if (members > (uint32_t)(n - 4) / 3) return RC_CORRUPT;
    const int items = 4 + 3 * (int)members;
    std::vector<uint8_t> kind((size_t)n, SW_NONE);
    std::vector<int> descriptions;
    bool last_seen = false, ok = true, broke = false;
    bool walked = walk_struct(w, n, [&](uint32_t code, int at, int len) {
        if (at < items) {
            // the member table is itself read as code-0 items
            if (code != 0 || at + len > items) ok = false;
            return;
        }
        if (code == 0) ok = false;
        if (code == 1) {
            descriptions.push_back(at);
            kind[(size_t)at] = SW_TYPE;
        }
        if (code == 2) {
            const char* text = (const char*)(w + at + 2);
            if (len < 3 || !memchr(text, 0, (size_t)(len - 2) * 4)) ok = false;
            else kind[(size_t)at + 2] = SW_NAME;
        }
        if (code == 3) last_seen = at + len == n;
    }, &broke);
    if (broke) return RC_BREAK;
    if (!walked || !ok || !last_seen || !vm_structdef_valid(w, n)) return RC_CORRUPT;
    auto points_at = [&](uint32_t pos, uint8_t what) { return pos < (uint32_t)n && kind[pos] == what; };
    for (uint32_t k = 0; k < members; ++k)
        if (!points_at(w[5 + 3 * k], SW_TYPE) || !points_at(w[6 + 3 * k], SW_NAME)) return RC_CORRUPT;
    for (int d : descriptions) {
        uint32_t sname = w[d + 4];
        if (sname != 0xffffffffu && !points_at(sname, SW_NAME)) return RC_CORRUPT;
    }
    return 0;
}

int check_class(const uint32_t* w, int n)
{
    if (n < CLASS_HEAD_WORDS + 1 || w[2] != OP_CLASSDEF) return RC_CORRUPT;
    if (w[0] < VLIB_STAMP_OLDEST || w[0] > VM_CODE_STAMP) return RC_CORRUPT;
    std::vector<uint8_t> kind((size_t)n, 0);  // 1 first word of a name text, 2 type item, 3 other item
    std::vector<int> refs;                     // word indexes holding name or type references
    bool ok = true, broke = false;
    int error = 0;
    bool walked = walk_class(w, n, [&](uint32_t tag, int at, int len) {
        switch (tag) {
        case CT_NAME: {
            const char* text = (const char*)(w + at + 2);
            if (len < 3 || !memchr(text, 0, (size_t)(len - 2) * 4)) ok = false;
            else kind[(size_t)at + 2] = 1;  // name words point at the first text word
            break;
        }
        case CT_TYPE:
            kind[(size_t)at] = 2;
            refs.push_back(at + 4);
            refs.push_back(at + 5);
            break;
        case CT_MEMBER: case CT_STATIC:
            kind[(size_t)at] = 3;
            refs.push_back(at + 3);
            refs.push_back(at + 4);
            break;
        case CT_FUNCTION: case CT_VIRTUAL:
            kind[(size_t)at] = 3;
            refs.push_back(at + 4);
            refs.push_back(at + 5);
            break;
        default: break;
        }
    }, &error, &broke);
    if (broke) return RC_BREAK;
    if (!walked || !ok || !vm_classdef_valid(w, n)) return RC_CORRUPT;
    // A reference is 0 (none), the first text word of a name or a type item;
    // the header's item words point at items.
    auto sound_ref = [&](uint32_t v) {
        return v == 0 || (v < (uint32_t)n && (kind[v] == 1 || kind[v] == 2));
    };
    for (int r : refs)
        if (!sound_ref(w[r])) return RC_CORRUPT;
    if (w[3] >= (uint32_t)n || kind[w[3]] != 1) return RC_CORRUPT;
    if (w[5] != 0 && (w[5] >= (uint32_t)n || kind[w[5]] != 1)) return RC_CORRUPT;
    for (int k = 13; k <= 19; ++k)
        if (w[k] != 0 && (w[k] >= (uint32_t)n || kind[w[k]] == 0 || kind[w[k]] == 1)) return RC_CORRUPT;
    return 0;
}

}  // namespace

int vlib_reverse_code(const uint32_t* in, uint32_t* out, int n, int eltype, int quiet)
{
    memcpy(out, in, (size_t)n * sizeof(uint32_t));
    if (eltype == VM_DEF_STRUCT) return reverse_struct(in, out, n, quiet);
    if (eltype == VM_DEF_CLASS) return reverse_class(out, n);
    return reverse_function(in, out, n, quiet);
}

void vlib_clear_runtime_words(uint32_t* words, int n, int eltype)
{
    if (eltype == VM_DEF_STRUCT) return;
    if (eltype == VM_DEF_CLASS) {
        if (n < CLASS_HEAD_WORDS + 1) return;
        memset(words + CLASS_PARENT_LINK, 0, 3 * sizeof(uint32_t));
        int error = 0;
        walk_class(words, n, [&](uint32_t tag, int at, int len) {
            if (tag == CT_STATIC) memset(words + at + 5, 0, 2 * sizeof(uint32_t));
            if (tag == CT_FUNCTION || tag == CT_VIRTUAL) memset(words + at + 6, 0, 3 * sizeof(uint32_t));
            (void)len;
        }, &error);
        return;
    }
    // Every instruction up to the pools: an early ret_void does not end the walk.
    int at = VM_CODE_FIRST;
    while (at < n && !vm_literals_start(words[at])) {
        int len = vm_instr_length(words, n, at);
        if (len == 0) return;
        uint32_t op = words[at];
        if (op == OP_FIND_FN || op == OP_CMEMBER || op == OP_CMEMBER2 || op == OP_FIND_CFN)
            memset(words + at + 1, 0, VM_CACHE_WORDS * sizeof(uint32_t));
        at += len;
    }
}

int vlib_check_code(const uint32_t* words, int n, int eltype)
{
    if (!words || n <= VM_CODE_FIRST) return RC_CORRUPT;
    if (eltype == VM_DEF_STRUCT) return check_struct(words, n);
    if (eltype == VM_DEF_CLASS) return check_class(words, n);
    if (eltype < 0 || eltype > VT_CLASS) return RC_CORRUPT;
    return check_function(words, n);
}
