// Function objects: compiled units held as kind-44 value objects whose data
// is the code array.
#include <cstring>

#include "vima/vm/classdef.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"

value_object* vm_func_new(const char* context, const char* qualifier, const char* name,
                          const uint32_t* words, int nwords, int eltype, int org)
{
    // The product is taken in 64 bits because the byte size is passed on as an int; the largest
    // count accepted is 536870911.
    if (nwords < 0 || (int64_t)nwords * 4 > INT32_MAX) return nullptr;
    value_object* f = vm_new_function(context, qualifier, name, nwords * 4);
    if (!f) return nullptr;
    if (nwords > 0) memcpy(f->data, words, (size_t)nwords * 4);
    // The matrix fields are reused: rows holds the word count, cols the element code that
    // vm_func_is_definition tests, and eltype the organisation.
    f->rows = nwords;
    f->cols = eltype;
    f->eltype = (int16_t)org;
    return f;
}

const uint32_t* vm_func_words(const value_object* f) { return (const uint32_t*)f->data; }

int vm_func_nwords(const value_object* f) { return f->rows; }

bool vm_func_is_definition(const value_object* f)
{
    return f->cols == VM_DEF_STRUCT || f->cols == VM_DEF_CLASS;
}

void vm_func_clear_caches(value_object* f)
{
    // A definition's words are a record, not instructions, so they must not be walked as code;
    // vm_class_reset_cache clears a class's run-time words.
    if (vm_func_is_definition(f)) return;
    vm_clear_caches((uint32_t*)f->data, vm_func_nwords(f));
}
