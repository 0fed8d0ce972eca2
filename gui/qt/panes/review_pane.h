// The Review pane: the commands entered so far, one row each with its
// number, its text and, when it failed, its return code in red. A table
// view over an adapter that asks the history model for every cell; a
// toolbar with the filter box, the button that hides failed commands and
// the configuration menu. New commands come from the interpreter's review
// ring through its change notices.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <vector>

#include "gui/qt/panes/pane_common.h"

#include "gui/models/panes/review_model.h"
#include "gui/models/panes/review_refresh.h"

class QLineEdit;
class QTableView;
class QTimer;
class QToolBar;
class QAction;
class QItemSelection;

// The table the view shows: rows and cells read from the model when painted.
class qt_review_table : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit qt_review_table(review_model* m, QObject* parent = nullptr) : QAbstractTableModel(parent), m_(m) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    // The rows changed in number: the view reads them all again.
    void reset_rows();
    // Same number of rows: the view repaints them.
    void redraw();
    // Lets go of the model (the pane is about to destroy it).
    void detach();

private:
    review_model* m_;
    int rows_ = 0;  // the rows the view knows of, until the next reset
};

class qt_review_pane : public QWidget {
    Q_OBJECT
public:
    explicit qt_review_pane(QWidget* parent = nullptr);
    ~qt_review_pane() override;

    review_model* model() const { return m_; }
    QTableView* view() const { return view_; }
    QLineEdit* filter_edit() const { return edit_; }
    QToolBar* toolbar() const;
    qt_review_table* table() const;

    // The interpreter's side: the newest command ended with rc; the limit
    // changed.
    void set_last_return_code(int rc);
    void set_limit(int n);
    // Shows the model's rows again, keeping the selection or following the
    // last row.
    void refresh_from_model();
    void apply_filter(const QString& text);
    void show_filter_bar(bool show);
    bool filter_bar_shown() const;
    void set_match_type(int type);
    void toggle_match_case();
    void toggle_match_all();
    void toggle_hide_errors();
    int match_type() const;

    // The selected rows in the order they were selected.
    std::vector<int> selected_rows() const;
    // The pane's commands.
    void copy_selected();
    void cut_selected();
    void delete_selected();
    void select_all();
    void clear_all();
    void do_selected();
    void send_to_doedit();
    void save_all();
    void save_selected();
    // Writes the rows into the file (the dialog's part done): false after
    // the message when the file could not be written.
    bool save_rows_to(const std::vector<int>& rows, const QString& path);
    void choose_font();
    void restore_column_defaults();
    // Reads and writes the pane's settings in the owning window's
    // preference section: the filter options, whether the filter bar shows,
    // the columns' state and the font.
    void load_state(const char* section);
    void save_state(const char* section) const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void on_review_added(int count);
    void filter_edited();
    void filter_timer_fired();
    void header_clicked(int section);
    void selection_changed(const QItemSelection& selected, const QItemSelection& deselected);
    void row_clicked(const QModelIndex& index);
    void row_double_clicked(const QModelIndex& index);
    void rows_menu(const QPoint& pos);
    void header_menu(const QPoint& pos);
    void save_dialog(bool all);
    void select_rows(const std::vector<int>& rows);
    void fill_config_menu();

    review_model* m_ = nullptr;
    qt_review_table* table_ = nullptr;
    QTableView* view_ = nullptr;
    QToolBar* bar_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QAction* errors_ = nullptr;
    QTimer* timer_ = nullptr;
    QString last_edit_;      // the filter text when the timer last read it
    QString filter_;         // the text last given to apply_filter
    int match_type_ = 0;
    bool match_case_ = false, match_all_ = false, hide_errors_ = false;
    int sort_column_ = -1;                   // the column the header shows sorted, -1 none
    bool column_ascending_[3] = {true, true, true};  // each column's direction
    pane_selection_order sel_;               // the selected rows, in selection order
    rv_refresh changes_{};                   // the interpreter's notices for the pane
};
