// Reading and writing class-system values, arrays (slot trees of fan-out 10)
// and dynamic members.
#include "classes/cls_access.h"
#include "classes/cls_class.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/missing.h"
#include "kernel/expr/expr.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

// ---- reading ----

double cls_get_double(cls_node* node)
{
    // Keys are followed to the node they lead to before the type is tested. A stored missing value
    // and a node of another type both read as MISSING_DOT, so a caller that must tell them apart
    // has to ask cls_node_type.
    node = cls_follow(node);
    if (!node || cls_type(node) != CLS_T_DOUBLE) return MISSING_DOT;
    double x;
    memcpy(&x, cls_value(node), sizeof x);
    return x;
}

// Returns a pointer into the node's own storage, not a copy. cls_set_string overwrites those same
// bytes when the new text fits, so copy the text before writing to the node. Null means no node or
// a node of another type.
const char* cls_get_string(cls_node* node)
{
    node = cls_follow(node);
    return node && cls_type(node) == CLS_T_STRING ? (const char*)cls_value(node) : nullptr;
}

const void* cls_get_blob(cls_node* node)
{
    node = cls_follow(node);
    return node && cls_type(node) == CLS_T_BLOB ? cls_value(node) : nullptr;
}

const char* cls_member_string(const char* name, cls_node* node)
{
    return cls_get_string(cls_member_node(node, name));
}

void* cls_node_type(cls_node* node, int* type)
{
    node = cls_follow(node);
    *type = node ? cls_type(node) : 0;
    return node ? cls_value(node) : nullptr;
}

// Accepts an instance or a class node; anything else leaves out empty. cls_copy_name is given no
// size, so out must have room for a full name, as the CLS_NAME_MAX + 1 buffer in cls_add_member
// has.
void cls_instance_classname(cls_node* node, char* out)
{
    out[0] = '\0';
    node = cls_follow(node);
    if (!node) return;
    if (cls_type(node) == CLS_T_INSTANCE) cls_copy_name(((cls_instance*)cls_value(node))->classtype, out);
    else if (cls_type(node) == CLS_T_CLASSTYPE) cls_copy_name(node, out);
}

// Strings are copied and numbers formatted; an empty slot or an element of another type gives "".
// Text longer than the buffer is cut by snprintf.
void cls_element_text(int index, cls_node* array, char* buf, size_t size)
{
    buf[0] = '\0';
    cls_node* e = cls_follow(cls_array_element(array, index));
    if (!e) return;
    if (cls_type(e) == CLS_T_STRING) {
        snprintf(buf, size, "%s", (const char*)cls_value(e));
    } else if (cls_type(e) == CLS_T_DOUBLE) {
        char t[40];
        expr_format_number(cls_get_double(e), t, sizeof t);
        snprintf(buf, size, "%s", t);
    }
}

// ---- writing ----

int cls_set_double(cls_node* node, double value)
{
    // The write goes to the node at the end of the key chain, so other keys leading there see the
    // new number too.
    node = cls_follow(node);
    if (!node || cls_type(node) != CLS_T_DOUBLE) return RC_CLS_TYPE_USAGE;
    memcpy(cls_value(node), &value, sizeof value);
    return 0;
}

int cls_set_string(cls_node* node, const char* text)
{
    node = cls_follow(node);
    if (!node || cls_type(node) != CLS_T_STRING) return RC_CLS_TYPE_USAGE;
    if (!text) text = "";
    size_t n = strlen(text) + 1;
    // The terminating zero counts: a node of 6 bytes holding "hello" takes "hi" (3 bytes) in
    // place, while "goodbye" needs 8 and goes on to a new node.
    if (n <= (size_t)cls_size(node)) {
        memcpy(cls_value(node), text, n);
        return 0;
    }
    // Too long for the node: a new node of the exact size, and the old one
    // becomes a key to it, so every holder sees the new text.
    cls_node* s = nullptr;
    if (n > (size_t)CLS_SIZE_MAX) return rc_message(RC_CLS_TOO_LARGE);
    int rc = cls_node_alloc(CLS_T_STRING, nullptr, (int)n, text, &s);
    if (rc) return rc;
    return cls_rekey(s, node);
}

