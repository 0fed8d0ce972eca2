// The Haver import dialog's series list.
#include "gui/qt/dataeditor/haver_table_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include "gui/models/dataeditor/haver_import.h"

// Presents the rows of an hvi_state as a table, asking the hvi_ functions for counts, cells and
// check marks whenever the view needs them. Clicks, menu choices and header sorts go the other
// way: the view has an hvi_ function change the state, then tells the model. marks_changed() is
// enough when only ticks differ, while reload() is needed when the rows or their order do. Sorts
// and column toggles also emit rows_changed so that the dialog can update its other widgets.
qt_haver_series_model::qt_haver_series_model(hvi_state* st, QObject* parent)
    : QAbstractTableModel(parent), st_(st)
{
}

int qt_haver_series_model::rowCount(const QModelIndex& parent) const
{
    // Rows have no children: a valid parent is itself a cell, and only the root has rows.
    return parent.isValid() ? 0 : (int)hvi_rows(st_);
}

int qt_haver_series_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : HVI_COLUMNS;
}

QVariant qt_haver_series_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (index.column() == 0) {
        // The box is only drawn from this role. The model does not override setData, so ticking is
        // done by the view's mousePressEvent.
        if (role == Qt::CheckStateRole) return hvi_checked(st_, index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole) return QString::fromStdString(hvi_cell(st_, index.row(), index.column()));
    return {};
}

QVariant qt_haver_series_model::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= HVI_COLUMNS) return {};
    // Column 0's caption is too wide for it: the header shows a mark, the
    // caption is its tip.
    if (role == Qt::DisplayRole) return section == 0 ? QString("\u2713") : QString(hvi_columns[section].caption);
    if (role == Qt::ToolTipRole) return QString(hvi_columns[section].caption);
    return {};
}

void qt_haver_series_model::reload()
{
    // A model reset makes the view ask for the row count again, and it also drops the selection.
    beginResetModel();
    endResetModel();
}

void qt_haver_series_model::marks_changed()
{
    // Unlike a reset, dataChanged keeps the selection. The test is needed because an empty table
    // has no last row to name: rowCount() - 1 would be -1.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

qt_haver_table_view::qt_haver_table_view(hvi_state* st, QWidget* parent)
    : QTableView(parent), st_(st), model_(new qt_haver_series_model(st, this))
{
    setModel(model_);
    setObjectName("ImportHaverSeries");
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(true);
    // A clickable header with a visible indicator flips it on a click, and that signal drives
    // sort_changed.
    h->setSortIndicatorShown(true);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setStretchLastSection(true);
    for (int c = 0; c < HVI_COLUMNS; c++) h->resizeSection(c, hvi_columns[c].width);
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QHeaderView::customContextMenuRequested, this, &qt_haver_table_view::header_menu);
    connect(h, &QHeaderView::sortIndicatorChanged, this, &qt_haver_table_view::sort_changed);
}

void qt_haver_table_view::apply_shown()
{
    for (int c = 0; c < HVI_COLUMNS; c++) setColumnHidden(c, !st_->shown[c]);
}

void qt_haver_table_view::toggle_column(int c)
{
    hvi_toggle_column(st_, c);
    apply_shown();
    // The rows are read again as well as the columns, after the flags have changed.
    model_->reload();
    emit rows_changed();
}

void qt_haver_table_view::check_all(bool on)
{
    hvi_check_all(st_, on);
    model_->marks_changed();
}

void qt_haver_table_view::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton || !at.isValid()) {
        QTableView::mousePressEvent(e);
        return;
    }
    // The selection before the click changes it.
    std::vector<int> selected;
    // Qt promises no order for the selected rows, so they are sorted before being handed over.
    for (const QModelIndex& i : selectionModel()->selectedRows()) selected.push_back(i.row());
    std::sort(selected.begin(), selected.end());
    hvi_button_down(st_, at.row(), selected);
    if (at.column() != 0) {
        QTableView::mousePressEvent(e);
        return;
    }
    // A check box clicked inside the selection sets the whole selection and
    // keeps it; elsewhere the row alone, which the click then selects.
    const bool group = hvi_click_check(st_, at.row());
    model_->marks_changed();
    // In extended selection a plain click would reduce the selection to one row. With rows 2 to 5
    // selected, a click on row 3's box sets all four and must skip the base handler to leave them
    // selected.
    if (!group) QTableView::mousePressEvent(e);
}

void qt_haver_table_view::contextMenuEvent(QContextMenuEvent* e)
{
    if (!indexAt(e->pos()).isValid()) return;
    QMenu menu(this);
    QAction* all = menu.addAction("Check All");
    QAction* none = menu.addAction("Uncheck All");
    // A menu closed without a choice returns null, which matches neither action.
    QAction* chosen = menu.exec(e->globalPos());
    if (chosen == all) check_all(true);
    if (chosen == none) check_all(false);
}

void qt_haver_table_view::header_menu(const QPoint& at)
{
    QMenu menu(this);
    // The first three columns cannot be hidden, so the menu texts start at column 3: column 3 uses
    // entry 0, column 4 entry 1.
    for (int c = 3; c < HVI_COLUMNS; c++) {
        QAction* a = menu.addAction(hvi_column_menu[c - 3]);
        a->setCheckable(true);
        a->setChecked(st_->shown[c]);
        a->setData(c);
    }
    // The position arrives in the header's coordinates, while exec() wants screen coordinates.
    QAction* chosen = menu.exec(horizontalHeader()->mapToGlobal(at));
    if (chosen) toggle_column(chosen->data().toInt());
}

void qt_haver_table_view::sort_changed(int section, Qt::SortOrder order)
{
    // A negative section means the indicator was cleared, which leaves no column to sort by.
    if (section < 0) return;
    hvi_sort(st_, section, order == Qt::AscendingOrder);
    model_->reload();
    emit rows_changed();
}
