// The Vima object store: value and function headers as named objects, their
// data and name blocks, the header and scalar pools, link counting, lookup by
// name and the memory totals.
#include "vima/vm/value.h"

#include <climits>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_regs.h"

vm_store g_vmstore;

namespace {

void copy_name(char* dst, const char* src)
{
    size_t n = src ? strnlen(src, VM_NAME_MAX) : 0;
    memcpy(dst, src ? src : "", n);
    dst[n] = '\0';
}

value_name_block* new_name_block()
{
    auto* nb = (value_name_block*)mem_alloc(sizeof(value_name_block));
    if (nb) memset(nb, 0, sizeof *nb);
    return nb;
}

// Drops parked large block k from the pool (the caller keeps or frees it).
void unpark_large(int k)
{
    for (int m = k + 1; m < g_vmstore.nlarge; ++m) {
        g_vmstore.large_pool[m - 1] = g_vmstore.large_pool[m];
        g_vmstore.large_size[m - 1] = g_vmstore.large_size[m];
        g_vmstore.large_misses[m - 1] = g_vmstore.large_misses[m];
    }
    --g_vmstore.nlarge;
}

// A data block of n bytes: a parked scalar block when n is 8, a parked
// large block of exactly n bytes, else the allocator. A parked large block
// that has missed VM_LARGE_MISSES large requests in a row is given back
// before fresh pages are mapped: the system then hands its pages, already
// touched, to the new block, where pages never touched cost far more on
// their first touch. Two sizes taken in turn keep their blocks.
void* take_block(int n)
{
    if (n == 8 && g_vmstore.nscalars > 0) return g_vmstore.scalar_pool[--g_vmstore.nscalars];
    if (n >= VM_LARGE_BLOCK) {
        for (int k = g_vmstore.nlarge - 1; k >= 0; --k) {
            if (g_vmstore.large_size[k] != n) continue;
            void* b = g_vmstore.large_pool[k];
            unpark_large(k);
            return b;
        }
        for (int k = g_vmstore.nlarge - 1; k >= 0; --k) {
            if (++g_vmstore.large_misses[k] < VM_LARGE_MISSES) continue;
            void* b = g_vmstore.large_pool[k];
            unpark_large(k);
            mem_free(b);
        }
    }
    return mem_alloc((size_t)(n > 0 ? n : 1));
}

void give_block(void* block, int size)
{
    if (!block) return;
    if (size == 8 && g_vmstore.nscalars < VM_SCALAR_POOL) {
        g_vmstore.scalar_pool[g_vmstore.nscalars++] = block;
    } else if (size >= VM_LARGE_BLOCK) {
        // The oldest parked block makes room for the newest.
        if (g_vmstore.nlarge == VM_LARGE_POOL) {
            mem_free(g_vmstore.large_pool[0]);
            unpark_large(0);
        }
        g_vmstore.large_pool[g_vmstore.nlarge] = block;
        g_vmstore.large_size[g_vmstore.nlarge] = size;
        g_vmstore.large_misses[g_vmstore.nlarge++] = 0;
    } else {
        mem_free(block);
    }
}

// Parks a header (state 0, still on the kind-43 list) or frees its named object.
void park_header(value_object* h)
{
    h->data = nullptr;
    h->name_block = nullptr;
    h->size = 0;
    h->links = 0;
    h->rows = h->cols = 0;
    h->eltype = VM_REAL;
    h->rep = VM_REP_ARRAY;
    h->state = VM_STATE_PARKED;
    if (g_vmstore.nheaders < VM_HEADER_POOL)
        g_vmstore.header_pool[g_vmstore.nheaders++] = h;
    else
        nobj_free(h);
}

void free_name_block(value_object* obj)
{
    if (obj->name_block) mem_free(obj->name_block);
    obj->name_block = nullptr;
}

bool is_container(const value_object* v)
{
    return v->rep == VM_REP_ARRAY &&
           (v->eltype == VM_POINTER || v->eltype == VM_STRUCT || v->eltype == VM_CLASS);
}

int64_t element_count(const value_object* v) { return (int64_t)v->rows * v->cols; }

// Frees the string blocks of a string array.
void free_string_blocks(value_object* v)
{
    if (v->rep != VM_REP_ARRAY || v->eltype != VM_STRING || !v->data) return;
    vm_string_block** s = vm_strings(v);
    for (int64_t k = 0, n = element_count(v); k < n; ++k) {
        if (s[k]) mem_free(s[k]);
        s[k] = nullptr;
    }
}

// Releases every non-null slot of a container while its own count is held
// at the largest int, so that a cycle back to it cannot free it again.
void release_slots(value_object* v)
{
    if (!v->data) return;
    value_object** slot = vm_slots(v);
    for (int64_t k = 0, n = element_count(v); k < n; ++k) {
        value_object* e = slot[k];
        slot[k] = nullptr;
        if (e) vm_release(e);
    }
}

bool matches(const value_object* f, int private_flag, const char* name, const char* qualifier)
{
    const value_name_block* nb = f->name_block;
    if (!nb || nb->private_flag != private_flag) return false;
    return strcmp(nb->name, name) == 0 && strcmp(nb->qualifier, qualifier) == 0;
}

value_object* search_functions(const char* store_name, int private_flag, const char* name,
                               const char* qualifier)
{
    char key[VM_NAME_MAX + 1];
    copy_name(key, store_name);
    for (void* o = nobj_find_quiet(key, VM_KIND_FUNCTION); o;
         o = nobj_find_next_same_name(o, VM_KIND_FUNCTION)) {
        auto* f = (value_object*)o;
        if (matches(f, private_flag, name, qualifier)) return f;
    }
    return nullptr;
}

}  // namespace

