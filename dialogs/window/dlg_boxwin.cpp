// Dialog windows: creation with PREINIT and POSTINIT, layout and placement,
// and the procedures of the box, its pages, tab control and standard buttons.
#include "dialogs/window/dlg_boxwin.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/dlg_theme.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_varpopup.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

// Builds a dialog box from a resource object and answers its messages until it is destroyed.
// dlg_box_create runs the PREINIT texts, works out size and place, and creates the window;
// create_frame then makes the tab control, buttons and pages from the creation message, and the
// POSTINIT texts run once the box is shown. Handles are kept as members of the class objects and
// the objects as user data of the windows, so each side leads to the other until destroy_box
// undoes the links. The record here carries positions from one box to the next.
dlg_remembered g_dlg_remembered = {-1, -1, 40000, 40000, 40000, 40000};

namespace {

enum {
    NOT_GIVEN = DLG_NOT_GIVEN,
    STD_W = 80, STD_H = 20, STD_GAP = 5, STD_RIGHT = 4,  // OK, Cancel, Submit
    SMALL_W = 20, SMALL_STEP = 25, SMALL_LEFT = 5,      // Help, Reset, Copy
    CASCADE = 25, CASCADE_BOTTOM = 55,
    MENU_COPY = 147, MENU_PASTE = 148,
    BOX_ERROR = 0,  // the error message box (kinds as kern_message_box)
};

// Indexed by the DLG_BTN_* slots, so the order here must follow those constants.
const char* const k_std_members[DLG_NBUTTONS] = {"_dlg_btnok",    "_dlg_btncancel", "_dlg_btnsubmit",
                                                 "_dlg_btnreset", "_dlg_btnhelp",   "_dlg_btncopy"};

// What the creation message of a box needs from dlg_box_create.
struct create_data {
    cls_node* resource;
    int button_row;  // height of the button row
};

intptr_t box_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
intptr_t page_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
intptr_t tab_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
intptr_t stdbtn_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);

void debug_line(const char* text)
{
    if (!g_set.debug) return;
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
}

// Every action of the box's frame goes through here: the resource alone
// names the frame.
void dispatch(cls_node* resource, const char* text)
{
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.resource = resource;
    dlg_control_info(&ci, 1);
    dlg_handle_message(&ci, text);
}

// References are followed on both sides, and a member that is not a class instance, such as a
// string of the same name, gives null.
cls_node* member_obj(cls_node* obj, const char* name)
{
    cls_node* m = cls_follow(cls_member_node(cls_follow(obj), name));
    return m && cls_type(m) == CLS_T_INSTANCE ? m : nullptr;
}

// The standard button object of slot b, or null.
cls_node* std_button(cls_node* resource, int b)
{
    // The lookup takes two steps: the member listed in k_std_members holds the name of another
    // member, and that one is the button object. An absent or empty name means that the box has no
    // such button.
    const char* name = dlg_member_string(k_std_members[b], resource);
    return name && *name ? member_obj(resource, name) : nullptr;
}

bool is_dialog(cls_node* n)
{
    n = cls_follow(n);
    if (!n || cls_type(n) != CLS_T_INSTANCE) return false;
    char cn[CLS_NAME_MAX + 1] = "";
    cls_instance_classname(n, cn);
    return !strcmp(cn, "d_dialog");
}

// The names and objects of the resource's d_dialog members in member order.
void pages_of(cls_node* resource, std::vector<std::string>* names, std::vector<cls_node*>* objs)
{
    // The value is read as an instance without a test, so the caller must pass one. Both vectors
    // grow together, so names[i] always belongs to objs[i].
    cls_instance* in = (cls_instance*)cls_value(resource);
    for (int i = 0; i < in->n_dyn; ++i) {
        cls_node* key = cls_array_element(in->dyn_arr, i);
        cls_node* v = cls_follow(key);
        if (!is_dialog(v)) continue;
        char name[CLS_NAME_MAX + 1];
        // The name comes from the member itself, before its reference is followed; the object is
        // what the member leads to.
        cls_copy_name(key, name);
        names->push_back(name);
        objs->push_back(v);
    }
}

// Runs init texts with the busy flags cleared when the box was made by a
// command and may not run while one is busy.
void run_init(cls_node* resource, const std::vector<std::string>& texts, bool clear_busy)
{
    // Both flags go back to the values saved here, not to a fixed one, so the command that opened
    // the box finds them as it left them.
    uint8_t busy = g_busy.busy, executing = g_busy.executing;
    if (clear_busy) g_busy.busy = g_busy.executing = 0;
    for (const std::string& t : texts) dispatch(resource, t.c_str());
    if (clear_busy) {
        g_busy.busy = busy;
        g_busy.executing = executing;
    }
}

// With prefix "main_" and "PREINIT" this gives "script main_PREINIT", "script main_PREINIT_SCRIPT"
// and "program main_PREINIT_PROGRAM", run in that order. An empty prefix names the texts of the
// box itself.
std::vector<std::string> init_texts(const std::string& prefix, const char* when)
{
    return {"script " + prefix + when, "script " + prefix + when + "_SCRIPT",
            "program " + prefix + when + "_PROGRAM"};
}

