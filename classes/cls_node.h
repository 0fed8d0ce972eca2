// Class-system node store: typed, reference-counted nodes, the global name
// hash, the anonymous list, handles, the whole-system reset and the listing.
//
// Every object of the class system is one cls_node. The absence of an object
// is a null pointer (cls_null); routines that return the address of a slot
// return &cls_null_slot for a slot that does not exist.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    CLS_T_DOUBLE = 1, CLS_T_STRING = 2, CLS_T_INSTANCE = 3, CLS_T_CODE = 4, CLS_T_KEY = 5,
    CLS_T_ARRAY = 6, CLS_T_CLASSTYPE = 7, CLS_T_ATTRIBUTE = 8, CLS_T_CONTEXT = 9,
    CLS_T_ARRAYNODE = 10, CLS_T_ENCODING = 11, CLS_T_TMPSTRING = 12, CLS_T_BLOB = 13
};

constexpr int CLS_NAME_MAX = 32;                 // names are compared and copied with this bound
constexpr int CLS_SIZE_MAX = 33554431;           // largest value size (25-bit field)
constexpr int CLS_HASH_BUCKETS = 7919;           // buckets of the name hash
constexpr int CLS_FANOUT = 10;                   // slots of one array node
constexpr uint8_t CLS_OUT_QUIET = 4;             // output level while class files load and references expand: errors too are dropped
constexpr uint32_t CLS_HDR_SIZE_MASK = 0x01FFFFFF;  // header bits 0-24: value size
constexpr int CLS_HDR_TYPE_SHIFT = 25;           // header bits 25-28: type code
constexpr uint32_t CLS_HDR_HANDLE = 1u << 29;    // registered as a handle
constexpr uint32_t CLS_HDR_HASHED = 1u << 30;    // linked into the name hash
constexpr uint32_t CLS_HDR_NAMED = 1u << 31;     // carries a 32-byte name

// One node; the name (when named) and the value follow it in the same block.
struct cls_node {
    cls_node* next;     // chain link (towards the bucket head; to the sentinel on the anonymous list)
    cls_node* prev;     // chain link (away from the bucket head; towards the newest anonymous node)
    uint32_t header;    // size, type and flags (CLS_HDR_*)
    int32_t refs;       // holders; negative pins the node
};

// Value of an instance.
struct cls_instance {
    int32_t n_inst;        // instance members
    int32_t n_dyn;         // dynamic members
    cls_node* inst_arr;    // instance-member array (values; named keys in a prototype)
    cls_node* dyn_arr;     // dynamic-member array (named keys)
    cls_node* classtype;   // the class
};

// Value of an array: a slot tree of fan-out 10 covering indexes 0..span-1.
struct cls_array {
    int32_t fanout;    // keys per slot node, always CLS_FANOUT
    int32_t span;      // indexes covered by the tree; 0 while empty
    int32_t maxdex;    // highest index ever stored, -1 when empty
    int32_t unused;    // keeps root aligned
    cls_node* root;    // root slot node, or null
};

// Value of a classtype.
struct cls_classtype {
    int32_t n_super;         // superclasses
    int32_t n_classwide;     // class-wide members
    cls_node* super_arr;     // superclass array (classtype nodes)
    cls_node* classwide_arr; // class-wide member array (named keys)
    cls_node* prototype;     // prototype instance
};

// Class-system state: one record, owned by the node store.
struct cls_state {
    cls_node* hash[CLS_HASH_BUCKETS];  // bucket heads
    cls_node* anon_head;       // newest node of the anonymous list
    cls_node* sentinel;        // permanent last element of the anonymous list
    cls_node* last_node;       // node touched last
    cls_node* copy_source;     // source of the copy in progress (oncopy_src)
    cls_node* last_container;  // container of the element reached last by a path
    int32_t last_index;        // its index, -1 when the last step was no array element
    uint8_t last_is_element;   // that place was reached as an array element, not as a member
    int32_t offhash;           // while above zero, named nodes are made off-hash
    cls_node* log_array;       // log array found last by command logging
    cls_node* ctx_class;       // current context class
    cls_node* ctx_object;      // current context object
    cls_node* assign_array;    // array whose missing element a path ended at (for assignment)
    uint8_t temp_objects;      // a hashed "__" node was made since the flag was last cleared
};
extern cls_state g_cls;

// The null node and the slot that always holds it.
constexpr cls_node* cls_null = nullptr;
extern cls_node* cls_null_slot;

// ---- header fields ----
inline int cls_type(const cls_node* n) { return (int)((n->header >> CLS_HDR_TYPE_SHIFT) & 15); }
inline int cls_size(const cls_node* n) { return (int)(n->header & CLS_HDR_SIZE_MASK); }
inline bool cls_named(const cls_node* n) { return (n->header & CLS_HDR_NAMED) != 0; }
// The value of a node (after its name when it has one).
inline void* cls_value(cls_node* n)
{
    return (char*)(n + 1) + (cls_named(n) ? CLS_NAME_MAX : 0);
}
// The 32 name bytes (not terminated when exactly 32 long), or null when unnamed.
inline const char* cls_name_bytes(const cls_node* n)
{
    return cls_named(n) ? (const char*)(n + 1) : nullptr;
}
// The node a key refers to.
inline cls_node*& cls_key_target(cls_node* key) { return *(cls_node**)cls_value(key); }

// ---- allocation and release ----
// Makes a node; data (size bytes) is copied in, or for a key, data is the
// node referred to. 0, 4052 (too large) or 950 (no memory).
int cls_node_alloc(int type, const char* name, int size, const void* data, cls_node** out);
void cls_node_free(cls_node* node);
int cls_release(cls_node* node);
int cls_unlink(cls_node* node);
int cls_release_all(cls_node* node);
// Follows keys from node; the null node stays null.
cls_node* cls_follow(cls_node* node);
// A hashed node by name (and type unless *type is 0).
void* cls_hash_find(int* type, const char* name, int* size, cls_node** out);
// Copies a name into buf (CLS_NAME_MAX + 1 bytes), terminated; "" when unnamed.
void cls_copy_name(const cls_node* node, char* buf);
// True when the node's name equals name over the 32-byte bound.
bool cls_name_is(const cls_node* node, const char* name);
int cls_rekey(cls_node* source, cls_node* target);

// ---- handles ----
int cls_register_handle(cls_node* node);
// "K%lx" of the node.
void cls_handle_name(const cls_node* node, char* buf, size_t size);

// ---- system ----
int cls_init();
void cls_clear_all();
void cls_drop_temporaries(int32_t mark);
int cls_drop_global(const char* name, int report);
// Type text of a type code ("double" ... "blob"; "" for others).
const char* cls_describe_type(int type);
// Listing of all nodes (skip_anon: leave out the anonymous list; type_filter 0: all).
int cls_memory_summary(int skip_anon, int type_filter, int quiet);
