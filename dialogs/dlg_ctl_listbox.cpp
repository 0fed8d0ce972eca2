// The list box control (d_listbox): one or several rows chosen from a named
// list of lines, each standing for the element of a values list at its row;
// the value is the chosen rows' values, separated by single blanks.
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_lists.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"

namespace {

enum { LIST_W = 100, LIST_H = 100, LIST_SELECTED_MAX = 5400 };

ctrlinfo info_of(cls_node* c)
{
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.control = c;
    dlg_control_info(&ci, 1);
    return ci;
}

bool multi(cls_node* c) { return dlg_member_double("multiselect", c) == 1; }

cls_node* named_list(cls_node* c, const char* member)
{
    ctrlinfo ci = info_of(c);
    const char* name = dlg_member_string(member, c);
    return name && *name ? dlg_find_list(name, ci.resource) : nullptr;
}

// The text row stands for: its value, else its contents element, else its line.
std::string row_text(cls_node* c, dlgw_handle h, int row)
{
    for (const char* m : {"values", "contents"}) {
        cls_node* list = named_list(c, m);
        if (list && row <= cls_array_maxdex(list)) {
            cls_node* e = cls_follow(cls_array_element(list, row));
            return e && cls_type(e) == CLS_T_STRING ? cls_get_string(e) : "";
        }
    }
    return dlgw_item_text(h, row);
}

void print_line(const char* text)
{
    out_print_text(text);
    out_newline();
}

// The selection-change logic: the value follows the selection, then the
// row's program of onselchangelist, else onselchange, runs.
bool list_selchange(cls_node* c)
{
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    int row = -1;
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (v && cls_type(v) == CLS_T_STRING) {
        row = dlgw_item_cursel(h);
        std::string text;
        if (multi(c)) {
            std::vector<int> rows = dlgw_item_selection(h);
            if (rows.size() > LIST_SELECTED_MAX) rows.resize(LIST_SELECTED_MAX);
            for (size_t i = 0; i < rows.size(); ++i) text += (i ? " " : "") + row_text(c, h, rows[i]);
        } else if (row >= 0) {
            text = row_text(c, h, row);
        }
        cls_set_string(v, text.c_str());
    }
    const char* listname = dlg_member_string("onselchangelist", c);
    if (listname && *listname) {
        if (row < 0) return true;
        cls_node* progs = cls_follow(cls_member_node(info_of(c).resource, listname));
        if (progs && cls_type(progs) == CLS_T_ARRAY && cls_array_maxdex(progs) >= 0) {
            int top = cls_array_maxdex(progs);
            cls_node* e = cls_follow(cls_array_element(progs, row > top ? top : row));
            if (e && cls_type(e) == CLS_T_STRING) {
                std::string action = cls_get_string(e);
                return dlg_ctl_run(c, action.c_str());
            }
        }
    }
    return dlg_ctl_run_member(c, "onselchange");
}

// Selects the row of a value (setvalue and the filling): true on success.
bool select_value(cls_node* c, const std::string& text)
{
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    char buf[DLG_TEXT_CAP];
    snprintf(buf, sizeof buf, "%s", text.c_str());
    ctrlinfo ci = info_of(c);
    int row = dlg_value_to_contents(&ci, buf);
    if (row < 0 && !multi(c)) row = 0;
    if (row >= 0 && !dlgw_item_select(h, row)) return false;
    list_selchange(c);
    return true;
}

void list_fill(cls_node* c)
{
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    cls_node* list = named_list(c, "contents");
    if (list) {
        int top = cls_array_maxdex(list);
        for (int i = 0; i <= top; ++i) {
            cls_node* e = cls_follow(cls_array_element(list, i));
            dlgw_item_add(h, e && cls_type(e) == CLS_T_STRING ? cls_get_string(e) : "");
        }
    }
    const char* value = dlg_member_string("value", c);
    if (value) select_value(c, value);
}

// ---- member programs ----

int list_setvalue()
{
    cls_node* c = dlg_ctl_current();
    char text[DLG_TEXT_CAP];
    dlg_text_argument(text, sizeof text);
    if (!cls_member_node(c, "value")) return dlg_ctl_missing("listbox_setvalue_external value not found");
    if (!dlg_blob_handle("cwnd", c)) return 0;
    if (!select_value(c, text)) return dlg_ctl_missing("listbox_setvalue_external value not found");
    return 0;
}

int list_additem()
{
    cls_node* c = dlg_ctl_current();
    std::string text = dlg_ctl_plain_arg();
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    if (!h) {
        dlg_debug_line("listbox_additem cwnd not found");
        return 0;
    }
    int r = dlgw_item_add(h, text.c_str());
    if (r < 0) {
        print_line(r == DLGW_ITEM_ERRSPACE ? "Insufficient memory to add new string to List control"
                                           : "Error in adding the string to List control");
        return 1;
    }
    // A list with lines keeps a selected row.
    if (dlgw_item_count(h) > 0 && dlgw_item_selection(h).empty()) {
        if (!dlgw_item_select(h, 0)) {
            print_line("Error in selecting default list item");
            return 1;
        }
        list_selchange(c);
    }
    return 0;
}

int list_delitem()
{
    cls_node* c = dlg_ctl_current();
    std::string text = dlg_ctl_plain_arg();
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    if (!h) {
        dlg_debug_line("listbox_delitem cwnd not found");
        return 0;
    }
    int row = dlgw_item_find(h, 0, text.c_str(), true);
    if (row < 0 || !dlgw_item_delete(h, row)) dlg_debug_line("listbox_delitem listbox already empty");
    return 0;
}

int list_clearlist()
{
    dlgw_handle h = dlg_blob_handle("cwnd", dlg_ctl_current());
    if (!h) dlg_debug_line("listbox_clearall cwnd not found");
    else dlgw_item_clear(h);
    return 0;
}

int list_repopulate()
{
    cls_node* c = dlg_ctl_current();
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    if (!h) return dlg_ctl_missing("listbox_repop cwnd not found");
    const char* cs = dlg_member_string("contents_spec", c);
    const char* vs = dlg_member_string("values_spec", c);
    std::string cname = dlg_member_string("contents", c) ? dlg_member_string("contents", c) : "";
    std::string vname = dlg_member_string("values", c) ? dlg_member_string("values", c) : "";
    int rc = dlg_list_refill(cs ? cs : "", vs ? vs : "", info_of(c).resource, cname.c_str(), vname.c_str());
    if (rc) return rc;
    dlgw_item_clear(h);
    list_fill(c);
    return 0;
}

int list_setlabel()
{
    std::string text = dlg_ctl_plain_arg();
    int rc = dlg_ctl_set_string("label", text.c_str(), "listbox_setlabel label not found");
    dlgw_handle h = dlg_blob_handle("cwnd", dlg_ctl_current());
    if (!rc && h) dlgw_set_text(h, text.c_str());
    return rc;
}

int list_forceselchange()
{
    cls_node* c = dlg_ctl_current();
    if (dlg_blob_handle("cwnd", c)) list_selchange(c);
    return 0;
}

}  // namespace