// The title is the label of the first page; without a page or a label it is an empty string, never
// null.
const char* box_title(cls_node* resource)
{
    std::vector<std::string> names;
    std::vector<cls_node*> objs;
    pages_of(resource, &names, &objs);
    const char* t = objs.empty() ? nullptr : dlg_member_string("label", objs[0]);
    return t ? t : "";
}

// The value of the property counts, not its presence: a property set to 0 is the same as none. The
// first test wins when both are set.
int owner_kind(dlgw_handle owner)
{
    if (dlgw_prop(owner, "grapheditor")) return 1;
    if (dlgw_prop(owner, "sembuilder")) return 2;
    return 0;
}

// Centred on the owner, else on the main window, else on the work area.
void centre_on(dlgw_handle owner, int w, int h, int* x, int* y)
{
    if (!owner) owner = dlgw_main_window();
    // The height is cut by 100 before halving, which puts the box 50 above the true centre: an
    // owner at y 0 and 900 high with a box 300 high gives (900 - 100 - 300) / 2 = 250 instead of
    // 300.
    dlgw_rect o = owner ? dlgw_screen_rect(owner) : dlgw_work_area({0, 0, w, h});
    *x = o.x + (o.w - w) / 2;
    *y = o.y + (o.h - 100 - h) / 2;
}

// Writes the page names to _dlg_tablist, their number to _dlg_tabcount and 0 to _dlg_activetab.
// The result is 0 or the first error code, and dlg_box_create gives up on any error.
int tablist(cls_node* resource, const std::vector<std::string>& names)
{
    cls_node* arr = cls_follow(cls_member_node(resource, "_dlg_tablist"));
    if (arr && cls_type(arr) != CLS_T_ARRAY) return RC_CLS_TYPE_USAGE;
    // An array left by an earlier showing is emptied first, so a shorter list of pages leaves no
    // old names at its end.
    if (arr) {
        while (cls_array_maxdex(arr) >= 0) cls_array_pop(arr);
    } else {
        int rc = cls_add_array_member(resource, "_dlg_tablist");
        if (rc) return rc;
        arr = cls_follow(cls_member_node(resource, "_dlg_tablist"));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        int rc = cls_array_set_string(arr, (int)i, names[i].c_str());
        if (rc) return rc;
    }
    int rc = dlg_set_double_member((double)names.size(), "_dlg_tabcount", resource);
    if (!rc) rc = dlg_set_double_member(0, "_dlg_activetab", resource);
    return rc;
}

// The main window's insertion target kept in (and brought back from) a blob member.
int save_target(cls_node* obj)
{
    // The record is stored as raw bytes. A member of this name that is not a blob is refused
    // rather than replaced, and the nonzero result makes the creation message fail.
    cls_node* m = cls_follow(cls_member_node(obj, "_dlg_vwtarget"));
    if (m && cls_type(m) == CLS_T_BLOB) return cls_set_blob(m, &g_dlg_insert_target, (int)sizeof g_dlg_insert_target);
    if (m) return RC_CLS_TYPE_USAGE;
    return cls_add_blob_member(obj, "_dlg_vwtarget", &g_dlg_insert_target, (int)sizeof g_dlg_insert_target);
}

void restore_target(cls_node* obj)
{
    // A missing member or one of another size clears the live target, so bytes that do not match
    // the record are never copied into it.
    const void* b = dlg_member_blob("_dlg_vwtarget", obj);
    cls_node* m = cls_follow(cls_member_node(obj, "_dlg_vwtarget"));
    if (b && m && cls_size(m) == (int)sizeof g_dlg_insert_target) memcpy(&g_dlg_insert_target, b, sizeof g_dlg_insert_target);
    else g_dlg_insert_target = {};
    // The member is forgotten: an empty record.
    if (m && cls_type(m) == CLS_T_BLOB) {
        // This must follow the copy above, since it wipes the bytes that the copy reads. The blob
        // keeps its size, ready for save_target to fill at the next showing.
        const decltype(g_dlg_insert_target) none{};
        cls_set_blob(m, &none, (int)sizeof none);
    }
}

// ---- the box's creation message ----

// Help, Reset and Copy (btnid): owner-drawn buttons that the themed-button
// drawer paints under visual styles, else bitmap buttons.
void mark_small_button(dlgw_handle h, int btnid)
{
    if (dlgw_visual_styles()) {
        // The properties first: a back end told of the new flag reads them.
        dlgw_set_prop(h, "ismouseover", 0);
        dlgw_set_prop(h, "xptheme", (int64_t)dlg_theme_open(h, "Button"));
        // Set on this path only: themed_small_button takes the presence of this property as the
        // mark of a themed button.
        dlgw_set_prop(h, "btnid", btnid);
        dlgw_set_flags(h, dlgw_flags(h) | DLGW_F_OWNERDRAW);
    } else {
        dlgw_set_prop(h, "bitmap", dlg_button_bitmap(btnid, false));
    }
}

