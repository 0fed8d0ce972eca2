// Dialog resource records: emptying and the control classes.
#include "dialogs/dlg_resource.h"

#include <cstring>

namespace {

struct control_class {
    int type;
    const char* class_name;
};

// Both lookups scan from the top and return the first match, so a code or name should appear in
// one row only. Codes 16 to 18 have no row, so dlg_control_class(17) falls through to null.
const control_class k_control_classes[] = {
    {DLG_CHECKBOX, "d_checkbox"}, {DLG_BUTTON, "d_button"},   {DLG_HLINK, "d_hyperlink"},
    {DLG_TEXT, "d_text"},         {DLG_RADIO, "d_radio"},     {DLG_GROUPBOX, "d_groupbox"},
    {DLG_EDIT, "d_edit"},         {DLG_LISTBOX, "d_listbox"}, {DLG_COMBOBOX, "d_combobox"},
    {DLG_COLOR, "d_color"},       {DLG_VARLIST, "d_varlist"}, {DLG_SPINNER, "d_spinner"},
    {DLG_BROWSE, "d_browse"},     {DLG_EXP, "d_exp"},         {DLG_FRAME, "d_frame"},
    {DLG_TEXTBOX, "d_textbox"},
};

}  // namespace

// Version, position, button records and flags keep their values here; dlg_load_request_reset
// clears those the parser sets.
void dlg_release_resource(dlg_resource* res)
{
    res->dialogs.clear();
    res->scripts.clear();
    res->lists.clear();
    res->programs.clear();
    res->state = 1;
    res->fname.clear();
    res->instname.clear();
}

// Leaves fname, instname, child, allow_submit, allow_copy and vl_child alone, so values a caller
// put there before the parse survive it.
void dlg_load_request_reset(dlg_resource* res)
{
    res->dialogs.clear();
    res->scripts.clear();
    res->lists.clear();
    res->programs.clear();
    res->state = 1;
    res->version = 0;
    res->pos = {};
    res->pos_seen = 0;
    for (int i = 0; i < DLG_NBUTTONS; ++i) {
        res->btn_declared[i] = 0;
        res->buttons[i] = {};
    }
    res->synchronous_only = 0;
    res->modal = 0;
}

const char* dlg_control_class(int type)
{
    for (const control_class& c : k_control_classes)
        if (c.type == type) return c.class_name;
    return nullptr;
}

int dlg_control_type_of_class(const char* class_name)
{
    for (const control_class& c : k_control_classes)
        if (!strcmp(c.class_name, class_name)) return c.type;
    // Type codes start at 1, so 0 cannot clash with a real control.
    return 0;
}
