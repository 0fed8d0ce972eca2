// Named-object store: every named run-time object, found by name and kind.
#pragma once

#include <cstdint>
#include <cstddef>

enum {
    NOBJ_BUCKETS = 20009,   // hash buckets
    NOBJ_KINDS = 6311,      // kind lists 0..6310
    NOBJ_NAME_MAX = 32      // longest name
};

// Kinds shared by all subsystems (the full numbering lives in nobj.cpp's comment).
enum {
    NK_VALUE_LABEL = 1, NK_GLOBAL = 2, NK_VARLIST = 3, NK_LAST_COMMAND = 4,
    NK_EST_RESULT = 5, NK_VAR_LABEL = 6, NK_PROGRAM = 7, NK_MATRIX = 9,
    NK_MATRIX_ROWS = 10, NK_MATRIX_COLS = 11, NK_CMD_BUFFER = 12, NK_CONSTRAINT = 13,
    NK_SAVED_GRAPH = 14, NK_SCALAR = 15, NK_EST_PRESERVE = 16, NK_CHAR = 17,
    NK_PODAZAZO = 18, NK_TEMP_MATRIX = 19,
    NK_R_SCALAR = 20, NK_R_MACRO = 21, NK_R_MATRIX = 22, NK_R_ROWS = 23, NK_R_COLS = 24,
    NK_E_SCALAR = 25, NK_E_MACRO = 26, NK_E_MATRIX = 27, NK_E_ROWS = 28, NK_E_COLS = 29,
    NK_S_MACRO = 30, NK_PLUGIN = 31, NK_PROFILE_LINE = 32, NK_BYOBS = 33, NK_SORT_SAVE = 34,
    NK_CLUSTER_MATRIX = 35, NK_FILE_HANDLE = 36, NK_PROGRAM_INDEX = 37, NK_RETURN_HOLD = 38,
    NK_CLASS_RET = 39, NK_CLASS_HANDLE = 40, NK_MERGE_CHARS = 41, NK_VIMA_VALUE = 43,
    NK_VIMA_FUNCTION = 44, NK_VIMA_WORK = 45, NK_VIMA_INPUT = 46, NK_FPUTMATRIX = 47,
    NK_NAMED_LOG = 48, NK_EST_STRIPES = 49, NK_STRLIST = 57, NK_SNAPSHOT = 58,
    NK_PS_FONT = 59, NK_EST_VALUE_LABEL = 60, NK_BCAL = 61,
    NK_HELD_BASE = 62,       // 62 + 301 * block + slot
    NK_LOCAL_BASE = 5179,    // local macros of level L
    NK_RET_SCALAR_BASE = 5243, NK_RET_MACRO_BASE = 5307, NK_RET_MATRIX_BASE = 5371,
    NK_RETURN_HOLD_BASE = 5691, NK_FV_BASE = 5761
};

// One object's header; the data follow it. Callers hold the data pointer.
struct nobj_header {
    nobj_header* hprev;   // previous object in the same hash bucket
    nobj_header* hnext;   // next object in the same hash bucket
    nobj_header* kprev;   // previous object in the same kind list
    nobj_header* knext;   // next object in the same kind list
    int32_t capacity;     // data bytes allocated
    int32_t size;         // data bytes in use
    int32_t bucket;       // hash bucket of the name
    int32_t kind;         // kind 0..6310
    int32_t value;        // kind-specific value word
    int16_t tag1;         // kind-specific short tag, -1 when unset
    int16_t tag2;         // second short tag, -1 when unset
    char name[NOBJ_NAME_MAX + 1];  // NUL-terminated name
    uint8_t hits;         // counted lookups since the last move to the front
};

// Header of an object from its data pointer, and back.
inline nobj_header* nobj_head(void* obj) { return (nobj_header*)((char*)obj - sizeof(nobj_header)); }
inline void* nobj_data(nobj_header* h) { return (char*)h + sizeof(nobj_header); }

uint32_t nobj_hash(const char* name);

void* nobj_create(const char* name, int kind, int value, int size);
void* nobj_create_tagged(const char* name, int kind, int value, int size, int tag1, int tag2);
void* nobj_create_copy(const char* name, int kind, int value, int size, int tag1, int tag2,
                       const void* src);
void* nobj_create_copy_untagged(const char* name, int kind, int value, int size, const void* src);
void* nobj_reuse(const char* name, int kind, int size, int value, int tag1, int tag2);
// nobj_reuse when the caller has just looked the object up: found is what
// nobj_find_quiet(name, kind) gave (null: none).
void* nobj_reuse_found(void* found, const char* name, int kind, int size, int value, int tag1,
                       int tag2);

