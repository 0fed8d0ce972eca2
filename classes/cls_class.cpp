// Classtypes, prototypes, member declarations and inheritance; finding and
// loading classes.
#include "classes/cls_class.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_member.h"
#include "classes/cls_access.h"
#include "classes/cls_copy.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "classes/cls_hooks.h"


namespace {

// Names of the class files being loaded, innermost last.
std::vector<std::string> g_loading;

// Makes the array on first use and counts the slot's own reference to it. A slot already filled is
// left alone, so callers can run this before each push.
int new_key_array(cls_node** slot)
{
    if (*slot) return 0;
    int rc = cls_new_array(slot, nullptr);
    if (rc) return rc;
    (*slot)->refs++;
    return 0;
}

}  // namespace

// The pointer reaches into the last string of g_loading, so it is good only until the next load
// begins or ends.
const char* cls_loading_class() { return g_loading.empty() ? "" : g_loading.back().c_str(); }

int cls_load_class_file(const char* name)
{
    // 0 means that code declares no class of this name (as for "grid", which has only methods), -1
    // that the class now exists, and a positive value is an error code.
    int builtin = cls_builtin_class_decl(name);
    if (builtin) return builtin < 0 ? 0 : builtin;
    if (!g_cls_hooks.load_file) return RC_UNRECOGNIZED;
    // The name stays on the stack while the file runs, so that cls_find_class can refuse a request
    // for the same class made from inside it.
    g_loading.push_back(name);
    uint8_t threshold = out_threshold;
    if (out_threshold < CLS_OUT_QUIET) out_threshold = CLS_OUT_QUIET;
    // A load can start while a caller has hashing switched off. The count is set to 0 so that the
    // names the file defines enter the hash, and is put back afterwards.
    int saved = g_cls.offhash;
    g_cls.offhash = 0;
    int rc = g_cls_hooks.load_file(name);
    g_cls.offhash = saved;
    out_threshold = threshold;
    g_loading.pop_back();
    return rc;
}

// Looks in the hash, then among the built-ins, then for a class file. A load reports only a code,
// so the hash is searched again afterwards, and a file that ran without making the class still
// gives null.
cls_node* cls_find_class(const char* name)
{
    int type = CLS_T_CLASSTYPE;
    cls_node* ct = nullptr;
    cls_hash_find(&type, name, nullptr, &ct);
    if (ct) return ct;
    if (!name_valid(name)) return nullptr;
    int builtin = cls_builtin_class_decl(name);
    if (builtin > 0) return nullptr;
    if (builtin < 0) {
        // cls_hash_find takes type by address, so it is set again before each search.
        type = CLS_T_CLASSTYPE;
        cls_hash_find(&type, name, nullptr, &ct);
        return ct;
    }
    // Every open load is compared, not just the innermost: when A needs B and B needs A, the
    // second request for A ends here with null instead of loading without end.
    for (const std::string& n : g_loading)
        if (n == name) return nullptr;  // a class file that needs its own class
    if (cls_load_class_file(name) != 0) return nullptr;
    type = CLS_T_CLASSTYPE;
    cls_hash_find(&type, name, nullptr, &ct);
    return ct;
}

int cls_declare_class(const char* name, cls_node** out)
{
    *out = nullptr;
    int rc = name_check(name, 1);
    if (rc) return rc;
    cls_classtype ct = {};
    int saved = g_cls.offhash;
    // The class must be found by name later, so it is hashed even when the caller is working off
    // the hash.
    g_cls.offhash = 0;
    rc = cls_node_alloc(CLS_T_CLASSTYPE, name, (int)sizeof ct, &ct, out);
    g_cls.offhash = saved;
    if (rc) return rc;
    cls_instance pi = {};
    cls_node* proto = nullptr;
    rc = cls_node_alloc(CLS_T_INSTANCE, nullptr, (int)sizeof pi, &pi, &proto);
    if (rc) {
        cls_node_free(*out);
        *out = nullptr;
        return rc;
    }
    // The prototype holds its class, so the class outlives its instances;
    // only the reset (or a failed definition) destroys it.
    proto->refs = 1;
    ((cls_instance*)cls_value(proto))->classtype = *out;
    (*out)->refs++;
    ((cls_classtype*)cls_value(*out))->prototype = proto;
    return 0;
}

int cls_type_of_word(const char* w)
{
    if (!strcmp(w, "double") || !strcmp(w, "number")) return CLS_T_DOUBLE;
    if (!strcmp(w, "string")) return CLS_T_STRING;
    if (!strcmp(w, "class")) return CLS_T_INSTANCE;
    if (!strcmp(w, "code")) return CLS_T_CODE;
    if (!strcmp(w, "array")) return CLS_T_ARRAY;
    return 0;
}

// Class-wide and instance members share one set of names, so both arrays are searched. Dynamic
// members belong to single instances and are not seen here.
bool cls_class_has_member(cls_node* classtype, const char* name)
{
    if (!classtype || cls_type(classtype) != CLS_T_CLASSTYPE) return false;
    cls_classtype* c = (cls_classtype*)cls_value(classtype);
    int idx;
    if (*cls_array_find_name(-1, c->classwide_arr, &idx, name)) return true;
    if (c->prototype) {
        cls_instance* pv = (cls_instance*)cls_value(c->prototype);
        if (*cls_array_find_name(-1, pv->inst_arr, &idx, name)) return true;
    }
    return false;
}

