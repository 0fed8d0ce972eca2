// Least forms of the dialog manager's services.
#include "dialogs/dlg_manager.h"

#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

// Only an existing instance is checked here; an absent member, or one of any other type, goes on
// to cls_add_instance_member. On the 4015 and class-not-found returns *out is left untouched.
int dlg_member_instance(const char* name, cls_node* obj, const char* class_name, cls_node** out)
{
    cls_node* m = cls_follow(cls_member_node(obj, name));
    if (m && cls_type(m) == CLS_T_INSTANCE) {
        // The buffer starts empty, so a name that cls_instance_classname leaves unfilled is caught
        // by the test below instead of being compared.
        char cn[CLS_NAME_MAX + 1] = "";
        cls_instance_classname(m, cn);
        if (!cn[0]) return rc_message(RC_CLS_CLASS_NOT_FOUND);
        if (strcmp(cn, class_name) != 0) return rc_message(4015);
        *out = m;
        return 0;
    }
    return cls_add_instance_member(name, obj, class_name, out);
}

int dlg_set_string_member(const char* text, const char* name, cls_node* obj)
{
    // Only a string member is overwritten. A member of another type takes the add path, and the
    // caller gets whatever code that yields.
    cls_node* m = cls_follow(cls_member_node(obj, name));
    int rc = m && cls_type(m) == CLS_T_STRING ? cls_set_string(m, text)
                                               : cls_add_string_member(obj, name, text);
    return rc ? rc_message(rc) : 0;
}

int dlg_set_double_member(double value, const char* name, cls_node* obj)
{
    cls_node* m = cls_follow(cls_member_node(obj, name));
    if (m) {
        if (cls_type(m) != CLS_T_DOUBLE) return rc_message(RC_CLS_TYPE_USAGE);
        return cls_set_double(m, value);
    }
    return cls_add_double_member(obj, name, value);
}

// A caller cannot tell an absent member from one that holds the missing value, since both give
// MISSING_DOT.
double dlg_member_double(const char* name, cls_node* obj)
{
    cls_node* m = cls_follow(cls_member_node(obj, name));
    return m && cls_type(m) == CLS_T_DOUBLE ? cls_get_double(m) : MISSING_DOT;
}

const void* dlg_member_blob(const char* name, cls_node* obj)
{
    cls_node* m = cls_follow(cls_member_node(obj, name));
    return m && cls_type(m) == CLS_T_BLOB ? cls_get_blob(m) : nullptr;
}

const char* dlg_member_string(const char* name, cls_node* obj)
{
    cls_node* m = cls_follow(cls_member_node(obj, name));
    return m && cls_type(m) == CLS_T_STRING ? cls_get_string(m) : nullptr;
}

int dlg_control_type(cls_node* obj)
{
    char cn[CLS_NAME_MAX + 1] = "";
    cls_node* n = cls_follow(obj);
    if (!n || cls_type(n) != CLS_T_INSTANCE) return 0;
    cls_instance_classname(n, cn);
    if (!cn[0]) return 0;
    // The property classes have codes of their own and never get windows.
    static const struct {
        const char* name;
        int code;
    } k_props[] = {{"d_boolean", 16}, {"d_pboolean", 16}, {"d_string", 17},
                   {"d_pstring", 17}, {"d_double", 18},   {"d_pdouble", 18}};
    // The table is searched first, so these names never reach dlg_control_type_of_class; d_string
    // and d_pstring both give 17.
    for (const auto& p : k_props)
        if (!strcmp(cn, p.name)) return p.code;
    return dlg_control_type_of_class(cn);
}

int dlg_create_window(cls_node* obj, void* parent, int extra)
{
    // Any nonzero result becomes 1, so the return value tells success but is no window handle.
    return dlg_box_create(obj, (dlgw_handle)(uintptr_t)parent, extra) != 0;
}

void dlg_cancel_close(void*, cls_node* obj)
{
    if (!obj) return;
    // The button name is stored before the box is destroyed, so code that runs during the
    // destruction already finds it in the object.
    dlg_set_string_member("_dlg_btncancel", "_dlg_CLSTODO", obj);
    dlgw_destroy(dlg_blob_handle("_dlg_hwnd", obj));
}
