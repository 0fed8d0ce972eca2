// Object paths: resolution of dotted paths with members, pseudo-members,
// 1-based subscripts and handle texts, against the context object and the
// global name hash.
#include "classes/cls_access.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/tokenizer.h"
#include "kernel/expr/expr.h"
#include "kernel/output/output.h"

namespace {

const char* skip_blanks(const char* p)
{
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// True when only blanks remain.
bool at_end(const char* p) { return *skip_blanks(p) == '\0'; }

// The named key among the first count elements of a key array (count < 0: all).
cls_node* find_named_key(cls_node* array, const char* name, int* index)
{
    // Set before the early returns, so a null or non-array argument also leaves -1 in the caller's
    // index.
    if (index) *index = -1;
    if (!array || cls_type(array) != CLS_T_ARRAY) return nullptr;
    cls_array* a = (cls_array*)cls_value(array);
    // maxdex is the last index in use, hence the inclusive bound; an array with maxdex -1 is never
    // entered.
    for (int i = 0; i <= a->maxdex; i++) {
        cls_node* k = *cls_array_slot(i, a);
        if (k && cls_type(k) == CLS_T_KEY && cls_name_is(k, name)) {
            if (index) *index = i;
            return k;
        }
    }
    return nullptr;
}

cls_node* classtype_of(cls_node* inst)
{
    return ((cls_instance*)cls_value(inst))->classtype;
}

// A member of an instance or classtype by name. *container/*index receive
// where it sits: an instance member is an element of the instance-member
// array (index >= 0); a key-held member has index -1 and its key as container.
cls_node* member_lookup(cls_node* obj, const char* name, cls_node** container, int* index)
{
    *container = nullptr;
    *index = -1;
    int t = cls_type(obj);
    if (t == CLS_T_INSTANCE) {
        cls_instance* v = (cls_instance*)cls_value(obj);
        // The order of the searches decides which member wins: dynamic members, then instance
        // members, then classwide ones. The pseudo-member names are tried last, so a real member
        // called classmv hides the pseudo-member.
        if (cls_node* k = find_named_key(v->dyn_arr, name, nullptr)) {
            *container = k;
            return k;
        }
        cls_node* ct = v->classtype;
        cls_classtype* c = ct ? (cls_classtype*)cls_value(ct) : nullptr;
        if (c && c->prototype) {
            // Names of instance members are held just once, as keys in the prototype's array; the
            // instance's own array holds its nodes at the same positions. A name found as the
            // third key gives pos 2, and slot 2 of v->inst_arr is the member. The two arrays must
            // therefore keep the same order.
            cls_instance* pv = (cls_instance*)cls_value(c->prototype);
            int pos;
            if (find_named_key(pv->inst_arr, name, &pos) && v->inst_arr) {
                *container = v->inst_arr;
                *index = pos;
                return *cls_array_slot(pos, (cls_array*)cls_value(v->inst_arr));
            }
        }
        if (c) {
            if (cls_node* k = find_named_key(c->classwide_arr, name, nullptr)) {
                *container = k;
                return k;
            }
        }
        // Pseudo-members leave *container null, which tells cls_walk_path not to record them as a
        // place that an assignment could repoint.
        if (!strcmp(name, "instancemv")) return v->inst_arr;
        if (!strcmp(name, "dynamicmv")) return v->dyn_arr;
        if (c && !strcmp(name, "classmv")) return c->classwide_arr;
        if (c && !strcmp(name, "superclass")) return c->super_arr;
        return nullptr;
    }
    if (t == CLS_T_CLASSTYPE) {
        cls_classtype* c = (cls_classtype*)cls_value(obj);
        if (cls_node* k = find_named_key(c->classwide_arr, name, nullptr)) {
            *container = k;
            return k;
        }
        // A classtype has no instance array of its own, so an instance member named through the
        // class is the prototype's key itself, reported with index -1.
        cls_instance* pv = c->prototype ? (cls_instance*)cls_value(c->prototype) : nullptr;
        if (pv) {
            if (cls_node* k = find_named_key(pv->inst_arr, name, nullptr)) {
                *container = k;
                return k;
            }
        }
        if (!strcmp(name, "classmv")) return c->classwide_arr;
        if (!strcmp(name, "superclass")) return c->super_arr;
        if (pv && !strcmp(name, "instancemv")) return pv->inst_arr;
        if (!strcmp(name, "_prototype")) return c->prototype;
    }
    return nullptr;
}

// The end of the subscript opened at p ("[" already passed): the matching "]".
const char* subscript_end(const char* p)
{
    // Counts brackets and parentheses opened inside the subscript. For "x[2]].y" the first "]"
    // brings depth from 1 back to 0 and the second one is returned.
    int depth = 0;
    for (; *p; p++) {
        if (*p == '"') {
            int bad = 0;
            // Brackets inside a quoted string must not count, so the whole string is skipped; the
            // step back by one makes up for the p++ of the loop.
            p = tok_skip_quote(p, &bad) - 1;
            if (bad) return nullptr;
        } else if (*p == '[' || *p == '(') {
            depth++;
        } else if (*p == ')') {
            depth--;
        } else if (*p == ']') {
            if (depth == 0) return p;
            depth--;
        }
    }
    return nullptr;
}

// Evaluates the subscript text [from, to) quietly: the 0-based index, or a code.
int eval_subscript(const char* from, const char* to, int* index)
{
    char text[512];
    size_t n = (size_t)(to - from);
    // One byte is kept for the terminator, so 511 characters are accepted and 512 give an error
    // instead of a cut expression.
    if (n >= sizeof text) return RC_CLS_ARRAY_REF;
    memcpy(text, from, n);
    text[n] = '\0';
    if (at_end(text)) return RC_CLS_ARRAY_REF;
    // A plain whole number needs no expression.
    const char* d = skip_blanks(text);
    if (*d >= '0' && *d <= '9') {
        // The digit loop stops once v reaches 10000000000, so v cannot overflow. "12345678901234"
        // stops at 12345678901 with digits left over, fails the at_end test and goes on to the
        // expression evaluator and its range check.
        long long v = 0;
        const char* q = d;
        while (*q >= '0' && *q <= '9' && v < 10000000000LL) v = v * 10 + (*q++ - '0');
        if (at_end(q)) {
            // Subscripts are 1-based in the text and 0-based in the code: "3" gives 2, "0" is
            // refused, and the largest index is 2147483646.
            if (v < 1 || v > 2147483647LL) return RC_CLS_ARRAY_REF;
            *index = (int)(v - 1);
            return 0;
        }
    }
    char out[64];
    int is_string = 0;
    // The output level is global state, so it is put back right after the evaluation, before any
    // of the returns below.
    uint8_t saved = out_threshold;
    out_threshold = OUT_LEVEL_CAPTURE;
    int rc = expr_eval_text(text, out, sizeof out, &is_string);
    out_threshold = saved;
    if (rc) return rc;
    if (is_string) return RC_TYPE_MISMATCH;
    char* end = nullptr;
    double x = strtod(out, &end);
    if (end == out || *skip_blanks(end)) return RC_CLS_ARRAY_REF;  // missing values print as "."
    // Fractions are cut toward zero before the shift to 0-based: 2.9 gives 1, while 0.5 gives -1
    // and is refused. The range is tested on the double because converting an out-of-range value
    // to int is undefined.
    double k = std::trunc(x) - 1;
    if (k < 0 || k > 2147483646.0) return RC_CLS_ARRAY_REF;
    *index = (int)k;
    return 0;
}

// Fills everything in the result but rc, which the callers set themselves. A null node clears
// value, type and size, so nothing stale is left from an earlier lookup.
void set_result(cls_ref* out, cls_node* node, const char* rest)
{
    out->node = node;
    out->rest = rest;
    if (node) {
        out->value = cls_value(node);
        out->type = cls_type(node);
        out->size = cls_size(node);
    } else {
        out->value = nullptr;
        out->type = 0;
        out->size = 0;
    }
}

// Length of a handle text "__key(hex)" at p, or 0.
size_t handle_text_len(const char* p)
{
    // Checks only the outer shape; cls_resolve_key validates what stands between the parentheses.
    // "__key(1f)" gives 9, the offset at which the rest of the path begins.
    if (strncmp(p, "__key(", 6) != 0) return 0;
    const char* q = strchr(p + 6, ')');
    return q ? (size_t)(q - p) + 1 : 0;
}

}  // namespace

// Walks the path part by part from start. It stops at the end of the text, at an error in rc, at
// an empty slot, or at a name it cannot resolve, which is left in out->rest. Callers that need a
// full match must test both rc and rest. On the way it updates g_cls.last_container, last_index
// and last_is_element.
void cls_walk_path(cls_node* start, const char* path, cls_ref* out)
{
    out->rc = 0;
    // Keys are followed without being recorded, so the element recorded last is
    // the one that holds the member: what a reference assignment repoints.
    cls_node* cur = cls_follow(start);
    const char* p = path;
    for (;;) {
        p = skip_blanks(p);
        while (*p == '.') p = skip_blanks(p + 1);
        if (!*p || !cur) break;
        // Only "Super." and "Super(" are special; a member called Superior is looked up like any
        // other.
        if (!strncmp(p, "Super", 5) && (p[5] == '.' || p[5] == '(')) {
            // The member-program call takes over from here.
            set_result(out, cur, p);
            return;
        }
        if (*p == '[') {
            if (cls_type(cur) != CLS_T_ARRAY) {
                out->rc = RC_CLS_NOT_ARRAY;
                set_result(out, nullptr, p + strlen(p));
                return;
            }
            const char* close = subscript_end(p + 1);
            int index = 0;
            int rc = close ? eval_subscript(p + 1, close, &index) : RC_CLS_ARRAY_REF;
            if (rc) {
                out->rc = rc;
                set_result(out, nullptr, p + strlen(p));
                return;
            }
            // Recorded before the slot is read, so that an empty element is also known by its
            // array and index.
            g_cls.last_container = cur;
            g_cls.last_index = index;
            g_cls.last_is_element = 1;
            cls_node* el = *cls_array_slot(index, (cls_array*)cls_value(cur));
            p = close + 1;
            // assign_array is set only when the subscript ends the path: "a[5]" offers the array
            // for assignment, "a[5].x" does not.
            if (!el) {
                // An empty slot ends the walk; what follows it stays as the rest,
                // so that a member such as Arrdropel still reaches the element.
                if (at_end(p)) g_cls.assign_array = cur;
                set_result(out, nullptr, at_end(p) ? p + strlen(p) : p);
                return;
            }
            cur = cls_follow(el);
            continue;
        }
        const char* start_name = p;
        char name[CLS_NAME_MAX + 1];
        int n = 0;
        // Characters beyond CLS_NAME_MAX are consumed but not stored, so a longer name is matched
        // by its leading part and the walk still resumes at the right place.
        while (*p && *p != '.' && *p != '[' && *p != ' ' && *p != '\t') {
            if (n < CLS_NAME_MAX) name[n++] = *p;
            p++;
        }
        name[n] = '\0';
        p = skip_blanks(p);
        cls_node* container;
        int index;
        cls_node* found = n ? member_lookup(cur, name, &container, &index) : nullptr;
        if (!found) {
            // Unknown member: it stays as the rest (a member program's name, say).
            set_result(out, cur, start_name);
            return;
        }
        // For a pseudo-member the container is null and the previously recorded place stays in
        // force.
        if (container) {
            g_cls.last_container = container;
            g_cls.last_index = index;
        }
        g_cls.last_is_element = 0;  // a member, even one held in the instance-member array
        cur = cls_follow(found);
    }
    set_result(out, cur, cur ? p + strlen(p) : p + strlen(p));
}

// Starts from a handle text or from a name in the global hash and ignores the context object. The
// returned value can be non-null for a path that resolved only in part: "a.nosuch" gives the value
// of a, with "nosuch" in out->rest.
void* cls_lookup_path(const char* path, cls_ref* out)
{
    out->rc = 0;
    // cls_walk_path only ever sets this field, so each lookup has to clear it first.
    g_cls.assign_array = nullptr;
    const char* p = skip_blanks(path);
    while (*p == '.') p++;
    if (size_t hl = handle_text_len(p)) {
        cls_node* h = nullptr;
        // A handle that does not resolve is reported as a null node with rc still 0, just like an
        // unknown global name.
        if (cls_resolve_key(p, &h) != 0) {
            set_result(out, nullptr, p + strlen(p));
            return nullptr;
        }
        cls_walk_path(h, p + hl, out);
        return out->value;
    }
    char first[CLS_NAME_MAX + 1];
    int n = 0;
    const char* q = p;
    while (*q && *q != '.' && *q != '[' && *q != ' ' && *q != '\t') {
        if (n < CLS_NAME_MAX) first[n++] = *q;
        q++;
    }
    first[n] = '\0';
    int type = 0;
    cls_node* node = nullptr;
    cls_hash_find(&type, first, nullptr, &node);
    if (!node) {
        set_result(out, nullptr, p + strlen(p));
        return nullptr;
    }
    cls_walk_path(node, q, out);
    return out->value;
}

// Tries the context object first and the global names second. Unlike cls_lookup_path, it returns a
// value only when the whole path was resolved.
void* cls_lookup_context(const char* path, cls_ref* out)
{
    out->rc = 0;
    g_cls.assign_array = nullptr;
    const char* p = skip_blanks(path);
    while (*p == '.') p++;
    // A handle text names its node directly, so the context has no say in it.
    if (g_cls.ctx_object && !handle_text_len(p)) {
        cls_walk_path(g_cls.ctx_object, p, out);
        // A real error, such as a bad subscript, ends the lookup; only an incomplete match falls
        // through to the global names.
        if (out->rc) return nullptr;
        if (out->node && at_end(out->rest)) return out->value;
        // An empty slot found in the context counts as an answer. Going on would let
        // cls_lookup_path clear assign_array and lose it.
        if (g_cls.assign_array) return nullptr;
    }
    cls_lookup_path(p, out);
    if (out->rc || !at_end(out->rest)) return nullptr;
    return out->value;
}

// When the path ends in an empty element, the result is the array node itself, and
// g_cls.last_index still tells which element is to be filled.
void* cls_lookup_for_assign(const char* path, cls_ref* out)
{
    void* v = cls_lookup_context(path, out);
    if (v || out->rc) return v;
    if (g_cls.assign_array) {
        set_result(out, g_cls.assign_array, "");
        return out->value;
    }
    return nullptr;
}

cls_node* cls_find_path(const char* path)
{
    cls_ref r;
    cls_lookup_path(path, &r);
    return !r.rc && at_end(r.rest) ? r.node : nullptr;
}

cls_node* cls_find_relative(cls_node* node, const char* path)
{
    cls_ref r;
    cls_walk_path(node, path, &r);
    // A path that leads back to the start node, an empty one included, counts as not found.
    if (r.rc || !at_end(r.rest) || r.node == cls_follow(node)) return nullptr;
    return r.node;
}

// Returns the member as it is stored, possibly a key, without following it; callers that want the
// target apply cls_follow themselves.
cls_node* cls_member_node(cls_node* node, const char* name)
{
    node = cls_follow(node);
    if (!node) return nullptr;
    cls_node* container;
    int index;
    return member_lookup(node, name, &container, &index);
}

int cls_resolve_key(const char* text, cls_node** node)
{
    *node = nullptr;
    const char* p = skip_blanks(text);
    if (strncmp(p, "__key(", 6) != 0) return RC_CLS_BAD_REF;
    p = skip_blanks(p + 6);
    char* end = nullptr;
    unsigned long long v = strtoull(p, &end, 16);
    if (end == p) return RC_CLS_BAD_REF;
    end = (char*)skip_blanks(end);
    if (*end != ')') return RC_CLS_BAD_REF;
    char hn[40];
    // The number is looked up under a normalized name before it is used as a pointer: "__key(1F)"
    // becomes "K1f". A value not registered as a class handle is refused, so an arbitrary number
    // is never turned into a node.
    snprintf(hn, sizeof hn, "K%llx", v);
    if (!nobj_find_quiet(hn, NK_CLASS_HANDLE)) return RC_CLS_BAD_REF;
    *node = (cls_node*)(uintptr_t)v;
    return 0;
}

void cls_key_text(const cls_node* node, char* buf, size_t size)
{
    snprintf(buf, size, "__key(%lx)", (unsigned long)(uintptr_t)node);
}

void cls_last_element_handle(char* buf, size_t size)
{
    // With last_index 2 the text ends in "[3]", the 1-based form that eval_subscript reads back. A
    // key-held member has index -1 and is named by the handle of its key.
    if (g_cls.last_index >= 0)
        snprintf(buf, size, "__key(%lx)[%d]", (unsigned long)(uintptr_t)g_cls.last_container,
                 g_cls.last_index + 1);
    else
        cls_key_text(g_cls.last_container, buf, size);
}

bool cls_strip_global(const char** path)
{
    bool any = false;
    const char* p = *path;
    for (;;) {
        while (*p == '.') p++;
        // Repeated prefixes are all removed, so "Global.Global.x" becomes "x", while "Globals.x"
        // is kept. Leading dots are dropped even when the result is false.
        if (!strncmp(p, "Global", 6) && (p[6] == '.' || p[6] == '\0' || p[6] == ' ')) {
            any = true;
            p += 6;
            continue;
        }
        break;
    }
    *path = p;
    return any;
}

int cls_set_context(cls_node* node)
{
    node = cls_follow(node);
    if (!node) {
        g_cls.ctx_object = g_cls.ctx_class = nullptr;
        return 0;
    }
    if (cls_type(node) == CLS_T_INSTANCE) {
        g_cls.ctx_object = node;
        g_cls.ctx_class = classtype_of(node);
        return 0;
    }
    // The prototype stands in as the object, so instance members resolve to the class's defaults.
    // If it is null, cls_lookup_context goes straight to the global names.
    if (cls_type(node) == CLS_T_CLASSTYPE) {
        g_cls.ctx_object = ((cls_classtype*)cls_value(node))->prototype;
        g_cls.ctx_class = node;
        return 0;
    }
    // Any other node type leaves the current context as it was.
    return RC_CLS_NOT_CLASSTYPE;
}

namespace {
bool derives_from(cls_node* ct, const char* name, int depth)
{
    // The depth limit bounds the recursion should the superclass links form a cycle.
    if (!ct || depth > 64) return false;
    if (cls_name_is(ct, name)) return true;
    cls_classtype* c = (cls_classtype*)cls_value(ct);
    if (!c->super_arr) return false;
    cls_array* a = (cls_array*)cls_value(c->super_arr);
    for (int i = 0; i <= a->maxdex; i++) {
        cls_node* s = cls_follow(*cls_array_slot(i, a));
        if (s && cls_type(s) == CLS_T_CLASSTYPE && derives_from(s, name, depth + 1)) return true;
    }
    return false;
}
}  // namespace

int cls_is_of_class(cls_node* node, const char* class_name)
{
    node = cls_follow(node);
    if (!node) return 0;
    // Asks the hash for a class of this name; if there is none the answer is 0 before any ancestor
    // is examined. The ancestors are then compared by name, the class itself included.
    int type = CLS_T_CLASSTYPE;
    cls_node* ct = nullptr;
    cls_hash_find(&type, class_name, nullptr, &ct);
    if (!ct) return 0;
    if (cls_type(node) == CLS_T_INSTANCE) return derives_from(classtype_of(node), class_name, 0);
    if (cls_type(node) == CLS_T_CLASSTYPE) return derives_from(node, class_name, 0);
    return 0;
}
