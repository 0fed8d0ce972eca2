// Deep and shallow copies of class-system values, the creators, and global objects.
#include "classes/cls_copy.h"

#include <cstring>

#include "classes/cls_access.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"
#include "classes/cls_hooks.h"

namespace {

// Returns 0, an error code, or -1 for a value that is not copied (code), which the array and
// instance loops skip. A null node gives 0 and a null copy. With deep false, numbers, strings and
// blobs come back as the source's own node, while arrays and instances are still built anew.
int copy_any(cls_node** out, cls_node* node, int keep_names, bool deep, bool run_oncopy);

// A copy of an array value whose elements are copied by copy_any.
int copy_array(cls_node** out, cls_node* node, bool deep)
{
    *out = nullptr;
    int rc = cls_new_array(out, nullptr);
    if (rc) return rc;
    cls_array* a = (cls_array*)cls_value(node);
    // Elements keep their index: with elements at 0 and 2 only, the copy also has them at 0 and 2
    // and leaves 1 empty.
    for (int i = 0; i <= a->maxdex; i++) {
        cls_node* e = *cls_array_slot(i, a);
        if (!e) continue;
        cls_node* c = nullptr;
        rc = copy_any(&c, e, 1, deep, true);
        if (rc == -1) continue;
        if (!rc) rc = cls_array_store(*out, c, i);
        if (rc) {
            cls_unlink(*out);
            *out = nullptr;
            return rc;
        }
    }
    return 0;
}

// A new instance of the classtype ct whose members are copies of those of src.
int copy_instance(cls_node** out, cls_node* src, bool deep, bool run_oncopy)
{
    *out = nullptr;
    cls_instance* sv = (cls_instance*)cls_value(src);
    cls_instance iv = {};
    int rc = cls_node_alloc(CLS_T_INSTANCE, nullptr, (int)sizeof iv, &iv, out);
    if (rc) return rc;
    cls_node* inst = *out;
    auto fail = [&](int code) {
        cls_unlink(inst);
        *out = nullptr;
        return code;
    };
    cls_instance* v = (cls_instance*)cls_value(inst);
    v->classtype = sv->classtype;
    // The copy shares the class and counts a reference to it. Class-wide members are not copied,
    // as they stay in the classtype.
    if (v->classtype) v->classtype->refs++;
    if (sv->inst_arr) {
        cls_node* a = nullptr;
        if ((rc = cls_new_array(&a, nullptr)) != 0) return fail(rc);
        // The array is counted and attached before it is filled, so a failure in the loop has only
        // the instance to unlink.
        a->refs++;
        v->inst_arr = a;
        cls_array* sa = (cls_array*)cls_value(sv->inst_arr);
        for (int i = 0; i <= sa->maxdex; i++) {
            // Instance members hold values; a prototype's keys are followed.
            cls_node* e = cls_follow(*cls_array_slot(i, sa));
            if (!e) continue;
            cls_node* c = nullptr;
            // Dropping the names leaves position as the tie between a value and its prototype key.
            // Each copy is therefore stored at the same i, and a skipped member leaves a gap
            // instead of moving the later ones down.
            rc = copy_any(&c, e, 0, deep, true);
            if (rc == -1) continue;
            if (!rc) rc = cls_array_store(a, c, i);
            if (rc) return fail(rc);
        }
        v->n_inst = sv->n_inst;
    }
    if (sv->dyn_arr) {
        cls_node* d = nullptr;
        // Dynamic members have no key in the prototype, so copy_array is used here because it
        // keeps their names.
        if ((rc = copy_array(&d, sv->dyn_arr, deep)) != 0) return fail(rc);
        d->refs++;
        v->dyn_arr = d;
        v->n_dyn = sv->n_dyn;
    }
    if (run_oncopy && g_cls_hooks.run_member) {
        // The member program can reach the original through copy_source. The old value is saved
        // because oncopy may itself copy another instance.
        cls_node* saved = g_cls.copy_source;
        g_cls.copy_source = src;
        // The extra reference keeps the instance alive while its program takes and drops
        // references of its own. It is taken back by plain subtraction, so the instance is
        // returned without a holder and not destroyed.
        inst->refs++;
        rc = g_cls_hooks.run_member("oncopy", inst);
        inst->refs--;
        g_cls.copy_source = saved;
        if (rc > 0) return fail(rc);
    }
    return 0;
}

int copy_any(cls_node** out, cls_node* node, int keep_names, bool deep, bool run_oncopy)
{
    *out = nullptr;
    if (!node) return 0;
    switch (cls_type(node)) {
    case CLS_T_DOUBLE:
    case CLS_T_STRING:
    case CLS_T_TMPSTRING:
        if (!deep) {
            *out = node;
            return 0;
        }
        return cls_node_alloc(cls_type(node), nullptr, cls_size(node), cls_value(node), out);
    case CLS_T_BLOB:
        if (!deep) {
            *out = node;
            return 0;
        }
        return cls_node_alloc(CLS_T_BLOB, nullptr, cls_size(node), cls_value(node), out);
    case CLS_T_KEY: {
        cls_node* v = nullptr;
        int rc = copy_any(&v, cls_key_target(node), keep_names, deep, run_oncopy);
        if (rc == -1) return -1;
        if (rc) return rc;
        // Without a name to keep, the key is dropped and the bare value returned. Otherwise a new
        // key is made off the hash, so that a member name does not become a global one.
        if (!keep_names || !cls_named(node)) {
            *out = v;
            return 0;
        }
        char nm[CLS_NAME_MAX + 1];
        cls_copy_name(node, nm);
        g_cls.offhash++;
        rc = cls_node_alloc(CLS_T_KEY, nm, 0, v, out);
        g_cls.offhash--;
        if (rc) {
            // In a shallow copy v may be the source's own node, so it is unlinked only when
            // nothing refers to it.
            if (v && v->refs <= 0) cls_unlink(v);
            return rc;
        }
        if (v) v->refs++;
        return 0;
    }
    case CLS_T_ARRAY:
        return copy_array(out, node, deep);
    case CLS_T_INSTANCE:
        return copy_instance(out, node, deep, run_oncopy);
    case CLS_T_CLASSTYPE: {
        cls_node* proto = ((cls_classtype*)cls_value(node))->prototype;
        if (!proto) return 4313;
        // Copying a class yields an instance filled from its prototype. Its own oncopy is not run,
        // since this is a creation, but instances held as members still run theirs.
        return copy_instance(out, proto, deep, false);
    }
    case CLS_T_CODE:
        return -1;
    default:
        return 4305;
    }
}

}  // namespace

