// Class-system node store: allocation, the name hash and the anonymous list,
// reference counts and destruction by type, handles and the whole-system reset.
#include "classes/cls_node.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_member.h"
#include "classes/cls_pool.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/tempnames.h"
#include "classes/cls_hooks.h"

// Keeps every node on one of two chains, a name hash bucket or the anonymous list, both threaded
// through next and prev but in opposite directions. Nodes start with no holders; dropping the last
// hold leads through cls_release to cls_unlink, which empties the value by type and then calls
// cls_node_free to unchain the block and clear the pointers g_cls keeps to it. Emptying an
// instance runs its destructor through g_cls_hooks, so pointers are detached before what they
// refer to is released. cls_init must run before nodes are made, and cls_clear_all ends by calling
// it again.
cls_state g_cls;
// Must stay null: it stands in for slots that do not exist, so a value stored here would appear in
// all of them.
cls_node* cls_null_slot = nullptr;


namespace {

// Bytes of the node proper before the name.
constexpr int kNodeHead = (int)sizeof(cls_node);

// Stops at 32 bytes like the name comparisons, so names that differ only beyond that bound share a
// bucket and match. For "ab": 97, then 97 * 31 + 98 = 3105, which is bucket 3105.
uint32_t name_bucket(const char* name)
{
    uint32_t h = 0;
    for (int i = 0; i < CLS_NAME_MAX && name[i]; i++) h = h * 31u + (unsigned char)name[i];
    return h % CLS_HASH_BUCKETS;
}

cls_node* new_sentinel()
{
    cls_node* s = (cls_node*)cls_pool_alloc(sizeof(cls_node));
    if (!s) return nullptr;
    memset(s, 0, sizeof *s);
    return s;
}

// Releases every element of a slot tree and frees its slot nodes.
int release_slots(cls_node* slotnode, int depth_span)
{
    if (!slotnode) return 0;
    int rc = 0;
    cls_node** slots = (cls_node**)cls_value(slotnode);
    for (int i = 0; i < CLS_FANOUT; i++) {
        cls_node* c = slots[i];
        // Emptied before the release, so a destructor run by it cannot reach the dying element
        // through this slot.
        slots[i] = nullptr;
        if (!c) continue;
        // A span above 10 means the children are slot nodes themselves. With span 100 the root's
        // children are entered with span 10, and their children are the elements.
        int r = depth_span > CLS_FANOUT ? release_slots(c, depth_span / CLS_FANOUT) : cls_release(c);
        // The first failure is kept, but the sweep goes on so that nothing stays held.
        if (r && !rc) rc = r;
    }
    cls_node_free(slotnode);
    return rc;
}

// Destroys the contents of an array value (elements and slot nodes); the array is then empty.
int clear_array_value(cls_array* a)
{
    int rc = release_slots(a->root, a->span);
    a->root = nullptr;
    a->span = 0;
    a->maxdex = -1;
    return rc;
}

// Runs the destructor of an instance and releases its members; the value is then empty.
int clear_instance_value(cls_node* node)
{
    int rc = 0;
    if (g_cls_hooks.run_member) {
        node->refs++;  // the destructor must not see the node die under it
        int r = g_cls_hooks.run_member("destructor", node);
        // A plain decrement, because cls_release could reach zero here and start a second
        // destruction of the same node.
        node->refs--;
        // Only positive codes count as failure; a negative result is not passed on.
        if (r > 0) rc = r;
    }
    cls_instance* v = (cls_instance*)cls_value(node);
    cls_node* a = v->inst_arr;
    cls_node* d = v->dyn_arr;
    cls_node* c = v->classtype;
    // The value is emptied before its parts are released: those releases can run further
    // destructors, which then find no members here instead of half-freed arrays.
    v->inst_arr = v->dyn_arr = v->classtype = nullptr;
    v->n_inst = v->n_dyn = 0;
    cls_release(a);
    cls_release(d);
    // The class goes last, so it is still held while the destructors of the members run.
    cls_release(c);
    return rc;
}

void print_unlink_refusal(const char* sentence)
{
    rc_message_prefixed(sentence, RC_CLS_CONTEXT_RANGE, 0);
}

}  // namespace

