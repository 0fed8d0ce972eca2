// The variable-list popup: the drop button, the popup frame and its list
// pane, the leave watch, choosing rows and the keys of the list.
#include "dialogs/window/dlg_varpopup.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"

// The edit and mode that dlg_insert_varname writes with. make_target fills it when a drop button
// is pressed, and dlg_varpopup_release clears it when the box that owns the edit goes.
dlg_insert_target g_dlg_insert_target;

namespace {

enum { BOX_ERROR = 0, ROW_X = 2 };  // BOX_ERROR: the error message box (kinds as kern_message_box)

// One popup serves all variable-list controls: the frame's user-data word and "edit" property say
// which control it is open for. The windows are hidden and reused between openings.
struct popup_state {
    dlgw_handle frame = 0;                 // vlhwnd
    dlgw_handle list = 0;                  // vlwinhwnd
    // Made when the pane is created. In it top is a 0-based index while highlight is a 1-based
    // position, with -1 for none: top 5 and visible row 2 give highlight 8.
    std::unique_ptr<dlg_varinfo> info;     // the list pane's varinfo
    int mouse_x = -1, mouse_y = -1;        // the cursor over the pane (client pixels)
};
popup_state g_pop;

intptr_t frame_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
intptr_t list_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);

// Kept at 1 or more because it is used as a divisor for rows, pages and the popup height.
int row_height() { return std::max(1, dlgw_font_height()); }

cls_node* popup_control() { return dlg_window_object(g_pop.frame); }

// Capture is given up first, since the pane may hold it after a mouse leave and would go on
// receiving clicks meant for other windows.
void close_popup()
{
    dlgw_release_capture();
    dlgw_show(g_pop.frame, false);
}

// The row (0-based from top) under a client y, or -1 outside the rows.
int row_at(int y) { return y < 0 ? -1 : y / row_height(); }

bool inside_pane(int x, int y)
{
    dlgw_rect r = dlgw_client_rect(g_pop.list);
    return x >= 0 && y >= 0 && x < r.w && y < r.h;
}

// Makes the highlighted row the first visible one if it lies outside the page. With top 0 and page
// 10, highlight 15 gives top 14; highlight 10 changes nothing.
void scroll_into_view()
{
    dlg_varinfo* v = g_pop.info.get();
    if (v->highlight < 1) return;
    if (v->highlight - 1 < v->top || v->highlight - 1 >= v->top + v->page) v->top = v->highlight - 1;
}

// The outer max matters when the list is shorter than the page: 5 items on a page of 8 give
// min(top, -3), which becomes 0.
void clamp_top()
{
    dlg_varinfo* v = g_pop.info.get();
    v->top = std::max(0, std::min(v->top, v->count - v->page));
}

// Takes a 1-based list position and maps it through items to a variable number, also 1-based. A
// VARNAME control closes the popup after one pick; otherwise it stays open so that more names can
// be added.
void choose(int pos)
{
    dlg_varinfo* v = g_pop.info.get();
    // An empty list still gets highlight 1 when shown, so Enter on it is stopped here.
    if (pos < 1 || pos > v->count || !ds_current) return;
    // The leading space separates the name from text before the caret; replace mode strips it
    // again.
    std::string text = std::string(" ") + ds_current->names[v->items[pos - 1] - 1];
    dlg_insert_varname(text.c_str());
    cls_node* control = popup_control();
    if (dlg_member_double("varname", control) == 1) {
        dlgw_handle edit = (dlgw_handle)dlgw_prop(g_pop.frame, "edit");
        dlgw_set_selection(edit, 0, -1);
        close_popup();
    }
}

// The keys of the list: true when taken.
bool list_key(int vk)
{
    dlg_varinfo* v = g_pop.info.get();
    int last_visible = v->top + v->page;  // 1-based position of the last visible row
    switch (vk) {
    case DLGW_VK_RETURN:
    case DLGW_VK_SPACE:
        scroll_into_view();
        choose(v->highlight);
        return true;
    case DLGW_VK_PRIOR:
        scroll_into_view();
        // The first press goes to the top visible row, and a press there turns the page with one
        // row of overlap: top 20, page 10 and highlight 21 become top 11 and highlight 12.
        if (v->highlight == v->top + 1) v->top = std::max(0, v->top - (v->page - 1));
        v->highlight = v->top + 1;
        return true;
    case DLGW_VK_NEXT:
        scroll_into_view();
        last_visible = std::min(v->top + v->page, v->count);
        // With page 10 and 25 items, highlight 10 at top 0 moves to top 9 and highlight 19; the
        // next press is held at top 15 and highlight 25.
        if (v->highlight == last_visible) v->top = std::min(v->top + v->page - 1, std::max(0, v->count - v->page));
        v->highlight = std::min(v->top + v->page, v->count);
        return true;
    case DLGW_VK_END:
        v->top = std::max(0, v->count - v->page);
        v->highlight = v->count;
        return true;
    case DLGW_VK_HOME:
        v->top = 0;
        v->highlight = 1;
        return true;
    case DLGW_VK_UP:
        scroll_into_view();
        if (v->highlight <= 1) return true;
        // On the first visible row the list scrolls by one along with the highlight, which
        // therefore stays in view.
        if (v->highlight == v->top + 1) --v->top;
        --v->highlight;
        return true;
    case DLGW_VK_DOWN:
        scroll_into_view();
        if (v->highlight >= v->count) return true;
        if (v->highlight == v->top + v->page) ++v->top;
        ++v->highlight;
        return true;
    }
    return false;
}

