// The Data Editor's Variables pane.
#include "gui/qt/dataeditor/de_varpane.h"

#include <QMenu>
#include <QTableView>

#include <memory>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/de_varpane.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/qt/dataeditor/de_props_pane.h"

// Lets a list of variables drive the grid and the Properties pane. Once attached, the pane works
// on the column model's list itself, not on a copy, so a check mark or a moved row changes that
// list first and the grid is then told to follow. Selection changes go to the Properties pane
// instead. Actions on the grid pass through usable_grid, which refuses unless pane and grid share
// one list, so they have no effect before attach has been given the grid's columns.
qt_de_varpane::qt_de_varpane(std::function<grid_state*()> grid, QWidget* parent)
    : qt_varview_base(false, parent), grid_(std::move(grid))
{
    // The list the base class set up is remembered, as a fallback while no column model is
    // attached and to be put back on destruction.
    own_ = m_;
    // Rows may be dropped back into the pane: dragging reorders the columns.
    enable_row_drag_drop(true);
    // This pane has no one-click paste column.
    if (column_shown(VV_COL_PASTE)) toggle_column(VV_COL_PASTE);
    // Called after the paste column is switched off, so that the remembered defaults leave it
    // hidden.
    remember_column_defaults();
}

// The base destructor runs after this body, so by then m_ must point to the base's own list again.
qt_de_varpane::~qt_de_varpane()
{
    // The column model's list belongs to the column model.
    m_ = own_;
}

void qt_de_varpane::attach(de_column_model* columns)
{
    // A null model, or one without a list, brings the pane back to its own list. This must happen
    // before a column model is freed, or m_ would keep pointing into it.
    m_ = columns && columns->list ? columns->list : own_;
    repopulate();
}

void qt_de_varpane::refresh_after_command()
{
    // The selection put back is no choice of the user's: the Properties pane
    // keeps following what it followed (the grid, or the rows picked here).
    restoring_ = true;
    refresh_keep_selection();
    restoring_ = false;
}

grid_state* qt_de_varpane::usable_grid() const
{
    grid_state* g = grid_ ? grid_() : nullptr;
    // The last test compares the lists because row numbers mean something only within one list:
    // rows picked in another list would name the wrong variables in the grid.
    if (!g || g->inactive || !g->columns || g->columns->list != m_) return nullptr;
    return g;
}

std::vector<int> qt_de_varpane::selected_rows() const
{
    std::vector<int> rows;
    // Positions count the rows as displayed, and vl_row_at turns them into rows of the list. With
    // 5 rows shown, positions 0 to 4 are translated and others are dropped.
    for (int p : selected_positions())
        if (p >= 0 && p < m_->ops.vl_shown_count(m_)) rows.push_back(m_->ops.vl_row_at(m_, p));
    return rows;
}

void qt_de_varpane::grid_follows()
{
    if (grid_state* g = usable_grid()) de_varpane_grid_follows(g);
}

void qt_de_varpane::on_order_changed()
{
    grid_follows();
}

void qt_de_varpane::on_rows_moved()
{
    grid_follows();
}

void qt_de_varpane::on_selection_changed()
{
    if (props_ && !restoring_) props_->follow_pane(selected_rows());
}

void qt_de_varpane::move_cursor_to(int row)
{
    grid_state* g = usable_grid();
    if (!g || row < 0) return;
    // A hidden variable is first made visible and the grid brought up to date, so that its column
    // is there when grid_goto_var is asked to go to it.
    if (!m_->ops.vl_checked(m_, row)) {
        m_->ops.vl_set_checked(m_, 1, row);
        de_varpane_grid_follows(g);
    }
    table()->redraw();
    grid_goto_var(g, m_->ops.vl_name(m_, row));
}

void qt_de_varpane::on_item_click(const QModelIndex& index)
{
    // A click below the last shown row is ignored, since vl_row_at has no row for it.
    if (!index.isValid() || index.row() >= m_->ops.vl_shown_count(m_)) return;
    if (index.column() == VV_COL_CHECKED) {
        grid_follows();  // the check mark changed
        // Returning here lets the user tick variables without moving the grid's cursor.
        return;
    }
    move_cursor_to(m_->ops.vl_row_at(m_, index.row()));
}

