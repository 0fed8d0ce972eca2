// Named-object store: every named run-time object that is not a dataset
// variable lives here, found by name and kind.
//
// An object is one kernel-allocator block: the allocator's 8 bytes, the
// nobj_header, then the data. Objects sit on two doubly linked lists at once:
// the chain of their name's hash bucket and the list of their kind. Kind
// numbers are shared by all subsystems:
//
//   1 value label, 2 global macro, 3 varlist state "symbol", 4 last command,
//   5 saved estimation result, 6 variable label, 7 program, 9/10/11 matrix and
//   its row/column stripes, 12 ado command buffer, 13 constraint, 14 saved
//   graph, 15 scalar, 16 estimates preserve/restore, 17 characteristic,
//   18 podazazo tracking, 19 internal temporary matrix, 20/21 r() scalar/macro,
//   22-24 r() matrix and stripes, 25/26 e() scalar/macro, 27-29 e() matrix and
//   stripes, 30 s() macro, 31 plugin, 32 profile command line, 33 byobs
//   subcommand, 34 saved sort order, 35 cluster matrix, 36 file handle,
//   37 program index, 38 held r() set name, 39 class return string "cret",
//   40 class handle, 41 merge/append characteristics, 43-47 Vima value,
//   function, compiler storage, pending input, fputmatrix state, 48 named log,
//   49 internal estimation stripes, 50-55 second stripe tables of matrices,
//   r() and e() matrices, 56 held estimation record, 57 string list,
//   58 data snapshot, 59 PostScript font data, 60 estimation value label,
//   61 business calendar,
//   62-5178 held estimates: 62 + 301 * block + slot (17 blocks, 301 slots),
//   5179 + L local macros of level L, 5243 + L / 5307 + L r() scalars/macros
//   being returned at level L, 5371-5690 r() matrices being returned,
//   5691-5760 `_return hold` slots, 5761 + 50 * family + level parsed
//   varlists and factor-variable records.

#include "kernel/base/nobj.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/base_hooks.h"


