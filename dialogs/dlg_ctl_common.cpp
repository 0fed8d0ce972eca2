// What the control classes share: the table of their create and notify
// routines, the argument forms of their member programs, the state and
// position programs, and running a control's actions in its dialog's frame.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_core.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_methods.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/dlg_values.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"

const dlg_ctl_ops* dlg_ctl_ops_of(int type)
{
    static const dlg_ctl_ops k_edit = {dlg_edit_create, dlg_edit_notify};
    static const dlg_ctl_ops k_button = {dlg_button_create, dlg_button_notify};
    static const dlg_ctl_ops k_checkbox = {dlg_checkbox_create, dlg_checkbox_notify};
    static const dlg_ctl_ops k_radio = {dlg_radio_create, dlg_radio_notify};
    static const dlg_ctl_ops k_combobox = {dlg_combobox_create, dlg_combobox_notify};
    static const dlg_ctl_ops k_listbox = {dlg_listbox_create, dlg_listbox_notify};
    static const dlg_ctl_ops k_static = {dlg_static_create, dlg_static_notify};
    static const dlg_ctl_ops k_spinner = {dlg_spinner_create, dlg_spinner_notify};
    static const dlg_ctl_ops k_color = {dlg_color_create, dlg_color_notify};
    static const dlg_ctl_ops k_varlist = {dlg_varlist_create, dlg_varlist_notify};
    static const dlg_ctl_ops k_browse = {dlg_browse_create, dlg_browse_notify};
    switch (type) {
    case DLG_EDIT: return &k_edit;
    case DLG_BUTTON: return &k_button;
    case DLG_CHECKBOX: return &k_checkbox;
    case DLG_RADIO: return &k_radio;
    case DLG_COMBOBOX: return &k_combobox;
    case DLG_LISTBOX: return &k_listbox;
    case DLG_FRAME: case DLG_GROUPBOX: case DLG_TEXT: case DLG_TEXTBOX: case DLG_HLINK: return &k_static;
    case DLG_SPINNER: return &k_spinner;
    case DLG_COLOR: return &k_color;
    case DLG_VARLIST: return &k_varlist;
    case DLG_BROWSE: case DLG_EXP: return &k_browse;
    }
    return nullptr;
}

cls_node* dlg_ctl_current() { return cls_follow(g_cls.ctx_object); }

int dlg_ctl_missing(const char* text)
{
    dlg_debug_line(text);
    return RC_NOT_FOUND;
}

std::string dlg_ctl_plain_arg()
{
    char buf[DLG_TEXT_CAP];
    dlg_plain_argument(buf, sizeof buf);
    return buf;
}

namespace {

// The argument text from the next token on, and that token.
const char* next_token(std::string* token)
{
    const char* w = tok_next(&g_tok, PARSE_SEP_STD);
    *token = w;
    const char* from = g_tok.start ? g_tok.start : g_tok.pos;
    return from ? from : "";
}

}  // namespace

std::string dlg_ctl_reader_arg()
{
    std::string token;
    const char* from = next_token(&token);
    if (token.size() >= 2 && token[0] == '"' && token[1] == '"') return token.substr(2);
    return dlg_value_text(from);
}

std::string dlg_ctl_quoted_or_value_arg()
{
    char buf[DLG_TEXT_CAP];
    dlg_text_argument(buf, sizeof buf);
    return buf;
}

int dlg_ctl_set_state(const char* member, double v, const char* not_found, void (*sync)(cls_node*))
{
    cls_node* c = dlg_ctl_current();
    cls_node* m = cls_follow(cls_member_node(c, member));
    if (!m || cls_type(m) != CLS_T_DOUBLE) return dlg_ctl_missing(not_found);
    int rc = cls_set_double(m, v);
    if (rc) return rc;
    if (sync) sync(c);
    else dlg_control_sync_state(c);
    return 0;
}

int dlg_ctl_set_string(const char* member, const char* text, const char* not_found)
{
    cls_node* m = cls_follow(cls_member_node(dlg_ctl_current(), member));
    if (!m || cls_type(m) != CLS_T_STRING) return dlg_ctl_missing(not_found);
    return cls_set_string(m, text);
}

int dlg_ctl_read_position(const char* pos_missing, const char* pos_not_blob, int32_t out[4])
{
    cls_node* pos = cls_follow(cls_member_node(dlg_ctl_current(), "pos"));
    if (!pos) return dlg_ctl_missing(pos_missing);
    if (cls_type(pos) != CLS_T_BLOB || cls_size(pos) < 16) return dlg_ctl_missing(pos_not_blob);
    int32_t v[4];
    memcpy(v, cls_get_blob(pos), sizeof v);
    // Signs and dots stay with their words.
    static const char k_sep[] = " ,";
    tok_state t;
    tok_begin(&t, cls_native_args());
    for (int i = 0; i < 4; ++i) {
        std::string w = tok_next(&t, k_sep);
        if (w.empty()) break;
        if (w == ".") continue;
        size_t k = w[0] == '-' || w[0] == '+' ? 1 : 0;
        if (k >= w.size()) return RC_SYNTAX;
        for (size_t j = k; j < w.size(); ++j)
            if (w[j] < '0' || w[j] > '9') return RC_SYNTAX;
        long long n = atoll(w.c_str());
        if (n < INT32_MIN || n > INT32_MAX) return RC_SYNTAX;
        v[i] = (int32_t)n;
    }
    if (tok_next(&t, k_sep)[0]) return RC_NOT_ALLOWED;
    int rc = cls_set_blob(pos, v, (int)sizeof v);
    if (!rc) memcpy(out, v, sizeof v);
    return rc;
}