int cls_set_blob(cls_node* node, const void* bytes, int size)
{
    node = cls_follow(node);
    if (!node || cls_type(node) != CLS_T_BLOB) return RC_CLS_TYPE_USAGE;
    if (cls_size(node) >= size) {
        // A size of zero copies nothing, so bytes is not read in that case.
        if (size > 0) memcpy(cls_value(node), bytes, (size_t)size);
        return 0;
    }
    cls_node* b = nullptr;
    int rc = cls_node_alloc(CLS_T_BLOB, nullptr, size, bytes, &b);
    if (rc) return rc;
    return cls_rekey(b, node);
}

// ---- arrays ----

int cls_new_array(cls_node** out, const char* name)
{
    // A new array has no tree at all: the first cls_array_put builds the root. With maxdex at -1,
    // a push, which stores at maxdex + 1, lands on index 0.
    cls_array a = {CLS_FANOUT, 0, -1, 0, nullptr};
    return cls_node_alloc(CLS_T_ARRAY, name, (int)sizeof a, &a, out);
}

int cls_array_put(cls_array* a, int index, cls_node* node)
{
    // The hold is taken first for two reasons: the failure paths can then drop the node with one
    // cls_release, and storing a node into the slot it already occupies does not free it when the
    // old content is released.
    if (node) node->refs++;
    // Grows the tree upwards until index fits. The old root becomes slot 0 of the new one, so
    // existing indexes keep their places. Storing at 25 in an empty array takes span from 0 to 1,
    // 10 and then 100, adding two levels.
    while (index >= a->span) {
        if (a->span == 0) a->span = 1;
        cls_node* root = nullptr;
        int rc = cls_node_alloc(CLS_T_ARRAYNODE, nullptr, CLS_FANOUT * (int)sizeof(cls_node*), nullptr,
                                &root);
        if (rc) {
            cls_release(node);
            return rc;
        }
        ((cls_node**)cls_value(root))[0] = a->root;
        a->root = root;
        if (a->span > 2147483647 / CLS_FANOUT) {
            cls_release(node);
            return RC_CLASS_LIMIT;
        }
        a->span *= CLS_FANOUT;
    }
    cls_node** level = &a->root;
    int span = a->span;
    int k = index;
    // Walks down one level per turn, creating inner nodes as needed. With span 1000 and index 237
    // it takes slot 2 (k becomes 37), then slot 3 (k becomes 7), and stops at the leaf level,
    // where k is the slot.
    while (span > CLS_FANOUT) {
        span /= CLS_FANOUT;
        cls_node** slot = &((cls_node**)cls_value(*level))[k / span];
        if (!*slot) {
            int rc = cls_node_alloc(CLS_T_ARRAYNODE, nullptr, CLS_FANOUT * (int)sizeof(cls_node*),
                                    nullptr, slot);
            if (rc) {
                cls_release(node);
                return rc;
            }
        }
        level = slot;
        k %= span;
    }
    cls_node** leaf = &((cls_node**)cls_value(*level))[k];
    cls_node* old = *leaf;
    *leaf = node;
    // Storing null empties a slot but never moves maxdex, neither up nor down.
    if (index > a->maxdex && node) a->maxdex = index;
    cls_release(old);
    return 0;
}

// Returns the address of the slot, so a caller can replace the element through it. A miss yields
// the address of the shared cls_null_slot, which means the result can be dereferenced without a
// null test.
cls_node** cls_array_slot(int index, cls_array* a)
{
    // Cleared on each call, so that something written through the shared slot earlier is not taken
    // for an element now.
    cls_null_slot = nullptr;
    if (!a || index < 0 || index > a->maxdex || !a->root) return &cls_null_slot;
    cls_node* level = a->root;
    int span = a->span;
    int k = index;
    while (span > CLS_FANOUT) {
        span /= CLS_FANOUT;
        cls_node* next = ((cls_node**)cls_value(level))[k / span];
        // Reading does not build inner nodes as cls_array_put does; a gap in the tree simply means
        // there is no element.
        if (!next) return &cls_null_slot;
        level = next;
        k %= span;
    }
    return &((cls_node**)cls_value(level))[k];
}

namespace {
cls_array* array_of(cls_node* array)
{
    array = cls_follow(array);
    return array && cls_type(array) == CLS_T_ARRAY ? (cls_array*)cls_value(array) : nullptr;
}
}  // namespace

cls_node* cls_array_element(cls_node* array, int index)
{
    cls_array* a = array_of(array);
    return a ? *cls_array_slot(index, a) : nullptr;
}