// small_btnid: a DLG_BTNID_* for Help, Reset and Copy, marked before the
// button is shown so that a back end sees what it is; 0 for the others.
dlgw_handle make_std_button(dlgw_handle box, cls_node* btn, int id, dlgw_rect r, const char* text,
                            int small_btnid = 0)
{
    // The button starts with the stock procedure, and stdbtn_proc is then put in front of it. The
    // earlier procedure is kept in the "wndproc" property, where stdbtn_proc looks it up to pass
    // messages on.
    dlgw_handle h = dlgw_create(DLGW_BUTTON, "Button", text, DLGW_S_CHILD, r, box, id, dlgw_button_proc, btn);
    if (!h) return 0;
    dlgw_proc old = dlgw_subclass(h, stdbtn_proc);
    dlgw_set_prop(h, "wndproc", (int64_t)(intptr_t)old);
    // The rest of the code finds the window through this member, so a button whose handle cannot
    // be stored is destroyed and reported as not made.
    if (dlg_set_handle_member(btn, "cwnd", h)) {
        dlgw_destroy(h);
        return 0;
    }
    dlgw_set_user(h, btn);
    dlg_set_gui_font(h);
    if (small_btnid) mark_small_button(h, small_btnid);
    dlgw_show(h, true);
    return h;
}

// Runs as the box's creation message and returns 0, or -1 at the first step that fails. The links
// between box and resource come first because the procedures of the child windows reach the
// resource through the box.
int create_frame(dlgw_handle box, create_data* cd)
{
    cls_node* res = cd->resource;
    dlgw_set_user(box, res);
    if (dlg_set_handle_member(res, "_dlg_hwnd", box) || save_target(res)) return -1;
    dlgw_set_prop(box, "sysmenu_grey", 0x18);  // items 4 and 5 greyed
    std::vector<std::string> names;
    std::vector<cls_node*> pages;
    pages_of(res, &names, &pages);
    int n = (int)pages.size();
    dlgw_rect client = dlgw_client_rect(box);
    int row = cd->button_row;
    int ox = 8, oy = 8;
    dlgw_handle tab = 0;
    if (n >= 1) {
        // The button row of a one-page box is 3 pixels taller here, matching the 3 that
        // dlg_box_create adds to the margin in that case. Change both together.
        if (n == 1) row += 3;
        // Several pages start lower to leave the row of tabs free: with a font 13 pixels high they
        // begin at 16 + 13 = 29.
        oy = n == 1 ? 8 : 16 + dlgw_font_height();
        tab = dlgw_create(DLGW_TAB, "SysTabControl32", "", DLGW_S_CHILD,
                          {5, 5, client.w - 9, client.h - row - 5}, box, DLGW_ID_TAB, nullptr, nullptr);
        if (!tab) return -1;
        dlgw_set_prop(tab, "wndproc", (int64_t)(intptr_t)dlgw_subclass(tab, tab_proc));
        if (dlg_set_handle_member(res, "_dlg_thwnd", tab)) return -1;
        dlg_set_gui_font(tab);
        dlgw_show(tab, true);
    }
    // OK, Cancel and Submit, right-aligned; Help, Reset and Copy at the left.
    int top = client.h + 4 - row;
    // Button sizes follow the screen's scale; the gaps and the right margin stay in plain pixels.
    int sh = (int)((double)STD_H * g_dlg_scale_y), sw = (int)((double)STD_W * g_dlg_scale_x);
    cls_node* big[3] = {std_button(res, DLG_BTN_OK), std_button(res, DLG_BTN_CANCEL),
                        std_button(res, DLG_BTN_SUBMIT)};
    int count = (big[0] != nullptr) + (big[1] != nullptr) + (big[2] != nullptr);
    // Only buttons that exist are counted, so the others close up to the right. With a client
    // width of 400, scale 1 and three buttons, x = 400 - 4 - 240 - 10 = 146; they stand at 146,
    // 231 and 316, and the last ends at 396, 4 from the edge.
    int x = client.w - STD_RIGHT - count * sw - (count > 0 ? (count - 1) * STD_GAP : 0);
    const int ids[3] = {DLGW_ID_OK, DLGW_ID_CANCEL, DLGW_ID_SUBMIT};
    for (int i = 0; i < 3; ++i) {
        if (!big[i]) continue;
        const char* label = dlg_member_string("label", big[i]);
        dlgw_handle h = make_std_button(box, big[i], ids[i], {x, top, sw, sh}, label ? label : "");
        if (!h) return -1;
        if (i == 0) dlgw_get(h)->style |= DLGW_S_DEFPUSH;
        x += sw + STD_GAP;
    }
    static const struct { int slot; const char* tip; int btnid; } small[] = {
        {DLG_BTN_HELP, "Help", DLG_BTNID_HELP},
        {DLG_BTN_RESET, "Reset", DLG_BTNID_RESET},
        {DLG_BTN_COPY, "Copy Command to Clipboard", DLG_BTNID_COPY}};
    int k = 0;
    // k counts the buttons made, not the slots, so a missing one leaves no hole: Help and Copy
    // without Reset stand at 5 and 30. All share one child identifier, which works because
    // box_proc tells buttons apart by the sender's object.
    for (const auto& s : small) {
        cls_node* btn = std_button(res, s.slot);
        if (!btn) continue;
        dlgw_handle h =
            make_std_button(box, btn, DLGW_ID_TAB, {SMALL_LEFT + SMALL_STEP * k, top, SMALL_W, sh}, "", s.btnid);
        if (!h) return -1;
        dlg_tooltip_create(h, nullptr, s.tip);
        ++k;
    }
    // Must be set before the pages are made, since dlg_create_page copies it from the box to each
    // page.
    dlgw_set_prop(box, "noofdlg", n);
    std::vector<dlgw_handle> made;
    for (int i = 0; i < n; ++i) {
        dlgw_handle p = dlg_create_page(res, pages[i], box, ox, oy);
        if (!p) return -1;
        made.push_back(p);
        // A single page gets neither a tab nor a tabindex member.
        if (n >= 2) {
            const char* tt = dlg_member_string("tabtitle", pages[i]);
            dlgw_tab_insert(tab, tt ? tt : "", p);
            dlg_set_double_member(i, "tabindex", pages[i]);
        }
    }
    // Only the first page is shown here; select_tab_page shows another when its tab is chosen.
    if (!made.empty()) {
        dlgw_show(made[0], true);
        dlgw_bring_to_top(made[0]);
        dlgw_set_focus(made[0]);
    }
    return 0;
}