bool dlg_ctl_pos(cls_node* control, int dw, int dh, int32_t out[4])
{
    const int32_t* pos = (const int32_t*)dlg_member_blob("pos", control);
    cls_node* m = cls_follow(cls_member_node(cls_follow(control), "pos"));
    if (!pos || !m || cls_type(m) != CLS_T_BLOB || cls_size(m) < 16) return false;
    out[0] = pos[0];
    out[1] = pos[1];
    out[2] = pos[2] == DLG_UNITS_NOT_GIVEN ? dw : pos[2];
    out[3] = pos[3] == DLG_UNITS_NOT_GIVEN ? dh : pos[3];
    return true;
}

namespace {

ctrlinfo info_of(cls_node* control)
{
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.control = control;
    dlg_control_info(&ci, 1);
    return ci;
}

}  // namespace

bool dlg_ctl_run(cls_node* control, const char* action)
{
    ctrlinfo ci = info_of(control);
    return dlg_handle_message(&ci, action);
}

bool dlg_ctl_run_event(cls_node* control, const char* action, const char* label)
{
    ctrlinfo ci = info_of(control);
    return dlg_handle_event(&ci, action, label);
}

bool dlg_ctl_run_member(cls_node* control, const char* event)
{
    const char* action = dlg_member_string(event, control);
    if (!action || !*action) return true;
    std::string copy = action;  // the action may change the member
    return dlg_ctl_run(control, copy.c_str());
}

void dlg_ctl_run_member_event(cls_node* control, const char* event, const char* label)
{
    const char* action = dlg_member_string(event, control);
    if (!action || !*action) return;
    std::string copy = action;  // the action may change the member
    dlg_ctl_run_event(control, copy.c_str(), label);
}

void dlg_ctl_set_value(cls_node* control, double v)
{
    cls_node* m = cls_follow(cls_member_node(control, "value"));
    if (m && cls_type(m) == CLS_T_DOUBLE) cls_set_double(m, v);
}

void dlg_ctl_remember_selection(cls_node* control, dlgw_handle edit)
{
    dlgw_window* w = dlgw_get(edit);
    if (!w) return;
    // The record keeps anchor and caret; the control keeps start and end.
    dlg_set_double_member(std::min(w->sel_start, w->sel_end), "iStart", control);
    dlg_set_double_member(std::max(w->sel_start, w->sel_end), "iEnd", control);
}

void dlg_ctl_store_change(cls_node* control, dlgw_handle edit, size_t max)
{
    std::string text = dlgw_text(edit);
    if (text.size() > max) text.resize(max);
    cls_node* v = cls_follow(cls_member_node(control, "value"));
    if (v && cls_type(v) == CLS_T_STRING) cls_set_string(v, text.c_str());
    dlg_ctl_run_member(control, "onchange");
}

int dlg_ctl_value_edit(int (*op)(uint64_t window, int max), dlgw_handle window, int max,
                       const char* not_found)
{
    cls_node* v = cls_follow(cls_member_node(dlg_ctl_current(), "value"));
    if (!v || cls_type(v) != CLS_T_STRING) return dlg_ctl_missing(not_found);
    int rc = op(window, max);
    g_dlg_change_echo = 0;
    return rc;
}

int dlg_ctl_value_set(uint64_t window, int max) { return dlg_value_set(max, window); }

namespace {

// The setposition of the button, colour, edit and list box classes takes
// x and y, or all four of x, y, width and height: three numbers are refused
// with 198 and pos stays as it was.
int ctl_setposition()
{
    cls_node* pos = cls_follow(cls_member_node(dlg_ctl_current(), "pos"));
    if (!pos) return dlg_ctl_missing("ctl_setposition pos key not found");
    if (cls_type(pos) != CLS_T_BLOB || cls_size(pos) < 16) return dlg_ctl_missing("ctl_setposition pos not found");
    int32_t v[4];
    memcpy(v, cls_get_blob(pos), sizeof v);
    int x, y, w, h;
    int rc = dlg_setposition_args(cls_native_args(), v, &x, &y, &w, &h);
    if (!rc) rc = cls_set_blob(pos, v, (int)sizeof v);
    if (!rc) dlg_control_place(dlg_ctl_current());
    return rc;
}

int ctl_enable() { return dlg_ctl_set_state("disabled", 0, "enable_curcontrol disabled not found"); }
int ctl_disable() { return dlg_ctl_set_state("disabled", 1, "disable_curcontrol disabled not found"); }
int ctl_show() { return dlg_ctl_set_state("hidden", 0, "show_curcontrol hidden not found"); }
int ctl_hide() { return dlg_ctl_set_state("hidden", 1, "hide_curcontrol hidden not found"); }
int ctl_setfocus()
{
    dlg_control_focus(dlg_ctl_current());
    return 0;
}
int ctl_nothing() { return 0; }

}  // namespace

cls_member_fn dlg_ctl_common_methods(const char* program)
{
    static const dlg_ctl_method k[] = {
        {"new", ctl_nothing},   {"destructor", ctl_nothing}, {"enable", ctl_enable},
        {"disable", ctl_disable}, {"show", ctl_show},        {"hide", ctl_hide},
        {"setfocus", ctl_setfocus}, {"setposition", ctl_setposition},
    };
    for (const dlg_ctl_method& m : k)
        if (!strcmp(m.name, program)) return m.fn;
    return dlg_control_methods(program);
}

cls_member_fn dlg_ctl_find(const dlg_ctl_method* table, size_t n, const char* program)
{
    for (size_t i = 0; i < n; ++i)
        if (!strcmp(table[i].name, program)) return table[i].fn;
    return dlg_ctl_common_methods(program);
}