// Gives -1 both for an empty array and for a node that is not an array.
int cls_array_maxdex(cls_node* array)
{
    cls_array* a = array_of(array);
    return a ? a->maxdex : -1;
}

// Takes charge of node even on failure: one without holders is unlinked here, one held elsewhere
// is left alone. Callers must not free it after an error.
int cls_array_store(cls_node* array, cls_node* node, int index)
{
    cls_node* arr = cls_follow(array);
    if (!arr) {
        if (node && node->refs <= 0) cls_unlink(node);
        return RC_CLS_KEY_NOT_FOUND;
    }
    if (cls_type(arr) != CLS_T_ARRAY) {
        if (node && node->refs <= 0) cls_unlink(node);
        return RC_CLS_NOT_ARRAY;
    }
    return cls_array_put((cls_array*)cls_value(arr), index, node);
}

int cls_array_set_string(cls_node* array, int index, const char* text)
{
    // An existing string is changed through cls_set_string, so keys to that element see the new
    // text. If the element is itself a key, the string it leads to is the one changed.
    cls_node* e = cls_follow(cls_array_element(array, index));
    if (e && cls_type(e) == CLS_T_STRING) return cls_set_string(e, text);
    cls_node* s = nullptr;
    if (!text) text = "";
    int rc = cls_node_alloc(CLS_T_STRING, nullptr, (int)strlen(text) + 1, text, &s);
    if (rc) return rc;
    return cls_array_store(array, s, index);
}

int cls_array_push(cls_node* array, cls_node* node)
{
    cls_array* a = array_of(array);
    // For something that is not an array the index 0 is only a filler: cls_array_store refuses the
    // target and disposes of the node.
    return cls_array_store(array, node, a ? a->maxdex + 1 : 0);
}

int cls_array_push_string(const char* text, cls_node* array)
{
    cls_node* s = nullptr;
    if (!text) text = "";
    int rc = cls_node_alloc(CLS_T_STRING, nullptr, (int)strlen(text) + 1, text, &s);
    if (rc) return rc;
    return cls_array_push(array, s);
}

void cls_array_pop(cls_node* array)
{
    cls_array* a = array_of(array);
    if (!a || a->maxdex < 0) return;
    // The slot must be fetched before maxdex goes down, because cls_array_slot answers with the
    // null slot for an index above maxdex.
    cls_node** slot = cls_array_slot(a->maxdex, a);
    cls_node* old = *slot;
    *slot = nullptr;
    a->maxdex--;
    cls_release(old);
}

// Works on the element recorded in g_cls by the latest path lookup, which need not be the one with
// the highest index. Dropping from the middle leaves a hole, and later elements keep their
// indexes.
int cls_array_drop_last_element()
{
    // Only an element reached by a subscript is dropped; a member that the path
    // reached (held in its instance's member array or not) is no array element.
    cls_array* a = array_of(g_cls.last_container);
    if (!g_cls.last_is_element || !g_cls.last_container || cls_type(g_cls.last_container) != CLS_T_ARRAY || !a)
        return RC_CLS_NOT_ARRAY;
    int i = g_cls.last_index;
    if (i < 0 || i > a->maxdex) return 0;
    cls_node** slot = cls_array_slot(i, a);
    if (!*slot) {
        out_print_text("HI -- nothing to do\n");
        return 0;
    }
    cls_node* old = *slot;
    *slot = nullptr;
    // Trailing holes go too: with elements at 0 and 3 only, dropping 3 brings maxdex down to 0.
    // cls_array_pop, by contrast, lowers it by exactly one.
    if (i == a->maxdex) {
        while (a->maxdex >= 0 && !*cls_array_slot(a->maxdex, a)) a->maxdex--;
    }
    return cls_release(old);
}

// The position returned counts from 1, so 0 can mean not found. Numbers match by their formatted
// text.
int cls_array_indexof(cls_node* array, const char* text)
{
    cls_array* a = array_of(array);
    if (!a) return 0;
    char buf[1024];
    for (int i = 0; i <= a->maxdex; i++) {
        cls_element_text(i, array, buf, sizeof buf);
        // The slot test keeps an empty slot, whose text is also "", from matching a search for
        // empty text.
        if (*cls_array_slot(i, a) && strcmp(buf, text) == 0) return i + 1;
    }
    return 0;
}

