// Control windows: handles in members, focus memory, keys, tabs, tooltips,
// geometry, and the windows of the control base with their hooks and the
// routing of their notifications.
#include "dialogs/window/dlg_ctlwin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/window/dlg_varpopup.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

// Scaling factors applied by dlg_scale_rect and by the button-width sums in this code. At their
// initial value of 1, resource units and pixels coincide.
double g_dlg_scale_x = 1, g_dlg_scale_y = 1;

namespace {

// The default size is in unscaled units: dlg_control_windows puts it in before calling
// dlg_scale_rect, so a defaulted control grows with the screen like one whose size was given.
enum {
    DEFAULT_W = 100, DEFAULT_H = 20,  // a control whose size was not given
    TOOLTIP_WIDTH = 300, TOOLTIP_INITIAL = 500, TOOLTIP_RESHOW = 0, TOOLTIP_AUTOPOP = 30000,
};

// Prints only while the debug setting is on. Without it the tab lookups below fail silently, and
// their callers see just a 0 handle.
void debug_line(const char* text)
{
    if (!g_set.debug) return;
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
}

cls_instance* inst_of(cls_node* n) { return (cls_instance*)cls_value(n); }

// The dynamic members of an instance in member order.
void dynamic_members(cls_node* obj, std::vector<cls_node*>* out)
{
    // Appends to the list rather than replacing it, so a caller can gather a page's members and
    // then the box's into one sequence. A null or non-instance object adds nothing.
    obj = cls_follow(obj);
    if (!obj || cls_type(obj) != CLS_T_INSTANCE) return;
    cls_instance* in = inst_of(obj);
    for (int i = 0; i < in->n_dyn; ++i) out->push_back(cls_follow(cls_array_element(in->dyn_arr, i)));
}

bool is_control(cls_node* n)
{
    int t = dlg_control_type(n);
    return (t >= 1 && t <= 15) || t == 19;
}

// The standard button named by a resource member (_dlg_btnok ...), or null.
cls_node* std_button(cls_node* resource, const char* which)
{
    // The lookup takes two steps: the member called which holds a name, and that name is looked up
    // as a second member of the same resource, which must be an instance. An empty or unset name
    // means the box has no such button.
    const char* name = dlg_member_string(which, resource);
    if (!name || !*name) return nullptr;
    cls_node* b = cls_follow(cls_member_node(resource, name));
    return b && cls_type(b) == CLS_T_INSTANCE ? b : nullptr;
}

// The event member of a control dispatched in the frame of its box, behind
// the event guard of the controls that count their events.
void fire(cls_node* control, const char* event)
{
    // The action text is read from the control at the time of the event. An absent or empty one
    // ends here, before any control info is built.
    const char* action = dlg_member_string(event, control);
    if (!action || !*action) return;
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.control = control;
    dlg_control_info(&ci, 1);
    dlg_handle_event(&ci, action, event);
}

}  // namespace

// ---- handles in members ----

dlgw_handle dlg_blob_handle(const char* member, cls_node* obj)
{
    // A missing member, one of another type, or a blob too short to hold a handle all give 0, so
    // callers need only test for 0. The bytes are copied out with memcpy, which makes no demand on
    // the blob's alignment.
    cls_node* m = cls_follow(cls_member_node(cls_follow(obj), member));
    if (!m || cls_type(m) != CLS_T_BLOB || cls_size(m) < (int)sizeof(dlgw_handle)) return 0;
    dlgw_handle h;
    memcpy(&h, cls_get_blob(m), sizeof h);
    return h;
}

// Stores a handle so that dlg_blob_handle can read it back. An existing blob is overwritten, a
// missing member is added, and a member of any other type is left as it is and reported as
// RC_CLS_TYPE_USAGE.
int dlg_set_handle_member(cls_node* obj, const char* member, dlgw_handle h)
{
    obj = cls_follow(obj);
    cls_node* m = cls_follow(cls_member_node(obj, member));
    if (m && cls_type(m) == CLS_T_BLOB) return cls_set_blob(m, &h, (int)sizeof h);
    if (m) return RC_CLS_TYPE_USAGE;
    return cls_add_blob_member(obj, member, &h, (int)sizeof h);
}

cls_node* dlg_window_object(dlgw_handle h) { return (cls_node*)dlgw_user(h); }
dlgw_handle dlg_window_parent(dlgw_handle h) { return dlgw_parent(h); }
int dlg_window_id(dlgw_handle h) { return dlgw_id(h); }
void dlg_window_set_text(dlgw_handle h, const char* text) { dlgw_set_text(h, text); }
void dlg_window_set_selection(dlgw_handle h, int start, int end) { dlgw_set_selection(h, start, end); }