// A control's window handles hold only while its windows exist: a box shown
// again must find none of the windows of its last showing.
void forget_windows(cls_node* control)
{
    // Only a member that holds a nonzero handle is written, so objects without windows are left as
    // they are.
    for (const char* m : {"cwnd", "cwnd2", "cwnd3"})
        if (dlg_blob_handle(m, control)) dlg_set_handle_member(control, m, 0);
}

void forget_page_windows(cls_node* page)
{
    cls_instance* in = (cls_instance*)cls_value(page);
    for (int i = 0; i < in->n_dyn; ++i) {
        cls_node* m = cls_follow(cls_array_element(in->dyn_arr, i));
        if (m && cls_type(m) == CLS_T_INSTANCE) forget_windows(m);
    }
}

void destroy_box(dlgw_handle h)
{
    cls_node* res = dlg_window_object(h);
    if (!res) return;
    dlg_varpopup_release(h);
    restore_target(res);
    std::vector<std::string> names;
    std::vector<cls_node*> pages;
    pages_of(res, &names, &pages);
    for (cls_node* p : pages) {
        // The page's window goes first, so the handle members of its controls are still filled in
        // while the windows are being destroyed.
        dlgw_destroy(dlg_blob_handle("_dlg_dwnd", p));
        forget_page_windows(p);
    }
    dlgw_destroy(dlg_blob_handle("_dlg_thwnd", res));
    // The button windows are not destroyed in this loop; only the handles kept in their objects
    // are dropped.
    for (int b = 0; b < DLG_NBUTTONS; ++b)
        if (cls_node* btn = std_button(res, b)) forget_windows(btn);
    // The box is no longer on the screen.
    dlg_set_handle_member(res, "_dlg_hwnd", 0);
    dlg_closing_state(res);
    // Cut last, because everything above starts from the resource. Messages that arrive later find
    // no object and must cope with null.
    dlgw_set_user(h, nullptr);
    // The focus goes to the next top-level window.
    for (dlgw_handle z : dlgw_zorder())
        if (z != h && dlgw_is_visible(z) && dlgw_get(z)->kind == DLGW_BOX) {
            dlgw_set_focus(z);
            break;
        }
}

void remember_move(dlgw_handle h)
{
    cls_node* res = dlg_window_object(h);
    if (!res) return;
    // The resource keeps its own position in every case. The shared record has one place for each
    // special kind of owner and one for ordinary boxes; a child box with an ordinary owner changes
    // none of them.
    dlgw_rect r = dlgw_rect_of(h);
    dlg_set_position(res, r.x, r.y);
    dlgw_handle owner = dlg_blob_handle("_dlg_parenthwnd", res);
    int kind = owner_kind(owner);
    if (kind == 1) {
        g_dlg_remembered.ge_x = r.x;
        g_dlg_remembered.ge_y = r.y;
    } else if (kind == 2) {
        g_dlg_remembered.sem_x = r.x;
        g_dlg_remembered.sem_y = r.y;
    } else if (dlg_member_double("_dlg_isChild", res) != 1) {
        g_dlg_remembered.last_x = r.x;
        g_dlg_remembered.last_y = r.y;
    }
}

// Focus given to the box is passed on: to the page of the selected tab, whose own procedure passes
// it to a control, or to the first child window when no such page is found.
void focus_box_page(dlgw_handle box)
{
    cls_node* res = dlg_window_object(box);
    dlgw_set_prop(box, "active", 1);
    dlgw_handle tab = dlg_getResourceTabCtrl(res);
    dlgw_window* t = dlgw_get(tab);
    if (t && t->cursel >= 0) {
        dlgw_handle page = dlg_getDWND_AtTabIndex(res, t->cursel);
        if (page) {
            dlgw_set_focus(page);
            return;
        }
    }
    dlgw_window* w = dlgw_get(box);
    if (w && !w->children.empty()) dlgw_set_focus(w->children.front());
}