intptr_t frame_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlg_varinfo* v = g_pop.info.get();
    switch (msg) {
    case DLGW_M_CREATE:
        // Creating the pane also builds g_pop.info in list_proc. The handler works from h because
        // g_pop.frame is assigned only after dlgw_create returns.
        g_pop.list = dlgw_create(DLGW_LIST, "vlwinhwnd", "", DLGW_S_CHILD, dlgw_client_rect(h), h, 0, list_proc,
                                 nullptr);
        if (!g_pop.list) return -1;
        dlgw_show(g_pop.list, true);
        return 0;
    case DLGW_M_SIZE: dlgw_move(g_pop.list, dlgw_client_rect(h)); return 0;
    case DLGW_M_CLOSE:
    case DLGW_M_SYSCLOSE: close_popup(); return 0;
    case DLGW_M_SHOW:
        if (!v) return 0;
        if (a) {
            v->top = 0;
            v->highlight = 1;
        } else {
            v->highlight = -1;
            v->inside = 0;
        }
        return 0;
    case DLGW_M_KEYDOWN:
        if (list_key((int)a)) return 1;
        // The popup holds the focus while the mouse is over it, so keys the list doesn't take go
        // on to the edit and typing still works.
        return dlgw_send((dlgw_handle)dlgw_prop(h, "edit"), msg, a, b);
    case DLGW_M_CHAR:
        // The key-down of Enter or Space has already chosen a row; passing the character on would
        // also type it into the edit.
        if (a == 13 || a == ' ') return 1;
        return dlgw_send((dlgw_handle)dlgw_prop(h, "edit"), msg, a, b);
    case DLGW_M_SETFOCUS:
    case DLGW_M_MOUSEWHEEL: return dlgw_send(g_pop.list, msg, a, b);
    case DLGW_M_DESTROY:
        g_pop.frame = g_pop.list = 0;
        return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

intptr_t list_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlg_varinfo* v = g_pop.info.get();
    switch (msg) {
    case DLGW_M_CREATE:
        g_pop.info = std::make_unique<dlg_varinfo>();
        g_pop.info->top = g_pop.info->page = g_pop.info->inside = g_pop.info->count = 0;
        g_pop.info->highlight = -1;
        return 0;
    case DLGW_M_SIZE: v->page = dlgw_client_rect(h).h / row_height(); return 0;
    case DLGW_M_VSCROLL:
        switch ((int)a) {
        case DLGW_SB_LINEUP: --v->top; break;
        case DLGW_SB_LINEDOWN: ++v->top; break;
        case DLGW_SB_PAGEUP: v->top -= v->page - 1; break;
        case DLGW_SB_PAGEDOWN: v->top += v->page - 1; break;
        case DLGW_SB_THUMB: v->top = (int)b; break;
        case DLGW_SB_TOP: v->top = 0; break;
        case DLGW_SB_BOTTOM: v->top = v->count - v->page; break;
        }
        // The cases above may run past either end; this one call brings top back into range.
        clamp_top();
        return 0;
    case DLGW_M_MOUSEWHEEL: {
        // One line per 40 units of wheel delta.
        int lines = (int)a / 40;
        // A delta of 120 moves the list up 3 rows and -120 moves it down 3; the division
        // truncates, so less than 40 either way moves nothing.
        v->top -= lines;
        clamp_top();
        return 0;
    }
    case DLGW_M_MOUSEMOVE: {
        int x = (int)a, y = (int)b;
        // Stored before the inside test because the leave timer compares this last position with
        // the pane.
        g_pop.mouse_x = x;
        g_pop.mouse_y = y;
        if (!inside_pane(x, y)) {
            v->inside = 0;
            return 0;
        }
        dlgw_set_focus(g_pop.frame);
        // Ends the capture taken on leaving the pane; the timer set below then watches for the
        // next leave.
        dlgw_release_capture();
        v->inside = 1;
        dlgw_set_timer(h, DLG_LEAVE_TIMER, DLG_LEAVE_MS);
        int row = row_at(y);
        if (row >= 0 && v->top + row < v->count) v->highlight = v->top + row + 1;
        return 0;
    }
    case DLGW_M_TIMER:
        if (a != DLG_LEAVE_TIMER) return 0;
        if (!dlgw_is_visible(h)) dlgw_kill_timer(h, DLG_LEAVE_TIMER);
        else if (!inside_pane(g_pop.mouse_x, g_pop.mouse_y)) dlgw_post(h, DLGW_M_MOUSELEAVE);
        return 0;
    case DLGW_M_MOUSELEAVE:
        // With the capture held, a click outside the pane still arrives here, where the
        // button-down case closes the popup.
        dlgw_set_capture(h);
        v->inside = 0;
        return 0;
    case DLGW_M_LBUTTONDOWN: {
        int x = (int)a, y = (int)b;
        dlgw_release_capture();
        if (!inside_pane(x, y)) {
            close_popup();
            return 0;
        }
        int row = row_at(y);
        // A press on a row does nothing yet, as the choice is made on release. A press below the
        // last item just brings the popup forward.
        if (v->top + row >= v->count) {
            dlgw_bring_to_top(g_pop.frame);
            dlgw_set_focus(g_pop.frame);
        }
        return 0;
    }
    case DLGW_M_LBUTTONUP: {
        int x = (int)a, y = (int)b;
        if (!inside_pane(x, y)) return 0;
        int row = row_at(y);
        if (row >= 0 && v->top + row < v->count) choose(v->top + row + 1);
        return 0;
    }
    case DLGW_M_DESTROY:
        dlgw_kill_timer(h, DLG_LEAVE_TIMER);
        return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

// The edit field of a variable-list control window.
dlgw_handle edit_of(dlgw_handle control_window) { return (dlgw_handle)dlgw_prop(control_window, "edit"); }

// The control becomes the insertion target: VARNAME replaces, VARLIST inserts.
void make_target(dlgw_handle control_window)
{
    cls_node* control = dlg_window_object(control_window);
    g_dlg_insert_target = {edit_of(control_window), dlg_member_double("varname", control) == 1 ? 1 : 0};
}

}  // namespace

void dlg_insert_varname(const char* text)
{
    dlgw_window* w = dlgw_get(g_dlg_insert_target.window);
    if (!w) return;
    if (g_dlg_insert_target.replace) {
        while (*text == ' ') ++text;
        dlgw_set_text(w->handle, text);
        return;
    }
    std::string t = w->text;
    // The two ends may be in either order, so they are sorted first. With "price mpg" and the
    // caret at 5, inserting " weight" gives "price weight mpg" and caret 12.
    int s = std::min(w->sel_start, w->sel_end), e = std::max(w->sel_start, w->sel_end);
    t.replace((size_t)s, (size_t)(e - s), text);
    int caret = s + (int)strlen(text);
    dlgw_set_text(w->handle, t.c_str());
    dlgw_set_selection(w->handle, caret, caret);
}

dlgw_handle dlg_varpopup_frame()
{
    // Created on first use and again whenever the old window no longer exists.
    if (!dlgw_exists(g_pop.frame))
        g_pop.frame = dlgw_create(DLGW_POPUP, "vlhwnd", "", DLGW_S_TOPMOST, {0, 0, 100, 100}, 0, 0, frame_proc,
                                  nullptr);
    return g_pop.frame;
}

dlgw_handle dlg_varpopup_list() { return dlg_varpopup_frame() ? g_pop.list : 0; }

dlg_varinfo* dlg_varpopup_info() { return dlg_varpopup_frame() ? g_pop.info.get() : nullptr; }

void dlg_varpopup_reset()
{
    if (g_pop.frame) dlgw_destroy(g_pop.frame);
    g_pop.frame = g_pop.list = 0;
    g_pop.info.reset();
    g_dlg_insert_target = {};
}

// Cuts the popup's links to a box that is going away, so no control object or edit handle of that
// box stays behind. The insertion target is tested separately because it is set even when the
// popup was refused.
void dlg_varpopup_release(dlgw_handle box)
{
    dlgw_handle edit = g_pop.frame ? (dlgw_handle)dlgw_prop(g_pop.frame, "edit") : 0;
    if (edit && dlgw_top_level(edit) == box) {
        close_popup();
        dlgw_set_user(g_pop.frame, nullptr);
        dlgw_set_prop(g_pop.frame, "edit", 0);
    }
    if (g_dlg_insert_target.window && dlgw_top_level(g_dlg_insert_target.window) == box) g_dlg_insert_target = {};
}

bool dlg_varpopup_open(dlgw_handle control_window)
{
    if (!ds_current || ds_nvars() == 0) {
        dlgw_beep();
        return false;
    }
    if (g_dlgw_hooks.data_editor_open && g_dlgw_hooks.data_editor_open()) {
        gui_message_box(BOX_ERROR,
                        "Orvex cannot display the Variables list while the Data Editor is in use.\n\n"
                        "Please exit the Data Editor and try again.",
                        0);
        return false;
    }
    if (g_busy.busy) {
        gui_message_box(BOX_ERROR,
                        "Orvex is busy and unable to display the Variables list.\n\n"
                        "Please wait until the command or do-file has completed and try again.",
                        0);
        return false;
    }
    dlgw_handle frame = dlg_varpopup_frame();
    if (!frame) return false;
    dlg_varinfo* v = g_pop.info.get();
    cls_node* control = dlg_window_object(control_window);
    double vtype = dlg_member_double("vtype", control);
    int esample = var_esample_index();
    v->count = 0;
    for (int i = 1; i <= ds_nvars() && v->count < DLG_VARLIST_ITEMS_MAX; ++i) {
        if (i == esample) continue;
        bool numeric = ds_current->types[i - 1] > ST_STR_MAX;
        // A vtype of 1 lists numeric variables, 2 lists strings, and other values list both.
        if ((vtype == 1 && !numeric) || (vtype == 2 && numeric)) continue;
        v->items[v->count++] = (uint16_t)i;
    }
    int rh = row_height();
    int height = std::max((int)dlgw_prop(control_window, "height"), std::min(v->count, (int)DLG_VARLIST_ROWS) * rh);
    // Rounds down to whole rows and adds 2 pixels. With rows of 16, a "height" of 100 and 4
    // variables, max(100, 64) is 100, which becomes 96 + 2 = 98.
    height = height / rh * rh + 2;
    dlgw_rect c = dlgw_screen_rect(control_window);
    int width = dlgw_client_rect(control_window).w;
    int y = c.y + c.h;
    dlgw_rect screen = dlgw_work_area(c);
    // A popup that would pass the bottom of the work area opens above the control instead, its
    // lower edge on the control's top.
    if (y + height > screen.y + screen.h) y = c.y - height;
    dlgw_move(frame, {c.x, y, width, height});
    dlgw_set_user(frame, control);
    dlgw_set_prop(frame, "edit", (int64_t)edit_of(control_window));
    v->page = dlgw_client_rect(g_pop.list).h / rh;
    dlgw_show(frame, true);
    dlgw_bring_to_top(frame);
    return true;
}

intptr_t dlg_dropbutton_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_handle control_window = dlgw_parent(h);
    switch (msg) {
    case DLGW_M_SETFOCUS: dlgw_set_focus(edit_of(control_window)); return 0;
    case DLGW_M_KILLFOCUS: dlg_deactivate_if_outside(control_window, (dlgw_handle)a); return 0;
    case DLGW_M_LBUTTONDOWN:
        dlg_click_activate(control_window);
        // Must precede any pick from the popup, since choose inserts through this target.
        make_target(control_window);
        if (dlg_varpopup_open(control_window)) {
            dlgw_set_capture(h);
            dlgw_set_prop(h, "pressed", 1);
        }
        return 0;
    case DLGW_M_MOUSEMOVE:
        if (!dlgw_prop(h, "ismouseover")) dlgw_set_prop(h, "ismouseover", 1);
        return 0;
    case DLGW_M_MOUSELEAVE: dlgw_set_prop(h, "ismouseover", 0); return 0;
    case DLGW_M_LBUTTONUP:
        // Cleared before the capture is released; otherwise the capture-lost case could still see
        // the button as pressed and take the capture back.
        dlgw_set_prop(h, "pressed", 0);
        if (dlgw_capture() == h) dlgw_release_capture();
        // Starts the leave watch even if the cursor has never entered the pane, so a click
        // elsewhere can still close the popup.
        if (g_pop.list && dlgw_is_visible(g_pop.frame)) dlgw_set_timer(g_pop.list, DLG_LEAVE_TIMER, DLG_LEAVE_MS);
        return 0;
    case DLGW_M_CAPTURELOST:
        // While the button is held, a capture taken by another window is claimed back, so that the
        // release still reaches this button.
        if (dlgw_prop(h, "pressed") == 1 && a && (dlgw_handle)a != h) dlgw_set_capture(h);
        return 0;
    case DLGW_M_DESTROY: dlgw_remove_props(h); return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}