// Works out from any window which box, page and control it belongs to. Fields that do not apply
// stay zero: a box has only the resource pair, a page has no control, and a tab control or
// standard button has no dialog because it sits directly on the box. Callers rely on those zeros,
// for example dlg_note_focus.
dlg_winctx dlg_winctx_of(dlgw_handle h)
{
    dlg_winctx c = {};
    dlgw_window* w = dlgw_get(h);
    if (!w) return c;
    cls_node* obj = dlg_window_object(h);
    if (w->kind == DLGW_BOX) {
        c.resource_hwnd = h;
        c.resource = obj;
        return c;
    }
    if (w->kind == DLGW_PAGE) {
        c.dialog_hwnd = h;
        c.dialog = obj;
    } else if (w->kind == DLGW_TAB || (obj && dlg_is_rsrcbtn(obj))) {
        c.resource_hwnd = dlgw_parent(h);
        c.resource = dlg_window_object(c.resource_hwnd);
        c.control = obj;
        c.control_hwnd = h;
        return c;
    } else {
        // A control window, or a window inside a composite control.
        dlgw_handle page = dlgw_parent(h);
        // h trails page by one level, so when the climb stops h is the outermost window below the
        // page. For the edit field inside a variable list that is the composite window, not the
        // field itself.
        while (page && dlgw_get(page)->kind != DLGW_PAGE) {
            h = page;
            page = dlgw_parent(page);
        }
        // The recorded main window wins over the one found by climbing. For the edit field of a
        // browse control, a sibling of its button on the page, this gives the button's handle.
        c.control_hwnd = dlg_blob_handle("cwnd", obj) ? dlg_blob_handle("cwnd", obj) : h;
        c.control = obj;
        c.dialog_hwnd = page;
        c.dialog = dlg_window_object(page);
    }
    c.resource_hwnd = dlgw_parent(c.dialog_hwnd);
    c.resource = dlg_window_object(c.resource_hwnd);
    return c;
}

// ---- screen scale ----

double dlg_dpi_scale()
{
    // A resolution of 0 or less counts as 96, and the factor never falls below 1: 144 gives 1.5,
    // while 72 would give 0.75 and is raised to 1.
    int dpi = dlgw_dpi_x();
    double f = (dpi > 0 ? dpi : 96) / 96.0;
    return f < 1 ? 1 : f;
}

double dlg_dpi_scale_y()
{
    int dpi = dlgw_dpi_y();
    double f = (dpi > 0 ? dpi : 96) / 96.0;
    return f < 1 ? 1 : f;
}

// Each of the four numbers is scaled by itself and cut toward zero. At 1.5, an x of 15 becomes 22
// (from 22.5), and a width of 100 becomes 150.
dlgw_rect dlg_scale_rect(dlgw_rect r)
{
    return {(int)(r.x * g_dlg_scale_x), (int)(r.y * g_dlg_scale_y), (int)(r.w * g_dlg_scale_x),
            (int)(r.h * g_dlg_scale_y)};
}

// ---- window-procedure services ----

void dlg_note_focus(dlgw_handle h)
{
    // Only windows on a page are remembered, in the page's dialog object. For the box, its tab
    // control and its standard buttons the context has no dialog, so the page's last focused
    // control survives a press on one of them.
    dlg_winctx c = dlg_winctx_of(h);
    if (c.dialog) dlg_set_handle_member(c.dialog, "_dlg_lastfocused", h);
}

// Returns true only if the box had to be brought forward. In that case the focus has gone to the
// box itself, so a caller that wants it in a particular field must set it after this call, as
// composite_proc does.
bool dlg_click_activate(dlgw_handle h)
{
    dlgw_handle box = dlgw_top_level(h);
    if (!box || dlgw_top_window() == box) return false;
    dlgw_bring_to_top(box);
    dlgw_set_focus(box);
    return true;
}

// Returns true when the key belongs to navigation, even if the focus or tab ended up where it was.
// Page Up and Page Down count only with Ctrl; without it they return false and stay available to
// the control.
bool dlg_tab_keys(int vk, int mods, cls_node* resource, cls_node* dialog, cls_node* control)
{
    bool ctrl = mods & DLGW_MOD_CTRL, shift = mods & DLGW_MOD_SHIFT;
    if (vk == DLGW_VK_TAB) {
        dlgw_handle box = dlg_blob_handle("_dlg_hwnd", resource);
        dlgw_set_prop(box, "showfocus", 1);  // focus rectangles from now on
        if (ctrl && shift) dlg_prev_tab(resource);
        else if (ctrl) dlg_next_tab(resource);
        else if (shift) dlg_focus_prev(dialog, resource, control);
        else dlg_focus_next(dialog, resource, control);
        return true;
    }
    if ((vk == DLGW_VK_PRIOR || vk == DLGW_VK_NEXT) && ctrl) {
        if (vk == DLGW_VK_PRIOR) dlg_prev_tab(resource);
        else dlg_next_tab(resource);
        return true;
    }
    return false;
}

// A window whose context yields no resource object leaves the key unhandled, so it goes on to the
// window's own procedure.
bool dlg_key_navigate(int vk, dlgw_handle h)
{
    dlg_winctx c = dlg_winctx_of(h);
    if (!c.resource) return false;
    return dlg_tab_keys(vk, dlgw_key_mods(), c.resource, c.dialog, c.control);
}