// Whether two names are the same. Names are short, and a byte loop settles
// them sooner than the library's call would.
inline bool nobj_same_name(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

void* nobj_find(const char* name, int kind, int* value);
void* nobj_find_quiet(const char* name, int kind);
void* nobj_find_next_same_name(void* obj, int kind);
void nobj_free(void* obj);
// The head of each kind's list, and the objects in the kinds of results
// being returned at a level (5243-5690): read in line, so that a frame's
// end that finds a kind empty pays one test for it, not a call.
extern nobj_header* const* const nobj_kind_heads;
extern const int64_t* const nobj_returned_objects;
// Frees the objects of a kind that has some.
void nobj_free_kind_objects(int kind);
inline void nobj_free_kind(int kind)
{
    if ((unsigned)kind < (unsigned)NOBJ_KINDS && nobj_kind_heads[kind]) nobj_free_kind_objects(kind);
}
// Frees the objects of count kinds: first, first + step, ... (a level's
// result kinds), each empty one at the cost of a test.
void nobj_free_kinds_stepped_all(int first, int step, int count);
inline void nobj_free_kinds_stepped(int first, int step, int count)
{
    // Kinds of results being returned, when none holds an object, are all empty.
    const auto returned = [](int k) {
        return (unsigned)(k - NK_RET_SCALAR_BASE) < (unsigned)(NK_RETURN_HOLD_BASE - NK_RET_SCALAR_BASE);
    };
    if (*nobj_returned_objects == 0 && count > 0 && returned(first) && returned(first + step * (count - 1)))
        return;
    nobj_free_kinds_stepped_all(first, step, count);
}
void nobj_free_all();
void nobj_set_kind(void* obj, int kind);
void nobj_move_kind(int from, int to);
// Takes every object of kind out of the store, so that no lookup finds it,
// and returns them as one chain (through knext, in kind-list order).
nobj_header* nobj_detach_kind(int kind);
// Puts a detached chain back in its order; an object whose name and kind
// were made again since it was detached is freed instead.
void nobj_attach_chain(nobj_header* chain);
// A count that changes whenever an object is made, freed, renamed or moved to
// another kind: while it stands still, a name and kind find the same object
// as before (whose content may have changed), so a lookup can be kept.
// (Read in line: a loop's planned lines test it on every pass.)
extern const uint64_t* const nobj_serial_count;  // the count itself
inline uint64_t nobj_serial()
{
    return *nobj_serial_count;
}
// The same count for the objects of one kind: while it stands still, a name
// finds the same object of that kind, whatever became of other kinds (a
// program's argument locals come and go without moving its caller's).
// (Read in line: the lines run again and again test it on every pass.)
extern const uint64_t* const nobj_kind_serials;  // the serials, by kind
inline uint64_t nobj_kind_serial(int kind)
{
    return (unsigned)kind < (unsigned)NOBJ_KINDS ? nobj_kind_serials[kind] : nobj_serial();
}
// The kinds whose objects' freeing g_base_hooks.nobj_on_free must hear of
// where a store may leave the announcement out (a block overwritten in place
// by an object of the same name and kind): bit k for kind k (kinds below 64),
// set by whoever sets the hook, for the kinds of the objects it keeps.
// (Read in line: a loop's macro store tests it on every pass.)
extern uint64_t nobj_free_heard_kinds;
inline bool nobj_free_heard(int kind)
{
    return (unsigned)kind < 64u && ((nobj_free_heard_kinds >> kind) & 1u);
}
// Frees the objects of a detached chain.
void nobj_free_chain(nobj_header* chain);
// A parked kind keeps its objects linked, for a caller that will use them
// again (a level's argument locals between two frames at that level), while
// the store's walks and listings pass it over as empty: nobj_next, the byte
// count and the `debug` listings. Lookups by name still find its objects,
// so the caller parks only a kind nothing looks in meanwhile. Freeing the
// kind's objects unparks it; parking moves no serial.
extern const uint8_t* const nobj_parked_kinds;
inline bool nobj_kind_parked(int kind)
{
    return (unsigned)kind < (unsigned)NOBJ_KINDS && nobj_parked_kinds[kind];
}
// (Read in line: every program call parks a level and takes it back.)
extern uint8_t* const nobj_park_flags;
inline void nobj_park_kind(int kind, bool parked)
{
    if ((unsigned)kind < (unsigned)NOBJ_KINDS) nobj_park_flags[kind] = parked ? 1 : 0;
}
void nobj_rename(void* obj, const char* name);
void* nobj_copy(int dest_kind, const char* src_name, int src_kind, const char* dest_name, int drop);
void* nobj_next(void* cur, char* name_buf, int kind, int* out);
void nobj_bytes_used(int64_t* out);

// How the name follows a kind's description in messages.
enum { NOBJ_NAME_BLANK, NOBJ_NAME_PAREN, NOBJ_NAME_NONE, NOBJ_NAME_SKIP_FIRST };
// The description of a kind in messages ("global macro", "scalar r(" ...) and
// how the name follows it; null for a kind without one.
const char* nobj_kind_text(int kind, int* name_form);
// The first object of a hash bucket and of a kind list (listings walk on with
// hnext and knext); null when empty or out of range.
nobj_header* nobj_bucket_first(int bucket);
inline nobj_header* nobj_kind_first(int kind)
{
    return (unsigned)kind < (unsigned)NOBJ_KINDS && !nobj_parked_kinds[kind] ? nobj_kind_heads[kind] : nullptr;
}

// Growable string lists (kind 57).
struct strlist {
    int32_t capacity;  // item slots in the table
    int32_t count;     // items in use
    char** items;      // the item table (itself a kind-57 object)
};
strlist* strlist_new(const char* name);
int strlist_add(strlist* list, const char* text);
int strlist_push(strlist* list, char* item);
void strlist_free(strlist* list);
void strlist_free_all();