// Compares the keys themselves without following them, since the member name sits on the key and
// not on its target. A hit is recorded in g_cls as the last element reached; a miss leaves that
// record as it was.
cls_node** cls_array_find_name(int count, cls_node* array, int* index, const char* name)
{
    *index = -1;
    cls_node* arr = cls_follow(array);
    cls_array* a = array_of(arr);
    cls_null_slot = nullptr;
    if (!a) return &cls_null_slot;
    // A negative count searches the whole array; otherwise just the first count slots, capped at
    // maxdex.
    int last = count < 0 ? a->maxdex : count - 1;
    if (last > a->maxdex) last = a->maxdex;
    for (int i = 0; i <= last; i++) {
        cls_node** s = cls_array_slot(i, a);
        if (*s && cls_type(*s) == CLS_T_KEY && cls_name_is(*s, name)) {
            *index = i;
            g_cls.last_container = arr;
            g_cls.last_index = i;
            g_cls.last_is_element = 1;
            return s;
        }
    }
    return &cls_null_slot;
}

namespace {
// Duplicates the inner nodes but shares the elements, each of which gains a holder. With deref
// set, the copy holds what a key leads to, so repointing that key later does not affect the copy.
int copy_slots(cls_node* src, int span, int deref, cls_node** out)
{
    *out = nullptr;
    if (!src) return 0;
    int rc = cls_node_alloc(CLS_T_ARRAYNODE, nullptr, CLS_FANOUT * (int)sizeof(cls_node*), nullptr, out);
    if (rc) return rc;
    cls_node** from = (cls_node**)cls_value(src);
    cls_node** to = (cls_node**)cls_value(*out);
    for (int i = 0; i < CLS_FANOUT; i++) {
        if (!from[i]) continue;
        if (span > CLS_FANOUT) {
            // The child is written straight into its parent's slot, so after a failure the partial
            // tree hangs together and cls_array_copy can discard it from the top.
            rc = copy_slots(from[i], span / CLS_FANOUT, deref, &to[i]);
            if (rc) return rc;
        } else {
            cls_node* e = from[i];
            if (deref) e = cls_follow(e);
            to[i] = e;
            if (e) e->refs++;
        }
    }
    return 0;
}
}  // namespace

int cls_array_copy(cls_array* a, cls_node** out, int deref)
{
    int rc = cls_new_array(out, nullptr);
    if (rc) return rc;
    cls_array* b = (cls_array*)cls_value(*out);
    b->span = a->span;
    b->maxdex = a->maxdex;
    rc = copy_slots(a->root, a->span, deref, &b->root);
    if (rc) {
        cls_unlink(*out);
        *out = nullptr;
    }
    return rc;
}

// ---- dynamic members ----

namespace {
// A named off-hash key for value; the value gains a holder. 0 or a code.
int make_member_key(const char* name, cls_node* value, cls_node** key)
{
    *key = nullptr;
    // The counter is lowered again before rc is looked at, so a failed allocation cannot leave it
    // raised.
    g_cls.offhash++;
    int rc = cls_node_alloc(CLS_T_KEY, name, 0, value, key);
    g_cls.offhash--;
    if (rc) return rc;
    if (value) value->refs++;
    return 0;
}

void report_name(int report, const char* text)
{
    if (report) res_set_r_macro("name", text, 0);
}
}  // namespace