// The new node has a count of 0, so the caller must add a hold if it keeps it. A name is hashed
// only while offhash is 0; otherwise the node carries its name but goes on the anonymous list,
// where cls_hash_find does not see it.
int cls_node_alloc(int type, const char* name, int size, const void* data, cls_node** out)
{
    if (out) *out = nullptr;
    int given = size;                                 // bytes the caller's data holds
    if (type == CLS_T_STRING && size < 8) size = 8;  // a string can always become a key
    // For a key, data is itself the pointer to store. The target's count is not raised here, yet
    // cls_unlink releases the target, so the caller has to supply that hold.
    if (type == CLS_T_KEY) size = (int)sizeof(cls_node*);
    // Checked before packing, since a size over 25 bits would spill into the type bits of the
    // header.
    if (size < 0 || size > CLS_SIZE_MAX) return rc_message(RC_CLS_TOO_LARGE);
    bool named = name && name[0];
    bool hashed = named && g_cls.offhash == 0;
    size_t bytes = (size_t)kNodeHead + (named ? CLS_NAME_MAX : 0) + (size_t)size;
    cls_node* n = (cls_node*)cls_pool_alloc(bytes);
    if (!n) return RC_NO_MEMORY;
    n->header = (uint32_t)size | (uint32_t)type << CLS_HDR_TYPE_SHIFT |
                (hashed ? CLS_HDR_HASHED : 0) | (named ? CLS_HDR_NAMED : 0);
    n->refs = 0;
    // strncpy zero-fills short names but leaves a 32-byte name unterminated, so readers must use
    // the bound.
    if (named) strncpy((char*)(n + 1), name, CLS_NAME_MAX);
    void* v = cls_value(n);
    if (type == CLS_T_KEY) {
        *(cls_node**)v = (cls_node*)data;
    } else if (data) {
        // A short string's padding past its own bytes is zeroed, never read.
        memcpy(v, data, (size_t)given);
        // A 3-byte string gets a size of 8: 3 bytes are copied, 5 are zeroed, and cls_size reports
        // 8.
        if (size > given) memset((char*)v + given, 0, (size_t)(size - given));
    } else {
        memset(v, 0, (size_t)size);
    }
    if (hashed) {
        uint32_t b = name_bucket(name);
        cls_node* head = g_cls.hash[b];
        n->next = nullptr;
        // The newest node becomes the bucket head with a null next, and older ones follow along
        // prev. A null next is how cls_node_free recognizes a head.
        n->prev = head;
        if (head) head->next = n;
        g_cls.hash[b] = n;
        if (name[0] == '_' && name[1] == '_') {
            g_cls.temp_objects = 1;
            if (g_cls_hooks.temp_made) g_cls_hooks.temp_made();
        }
    } else {
        n->prev = nullptr;
        // Here the links run the other way: older nodes follow along next, so the sentinel stays
        // last.
        n->next = g_cls.anon_head;
        if (g_cls.anon_head) g_cls.anon_head->prev = n;
        g_cls.anon_head = n;
    }
    g_cls.last_node = n;
    if (out) *out = n;
    return 0;
}

void cls_handle_name(const cls_node* node, char* buf, size_t size)
{
    snprintf(buf, size, "K%lx", (unsigned long)(uintptr_t)node);
}

// Frees the block without touching the value: no destructor runs and no hold is released. Contents
// must already be released or moved elsewhere, as cls_unlink and cls_rekey do.
void cls_node_free(cls_node* node)
{
    if (!node || node == g_cls.sentinel) return;
    cls_member_forget_node(node);
    if (node->header & CLS_HDR_HASHED) {
        if (node->next) {
            node->next->prev = node->prev;
            if (node->prev) node->prev->next = node->next;
        } else {
            char nm[CLS_NAME_MAX + 1];
            // The bucket is recomputed from the stored name, so the name of a hashed node must not
            // change while it is linked.
            cls_copy_name(node, nm);
            uint32_t b = name_bucket(nm);
            g_cls.hash[b] = node->prev;
            if (node->prev) node->prev->next = nullptr;
        }
    } else if (node == g_cls.anon_head) {
        g_cls.anon_head = node->next;
        if (g_cls.anon_head) g_cls.anon_head->prev = nullptr;
    } else {
        if (node->prev) node->prev->next = node->next;
        if (node->next) node->next->prev = node->prev;
    }
    if (node->header & CLS_HDR_HANDLE) {
        char hn[40];
        cls_handle_name(node, hn, sizeof hn);
        // The handle's name is built from the address, so it has to go before the pool can hand
        // that address to another node.
        if (void* obj = nobj_find_quiet(hn, NK_CLASS_HANDLE)) nobj_free(obj);
    }
    if (g_cls.last_node == node) g_cls.last_node = nullptr;
    if (g_cls.last_container == node) {
        g_cls.last_container = nullptr;
        g_cls.last_index = -1;
        g_cls.last_is_element = 0;
    }
    if (g_cls.assign_array == node) g_cls.assign_array = nullptr;
    if (g_cls.log_array == node) g_cls.log_array = nullptr;
    if (g_cls.copy_source == node) g_cls.copy_source = nullptr;
    // Class and object form one context, so losing either clears both.
    if (g_cls.ctx_object == node || g_cls.ctx_class == node) g_cls.ctx_object = g_cls.ctx_class = nullptr;
    cls_pool_free(node);
}