namespace {

// Freed blocks of small objects are kept, by their exact capacity, for the
// next object of that capacity: the locals a program call makes and frees
// (its arguments) take no allocation. Capacities stay exact, so the memory
// report counts what it counted before.
enum {
    SPARE_CAPACITY = 64,  // largest capacity kept
    SPARE_DEPTH = 16      // blocks kept of each capacity
};

struct nobj_store {
    nobj_header* bucket[NOBJ_BUCKETS];  // head of each hash chain
    nobj_header* kind[NOBJ_KINDS];      // head of each kind list
    uint64_t serial;                    // changes of which object a name and kind find
    uint64_t kind_serial[NOBJ_KINDS];   // the same, kind by kind: each change gives a
                                        // value no kind had before (see touch_kind)
    uint64_t stamp;                     // the last value touch_kind gave
    int64_t returned;                   // objects in the kinds of results being returned
                                        // at a level (5243-5690), so that a frame's end
                                        // that finds none skips their kinds at one test
    nobj_header* spare[SPARE_CAPACITY + 1];  // kept blocks of each capacity, chained by hnext
    uint8_t spares[SPARE_CAPACITY + 1];      // blocks kept of each capacity
    uint8_t parked[NOBJ_KINDS];              // kinds parked (nobj_park_kind)
};

nobj_store g_nobj;

constexpr int kHeldFirst = NK_HELD_BASE;
constexpr int kHeldLast = NK_LOCAL_BASE - 1;                                     // 5178
constexpr int kLocalLast = NK_RET_SCALAR_BASE - 1;                               // 5242
constexpr int kRetScalarLast = NK_RET_MACRO_BASE - 1;                            // 5306
constexpr int kRetMacroLast = NK_RET_MATRIX_BASE - 1;                            // 5370
constexpr int kRetMatrixLast = NK_RETURN_HOLD_BASE - 1;                          // 5690
constexpr int kFvLast = NOBJ_KINDS - 1;                                          // 6310

bool kind_ok(int kind) {
    return kind >= 0 && kind < NOBJ_KINDS;
}

// Whether a kind is one of the kinds of results being returned at a level.
inline bool returned_kind(int kind) {
    return (unsigned)(kind - NK_RET_SCALAR_BASE) < (unsigned)(NK_RETURN_HOLD_BASE - NK_RET_SCALAR_BASE);
}

// Marks a change of which objects a kind's names find. The kind's serial
// takes a value never used before, so that no later state is taken for an
// earlier one.
inline void touch_kind(int kind) {
    g_nobj.kind_serial[kind] = ++g_nobj.stamp;
}

void copy_name(char* dst, const char* src) {
    // Made in a cleared field of fixed size and moved as a whole (a few
    // stores); src may be dst itself.
    char name[NOBJ_NAME_MAX + 1] = {};
    for (size_t n = 0; src && n < NOBJ_NAME_MAX && src[n]; ++n) name[n] = src[n];
    memcpy(dst, name, sizeof name);
}

void link_bucket(nobj_header* h) {
    nobj_header*& head = g_nobj.bucket[h->bucket];
    h->hprev = nullptr;
    h->hnext = head;
    if (head) head->hprev = h;
    head = h;
}

void unlink_bucket(nobj_header* h) {
    if (h->hprev) h->hprev->hnext = h->hnext;
    else g_nobj.bucket[h->bucket] = h->hnext;
    if (h->hnext) h->hnext->hprev = h->hprev;
    h->hprev = h->hnext = nullptr;
}

void link_kind(nobj_header* h) {
    nobj_header*& head = g_nobj.kind[h->kind];
    h->kprev = nullptr;
    h->knext = head;
    if (head) head->kprev = h;
    head = h;
    if (returned_kind(h->kind)) g_nobj.returned++;
}

void unlink_kind(nobj_header* h) {
    if (h->kprev) h->kprev->knext = h->knext;
    else g_nobj.kind[h->kind] = h->knext;
    if (h->knext) h->knext->kprev = h->kprev;
    h->kprev = h->knext = nullptr;
    if (returned_kind(h->kind)) g_nobj.returned--;
}


nobj_header* lookup(const char* name, int kind) {
    if (!name) return nullptr;
    for (nobj_header* h = g_nobj.bucket[nobj_hash(name) % NOBJ_BUCKETS]; h; h = h->hnext)
        if (h->kind == kind && nobj_same_name(h->name, name)) return h;
    return nullptr;
}

// Gives an object's block back: kept when it is small, else freed.
void release_block(nobj_header* h) {
    const int cap = h->capacity;
    if (cap >= 0 && cap <= SPARE_CAPACITY && g_nobj.spares[cap] < SPARE_DEPTH) {
        h->hnext = g_nobj.spare[cap];
        g_nobj.spare[cap] = h;
        g_nobj.spares[cap]++;
        return;
    }
    mem_free(h);
}

// Allocates and links one object; reports and returns null on failure.
nobj_header* make_object(const char* name, int kind, int value, int size) {
    nobj_header* h = nullptr;
    bool named = false;
    if (kind_ok(kind) && size >= 0 && size <= SPARE_CAPACITY && g_nobj.spare[size]) {
        h = g_nobj.spare[size];
        g_nobj.spare[size] = h->hnext;
        g_nobj.spares[size]--;
        // A kept block keeps its name and bucket: the locals of a program
        // called again (its arguments) come back under the names they had.
        named = name && nobj_same_name(h->name, name);
    } else if (kind_ok(kind) && size >= 0) {
        h = (nobj_header*)mem_alloc(sizeof(nobj_header) + (size_t)size);
    }
    if (!h) {
        if (g_base_hooks.nobj_on_no_memory) g_base_hooks.nobj_on_no_memory(name, kind);
        return nullptr;
    }
    if (!named) {
        copy_name(h->name, name);
        h->bucket = (int32_t)(nobj_hash(h->name) % NOBJ_BUCKETS);
    }
    h->capacity = size;
    h->size = size;
    h->kind = kind;
    h->value = value;
    h->tag1 = -1;
    h->tag2 = -1;
    h->hits = 0;
    link_bucket(h);
    link_kind(h);
    g_nobj.serial++;
    touch_kind(kind);
    return h;
}

struct kind_desc {
    int first, last;   // kind range
    const char* text;  // description
    int name_form;     // NAME_*
};

const kind_desc kKindDescs[] = {
    {kHeldFirst, kHeldLast, "held estimates", NOBJ_NAME_BLANK},
    {NK_LOCAL_BASE, kLocalLast, "local macro", NOBJ_NAME_SKIP_FIRST},
    {NK_RET_SCALAR_BASE, kRetScalarLast, "scalar return(", NOBJ_NAME_PAREN},
    {NK_RET_MACRO_BASE, kRetMacroLast, "local macro return(", NOBJ_NAME_PAREN},
    {NK_RET_MATRIX_BASE, kRetMatrixLast, "matrix return(", NOBJ_NAME_PAREN},
    {NK_FV_BASE, kFvLast, "varlist ", NOBJ_NAME_NONE},
    {NK_VALUE_LABEL, NK_VALUE_LABEL, "value label", NOBJ_NAME_BLANK},
    {NK_GLOBAL, NK_GLOBAL, "global macro", NOBJ_NAME_BLANK},
    {NK_VARLIST, NK_VARLIST, "varlist", NOBJ_NAME_BLANK},
    {NK_LAST_COMMAND, NK_LAST_COMMAND, "last command", NOBJ_NAME_BLANK},
    {NK_EST_RESULT, NK_EST_RESULT, "saved estimation result", NOBJ_NAME_BLANK},
    {NK_VAR_LABEL, NK_VAR_LABEL, "variable label", NOBJ_NAME_BLANK},
    {NK_PROGRAM, NK_PROGRAM, "program", NOBJ_NAME_BLANK},
    {NK_MATRIX, NK_MATRIX_COLS, "matrix", NOBJ_NAME_BLANK},
    {NK_CMD_BUFFER, NK_CMD_BUFFER, "command buffer", NOBJ_NAME_BLANK},
    {NK_CONSTRAINT, NK_CONSTRAINT, "constraint", NOBJ_NAME_BLANK},
    {NK_SAVED_GRAPH, NK_SAVED_GRAPH, "saved graph", NOBJ_NAME_BLANK},
    {NK_SCALAR, NK_SCALAR, "scalar", NOBJ_NAME_BLANK},
    {NK_EST_PRESERVE, NK_EST_PRESERVE, "estimates preserve/restore", NOBJ_NAME_BLANK},
    {NK_CHAR, NK_CHAR, "characteristic", NOBJ_NAME_BLANK},
    {NK_PODAZAZO, NK_PODAZAZO, "tracking the podazazo", NOBJ_NAME_BLANK},
    {NK_TEMP_MATRIX, NK_TEMP_MATRIX, "internal temporary matrix", NOBJ_NAME_BLANK},
    {NK_PLUGIN, NK_PLUGIN, "plugin", NOBJ_NAME_BLANK},
    {NK_BYOBS, NK_BYOBS, "byobs subcommand", NOBJ_NAME_BLANK},
    {NK_FILE_HANDLE, NK_FILE_HANDLE, "file handle", NOBJ_NAME_BLANK},
    {NK_PROGRAM_INDEX, NK_PROGRAM_INDEX, "program index", NOBJ_NAME_BLANK},
    {NK_R_SCALAR, NK_R_SCALAR, "scalar r(", NOBJ_NAME_PAREN},
    {NK_R_MACRO, NK_R_MACRO, "local macro r(", NOBJ_NAME_PAREN},
    {NK_R_MATRIX, NK_R_COLS, "matrix r(", NOBJ_NAME_PAREN},
    {NK_E_SCALAR, NK_E_SCALAR, "scalar e(", NOBJ_NAME_PAREN},
    {NK_E_MACRO, NK_E_MACRO, "local macro e(", NOBJ_NAME_PAREN},
    {NK_E_MATRIX, NK_E_COLS, "matrix e(", NOBJ_NAME_PAREN},
    {NK_S_MACRO, NK_S_MACRO, "local macro s(", NOBJ_NAME_PAREN},
};

}  // namespace


