// Control base: postnew initialises a control's value from its default.
#include "dialogs/dlg_control.h"

#include <cstdio>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/dlg_values.h"
#include "kernel/base/missing.h"

namespace {

// Gives a new control its starting value from its default member. dlg_postnew chooses the numeric
// or the string path by control type and returns 0 for the types it does not list. Both paths
// first clear the value if nomemory is 1, then fill it if it is missing or empty, so a remembered
// value survives. The default is stored in defaultval whether or not the value took it.
int postnew_numeric(cls_node* c)
{
    cls_node* value = cls_follow(cls_member_node(c, "value"));
    if (dlg_member_double("nomemory", c) == 1 && value && cls_type(value) == CLS_T_DOUBLE)
        cls_set_double(value, MISSING_DOT);
    const char* dflt = dlg_member_string("default", c);
    if (!dflt) return 0;
    double v = dlg_numeric_text(dflt, nullptr);
    if (is_missing(v)) return 0;
    if (value && cls_type(value) == CLS_T_DOUBLE && is_missing(cls_get_double(value)))
        cls_set_double(value, v);
    return dlg_set_double_member(v, "defaultval", c);
}

// Three integers 0 to 255 separated by single blanks.
bool color_text_ok(const std::string& s)
{
    int a, b, c;
    char tail;
    // The fourth conversion is there to fail: any character after the third number makes the count
    // 4.
    if (sscanf(s.c_str(), "%d %d %d%c", &a, &b, &c, &tail) != 3) return false;
    char again[32];
    // Printing the numbers again and comparing refuses other spellings of them, such as "007 0 0"
    // or two blanks in a row.
    snprintf(again, sizeof again, "%d %d %d", a, b, c);
    return s == again && a >= 0 && a <= 255 && b >= 0 && b <= 255 && c >= 0 && c <= 255;
}

int postnew_string(cls_node* c, bool color)
{
    cls_node* value = cls_follow(cls_member_node(c, "value"));
    bool is_string = value && cls_type(value) == CLS_T_STRING;
    if (dlg_member_double("nomemory", c) == 1 && is_string) cls_set_string(value, "");
    const char* dflt = dlg_member_string("default", c);
    if (!dflt) return 0;
    std::string v = dlg_value_text(dflt);
    // Replaced before both uses, so value and defaultval get the same valid color.
    if (color && !color_text_ok(v)) v = "255 0 0";
    if (is_string && cls_get_string(value)[0] == '\0') cls_set_string(value, v.c_str());
    return dlg_set_string_member(v.c_str(), "defaultval", c);
}

}  // namespace

int dlg_postnew(cls_node* control)
{
    switch (dlg_control_type(control)) {
    case DLG_CHECKBOX: case DLG_RADIO: case DLG_SPINNER: return postnew_numeric(control);
    case DLG_EDIT: case DLG_LISTBOX: case DLG_COMBOBOX: case DLG_VARLIST: case DLG_BROWSE:
    case DLG_EXP:
        return postnew_string(control, false);
    case DLG_COLOR: return postnew_string(control, true);
    }
    return 0;
}
