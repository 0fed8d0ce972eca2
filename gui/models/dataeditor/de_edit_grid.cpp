// The grid's cell editing: the current cell's target, the commit through the
// grid's command queue, Enter in the value box, and the in-cell editor's
// showing and loading.
#include <cstring>

#include "gui/models/dataeditor/cell_text.h"
#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/de_menus.h"
#include "gui/models/dataeditor/grid_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"
#include "kernel/output/fmt_parse.h"

namespace {

// Connects the grid's current cell with its in-cell editor, the toolbar's value box and the
// command queue. A commit builds a target from the cursor, lets de_edit_commit_lines decide, and
// then queues the lines or shows the refusal. While a text is being typed, g->edit_text is the
// shared copy that the editor and the value box are kept in step with, cut to DE_EDIT_TEXT_MAX
// characters. Window callbacks are optional and tested before use. The context menu's choices for
// value labels are also carried out here.
void de_copy_edit_text(grid_state* g, const char* text)
{
    std::strncpy(g->edit_text, text ? text : "", DE_EDIT_TEXT_MAX);
    g->edit_text[DE_EDIT_TEXT_MAX] = '\0';
}

bool de_current_cell_visible(const grid_state* g)
{
    // Both ranges leave out their end: top_row 5 with 10 visible rows covers rows 5 to 14.
    return g->cur_row >= g->top_row && g->cur_row < g->top_row + g->visible_rows &&
           g->cur_col >= g->left_col && g->cur_col < g->left_col + g->visible_cols;
}

}  // namespace

de_edit_target grid_edit_target(const grid_state* g)
{
    de_edit_target t;
    t.var = grid_col_to_var(g, g->cur_col);
    // Counts from the first column right of the shown variables: with 12 columns shown, column 14
    // gives 2.
    t.empty_index = t.var > 0 ? 0 : g->cur_col - grid_cols_shown(g);
    t.obs = grid_row_to_obs(g, g->cur_row);
    t.editable = g->editable;
    t.cell_text = t.var > 0 ? cell_edit_text(t.var, t.obs) : "";
    char mask[DE_MASK_TEXT_MAX + 1];
    gui_data_editor_input_mask(mask);
    t.mask = mask;
    return t;
}

bool grid_commit(grid_state* g, const char* text)
{
    if (!g || g->inactive) return false;
    const de_edit_target t = grid_edit_target(g);
    // de_edit_commit_lines takes the last of empty_index names, so an empty column needs an index
    // of at least 1.
    if (t.var <= 0 && t.empty_index < 1) return false;
    std::vector<std::string> lines;
    std::string message;
    const int answer = de_edit_commit_lines(t, text, &lines, &message);
    if (answer == DE_EDIT_REFUSED) {
        if (g->win && g->win->message) g->win->message(g, message.c_str());
        else gui_message_box_ask(message.c_str(), "Orvex", GUI_BTN_OK, GUI_ICON_ERROR);
        return false;
    }
    if (answer != DE_EDIT_QUEUE) return false;
    for (const std::string& line : lines) grid_send_command(g, line.c_str());
    // The text may point into this very buffer, as it does from grid_commit_editing, so it is
    // emptied only after the lines have been built and sent.
    g->edit_text[0] = '\0';
    return true;
}

void grid_enter_value(grid_state* g, const char* text)
{
    if (!g || g->inactive) return;
    const bool queued = grid_commit(g, text);
    // The commit takes its target from the cursor, so it must come before the move. The move is
    // asked for after a refusal or an unchanged text too; the last argument just tells whether
    // commands were queued.
    grid_move_or_defer(g, GRID_MOVE_DOWN, queued ? 1 : 0);
    grid_set_editing(g, 0);
    grid_layout(g);
    grid_scroll_to_current(g);
    if (g->win && g->win->invalidate) g->win->invalidate(g);
}

