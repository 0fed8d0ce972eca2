// Built-in dialog classes: each one's declared instance members, in order,
// and its superclasses, in order.
#include "dialogs/dlg_classes.h"

#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

namespace {

enum { M_NONE, M_DOUBLE, M_STRING, M_ARRAY };

struct member_decl {
    int kind;       // M_*
    const char* name;
    double dflt;    // default of a double member
};

struct class_decl {
    const char* name;
    member_decl members[3];
    const char* supers[2];
};

constexpr double MISS = MISSING_DOT;

const class_decl k_classes[] = {
    {"d_control", {{M_DOUBLE, "disabled", 0}, {M_DOUBLE, "hidden", 0}}, {}},
    {"d_child", {{M_STRING, "_dlg_rsrcname", 0}}, {}},
    {"d_child_cnt", {{M_DOUBLE, "value", 0}}, {"d_child"}},
    {"d_parent", {{M_STRING, "_dlg_rsrcname", 0}}, {"d_persistent"}},
    {"d_dialog", {}, {}},
    {"d_resource", {}, {}},
    {"d_position", {{M_DOUBLE, "xloc", 0}, {M_DOUBLE, "yloc", 0}}, {"d_persistent"}},
    {"d_rsrcbtn", {}, {}},
    {"d_property", {}, {}},
    {"d_persistent", {}, {}},
    {"d_boolean", {{M_DOUBLE, "value", 0}}, {"d_property"}},
    {"d_pboolean", {}, {"d_persistent", "d_boolean"}},
    {"d_double", {{M_DOUBLE, "value", 0}}, {"d_property"}},
    {"d_pdouble", {}, {"d_persistent", "d_double"}},
    {"d_string", {{M_STRING, "value", 0}}, {"d_property"}},
    {"d_pstring", {}, {"d_persistent", "d_string"}},
    {"d_svector", {{M_ARRAY, "values", 0}, {M_DOUBLE, "size", 0}, {M_DOUBLE, "position", 0}},
     {"d_property"}},
    {"d_psvector", {}, {"d_persistent", "d_svector"}},
    {"d_browse", {{M_STRING, "value", 0}}, {"d_control"}},
    {"d_button", {}, {"d_control"}},
    {"d_checkbox", {{M_DOUBLE, "value", MISS}}, {"d_control"}},
    {"d_color", {{M_STRING, "value", 0}}, {"d_control"}},
    {"d_combobox", {{M_STRING, "value", 0}}, {"d_control"}},
    {"d_edit", {{M_STRING, "value", 0}}, {"d_control"}},
    {"d_exp", {{M_STRING, "value", 0}}, {"d_control"}},
    {"d_frame", {}, {"d_control"}},
    {"d_groupbox", {}, {"d_control"}},
    {"d_hyperlink", {}, {"d_control"}},
    {"d_listbox", {{M_STRING, "value", 0}}, {"d_control"}},
    {"d_radio", {{M_DOUBLE, "value", MISS}}, {"d_control"}},
    {"d_spinner", {{M_DOUBLE, "value", MISS}}, {"d_control"}},
    {"d_text", {}, {"d_control"}},
    {"d_textbox", {}, {"d_control"}},
    {"d_varlist", {{M_STRING, "value", 0}}, {"d_control"}},
    {"odbc__info", {{M_ARRAY, "TABLE", 0}, {M_ARRAY, "VARIABLES", 0}}, {}},
};

int declare_member(cls_node* ct, const member_decl& m)
{
    cls_node* value = nullptr;
    int rc;
    if (m.kind == M_DOUBLE) rc = cls_node_alloc(CLS_T_DOUBLE, nullptr, (int)sizeof m.dflt, &m.dflt, &value);
    else if (m.kind == M_STRING) rc = cls_node_alloc(CLS_T_STRING, nullptr, 1, "", &value);
    else rc = cls_new_array(&value, nullptr);
    if (rc) return rc;
    cls_node* key = nullptr;
    g_cls.offhash++;
    rc = cls_node_alloc(CLS_T_KEY, m.name, 0, value, &key);
    g_cls.offhash--;
    if (rc) {
        cls_unlink(value);
        return rc;
    }
    value->refs++;
    return cls_declare_member(m.name, ct, key, 0);
}

}  // namespace

int dlg_builtin_class_decl(const char* name)
{
    const class_decl* d = nullptr;
    for (const class_decl& c : k_classes)
        if (!strcmp(c.name, name)) d = &c;
    if (!d) return 0;
    int type = CLS_T_CLASSTYPE;
    cls_node* ct = nullptr;
    cls_hash_find(&type, name, nullptr, &ct);
    if (ct) return -1;
    int rc = cls_declare_class(name, &ct);
    if (rc) return rc;
    for (const member_decl& m : d->members) {
        if (m.kind == M_NONE) break;
        rc = declare_member(ct, m);
        if (rc) break;
    }
    for (const char* s : d->supers) {
        if (rc || !s) break;
        cls_node* super = cls_find_class(s);
        if (!super) rc = rc_message_prefixed(s, RC_CLS_CLASS_NOT_FOUND, 1);
        else rc = cls_inherit(ct, super);
    }
    if (rc) {
        cls_drop_global(name, 0);
        return rc;
    }
    return -1;
}
