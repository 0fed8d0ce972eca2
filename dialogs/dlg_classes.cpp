// Built-in dialog classes: each one's declared instance members, in order,
// its superclasses, in order, and the table of its native member programs.
#include "dialogs/dlg_classes.h"

#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_box_methods.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_methods.h"
#include "kernel/base/missing.h"

namespace {

// Describes the built-in dialog classes in one table and registers them with the class system.
// dlg_register_classes gives every class the same declare routine, which finds its row by the name
// of the class being declared, then declares the row's members and after them its superclasses. A
// class therefore needs no code of its own here beyond its row and its method table.
enum { M_NONE, M_DOUBLE, M_STRING, M_ARRAY };

struct member_decl {
    // M_NONE is 0, so slots a row leaves out are zero-filled and declare nothing.
    int kind;        // M_*
    const char* name;
    // Read for M_DOUBLE alone; the 0 in string and array entries is filler.
    double dflt;     // default of a double member
};

struct class_decl {
    const char* name;
    // d_svector already fills all three slots; a class with more members needs a larger bound.
    member_decl members[3];
    // Unused slots are null and end the list, so names must be filled in from the front.
    const char* supers[2];
    cls_method_table_fn methods;
};

// Lets d_checkbox, d_radio and d_spinner start with a missing value, which can be told apart from
// a real 0.
constexpr double MISS = MISSING_DOT;

// The persistent classes declare no members themselves: d_pdouble gets its value through d_double,
// and lists d_persistent before it.
const class_decl k_classes[] = {
    {"d_control", {{M_DOUBLE, "disabled", 0}, {M_DOUBLE, "hidden", 0}}, {}, dlg_control_methods},
    {"d_child", {{M_STRING, "_dlg_rsrcname", 0}}, {}, dlg_child_methods},
    {"d_child_cnt", {{M_DOUBLE, "value", 0}}, {"d_child"}, dlg_plain_methods},
    {"d_parent", {{M_STRING, "_dlg_rsrcname", 0}}, {"d_persistent"}, dlg_parent_methods},
    {"d_dialog", {}, {}, dlg_box_methods},
    {"d_resource", {}, {}, dlg_box_methods},
    {"d_position", {{M_DOUBLE, "xloc", 0}, {M_DOUBLE, "yloc", 0}}, {"d_persistent"},
     dlg_plain_methods},
    {"d_rsrcbtn", {}, {}, dlg_plain_methods},
    {"d_property", {}, {}, dlg_plain_methods},
    {"d_persistent", {}, {}, dlg_plain_methods},
    {"d_boolean", {{M_DOUBLE, "value", 0}}, {"d_property"}, dlg_boolean_methods},
    {"d_pboolean", {}, {"d_persistent", "d_boolean"}, dlg_boolean_methods},
    {"d_double", {{M_DOUBLE, "value", 0}}, {"d_property"}, dlg_double_methods},
    {"d_pdouble", {}, {"d_persistent", "d_double"}, dlg_double_methods},
    {"d_string", {{M_STRING, "value", 0}}, {"d_property"}, dlg_string_methods},
    {"d_pstring", {}, {"d_persistent", "d_string"}, dlg_string_methods},
    {"d_svector", {{M_ARRAY, "values", 0}, {M_DOUBLE, "size", 0}, {M_DOUBLE, "position", 0}},
     {"d_property"}, dlg_svector_methods},
    {"d_psvector", {}, {"d_persistent", "d_svector"}, dlg_svector_methods},
    {"d_browse", {{M_STRING, "value", 0}}, {"d_control"}, dlg_browse_methods},
    {"d_button", {}, {"d_control"}, dlg_button_methods},
    {"d_checkbox", {{M_DOUBLE, "value", MISS}}, {"d_control"},
     dlg_checkbox_methods},
    {"d_color", {{M_STRING, "value", 0}}, {"d_control"}, dlg_color_methods},
    {"d_combobox", {{M_STRING, "value", 0}}, {"d_control"}, dlg_combobox_methods},
    {"d_edit", {{M_STRING, "value", 0}}, {"d_control"}, dlg_edit_methods},
    {"d_exp", {{M_STRING, "value", 0}}, {"d_control"}, dlg_exp_methods},
    {"d_frame", {}, {"d_control"}, dlg_frame_methods},
    {"d_groupbox", {}, {"d_control"}, dlg_groupbox_methods},
    {"d_hyperlink", {}, {"d_control"}, dlg_hyperlink_methods},
    {"d_listbox", {{M_STRING, "value", 0}}, {"d_control"}, dlg_listbox_methods},
    {"d_radio", {{M_DOUBLE, "value", MISS}}, {"d_control"},
     dlg_radio_methods},
    {"d_spinner", {{M_DOUBLE, "value", MISS}}, {"d_control"}, dlg_spinner_methods},
    {"d_text", {}, {"d_control"}, dlg_text_methods},
    {"d_textbox", {}, {"d_control"}, dlg_textbox_methods},
    {"d_varlist", {{M_STRING, "value", 0}}, {"d_control"}, dlg_varlist_methods},
};

// The declaration routine of every dialog class: the class is known by the
// name of the classtype being declared.
int declare(cls_node* classtype)
{
    char name[CLS_NAME_MAX + 1];
    cls_copy_name(classtype, name);
    const class_decl* d = nullptr;
    for (const class_decl& c : k_classes)
        if (!strcmp(c.name, name)) d = &c;
    // A name without a row declares nothing and still reports success.
    if (!d) return 0;
    // For d_svector this declares the array values, then size and position starting at 0, and the
    // next loop adds d_property. The first failing call ends the declaration with its code.
    for (const member_decl& m : d->members) {
        int rc = 0;
        if (m.kind == M_DOUBLE) rc = cls_decl_double(classtype, m.dflt, m.name);
        else if (m.kind == M_STRING) rc = cls_decl_string(m.name, classtype);
        else if (m.kind == M_ARRAY) rc = cls_decl_array(m.name, classtype);
        if (rc) return rc;
    }
    for (const char* s : d->supers) {
        if (!s) break;
        int rc = cls_decl_inherit(s, classtype);
        if (rc) return rc;
    }
    return 0;
}

}  // namespace

void dlg_register_classes()
{
    enum { N = sizeof k_classes / sizeof k_classes[0] };
    cls_builtin_class table[N];
    // The name in each entry must match its row exactly, since declare has nothing else to find
    // the row by.
    for (int i = 0; i < N; ++i) table[i] = {k_classes[i].name, declare, k_classes[i].methods};
    cls_register_builtins(table, N);
}