void vm_store_reset()
{
    while (g_vmstore.nheaders > 0) nobj_free(g_vmstore.header_pool[--g_vmstore.nheaders]);
    while (g_vmstore.nscalars > 0) mem_free(g_vmstore.scalar_pool[--g_vmstore.nscalars]);
    while (g_vmstore.nlarge > 0) mem_free(g_vmstore.large_pool[--g_vmstore.nlarge]);
    g_vmstore.autoload_bytes = 0;
}

void vm_clear_all_objects()
{
    vm_views_clear_opvars();
    while (value_object* v = vm_next_value(nullptr)) vm_discard_value(v);
    while (value_object* f = vm_next_function(nullptr)) vm_discard_function(f);
    vm_store_reset();
    nobj_free_kind(VM_KIND_VALUE);
    g_vmstore.autoload_bytes = 0;
}

// ---- creation ----

value_object* vm_new_value(int n, int level)
{
    value_object* h;
    if (g_vmstore.nheaders > 0) {
        h = g_vmstore.header_pool[--g_vmstore.nheaders];
    } else {
        h = (value_object*)nobj_create("", VM_KIND_VALUE, 0, (int)sizeof(value_object));
        if (!h) return nullptr;
    }
    memset(h, 0, sizeof *h);
    h->data = take_block(n);
    if (!h->data) {
        park_header(h);
        return nullptr;
    }
    h->size = n;
    h->level = level;
    h->links = level == -1 ? 1 : 0;
    h->state = VM_STATE_LIVE;
    return h;
}

value_object* vm_new_named_value(const char* name, int level, int n)
{
    value_object* v = vm_new_value(n, level);
    if (!v) return nullptr;
    if (vm_set_name(v, name) != 0) {
        give_block(v->data, v->size);
        park_header(v);
        return nullptr;
    }
    return v;
}

value_object* vm_new_function(const char* context, const char* qualifier, const char* name, int n)
{
    bool priv = context && context[0];
    char store[VM_NAME_MAX + 1];
    copy_name(store, priv ? context : name);
    value_name_block* nb = new_name_block();
    void* code = mem_alloc((size_t)(n > 0 ? n : 1));
    auto* f = (nb && code)
                  ? (value_object*)nobj_create(store, VM_KIND_FUNCTION, 0, (int)sizeof(value_object))
                  : nullptr;
    if (!f) {
        if (nb) mem_free(nb);
        if (code) mem_free(code);
        return nullptr;
    }
    memset(f, 0, sizeof *f);
    nb->stamp = g_vima.serial;
    copy_name(nb->name, name);
    copy_name(nb->qualifier, qualifier);
    nb->private_flag = priv ? 1 : 0;
    f->data = code;
    f->name_block = nb;
    f->size = n;
    f->links = 1;
    f->level = -1;
    f->state = VM_STATE_LIVE;
    return f;
}

// ---- links ----

void vm_release(value_object* obj)
{
    if (!obj) return;
    if (--obj->links > 0) return;
    if (vm_is_function(obj))
        vm_free_function(obj);
    else
        vm_free_value(obj);
}

// ---- freeing ----

void vm_free_value(value_object* v)
{
    if (!v || v->state == VM_STATE_PARKED) return;
    if (is_container(v)) {
        if (v->eltype == VM_CLASS && v->state != VM_STATE_SHARED && g_vmstore.run_destructors) {
            // Destructors may take and drop links; hold the value while they run.
            ++v->links;
            g_vmstore.run_destructors(v);
            --v->links;
        }
        vm_free_container(v);
        return;
    }
    free_string_blocks(v);
    if (v->rep == VM_REP_OPRANGE || v->rep == VM_REP_OPLIST) vm_view_release_opvars(v);
    give_block(v->data, v->size);
    free_name_block(v);
    park_header(v);
}

void vm_free_value_any(value_object* v)
{
    if (v && is_container(v))
        vm_free_container(v);
    else
        vm_free_value(v);
}

void vm_free_container(value_object* v)
{
    if (!v || v->state == VM_STATE_PARKED) return;
    v->links = INT_MAX;
    release_slots(v);
    give_block(v->data, v->size);
    free_name_block(v);
    park_header(v);
}

void vm_release_elements(value_object* v)
{
    if (!v || !is_container(v)) return;
    int32_t saved = v->links;
    v->links = INT_MAX;
    release_slots(v);
    int64_t links = (int64_t)saved + ((int64_t)v->links - INT_MAX);
    v->links = (int32_t)(links < 0 ? 0 : links);
}

