// The Variables Manager window, its list's commands and the ways in.
#include "gui/qt/varmanager/varmanager_window.h"
#include "gui/qt/menus/qt_menu_mark.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "gui/models/menus/tool_windows.h"
#include "gui/models/varmanager/ve_prefs.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/print_dialog.h"
#include "gui/qt/shell/print_file.h"
#include "gui/qt/shell/time_notes.h"
#include "gui/qt/varmanager/notes_dialog.h"
#include "gui/qt/varmanager/vm_columns.h"
#include "gui/qt/varmanager/vlabel_dialogs.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"

namespace {

// Runs the variable list window: a table model over a vml_list, a properties panel in a dock, and
// the functions through which the rest of the program opens and refreshes them. User actions
// become typed commands, and the list changes when a queued after_command finds something to take.
// Sorting, filtering and grouping rearrange the vml_list inside the model, after which the window
// reseeds its selection order. Edits pending in the panel are offered for applying before the
// user's selection changes, a Manage dialog or closing. Placement and layout travel through the
// callbacks in g_ve_window.
const char kTitle[] = "Variables Manager";
const char kBusyText[] = "Busy [Browse Only]";
const char kReadyText[] = "Ready";
const char kBusyMessage[] =
    "The dialog you have requested cannot be used while Orvex is busy.\n"
    "Please try again when Orvex has finished processing the current command.";
const char kPendingClose[] =
    "One or more variable properties have been modified. To prevent losing these changes they must be "
    "applied now.\n\nDo you want to apply the changes?";
const char kPendingSelection[] =
    "One or more properties for the selected variable(s) have been modified.\n\nDo you want to apply the changes?";
// Pixel widths indexed by logical column, used when the window is built and again when Restore
// Column Defaults finds no usable saved state.
const int kWidths[VML_COLUMNS] = {15, 40, 95, 160, 70, 80, 100, 80};
// The column state as first built, among the saved defaults.
const char* const kDefaultColumns = "VarManageCtrlDefaultState";
enum { VM_PANEL_WIDTH = 255 };

// QPointers turn null when their object is destroyed, so a dialog or window that deletes itself on
// close leaves no dangling pointer, and a null test tells whether to make a new one.
QPointer<qt_varmanager_window> g_vm_window;
QPointer<qt_notes_dialog> g_main_notes;
QPointer<qt_vlabel_manager> g_main_vlabels;

QString vm_q(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// The selection model of the list: a change of the selection asks first
// about unapplied property edits, and Cancel keeps the selection.
class vm_selection_model : public QItemSelectionModel {
public:
    vm_selection_model(QAbstractItemModel* m, qt_varmanager_window* w) : QItemSelectionModel(m), w_(w) {}
    void select(const QModelIndex& i, SelectionFlags f) override
    {
        if (allowed()) QItemSelectionModel::select(i, f);
    }
    void select(const QItemSelection& s, SelectionFlags f) override
    {
        if (allowed()) QItemSelectionModel::select(s, f);
    }
    bool quiet = false;  // changes made by the window itself do not ask

private:
    // Decides whether a selection change may go through. Without pending edits it passes silently.
    // Otherwise Yes and No both let it pass, while Cancel, which also stands for a Yes whose apply
    // failed, blocks it.
    bool allowed()
    {
        if (quiet || asking_ || !w_->panel() || !w_->panel()->has_changes()) return true;
        // The question runs its own event loop and may apply edits; a selection change arriving
        // meanwhile passes instead of opening a second question.
        asking_ = true;
        const int r = gui_varmanage_confirm_pending(kPendingSelection, "Warning (Selection Change)", w_);
        asking_ = false;
        return r != GUI_ID_CANCEL;
    }
    qt_varmanager_window* w_;
    bool asking_ = false;
};

}  // namespace

// ---- the model ----

qt_varmanage_model::qt_varmanage_model(QObject* parent) : QAbstractTableModel(parent) { vml_refresh(&list_); }

int qt_varmanage_model::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must report 0.
    return parent.isValid() ? 0 : vml_row_count(&list_);
}

int qt_varmanage_model::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : VML_COLUMNS; }

QVariant qt_varmanage_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    // The text is asked for on each call and not kept here, so a repaint is enough to show a
    // changed label or format.
    if (role == Qt::DisplayRole) return vm_q(vml_cell(&list_, index.row(), index.column()));
    // A group row spans the list (the view's span) in bold on its own shade.
    if (vml_is_group_row(&list_, index.row())) {
        if (role == Qt::FontRole) {
            QFont f = QApplication::font();
            f.setBold(true);
            return f;
        }
        if (role == Qt::BackgroundRole) return QApplication::palette().color(QPalette::AlternateBase);
        return {};
    }
    if (role == Qt::TextAlignmentRole && index.column() == VML_COL_ORDER)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant qt_varmanage_model::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(vml_column_title(section));
    // The tip describes what a click there does: header_clicked clears the sorting for this
    // column.
    if (role == Qt::ToolTipRole && section == VML_COL_MARK) return QString("Show Variables in Dataset Order");
    return {};
}

Qt::ItemFlags qt_varmanage_model::flags(const QModelIndex& index) const
{
    // Group rows are not selected: the list's commands take variables only.
    if (vml_is_group_row(&list_, index.row())) return Qt::ItemIsEnabled;
    return QAbstractTableModel::flags(index);
}

void qt_varmanage_model::group_by(int col)
{
    // Grouping adds or removes group rows anywhere in the list, so the model is reset. That
    // empties the selection without a change signal, which is why the window's group_by reseeds
    // its order and fills the panel itself.
    beginResetModel();
    vml_group_by(&list_, col);
    endResetModel();
}