void activate_box(dlgw_handle box)
{
    // Without this test, each click inside an active box would send the focus round again through
    // the box and its page.
    if (dlgw_top_window() == box && dlgw_focus() && dlgw_top_level(dlgw_focus()) == box) return;
    dlgw_bring_to_top(box);
    dlgw_set_focus(box);
}

void close_request(dlgw_handle h)
{
    // The close box acts as Cancel when Cancel has a live window, or when the box has neither
    // Cancel nor OK. With OK alone it acts as OK. The case left over, a Cancel object without a
    // window, destroys the box directly.
    cls_node* res = dlg_window_object(h);
    if (!res) {
        dlgw_destroy(h);
        return;
    }
    cls_node* ok = std_button(res, DLG_BTN_OK);
    cls_node* cancel = std_button(res, DLG_BTN_CANCEL);
    if (cancel && dlgw_exists(dlg_blob_handle("cwnd", cancel))) dlg_cancel_pressed(res);
    else if (!cancel && !ok) dlg_cancel_pressed(res);
    else if (ok && !cancel) dlg_ok_pressed(res);
    else dlgw_destroy(h);
}

void select_tab_page(dlgw_handle box)
{
    cls_node* res = dlg_window_object(box);
    dlgw_window* t = dlgw_get(dlg_getResourceTabCtrl(res));
    if (!t || t->cursel < 0) return;
    dlgw_handle page = dlg_getDWND_AtTabIndex(res, t->cursel);
    if (!page) return;
    // The page left behind is not hidden here; the new one is raised above it.
    dlgw_show(page, true);
    dlg_set_double_member(t->cursel, "_dlg_activetab", res);
    dlgw_bring_to_top(page);
}

intptr_t box_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    switch (msg) {
    case DLGW_M_CREATE: return create_frame(h, (create_data*)a);
    case DLGW_M_DESTROY:
        destroy_box(h);
        dlgw_remove_props(h);
        return 0;
    case DLGW_M_MOVE: remember_move(h); return 0;
    case DLGW_M_SETFOCUS: focus_box_page(h); return 0;
    // A key that reaches the box itself is not acted on; it only moves the focus into the page.
    case DLGW_M_KEYDOWN: focus_box_page(h); return 0;
    case DLGW_M_NOTIFY:
        if (a == DLGW_N_SELCHANGE) select_tab_page(h);
        return 0;
    case DLGW_M_NCLBUTTONDOWN:
    case DLGW_M_LBUTTONDOWN: activate_box(h); return 0;
    // The answer is 1 whatever close_request did, so the default procedure never sees the request.
    case DLGW_M_SYSCLOSE: close_request(h); return 1;
    case DLGW_M_COMMAND: {
        // The low 16 bits are the identifier and the bits above them the notification code:
        // 0x00020005 is identifier 5 with code 2.
        int id = (int)(a & 0xFFFF), code = (int)((uintptr_t)a >> 16);
        // Tested before the code, so Copy and Paste reach the window that has the focus whatever
        // the code is.
        if (id == MENU_COPY || id == MENU_PASTE) return dlgw_send(dlgw_focus(), DLGW_M_COMMAND, a, b);
        if (code) return 0;
        dlgw_handle sender = (dlgw_handle)b;
        activate_box(h);
        cls_node* obj = dlg_window_object(sender);
        // Only a direct child of the box whose object is a standard button counts as a click;
        // controls on a page report to page_proc instead.
        if (obj && dlgw_parent(sender) == h && dlg_is_rsrcbtn(obj))
            return dlg_button_clicked(sender, obj) ? 1 : 0;
        return 0;
    }
    }
    return dlgw_default_proc(h, msg, a, b);
}

// ---- pages ----

