// The Expression builder window: its layout on the dialog window layer, the
// category tree and item list filled from the catalogue and the running
// system, the pads, OK and Cancel, and its modal loop (the back end's when
// one is installed; headless, the layer's posted messages and then a close
// as if cancelled).
#include "dialogs/expbuilder_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/dlg_manager.h"
#include "dialogs/expbuilder_catalog.h"
#include "dialogs/expbuilder_items.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_varpopup.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

// The builder while it is open.
struct expb_state {
    dlgw_handle window;   // the builder window
    dlgw_handle edit;     // the expression edit
    dlgw_handle tree;     // the category tree
    dlgw_handle list;     // the item list
    dlgw_handle help;     // the help pane
    dlgw_handle label;    // the "Category:" label
    dlgw_handle target;   // the edit field read at opening and replaced on OK
    cls_node* control;    // the calling control (null when none opened it)
    int category;         // the current category, -1 before one is chosen
    double scale_x, scale_y;             // the screen's scale factors at opening
    int wider;                           // screen pixels the tree is widened by for its names
    std::vector<dlgw_handle> tab_order;  // the windows Tab visits, in order
};

const char k_title[] = "Expression builder";
const char k_label_text[] = "Category:";
const char k_busy[] = "Only one expression builder may be open at a time.";
const char k_create_failed[] = "Unable to create expression builder dialog";
const char k_click_failed[] = "Unable to handle the mouse click";

enum { MSGBOX_OK = 0 };

// One child window of the builder, in layout units.
struct layout_row {
    int kind;          // DLGW_* kind
    const char* cls;   // window class
    const char* text;  // initial text
    int x, y, w, h;
    int id;            // child identifier (0: none)
    int flags;         // DLGW_F_* flags
    bool tab_stop;     // Tab visits it
};

const layout_row k_edit_row = {DLGW_EDIT, "Edit", "", 10, 10, 306, 59, EXPB_ID_EDIT, DLGW_F_MULTILINE, true};
const layout_row k_label_row = {DLGW_CONTROL, "Static", k_label_text, 10, 79, 396, 14, 0, 0, false};
const layout_row k_tree_row = {DLGW_TREE, "SysTreeView32", "", 10, 95, 130, 134, EXPB_ID_TREE, 0, true};
const layout_row k_list_row = {DLGW_LIST, "ListBox", "", 148, 95, 130, 134, EXPB_ID_LIST, 0, true};
const layout_row k_help_row = {DLGW_EDIT, "Edit", "", 10, 239, 396, 40, EXPB_ID_HELP,
                               DLGW_F_MULTILINE | DLGW_F_READONLY, true};
const layout_row k_ok_row = {DLGW_BUTTON, "Button", "OK", 326, 14, 80, 20, EXPB_ID_OK, 0, true};
const layout_row k_cancel_row = {DLGW_BUTTON, "Button", "Cancel", 326, 44, 80, 20, EXPB_ID_CANCEL, 0, true};

// The keypad: slot k has identifier EXPB_ID_KEYPAD + 4k; there is no slot 9.
struct pad_key {
    int slot;
    const char* caption;  // "&&" shows as one ampersand
    int x, y, w;
};
enum { KEY_H = 24, OP_W = 21, OP_H = 20, OP_LAST_H = 22, OP_ROWS = 6 };
const pad_key k_keypad[] = {
    {0, "7", 288, 96, 21},   {1, "8", 312, 96, 21},   {2, "9", 336, 96, 21},
    {3, "4", 288, 123, 21},  {4, "5", 312, 123, 21},  {5, "6", 336, 123, 21},
    {6, "1", 288, 150, 21},  {7, "2", 312, 150, 21},  {8, "3", 336, 150, 21},
    {10, "0", 288, 177, 45}, {11, ".", 336, 177, 21},
    {12, "|", 288, 204, 21}, {13, "&&", 312, 204, 21}, {14, "!", 336, 204, 21},
};
// The operator pad, row by row, left column first: operator k has
// identifier EXPB_ID_OPERATORS + 4k.
const char* const k_operators[] = {"/", "==", "*", ">", "-", "<", "+", ">=", "^", "<=", "( )", "!="};
const int k_operator_x[2] = {362, 385};
const int k_operator_y[OP_ROWS] = {96, 118, 140, 162, 184, 206};

expb_state g_state;               // the record while a builder is open
expb_state* g_expb = nullptr;     // null while no builder is open
volatile uint8_t g_expb_running;  // set while the builder's loop runs

expb_state* state_of(dlgw_handle h) { return g_expb && g_expb->window == h ? g_expb : nullptr; }