// Runs a reordering while keeping persistent indexes, and so the selection, on the same entries.
// The old row list is copied before the change, and each old index is looked up by its entry in
// the new list. With rows {0, 1, 2} becoming {2, 0, 1}, an index at row 0 held entry 0 and moves
// to row 1. An entry that is gone yields an invalid index.
void qt_varmanage_model::relayout(const std::function<void()>& change)
{
    emit layoutAboutToBeChanged();
    const std::vector<int32_t> before = list_.rows;
    change();
    // The selection and the current row stay on their variables as the rows move.
    std::unordered_map<int32_t, int> where;
    for (size_t r = 0; r < list_.rows.size(); r++) where[list_.rows[r]] = (int)r;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& i : from) {
        auto it = i.row() < (int)before.size() ? where.find(before[(size_t)i.row()]) : where.end();
        to << (it != where.end() ? index(it->second, i.column()) : QModelIndex());
    }
    // Has to come before layoutChanged, since views and the selection model read the moved indexes
    // when that signal arrives.
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

void qt_varmanage_model::sort(int column, Qt::SortOrder order)
{
    // Goes through relayout rather than a model reset, so sorting keeps the selected variables
    // selected.
    relayout([&] { vml_sort(&list_, column, order == Qt::AscendingOrder); });
}

void qt_varmanage_model::clear_sort()
{
    relayout([&] { vml_clear_sort(&list_); });
}

void qt_varmanage_model::set_filter(const QString& text)
{
    // The filter is worked out on a copy, so views still see the old rows until the reset has been
    // announced.
    vml_list next = list_;
    vml_set_filter(&next, text.toUtf8().constData());
    beginResetModel();
    list_ = std::move(next);
    endResetModel();
}

void qt_varmanage_model::refresh()
{
    // The positions are read again; rows past the old end are inserted,
    // surplus rows removed at the end, and every other row is told that its
    // cells changed (they are read from the tables when painted).
    vml_list next = list_;
    vml_refresh(&next);
    const int before = vml_row_count(&list_), after = vml_row_count(&next);
    // Group rows can appear or vanish in the middle of the list, which the append and trim steps
    // below cannot describe, so a grouped list is reset.
    if (list_.group_col >= 0) {
        beginResetModel();
        list_ = std::move(next);
        endResetModel();
        return;
    }
    if (after > before) {
        // The list is swapped between the begin and end calls, because the row count must change
        // exactly there. Going from 5 rows to 8 announces rows 5 to 7.
        beginInsertRows({}, before, after - 1);
        list_ = std::move(next);
        endInsertRows();
    } else if (after < before) {
        // Surplus rows are reported at the end whichever variable went: from 8 rows to 5, rows 5
        // to 7 are removed and the remaining ones are repainted with new content.
        beginRemoveRows({}, after, before - 1);
        list_ = std::move(next);
        endRemoveRows();
    } else {
        list_ = std::move(next);
    }
    // Views repaint the kept rows on this signal. An empty list is skipped, since it has no first
    // or last cell to name.
    if (after > 0) emit dataChanged(index(0, 0), index(after - 1, VML_COLUMNS - 1), {Qt::DisplayRole});
}

// ---- the window ----