// Drops one hold and destroys the node when none is left. A node with a count of 0 falls to -1 and
// is destroyed too, except a classtype, which cls_unlink treats as pinned when negative.
int cls_release(cls_node* node)
{
    if (!node) return 0;
    node->refs--;
    if (node->refs > 0) return 0;
    return cls_unlink(node);
}

// Destroys the node whatever its count, so other holders are left with a dangling pointer.
// cls_unlink uses it for a prototype, which belongs to its class.
int cls_release_all(cls_node* node)
{
    if (!node) return 0;
    node->refs = 0;
    return cls_unlink(node);
}

// Does nothing while holders remain and does not lower the count itself. The result is the first
// failure met in emptying the value, or a refusal code.
int cls_unlink(cls_node* node)
{
    if (!node || node->refs > 0) return 0;
    int rc = 0;
    switch (cls_type(node)) {
    case CLS_T_INSTANCE:
        rc = clear_instance_value(node);
        cls_node_free(node);
        return rc;
    case CLS_T_KEY: {
        cls_node* t = cls_key_target(node);
        // Detached first, so nothing run by the target's destruction can follow this key to it.
        cls_key_target(node) = nullptr;
        rc = cls_release(t);
        cls_node_free(node);
        return rc;
    }
    case CLS_T_ARRAY:
        rc = clear_array_value((cls_array*)cls_value(node));
        cls_node_free(node);
        return rc;
    case CLS_T_CLASSTYPE: {
        if (node->refs < 0) return 0;  // pinned
        cls_classtype* ct = (cls_classtype*)cls_value(node);
        cls_node* proto = ct->prototype;
        ct->prototype = nullptr;
        // The prototype goes first, while the class-wide and superclass arrays its destructor may
        // need are still held.
        if (proto) rc = cls_release_all(proto);
        cls_node* cw = ct->classwide_arr;
        cls_node* sa = ct->super_arr;
        ct->classwide_arr = ct->super_arr = nullptr;
        ct->n_classwide = ct->n_super = 0;
        cls_release(cw);
        cls_release(sa);
        if (g_cls_hooks.drop_programs) {
            char nm[CLS_NAME_MAX + 1];
            cls_copy_name(node, nm);
            if (nm[0]) g_cls_hooks.drop_programs(nm);
        }
        cls_node_free(node);
        return rc;
    }
    case CLS_T_DOUBLE:
    case CLS_T_STRING:
    case CLS_T_TMPSTRING:
    case CLS_T_BLOB:
        cls_node_free(node);
        return 0;
    case CLS_T_CODE:
    case CLS_T_ATTRIBUTE:
    case CLS_T_ENCODING:
        // These types are left allocated and linked; the raw stage of cls_clear_all frees them.
        return 0;
    case CLS_T_CONTEXT:
        print_unlink_refusal("attempt to cls_unlink() a context");
        return RC_CLS_CONTEXT_RANGE;
    case CLS_T_ARRAYNODE:
        print_unlink_refusal("attempt to cls_unlink() an array node ");
        return RC_CLS_CONTEXT_RANGE;
    default:
        print_unlink_refusal("attempt to cls_unlink() an object of unknown type");
        return 0;
    }
}

void cls_copy_name(const cls_node* node, char* buf)
{
    buf[0] = '\0';
    if (!node || !cls_named(node)) return;
    memcpy(buf, cls_name_bytes(node), CLS_NAME_MAX);
    buf[CLS_NAME_MAX] = '\0';
}

bool cls_name_is(const cls_node* node, const char* name)
{
    if (!node || !cls_named(node)) return false;
    return strncmp(cls_name_bytes(node), name, CLS_NAME_MAX) == 0;
}

cls_node* cls_follow(cls_node* node)
{
    while (node && cls_type(node) == CLS_T_KEY) node = cls_key_target(node);
    return node;
}

