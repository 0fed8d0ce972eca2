// Snapshots of dialog objects.
#include "dialogs/dlg_snapshot.h"

#include <cstdio>
#include <string>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "classes/cls_copy.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

namespace {

enum { SNAPSHOT_MAX = 100000, ELEMENT_TEXT_MAX = 5399 };

// The cast is unchecked: the node must already be known to hold an instance.
cls_instance* inst(cls_node* n) { return (cls_instance*)cls_value(n); }

// The declared instance members copied position by position: doubles and strings.
void copy_declared(cls_node* source, cls_node* copy)
{
    cls_instance* s = inst(source);
    cls_instance* d = inst(copy);
    // Members pair up by index, not by name, so the copy is meaningful when both instances share a
    // declaration order; the shorter count bounds the loop.
    for (int i = 0; i < s->n_inst && i < d->n_inst; ++i) {
        cls_node* se = cls_follow(cls_array_element(s->inst_arr, i));
        cls_node* de = cls_follow(cls_array_element(d->inst_arr, i));
        if (!de) continue;
        // The destination's type decides. A double without a double source becomes MISSING_DOT,
        // while a string without a string source keeps its value. Arrays are not handled here,
        // which is why callers run dlg_svector_copy_values next.
        if (cls_type(de) == CLS_T_DOUBLE)
            cls_set_double(de, se && cls_type(se) == CLS_T_DOUBLE ? cls_get_double(se) : MISSING_DOT);
        else if (cls_type(de) == CLS_T_STRING && se && cls_type(se) == CLS_T_STRING)
            cls_set_string(de, cls_get_string(se));
    }
}

// The dynamic member i of an instance: its name and its value.
cls_node* dynamic_member(cls_node* obj, int i, char* name)
{
    // The key node carries the member's name, and following it leads to the value. The name buffer
    // needs CLS_NAME_MAX + 1 characters, as both callers provide.
    cls_node* key = cls_array_element(inst(obj)->dyn_arr, i);
    cls_copy_name(key, name);
    return cls_follow(key);
}

}  // namespace

// Takes the lowest free number: with _dlg__0 and _dlg__2 in use, the result is _dlg__1. The name
// is not reserved, so it stays free until an object is created under it. On false, *out is
// unchanged.
bool dlg_free_snapshot_name(std::string* out)
{
    for (int n = 0; n <= SNAPSHOT_MAX; ++n) {
        char name[32];
        snprintf(name, sizeof name, "_dlg__%d", n);
        if (!cls_find_path(name)) {
            *out = name;
            return true;
        }
    }
    return false;
}

void dlg_svector_copy_values(cls_node* source, cls_node* destination)
{
    if (cls_is_of_class(source, "d_svector") != 1) return;
    cls_node* from = cls_follow(cls_member_node(source, "values"));
    cls_node* to = cls_follow(cls_member_node(destination, "values"));
    if (!from || !to || cls_type(from) != CLS_T_ARRAY || cls_type(to) != CLS_T_ARRAY) return;
    // The bound is the highest index, not a count, hence <=.
    for (int i = 0; i <= cls_array_maxdex(from); ++i) {
        cls_node* e = cls_follow(cls_array_element(from, i));
        // Starts empty so that an element that is neither string nor double still overwrites its
        // slot, with an empty string.
        std::string text;
        if (e && cls_type(e) == CLS_T_STRING) {
            text = cls_get_string(e);
            if (text.size() > ELEMENT_TEXT_MAX) text.resize(ELEMENT_TEXT_MAX);
        } else if (e && cls_type(e) == CLS_T_DOUBLE) {
            char buf[64];
            // %g keeps six significant digits: 0.5 becomes "0.5", 1234567 becomes "1.23457e+06".
            snprintf(buf, sizeof buf, "%g", cls_get_double(e));
            text = buf;
        }
        cls_array_set_string(to, i, text.c_str());
    }
}

// With a destination the copy becomes its member; with null it becomes a new global object. Nested
// instances are cloned by recursion, each under its own member name in the new copy.
cls_node* dlg_clone_object(cls_node* source, cls_node* destination, const char* name)
{
    source = cls_follow(source);
    if (!source || cls_type(source) != CLS_T_INSTANCE) return nullptr;
    char class_name[CLS_NAME_MAX + 1] = "";
    cls_instance_classname(source, class_name);
    cls_node* copy = nullptr;
    if (destination) {
        if (cls_add_instance_member(name, destination, class_name, &copy)) return nullptr;
    } else {
        // A global that already exists is reported and left untouched rather than replaced.
        if (cls_find_path(name)) {
            rc_message_prefixed(name, RC_CLS_EXISTS, 1);
            return nullptr;
        }
        if (cls_create_global(&copy, name, class_name)) return nullptr;
    }
    copy = cls_follow(copy);
    copy_declared(source, copy);
    dlg_svector_copy_values(source, copy);
    for (int i = 0; i < inst(source)->n_dyn; ++i) {
        char member[CLS_NAME_MAX + 1];
        cls_node* m = dynamic_member(source, i, member);
        // Dynamic members that are not instances are left out of the snapshot.
        if (!m || cls_type(m) != CLS_T_INSTANCE) continue;
        if (!dlg_clone_object(m, copy, member)) return nullptr;
    }
    return copy;
}

// Goes one level deep, unlike dlg_clone_object, and handles just the members of class_name. Both
// nodes must be instances. Finding no matching member still returns 0.
int dlg_copy_member_state(cls_node* source, cls_node* destination, const char* class_name)
{
    source = cls_follow(source);
    destination = cls_follow(destination);
    if (!source || !destination) return RC_CLS_KEY_NOT_FOUND;
    for (int i = 0; i < inst(source)->n_dyn; ++i) {
        char member[CLS_NAME_MAX + 1];
        cls_node* m = dynamic_member(source, i, member);
        if (!m || cls_type(m) != CLS_T_INSTANCE || cls_is_of_class(m, class_name) != 1) continue;
        cls_node* target = cls_follow(cls_member_node(destination, member));
        // A member the destination lacks is first created with the source member's own class, then
        // filled like an existing one.
        if (!target) {
            char cn[CLS_NAME_MAX + 1] = "";
            cls_instance_classname(m, cn);
            int rc = cls_add_instance_member(member, destination, cn, &target);
            if (rc) return rc;
            target = cls_follow(target);
        }
        if (cls_type(target) != CLS_T_INSTANCE) continue;
        copy_declared(m, target);
        dlg_svector_copy_values(m, target);
    }
    return 0;
}