int cls_declare_member(const char* name, cls_node* classtype, cls_node* key, int classwide)
{
    // The routine takes charge of key: these failures unlink it when nothing else holds it, while
    // a key with a count above 0 is left to its holder.
    auto fail = [&](int code) {
        if (key && key->refs <= 0) cls_unlink(key);
        return code;
    };
    if (!classtype) return fail(RC_CLS_KEY_NOT_FOUND);
    if (cls_type(classtype) != CLS_T_CLASSTYPE) return fail(RC_CLS_NOT_CLASSTYPE);
    cls_classtype* c = (cls_classtype*)cls_value(classtype);
    if (!c->prototype || cls_type(c->prototype) != CLS_T_INSTANCE) return fail(RC_CLS_NOT_CLASS);
    if (cls_class_has_member(classtype, name)) {
        rc_message_prefixed(name, RC_CLS_DECLARED, 1);
        return fail(RC_CLS_DECLARED);
    }
    cls_instance* pv = (cls_instance*)cls_value(c->prototype);
    // The array pointer may still be null before the first member, so its address is taken for
    // new_key_array to fill in.
    cls_node** arr = classwide ? &c->classwide_arr : &pv->inst_arr;
    int rc = new_key_array(arr);
    if (rc) return fail(rc);
    rc = cls_array_push(*arr, key);
    if (rc) return rc;
    if (classwide) c->n_classwide++;
    else pv->n_inst++;
    return 0;
}

// Pushes the superclass's own keys, making no copy of their values here. For example, a class with
// instance member a inherits from one with a and b: a is skipped, b is pushed, and n_inst goes
// from 1 to 2. An error part way leaves the members taken so far in place; cls_declare_builtin
// then drops the whole class.
int cls_inherit(cls_node* classtype, cls_node* superclass)
{
    if (!classtype || !superclass || cls_type(classtype) != CLS_T_CLASSTYPE ||
        cls_type(superclass) != CLS_T_CLASSTYPE)
        return 4313;
    cls_classtype* c = (cls_classtype*)cls_value(classtype);
    cls_classtype* s = (cls_classtype*)cls_value(superclass);
    if (!c->prototype || !s->prototype) return 4313;
    char nm[CLS_NAME_MAX + 1];
    // Members the class has (declared, or from an earlier superclass) win.
    for (int i = 0; i <= cls_array_maxdex(s->classwide_arr); i++) {
        cls_node* k = cls_array_element(s->classwide_arr, i);
        cls_copy_name(k, nm);
        if (!k || cls_class_has_member(classtype, nm)) continue;
        int rc = new_key_array(&c->classwide_arr);
        if (!rc) rc = cls_array_push(c->classwide_arr, k);
        if (rc) return rc;
        c->n_classwide++;
    }
    cls_instance* sp = (cls_instance*)cls_value(s->prototype);
    cls_instance* cp = (cls_instance*)cls_value(c->prototype);
    for (int i = 0; i <= cls_array_maxdex(sp->inst_arr); i++) {
        cls_node* k = cls_array_element(sp->inst_arr, i);
        cls_copy_name(k, nm);
        if (!k || cls_class_has_member(classtype, nm)) continue;
        int rc = new_key_array(&cp->inst_arr);
        if (!rc) rc = cls_array_push(cp->inst_arr, k);
        if (rc) return rc;
        cp->n_inst++;
    }
    // The superclass is recorded last, and even when it gave no members.
    int rc = new_key_array(&c->super_arr);
    if (!rc) rc = cls_array_push(c->super_arr, superclass);
    if (rc) return rc;
    c->n_super++;
    return 0;
}

int cls_add_instance_member(const char* member, cls_node* instance, const char* class_name, cls_node** out)
{
    if (out) *out = nullptr;
    cls_node* inst = cls_follow(instance);
    if (!inst) return RC_CLS_KEY_NOT_FOUND;
    if (cls_type(inst) != CLS_T_INSTANCE) return RC_CLS_TYPE_USAGE;
    cls_node* ct = cls_find_class(class_name);
    if (!ct) return rc_message_prefixed(class_name, RC_CLS_CLASS_NOT_FOUND, 1);
    cls_node* made = nullptr;
    int rc = cls_new_of_class(&made, ct);
    if (rc) return rc;
    rc = cls_add_member(inst, made, member, 0);
    // out is filled only once the instance is attached, so after an error the caller sees null.
    if (!rc && out) *out = made;
    return rc;
}

int cls_create_global(cls_node** out, const char* name, const char* class_name)
{
    *out = nullptr;
    int type = 0;
    cls_node* old = nullptr;
    cls_hash_find(&type, name, nullptr, &old);
    // Tested before the class is looked up, so a taken name costs no class load and no run of the
    // new program.
    if (old) return rc_message_prefixed(name, RC_CLS_EXISTS, 1);
    cls_node* ct = cls_find_class(class_name);
    if (!ct) return rc_message_prefixed(class_name, RC_CLS_CLASS_NOT_FOUND, 1);
    cls_node* made = nullptr;
    int rc = cls_new_of_class(&made, ct);
    if (rc) return rc;
    // The new program has run since the test above and may have taken the name, so cls_make_global
    // tests it again. If it fails it also unlinks the instance when nothing holds it.
    rc = cls_make_global(name, made);
    if (!rc) *out = made;
    return rc;
}

// A node that exists is returned whatever its class; class_name counts only when one has to be
// made.
int cls_find_or_create(cls_node** out, const char* path, const char* class_name)
{
    *out = cls_find_path(path);
    if (*out) return 0;
    while (*path == '.') path++;
    // Only leading dots are dropped, so ".log1" is created as "log1"; the rest of the path is used
    // whole as the name.
    return cls_create_global(out, path, class_name);
}