// *type works both ways: 0 accepts any type and receives the one found. The chain runs from newest
// to oldest, so among equal names the newest wins. A key is returned as itself, not followed, and
// is recorded as the container reached last.
void* cls_hash_find(int* type, const char* name, int* size, cls_node** out)
{
    *out = nullptr;
    if (size) *size = 0;
    if (!name || !name[0]) return nullptr;
    for (cls_node* n = g_cls.hash[name_bucket(name)]; n; n = n->prev) {
        if (strncmp(cls_name_bytes(n), name, CLS_NAME_MAX) != 0) continue;
        if (*type != 0 && cls_type(n) != *type) continue;
        if (*type == 0) *type = cls_type(n);
        if (size) *size = cls_size(n);
        if (cls_type(n) == CLS_T_KEY) {
            g_cls.last_container = n;
            g_cls.last_index = -1;
            g_cls.last_is_element = 0;
        }
        *out = n;
        return cls_value(n);
    }
    return nullptr;
}

// Gives target the value of source. A value that fits is copied in place; a larger one turns
// target into a key holding source. So an 8-byte string given a 32-byte instance becomes a key,
// while a 32-byte target given an 8-byte double takes the bytes.
int cls_rekey(cls_node* source, cls_node* target)
{
    // Keys are followed first, so the object behind them is replaced and the keys stay as they
    // are.
    target = cls_follow(target);
    if (!source || !target || source == target) return 0;
    int tsize = cls_size(target);
    int ssize = cls_size(source);
    // True exactly when one of the two ways below will succeed, so a target that is too small
    // keeps its old value.
    if (tsize >= (int)sizeof(cls_node*) || tsize >= ssize) {
        // The old value goes first: an instance's destructor and members, an array's elements.
        int ttype = cls_type(target);
        if (ttype == CLS_T_INSTANCE) clear_instance_value(target);
        else if (ttype == CLS_T_ARRAY) clear_array_value((cls_array*)cls_value(target));
    }
    if (tsize >= ssize) {
        // Only the type bits change. The size stays as the target's capacity, so a 32-byte target
        // holding a double still reports 32.
        target->header = (target->header & ~(15u << CLS_HDR_TYPE_SHIFT)) |
                         (uint32_t)cls_type(source) << CLS_HDR_TYPE_SHIFT;
        memcpy(cls_value(target), cls_value(source), (size_t)ssize);
        // Freed without cls_unlink, which would run the destructor and release the contents that
        // target now owns.
        if (source->refs <= 0) cls_node_free(source);  // its value now belongs to the target
        else if (cls_type(source) != CLS_T_DOUBLE && cls_type(source) != CLS_T_STRING &&
                 cls_type(source) != CLS_T_BLOB && cls_type(source) != CLS_T_TMPSTRING) {
            // A held container cannot give its contents away; keep both valid by
            // making the target refer to it instead.
            target->header = (target->header & ~(15u << CLS_HDR_TYPE_SHIFT)) |
                             (uint32_t)CLS_T_KEY << CLS_HDR_TYPE_SHIFT;
            cls_key_target(target) = source;
            source->refs++;
        }
        return 0;
    }
    if (tsize >= (int)sizeof(cls_node*)) {
        target->header = (target->header & ~(15u << CLS_HDR_TYPE_SHIFT)) |
                         (uint32_t)CLS_T_KEY << CLS_HDR_TYPE_SHIFT;
        cls_key_target(target) = source;
        source->refs++;
        return 0;
    }
    char msg[128];
    snprintf(msg, sizeof msg, "cls_rekey, target (%lx) too small for source (%lx)\n",
             (unsigned long)(uintptr_t)target, (unsigned long)(uintptr_t)source);
    out_error_text(msg);
    if (source->refs <= 0) cls_unlink(source);
    return RC_CLASS_FAILURE;
}

// May be called again for the same node, since an existing handle is reused. The header flag is
// set only once the handle exists, and it tells cls_node_free to remove it.
int cls_register_handle(cls_node* node)
{
    if (!node) return 0;
    char hn[40];
    cls_handle_name(node, hn, sizeof hn);
    if (!nobj_find_quiet(hn, NK_CLASS_HANDLE)) {
        if (!nobj_create(hn, NK_CLASS_HANDLE, 0, (int)sizeof(cls_node*))) return RC_NO_MEMORY;
    }
    node->header |= CLS_HDR_HANDLE;
    return 0;
}

// Forgets the chains without freeing them, so existing nodes must be gone first. Failure is
// reported as a negative code.
int cls_init()
{
    memset(g_cls.hash, 0, sizeof g_cls.hash);
    g_cls.sentinel = new_sentinel();
    g_cls.anon_head = g_cls.sentinel;
    g_cls.last_index = -1;
    if (!g_cls.sentinel) return -RC_NO_MEMORY;
    return 0;
}

