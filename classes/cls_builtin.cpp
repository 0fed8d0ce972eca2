// Built-in classes: the table of classes declared by code on first use
// instead of read from a class file, the routines their declarations use, and
// the lookup of their native member programs.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "classes/cls_hooks.h"


namespace {

int do_nothing() { return 0; }

cls_member_fn null_methods(const char* program)
{
    return strcmp(program, "new") == 0 ? do_nothing : nullptr;
}

cls_member_fn odbc_info_methods(const char* program)
{
    return strcmp(program, "new") == 0 || strcmp(program, "destructor") == 0 ? do_nothing : nullptr;
}

int odbc_info_declare(cls_node* ct)
{
    int rc = cls_decl_array("TABLE", ct);
    return rc ? rc : cls_decl_array("VARIABLES", ct);
}

// grid._shift_at path suffix x: the extents min<suffix> and max<suffix> of
// the object at path that lie at or after x move up by one, as when a row or
// column is inserted at x.
int grid_shift_at()
{
    // Words end at blanks only, so that a path keeps its subscripts and a
    // number its sign.
    static const char k_words[] = " ";
    tok_state ts;
    tok_begin(&ts, cls_native_args());
    std::string path = tok_next(&ts, k_words);
    std::string suffix = tok_next(&ts, k_words);
    std::string number = tok_next(&ts, k_words);
    double x = 0;
    if (path.empty() || path.size() >= 504 || suffix.empty() || suffix.size() > CLS_NAME_MAX ||
        str_to_double(number.c_str(), &x, 1) || tok_next(&ts, k_words)[0])
        return rc_message(RC_SYNTAX);
    cls_ref r;
    cls_node* obj = cls_lookup_context(path.c_str(), &r) ? r.node : nullptr;
    if (!obj || cls_type(obj) != CLS_T_INSTANCE || suffix.size() > 30) return 0;
    for (const char* side : {"min", "max"}) {
        cls_node* m = cls_follow(cls_member_node(obj, (side + suffix).c_str()));
        if (!m || cls_type(m) != CLS_T_DOUBLE) continue;
        double d = cls_get_double(m);
        if (!is_missing(d) && d >= x) cls_set_double(m, d + 1);
    }
    return 0;
}

cls_member_fn grid_methods(const char* program)
{
    return strcmp(program, "_shift_at") == 0 ? grid_shift_at : nullptr;
}

// The classes the class system itself supplies; others register theirs.
std::vector<cls_builtin_class> g_builtins = {
    {"null", nullptr, null_methods},
    {"grid", nullptr, grid_methods},
    {"odbc__info", odbc_info_declare, odbc_info_methods},
};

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
        bool known = false;
        for (cls_builtin_class& b : g_builtins) {
            if (strcmp(b.name, table[i].name) != 0) continue;
            b = table[i];  // a later registration replaces the entry
            known = true;
        }
        if (!known) g_builtins.push_back(table[i]);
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
    // A class declared before normally has it already (a member program not
    // found natively looks the class up again): the refusal to define it a
    // second time is expected then and shows nothing, error text included.
    if (g_cls_hooks.name_program) {
        uint8_t threshold = out_threshold;
        if (existed && out_threshold < OUT_LEVEL_CAPTURE) out_threshold = OUT_LEVEL_CAPTURE;
        int rc = g_cls_hooks.name_program(name);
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