intptr_t page_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    switch (msg) {
    case DLGW_M_CREATE: {
        cls_node* page = (cls_node*)a;
        dlgw_set_user(h, page);
        if (dlg_set_handle_member(page, "_dlg_dwnd", h) || save_target(page)) return -1;
        dlgw_set_prop(h, "sysmenu_grey", 0x18);
        cls_instance* in = (cls_instance*)cls_value(page);
        // Identifiers count the instance members, including those that get no window, so a
        // control's number depends on its place alone: the third instance has the first number
        // plus 2 even if the two before it have no windows.
        int id = DLGW_ID_FIRST_CONTROL;
        for (int i = 0; i < in->n_dyn; ++i) {
            cls_node* m = cls_follow(cls_array_element(in->dyn_arr, i));
            if (!m || cls_type(m) != CLS_T_INSTANCE) continue;
            int type = dlg_control_type(m);
            // Property objects on a page have no windows.
            if (type && type != 16 && type != 17 && type != 18 && !dlg_create_control(m, id, h)) return -1;
            ++id;
        }
        return 0;
    }
    case DLGW_M_SETFOCUS: {
        cls_node* page = dlg_window_object(h);
        dlgw_handle last = dlg_blob_handle("_dlg_lastfocused", page);
        // A stored handle can outlive its window, so it is used only if the window still exists;
        // otherwise the first control that takes the focus is looked for.
        if (last && dlgw_exists(last)) dlgw_set_focus(last);
        else dlg_focus_first(page, dlg_window_object(dlgw_parent(h)));
        return 0;
    }
    case DLGW_M_NCLBUTTONDOWN:
    case DLGW_M_LBUTTONDOWN:
        activate_box(dlgw_parent(h));
        // Needed even after activate_box, which does nothing when the box is already active.
        dlgw_set_focus(h);
        return 0;
    case DLGW_M_COMMAND:
        dlg_route_notification((dlgw_handle)b, (int)(a & 0xFFFF), (int)((uintptr_t)a >> 16));
        return 0;
    case DLGW_M_DESTROY: dlgw_remove_props(h); return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

// The page of the tab control's focused tab.
cls_node* current_page(cls_node* res)
{
    dlgw_window* t = dlgw_get(dlg_getResourceTabCtrl(res));
    // Index 0 stands in when the tab control is gone or has no selection.
    int sel = t && t->cursel >= 0 ? t->cursel : 0;
    return dlg_window_object(dlg_getDWND_AtTabIndex(res, sel));
}

intptr_t tab_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_proc old = (dlgw_proc)(intptr_t)dlgw_prop(h, "wndproc");
    dlgw_handle box = dlgw_parent(h);
    cls_node* res = dlg_window_object(box);
    switch (msg) {
    case DLGW_M_LBUTTONDOWN:
    // The message still goes on to the earlier procedure after the box is activated.
    case DLGW_M_NCLBUTTONDOWN: activate_box(box); break;
    case DLGW_M_KEYDOWN:
        // The null last argument says that no button sent the key; stdbtn_proc passes its own
        // object there. A nonzero result means that the key is used up.
        if (res && dlg_tab_keys((int)a, (int)b, res, current_page(res), nullptr)) return 1;
        break;
    }
    return old ? old(h, msg, a, b) : dlgw_default_proc(h, msg, a, b);
}

// A Help, Reset or Copy button made under visual styles.
bool themed_small_button(dlgw_handle h)
{
    bool found = false;
    dlgw_prop(h, "btnid", &found);
    return found;
}

intptr_t stdbtn_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_proc old = (dlgw_proc)(intptr_t)dlgw_prop(h, "wndproc");
    dlgw_handle box = dlgw_parent(h);
    cls_node* res = dlg_window_object(box);
    switch (msg) {
    case DLGW_M_LBUTTONDOWN:
        // The box is only raised. activate_box would also move the focus to the page before the
        // button had seen the press.
        if (dlgw_top_window() != box) dlgw_bring_to_top(box);
        break;
    case DLGW_M_KEYDOWN:
        if (res && dlg_tab_keys((int)a, (int)b, res, current_page(res), dlg_window_object(h))) return 1;
        break;
    case DLGW_M_CHAR:
        if (dlg_key_default_button((int)a, box, dlg_window_object(h))) return 1;
        break;
    // A themed Help, Reset or Copy button keeps whether the mouse is over it
    // for its drawing, and closes its theme when it goes.
    case DLGW_M_MOUSEMOVE:
        // Written only when it changes, not at every movement of the mouse.
        if (themed_small_button(h) && !dlgw_prop(h, "ismouseover")) dlgw_set_prop(h, "ismouseover", 1);
        break;
    case DLGW_M_MOUSELEAVE:
        if (themed_small_button(h)) dlgw_set_prop(h, "ismouseover", 0);
        break;
    case DLGW_M_DESTROY:
        if (dlg_theme theme = (dlg_theme)dlgw_prop(h, "xptheme"); theme && themed_small_button(h)) {
            dlg_theme_close(theme);
            // Zeroed after closing, so that the same theme cannot be closed twice.
            dlgw_set_prop(h, "xptheme", 0);
        }
        break;
    }
    // Handling the message may have ended the button's window, and then nothing is passed on.
    if (!dlgw_exists(h)) return 1;
    return old ? old(h, msg, a, b) : dlgw_default_proc(h, msg, a, b);
}

}  // namespace

// ---- creating the box ----

