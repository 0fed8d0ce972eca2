// Word-level services over struct and class definition records: their
// stamp, the soundness checks of records read from files, the texts they
// hold, the clearing of run-time words and the byte-order reversal.
#include "vima/vm/classdef.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "kernel/output/output.h"
#include "vima/builtins/vb_hash.h"

namespace {

uint32_t swap32(uint32_t x) { return __builtin_bswap32(x); }

// A text of `count` words at [at, at + count) inside n words holding a NUL.
bool text_inside(const uint32_t* w, int n, int64_t at, int64_t count)
{
    if (count <= 0 || at < 0 || at + count > n) return false;
    return memchr(w + at, 0, (size_t)count * 4) != nullptr;
}

// The class record's item at `at` has the tag and fits before the end marker.
bool item_at(const uint32_t* w, int n, int64_t at, uint32_t tag, int words)
{
    return at >= CD_HEADER_WORDS && at + words < n && w[at] == tag;
}

// A name word: 0 allowed when `optional`; else the first text word of a tag-5 item.
bool name_word(const uint32_t* w, int n, uint32_t at, bool optional)
{
    if (at == 0) return optional;
    if (at < CD_HEADER_WORDS + 2 || (int64_t)at >= n) return false;
    return w[at - 2] == CD_TAG_NAME && text_inside(w, n, at, (int64_t)w[at - 1]);
}

bool type_word(const uint32_t* w, int n, uint32_t at)
{
    return at != 0 && item_at(w, n, at, CD_TAG_TYPE, CD_TYPE_WORDS);
}

// Walks the items from word 23: every item of a known tag and inside the
// record; the end marker is the last word.
bool walk_items(const uint32_t* w, int n)
{
    int64_t at = CD_HEADER_WORDS;
    while (at < n) {
        uint32_t tag = w[at];
        int64_t len;
        switch (tag) {
        case CD_TAG_VAR: len = CD_VAR_WORDS; break;
        case CD_TAG_STATIC: len = CD_STATIC_WORDS; break;
        case CD_TAG_FUNC:
        case CD_TAG_VIRTUAL: len = CD_FUNC_WORDS; break;
        case CD_TAG_TYPE: len = CD_TYPE_WORDS; break;
        case CD_TAG_NAME:
            if (at + 1 >= n) return false;
            len = 2 + (int64_t)w[at + 1];
            break;
        case CD_END: return at == n - 1;
        default: return false;
        }
        if (at + len >= n) return false;
        at += len;
    }
    return false;
}

// `count` items of one tag from word `first`, each checked by `check`.
template <typename F>
bool items(const uint32_t* w, int n, uint32_t first, uint32_t count, uint32_t tag, int words, F check)
{
    if (count == 0) return true;
    if (count > (uint32_t)n) return false;
    for (uint32_t k = 0; k < count; ++k) {
        int64_t at = (int64_t)first + (int64_t)k * words;
        if (!item_at(w, n, at, tag, words) || !check(at)) return false;
    }
    return true;
}

}  // namespace

uint32_t vm_classdef_hash(const uint32_t* w, int n)
{
    if (n <= CD_HASH_FROM) return vb_hash_bytes(0, w);
    return vb_hash_bytes((int64_t)(n - CD_HASH_FROM) * 4, w + CD_HASH_FROM);
}

bool vm_structdef_valid(const uint32_t* w, int n)
{
    if (!w || n < VM_SD_FIRST_MEMBER + 1 || w[VM_SD_WORD_MARKER] != VM_SD_MARKER || w[n - 1] != 3) return false;
    uint32_t count = w[VM_SD_WORD_COUNT];
    if ((int64_t)VM_SD_FIRST_MEMBER + (int64_t)count * VM_SD_MEMBER_WORDS >= n) return false;
    // Descriptions already checked as part of a chain: members may share the
    // tail of one chain, which is then walked once, not once per member.
    std::vector<uint8_t> checked((size_t)n, 0);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t* m = w + VM_SD_FIRST_MEMBER + k * VM_SD_MEMBER_WORDS;
        if (vm_structdef_text(w, n, (int32_t)m[2])[0] == '\0') return false;
        // the type chain: descriptions joined by link words, ended by -1
        int64_t at = (int32_t)m[1];
        for (int level = 0;; ++level) {
            if (level > n || at < 0 || at + VM_SD_TYPE_WORDS >= n || w[at] != 1) return false;
            if (checked[(size_t)at]) break;
            checked[(size_t)at] = 1;
            int32_t sname = (int32_t)w[at + 4];
            if (sname != -1 && vm_structdef_text(w, n, sname)[0] == '\0') return false;
            int32_t next = (int32_t)w[at + VM_SD_TYPE_WORDS];
            if (next == -1) break;
            if (next != at + VM_SD_TYPE_WORDS + 1) return false;
            at = next;
        }
    }
    return true;
}