void grid_set_editing(grid_state* g, int on)
{
    if (!g) return;
    if (!on) {
        g->editing = 0;
        g->in_place = 0;
        if (g->win && g->win->set_editing) g->win->set_editing(g, 0);
        return;
    }
    // Scrolling comes before the visibility test, which would otherwise turn down a current cell
    // that is merely out of view.
    grid_scroll_to_current(g);
    if (!g->editable || !de_current_cell_visible(g)) return;
    g->editing = 1;
    if (g->sel_mode != GRID_SEL_NONE) {
        grid_clear_selection(g);
        if (g->win && g->win->invalidate) g->win->invalidate(g);
    }
    if (g->win && g->win->place_edit_box) g->win->place_edit_box(g);
    if (g->win && g->win->set_editing) g->win->set_editing(g, 1);
}

int grid_commit_editing(grid_state* g)
{
    // Returns 1 only when a command was queued; a refused or unchanged text gives 0, the same as
    // no editing. The grid must not be null.
    if (!g->editing) return 0;
    return grid_commit(g, g->edit_text) ? 1 : 0;
}

void grid_read_current_cell(grid_state* g)
{
    if (!g) return;
    const int v = grid_col_to_var(g, g->cur_col);
    de_copy_edit_text(g, v > 0 ? cell_edit_text(v, grid_row_to_obs(g, g->cur_row)).c_str() : "");
    // The box gets the text after the cut, so that it matches edit_text and the comparison in
    // grid_value_box_changed finds no difference.
    gui_data_editor_set_value_box(g->edit_text, fmt_kind(grid_current_var_format(g).c_str()));
}

void grid_edit_text_changed(grid_state* g, const char* text)
{
    if (!g) return;
    de_copy_edit_text(g, text);
    de_toolbar_mirror_value(g->edit_text);
}

void grid_value_box_changed(grid_state* g, const char* text)
{
    bool cut = false;
    const std::string t = de_value_box_typed(text, &cut);
    if (cut) gui_beep();
    // A text equal to the edit text stops here, so a value that the grid itself put into the box
    // does not open the editor.
    if (!g || g->inactive || t == g->edit_text) return;
    de_copy_edit_text(g, t.c_str());
    if (!g->win || !g->win->set_editing) return;
    grid_scroll_to_current(g);
    g->editing = 1;
    if (g->win->place_edit_box) g->win->place_edit_box(g);
    g->win->set_editing(g, 1);
    if (g->win->load_edit_box) g->win->load_edit_box(g);
}

de_menu_context de_menu_context_of(const grid_state* g, bool clipboard_text)
{
    de_menu_context c{};
    c.sel = de_selection_of(g);
    c.clipboard_text = clipboard_text;
    c.one_column = g->sel_mode == GRID_SEL_NONE || g->sel_c1 == g->sel_c2;
    c.var = grid_col_to_var(g, g->cur_col);
    c.obs = grid_row_to_obs(g, g->cur_row);
    c.labels_hidden = !g->show_labels;
    c.filter_or_hidden = g->row_map_active || g->vars_hidden;
    return c;
}

bool grid_menu_choose(grid_state* g, int id, const std::string& item_text)
{
    if (!g || g->inactive) return false;
    if (id >= DE_ID_ASSIGN_FIRST && id <= DE_ID_ASSIGN_LAST) {
        // The choice counts as handled even when the commit queues nothing.
        grid_commit(g, de_menu_assign_value(item_text).c_str());
        return true;
    }
    if (id >= DE_ID_ATTACH_NONE && id <= DE_ID_ATTACH_LAST) {
        const std::string var = grid_current_var_name(g);
        // The "<None>" item's own text must not be taken for a label name, so it becomes an empty
        // one.
        const std::string label = id == DE_ID_ATTACH_NONE ? "" : item_text;
        if (!var.empty()) kern_type_command(de_attach_label_line(var.c_str(), label.c_str()).c_str(), 1);
        return true;
    }
    if (id == DE_ID_HIDE_LABELS) {
        g->show_labels = !g->show_labels;
        if (g->win && g->win->invalidate) g->win->invalidate(g);
        return true;
    }
    return false;
}