dlgw_handle dlg_box_create(cls_node* resource, dlgw_handle owner, int recentre)
{
    cls_node* res = cls_follow(resource);
    if (!res || cls_type(res) != CLS_T_INSTANCE) return 0;
    // The scale is kept in globals because create_frame and dlg_create_page read it while the
    // window is being created, so it must be set before then.
    g_dlg_scale_x = dlg_dpi_scale();
    g_dlg_scale_y = dlg_dpi_scale_y();
    double sx = g_dlg_scale_x, sy = g_dlg_scale_y;
    bool clear_busy = dlg_member_double("_dlg_dialog_cmd_call", res) == 1 &&
                      dlg_member_double("_dlg_asynchronous", res) == 0;
    // The box's own PREINIT runs before the pages are listed, so pages that it adds or changes are
    // taken into account.
    run_init(res, init_texts("", "PREINIT"), clear_busy);
    std::vector<std::string> names;
    std::vector<cls_node*> pages;
    pages_of(res, &names, &pages);
    if (pages.empty() || tablist(res, names)) return 0;
    for (const std::string& n : names) run_init(res, init_texts(n + "_", "PREINIT"), clear_busy);
    // Vertical layout.
    int n = (int)pages.size();
    // At scale 1 a one-page box gets 13 + 5 = 18 pixels of extra height, and a box with several
    // pages 10 + 29 = 39, as create_frame starts those pages below the tabs.
    int margin = n == 1 ? 3 + (int)(10 * sy) : (int)(10 * sy);
    int extra = n == 1 ? 5 : 29;
    bool any_button = false;
    for (const char* m : k_std_members) {
        const char* s = dlg_member_string(m, res);
        if (s && *s) any_button = true;
    }
    int row = any_button ? (int)(30 * sy) : 0;
    // Four integers: x, y, width and height, each of which may be NOT_GIVEN. A missing size counts
    // as 0, but a resource without the blob is not opened.
    const int32_t* pos = (const int32_t*)dlg_member_blob("pos", res);
    if (!pos) return 0;
    int pw = pos[2] == NOT_GIVEN ? 0 : pos[2], ph = pos[3] == NOT_GIVEN ? 0 : pos[3];
    // Position: the remembered one, cascaded, or the one the object keeps.
    dlg_remembered& mem = g_dlg_remembered;
    // The pair -1, -1 means that nothing is remembered yet. The centred place is written straight
    // into the shared record, even if this box ends up elsewhere.
    if (recentre || (mem.last_x == -1 && mem.last_y == -1)) centre_on(owner, pw, ph, &mem.last_x, &mem.last_y);
    int x = mem.last_x, y = mem.last_y;
    bool given = false;
    bool child = dlg_member_double("_dlg_isChild", res) == 1;
    double px, py;
    // A position kept by the object wins over the remembered one and turns off the cascade below.
    if (dlg_get_position(res, &px, &py) == 0) {
        x = (int)px;
        y = (int)py;
        given = true;
    } else {
        dlg_set_position(res, -1, -1);
        if (child) {
            const char* parent = dlg_member_string("_parent", res);
            cls_node* pres = parent ? cls_follow(cls_find_path(parent)) : nullptr;
            dlgw_handle pbox = pres ? dlg_blob_handle("_dlg_hwnd", pres) : 0;
            if (dlgw_exists(pbox)) {
                x = dlgw_rect_of(pbox).x;
                y = dlgw_rect_of(pbox).y;
            }
        }
    }
    // With a border of 1, frame_x is 10, so a content width of 400 at scale 1 gives 400 + 20 + 1 =
    // 421.
    int frame_x = 2 * dlgw_border() + 8;
    int width = (int)(pw * sx) + 2 * frame_x + 1;
    int height = dlgw_caption() + dlgw_border() + (int)(ph * sy) + row + margin + extra;
    if (dlg_member_double("_dlg_reset", res) != 1 && !given) {
        dlgw_rect work = dlgw_work_area({x, y, width, height});
        // Only half the box has to fit, with room for the step. In a work area 1000 wide starting
        // at 0, a box 400 wide may cascade from x up to 750, since 750 + 200 + 25 = 975 = 1000 -
        // 25. Past that it starts again at the corner of the work area.
        bool fits = x + width / 2 + CASCADE <= work.x + work.w - CASCADE &&
                    y + height / 2 + CASCADE + margin + row + CASCADE_BOTTOM <= work.y + work.h &&
                    x + CASCADE >= work.x && y + CASCADE >= work.y;
        if (fits) {
            x += CASCADE;
            y += CASCADE;
        } else {
            x = work.x;
            y = work.y;
        }
        int kind = owner_kind(owner);
        if (kind == 1 || kind == 2) {
            // Boxes of these owners do not cascade: they reopen where the last one stood. The
            // value 40000 marks a place not used yet, and then the box is centred on its owner.
            int& rx = kind == 1 ? mem.ge_x : mem.sem_x;
            int& ry = kind == 1 ? mem.ge_y : mem.sem_y;
            if (rx == 40000) centre_on(owner, width, height, &rx, &ry);
            x = rx;
            y = ry;
        } else if (!child) {
            mem.last_x = x;
            mem.last_y = y;
        }
    }
    // Coordinates given in the resource override everything above. The x is that of the content,
    // so the frame is taken off: 100 with a border of 1 becomes 90.
    if (pos[0] != NOT_GIVEN) x = pos[0] - frame_x;
    if (pos[1] != NOT_GIVEN) y = pos[1];
    // The owner: the given window or the main window; for a child the parent
    // box, for a modal child the main window (none without one).
    if (!owner) owner = dlgw_main_window();
    if (child) {
        const char* parent = dlg_member_string("_parent", res);
        cls_node* pres = parent ? cls_follow(cls_find_path(parent)) : nullptr;
        owner = dlg_member_double("_dlg_modal", res) == 1 ? dlgw_main_window()
                : pres                                  ? dlg_blob_handle("_dlg_hwnd", pres)
                                                        : owner;
    }
    // Stored before the window exists, because remember_move reads it to tell which remembered
    // place to update.
    if (dlg_set_handle_member(res, "_dlg_parenthwnd", owner)) return 0;
    int style = DLGW_S_CAPTION | (child ? 0 : DLGW_S_MINIMIZEBOX) | (g_set.dlgcert ? DLGW_S_MINIMIZED : 0);
    // Lives in this call only: create_frame reads it during creation and keeps the resource, not
    // this record.
    create_data cd = {res, row};
    dlgw_handle box = dlgw_create(DLGW_BOX, "resourceclass", box_title(res), style, {x, y, width, height},
                                  owner, 0, box_proc, &cd);
    if (!box) {
        gui_message_box(BOX_ERROR, "Insufficient resources to load dialog", 0);
        return 0;
    }
    dlgw_set_prop(box, "dialog", 1);
    // This is the window next below in the stacking order, read before the box is raised, and not
    // necessarily its owner.
    dlgw_set_prop(box, "parent", (int64_t)dlgw_window_below(box));
    dlgw_show(box, true);
    remember_move(box);
    dlgw_bring_to_top(box);
    dlgw_set_focus(box);
    // The order is the reverse of PREINIT: the pages first, then the box as a whole.
    for (const std::string& nm : names) run_init(res, init_texts(nm + "_", "POSTINIT"), clear_busy);
    run_init(res, init_texts("", "POSTINIT"), clear_busy);
    // Cleared so that the mark counts for this opening only; clear_busy was worked out earlier and
    // is not affected.
    if (dlg_set_double_member(0, "_dlg_dialog_cmd_call", res)) debug_line("create_resource unable to set dialog_cmd_call");
    // A POSTINIT text may have closed the box already, so the handle is returned only if it still
    // exists.
    return dlgw_exists(box) ? box : 0;
}