// Like cls_array_store, this takes charge of a value without holders, also when it refuses the
// member. The first value under a name is held by a key in dyn_arr; later ones turn the member
// into an array.
int cls_add_member(cls_node* instance, cls_node* value, const char* name, int report)
{
    cls_node* inst = cls_follow(instance);
    if (!inst) {
        if (value && value->refs <= 0) cls_unlink(value);
        return RC_CLS_KEY_NOT_FOUND;
    }
    if (cls_type(inst) != CLS_T_INSTANCE) {
        if (value && value->refs <= 0) cls_unlink(value);
        return RC_CLS_NOT_CLASS;
    }
    cls_instance* v = (cls_instance*)cls_value(inst);
    char nm[CLS_NAME_MAX + 1];
    // Without a name, the member is called after the instance's class.
    if (!name || !name[0]) cls_copy_name(v->classtype, nm);
    else snprintf(nm, sizeof nm, "%s", name);
    if (cls_class_has_member(v->classtype, nm)) {
        if (value && value->refs <= 0) cls_unlink(value);
        return rc_message_prefixed(nm, RC_CLS_DECLARED, 1);
    }
    int idx;
    cls_node** slot = cls_array_find_name(-1, v->dyn_arr, &idx, nm);
    if (!*slot) {
        if (!v->dyn_arr) {
            cls_node* arr = nullptr;
            int rc = cls_new_array(&arr, nullptr);
            if (rc) {
                if (value && value->refs <= 0) cls_unlink(value);
                return rc;
            }
            arr->refs++;
            v = (cls_instance*)cls_value(inst);
            v->dyn_arr = arr;
        }
        cls_node* key = nullptr;
        int rc = make_member_key(nm, value, &key);
        if (rc) {
            if (value && value->refs <= 0) cls_unlink(value);
            return rc;
        }
        rc = cls_array_push(v->dyn_arr, key);
        if (rc) return rc;
        v->n_dyn++;
        report_name(report, nm);
        return 0;
    }
    // A second value under one name: the member becomes (or grows) an array.
    cls_node* key = *slot;
    cls_node* old = cls_follow(key);
    char rn[CLS_NAME_MAX + 16];
    // A member whose first value was already an array is extended in the same way: the new value
    // is appended to it. n_dyn stays unchanged, as no member is added.
    if (old && cls_type(old) == CLS_T_ARRAY) {
        int rc = cls_array_push(old, value);
        if (rc) return rc;
        // The reported subscript counts from 1: after a push that leaves maxdex at 2, the name is
        // "x[3]".
        snprintf(rn, sizeof rn, "%s[%d]", nm, cls_array_maxdex(old) + 1);
        report_name(report, rn);
        return 0;
    }
    cls_node* arr = nullptr;
    int rc = cls_new_array(&arr, nullptr);
    if (rc) {
        if (value && value->refs <= 0) cls_unlink(value);
        return rc;
    }
    cls_array* a = (cls_array*)cls_value(arr);
    // The array takes its hold on the old value before the key gives up its own below. With the
    // key as sole holder the count goes 1, 2, 1; releasing first would free the value.
    if ((rc = cls_array_put(a, 0, old)) != 0 || (rc = cls_array_put(a, 1, value)) != 0) {
        cls_unlink(arr);
        return rc;
    }
    // Point the member's key at the array; the key's hold on the old value goes.
    cls_key_target(key) = arr;
    arr->refs++;
    cls_release(old);
    snprintf(rn, sizeof rn, "%s[2]", nm);
    report_name(report, rn);
    return 0;
}

namespace {
// The instance is checked before the node is made, so those early returns have nothing to free.
// From cls_add_member on, the node is that function's to keep or discard.
int add_scalar(cls_node* instance, const char* name, int type, int size, const void* data)
{
    cls_node* inst = cls_follow(instance);
    if (!inst) return RC_CLS_KEY_NOT_FOUND;
    if (cls_type(inst) != CLS_T_INSTANCE) return RC_CLS_TYPE_USAGE;
    cls_node* n = nullptr;
    int rc = cls_node_alloc(type, nullptr, size, data, &n);
    if (rc) return rc;
    return cls_add_member(inst, n, name, 0);
}
}  // namespace

int cls_add_string_member(cls_node* instance, const char* name, const char* text)
{
    if (!text) text = "";
    return add_scalar(instance, name, CLS_T_STRING, (int)strlen(text) + 1, text);
}

int cls_add_double_member(cls_node* instance, const char* name, double value)
{
    return add_scalar(instance, name, CLS_T_DOUBLE, (int)sizeof value, &value);
}

int cls_add_blob_member(cls_node* instance, const char* name, const void* bytes, int size)
{
    return add_scalar(instance, name, CLS_T_BLOB, size, bytes);
}

// The member starts as an empty array, so a later cls_add_member under the same name appends at
// index 0 instead of wrapping an old value.
int cls_add_array_member(cls_node* instance, const char* name)
{
    cls_node* inst = cls_follow(instance);
    if (!inst) return RC_CLS_KEY_NOT_FOUND;
    if (cls_type(inst) != CLS_T_INSTANCE) return RC_CLS_TYPE_USAGE;
    cls_node* arr = nullptr;
    int rc = cls_new_array(&arr, nullptr);
    if (rc) return rc;
    return cls_add_member(inst, arr, name, 0);
}