bool dlg_listbox_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t pos[4];
    if (!dlg_ctl_pos(c, LIST_W, LIST_H, pos)) return false;
    const char* label = dlg_member_string("label", c);
    dlgw_handle h = dlg_control_make_window(DLGW_LIST, "ListBox", label ? label : "",
                                            dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]}), page, id,
                                            dlgw_list_proc, c);
    if (!h) return false;
    if (multi(c)) dlgw_set_flags(h, DLGW_F_MULTISEL);
    if (dlg_set_handle_member(c, "cwnd", h) || dlg_control_subclass(h, c, "wndproc", nullptr)) {
        dlgw_destroy(h);
        return false;
    }
    list_fill(c);
    dlg_control_finish(c, h);
    return true;
}

void dlg_listbox_notify(cls_node* c, dlgw_handle, int code)
{
    if (code == DLGW_N_SELCHANGE) list_selchange(c);
    else if (code == DLGW_N_DBLCLK) dlg_ctl_run_member(c, "ondblclick");
}

cls_member_fn dlg_listbox_methods(const char* program)
{
    static const dlg_ctl_method k[] = {
        {"setvalue", list_setvalue},     {"additem", list_additem},         {"delitem", list_delitem},
        {"clearlist", list_clearlist},   {"repopulate", list_repopulate},   {"setlabel", list_setlabel},
        {"forceselchange", list_forceselchange},
    };
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