// Maps Enter (13) to the OK button, Shift+Enter to the submit button and Escape (27) to the cancel
// button. If the box lacks that button the result is false and the character goes on to the
// control. With box 0, the box is found from the control's main window.
bool dlg_key_default_button(int ch, dlgw_handle box, cls_node* control)
{
    if (ch != 13 && ch != 27) return false;
    if (!box && control) box = dlg_winctx_of(dlg_blob_handle("cwnd", control)).resource_hwnd;
    cls_node* resource = dlg_window_object(box);
    if (!resource) return false;
    const char* which = "_dlg_btncancel";
    int id = DLGW_ID_CANCEL;
    if (ch == 13 && (dlgw_key_mods() & DLGW_MOD_SHIFT)) {
        which = "_dlg_btnsubmit";
        id = DLGW_ID_SUBMIT;
    } else if (ch == 13) {
        which = "_dlg_btnok";
        id = DLGW_ID_OK;
    }
    cls_node* b = std_button(resource, which);
    if (!b) return false;
    // This is sent as the box's command, with the button's id and window, so a key takes the same
    // path as a command from the button. The box may be gone when the call returns;
    // dlg_control_hooks checks for that.
    dlgw_send(box, DLGW_M_COMMAND, id, (intptr_t)dlg_blob_handle("cwnd", b));
    return true;
}

bool dlg_deactivate_if_outside(dlgw_handle h, dlgw_handle other)
{
    dlgw_handle box = dlg_winctx_of(h).resource_hwnd;
    // Three levels are enough for the window nesting built here: a page or standard button is a
    // child of the box, a control is a grandchild, and the edit field or drop button of a variable
    // list is one level deeper.
    dlgw_handle p = dlgw_parent(other);
    dlgw_handle gp = dlgw_parent(p);
    dlgw_handle ggp = dlgw_parent(gp);
    if (box && (p == box || gp == box || ggp == box)) return false;
    dlgw_set_prop(box, "active", 0);  // the caption drawn inactive
    return true;
}

void dlg_activate_window(dlgw_handle h)
{
    if (!dlgw_exists(h)) return;
    dlgw_bring_to_top(h);
    dlgw_set_focus(h);
}

// Gives the edit window that edit-menu commands should act on, or 0. Having the focus is not
// enough: the field must belong to a visible box that is also the topmost window.
dlgw_handle dlg_edit_menu_target()
{
    const dlgw_handle focus = dlgw_focus();
    const dlgw_window* w = dlgw_get(focus);
    if (!w || w->kind != DLGW_EDIT) return 0;
    const dlgw_handle box = dlgw_top_level(focus);
    const dlgw_window* b = dlgw_get(box);
    if (!b || b->kind != DLGW_BOX || !b->visible || dlgw_top_window() != box) return 0;
    return focus;
}

// Touches only menus flagged main_edit. Copy needs a non-empty selection in an existing window,
// and paste needs the clipboard hook to be installed and to report text; otherwise each is
// switched off.
void dlg_edit_menu_init(dlgw_handle edit, dlg_menu_items* menu)
{
    if (!menu || !menu->main_edit) return;
    const dlgw_window* w = dlgw_get(edit);
    menu->copy = w && w->sel_start != w->sel_end;
    menu->paste = g_dlgw_hooks.clipboard_has_text && g_dlgw_hooks.clipboard_has_text();
}

// ---- focus traversal and tabs ----

namespace {

// Standard buttons qualify unconditionally. Other controls need a tab stop of exactly 1 and both
// disabled and hidden equal to 0, which is why the creation code writes 0 into those members when
// they are not 1.
bool focus_target(cls_node* n)
{
    if (dlg_is_rsrcbtn(n)) return true;
    return is_control(n) && dlg_member_double("_dlg_tabstop", n) == 1 &&
           dlg_member_double("disabled", n) == 0 && dlg_member_double("hidden", n) == 0;
}

// Moves the focus one place through a ring made of the page's controls followed by the box's, in
// member order. Going backward uses the same search on the reversed list.
void focus_step(cls_node* dialog, cls_node* resource, cls_node* control, bool forward)
{
    std::vector<cls_node*> all, list;
    dynamic_members(dialog, &all);
    dynamic_members(resource, &all);
    for (cls_node* n : all)
        if (is_control(n) || dlg_is_rsrcbtn(n)) list.push_back(n);
    if (!forward) std::reverse(list.begin(), list.end());
    if (list.empty()) return;
    // A control that is not in the list leaves cur at 0, so the search starts at entry 1 and
    // reaches entry 0 last. dlg_focus_first has its own loop for this reason.
    size_t cur = 0;
    control = cls_follow(control);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == control) cur = i;
    // k runs up to the list size, so the last entry tried is the current one. With entries A, B, C
    // and the focus on C, the order is A, B, C; if neither A nor B can take the focus, C gets it
    // again.
    for (size_t k = 1; k <= list.size(); ++k) {
        cls_node* n = list[(cur + k) % list.size()];
        if (!focus_target(n)) continue;
        int t = dlg_control_type(n);
        // Browse and expression controls have two windows side by side. Moving forward enters the
        // edit field (cwnd2) and moving backward lands on the button (cwnd).
        dlgw_handle target = forward && (t == DLG_BROWSE || t == DLG_EXP) ? dlg_blob_handle("cwnd2", n)
                                                                        : dlg_blob_handle("cwnd", n);
        if (target) dlgw_set_focus(target);
        return;
    }
}

}  // namespace

