// The class system's answers to hooks of lower floors and the interpreter.
#include "classes/cls_services.h"

#include "classes/cls_access.h"

#include <cstdio>
#include <string>

#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "kernel/data/datatimer.h"

void cls_service_release(void* node) { cls_release((cls_node*)node); }

// The hook passes summary before type, while cls_memory_summary takes them the other way round.
int cls_service_debug_summary(int top, int summary, int type)
{
    return cls_memory_summary(top, type, summary);
}

void* cls_service_path_node(const char** pos)
{
    const char* s = *pos;
    while (*s == ' ' || *s == '\t') s++;
    // The path runs to the first blank outside brackets.
    const char* e = s;
    // Blanks inside brackets belong to the path: from "a[1 + 2].b c" the path is "a[1 + 2].b" and
    // *pos is left at the blank before c. The position moves on even when no object is found.
    for (int depth = 0; *e && (depth > 0 || (*e != ' ' && *e != '\t')); e++) {
        if (*e == '[') depth++;
        else if (*e == ']') depth--;
    }
    std::string path(s, (size_t)(e - s));
    *pos = e;
    if (path.empty()) return nullptr;
    cls_ref r;
    cls_lookup_context(path.c_str(), &r);
    // Any unresolved remainder counts as a failure, so a partly matched path never yields its
    // parent node.
    if (r.rc || !r.node || *r.rest) return nullptr;
    return r.node;
}

int cls_service_node_text(void* node, char* dest, int size)
{
    std::snprintf(dest, (size_t)size, "%s", cls_node_text((cls_node*)node, true).c_str());
    return 0;
}

namespace {

cls_node* profile_member(cls_node* node, const char* name)
{
    cls_node* m = cls_member_node(node, name);
    return m ? cls_follow(m) : nullptr;
}

// Searches the global names only, so the current context object cannot hide a profile object.
cls_node* profile_global(const char* name)
{
    cls_node* n = cls_find_path(name);
    return n ? cls_follow(n) : nullptr;
}

int profile_add_member(cls_node* parent, const char* name, cls_node** out)
{
    return cls_add_instance_member(name, parent, "null", out);
}

// *out is written only on success; a missing member or one that is not a double leaves it
// untouched.
bool profile_get_double(cls_node* node, const char* name, double* out)
{
    cls_node* m = profile_member(node, name);
    if (!m || cls_type(m) != CLS_T_DOUBLE) return false;
    *out = cls_get_double(m);
    return true;
}

// Creates the member on first use and overwrites it afterwards.
int profile_set_double(cls_node* node, const char* name, double value)
{
    cls_node* m = profile_member(node, name);
    return m ? cls_set_double(m, value) : cls_add_double_member(node, name, value);
}

}  // namespace

// The initializers are positional and must stay in the order of the fields of profile_store_ops.
const profile_store_ops cls_profile_store = {profile_global,     profile_member,     profile_add_member,
                                             cls_add_double_member, profile_get_double, profile_set_double};

int cls_profile_object()
{
    cls_node* made = nullptr;
    return cls_find_or_create(&made, "__profile", "null");
}