// A child's rectangle on the screen: its layout scaled; when the category
// tree is widened for its names, the parts right of the tree move right by
// as much and the parts that reach past it (the tree, the expression, the
// label and the help pane) widen by as much.
dlgw_rect scaled(const expb_state* st, int x, int y, int w, int h)
{
    dlgw_rect r = {(int)(x * st->scale_x), (int)(y * st->scale_y), (int)(w * st->scale_x), (int)(h * st->scale_y)};
    if (x >= k_tree_row.x + k_tree_row.w) r.x += st->wider;
    else if (x + w >= k_tree_row.x + k_tree_row.w) r.w += st->wider;
    return r;
}

// The plain control behind a builder child.
intptr_t plain_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    dlgw_window* w = dlgw_get(h);
    switch (w ? w->kind : 0) {
    case DLGW_EDIT: return dlgw_edit_proc(h, msg, a, b);
    case DLGW_BUTTON: return dlgw_button_proc(h, msg, a, b);
    case DLGW_LIST:
    case DLGW_TREE: return dlgw_list_proc(h, msg, a, b);
    }
    return dlgw_default_proc(h, msg, a, b);
}

// Tab and Shift+Tab move the focus along the builder's tab stops.
bool tab_key(dlgw_handle h, int msg, intptr_t a)
{
    if (msg != DLGW_M_KEYDOWN || a != DLGW_VK_TAB || !g_expb) return false;
    const std::vector<dlgw_handle>& order = g_expb->tab_order;
    int n = (int)order.size(), at = 0;
    while (at < n && order[(size_t)at] != h) ++at;
    if (at == n) return false;
    int step = (dlgw_key_mods() & DLGW_MOD_SHIFT) ? n - 1 : 1;
    for (int i = (at + step) % n; i != at; i = (i + step) % n)
        if (dlgw_is_enabled(order[(size_t)i]) && dlgw_is_visible(order[(size_t)i])) {
            dlgw_set_focus(order[(size_t)i]);
            return true;
        }
    return true;
}

// Escape, wherever the focus is in the builder, is Cancel: the builder
// closes and the expression control keeps its text.
bool escape_key(int msg, intptr_t a)
{
    if (msg != DLGW_M_KEYDOWN || a != DLGW_VK_ESCAPE || !g_expb) return false;
    g_expb_running = 0;
    return true;
}

intptr_t child_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (tab_key(h, msg, a) || escape_key(msg, a)) return 1;
    return plain_proc(h, msg, a, b);
}

// The expression edit: while it has the focus it is the main window's
// insertion target, so a variable picked in the Variables pane goes into
// the expression at its selection.
intptr_t expression_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_SETFOCUS) g_dlg_insert_target = {h, 0};
    return child_proc(h, msg, a, b);
}

dlgw_handle make_child(expb_state* st, const layout_row& r, dlgw_proc proc)
{
    dlgw_handle h = dlgw_create(r.kind, r.cls, r.text, DLGW_S_CHILD, scaled(st, r.x, r.y, r.w, r.h), st->window,
                                r.id, proc, nullptr);
    if (!h) return 0;
    if (r.flags) dlgw_set_flags(h, r.flags);
    dlg_set_gui_font(h);
    dlgw_show(h, true);
    if (r.tab_stop) st->tab_order.push_back(h);
    return h;
}

dlgw_handle make_button(expb_state* st, const char* caption, int x, int y, int w, int h, int id)
{
    return make_child(st, {DLGW_BUTTON, "Button", caption, x, y, w, h, id, 0, true}, child_proc);
}

// Whether the calling control lists the Parameters category first.
bool lists_parameters(cls_node* control)
{
    return control && dlg_member_double("parameter", control) == 1;
}

// The categories in catalogue order, from Parameters only when the calling
// control asks for it: each top-level node at the root, its leaves under it.
void fill_tree(expb_state* st)
{
    bool parameters = lists_parameters(st->control);
    int parent = -1;
    for (int i = parameters ? 0 : 1; i < EXPB_CATEGORIES && expb_categories[i].path[0]; ++i) {
        const expbuilder_category& c = expb_categories[i];
        if (!c.leaf[0]) parent = dlgw_tree_insert(st->tree, -1, c.path, i);
        else if (parent >= 0) dlgw_tree_insert(st->tree, parent, c.leaf, i);
    }
}

// The help pane: the selected line, then its description.
void update_help(expb_state* st)
{
    int sel = dlgw_item_cursel(st->list);
    dlgw_set_text(st->help, dlgw_item_text(st->list, sel));
    if (st->category >= 0 && sel >= 0) dlgw_set_text(st->help, expb_describe(st->category, sel).c_str());
}