void dlg_focus_next(cls_node* dialog, cls_node* resource, cls_node* control)
{
    focus_step(dialog, resource, control, true);
}

void dlg_focus_prev(cls_node* dialog, cls_node* resource, cls_node* control)
{
    focus_step(dialog, resource, control, false);
}

void dlg_focus_first(cls_node* dialog, cls_node* resource)
{
    // Starting before the first entry: the search begins at entry 0.
    std::vector<cls_node*> all;
    dynamic_members(dialog, &all);
    dynamic_members(resource, &all);
    for (cls_node* n : all)
        if (focus_target(n)) {
            int t = dlg_control_type(n);
            dlgw_handle h = t == DLG_BROWSE || t == DLG_EXP ? dlg_blob_handle("cwnd2", n)
                                                            : dlg_blob_handle("cwnd", n);
            if (h) dlgw_set_focus(h);
            return;
        }
}

// Steps to the next tab and wraps to the first. With 3 tabs, last is 2: active 0 goes to 1, and
// active 2 goes back to 0. A missing active tab counts as 0.
void dlg_next_tab(cls_node* resource)
{
    double count = dlg_member_double("_dlg_tabcount", resource);
    double active = dlg_member_double("_dlg_activetab", resource);
    int last = is_missing(count) ? 0 : (int)count - 1;
    int cur = is_missing(active) ? 0 : (int)active;
    dlg_activate_tab(cur < last ? cur + 1 : 0, resource);
}

// Steps to the previous tab and wraps to the last. With 3 tabs, active 2 goes to 1, and active 0
// or missing goes to 2. A missing count is taken as one tab.
void dlg_prev_tab(cls_node* resource)
{
    double count = dlg_member_double("_dlg_tabcount", resource);
    double active = dlg_member_double("_dlg_activetab", resource);
    int n = is_missing(count) ? 1 : (int)count;
    dlg_activate_tab(is_missing(active) || active <= 0 ? n - 1 : (int)active - 1, resource);
}

// Finds the page first, so a failed lookup changes neither the tab control, the focus nor
// _dlg_activetab. A box without a tab control can still switch pages. The former page is not
// hidden; the new one is raised above it.
void dlg_activate_tab(int index, cls_node* resource)
{
    dlgw_handle page = dlg_getDWND_AtTabIndex(resource, index);
    if (!page) return;
    dlgw_handle tab = dlg_getResourceTabCtrl(resource);
    if (tab) dlgw_tab_select(tab, index);
    dlgw_show(page, true);
    dlgw_bring_to_top(page);
    dlgw_set_focus(page);
    dlg_set_double_member(index, "_dlg_activetab", resource);
}

// The member is examined here before dlg_blob_handle reads it only to tell the two failures apart
// in the debug output; both return 0.
dlgw_handle dlg_getResourceTabCtrl(cls_node* resource)
{
    cls_node* m = cls_follow(cls_member_node(cls_follow(resource), "_dlg_thwnd"));
    if (!m) {
        debug_line("dlg_getResourceTabCtrl thwnd key not found");
        return 0;
    }
    if (cls_type(m) != CLS_T_BLOB) {
        debug_line("dlg_getResourceTabCtrl phwnd not found");
        return 0;
    }
    return dlg_blob_handle("_dlg_thwnd", resource);
}

// Follows a chain from index to window: the element of _dlg_tablist is a name, the name is a
// member of the resource, and that page object keeps its window in _dlg_dwnd. An index outside the
// tab count selects page 0, and a missing count means one page.
dlgw_handle dlg_getDWND_AtTabIndex(cls_node* resource, int index)
{
    resource = cls_follow(resource);
    double count = dlg_member_double("_dlg_tabcount", resource);
    int n = is_missing(count) ? 1 : (int)count;
    if (index < 0 || index >= n) index = 0;
    cls_node* list = cls_follow(cls_member_node(resource, "_dlg_tablist"));
    if (!list || cls_type(list) != CLS_T_ARRAY) {
        debug_line("dlg_getDWND_AtTabIndex tab array key not found");
        return 0;
    }
    char name[CLS_NAME_MAX + 2] = "";
    cls_element_text(index, list, name, sizeof name);
    cls_node* page = name[0] ? cls_follow(cls_member_node(resource, name)) : nullptr;
    if (!page) {
        debug_line("dlg_getDWND_AtTabIndex tab key not found");
        return 0;
    }
    cls_node* blob = cls_follow(cls_member_node(page, "_dlg_dwnd"));
    if (!blob) {
        debug_line("dlg_getDWND_AtTabIndex blob key not found");
        return 0;
    }
    if (cls_type(blob) != CLS_T_BLOB) {
        debug_line("dlg_getDWND_AtTabIndex dwnd key not found");
        return 0;
    }
    return dlg_blob_handle("_dlg_dwnd", page);
}

// ---- tooltips ----