qt_varmanager_window::qt_varmanager_window() : QMainWindow(nullptr)
{
    // Closing deletes the window, so the next opening builds it afresh and restores its layout
    // from the preferences.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setObjectName("VariablesManager");

    qt_menu_bar_mark(menuBar());
    QMenu* file = menuBar()->addMenu("&File");
    // The printer the other windows print with: the choices of one job stay
    // for the next, and without a print system it prints to a PDF file.
    file->addAction("Print...", this, [this] {
        QPrinter* printer = qt_print_printer();
        if (!qt_print_dialog_run(printer, this)) return;
        // Nothing is printed when the dialog returns false or the output is not ready; finish is
        // called after the document has been printed.
        qt_print_file out(printer);
        if (!out.ready()) return;
        print_to(printer);
        out.finish(true);
    });
    file->addAction("Print Preview", this, [this] {
        QPrintPreviewDialog d(qt_print_printer(), this);
        // The preview asks for the pages again when its settings change, and print_to builds the
        // document anew for the printer it is given.
        connect(&d, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { print_to(p); });
        qt_print_modal_exec(&d, this);
    });
    file->addAction("Page Setup...", this, [this] {
        QPageSetupDialog d(qt_print_printer(), this);
        qt_print_modal_exec(&d, this);
    });
    // The printer and its settings chosen for the next job, without printing.
    file->addAction("Print Setup...", this, [this] {
        qt_print_dialog_run(qt_print_printer(), this,
                            [](QPrintDialog* d) { d->setWindowTitle(QStringLiteral("Print Setup")); });
    });
    file->addSeparator();
    file->addAction("Close", this, &QWidget::close);

    QToolBar* bar = addToolBar("Filter");
    // saveState and restoreState find toolbars and docks by object name, so changing this name, or
    // the dock's, makes saved layouts miss them.
    bar->setObjectName("Filter");
    filter_ = new QLineEdit(bar);
    filter_->setPlaceholderText("Enter filter text here");
    filter_->setFixedWidth(180);
    bar->addWidget(filter_);

    model_ = new qt_varmanage_model(this);
    view_ = new QTableView(this);
    auto* header = new vm_header(view_);
    view_->setHorizontalHeader(header);
    view_->setModel(model_);
    auto* sel = new vm_selection_model(model_, this);
    // Comes after setModel, which installs a selection model of its own. The connections below use
    // this one, so it must be in place before them.
    view_->setSelectionModel(sel);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->setWordWrap(false);
    QHeaderView* h = view_->horizontalHeader();
    h->setStretchLastSection(false);
    h->setSectionsMovable(true);
    h->setSortIndicatorShown(true);
    // Section -1 shows no arrow: the list starts in dataset order. The view's built-in sorting is
    // not used; header_clicked sorts the model and sets the arrow.
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setSectionsClickable(true);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    h->setMinimumSectionSize(10);
    for (int c = 0; c < VML_COLUMNS; c++) h->resizeSection(c, kWidths[c]);
    view_->setColumnHidden(VML_COL_ORDER, true);
    // Lets the window handle Ctrl+C, Ctrl+Shift+C and Ctrl+A before the table acts on them.
    view_->installEventFilter(this);
    // The group box above the list: a column dropped on it groups the list;
    // a removable column dragged off the header elsewhere leaves the list.
    group_box_ = new vm_group_box(this);
    group_box_->group_by = [this](int col) { group_by(col); };
    group_box_->ungroup = [this] { group_by(-1); };
    header->dropped_off = [this](int col) { hide_column(col); };
    auto* list_area = new QWidget(this);
    auto* column = new QVBoxLayout(list_area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(group_box_);
    column->addWidget(view_, 1);
    setCentralWidget(list_area);
    // Spans are tied to row numbers, so they are rebuilt whenever a reset or a new layout moves
    // the group rows.
    connect(model_, &QAbstractItemModel::modelReset, this, &qt_varmanager_window::update_spans);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &qt_varmanager_window::update_spans);

    busy_label_ = new QLabel(kReadyText, this);
    vars_label_ = new QLabel("Variables", this);
    vars_label_->setContentsMargins(10, 0, 10, 0);
    statusBar()->addWidget(busy_label_, 1);
    statusBar()->addPermanentWidget(vars_label_);

    dock_ = new QDockWidget("Variable Properties", this);
    dock_->setObjectName("VariableProperties");
    panel_ = new qt_varprop_panel(dock_);
    dock_->setWidget(panel_);
    dock_->setMinimumWidth(VM_PANEL_WIDTH);
    // The panel can widen up to the base width times the pixel ratio: at 1.5 the range is 255 to
    // 382, and at 1.0 the width is fixed at 255.
    dock_->setMaximumWidth((int)(VM_PANEL_WIDTH * std::max(1.0, devicePixelRatioF())));
    addDockWidget(Qt::RightDockWidgetArea, dock_);

    // Each keystroke restarts the single-shot timer, so the list is filtered once typing pauses
    // and not for every letter.
    connect(filter_, &QLineEdit::textChanged, this, [this] { filter_timer_.start(vml_filter_delay_ms()); });
    filter_timer_.setSingleShot(true);
    connect(&filter_timer_, &QTimer::timeout, this, &qt_varmanager_window::apply_filter_now);
    connect(sel, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) {
                // order_ records the sequence in which rows were selected, which selected_names
                // later uses for the variable list.
                order_.apply(s, d, view_->selectionModel());
                fill_panel();
            });
    connect(view_, &QWidget::customContextMenuRequested, this, &qt_varmanager_window::row_menu);
    connect(h, &QWidget::customContextMenuRequested, this, &qt_varmanager_window::header_menu);
    connect(h, &QHeaderView::sectionClicked, this, &qt_varmanager_window::header_clicked);

    // The callback only posts after_command to the event loop, so the refresh does not run inside
    // whatever reported the change. Posting to the window itself also drops the call if the window
    // is destroyed first.
    vm_refresh_watch(&changes_, [](void* self) {
        auto* w = static_cast<qt_varmanager_window*>(self);
        QMetaObject::invokeMethod(w, [w] { w->after_command(); }, Qt::QueuedConnection);
    }, this);
    resize(900, 475);
    update_count();
    fill_panel();
}

qt_varmanager_window::~qt_varmanager_window()
{
    // The watch holds a raw pointer to this window, so it is stopped before anything else is taken
    // down.
    vm_refresh_stop(&changes_);
    if (notes_) notes_->close();
    if (vlabels_) vlabels_->close();
    if (g_vm_window == this || !g_vm_window) g_ve_window = ve_window_ops{};
}

void qt_varmanager_window::after_command()
{
    // Taken before the refresh, so the timing note covers the reload as well as the paint.
    const qt_note_clock::time_point heard_at = qt_note_clock::now();
    // Several wakes can be queued for one change; those that find nothing left to take return
    // without reloading.
    if (!vm_refresh_take(&changes_)) return;
    refresh_all();
    if (qt_time_notes_on()) {
        const std::string note = "varmanage refresh of " + std::to_string(model_->rowCount()) + " rows painted";
        qt_time_note_after_paint(view_->viewport(), note.c_str(), heard_at);
    }
}