int cls_copy_value(cls_node** out, cls_node* node, int keep_names)
{
    return copy_any(out, node, keep_names, true, true);
}

int cls_clone_value(cls_node** out, cls_node* node, int keep_names)
{
    return copy_any(out, node, keep_names, false, true);
}

// The word must match in full and be followed by the end of the text or a listed delimiter. With
// len 3, "new(" gives CLS_CR_NEW, but "news" and "new.x" give CLS_CR_NONE, since neither a letter
// nor a dot is in the list. An empty word means copy.
int cls_is_creator(const char* text, int len)
{
    struct {
        const char* word;
        int code;
    } static const words[] = {{"copy", CLS_CR_COPY}, {"_clone1", CLS_CR_CLONE1},
                              {"_clone", CLS_CR_CLONE}, {"ref", CLS_CR_REF}, {"new", CLS_CR_NEW}};
    if (len == 0) return CLS_CR_COPY;
    for (const auto& w : words) {
        if ((int)strlen(w.word) == len && strncmp(text, w.word, (size_t)len) == 0) {
            char after = text[len];
            if (after == '\0' || strchr(" \"'`~:;,<>/?!@|#$%^&*()-+=[]{}", after)) return w.code;
        }
    }
    return CLS_CR_NONE;
}

int cls_new_of_class(cls_node** out, cls_node* classtype)
{
    *out = nullptr;
    int rc = cls_copy_value(out, classtype, 1);
    // -1 comes from a code node, which is no class, and is turned into a proper return code.
    if (rc) return rc == -1 ? RC_CLS_NOT_CLASSTYPE : rc;
    if (g_cls_hooks.run_member) {
        (*out)->refs++;
        // As with oncopy, the instance is held during the run, and only a positive code counts as
        // failure and destroys it.
        rc = g_cls_hooks.run_member("new", *out);
        (*out)->refs--;
        if (rc > 0) {
            cls_unlink(*out);
            *out = nullptr;
            return rc;
        }
    }
    return 0;
}

// Keys are followed first, so the result is made from the value and does not carry the key's name.
int cls_create(cls_node** out, cls_node* node, int creator)
{
    *out = nullptr;
    node = cls_follow(node);
    int type = node ? cls_type(node) : 0;
    switch (creator) {
    case CLS_CR_COPY:
        return cls_copy_value(out, node, 1);
    case CLS_CR_CLONE:
        return cls_clone_value(out, node, 1);
    case CLS_CR_CLONE1:
        // Arrays alone get separate treatment here; for other types this creator is the same as
        // CLS_CR_CLONE.
        if (type == CLS_T_ARRAY) return cls_array_copy((cls_array*)cls_value(node), out, 1);
        return cls_clone_value(out, node, 1);
    case CLS_CR_REF:
        *out = node;
        // Hands back the node itself without counting a reference, so a caller that keeps it must
        // count its own.
        return 0;
    case CLS_CR_NEW:
        // An instance serves only to name its class. If its x is 5 and the prototype's is 0, copy
        // gives 5 while new starts from 0.
        if (type == CLS_T_INSTANCE) node = ((cls_instance*)cls_value(node))->classtype;
        else if (type != CLS_T_CLASSTYPE) return RC_CLS_NOT_CLASS;
        return cls_new_of_class(out, node);
    default:
        return 4316;
    }
}

// Takes charge of value: on failure it is unlinked when nothing else holds it, so the caller must
// not use an unheld value after an error.
int cls_make_global(const char* name, cls_node* value)
{
    int type = 0;
    cls_node* old = nullptr;
    cls_hash_find(&type, name, nullptr, &old);
    if (old) {
        if (value && value->refs <= 0) cls_unlink(value);
        return rc_message_prefixed(name, RC_CLS_EXISTS, 1);
    }
    int saved = g_cls.offhash;
    g_cls.offhash = 0;
    cls_node* key = nullptr;
    int rc = cls_node_alloc(CLS_T_KEY, name, 0, value, &key);
    g_cls.offhash = saved;
    if (rc) {
        if (value && value->refs <= 0) cls_unlink(value);
        return rc;
    }
    if (value) value->refs++;
    // No container holds this key, so it gets a reference of its own, besides the one it has on
    // the value.
    key->refs++;
    return 0;
}

// Searches the hash only; unlike cls_find_class it never declares a built-in or loads a file.
cls_node* cls_find_classtype(const char* name)
{
    int type = CLS_T_CLASSTYPE;
    cls_node* ct = nullptr;
    cls_hash_find(&type, name, nullptr, &ct);
    return ct;
}