void dlg_tooltip_create(dlgw_handle h, cls_node* control, const char* text)
{
    if (!text || !*text || !dlgw_exists(h)) return;
    // The window is created with an empty rectangle; the tip is tied to h through its tool
    // property below, not through its position.
    dlgw_handle tip = dlgw_create(DLGW_TOOLTIP, "tooltips_class32", text, DLGW_S_TOPMOST, {0, 0, 0, 0},
                                  h, 0, nullptr, nullptr);
    if (!tip) return;
    dlgw_set_text(tip, text, DLG_TOOLTIP_MAX);
    dlgw_set_prop(tip, "maxtipwidth", TOOLTIP_WIDTH);
    dlgw_set_prop(tip, "initial", TOOLTIP_INITIAL);
    dlgw_set_prop(tip, "reshow", TOOLTIP_RESHOW);
    dlgw_set_prop(tip, "autopop", TOOLTIP_AUTOPOP);
    dlgw_set_prop(tip, "tool", (int64_t)h);  // the one tool: the whole client area of h
    if (control && !cls_member_node(cls_follow(control), "_TOOLHWND"))
        dlg_set_handle_member(control, "_TOOLHWND", tip);
}

void dlg_tooltip_set(const char* text, dlgw_handle h, cls_node* control)
{
    dlgw_handle old = dlg_blob_handle("_TOOLHWND", control);
    // The recorded tip is detached only if it serves this very window. One attached to another
    // window of the control keeps its text.
    if (old && dlgw_prop(old, "tool") == (int64_t)h) {
        dlgw_set_prop(old, "tool", 0);
        dlgw_set_text(old, "");
    }
    dlg_tooltip_create(h, control, text);
}

void dlg_tooltip_refresh(cls_node* control, dlgw_handle h)
{
    // A control without a tooltip member keeps whatever tip it has.
    const char* tip = dlg_member_string("tooltip", control);
    if (tip) dlg_tooltip_set(tip, h, control);
}

// ---- geometry ----

int dlg_setposition_args(const char* args, int32_t* pos, int* x, int* y, int* w, int* h)
{
    // Signs stay with their numbers.
    static const char k_sep[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";
    // Works on a copy, and pos is written only after the whole text has been accepted, so a bad
    // argument leaves the stored position intact. With pos 10 20 100 30, the text "5 ." gives 5 20
    // 100 30.
    int32_t v[4] = {pos[0], pos[1], pos[2], pos[3]};
    tok_state t;
    tok_begin(&t, args);
    auto word = [&](int i, bool required) -> int {
        std::string s = tok_next(&t, k_sep);
        // -1 marks an optional word that is absent, as distinct from an error, which the caller
        // recognises by a positive code. Only the third word is optional; once it is present, even
        // as a dot, the fourth is required, so "5 6 7" is a syntax error.
        if (s.empty()) return required ? RC_SYNTAX : -1;
        if (s == ".") return 0;
        size_t k = s[0] == '-' || s[0] == '+' ? 1 : 0;
        if (k >= s.size()) return RC_SYNTAX;
        for (size_t j = k; j < s.size(); ++j)
            if (s[j] < '0' || s[j] > '9') return RC_SYNTAX;
        long long n = atoll(s.c_str());
        // Coordinates are stored in 32 bits, so 3000000000 is refused here instead of being cut
        // down by the cast.
        if (n < INT32_MIN || n > INT32_MAX) return RC_SYNTAX;
        v[i] = (int32_t)n;
        return 0;
    };
    int rc = word(0, true);
    if (!rc) rc = word(1, true);
    if (rc) return rc;
    rc = word(2, false);
    if (rc > 0) return rc;
    if (rc == 0) {
        rc = word(3, true);
        if (rc) return rc;
        // A fifth word is refused before anything has been stored.
        if (tok_next(&t, k_sep)[0]) return RC_NOT_ALLOWED;
    }
    memcpy(pos, v, sizeof v);
    *x = v[0];
    *y = v[1];
    *w = v[2];
    *h = v[3];
    return 0;
}

void dlg_move_window(dlgw_handle h, int x, int y, int w, int hgt)
{
    dlgw_window* win = dlgw_get(h);
    if (!win) return;
    // Both the old and the new place are redrawn in the parent.
    dlgw_handle p = dlgw_parent(h);
    // The parent was fetched beforehand and is marked invalid after the move. A window without a
    // parent is just moved.
    dlgw_move(h, {x, y, w, hgt});
    if (p) dlgw_set_prop(p, "invalid", 1);
}

void dlg_move_window_scaled(dlgw_handle h, int x, int y, int w, int hgt)
{
    dlgw_rect r = dlg_scale_rect({x, y, w, hgt});
    dlg_move_window(h, r.x, r.y, r.w, r.h);
}

void dlg_set_gui_font(dlgw_handle h) { dlgw_set_prop(h, "font", 1); }

void dlg_text_extent(dlgw_handle h, const char* text, int* w, int* hgt) { dlgw_text_extent(h, text, w, hgt); }

int dlg_set_position(cls_node* obj, double x, double y)
{
    cls_node* p = nullptr;
    // Each step runs only if the one before succeeded, and the first error is returned. If yloc
    // fails, xloc has already been written.
    int rc = dlg_member_instance("_dlg_POSITION", cls_follow(obj), "d_position", &p);
    if (!rc) rc = dlg_set_double_member(x, "xloc", p);
    if (!rc) rc = dlg_set_double_member(y, "yloc", p);
    return rc;
}

// Without a position object the result is RC_NOT_FOUND and x and y are left untouched, so callers
// must check the code or preset both.
int dlg_get_position(cls_node* obj, double* x, double* y)
{
    cls_node* p = cls_follow(cls_member_node(cls_follow(obj), "_dlg_POSITION"));
    if (!p || cls_type(p) != CLS_T_INSTANCE) return RC_NOT_FOUND;
    *x = dlg_member_double("xloc", p);
    *y = dlg_member_double("yloc", p);
    return 0;
}

// ---- the control base's windows ----

namespace {

// The hooks in place of subclassing: focus, click, key and character go to
// the dialog's services first; what they take is not passed on.
intptr_t control_hook_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

// A composite control window passes the focus to its edit field.
intptr_t composite_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_SETFOCUS) {
        dlgw_handle edit = (dlgw_handle)dlgw_prop(h, "edit");
        if (edit) dlgw_set_focus(edit);
        return 0;
    }
    if (msg == DLGW_M_LBUTTONDOWN || msg == DLGW_M_NCLBUTTONDOWN) {
        dlgw_handle edit = (dlgw_handle)dlgw_prop(h, "edit");
        // Activating the box may move the focus to the box, so the edit field receives it
        // afterwards. In the reverse order a click on a background box would leave the field
        // without focus.
        dlg_click_activate(h);
        if (edit) dlgw_set_focus(edit);
        g_dlg_insert_target = {edit, dlg_member_double("varname", dlg_window_object(h)) == 1 ? 1 : 0};
        return 0;
    }
    if (msg == DLGW_M_COMMAND) {
        // Notifications of the inner windows reach the page as the control's.
        dlgw_handle page = dlgw_parent(h);
        // The upper half of the low 32 bits, the notification code, is kept, and the lower 16 bits
        // are replaced by the composite's own id: 0x03000007 from a composite with id 12 becomes
        // 0x0300000C. The sender in b stays the inner window.
        return dlgw_send(page, msg, (a & 0xFFFF0000) | (unsigned)dlgw_id(h), b);
    }
    return dlgw_default_proc(h, msg, a, b);
}