void choose_category(expb_state* st)
{
    int row = dlgw_item_cursel(st->tree);
    int64_t c = dlgw_tree_data(st->tree, row);
    if (row < 0 || c < 0 || c >= EXPB_CATEGORIES) return;
    st->category = (int)c;
    dlgw_item_clear(st->list);
    dlgw_set_text(st->label, (std::string(k_label_text) + "  " + expb_categories[c].path).c_str());
    for (const std::string& line : expb_lines(st->category)) dlgw_item_add(st->list, line.c_str());
    dlgw_item_select(st->list, 0);
    update_help(st);
}

// A double click in the list: the line's insertion replaces the
// expression's selection ("<None>" lines insert nothing).
bool insert_item(expb_state* st)
{
    int sel = dlgw_item_cursel(st->list);
    if (st->category < 0 || st->category >= EXPB_CATEGORIES || sel < 0) return false;
    expb_insertion ins;
    if (!expb_insertion_for(st->category, sel, &ins)) ins = {};
    return expb_insert(st->edit, ins);
}

void button_clicked(expb_state* st, dlgw_handle button)
{
    std::string caption = dlgw_text(button);
    if (caption == k_ok_row.text) {
        std::string text = dlgw_text(st->edit);
        if (dlgw_exists(st->target)) dlgw_set_text(st->target, text.c_str(), EXPB_TEXT_MAX);
        g_expb_running = 0;
    } else if (caption == k_cancel_row.text) {
        g_expb_running = 0;
    } else if (!expb_pad_press(st->edit, caption.c_str())) {
        gui_message_box(MSGBOX_OK, k_click_failed, 0);
    }
}

// Makes the children in the order the builder has them; false when one
// could not be made.
bool make_children(expb_state* st)
{
    st->edit = make_child(st, k_edit_row, expression_proc);
    st->label = st->edit ? make_child(st, k_label_row, plain_proc) : 0;
    st->tree = st->label ? make_child(st, k_tree_row, child_proc) : 0;
    st->list = st->tree ? make_child(st, k_list_row, child_proc) : 0;
    st->help = st->list ? make_child(st, k_help_row, child_proc) : 0;
    if (!st->help) return false;
    std::string text = dlgw_text(st->target);
    if (text.size() > EXPB_TEXT_MAX) text.resize(EXPB_TEXT_MAX);
    dlgw_set_text(st->edit, text.c_str());
    dlgw_set_selection(st->edit, (int)text.size(), (int)text.size());
    fill_tree(st);
    for (const pad_key& k : k_keypad)
        if (!make_button(st, k.caption, k.x, k.y, k.w, KEY_H, EXPB_ID_KEYPAD + EXPB_ID_STEP * k.slot)) return false;
    if (!make_button(st, k_ok_row.text, k_ok_row.x, k_ok_row.y, k_ok_row.w, k_ok_row.h, k_ok_row.id) ||
        !make_button(st, k_cancel_row.text, k_cancel_row.x, k_cancel_row.y, k_cancel_row.w, k_cancel_row.h,
                     k_cancel_row.id))
        return false;
    for (int k = 0; k < (int)(sizeof k_operators / sizeof k_operators[0]); ++k) {
        int row = k / 2;
        if (!make_button(st, k_operators[k], k_operator_x[k % 2], k_operator_y[row], OP_W,
                         row == OP_ROWS - 1 ? OP_LAST_H : OP_H, EXPB_ID_OPERATORS + EXPB_ID_STEP * k))
            return false;
    }
    return true;
}

// The room a tree row takes besides its name, in layout units: one step of
// indentation for each level (the root's buttons too), and the name's
// margins, the vertical scroll bar and the borders.
enum { TREE_INDENT = 20, TREE_CHROME = 24 };

// Screen pixels the category tree is widened by so that every category name
// shows whole on one line in the screen's font (0 when they fit its layout).
int tree_widening(cls_node* control, double sx)
{
    int need = 0;
    for (int i = lists_parameters(control) ? 0 : 1; i < EXPB_CATEGORIES && expb_categories[i].path[0]; ++i) {
        const expbuilder_category& c = expb_categories[i];
        const bool leaf = c.leaf[0] != 0;
        int w = 0, h = 0;
        dlgw_text_extent(0, leaf ? c.leaf : c.path, &w, &h);
        need = std::max(need, w + (int)((TREE_CHROME + TREE_INDENT * (leaf ? 2 : 1)) * sx));
    }
    return std::max(0, need - (int)(k_tree_row.w * sx));
}

// The builder's rectangle: its scaled size, widened as its tree is, centred
// on the owner, or on the work area without one.
dlgw_rect centred_rect(dlgw_handle owner, double sx, double sy, int wider)
{
    int w = (int)((int)EXPB_WIDTH * sx) + wider, h = (int)((int)EXPB_HEIGHT * sy);
    dlgw_rect o = dlgw_exists(owner) ? dlgw_screen_rect(owner) : dlgw_work_area({0, 0, w, h});
    gui_rect r = {0, 0, w, h};
    gui_center_rect(&r, o.x, o.y, o.x + o.w, o.y + o.h);
    return {r.left, r.top, w, h};
}

