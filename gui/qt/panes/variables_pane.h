// The Variables panes: the variables of the dataset in a table view over an
// adapter that asks the Variables model for every cell, with the filter
// bar, sorting by header clicks, check marks, column switches and the
// commands on the selected variables (keep, drop, order, copy). The base
// serves every Variables pane; the main window's pane adds the refresh
// after each command, pasting names into the paste target, typing into the
// Command window and the link to the Properties pane.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QWidget>

#include <vector>

#include "gui/qt/panes/pane_common.h"

#include "gui/models/panes/varlist_model.h"
#include "gui/models/panes/varlist_refresh.h"

class QLineEdit;
class QTableView;
class QTimer;
class QToolBar;
class QItemSelection;
class QKeyEvent;
class qt_properties_pane;
struct chg_detail;

// Columns as the report's item numbers, which are also the model's sort keys.
enum { VV_COL_CHECKED = 0, VV_COL_PASTE = 1, VV_COL_NAME = 2, VV_COL_LABEL = 3, VV_COL_TYPE = 4,
       VV_COL_FORMAT = 5, VV_COL_VLABEL = 6, VV_COLUMNS = 7 };

class qt_varview_base;

// The table the view shows; its column c is report item c.
class qt_varlist_table : public QAbstractTableModel {
    Q_OBJECT
public:
    qt_varlist_table(qt_varview_base* pane, QObject* parent) : QAbstractTableModel(parent), pane_(pane) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    void reset_rows();
    void redraw();
    // Repaints display positions first..last.
    void redraw_rows(int first, int last);
    void detach();

private:
    qt_varview_base* pane_;
    int rows_ = 0;  // the rows the view knows of, until the next reset
};

class qt_varview_base : public QWidget {
    Q_OBJECT
public:
    explicit qt_varview_base(bool filter_bar_default, QWidget* parent = nullptr);
    ~qt_varview_base() override;

    varlist_model* model() const { return m_; }
    QTableView* view() const { return view_; }
    QLineEdit* filter_edit() const { return edit_; }
    QToolBar* toolbar() const;
    qt_varlist_table* table() const { return table_; }

    void show_filter_bar(bool show);
    bool filter_bar_shown() const;
    void apply_filter(const QString& text);
    // Shows the model's rows again; the second keeps the selected positions.
    void repopulate();
    void refresh_keep_selection();
    void select_all();
    void set_match_type(int type);
    void toggle_match_case();
    void toggle_match_all();
    void toggle_column(int column);
    bool column_shown(int column) const { return shown_[column]; }
    void restore_column_defaults();
    // The columns shown now are those Restore Column Defaults brings back.
    void remember_column_defaults();
    // Accepts rows dropped inside the pane (a reordering), or not.
    void enable_row_drag_drop(bool accept_drops);
    bool accepts_drops() const { return accept_drops_; }
    // Reads and writes the pane's settings in the owning window's
    // preference section: filter options, filter bar, columns and font.
    void load_state(const char* section);
    void save_state(const char* section) const;

    // The cell under the mouse (row -1: none), which paints differently.
    int hover_row() const { return hover_row_; }
    int hover_column() const { return hover_col_; }
    void clear_hover() { hover_row_ = hover_col_ = -1; }
    // The selected display positions, in selection order.
    std::vector<int> selected_positions() const { return sel_.order; }
    void select_positions(const std::vector<int>& positions);
    // The commands on the selection.
    void keep_selected();
    void drop_selected();
    void apply_order_to_dataset();
    void copy_varlist();
    void send_varlist_to_command_window();
    void choose_list_font();
    // A drop at the insert position moves the selected rows there.
    void rows_dropped(int insert_position);

protected:
    // What the derived panes give meaning to.
    virtual void on_rows_context_menu(const QPoint& pos) { (void)pos; }
    virtual bool on_list_sys_key(int key) { (void)key; return false; }
    virtual void on_selection_changed() {}
    virtual void on_order_changed() {}
    virtual void on_item_click(const QModelIndex& index) { (void)index; }
    virtual void on_item_dbl_click(const QModelIndex& index) { (void)index; }
    virtual bool on_list_char(QKeyEvent* k) { (void)k; return false; }
    virtual void on_rows_moved() {}
    bool eventFilter(QObject* obj, QEvent* ev) override;
    // The selected names, each followed by a space.
    std::string selected_names_list() const;
    // Queues a command line whole (beeping when the queue cannot take it).
    static void queue_command(const std::string& line);

    varlist_model* m_ = nullptr;
    QTableView* view_ = nullptr;

private:
    void filter_edited();
    void filter_timer_fired();
    void header_clicked(int section);
    void header_menu(const QPoint& pos);
    void selection_changed(const QItemSelection& selected, const QItemSelection& deselected);
    void clicked(const QModelIndex& index);
    void fill_config_menu();
    void show_columns();
    void set_hover(int row, int column);

    qt_varlist_table* table_ = nullptr;
    QToolBar* bar_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QTimer* timer_ = nullptr;
    QString last_edit_, filter_;
    int match_type_ = 0;
    bool match_case_ = false, match_all_ = false;
    bool shown_[VV_COLUMNS] = {true, true, true, true, false, false, false};
    bool default_shown_[VV_COLUMNS] = {};
    QFont default_font_;  // the list's font as built: the font of a preference set without one
    bool offers_paste_ = true;
    bool filter_bar_default_ = false;
    bool accept_drops_ = false;
    int focused_var_ = 0;                    // variable number of the focused row
    pane_selection_order sel_;               // the selected positions, in selection order
    std::vector<int> pressed_sel_;           // the selection when the button went down
    bool pressed_in_sel_ = false;            // the pressed row was part of it
    bool batch_ = false;                     // rows are being selected one by one
    int hover_row_ = -1, hover_col_ = -1;    // the cell under the mouse
    int sort_column_ = -1;                   // the column the header shows sorted
    bool column_ascending_[VV_COLUMNS] = {true, true, true, true, true, true, true};
};

// The main window's Variables pane.
class qt_variables_pane : public qt_varview_base {
    Q_OBJECT
public:
    explicit qt_variables_pane(QWidget* parent = nullptr);
    ~qt_variables_pane() override;

    // After a command: the rows read again, the selected positions kept (none
    // after a replaced dataset), the selection given to the Properties pane.
    void refresh_after_command();
    // Sends the selected names to the paste target.
    void paste_selected();
    void send_selection_to_properties();
    void set_properties(qt_properties_pane* p) { props_ = p; }
    bool is_focus_at_last_row() const;
    // A refresh is waiting for the event loop.
    bool refresh_pending() const;

protected:
    void on_rows_context_menu(const QPoint& pos) override;
    bool on_list_sys_key(int key) override;
    void on_selection_changed() override;
    void on_item_click(const QModelIndex& index) override;
    void on_item_dbl_click(const QModelIndex& index) override;
    bool on_list_char(QKeyEvent* k) override;
    void on_rows_moved() override;

private:
    qt_properties_pane* props_ = nullptr;
    bool suppress_next_click_ = false;
    vl_refresh changes_{};  // the dataset's notices heard for the list
};
