// Code arrays assembled by hand for the machine's tests (vm_code_builder.h).
#include "tests/unit/support/vm_code_builder.h"

#include <cstring>

#include "kernel/base/alloc.h"
#include "vima/vm/classdef.h"
#include "vima/vm/vm_run.h"

namespace {

constexpr int NAME_MAX_CHARS = 32;   // longest packed name

// Appends "w, w words" holding text (len bytes), its NUL and zero padding.
void put_text(std::vector<uint32_t>& words, const char* text, size_t len)
{
    size_t w = (len + 1 + 3) / 4;
    words.push_back((uint32_t)w);
    size_t first = words.size();
    words.resize(first + w, 0);
    if (len) memcpy(words.data() + first, text, len);
}

int push_literal_op(vm_code_builder* b, int op, std::vector<int>& refs, int index)
{
    int at = vm_code_op1(b, op, 0);
    refs.push_back(at + 1);
    refs.push_back(index);
    return at;
}

}  // namespace

void vm_code_begin(vm_code_builder* b, int version)
{
    b->words.assign({(uint32_t)VM_CODE_STAMP, (uint32_t)version});
    b->reals.clear();
    b->strings.clear();
    b->real_refs.clear();
    b->string_refs.clear();
    b->finished = 0;
}

int vm_code_op(vm_code_builder* b, int op)
{
    int at = (int)b->words.size();
    b->words.push_back((uint32_t)op);
    return at;
}

int vm_code_op1(vm_code_builder* b, int op, uint32_t a)
{
    int at = vm_code_op(b, op);
    b->words.push_back(a);
    return at;
}

int vm_code_op2(vm_code_builder* b, int op, uint32_t a, uint32_t c)
{
    int at = vm_code_op1(b, op, a);
    b->words.push_back(c);
    return at;
}

int vm_code_op3(vm_code_builder* b, int op, uint32_t a, uint32_t c, uint32_t d)
{
    int at = vm_code_op2(b, op, a, c);
    b->words.push_back(d);
    return at;
}

int vm_code_named(vm_code_builder* b, int op, const uint32_t* before, int nbefore,
                  const char* name, const uint32_t* after, int nafter)
{
    int at = vm_code_op(b, op);
    for (int i = 0; i < nbefore; ++i) b->words.push_back(before[i]);
    size_t len = name ? strnlen(name, NAME_MAX_CHARS) : 0;
    put_text(b->words, name, len);
    for (int i = 0; i < nafter; ++i) b->words.push_back(after[i]);
    return at;
}

int vm_code_push_real(vm_code_builder* b, double x)
{
    b->reals.push_back(x);
    return push_literal_op(b, OP_PUSH_REAL, b->real_refs, (int)b->reals.size() - 1);
}

int vm_code_push_imag(vm_code_builder* b, double x)
{
    b->reals.push_back(x);
    return push_literal_op(b, OP_PUSH_IMAG, b->real_refs, (int)b->reals.size() - 1);
}

int vm_code_push_string(vm_code_builder* b, const char* text, int len)
{
    b->strings.emplace_back(text, text + (len > 0 ? len : 0));
    return push_literal_op(b, OP_PUSH_STRING, b->string_refs, (int)b->strings.size() - 1);
}

int vm_code_here(const vm_code_builder* b) { return (int)b->words.size(); }

void vm_code_patch(vm_code_builder* b, int at, uint32_t value)
{
    if (at >= 0 && at < (int)b->words.size()) b->words[(size_t)at] = value;
}

void vm_code_finish(vm_code_builder* b)
{
    if (b->finished) return;
    std::vector<uint32_t>& w = b->words;
    while (w.size() & 1) w.push_back(OP_PAD);
    w.push_back(OP_LIT_REALS);
    w.push_back((uint32_t)b->reals.size());
    std::vector<uint32_t> real_word(b->reals.size());
    for (size_t i = 0; i < b->reals.size(); ++i) {
        real_word[i] = (uint32_t)w.size();
        uint32_t pair[2];
        memcpy(pair, &b->reals[i], sizeof pair);
        w.push_back(pair[0]);
        w.push_back(pair[1]);
    }
    w.push_back(OP_LIT_STRINGS);
    w.push_back((uint32_t)b->strings.size());
    std::vector<uint32_t> string_word(b->strings.size());
    for (size_t i = 0; i < b->strings.size(); ++i) {
        string_word[i] = (uint32_t)w.size();
        const std::vector<char>& s = b->strings[i];
        put_text(w, s.data(), s.size());
    }
    for (size_t i = 0; i + 1 < b->real_refs.size(); i += 2)
        w[(size_t)b->real_refs[i]] = real_word[(size_t)b->real_refs[i + 1]];
    for (size_t i = 0; i + 1 < b->string_refs.size(); i += 2)
        w[(size_t)b->string_refs[i]] = string_word[(size_t)b->string_refs[i + 1]];
    b->finished = 1;
}

value_object* vm_func_from_builder(vm_code_builder* b, const char* name, int eltype, int org)
{
    vm_code_finish(b);
    return vm_func_new("", "", name, b->words.data(), (int)b->words.size(), eltype, org);
}

int vm_func_check(const value_object* f, int* bad)
{
    // definitions hold a record, checked as one
    if (f->cols == VM_DEF_STRUCT || f->cols == VM_DEF_CLASS) {
        bool sound = f->cols == VM_DEF_STRUCT ? vm_structdef_valid(vm_func_words(f), vm_func_nwords(f))
                                              : vm_classdef_valid(vm_func_words(f), vm_func_nwords(f));
        if (bad) *bad = 0;
        return sound ? 0 : 3999;
    }
    return vm_code_check(vm_func_words(f), vm_func_nwords(f), bad);
}

int vm_packed_name(const uint32_t* words, int n, int at, char* out, int outsize)
{
    if (outsize > 0) out[0] = '\0';
    if (at < 0 || at >= n) return -1;
    int64_t count = words[at];
    if (count > (int64_t)n - at - 1) return -1;
    size_t bytes = (size_t)count * 4;
    const char* text = (const char*)(words + at + 1);
    size_t len = bytes ? strnlen(text, bytes) : 0;
    if (len > 32) len = 32;
    if (outsize > 0) {
        if (len > (size_t)outsize - 1) len = (size_t)outsize - 1;
        memcpy(out, text, len);
        out[len] = '\0';
    }
    return (int)count;
}

void vm_stack_free()
{
    if (!g_vm.stack_base) return;
    vm_pop_to(g_vm.stack_base);
    mem_free(g_vm.stack_base);
    g_vm.stack_base = g_vm.stack_top = nullptr;
}