uint32_t nobj_hash(const char* name) {
    uint32_t h = 0;
    for (const unsigned char* p = (const unsigned char*)name; *p; ++p) h = h * 31u + *p;
    return h;
}

void* nobj_create(const char* name, int kind, int value, int size) {
    nobj_header* h = make_object(name, kind, value, size);
    return h ? nobj_data(h) : nullptr;
}

void* nobj_create_tagged(const char* name, int kind, int value, int size, int tag1, int tag2) {
    nobj_header* h = make_object(name, kind, value, size);
    if (!h) return nullptr;
    h->tag1 = (int16_t)tag1;
    h->tag2 = (int16_t)tag2;
    return nobj_data(h);
}

void* nobj_create_copy(const char* name, int kind, int value, int size, int tag1, int tag2,
                       const void* src) {
    void* obj = nobj_create_tagged(name, kind, value, size, tag1, tag2);
    if (obj && src && size > 0) memcpy(obj, src, (size_t)size);
    return obj;
}

void* nobj_create_copy_untagged(const char* name, int kind, int value, int size, const void* src) {
    return nobj_create_copy(name, kind, value, size, -1, -1, src);
}

void* nobj_reuse(const char* name, int kind, int size, int value, int tag1, int tag2) {
    nobj_header* h = lookup(name, kind);
    return nobj_reuse_found(h ? nobj_data(h) : nullptr, name, kind, size, value, tag1, tag2);
}