// Reloads the list and puts the selection back by row position, not by variable name. Quiet mode
// keeps the pending-edits question from appearing for these changes. The panel and any open notes
// or value label dialog are refreshed along with the list.
void qt_varmanager_window::refresh_all()
{
    auto* sel = (vm_selection_model*)view_->selectionModel();
    std::vector<int> rows;
    for (const QModelIndex& i : sel->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    sel->quiet = true;
    model_->refresh();
    sel->clearSelection();
    order_.clear();
    // After a keep or drop, the old positions would point at other variables: with row 2 dropped,
    // row 2 is the next variable. keep_or_drop sets this flag so the selection is left empty once.
    if (!forget_selection_) {
        // The rows are gathered into one selection, so the change handler runs once rather than
        // per row. Positions past the new end are left out: of rows 2 and 6, a list of 5 rows
        // keeps row 2.
        QItemSelection s;
        for (int r : rows)
            if (r < model_->rowCount() && !vml_is_group_row(model_->list(), r))
                s.select(model_->index(r, 0), model_->index(r, VML_COLUMNS - 1));
        sel->select(s, QItemSelectionModel::Select);
    }
    forget_selection_ = false;
    sel->quiet = false;
    update_count();
    // Needed even after the selection is restored: with no row to select there is no change
    // signal, and the panel would go on showing old values.
    fill_panel();
    if (notes_) notes_->refresh_notes();
    if (vlabels_) vlabels_->refresh_labels();
}

void qt_varmanager_window::update_count()
{
    // The count stays as it was during a command; set_busy(false) brings it up to date.
    if (!busy_) vars_label_->setText(vm_q(vml_vars_text(vml_vars_in_memory())));
}

void qt_varmanager_window::fill_panel()
{
    if (panel_) panel_->fill(this);
}

void qt_varmanager_window::set_busy(bool busy)
{
    // Stored first, because update_count reads it to decide whether the count may change.
    busy_ = busy;
    busy_label_->setText(busy ? kBusyText : kReadyText);
    if (panel_) panel_->set_enabled(!busy);
    update_count();
}

void qt_varmanager_window::apply_filter_now()
{
    // Stops a waiting timer, so a direct call is not followed by a second, pointless one.
    filter_timer_.stop();
    const QString text = filter_->text();
    // Text typed and taken back within the delay causes no reset, which would have cost the user
    // the selection.
    if (text.toUtf8() == applied_filter_.toUtf8()) return;
    applied_filter_ = text;
    refilter();
}

void qt_varmanager_window::refilter()
{
    // The filter searches the columns the list shows.
    for (int c = VML_COL_ORDER; c < VML_COLUMNS; c++) model_->list()->visible[c] = !view_->isColumnHidden(c);
    auto* sel = (vm_selection_model*)view_->selectionModel();
    // The model reset clears the selection, and quiet keeps that from raising the pending-edits
    // question. Since the reset sends no selection change, the order and the panel are updated by
    // hand.
    sel->quiet = true;
    model_->set_filter(applied_filter_);
    reseed_order();
    sel->quiet = false;
    fill_panel();
}

void qt_varmanager_window::update_spans()
{
    // Old spans go first; left in place, they would stretch ordinary rows that now stand where
    // group rows were.
    view_->clearSpans();
    const vml_list* l = model_->list();
    for (int r = 0; r < vml_row_count(l); r++)
        if (vml_is_group_row(l, r)) view_->setSpan(r, VML_COL_MARK, 1, VML_COLUMNS);
}

void qt_varmanager_window::group_by(int col)
{
    auto* sel = (vm_selection_model*)view_->selectionModel();
    sel->quiet = true;
    model_->group_by(col);
    reseed_order();
    sel->quiet = false;
    // The grouping in force is read back from the model, so the group box shows what the list
    // holds and not what was asked for.
    const int g = model_->list()->group_col;
    group_box_->show_group(g, QString::fromUtf8(vml_column_title(g)));
    fill_panel();
}

void qt_varmanager_window::hide_column(int col)
{
    if (!vml_column_removable(col) || view_->isColumnHidden(col)) return;
    view_->setColumnHidden(col, true);
    // The filter looks at shown columns, so hiding one can remove rows that matched only there.
    refilter();
}

std::vector<std::string> qt_varmanager_window::selected_names() const
{
    std::vector<std::string> names;
    // The rows in the order they were selected, then any selected row the
    // order does not hold, in display order.
    std::vector<int> rows = order_.order;
    std::vector<char> seen((size_t)model_->rowCount(), 0);
    // Marks the rows already in the order, so the loop below adds just the missing ones. With
    // order {4, 1} and row 2 also selected, the result is 4, 1, 2.
    for (int r : rows)
        if (r >= 0 && r < (int)seen.size()) seen[(size_t)r] = 1;
    for (int r = 0; r < model_->rowCount(); r++)
        if (!seen[(size_t)r] && view_->selectionModel()->isRowSelected(r, {})) rows.push_back(r);
    for (int r : rows) {
        if (vml_is_group_row(model_->list(), r)) continue;
        // The order may still name a row that is no longer selected, so each one is checked
        // against the selection model.
        if (!view_->selectionModel()->isRowSelected(r, {})) continue;
        names.push_back(vml_cell(model_->list(), r, VML_COL_NAME));
    }
    return names;
}

// Collects what the panel shows for each selected variable, in display order, unlike
// selected_names, which follows the order of selection.
std::vector<varprop_row> qt_varmanager_window::varprop_selected_rows() const
{
    std::vector<varprop_row> out;
    std::vector<int> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    const vml_list* l = model_->list();
    for (int r : rows) {
        if (vml_is_group_row(l, r)) continue;
        varprop_row row;
        row.group = false;
        row.name = vml_cell(l, r, VML_COL_NAME);
        row.label = vml_cell(l, r, VML_COL_LABEL);
        row.type = vml_cell(l, r, VML_COL_TYPE);
        row.format = vml_cell(l, r, VML_COL_FORMAT);
        row.vlabel = vml_cell(l, r, VML_COL_VLABEL);
        row.notes = vml_notes_count(row.name.c_str());
        out.push_back(row);
    }
    return out;
}

void qt_varmanager_window::varprop_step(int delta)
{
    const int n = model_->rowCount();
    if (!n) return;
    // Without a current row, stepping starts from row 0, so a step of +1 goes to row 1.
    const int cur = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
    // The ends hold: in a list of 10 rows, +1 from row 9 stays at row 9.
    int next = std::clamp(cur + delta, 0, n - 1);
    // Group rows are passed over.
    while (vml_is_group_row(model_->list(), next) && next + (delta < 0 ? -1 : 1) >= 0 &&
           next + (delta < 0 ? -1 : 1) < n)
        next += delta < 0 ? -1 : 1;
    // The walk can end on a group row at the edge of the list, for instance going up when row 0 is
    // one. The selection then stays where it is.
    if (vml_is_group_row(model_->list(), next)) return;
    // Passes through the window's selection model, so unapplied edits are asked about and Cancel
    // keeps the selected row.
    view_->selectionModel()->setCurrentIndex(model_->index(next, VML_COL_NAME),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The panel's Manage... buttons: unapplied edits are offered first, and
// Cancel (or a failed apply) opens nothing.
void qt_varmanager_window::varprop_manage_value_labels()
{
    // Any answer other than Cancel goes on, including the 0 returned when nothing is pending. The
    // busy check follows inside open_value_label_manager.
    if (gui_varmanage_confirm_pending(kPendingClose, "Warning (Manage Value Labels)", this) == GUI_ID_CANCEL) return;
    open_value_label_manager();
}

void qt_varmanager_window::varprop_manage_notes(const std::string& name)
{
    if (gui_varmanage_confirm_pending(kPendingClose, "Warning (Manage Notes)", this) == GUI_ID_CANCEL) return;
    open_notes_dialog(name);
}

bool qt_varmanage_refuse_when_busy()
{
    // Returns true when the action was refused, after telling the user; callers then simply
    // return.
    if (!g_busy.busy) return false;
    gui_message_box_ask(kBusyMessage, nullptr, GUI_BTN_OK, GUI_ICON_INFO);
    return true;
}

static void vm_center_on(QWidget* dialog, QWidget* owner)
{
    if (!owner) return;
    QRect r = dialog->frameGeometry();
    r.moveCenter(owner->frameGeometry().center());
    dialog->move(r.topLeft());
}

void qt_varmanager_window::open_notes_dialog(const std::string& name)
{
    if (qt_varmanage_refuse_when_busy()) return;
    if (!notes_) {
        notes_ = new qt_notes_dialog(this, name, 0);
        // Centred only when created, so a dialog the user has moved stays put when it is asked for
        // again.
        vm_center_on(notes_, this);
    }
    notes_->show();
    notes_->raise();
    notes_->activateWindow();
}

void qt_varmanager_window::open_value_label_manager()
{
    if (qt_varmanage_refuse_when_busy()) return;
    if (!vlabels_) {
        vlabels_ = new qt_vlabel_manager(this);
        vm_center_on(vlabels_, this);
    }
    vlabels_->show();
    vlabels_->raise();
    vlabels_->activateWindow();
}

void qt_varmanager_window::keep_or_drop(int keep)
{
    const std::vector<std::string> names = selected_names();
    if (names.empty()) return;
    // Kept in a named string, because the task points into it until the dialog returns.
    const std::string q = vml_keep_drop_question(names, keep);
    // The question shows over this window, which owns it (owned by the main
    // window, it raised the main window over this one and kept the keyboard).
    gui_task t{vml_keep_drop_caption(keep), nullptr, q.c_str(), GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION,
               0, 0, this};
    const int r = gui_task_dialog(&t);
    // The command is typed for the kernel, not carried out here; the list changes when
    // after_command picks up the result.
    if (r == GUI_ID_YES) kern_type_command(vml_keep_drop_command(names, keep).c_str(), 1);
    forget_selection_ = true;
}

void qt_varmanager_window::copy_varlist()
{
    QApplication::clipboard()->setText(vm_q(vml_copy_varlist(selected_names())));
}

void qt_varmanager_window::send_varlist() { gui_cmdwin_insert_text(vml_send_varlist(selected_names()).c_str()); }

void qt_varmanager_window::select_all()
{
    // Group rows stay out of the selection, because the model's flags do not make them selectable.
    view_->selectAll();
    fill_panel();
}

std::vector<int> qt_varmanager_window::shown_columns() const
{
    QHeaderView* h = view_->horizontalHeader();
    std::vector<int> cols;
    // Walks the visual positions and maps each to its logical column, so copying and printing
    // follow the order the user dragged the columns into. Hidden columns and the mark column are
    // left out.
    for (int v = 0; v < h->count(); v++) {
        const int c = h->logicalIndex(v);
        if (c != VML_COL_MARK && !view_->isColumnHidden(c)) cols.push_back(c);
    }
    return cols;
}

void qt_varmanager_window::copy_rows()
{
    // The selected rows as text: a line each, the shown cells in the
    // columns' order, separated by tabs.
    const std::vector<int> cols = shown_columns();
    QString text;
    for (int r = 0; r < model_->rowCount(); r++) {
        if (vml_is_group_row(model_->list(), r) || !view_->selectionModel()->isRowSelected(r, {})) continue;
        QStringList cells;
        for (int c : cols) cells << vm_q(vml_cell(model_->list(), r, c));
        text += cells.join('\t') + '\n';
    }
    // With no variable selected the clipboard keeps its content.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

// Builds a table of every row in the filtered, sorted list, selected or not. Cell text is escaped,
// since a label containing < or & would otherwise be read as markup. A group row becomes one bold
// cell across all shown columns.
QString qt_varmanager_window::print_html() const
{
    QString html = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>";
    const std::vector<int> cols = shown_columns();
    for (int c : cols) html += "<th>" + QString::fromUtf8(vml_column_title(c)).toHtmlEscaped() + "</th>";
    html += "</tr>";
    for (int r = 0; r < model_->rowCount(); r++) {
        if (vml_is_group_row(model_->list(), r)) {
            html += QString("<tr><td colspan=\"%1\"><b>").arg(cols.size()) +
                    vm_q(vml_cell(model_->list(), r, VML_COL_MARK)).toHtmlEscaped() + "</b></td></tr>";
            continue;
        }
        html += "<tr>";
        for (int c : cols) html += "<td>" + vm_q(vml_cell(model_->list(), r, c)).toHtmlEscaped() + "</td>";
        html += "</tr>";
    }
    return html + "</table>";
}

void qt_varmanager_window::print_to(QPrinter* printer) const
{
    QTextDocument doc;
    doc.setHtml(print_html());
    doc.print(printer);
}

QMenu* qt_varmanager_window::build_row_menu()
{
    auto* menu = new QMenu(this);
    // The menu is opened with popup, which returns at once, so it lives on the heap and deletes
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int selected = (int)view_->selectionModel()->selectedRows().size();
    QAction* edit = menu->addAction("Edit Variable Properties", this, [this] {
        dock_->show();
        dock_->raise();
    });
    menu->addSeparator();
    QAction* keep = menu->addAction("Keep Only Selected Variables", this, [this] { keep_or_drop(1); });
    QAction* drop = menu->addAction("Drop Selected Variables", this, [this] { keep_or_drop(0); });
    menu->addSeparator();
    QAction* notes_var = menu->addAction("Manage Notes for Selected Variable...", this, [this] {
        const std::vector<std::string> names = selected_names();
        // Checked again here because the item is also enabled with no row selected.
        if (names.size() == 1) open_notes_dialog(names[0]);
    });
    QAction* notes_data = menu->addAction("Manage Notes for Dataset...", this, [this] { open_notes_dialog(""); });
    menu->addSeparator();
    // The key after the tab is display text and sets no shortcut; the keys themselves are handled
    // in qt_varmanager_window_key.
    menu->addAction("Copy Varlist\tCtrl+C", this, &qt_varmanager_window::copy_varlist);
    menu->addAction("Select All\tCtrl+A", this, &qt_varmanager_window::select_all);
    menu->addSeparator();
    menu->addAction("Send Varlist to Command Window", this, &qt_varmanager_window::send_varlist);
    notes_var->setEnabled(selected <= 1);
    // While a command runs, the items that edit or open dialogs are disabled. Copying, selecting
    // and sending the variable list remain available.
    for (QAction* a : {edit, keep, drop, notes_var, notes_data})
        if (busy_) a->setEnabled(false);
    return menu;
}

void qt_varmanager_window::row_menu(const QPoint& at)
{
    const QModelIndex i = view_->indexAt(at);
    // No menu opens over empty space, a group row or an unselected row, so its commands concern a
    // selection the user clicked on.
    if (!i.isValid() || !view_->selectionModel()->isRowSelected(i.row(), {})) return;
    build_row_menu()->popup(view_->viewport()->mapToGlobal(at));
}

void qt_varmanager_window::header_menu(const QPoint& at)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("Restore Column Defaults", this, [this] {
        QHeaderView* h = view_->horizontalHeader();
        std::vector<uint8_t> bytes;
        // Falls back to the built-in order and widths when no default state was saved or the
        // header rejects it.
        if (!gui_ve_pref_manager()->LoadDefaultReportState(kDefaultColumns, &bytes) ||
            !h->restoreState(QByteArray((const char*)bytes.data(), (int)bytes.size()))) {
            for (int c = 0; c < VML_COLUMNS; c++) {
                // Placing columns from left to right leaves the earlier ones in position. From
                // order 2, 0, 1, moving column 0 gives 0, 2, 1, and moving column 1 gives 0, 1, 2.
                h->moveSection(h->visualIndex(c), c);
                h->resizeSection(c, kWidths[c]);
                view_->setColumnHidden(c, c == VML_COL_ORDER);
            }
        }
        // Grouping and sorting are cleared after the header is restored, because its state carries
        // a sort arrow too. The filter comes last, since the set of shown columns may have
        // changed.
        group_by(-1);
        header_clicked(VML_COL_MARK);
        refilter();
    });
    QAction* order = menu->addAction("Show Variables in Dataset Order", this, [this] { header_clicked(VML_COL_MARK); });
    order->setEnabled(model_->list()->sort_col > VML_COL_MARK);
    menu->popup(view_->horizontalHeader()->mapToGlobal(at));
}

void qt_varmanager_window::header_clicked(int section)
{
    QHeaderView* h = view_->horizontalHeader();
    auto* sel = (vm_selection_model*)view_->selectionModel();
    sel->quiet = true;
    if (section == VML_COL_MARK) {
        model_->clear_sort();
        h->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
        const vml_list* l = model_->list();
        // A click on the column already sorted reverses it; another column starts ascending. The
        // direction is read before sort, which changes both fields in the list.
        const bool asc = l->sort_col == section ? !l->ascending : true;
        model_->sort(section, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
        // The arrow is set from the direction given to the model, so it matches the rows whatever
        // the header did with it on the click.
        h->setSortIndicator(section, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    reseed_order();
    sel->quiet = false;
}

void qt_varmanager_window::reseed_order()
{
    // The rows moved under the selection without a change signal: the
    // selection as it now stands, in row order, is where the order starts again.
    order_.clear();
    // The whole selection is passed as newly selected with nothing deselected, which rebuilds the
    // cleared order from it.
    order_.apply(view_->selectionModel()->selection(), QItemSelection(), view_->selectionModel());
}

// Handles the keys for both keyPressEvent and the table's event filter, and returns whether the
// key was used. Modifiers must match exactly, which keeps Ctrl+C (names) apart from Ctrl+Shift+C
// (rows).
static bool qt_varmanager_window_key(qt_varmanager_window* w, QKeyEvent* k)
{
    if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_C) {
        w->copy_varlist();
        return true;
    }
    if (k->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && k->key() == Qt::Key_C) {
        w->copy_rows();
        return true;
    }
    if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_A) {
        w->select_all();
        return true;
    }
    return false;
}

void qt_varmanager_window::keyPressEvent(QKeyEvent* e)
{
    if (!qt_varmanager_window_key(this, e)) QMainWindow::keyPressEvent(e);
}

bool qt_varmanager_window::eventFilter(QObject* o, QEvent* e)
{
    if (o == view_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        auto* k = (QKeyEvent*)e;
        const bool ours = (k->modifiers() == Qt::ControlModifier && (k->key() == Qt::Key_C || k->key() == Qt::Key_A)) ||
                          (k->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && k->key() == Qt::Key_C);
        if (ours && e->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the combination as an ordinary key press
            // instead of triggering a shortcut; the press then comes back through this filter and
            // is handled below.
            e->accept();
            return true;
        }
        if (ours) return qt_varmanager_window_key(this, k);
    }
    return QMainWindow::eventFilter(o, e);
}

void qt_varmanager_window::closeEvent(QCloseEvent* e)
{
    // A Yes whose apply fails also comes back as Cancel, so the window stays open with the edits
    // still in the panel.
    if (gui_varmanage_confirm_pending(kPendingClose, "Warning (Closing Variable Manager)", this) == GUI_ID_CANCEL) {
        e->ignore();
        return;
    }
    // Must run while g_vm_window and the callbacks are still set: with no window, vm_get_placement
    // reports an empty rectangle and the layout callbacks do nothing.
    gui_ve_pref_manager()->SavePrefs();
    // The window goes with its close (deleted when the event loop next runs):
    // from now on there is none to find, and the next varmanage makes a new one.
    if (g_vm_window == this) {
        g_vm_window = nullptr;
        // The screen's work area stays known: the preference sets save and
        // load the placement while the window is closed too.
        const auto work_area = g_ve_window.work_area;
        g_ve_window = ve_window_ops{};
        g_ve_window.work_area = work_area;
    }
    e->accept();
}

void qt_varmanager_window::save_layout_now()
{
    CVePrefManager* m = gui_ve_pref_manager();
    // Two states are stored separately: the window's covers toolbars and docks, the header's
    // covers column order, widths, hidden columns and the sort arrow.
    const QByteArray layout = saveState();
    m->SaveLayout(std::vector<uint8_t>(layout.begin(), layout.end()));
    const QByteArray cols = view_->horizontalHeader()->saveState();
    m->WriteBinary("VarManageCtrlState", (const uint8_t*)cols.constData(), (size_t)cols.size());
}

void qt_varmanager_window::save_default_columns()
{
    const QByteArray cols = view_->horizontalHeader()->saveState();
    gui_ve_pref_manager()->SaveDefaultReportState(kDefaultColumns, (const uint8_t*)cols.constData(),
                                                  (size_t)cols.size());
}

void qt_varmanager_window::load_layout_now()
{
    CVePrefManager* m = gui_ve_pref_manager();
    std::vector<uint8_t> bytes;
    // The user's layout is preferred and the one saved at opening is the fallback; if neither
    // loads, the window stays as it is.
    if (m->LoadLayout(&bytes) || m->LoadDefaultLayout(&bytes))
        restoreState(QByteArray((const char*)bytes.data(), (int)bytes.size()));
    QHeaderView* h = view_->horizontalHeader();
    // Without a saved column state, columns and sorting are left alone.
    if (!m->GetBinary("VarManageCtrlState", &bytes)) return;
    h->restoreState(QByteArray((const char*)bytes.data(), (int)bytes.size()));
    // The column state holds the sorting: a preference set loaded while the
    // window is open sorts the list as it was saved (the opening then takes
    // the sorting off again: the list opens in dataset order).
    const int col = h->sortIndicatorSection();
    // A section of -1 means no sorting, and one past the last column cannot be sorted by; both,
    // like the mark column, lead to dataset order.
    if (col > VML_COL_MARK && col < VML_COLUMNS) {
        model_->sort(col, h->sortIndicatorOrder());
    } else {
        model_->clear_sort();
        h->setSortIndicator(-1, Qt::AscendingOrder);
    }
    reseed_order();
}

void qt_varmanager_window::show_dataset_order() { header_clicked(VML_COL_MARK); }

// ---- the ways in ----


static void vm_apply_placement(const gui_window_placement& p)
{
    // Right and bottom lie just past the window, so the size is a plain difference: left 100 and
    // right 1000 give a width of 900.
    if (g_vm_window) g_vm_window->setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

static void vm_get_placement(gui_window_placement* out)
{
    memset(out, 0, sizeof *out);
    out->length = 44;
    out->show_cmd = 1;
    // With no window open the caller gets a zero rectangle, with the length and show command still
    // filled in.
    if (!g_vm_window) return;
    const QRect r = g_vm_window->geometry();
    out->left = r.left();
    out->top = r.top();
    // Computed from the width because QRect::right() is one less than left plus width;
    // vm_apply_placement would otherwise shrink the window by a pixel on every round trip.
    out->right = r.left() + r.width();
    out->bottom = r.top() + r.height();
}

static gui_rect vm_work_area()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // A fixed rectangle stands in when no screen is present, so callers get a usable area.
    if (!s) return {0, 0, 1024, 768};
    const QRect r = s->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int gui_varmanage_open()
{
    // Everything in this block happens once per window; a further call just shows the existing one
    // and brings it to the front.
    if (!g_vm_window) {
        g_vm_window = new qt_varmanager_window;
        // The layout as built is the default one; then the saved one, and the placement.
        const QByteArray built = g_vm_window->saveState();
        gui_ve_pref_manager()->SaveDefaultLayout(std::vector<uint8_t>(built.begin(), built.end()));
        // So is the list's column state, which Restore Column Defaults reads.
        g_vm_window->save_default_columns();
        // The callbacks are set before LoadPrefs, so what it calls through g_ve_window reaches the
        // new window. Each tests g_vm_window when called, not when installed.
        g_ve_window.get_placement = vm_get_placement;
        g_ve_window.apply_placement = vm_apply_placement;
        g_ve_window.save_layout = [] {
            if (g_vm_window) g_vm_window->save_layout_now();
        };
        g_ve_window.load_layout = [] {
            if (g_vm_window) g_vm_window->load_layout_now();
        };
        g_ve_window.work_area = vm_work_area;
        gui_ve_pref_manager()->LoadPrefs();
        // Whatever sorting the saved column state held, the list opens in
        // dataset order.
        g_vm_window->show_dataset_order();
    }
    g_vm_window->show();
    g_vm_window->raise();
    g_vm_window->activateWindow();
    return 0;
}

// Offers to apply the panel's pending edits and returns the button chosen. It returns 0 without
// asking if there is no window, w is not part of it, or nothing has changed. Callers stop on
// GUI_ID_CANCEL alone.
int gui_varmanage_confirm_pending(const char* text, const char* caption, QWidget* w)
{
    qt_varmanager_window* vm = g_vm_window.data();
    if (!vm || !w || (w != vm && w->window() != vm) || !vm->panel() || !vm->panel()->has_changes()) return 0;
    gui_task t{caption, nullptr, text, GUI_BTN_YES | GUI_BTN_NO | GUI_BTN_CANCEL, GUI_ICON_WARNING, 0, 0, vm};
    const int r = gui_task_dialog(&t);
    // A failed apply is turned into Cancel, so the caller does not carry on and lose the edits.
    if (r == GUI_ID_YES && !vm->panel()->apply()) return GUI_ID_CANCEL;
    return r;
}

void qt_varmanage_set_busy(bool busy)
{
    if (g_vm_window) g_vm_window->set_busy(busy);
}

// Asked for by notes_dlg, which may run inside a do-file or a program: the
// command that is running is the one that asked, so the window opens
// without the busy refusal of the user's own actions (which would stop the
// do-file at a box until someone answers it).
void qt_main_notes_dialog(const std::string& name)
{
    // Asked for another owner, the dialog is made again for that one.
    if (g_main_notes && g_main_notes->owner_name() != name) delete g_main_notes.data();
    // Deleting the old dialog above turned the QPointer null, so this one test covers both a first
    // opening and a change of owner.
    if (!g_main_notes) g_main_notes = new qt_notes_dialog(qt_frame(), name, 0);
    g_main_notes->show();
    g_main_notes->raise();
    g_main_notes->activateWindow();
}

// Asked for by labeldefine_dlg: while a command runs the busy box shows
// instead.
void qt_main_value_label_manager()
{
    if (qt_varmanage_refuse_when_busy()) return;
    if (!g_main_vlabels) g_main_vlabels = new qt_vlabel_manager(qt_frame());
    g_main_vlabels->show();
    g_main_vlabels->raise();
    g_main_vlabels->activateWindow();
}

// The main window's dialogs read their tables again after each command.
// The notes and value label dialogs opened from the main window follow the
// same rule as the manager's window.
static vm_refresh g_main_dialogs_changes{};

static void vm_main_dialogs_wake(void*)
{
    // Queued on the application object, because either dialog may be absent or gone by the time
    // this runs. The change is taken once and serves both dialogs.
    QMetaObject::invokeMethod(qApp, [] {
        if (!vm_refresh_take(&g_main_dialogs_changes)) return;
        if (g_main_notes) g_main_notes->refresh_notes();
        if (g_main_vlabels) g_main_vlabels->refresh_labels();
    }, Qt::QueuedConnection);
}

void qt_varmanager_install()
{
    g_gui_hooks.varmanage_open = gui_varmanage_open;
    // Asked from inside a command: the window opens when the event loop
    // next runs (the value-label manager refuses then if a command is
    // running; the notes window opens also while the do-file that asked
    // goes on).
    g_gui_hooks.vlabel_manager_open = [] {
        QMetaObject::invokeMethod(qApp, [] { qt_main_value_label_manager(); }, Qt::QueuedConnection);
        return 0;
    };
    g_gui_hooks.notes_dialog_open = [](const char* owner) {
        // The name is copied into a string that the queued call owns, as the caller's pointer may
        // not last until the event loop runs. Null becomes the empty name.
        const std::string name = owner ? owner : "";
        QMetaObject::invokeMethod(qApp, [name] { qt_main_notes_dialog(name); }, Qt::QueuedConnection);
        return 0;
    };
    g_gui_tools.varmanage_open = [] { gui_varmanage_open(); };
    // Set at installation, so the work area can be asked for before the window has ever been
    // opened.
    g_ve_window.work_area = vm_work_area;
    // The test keeps a repeated installation from subscribing twice.
    if (!g_main_dialogs_changes.subscription) vm_refresh_watch(&g_main_dialogs_changes, vm_main_dialogs_wake, nullptr);
}
