// Built-in classes: the table of classes declared by code on first use
// instead of read from a class file, the routines their declarations use, and
// the lookup of their native member programs.
#include <cstdio>
#include <cstring>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "kernel/base/rc.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

int (*cls_name_program_hook)(const char* class_name) = nullptr;  // not built: programs

namespace {

std::vector<cls_builtin_class> g_builtins;

const cls_builtin_class* find_builtin(const char* name)
{
    for (const cls_builtin_class& b : g_builtins)
        if (strcmp(b.name, name) == 0) return &b;
    return nullptr;
}

// A named off-hash key for value, declared as a member of the prototype.
int declare_value(const char* name, cls_node* classtype, cls_node* value)
{
    if (!name || name_check(name, 1) || cls_is_builtin_member(1, name, 1)) {
        if (value && value->refs <= 0) cls_unlink(value);
        return RC_SYNTAX;
    }
    cls_node* key = nullptr;
    g_cls.offhash++;
    int rc = cls_node_alloc(CLS_T_KEY, name, 0, value, &key);
    g_cls.offhash--;
    if (rc) {
        if (value && value->refs <= 0) cls_unlink(value);
        return rc;
    }
    if (value) value->refs++;
    return cls_declare_member(name, classtype, key, 0);
}

}  // namespace

void cls_register_builtins(const cls_builtin_class* table, int n)
{
    for (int i = 0; i < n; i++) {
        if (!find_builtin(table[i].name)) g_builtins.push_back(table[i]);
    }
}

int cls_builtin_class_decl(const char* name)
{
    const cls_builtin_class* b = find_builtin(name);
    if (!b || !b->declare) return 0;
    return cls_declare_builtin(b->name, b->declare);
}

cls_member_fn cls_builtin_method_table(const char* program, const char* class_name)
{
    const cls_builtin_class* b = find_builtin(class_name);
    return b && b->methods ? b->methods(program) : nullptr;
}

int cls_declare_builtin(const char* name, cls_decl_fn declare)
{
    int type = CLS_T_CLASSTYPE;
    cls_node* ct = nullptr;
    cls_hash_find(&type, name, nullptr, &ct);
    bool existed = ct != nullptr;
    if (!ct) {
        int rc = cls_declare_class(name, &ct);
        if (rc) return rc;
        rc = declare ? declare(ct) : 0;
        if (rc > 0) {
            cls_release_all(ct);
            return rc;
        }
    }
    // The program that typing the class name runs, made outside any class.
    if (cls_name_program_hook) {
        uint8_t threshold = out_threshold;
        if (existed && out_threshold < OUT_LEVEL_QUIET) out_threshold = OUT_LEVEL_QUIET;
        int rc = cls_name_program_hook(name);
        out_threshold = threshold;
        if (rc > 0 && !existed) {
            cls_release_all(ct);
            return rc;
        }
    }
    return -1;
}

int cls_decl_double(cls_node* classtype, double value, const char* name)
{
    cls_node* v = nullptr;
    int rc = cls_node_alloc(CLS_T_DOUBLE, nullptr, (int)sizeof value, &value, &v);
    return rc ? rc : declare_value(name, classtype, v);
}

int cls_decl_string(const char* name, cls_node* classtype)
{
    cls_node* v = nullptr;
    int rc = cls_node_alloc(CLS_T_STRING, nullptr, 1, "", &v);
    return rc ? rc : declare_value(name, classtype, v);
}

int cls_decl_array(const char* name, cls_node* classtype)
{
    cls_node* v = nullptr;
    int rc = cls_new_array(&v, nullptr);
    return rc ? rc : declare_value(name, classtype, v);
}

int cls_decl_inherit(const char* super_name, cls_node* classtype)
{
    cls_node* super = cls_find_class(super_name);
    if (!super) return rc_message_prefixed(super_name, RC_CLS_CLASS_NOT_FOUND, 1);
    return cls_inherit(classtype, super);
}
