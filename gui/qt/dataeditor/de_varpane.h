// The Data Editor's Variables pane: every variable with a check box; the
// checked rows, in the pane's row order, are the grid's columns, so hiding,
// showing and reordering (by dragging or sorting) change only the grid.
// A click on a row moves the grid's cursor to that variable; the selection
// is what the Properties pane shows. The list is the column model's.
#pragma once

#include <functional>
#include <vector>

#include "gui/qt/panes/variables_pane.h"

class QMenu;
class qt_de_props_pane;
struct de_column_model;
struct grid_state;

// The context menu's commands.
enum {
    DE_VP_MOVE_CURSOR = 33231, DE_VP_HIDE = 33192, DE_VP_SHOW = 33191, DE_VP_SHOW_ONLY = 33193,
    DE_VP_SHOW_ALL = 33194, DE_VP_KEEP = 33197, DE_VP_DROP = 33196, DE_VP_RESET_ORDER = 33232,
    DE_VP_APPLY_ORDER = 33233, DE_VP_COPY = 33199, DE_VP_SELECT_ALL = 33211, DE_VP_SEND = 33206
};

class qt_de_varpane : public qt_varview_base {
    Q_OBJECT
public:
    // grid: the Data Editor's grid, or null while it has none.
    explicit qt_de_varpane(std::function<grid_state*()> grid, QWidget* parent = nullptr);
    ~qt_de_varpane() override;

    // Shows the rows of the grid's column model (call again after the
    // document made a new model; call with null before it frees one).
    void attach(de_column_model* columns);
    // After the document refreshed the column model: the rows shown again.
    void refresh_after_command();
    void set_properties(qt_de_props_pane* p) { props_ = p; }

    // The grid takes the checked rows in row order.
    void grid_follows();
    // The context menu for the selection (the actions carry the command ids
    // as data); null when the grid is not usable.
    QMenu* build_menu();
    void run_command(int id);
    // The selected list rows, in selection order.
    std::vector<int> selected_rows() const;

protected:
    void on_rows_context_menu(const QPoint& pos) override;
    void on_selection_changed() override;
    void on_order_changed() override;
    void on_item_click(const QModelIndex& index) override;
    void on_rows_moved() override;

private:
    grid_state* usable_grid() const;
    // A click outside the check box: the variable made visible when hidden,
    // then the grid's cursor goes to it.
    void move_cursor_to(int row);

    std::function<grid_state*()> grid_;
    varlist_model* own_ = nullptr;  // the base's list, shown while no column model is attached
    qt_de_props_pane* props_ = nullptr;
    bool restoring_ = false;  // the selection is being put back after a command
};

// The pane of a Data Editor frame (the frame docks it and attaches the model).
qt_de_varpane* de_varpane_create(QWidget* parent, std::function<grid_state*()> grid);