void* nobj_reuse_found(void* found, const char* name, int kind, int size, int value, int tag1,
                       int tag2) {
    nobj_header* h = found ? nobj_head(found) : nullptr;
    if (h) {
        // The slack a block may waste is half its capacity, kept within 128..1024;
        // the block is kept when the size fits and leaves no more than that unused
        // (so a block under 128 bytes is always kept for a size it holds).
        int slack = h->capacity / 2;
        if (slack < 128) slack = 128;
        if (slack > 1024) slack = 1024;
        if (size >= 0 && size <= h->capacity && h->capacity - size <= slack) {
            if (h->capacity < slack) {
                // Blocks this small were once always replaced by a new object; the
                // block is kept but takes the new object's place in the lists (so
                // listings keep their order) and its old content is announced freed.
                if (g_base_hooks.nobj_on_free) g_base_hooks.nobj_on_free(nobj_data(h));
                // A block already first on both lists (one redefined again and
                // again) is where a new object would go.
                if (h->hprev || h->kprev) {
                    unlink_bucket(h);
                    unlink_kind(h);
                    link_bucket(h);
                    link_kind(h);
                }
                h->hits = 0;
            }
            h->value = value;
            h->size = size;
            h->tag1 = (int16_t)tag1;
            h->tag2 = (int16_t)tag2;
            return nobj_data(h);
        }
        nobj_free(nobj_data(h));
    }
    return nobj_create_tagged(name, kind, value, size, tag1, tag2);
}

void* nobj_find(const char* name, int kind, int* value) {
    nobj_header* h = lookup(name, kind);
    if (!h) return nullptr;
    if (value) *value = h->value;
    if (++h->hits > 10) {
        h->hits = 0;
        if (h->hprev) {
            unlink_bucket(h);
            link_bucket(h);
        }
    }
    return nobj_data(h);
}

void* nobj_find_quiet(const char* name, int kind) {
    nobj_header* h = lookup(name, kind);
    return h ? nobj_data(h) : nullptr;
}

void* nobj_find_next_same_name(void* obj, int kind) {
    if (!obj) return nullptr;
    nobj_header* cur = nobj_head(obj);
    for (nobj_header* h = cur->hnext; h; h = h->hnext)
        if ((kind == -1 || h->kind == kind) && strcmp(h->name, cur->name) == 0)
            return nobj_data(h);
    return nullptr;
}

void nobj_free(void* obj) {
    if (!obj) return;
    if (g_base_hooks.nobj_on_free) g_base_hooks.nobj_on_free(obj);
    nobj_header* h = nobj_head(obj);
    touch_kind(h->kind);
    unlink_bucket(h);
    unlink_kind(h);
    release_block(h);
    g_nobj.serial++;
}