// The loop: the back end's own, or headless the messages posted so far; a
// loop that ends while the builder still runs leaves it as if cancelled.
void run_loop(expb_state* st)
{
    gui_frame_set_modal(nullptr, 1);
    g_expb_running = 1;
    if (g_dlgw_hooks.modal_loop) g_dlgw_hooks.modal_loop(st->window, &g_expb_running);
    if (g_expb_running && dlgw_exists(st->window)) dlgw_pump();
    g_expb_running = 0;
    gui_frame_set_modal(nullptr, 0);
}

}  // namespace

bool dlg_expbuilder_open(cls_node* control, dlgw_handle target)
{
    double sx = dlg_dpi_scale(), sy = dlg_dpi_scale_y();
    if (g_expb) {
        gui_message_box(MSGBOX_OK, k_busy, 0);
        return false;
    }
    if (!target && control) target = dlg_blob_handle("cwnd2", control);
    if (!dlgw_exists(target)) {
        if (g_set.debug) {
            out_msg_class = OUT_ERROR;
            out_print_text("exp_dialog target not found");
            out_newline();
        }
        return false;
    }
    dlgw_handle owner = dlgw_top_level(target);
    const int wider = tree_widening(control, sx);
    dlgw_handle window = dlgw_create(DLGW_BOX, "expdlgclass", k_title, DLGW_S_CAPTION,
                                     centred_rect(owner, sx, sy, wider), owner, 0, dlg_expbuilder_proc, nullptr);
    if (!window) return false;
    g_state = expb_state{};
    g_state.window = window;
    g_state.target = target;
    g_state.control = control;
    g_state.category = -1;
    g_state.scale_x = sx;
    g_state.scale_y = sy;
    g_state.wider = wider;
    g_expb = &g_state;
    dlgw_handle had_focus = dlgw_focus();
    dlg_insert_target had_target = g_dlg_insert_target;
    if (!make_children(&g_state)) {
        gui_message_box(MSGBOX_OK, k_create_failed, 0);
        dlgw_destroy(window);
        g_dlg_insert_target = had_target;
        g_state = expb_state{};
        g_expb = nullptr;
        return false;
    }
    dlgw_show(window, true);
    dlgw_bring_to_top(window);
    dlgw_set_focus(g_state.edit);
    run_loop(&g_state);
    dlgw_destroy(window);
    // The field that was the insertion target before is again, and the
    // focus goes back where it was.
    if (!dlgw_exists(g_dlg_insert_target.window))
        g_dlg_insert_target = dlgw_exists(had_target.window) ? had_target : dlg_insert_target{};
    if (dlgw_exists(had_focus)) dlgw_set_focus(had_focus);
    // Nothing of it survives: the next opening starts afresh.
    g_state = expb_state{};
    g_expb = nullptr;
    return true;
}

intptr_t dlg_expbuilder_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    expb_state* st = state_of(h);
    if (!st) return dlgw_default_proc(h, msg, a, b);
    switch (msg) {
    case DLGW_M_NOTIFY:
        if (a == DLGW_N_TREE_SELCHANGED && (dlgw_handle)b == st->tree) choose_category(st);
        return 0;
    case DLGW_M_COMMAND: {
        int id = (int)(a & 0xFFFF), code = (int)((uintptr_t)a >> 16);
        dlgw_handle sender = (dlgw_handle)b;
        if (id == EXPB_ID_LIST && code == DLGW_N_SELCHANGE) update_help(st);
        else if (id == EXPB_ID_LIST && code == DLGW_N_DBLCLK) return insert_item(st) ? 1 : 0;
        else if (code == DLGW_N_CLICKED && dlgw_parent(sender) == h && dlgw_get(sender)->kind == DLGW_BUTTON)
            button_clicked(st, sender);
        return 0;
    }
    case DLGW_M_CLOSE:
    case DLGW_M_SYSCLOSE:
        // The opener destroys the window when its loop has ended.
        g_expb_running = 0;
        return 1;
    case DLGW_M_DESTROY: g_expb_running = 0; return 0;
    case DLGW_M_KEYDOWN:
        if (escape_key(msg, a)) return 1;
        break;
    case DLGW_M_LBUTTONDOWN: dlgw_bring_to_top(h); dlgw_set_focus(h); break;
    case DLGW_M_NCLBUTTONDOWN: dlgw_set_focus(h); break;
    }
    return dlgw_default_proc(h, msg, a, b);
}

