// The Variables Manager: a top-level window listing the variables of the
// dataset in memory (a table view over the list model, which reads the
// variable tables per cell, with the group box above it), with a filter
// box, a status bar (busy text and "Vars:" count), the docked "Variable
// Properties" panel, and the notes dialog and value-label manager it owns. It never changes the dataset
// itself: every change is a command queued echoed, and the list is read
// again after the command has run.
#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <string>
#include <vector>

#include "gui/models/varmanager/varmanage_list.h"
#include "gui/models/varmanager/varmanage_refresh.h"
#include "gui/qt/panes/pane_common.h"
#include "gui/qt/varmanager/notes_dialog.h"
#include "gui/qt/varmanager/varprop_panel.h"
#include "gui/qt/varmanager/vlabel_dialogs.h"

class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;

// The table model over the list: rows and cells come from the list, which
// reads the interpreter's tables each time a cell is asked for.
class qt_varmanage_model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit qt_varmanage_model(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;
    // Groups the rows by a column (-1: no grouping).
    void group_by(int col);

    // Reads the variables again: rows overwritten in place, added or removed
    // at the end (a grouped list is laid out again); the filter, the sort and
    // the grouping kept.
    void refresh();
    void set_filter(const QString& text);
    void clear_sort();
    vml_list* list() { return &list_; }
    const vml_list* list() const;

private:
    // A change of the rows' order, the persistent indexes moved with their variables.
    void relayout(const std::function<void()>& change);
    vml_list list_;
};

class qt_varmanager_window : public QMainWindow, public varprop_source {
    Q_OBJECT
public:
    qt_varmanager_window();
    ~qt_varmanager_window() override;

    // The busy state: "Busy [Browse Only]" and the panel disabled, or
    // "Ready" and the panel enabled.
    void set_busy(bool busy);
    bool busy() const;
    // The list, the open dialogs read again (after a command that changed them).
    void refresh_all();
    // The notes dialog for a variable (empty: the data) and the value-label
    // manager; the busy message while the interpreter runs a command.
    void open_notes_dialog(const std::string& name);
    void open_value_label_manager();
    // Applies the filter box's text now (as the filter timer does).
    void apply_filter_now();

    // The selected variables' names in selection order.
    std::vector<std::string> selected_names() const;
    // The list's commands (the context menu's items).
    void keep_or_drop(int keep);
    void copy_varlist();
    // Ctrl+Shift+C: the selected rows as text, a line each.
    void copy_rows();
    void send_varlist();
    void select_all();

    // varprop_source, for the panel.
    std::vector<varprop_row> varprop_selected_rows() const override;
    void varprop_step(int delta) override;
    void varprop_manage_value_labels() override;
    void varprop_manage_notes(const std::string& name) override;

    QTableView* view() const;
    qt_varmanage_model* model() const;
    QLineEdit* filter_box() const;
    QLabel* busy_label() const;
    QLabel* vars_label() const;
    qt_varprop_panel* panel() const { return panel_; }
    QDockWidget* panel_dock() const;
    qt_notes_dialog* notes_dialog() const;
    qt_vlabel_manager* value_label_manager() const;
    QTimer* filter_timer();
    // The list as printed: its shown columns and rows, in display order.
    QString print_html() const;
    // The columns shown, in their order on screen ("#" left out).
    std::vector<int> shown_columns() const;
    // Prints the list on the printer (File > Print and Print Preview).
    void print_to(class QPrinter* printer) const;

    // The row context menu as it would be shown now (its actions' states).
    QMenu* build_row_menu();
    // The list grouped by a column (-1: no grouping), as a column dropped on
    // the group box asks; and a removable column taken off the list, as one
    // dragged off the header asks.
    void group_by(int col);
    void hide_column(int col);
    class vm_group_box* group_box() const;
    // The docking layout and the list's column state, saved and restored.
    void save_layout_now();
    void load_layout_now();
    // Stores the list's column state as built as the default one.
    void save_default_columns();
    // Takes the sorting off: the rows in dataset order.
    void show_dataset_order();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void after_command();
    void update_count();
    void fill_panel();
    void row_menu(const QPoint& at);
    void header_menu(const QPoint& at);
    void header_clicked(int section);
    // Starts the selection order again from the selection as it stands (the rows moved).
    void reseed_order();
    void update_spans();
    // The filter in force applied again over the columns shown now.
    void refilter();

    QTableView* view_ = nullptr;
    class vm_group_box* group_box_ = nullptr;
    qt_varmanage_model* model_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QLabel* busy_label_ = nullptr;
    QLabel* vars_label_ = nullptr;
    QDockWidget* dock_ = nullptr;
    qt_varprop_panel* panel_ = nullptr;
    QPointer<qt_notes_dialog> notes_;
    QPointer<qt_vlabel_manager> vlabels_;
    QTimer filter_timer_;
    QString applied_filter_;
    pane_selection_order order_;
    bool busy_ = false;
    bool forget_selection_ = false;  // the next refresh starts without a selection
    vm_refresh changes_{};           // the dataset's notices that change the window
};

// Opens the window, or brings it forward: 0 (111 when it cannot be made).
int gui_varmanage_open();
// When w belongs to the Variables Manager and its panel holds unapplied
// edits, asks (Yes, No, Cancel) with the text and caption; Yes applies.
// 2 for Cancel or a failed apply, 6 Yes, 7 No, 0 when nothing was pending.
int gui_varmanage_confirm_pending(const char* text, const char* caption, QWidget* w);
// Told by the front end when the interpreter becomes busy or idle.
void qt_varmanage_set_busy(bool busy);
// The notes dialog and the value-label manager of the main window (opened
// by notes_dlg and labeldefine_dlg), and the busy refusal of the user's
// own actions in the Variables Manager.
void qt_main_notes_dialog(const std::string& name);
void qt_main_value_label_manager();
bool qt_varmanage_refuse_when_busy();
// Fills the hooks and the tool-window entry of the Variables Manager.
void qt_varmanager_install();