void nobj_free_kind_objects(int kind) {
    if (!kind_ok(kind)) return;
    while (g_nobj.kind[kind]) nobj_free(nobj_data(g_nobj.kind[kind]));
    g_nobj.parked[kind] = 0;
}

void nobj_free_kinds_stepped_all(int first, int step, int count) {
    for (int i = 0, k = first; i < count; ++i, k += step)
        if (kind_ok(k) && g_nobj.kind[k]) nobj_free_kind_objects(k);
}

void nobj_free_all() {
    for (int k = 0; k < NOBJ_KINDS; ++k) nobj_free_kind(k);
}

void nobj_set_kind(void* obj, int kind) {
    if (!obj || !kind_ok(kind)) return;
    nobj_header* h = nobj_head(obj);
    touch_kind(h->kind);
    touch_kind(kind);
    unlink_kind(h);
    h->kind = kind;
    link_kind(h);
    g_nobj.serial++;
}

void nobj_move_kind(int from, int to) {
    if (!kind_ok(from) || !kind_ok(to) || from == to) return;
    nobj_header* first = g_nobj.kind[from];
    if (!first) return;
    nobj_header* last = first;
    int64_t n = 0;
    for (nobj_header* h = first; h; h = h->knext) {
        h->kind = to;
        last = h;
        n++;
    }
    if (returned_kind(from)) g_nobj.returned -= n;
    if (returned_kind(to)) g_nobj.returned += n;
    nobj_header* old = g_nobj.kind[to];
    last->knext = old;
    if (old) old->kprev = last;
    g_nobj.kind[to] = first;
    g_nobj.kind[from] = nullptr;
    g_nobj.serial++;
    touch_kind(from);
    touch_kind(to);
}

nobj_header* nobj_detach_kind(int kind) {
    if (!kind_ok(kind)) return nullptr;
    nobj_header* first = g_nobj.kind[kind];
    int64_t n = 0;
    for (nobj_header* h = first; h; h = h->knext) {
        unlink_bucket(h);
        n++;
    }
    if (returned_kind(kind)) g_nobj.returned -= n;
    g_nobj.kind[kind] = nullptr;
    g_nobj.serial++;
    touch_kind(kind);
    return first;
}

void nobj_attach_chain(nobj_header* chain) {
    if (!chain) return;
    g_nobj.serial++;
    nobj_header* last = chain;
    while (last->knext) last = last->knext;
    // Linking pushes at the head of the kind list: from the last back to the
    // first keeps the order the chain had.
    for (nobj_header* h = last; h;) {
        nobj_header* prev = h->kprev;
        if (kind_ok(h->kind)) touch_kind(h->kind);
        if (lookup(h->name, h->kind)) {
            if (g_base_hooks.nobj_on_free) g_base_hooks.nobj_on_free(nobj_data(h));
            release_block(h);
        } else {
            link_bucket(h);
            link_kind(h);
        }
        h = prev;
    }
}

void nobj_free_chain(nobj_header* chain) {
    for (nobj_header* h = chain; h;) {
        nobj_header* next = h->knext;
        if (g_base_hooks.nobj_on_free) g_base_hooks.nobj_on_free(nobj_data(h));
        release_block(h);
        h = next;
    }
}

void nobj_rename(void* obj, const char* name) {
    if (!obj) return;
    nobj_header* h = nobj_head(obj);
    unlink_bucket(h);
    copy_name(h->name, name);
    h->bucket = (int32_t)(nobj_hash(h->name) % NOBJ_BUCKETS);
    link_bucket(h);
    g_nobj.serial++;
    touch_kind(h->kind);
}

uint64_t nobj_free_heard_kinds;
const uint64_t* const nobj_serial_count = &g_nobj.serial;
const uint64_t* const nobj_kind_serials = g_nobj.kind_serial;
nobj_header* const* const nobj_kind_heads = g_nobj.kind;
const uint8_t* const nobj_parked_kinds = g_nobj.parked;
uint8_t* const nobj_park_flags = g_nobj.parked;
const int64_t* const nobj_returned_objects = &g_nobj.returned;