void cls_clear_all()
{
    if (g_cls_hooks.clearing) g_cls_hooks.clearing();
    cls_member_reset();
    if (!g_cls.sentinel) {
        cls_init();
        return;
    }
    // Release sweeps over the bucket heads, so destructors run while the
    // objects they use still exist; counts up to 10 first, then any count.
    static const int thresholds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 999999999};
    for (int t : thresholds) {
        for (;;) {
            bool any = false;
            for (int b = 0; b < CLS_HASH_BUCKETS; b++) {
                // Only bucket heads are looked at. Unlinking one exposes the next, so the same
                // threshold is repeated until no head qualifies; a classtype at the head leaves
                // those behind it to the raw stage.
                cls_node* h = g_cls.hash[b];
                if (!h || cls_type(h) == CLS_T_CLASSTYPE || h->refs > t) continue;
                h->refs = 0;
                cls_unlink(h);
                any = true;
            }
            if (!any) break;
        }
    }
    // Raw stage: free everything left without running anything.
    for (cls_node* n = g_cls.anon_head; n;) {
        // Read before the block is freed. This walk frees the sentinel as well, which is why
        // cls_init has to make a new one.
        cls_node* nx = n->next;
        cls_pool_free(n);
        n = nx;
    }
    for (int b = 0; b < CLS_HASH_BUCKETS; b++) {
        for (cls_node* n = g_cls.hash[b]; n;) {
            cls_node* nx = n->prev;
            // A class's programs go with it, so the class can be defined again.
            if (cls_type(n) == CLS_T_CLASSTYPE && g_cls_hooks.drop_programs) {
                char nm[CLS_NAME_MAX + 1];
                cls_copy_name(n, nm);
                g_cls_hooks.drop_programs(nm);
            }
            cls_pool_free(n);
            n = nx;
        }
    }
    // The raw stage bypasses cls_node_free, so handles are removed all at once here.
    nobj_free_kind(NK_CLASS_HANDLE);
    cls_node* keep_null = nullptr;
    g_cls.last_node = g_cls.copy_source = g_cls.last_container = keep_null;
    g_cls.log_array = g_cls.ctx_class = g_cls.ctx_object = g_cls.assign_array = keep_null;
    g_cls.last_index = -1;
    g_cls.last_is_element = 0;
    g_cls.offhash = 0;
    g_cls.temp_objects = 0;
    // The destructors run above look for their programs and may take holds:
    // what they recorded names classes and nodes that are gone now.
    cls_member_reset();
    cls_init();
}

// Finds temporaries by replaying their names: the counter is set back to mark and
// file_new_tempname produces the same names again up to the old end. This relies on each call
// advancing the counter.
void cls_drop_temporaries(int32_t mark)
{
    int32_t end = g_tempname.name_counter;
    if (end <= mark) return;
    g_tempname.name_counter = mark;
    while (g_tempname.name_counter < end) {
        char nm[TEMPNAME_LEN + 1];
        file_new_tempname(nm);
        int type = 0;
        cls_node* n = nullptr;
        cls_hash_find(&type, nm, nullptr, &n);
        if (!n) continue;
        // A classtype held only by its name has a count of 0; raising it to 1 lets the release end
        // at 0 and destroy it, not at -1, which means pinned.
        if (cls_type(n) == CLS_T_CLASSTYPE) n->refs++;
        cls_release(n);
    }
    // Restored so that later names do not repeat those already given out.
    g_tempname.name_counter = end;
}

// Gives up one hold, so an object with two holders survives with one and the result is still 0.
// Leading dots are ignored: ".a" and "a" name the same object.
int cls_drop_global(const char* name, int report)
{
    while (*name == '.') name++;
    int type = 0;
    cls_node* n = nullptr;
    cls_hash_find(&type, name, nullptr, &n);
    if (!n) return report ? rc_message_prefixed(name, RC_CLS_NAME_NOT_FOUND, 1) : RC_CLS_NAME_NOT_FOUND;
    if (cls_type(n) == CLS_T_CLASSTYPE) n->refs++;
    return cls_release(n);
}

const char* cls_describe_type(int type)
{
    // Indexed by type code, so the order must match the CLS_T_ values; the empty first entry fills
    // the unused code 0.
    static const char* const texts[] = {"",          "double",   "string",   "class",   "code",
                                        "key",       "array",    "classtype", "attribute", "context",
                                        "arraynode", "encoding", "tmpstring", "blob"};
    return type >= 1 && type <= 13 ? texts[type] : "";
}