// Common creation path for control windows: every one is a child window, carries its control
// object as user data, gets the dialog font and is shown. dlg_window_object, and with it the
// routing of keys and notifications, depends on that user data.
dlgw_handle make_window(int kind, const char* cls, const char* text, dlgw_rect r, dlgw_handle parent,
                        int id, dlgw_proc proc, cls_node* control)
{
    dlgw_handle h = dlgw_create(kind, cls, text, DLGW_S_CHILD, r, parent, id, proc, control);
    if (!h) return 0;
    dlgw_set_user(h, control);
    dlg_set_gui_font(h);
    dlgw_show(h, true);
    return h;
}

// Subclasses a window and records the replaced procedure in member and in
// the window's "wndproc" property.
int subclass(dlgw_handle h, cls_node* control, const char* member, dlgw_proc proc = control_hook_proc)
{
    // A null proc selects control_hook_proc. The property is what dlg_control_pass reads to reach
    // the replaced procedure, so a subclassed window without it would fall through to the default
    // procedure and lose its own behaviour.
    dlgw_proc old = dlgw_subclass(h, proc ? proc : control_hook_proc);
    dlgw_set_prop(h, "wndproc", (int64_t)(intptr_t)old);
    cls_node* m = cls_follow(cls_member_node(control, member));
    if (m && cls_type(m) == CLS_T_BLOB) return cls_set_blob(m, &old, (int)sizeof old);
    if (m) return RC_CLS_TYPE_USAGE;
    return cls_add_blob_member(control, member, &old, (int)sizeof old);
}

const char* label_of(cls_node* control)
{
    const char* l = dlg_member_string("label", control);
    return l ? l : "";
}

const char* value_text(cls_node* control)
{
    const char* v = dlg_member_string("value", control);
    return v ? v : "";
}

}  // namespace

// Returns true when the message must go no further, either because a key was consumed or because
// the window no longer exists. Focus changes and clicks are only observed here, so the control's
// own procedure still sees them.
bool dlg_control_hooks(dlgw_handle h, int msg, intptr_t a, intptr_t)
{
    switch (msg) {
    case DLGW_M_SETFOCUS: dlg_note_focus(h); break;
    case DLGW_M_LBUTTONDOWN:
    case DLGW_M_NCLBUTTONDOWN:
        dlg_click_activate(h);
        // A variable-list control takes the names double-clicked or chosen.
        if (dlg_control_type(dlg_window_object(h)) == DLG_VARLIST)
            g_dlg_insert_target = {h, dlg_member_double("varname", dlg_window_object(h)) == 1 ? 1 : 0};
        break;
    case DLGW_M_KEYDOWN:
        if (dlg_key_navigate((int)a, h)) return true;
        break;
    case DLGW_M_CHAR:
        if (dlg_key_default_button((int)a, 0, dlg_window_object(h))) return true;
        break;
    }
    // A key may have closed the box.
    return !dlgw_exists(h);
}