void* nobj_copy(int dest_kind, const char* src_name, int src_kind, const char* dest_name, int drop) {
    void* src = nobj_find(src_name, src_kind, nullptr);
    if (!src) {
        if (drop) nobj_free(nobj_find_quiet(dest_name, dest_kind));
        return nullptr;
    }
    nobj_header* s = nobj_head(src);
    // Copying an object onto itself is a no-op; going through nobj_reuse could
    // free the source before its data were read.
    if (dest_kind == src_kind && dest_name && strcmp(s->name, dest_name) == 0) return src;
    void* dst = nobj_reuse(dest_name, dest_kind, s->size, s->value, s->tag1, s->tag2);
    if (dst && s->size > 0) memcpy(dst, src, (size_t)s->size);
    return dst;
}

void* nobj_next(void* cur, char* name_buf, int kind, int* out) {
    nobj_header* h = nullptr;
    if (kind != -1) {
        if (cur) h = nobj_head(cur)->knext;
        else if (kind_ok(kind) && !g_nobj.parked[kind]) h = g_nobj.kind[kind];
        if (h && out) *out = h->value;
    } else {
        int k = 0;
        if (cur) {
            nobj_header* c = nobj_head(cur);
            h = c->knext;
            k = c->kind + 1;
        }
        for (; !h && k < NOBJ_KINDS; ++k) h = g_nobj.parked[k] ? nullptr : g_nobj.kind[k];
        if (h && out) *out = h->kind;
    }
    if (!h) return nullptr;
    if (name_buf) memcpy(name_buf, h->name, NOBJ_NAME_MAX + 1);
    return nobj_data(h);
}

void nobj_bytes_used(int64_t* out) {
    int64_t total = 0;
    for (int k = 0; k < NOBJ_KINDS; ++k)
        if (!g_nobj.parked[k])
            for (nobj_header* h = g_nobj.kind[k]; h; h = h->knext) total += h->capacity;
    *out = total;
}

strlist* strlist_new(const char* name) {
    strlist* list = (strlist*)nobj_create(name, NK_STRLIST, 0, (int)sizeof(strlist));
    if (!list) return nullptr;
    char** table = (char**)nobj_create(name, NK_STRLIST, 0, 16 * (int)sizeof(char*));
    if (!table) {
        nobj_free(list);
        return nullptr;
    }
    list->capacity = 16;
    list->count = 0;
    list->items = table;
    return list;
}

int strlist_push(strlist* list, char* item) {
    if (!list) return 950;
    if (list->count >= list->capacity) {
        int cap = list->capacity + 16;
        char** table = (char**)nobj_create(nobj_head(list)->name, NK_STRLIST, 0,
                                           cap * (int)sizeof(char*));
        if (!table) return 950;
        if (list->count) memcpy(table, list->items, (size_t)list->count * sizeof(char*));
        nobj_free(list->items);
        list->items = table;
        list->capacity = cap;
    }
    list->items[list->count++] = item;
    return 0;
}

int strlist_add(strlist* list, const char* text) {
    if (!list) return 950;
    if (!text) return 0;
    int len = (int)strlen(text) + 1;
    char* item = (char*)nobj_create_copy_untagged(nobj_head(list)->name, NK_STRLIST, len, len, text);
    if (!item) return 950;
    if (strlist_push(list, item)) {
        nobj_free(item);
        return 950;
    }
    return 0;
}

void strlist_free(strlist* list) {
    if (!list) return;
    for (int i = 0; i < list->count; ++i) nobj_free(list->items[i]);
    nobj_free(list->items);
    nobj_free(list);
}

const char* nobj_kind_text(int kind, int* name_form) {
    for (const kind_desc& d : kKindDescs) {
        if (kind < d.first || kind > d.last) continue;
        if (name_form) *name_form = d.name_form;
        return d.text;
    }
    return nullptr;
}

nobj_header* nobj_bucket_first(int bucket) {
    return bucket >= 0 && bucket < NOBJ_BUCKETS ? g_nobj.bucket[bucket] : nullptr;
}


void strlist_free_all() {
    nobj_free_kind(NK_STRLIST);
}