QMenu* qt_de_varpane::build_menu()
{
    grid_state* g = usable_grid();
    if (!g) return nullptr;
    // The states are taken once, when the menu is built. run_command therefore checks the grid,
    // the edit mode and the number of rows again.
    const de_varpane_menu s = de_varpane_menu_states(g, selected_rows());
    auto* menu = new QMenu(this);
    // The helper captures by reference as it is used only inside this method; the triggered
    // handler outlives it and so takes id by value.
    auto add = [&](const char* text, int id, bool enabled) {
        QAction* a = menu->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, id] { run_command(id); });
    };
    add("Move Cursor to Variable", DE_VP_MOVE_CURSOR, s.move_cursor);
    menu->addSeparator();
    add("Hide Selected Variables", DE_VP_HIDE, s.hide);
    add("Show Selected Variables", DE_VP_SHOW, s.show);
    add("Show Only Selected Variables", DE_VP_SHOW_ONLY, true);
    add("Show All Variables", DE_VP_SHOW_ALL, s.show_all);
    menu->addSeparator();
    add("Keep Only Selected Variables", DE_VP_KEEP, s.keep_drop);
    add("Drop Selected Variables", DE_VP_DROP, s.keep_drop);
    menu->addSeparator();
    add("Reset Order to Dataset", DE_VP_RESET_ORDER, s.order);
    add("Apply Modified Order to Dataset", DE_VP_APPLY_ORDER, s.order);
    menu->addSeparator();
    add("Copy Varlist\tCtrl+C", DE_VP_COPY, true);
    add("Select All\tCtrl+A", DE_VP_SELECT_ALL, true);
    add("Send Varlist to Command Window", DE_VP_SEND, true);
    return menu;
}

void qt_de_varpane::on_rows_context_menu(const QPoint& pos)
{
    if (!view()->indexAt(pos).isValid()) return;
    // exec returns when the menu closes, and the unique_ptr then deletes it. Otherwise each right
    // click would leave another menu behind as a child of the pane.
    std::unique_ptr<QMenu> menu(build_menu());
    if (menu) menu->exec(view()->viewport()->mapToGlobal(pos));
}

void qt_de_varpane::run_command(int id)
{
    grid_state* g = usable_grid();
    if (!g) return;
    // The rows are collected before the switch, so each case works on the selection as it was when
    // the command started.
    const std::vector<int> rows = selected_rows();
    // The visible flags changed: the report shows them and the grid follows.
    auto flags_changed = [&] {
        table()->redraw();
        de_varpane_grid_follows(g);
    };
    switch (id) {
    case DE_VP_MOVE_CURSOR:
        // With no row or several there is no single target, and the cursor stays where it is.
        if (rows.size() == 1) move_cursor_to(rows[0]);
        break;
    case DE_VP_HIDE:
        de_varpane_set_visible(m_, rows, 0);
        flags_changed();
        break;
    case DE_VP_SHOW:
        de_varpane_set_visible(m_, rows, 1);
        flags_changed();
        break;
    case DE_VP_SHOW_ONLY:
        de_varpane_show_only(m_, rows);
        flags_changed();
        break;
    case DE_VP_SHOW_ALL:
        de_varpane_show_all(m_);
        flags_changed();
        break;
    case DE_VP_KEEP:
        // Keep and drop change the dataset, so they are refused in browse mode even if the call
        // did not come from the menu.
        if (g->editable) keep_selected();
        break;
    case DE_VP_DROP:
        if (g->editable) drop_selected();
        break;
    case DE_VP_RESET_ORDER:
        de_varpane_reset_order(m_);
        // The grid takes the reset order first, then the pane is filled again. The explicit
        // on_selection_changed at the end brings the Properties pane in line with whatever is
        // selected after that.
        de_varpane_grid_follows(g);
        repopulate();
        on_selection_changed();
        break;
    case DE_VP_APPLY_ORDER:
        apply_order_to_dataset();
        on_selection_changed();
        break;
    case DE_VP_COPY:
        copy_varlist();
        break;
    case DE_VP_SELECT_ALL:
        select_all();
        break;
    case DE_VP_SEND:
        send_varlist_to_command_window();
        break;
    default:
        break;
    }
}

qt_de_varpane* de_varpane_create(QWidget* parent, std::function<grid_state*()> grid)
{
    return new qt_de_varpane(std::move(grid), parent);
}