intptr_t dlg_control_pass(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    // The window can disappear while a message is being handled. Stopping here avoids reading its
    // properties or calling its old procedure.
    if (!dlgw_exists(h)) return 1;
    dlgw_proc old = (dlgw_proc)(intptr_t)dlgw_prop(h, "wndproc");
    return old ? old(h, msg, a, b) : dlgw_default_proc(h, msg, a, b);
}

dlgw_handle dlg_control_make_window(int kind, const char* cls, const char* text, dlgw_rect r, dlgw_handle parent,
                                    int id, dlgw_proc proc, cls_node* control)
{
    return make_window(kind, cls, text, r, parent, id, proc, control);
}

int dlg_control_subclass(dlgw_handle h, cls_node* control, const char* member, dlgw_proc proc)
{
    return subclass(h, cls_follow(control), member, proc);
}

// Last step for a control whose windows are already made and recorded. The two flags are
// normalised to 0 or 1 before dlg_control_sync_state applies them to the windows found through
// cwnd and cwnd2.
void dlg_control_finish(cls_node* control, dlgw_handle main)
{
    control = cls_follow(control);
    const char* tip = dlg_member_string("tooltip", control);
    if (tip && *tip) dlg_tooltip_create(main, control, tip);
    for (const char* m : {"disabled", "hidden"})
        if (dlg_member_double(m, control) != 1) dlg_set_double_member(0, m, control);
    dlg_control_sync_state(control);
}

// Builds, records and subclasses the windows of the types handled in the switch, and returns false
// for any other type or when pos is missing. Sizes that were not given are filled in before
// scaling.
bool dlg_control_windows(cls_node* control, int id, dlgw_handle page)
{
    control = cls_follow(control);
    const int32_t* pos = (const int32_t*)dlg_member_blob("pos", control);
    if (!pos) return false;
    dlgw_rect r = {pos[0], pos[1], pos[2] == DLG_NOT_GIVEN ? DEFAULT_W : pos[2],
                   pos[3] == DLG_NOT_GIVEN ? DEFAULT_H : pos[3]};
    double bw = dlg_member_double("buttonwidth", control);
    r = dlg_scale_rect(r);
    int type = dlg_control_type(control);
    dlgw_handle main = 0, second = 0;
    switch (type) {
    case DLG_COLOR:
        main = make_window(DLGW_BUTTON, "Button", label_of(control), r, page, id, dlgw_button_proc, control);
        break;
    case DLG_SPINNER: {
        double v = dlg_member_double("value", control);
        char buf[32] = "";
        // A missing value shows as an empty field, and take_text turns an empty field back into
        // missing, so the two directions agree.
        if (!is_missing(v)) snprintf(buf, sizeof buf, "%g", v);
        main = make_window(DLGW_EDIT, "Edit", buf, r, page, id, dlgw_edit_proc, control);
        break;
    }
    case DLG_VARLIST: {
        main = make_window(DLGW_COMPOSITE, "varlisthwnd", "", r, page, id, composite_proc, control);
        if (!main) break;
        // The edit field fills the window; the drop button sits at its right end.
        int bwid = (int)(17 * g_dlg_scale_x) - 1;
        // At scale 1 and a size of 200 by 22, bwid is 16: the edit field starts at x 2 and is 180
        // wide, and the button covers 182 to 198, leaving a 2 pixel border all round. Positions
        // are relative to the composite window.
        dlgw_handle edit = make_window(DLGW_EDIT, "Edit", value_text(control), {2, 2, r.w - 4 - bwid, r.h - 4},
                                       main, id, dlgw_edit_proc, control);
        dlgw_handle drop = make_window(DLGW_BUTTON, "Button", "", {r.w - bwid - 2, 2, bwid, r.h - 4}, main,
                                       id, dlg_dropbutton_proc, control);
        if (!edit || !drop) break;
        dlgw_set_prop(main, "edit", (int64_t)edit);
        dlgw_set_prop(main, "button", (int64_t)drop);
        dlgw_set_prop(main, "height", pos[3] == DLG_NOT_GIVEN ? 0 : pos[3] - 20);
        second = edit;
        break;
    }
    case DLG_BROWSE: case DLG_EXP: {
        // The button at the right (cwnd), the edit field beside it (cwnd2).
        int b = (int)((is_missing(bw) ? 75 : bw) * g_dlg_scale_x);
        // At scale 1, with x 10, width 300 and no button width given, b is 75: the button starts
        // at 235, and the edit field runs from 10 to 230, leaving a gap of 5. The button is never
        // wider than the whole control.
        if (b > r.w) b = r.w;
        main = make_window(DLGW_BUTTON, "Button", label_of(control), {r.x + r.w - b, r.y, b, r.h}, page, id,
                           dlgw_button_proc, control);
        if (main)
            second = make_window(DLGW_EDIT, "Edit", value_text(control), {r.x, r.y, r.w - b - 5, r.h}, page, id,
                                 dlgw_edit_proc, control);
        if (main && !second) {
            // The two windows stand or fall together; a button left behind without its field would
            // remain on the page with no handle recorded for it.
            dlgw_destroy(main);
            main = 0;
        }
        break;
    }
    default: return false;
    }
    if (!main) return false;
    int rc = dlg_set_handle_member(control, "cwnd", main);
    // For a variable list the hooks go on the inner edit field, which holds the focus and receives
    // the keys, while cwnd names the composite around it. That type therefore has no cwnd2.
    if (!rc) rc = subclass(type == DLG_VARLIST ? second : main, control, "wndproc");
    if (!rc && second && type != DLG_VARLIST) {
        rc = dlg_set_handle_member(control, "cwnd2", second);
        if (!rc) rc = subclass(second, control, "wndproc2");
    }
    if (rc) {
        dlgw_destroy(main);
        if (second) dlgw_destroy(second);
        return false;
    }
    const char* tip = dlg_member_string("tooltip", control);
    if (tip && *tip) dlg_tooltip_create(main, control, tip);
    // disabled and hidden: 1 applies, anything else becomes 0.
    for (const char* m : {"disabled", "hidden"})
        if (dlg_member_double(m, control) != 1) dlg_set_double_member(0, m, control);
    dlg_control_sync_state(control);
    return true;
}