const char* vm_structdef_text(const uint32_t* w, int n, int32_t at)
{
    if (at < 2 || at >= n || w[at - 2] != VM_SD_TEXT_TAG) return "";
    int64_t words = (int64_t)w[at - 1] - 1;
    if (!text_inside(w, n, at, words)) return "";
    return (const char*)(w + at);
}

bool vm_classdef_valid(const uint32_t* w, int n)
{
    if (!w || n < CD_HEADER_WORDS + 1 || w[2] != VM_CD_MARKER || w[n - 1] != CD_END) return false;
    if (!walk_items(w, n)) return false;
    if (!name_word(w, n, w[CD_NAME], false)) return false;
    if (!name_word(w, n, w[CD_PARENT_NAME], true)) return false;
    if (w[CD_NVARS] < 1 || w[CD_NINHERITED] >= w[CD_NVARS]) return false;
    if ((uint64_t)w[CD_NFUNCS] + w[CD_NVIRTUALS] > CD_MAX_FUNCTIONS) return false;
    auto var = [&](int64_t at) {
        return type_word(w, n, w[at + CD_ITEM_TYPE]) && name_word(w, n, w[at + CD_ITEM_NAME], false);
    };
    auto fn = [&](int64_t at) {
        return type_word(w, n, w[at + CD_FN_TYPE]) && name_word(w, n, w[at + CD_FN_NAME], false);
    };
    auto type = [&](int64_t at) {
        uint32_t pointee = w[at + 4], sname = w[at + 5];
        return (pointee == 0 || type_word(w, n, pointee)) && name_word(w, n, sname, true);
    };
    if (!items(w, n, w[CD_FIRST_VAR], w[CD_NVARS], CD_TAG_VAR, CD_VAR_WORDS, var)) return false;
    if (!items(w, n, w[CD_FIRST_STATIC], w[CD_NSTATICS], CD_TAG_STATIC, CD_STATIC_WORDS, var)) return false;
    if (!items(w, n, w[CD_FIRST_FUNC], w[CD_NFUNCS], CD_TAG_FUNC, CD_FUNC_WORDS, fn)) return false;
    if (!items(w, n, w[CD_FIRST_VIRTUAL], w[CD_NVIRTUALS], CD_TAG_VIRTUAL, CD_FUNC_WORDS, fn)) return false;
    for (int word : {CD_NEW, CD_DESTROY}) {
        uint32_t at = w[word];
        if (at == 0) continue;
        uint32_t first = w[CD_FIRST_FUNC];
        if (at < first || (at - first) % CD_FUNC_WORDS != 0 || (at - first) / CD_FUNC_WORDS >= w[CD_NFUNCS])
            return false;
    }
    // the type items run from word 19 to the first name item or the end
    int64_t at = w[CD_FIRST_TYPE];
    if (at < CD_HEADER_WORDS || at >= n) return false;
    for (; at < n - 1 && w[at] == CD_TAG_TYPE; at += CD_TYPE_WORDS)
        if (!item_at(w, n, at, CD_TAG_TYPE, CD_TYPE_WORDS) || !type(at)) return false;
    return true;
}

const char* vm_classdef_text(const uint32_t* w, int n, int32_t at)
{
    if (!name_word(w, n, (uint32_t)at, false)) return "";
    return (const char*)(w + at);
}

bool classdefrevbytes(uint32_t* w, int n)
{
    if (!w || n < CD_HEADER_WORDS) return true;
    for (int i = 0; i < CD_HEADER_WORDS; ++i) w[i] = swap32(w[i]);
    auto eight = [&](int64_t at) {
        uint64_t x;
        memcpy(&x, w + at, 8);
        x = __builtin_bswap64(x);
        memcpy(w + at, &x, 8);
    };
    auto words = [&](int64_t at, int count) {
        for (int i = 0; i < count; ++i) w[at + i] = swap32(w[at + i]);
    };
    int64_t at = CD_HEADER_WORDS;
    while (at < n) {
        uint32_t tag = w[at];
        int64_t len;
        switch (tag) {
        case CD_TAG_VAR: len = CD_VAR_WORDS; break;
        case CD_TAG_STATIC:
        case CD_TAG_FUNC:
        case CD_TAG_VIRTUAL: len = tag == CD_TAG_STATIC ? CD_STATIC_WORDS : CD_FUNC_WORDS; break;
        case CD_TAG_TYPE: len = CD_TYPE_WORDS; break;
        case CD_TAG_NAME: len = at + 1 < n ? 2 + (int64_t)w[at + 1] : n + 1; break;
        case CD_END:
            w[at] = swap32(w[at]);
            if (at == n - 1) return false;
            out_print_error("classdefrevbytes: error 1\n");
            return true;
        default: out_print_error("classdefrevbytes: error 2\n"); return true;
        }
        if (at + len > n) return true;
        if (tag == CD_TAG_NAME) {
            words(at, 2);
        } else if (tag == CD_TAG_VAR || tag == CD_TAG_TYPE) {
            words(at, (int)len);
        } else {
            words(at, (int)len - 2);
            eight(at + len - 2);
        }
        at += len;
    }
    return true;
}