dlgw_handle dlg_create_page(cls_node* resource, cls_node* dialog, dlgw_handle box, int x, int y)
{
    // A page without a size of its own takes the box's.
    const int32_t* pos = (const int32_t*)dlg_member_blob("pos", dialog);
    if (!pos) pos = (const int32_t*)dlg_member_blob("pos", resource);
    int w = pos && pos[2] != NOT_GIVEN ? pos[2] : 0, h = pos && pos[3] != NOT_GIVEN ? pos[3] : 0;
    const char* label = dlg_member_string("label", dialog);
    dlgw_handle p = dlgw_create(DLGW_PAGE, "dialogclass", label ? label : "", DLGW_S_CHILD,
                                {x, y, (int)(w * g_dlg_scale_x), (int)(h * g_dlg_scale_y)}, box, 0, page_proc,
                                dialog);
    if (p) dlgw_set_prop(p, "noofdlg", dlgw_prop(box, "noofdlg"));
    return p;
}

bool dlg_create_control(cls_node* control, int id, dlgw_handle page)
{
    int type = dlg_control_type(control);
    if (g_set.debug) out_printf("Creating class %lx of type %d\n", (unsigned long)(uintptr_t)control, type);
    if (type == 0 || (type >= 16 && type <= 18)) return false;
    const dlg_ctl_ops* ops = dlg_ctl_ops_of(type);
    // A type with a creator of its own uses that; the rest go through the general
    // dlg_control_windows.
    if (ops && ops->create) return ops->create(cls_follow(control), id, page);
    return dlg_control_windows(control, id, page);
}

dlgw_handle dlg_box_parent_box(dlgw_handle box)
{
    cls_node* res = dlg_window_object(box);
    if (!res || dlg_member_double("_dlg_isChild", res) != 1) return 0;
    const char* parent = dlg_member_string("_parent", res);
    cls_node* pres = parent ? cls_follow(cls_find_path(parent)) : nullptr;
    dlgw_handle pbox = pres ? dlg_blob_handle("_dlg_hwnd", pres) : 0;
    // The result is a live window other than the box itself, or 0.
    return pbox != box && dlgw_exists(pbox) ? pbox : 0;
}

int dlg_invoke_error(const char* name, int rc)
{
    // These two codes are handed back without a message box; for the rest the message is shown and
    // the code is returned too.
    if (rc == 1000 || rc == 301) return rc;
    char text[200];
    // The name is cut to 100 characters, so the longest text is 144 characters and fits the
    // buffer.
    snprintf(text, sizeof text, "Unable to invoke %.100s dialog\n(error %d)", name, rc);
    gui_message_box(BOX_ERROR, text, 0);
    return rc;
}

void dlg_tab_user_select(dlgw_handle tab, int index)
{
    // The selection must change first, because the notification makes box_proc call
    // select_tab_page, which reads the selected index from the tab control.
    dlgw_tab_select(tab, index);
    dlgw_send(dlgw_parent(tab), DLGW_M_NOTIFY, DLGW_N_SELCHANGE, (intptr_t)tab);
}

// Back to the starting marks, so the next box of each kind is centred again unless it has a
// position of its own.
void dlg_box_reset_positions() { g_dlg_remembered = {-1, -1, 40000, 40000, 40000, 40000}; }