// Applies the flags to whichever of the two windows exist. Any value other than 1, missing
// included, means enabled and shown.
void dlg_control_sync_state(cls_node* control)
{
    bool on = dlg_member_double("disabled", control) != 1;
    bool shown = dlg_member_double("hidden", control) != 1;
    for (const char* m : {"cwnd", "cwnd2"}) {
        dlgw_handle h = dlg_blob_handle(m, control);
        if (!dlgw_exists(h)) continue;
        dlgw_enable(h, on);
        dlgw_show(h, shown);
        // Direct children are enabled or disabled too, which covers the field and button inside a
        // composite. The loop runs over a copy of the child list, so a change to the list during
        // the calls cannot upset it.
        for (dlgw_handle c : std::vector<dlgw_handle>(dlgw_get(h)->children)) dlgw_enable(c, on);
    }
}

// Moves existing windows to match pos. Browse and expression controls repeat the split used at
// their creation, so the two calculations must be kept in step.
void dlg_control_place(cls_node* control)
{
    const int32_t* pos = (const int32_t*)dlg_member_blob("pos", control);
    dlgw_handle h = dlg_blob_handle("cwnd", control);
    if (!pos || !h) return;
    int type = dlg_control_type(control);
    dlgw_handle second = dlg_blob_handle("cwnd2", control);
    if ((type == DLG_BROWSE || type == DLG_EXP) && second) {
        dlgw_rect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
        double bw = dlg_member_double("buttonwidth", control);
        int b = (int)((is_missing(bw) ? 75 : bw) * g_dlg_scale_x);
        if (b > r.w) b = r.w;
        dlg_move_window(h, r.x + r.w - b, r.y, b, r.h);
        dlg_move_window(second, r.x, r.y, r.w - b - 5, r.h);
        return;
    }
    dlg_move_window_scaled(h, pos[0], pos[1], pos[2], pos[3]);
}

// Uses the main window. For a variable list that is the composite, whose procedure hands the focus
// on to the edit field.
void dlg_control_focus(cls_node* control)
{
    dlgw_handle h = dlg_blob_handle("cwnd", control);
    if (h) dlgw_set_focus(h);
}

// ---- notification routing ----

namespace {

// The value of a string control from its edit window.
void take_text(cls_node* control, dlgw_handle edit)
{
    // The type of the value member decides the conversion. A numeric member takes the text only if
    // all of it parses: "12" gives 12, while "12abc" and an empty field give missing. A member
    // that is absent or of another type is not changed.
    cls_node* v = cls_follow(cls_member_node(control, "value"));
    if (v && cls_type(v) == CLS_T_STRING) cls_set_string(v, dlgw_text(edit));
    else if (v && cls_type(v) == CLS_T_DOUBLE) {
        char* end = nullptr;
        double d = strtod(dlgw_text(edit), &end);
        cls_set_double(v, end && *end == '\0' && end != dlgw_text(edit) ? d : MISSING_DOT);
    }
}

}  // namespace

void dlg_route_notification(dlgw_handle sender, int id, int code)
{
    (void)id;
    cls_node* control = dlg_window_object(sender);
    int type = dlg_control_type(control);
    if (!control) return;
    // A set flag swallows one change notification, whichever control sent it: no value is taken,
    // no event runs, and the flag is cleared so that the next change counts.
    if (code == DLGW_N_CHANGE && g_dlg_change_echo) {
        g_dlg_change_echo = 0;
        return;
    }
    // A control class with handlers of its own takes its notifications.
    const dlg_ctl_ops* ops = dlg_ctl_ops_of(type);
    if (ops && ops->notify) {
        ops->notify(control, sender, code);
        return;
    }
    // The other classes' edit fields follow their text; their clicks are for
    // the choosers and builders of their classes.
    if (code == DLGW_N_CHANGE) {
        switch (type) {
        case DLG_VARLIST: case DLG_SPINNER: case DLG_BROWSE: case DLG_EXP:
            // The value is stored before the event runs, so an onchange action that reads the
            // control finds the new text.
            take_text(control, sender);
            fire(control, "onchange");
            break;
        }
        return;
    }
}