void vm_discard_value(value_object* v)
{
    if (!v || v->state == VM_STATE_PARKED) return;
    free_string_blocks(v);
    give_block(v->data, v->size);
    free_name_block(v);
    park_header(v);
}

void vm_discard_function(value_object* f)
{
    if (!f) return;
    if (f->rep == 1) g_vmstore.autoload_bytes -= f->size;
    vm_free_object_raw(f);
}

void vm_free_function(value_object* f)
{
    if (!f) return;
    if (f->cols == -2 && g_vmstore.drop_class_cache) g_vmstore.drop_class_cache(f);
    vm_discard_function(f);
}

void vm_free_object_raw(value_object* obj)
{
    if (!obj) return;
    free_name_block(obj);
    if (obj->data) mem_free(obj->data);
    obj->data = nullptr;
    nobj_free(obj);
}

int vm_realloc_data(value_object* v, int n)
{
    if (v->rep == VM_REP_ARRAY) {
        if (v->eltype == VM_STRING)
            free_string_blocks(v);
        else if (is_container(v))
            vm_release_elements(v);
    }
    if (v->data && v->size == n) return 0;
    give_block(v->data, v->size);
    v->data = take_block(n);
    if (!v->data) {
        v->size = 0;
        return 1;
    }
    v->size = n;
    return 0;
}

// ---- names and lookup ----

int vm_set_name(value_object* v, const char* name)
{
    if (!v->name_block) {
        v->name_block = new_name_block();
        if (!v->name_block) return 1;
    }
    copy_name(v->name_block->name, name);
    return 0;
}

void vm_rename_function(value_object* f, const char* name)
{
    if (!f->name_block) return;
    copy_name(f->name_block->name, name);
    // A private function stays stored under its ado-file context.
    if (!f->name_block->private_flag) {
        char key[VM_NAME_MAX + 1];
        copy_name(key, name);
        nobj_rename(f, key);
    }
}

value_object* vm_next_value(value_object* prev)
{
    void* o = prev;
    while ((o = nobj_next(o, nullptr, VM_KIND_VALUE, nullptr)) != nullptr)
        if (((value_object*)o)->state != VM_STATE_PARKED) return (value_object*)o;
    return nullptr;
}

value_object* vm_next_function(value_object* prev)
{
    return (value_object*)nobj_next(prev, nullptr, VM_KIND_FUNCTION, nullptr);
}

value_object* vm_find_global(const char* name)
{
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v))
        if ((v->level == 0 || v->level == -1) && v->name_block && strcmp(v->name_block->name, name) == 0)
            return v;
    return nullptr;
}

value_object* vm_find_external(const char* name)
{
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v))
        if (v->level == -1 && v->name_block && strcmp(v->name_block->name, name) == 0) return v;
    return nullptr;
}

value_object* vm_find_function(const char* context, const char* name, const char* qualifier)
{
    const char* q = qualifier ? qualifier : "";
    if (context && context[0]) {
        value_object* f = search_functions(context, 1, name, q);
        if (f) return f;
    }
    return search_functions(name, 0, name, q);
}

int vm_count_objects()
{
    int n = 0;
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f)) ++n;
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v)) ++n;
    return n;
}

const char* vm_name(const value_object* obj)
{
    return obj && obj->name_block ? obj->name_block->name : "";
}

// ---- blocks ----

void vm_free_block(void* block)
{
    if (block) mem_free(block);
}

// ---- housekeeping ----

void vm_collect_garbage()
{
    if (g_vima.nesting > 1) return;
    // Freeing a container may free other values, so each pass starts again
    // from the head of the list.
    bool again = true;
    while (again) {
        again = false;
        for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v)) {
            if (v->links <= 0) {
                vm_free_value(v);
                again = true;
                break;
            }
        }
    }
}

bool vm_value_droppable(const value_object* obj)
{
    if (vm_is_function(obj)) return obj->links < 2;
    if (g_vima.nesting > 0 && g_vm.stack_base)
        for (value_object** p = g_vm.stack_base; p < g_vm.stack_top; ++p)
            if (*p == obj) return false;
    return true;
}

void vm_memory_totals(vm_totals* t)
{
    memset(t, 0, sizeof *t);
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f)) {
        if (f->rep == 1) {
            ++t->autoload_count;
            t->autoload_bytes += f->size;
        } else if (f->name_block && f->name_block->private_flag) {
            ++t->private_count;
            t->private_bytes += f->size;
        } else {
            ++t->function_count;
            t->function_bytes += f->size;
        }
    }
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v)) {
        ++t->value_count;
        t->value_bytes += vm_value_bytes(v);
    }
    t->objects = t->autoload_count + t->private_count + t->function_count + t->value_count;
    t->header_bytes = t->objects * VM_HEADER_BYTES;
    t->total_bytes = t->autoload_bytes + t->private_bytes + t->function_bytes + t->value_bytes +
                     t->header_bytes;
}
