// The Review pane.
#include "gui/qt/panes/review_pane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "gui/models/menus/tool_windows.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/panes/filter_bar.h"
#include "gui/qt/panes/pane_common.h"
#include "gui/qt/shell/time_notes.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/interp/exec.h"
#include "kernel/system/settings/settings.h"
#include "platform/prefs.h"

namespace {

// With timing notes on: when the filter text last changed.
qt_note_clock::time_point g_filter_edited_at;

// Must agree with the cases in data(), with the two arrays below and with column_ascending_ in the
// pane, which has three elements and is indexed by section. A further column needs all of them
// changed together.
enum { REVIEW_COLUMNS = 3 };
const int kColumnWidths[REVIEW_COLUMNS] = {32, 155, 40};
const char* const kColumnCaptions[REVIEW_COLUMNS] = {"#", "Command", "_rc"};
}  // namespace

// ---- the table ----

int qt_review_table::rowCount(const QModelIndex& parent) const
{
    // Gives the count taken at the last reset, not the model's current one. Qt requires a change
    // in the number of rows to happen between beginResetModel and endResetModel, so a command the
    // model already holds stays out of the view until reset_rows().
    return parent.isValid() || !m_ ? 0 : rows_;
}

int qt_review_table::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : REVIEW_COLUMNS;
}

QVariant qt_review_table::data(const QModelIndex& index, int role) const
{
    // The model can shrink before the view hears of it, so a row is checked against the model's
    // current count and not against rows_. A row past the end gives an empty cell.
    if (!m_ || !index.isValid() || index.row() >= m_->ops.rv_row_count(m_)) return {};
    // A row is a position in the filtered and sorted list, while an entry is the model's own
    // index. Every read of a command's text, number or return code goes through this step first.
    const int e = m_->ops.rv_row_to_entry(m_, index.row());
    const int rc = m_->ops.rv_entry_rc(m_, e);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return QString::number(m_->ops.rv_entry_number(m_, e));
        case 1: {
            char shown[RV_SHOWN_TEXT_MAX + 1];
            return QString::fromUtf8(rv_shown_text(m_->ops.rv_entry_text(m_, e), shown));
        }
        default:
            // A return code of 0 leaves the cell blank, so only failed commands show something in
            // the last column.
            return rc ? QString::number(rc) : QString();
        }
    }
    // A failed command is red, selected or not.
    if (rc && role == Qt::ForegroundRole) return QColor(255, 0, 0);
    return {};
}

QVariant qt_review_table::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= REVIEW_COLUMNS) return {};
    if (role == Qt::DisplayRole) return QString(kColumnCaptions[section]);
    if (role == Qt::InitialSortOrderRole) return Qt::AscendingOrder;
    return {};
}

Qt::ItemFlags qt_review_table::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                           : Qt::NoItemFlags;
}

QStringList qt_review_table::mimeTypes() const
{
    return {"text/plain"};
}

// Dragged rows carry their commands, each followed by a line end.
QMimeData* qt_review_table::mimeData(const QModelIndexList& indexes) const
{
    std::vector<int> rows;
    // The view passes one index per cell, so a row dragged with its three cells comes three times.
    // Dragging rows 2 and 5 gives six indexes, and the search reduces them to two rows, in the
    // order they first appear.
    for (const QModelIndex& i : indexes)
        if (std::find(rows.begin(), rows.end(), i.row()) == rows.end()) rows.push_back(i.row());
    auto* md = new QMimeData;
    md->setText(QString::fromUtf8(rv_rows_text(m_, rows.data(), (int)rows.size())));
    return md;
}

void qt_review_table::reset_rows()
{
    beginResetModel();
    // The one place where rows_ takes the model's count. It has to stay inside the reset, which
    // also makes the view drop its selection and current index.
    rows_ = m_ ? m_->ops.rv_row_count(m_) : 0;
    endResetModel();
}

void qt_review_table::detach()
{
    beginResetModel();
    m_ = nullptr;
    rows_ = 0;
    endResetModel();
}

void qt_review_table::redraw()
{
    // The range is inclusive at both ends, so an empty table has no valid last cell and nothing is
    // sent. This suits changed contents or a changed order; a changed number of rows needs
    // reset_rows().
    const int n = rowCount();
    if (n) emit dataChanged(index(0, 0), index(n - 1, REVIEW_COLUMNS - 1));
}

// Selected rows have the pane's own colours; a failed command's text stays
// red when its row is selected.
namespace {
class review_delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the index, and must come first or it would overwrite
        // the colour set below. It uses the foreground for normal text only; selected text is
        // drawn in HighlightedText, which is why that colour is set here as well.
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant fg = index.data(Qt::ForegroundRole);
        if (fg.isValid()) option->palette.setColor(QPalette::HighlightedText, fg.value<QColor>());
    }
};
}  // namespace

// ---- the pane ----

qt_review_pane::qt_review_pane(QWidget* parent) : QWidget(parent)
{
    m_ = rv_create();
    // A setting of 0 or less leaves the limit that the new model came with. on_review_added()
    // makes the same comparison again later.
    if (m_ && g_set.reventries > 0) m_->ops.rv_set_limit(m_, g_set.reventries);
    table_ = new qt_review_table(m_, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const pane_filter_bar fb = pane_make_filter_bar(this, "Filter commands here");
    bar_ = fb.bar;
    edit_ = fb.edit;
    errors_ = bar_->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), "Show/Hide Errors");
    connect(errors_, &QAction::triggered, this, [this] { toggle_hide_errors(); });
    connect(pane_add_config_button(bar_), &QMenu::aboutToShow, this, &qt_review_pane::fill_config_menu);
    layout->addWidget(bar_);
    bar_->hide();

    view_ = new QTableView(this);
    // Has to come before the connection to selectionModel() below, because setModel() gives the
    // view a new selection model and a connection made to an earlier one would hear nothing.
    view_->setModel(table_);
    pane_setup_list_view(view_);
    view_->setDragEnabled(true);
    view_->setDragDropMode(QAbstractItemView::DragOnly);
    // The view doesn't take ownership of a delegate set on it, so the view is passed as its parent
    // and deletes it that way.
    view_->setItemDelegate(new review_delegate(view_));
    QHeaderView* h = view_->horizontalHeader();
    for (int c = 0; c < REVIEW_COLUMNS; c++) h->resizeSection(c, kColumnWidths[c]);
    h->setStretchLastSection(false);
    connect(h, &QHeaderView::sectionClicked, this, &qt_review_pane::header_clicked);
    connect(h, &QHeaderView::customContextMenuRequested, this, &qt_review_pane::header_menu);
    connect(view_, &QWidget::customContextMenuRequested, this, &qt_review_pane::rows_menu);
    connect(view_, &QAbstractItemView::clicked, this, &qt_review_pane::row_clicked);
    connect(view_, &QAbstractItemView::doubleClicked, this, &qt_review_pane::row_double_clicked);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &qt_review_pane::selection_changed);
    view_->installEventFilter(this);
    layout->addWidget(view_);
    setFocusProxy(view_);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &qt_review_pane::filter_timer_fired);
    connect(edit_, &QLineEdit::textChanged, this, &qt_review_pane::filter_edited);

    // Registered once the table, view and timer exist, since a notice leads straight to
    // on_review_added() or set_limit(), which use them. The two lambdas capture nothing and get
    // the pane back through the self pointer, so the registration must end before the pane does.
    rv_refresh_watch(
        &changes_, [](void* self, int count) { static_cast<qt_review_pane*>(self)->on_review_added(count); },
        [](void* self, int limit) { static_cast<qt_review_pane*>(self)->set_limit(limit); }, this);
    apply_filter(QString());
}

qt_review_pane::~qt_review_pane()
{
    // The order matters. Notices stop first, so none arrives at a half-destroyed pane. The table
    // then lets go of the model, because the table and view are child objects that Qt deletes
    // after this body has run, and until then they may still ask for rows. Only after that is the
    // model destroyed.
    rv_refresh_stop(&changes_);
    table_->detach();
    if (m_) m_->ops.rv_destroy(&m_);
}

// Commands added to the review ring since the last notice, read back from
// the ring, oldest first (they take the return code of the command that just
// ended from the line reader).
void qt_review_pane::on_review_added(int count)
{
    if (!m_ || count <= 0) return;
    // The setting read at start-up reaches the pane with the first command.
    if (g_set.reventries > 0 && m_->ops.rv_limit(m_) != g_set.reventries)
        m_->ops.rv_set_limit(m_, g_set.reventries);
    std::vector<std::string> texts;
    if (kern_review_recent(count, &texts) == 0) return;
    for (const std::string& t : texts) {
        // A new command ends any sorting, and the header's arrow, sort_column_ and the model's
        // sort keys are cleared together so that they agree. column_ascending_ is left alone, so a
        // later click on a column sorts in the direction it last had.
        view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        sort_column_ = -1;
        m_->ops.rv_clear_sort(m_);
        m_->ops.rv_add_command(m_, t.c_str());
    }
    // The return code follows from the line reader once the command has run.
    refresh_from_model();
}

void qt_review_pane::set_last_return_code(int rc)
{
    if (!m_) return;
    // The code belongs to the entry with the highest number given out, so the command must have
    // been added before its return code arrives. A negative result means there is no such entry
    // now, and the code is dropped. The full refresh is needed because a nonzero code can change
    // the number of rows while errors are hidden.
    int e = m_->ops.rv_find_number(m_, m_->ops.rv_last_number(m_));
    if (e < 0) return;
    m_->ops.rv_set_entry_rc(m_, e, rc);
    refresh_from_model();
}

void qt_review_pane::set_limit(int n)
{
    if (!m_) return;
    m_->ops.rv_set_limit(m_, n);
    refresh_from_model();
}

// Passes the filter options to the model and brings the view into step. While the bar is hidden
// the model gets an empty text and shows failed commands, but filter_ and hide_errors_ keep their
// values. Hiding the bar therefore shows every command, and showing it again brings the same
// filter back.
void qt_review_pane::apply_filter(const QString& text)
{
    filter_ = text;
    if (!m_) return;
    const bool shown = filter_bar_shown();
    const QByteArray t = shown ? text.toUtf8().left(RV_FILTER_MAX) : QByteArray();
    m_->ops.rv_set_hide_errors(m_, shown && hide_errors_);
    m_->ops.rv_set_match_type(m_, match_type_);
    m_->ops.rv_set_match_case(m_, match_case_);
    m_->ops.rv_set_match_all(m_, match_all_);
    m_->ops.rv_set_filter_text(m_, t.constData());
    // With an equal count the rows are only repainted, so the selection and scroll position stay
    // as they are. A different count needs the reset below.
    if (m_->ops.rv_row_count(m_) == view_->model()->rowCount()) {
        table_->redraw();
        return;
    }
    // Read before the reset, which takes the view back to its start. rowAt() gives -1 when no row
    // is there, and the test for more than 0 covers that as well as a view already at the top.
    const int top = view_->rowAt(0);
    table_->reset_rows();
    // A model reset empties the view's selection without sending selectionChanged, so
    // selection_changed() doesn't run and the ordered copy has to be emptied by hand.
    sel_.clear();
    if (top > 0 && top < table_->rowCount()) view_->scrollTo(table_->index(top, 0), QAbstractItemView::PositionAtTop);
}

// The old row count, selection and focused row are read first, because apply_filter() may reset
// the table and lose them. Say ten rows become eleven: if only row 9 was selected, row 10 is now
// selected and scrolled to; if only row 4 was, it stays selected; if rows 3 and 9 were, both stay,
// since several selected rows are never replaced by following, unless the focused row is gone.
void qt_review_pane::refresh_from_model()
{
    if (!m_) return;
    const int rows = table_->rowCount();
    const std::vector<int> saved = sel_.order;
    // New commands are followed while the last row is selected, or nothing is
    // (a filter that changed the rows cleared the selection).
    const bool at_end =
        rows == 0 || saved.empty() || std::find(saved.begin(), saved.end(), rows - 1) != saved.end();
    const QModelIndex cur = view_->currentIndex();
    const int focused = cur.isValid() ? cur.row() : 0;
    if (!m_->ops.rv_is_sorted(m_)) {
        view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        sort_column_ = -1;
    }
    apply_filter(filter_);
    view_->clearSelection();
    sel_.clear();
    const int now = m_->ops.rv_row_count(m_);
    if (now == 0) return;
    if ((at_end && saved.size() <= 1) || focused >= now) {
        const QModelIndex last = table_->index(now - 1, 0);
        view_->selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        view_->scrollTo(last);
        return;
    }
    // NoUpdate moves the focus without selecting the row, so the selection ends up holding only
    // what select_rows() puts back.
    view_->selectionModel()->setCurrentIndex(table_->index(focused, 0), QItemSelectionModel::NoUpdate);
    std::vector<int> keep;
    // Rows are kept by position, and those past the new end are left out, since they have no index
    // to select.
    for (int r : saved)
        if (r < now) keep.push_back(r);
    select_rows(keep);
}

void qt_review_pane::select_rows(const std::vector<int>& rows)
{
    // One select() per row, so that each sends its own selectionChanged and sel_ records the rows
    // in the order given. A single combined selection would arrive as one change and lose that
    // order.
    for (int r : rows)
        view_->selectionModel()->select(table_->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void qt_review_pane::selection_changed(const QItemSelection& selected, const QItemSelection& deselected)
{
    sel_.apply(selected, deselected, view_->selectionModel());
    // Several rows selected: the Command window holds none of them.
    if (sel_.order.size() > 1) gui_cmdwin_replace_text("");
}

bool qt_review_pane::filter_bar_shown() const
{
    // isHidden() tells whether the bar itself was hidden, even while the window is not yet on
    // screen. isVisible() would be false then, and load_state() would apply its settings as if
    // there were no bar.
    return !bar_->isHidden();
}

void qt_review_pane::show_filter_bar(bool show)
{
    bar_->setVisible(show);
    apply_filter(filter_);
}

void qt_review_pane::filter_edited()
{
    if (qt_time_notes_on()) g_filter_edited_at = qt_note_clock::now();
    // Starting a running timer starts its wait again, so the filter runs once after a pause in
    // typing and not for each key. The time noted above is that of the last edit, so the timing
    // note includes this wait.
    timer_->start(pane_filter_delay_ms());
}

void qt_review_pane::filter_timer_fired()
{
    timer_->stop();
    // Text that was changed and put back within the delay needs no new filtering: typing a letter
    // and deleting it again before the timer fires ends here.
    if (edit_->text() == last_edit_) return;
    last_edit_ = edit_->text();
    apply_filter(last_edit_);
    if (qt_time_notes_on()) {
        const std::string what = "review filter of " + std::to_string(m_ ? m_->ops.rv_entry_count(m_) : 0) +
                                 " entries to " + std::to_string(table_->rowCount()) + " rows painted";
        qt_time_note_after_paint(view_->viewport(), what.c_str(), g_filter_edited_at);
    }
}

void qt_review_pane::set_match_type(int type)
{
    match_type_ = type;
    // Uses the text the timer last read, not what the box holds now. Text typed a moment ago is
    // still waiting for the timer and is applied with the new match type when it fires.
    apply_filter(last_edit_);
}

void qt_review_pane::toggle_match_case()
{
    match_case_ = !match_case_;
    apply_filter(last_edit_);
}

void qt_review_pane::toggle_match_all()
{
    match_all_ = !match_all_;
    apply_filter(last_edit_);
}

void qt_review_pane::toggle_hide_errors()
{
    hide_errors_ = !hide_errors_;
    // The icon shows the present state: the warning sign while failed commands are listed, the
    // other one while they are hidden.
    errors_->setIcon(style()->standardIcon(hide_errors_ ? QStyle::SP_DialogNoButton
                                                        : QStyle::SP_MessageBoxWarning));
    apply_filter(filter_);
    table_->redraw();
}

// A click on a header: the column becomes the sort column; a second click
// on it turns its direction.
void qt_review_pane::header_clicked(int section)
{
    if (!m_ || section < 0 || section >= REVIEW_COLUMNS) return;
    // The direction turns only when the column is already the sort column, and each column
    // remembers its own. Clicking column 1 twice sorts it down; clicking column 0 then sorts that
    // one up, and a return to column 1 sorts down at once.
    if (section == sort_column_) column_ascending_[section] = !column_ascending_[section];
    sort_column_ = section;
    const bool asc = column_ascending_[section];
    view_->horizontalHeader()->setSortIndicator(section, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
    rv_sort_key key = {section, (uint8_t)(asc ? 1 : 0)};
    m_->ops.rv_set_sort_keys(m_, &key, 1);
    table_->redraw();
}

void qt_review_pane::row_clicked(const QModelIndex& index)
{
    if (!m_ || !index.isValid()) return;
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    // A plain click on one row puts its command into the Command window. A click with Shift or
    // Ctrl is taken as building a selection and empties the window, even if just one row ends up
    // selected. The clicked signal carries no modifiers, so they are read from the application.
    if (sel_.order.size() > 1 || (mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
        gui_cmdwin_replace_text("");
        return;
    }
    gui_cmdwin_replace_text(m_->ops.rv_entry_text(m_, m_->ops.rv_row_to_entry(m_, index.row())));
}

// A double click runs the command again, echoed, so that it enters the
// history once more.
void qt_review_pane::row_double_clicked(const QModelIndex& index)
{
    // Runs nothing unless exactly one row is selected, so a double click within a larger selection
    // can't start a command by accident.
    if (!m_ || !index.isValid() || sel_.order.size() != 1 || !view_->currentIndex().isValid()) return;
    const int row = view_->currentIndex().row();
    kern_type_command(m_->ops.rv_entry_text(m_, m_->ops.rv_row_to_entry(m_, row)), 1);
    gui_cmdwin_replace_text("");
}

// Handles keys before the view sees them. Returning true keeps the view's own handling, such as
// its Ctrl+C, from running as well. Space has to be tested before the branch for printable
// characters, which would otherwise take it.
bool qt_review_pane::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj != view_ || ev->type() != QEvent::KeyPress) return QWidget::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    if (ctrl && k->key() == Qt::Key_A) select_all();
    else if (ctrl && k->key() == Qt::Key_C) copy_selected();
    else if (ctrl && k->key() == Qt::Key_X) cut_selected();
    else if (k->key() == Qt::Key_Delete) delete_selected();
    else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) do_selected();
    else if (k->key() == Qt::Key_Space && m_) {
        std::string text;
        // Each command gets a space after it, with a line feed between commands. Selecting "a" and
        // then "b" gives "a ", a line feed and "b ", in selection order and not in row order.
        for (size_t i = 0; i < sel_.order.size(); i++) {
            if (i) text += '\n';
            text += m_->ops.rv_entry_text(m_, m_->ops.rv_row_to_entry(m_, sel_.order[i]));
            text += ' ';
        }
        gui_cmdwin_replace_text(text.c_str());
    } else if (!ctrl && !k->text().isEmpty() && k->text().at(0).isPrint()) {
        // Typing in the Review types into the Command window.
        gui_focus_command_window();
        if (QWidget* w = gui_cmdwin_widget()) {
            // Moving the focus affects only later keys, so this one is sent on as a copy.
            // Otherwise the first character typed would be lost.
            QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
            QApplication::sendEvent(w, &copy);
        }
    } else {
        return QWidget::eventFilter(obj, ev);
    }
    return true;
}

void qt_review_pane::copy_selected()
{
    if (!m_ || sel_.order.empty()) return;
    const std::string text = rv_rows_text(m_, sel_.order.data(), (int)sel_.order.size());
    QApplication::clipboard()->setText(QString::fromUtf8(text));
}

void qt_review_pane::cut_selected()
{
    if (!m_ || sel_.order.empty()) return;
    // Copied first, while the selected row numbers still lead to these commands. Unlike
    // delete_selected() this asks nothing, as the text remains on the clipboard.
    copy_selected();
    const std::vector<int> rows = sel_.order;
    m_->ops.rv_delete_rows(m_, rows.data(), (int)rows.size());
    view_->clearSelection();
    refresh_from_model();
}

void qt_review_pane::delete_selected()
{
    if (!m_ || sel_.order.empty()) return;
    const std::vector<int> rows = sel_.order;
    if (!pane_ask_yes_no("Confirm Delete", rows.size() == 1 ? "Delete the selected row?"
                                                            : "Delete the selected rows?"))
        return;
    m_->ops.rv_delete_rows(m_, rows.data(), (int)rows.size());
    // With the selection emptied, refresh_from_model() follows the end of the list, so the last
    // remaining row becomes selected.
    view_->clearSelection();
    refresh_from_model();
}

void qt_review_pane::select_all()
{
    if (!m_ || !table_->rowCount()) return;
    // Only the first column is spanned; the Rows flag widens the selection to whole rows.
    view_->selectionModel()->select(QItemSelection(table_->index(0, 0), table_->index(table_->rowCount() - 1, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void qt_review_pane::clear_all()
{
    // Counts entries, not rows, so this also works when the filter leaves no row showing, and it
    // removes the filtered-out commands too.
    if (!m_ || !m_->ops.rv_entry_count(m_)) return;
    if (!pane_ask_yes_no("Confirm Clear", "Remove all entries?")) return;
    m_->ops.rv_clear_all(m_);
    view_->clearSelection();
    refresh_from_model();
}

// Each selected command goes into the type-ahead queue whole with its line
// end, or not at all (one beep), and the rest then stay out too.
void qt_review_pane::do_selected()
{
    if (!m_) return;
    for (int r : sel_.order)
        if (!gui_queue_push_line(m_->ops.rv_entry_text(m_, m_->ops.rv_row_to_entry(m_, r)), 0)) break;
    gui_cmdwin_replace_text("");
}

// The selected commands, in selection order, in a new Do-file Editor.
void qt_review_pane::send_to_doedit()
{
    if (!m_ || !g_gui_tools.doedit_send) return;
    std::vector<std::string> lines;
    for (int r : sel_.order) lines.push_back(m_->ops.rv_entry_text(m_, m_->ops.rv_row_to_entry(m_, r)));
    g_gui_tools.doedit_send(lines);
}

bool qt_review_pane::save_rows_to(const std::vector<int>& rows, const QString& path)
{
    const QByteArray p = path.toUtf8();
    if (rv_save_rows(m_, rows.data(), (int)rows.size(), p.constData()) == 0) return true;
    pane_tell("Error writing file", "Could not save contents of Review window to: " + path, GUI_ICON_ERROR);
    return false;
}

// "All" means the rows now shown, in their present order: with 100 entries and a filter that
// leaves 12, twelve commands are saved.
void qt_review_pane::save_dialog(bool all)
{
    if (!m_) return;
    std::vector<int> rows;
    if (all)
        for (int r = 0; r < m_->ops.rv_row_count(m_); r++) rows.push_back(r);
    else
        rows = sel_.order;
    gui_frame_set_modal(nullptr, 1);
    QFileDialog dlg(this, "Save Review Contents", QString(), "Do files (*.do);;All Files (*.*)");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("do");
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    const bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    // Must undo the call above on every path, accepted or cancelled, so it comes before the result
    // is used and before save_rows_to() can show its own message.
    gui_frame_set_modal(nullptr, 0);
    if (ok) save_rows_to(rows, dlg.selectedFiles().first());
}

void qt_review_pane::save_all() { save_dialog(true); }
void qt_review_pane::save_selected() { save_dialog(false); }

void qt_review_pane::choose_font()
{
    bool ok = false;
    gui_frame_set_modal(nullptr, 1);
    QFont f = QFontDialog::getFont(&ok, view_->font(), this);
    gui_frame_set_modal(nullptr, 0);
    if (!ok) return;
    view_->setFont(f);
    view_->horizontalHeader()->setFont(f);
    // Rows don't grow with the font by themselves, so their height is set from it, with 4 pixels
    // to spare.
    view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
    table_->redraw();
}

void qt_review_pane::restore_column_defaults()
{
    QHeaderView* h = view_->horizontalHeader();
    // Each direction goes back to ascending as well, so the next click on a header sorts upwards
    // whichever way that column last ran.
    for (int c = 0; c < REVIEW_COLUMNS; c++) {
        h->showSection(c);
        h->resizeSection(c, kColumnWidths[c]);
        column_ascending_[c] = true;
    }
    h->setSortIndicator(-1, Qt::AscendingOrder);
    sort_column_ = -1;
    apply_filter(last_edit_);
    table_->redraw();
}

void qt_review_pane::fill_config_menu()
{
    auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu) return;
    // Runs each time the menu is about to open. Without the clearing the choices would pile up,
    // and building them anew lets the marks follow the current match settings.
    menu->clear();
    static const pane_match_choice types[] = {
        {"Contains", RV_MATCH_CONTAINS}, {"Starts With", RV_MATCH_STARTS}, {"Whole Words", RV_MATCH_WORDS}};
    pane_add_match_menu(menu, {types, (int)std::size(types), match_type_, match_case_, match_all_,
                               [this](int type) { set_match_type(type); }, [this] { toggle_match_case(); },
                               [this] { toggle_match_all(); }});
    menu->addSeparator();
    connect(menu->addAction("Restore Column Defaults"), &QAction::triggered, this,
            [this] { restore_column_defaults(); });
}

void qt_review_pane::rows_menu(const QPoint& pos)
{
    if (!m_) return;
    const bool sel = !sel_.order.empty();
    const bool rows = m_->ops.rv_row_count(m_) > 0;
    QMenu menu(this);
    auto add = [&](const char* text, bool enabled, void (qt_review_pane::*fn)()) {
        QAction* a = menu.addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, fn);
    };
    add("C&ut", sel, &qt_review_pane::cut_selected);
    add("&Copy", sel, &qt_review_pane::copy_selected);
    add("&Delete", sel, &qt_review_pane::delete_selected);
    menu.addSeparator();
    add("Selec&t All", rows, &qt_review_pane::select_all);
    // Enabled by the number of entries, where Select All and Save All go by the rows shown. Under
    // a filter that matches nothing, this one stays available.
    add("C&lear All", m_->ops.rv_entry_count(m_) > 0, &qt_review_pane::clear_all);
    menu.addSeparator();
    add("&Do Selected", sel, &qt_review_pane::do_selected);
    add("Send to Do-file Editor", sel && g_gui_tools.doedit_send, &qt_review_pane::send_to_doedit);
    menu.addSeparator();
    add("Save &All...", rows, &qt_review_pane::save_all);
    add("Save &Selected...", sel, &qt_review_pane::save_selected);
    menu.addSeparator();
    add("&Font...", true, &qt_review_pane::choose_font);
    // The position comes in the viewport's coordinates, not the view's, which also include the
    // header.
    menu.exec(view_->viewport()->mapToGlobal(pos));
}

void qt_review_pane::header_menu(const QPoint& pos)
{
    QMenu menu(this);
    QAction* a = menu.addAction("Restore Column Defaults");
    // exec() returns null when the menu is dismissed, which never equals the action, so nothing is
    // reset then.
    if (menu.exec(view_->horizontalHeader()->mapToGlobal(pos)) == a) restore_column_defaults();
}

void qt_review_pane::load_state(const char* section)
{
    match_type_ = gui_profile_get_int(section, "Rev_FilterMatchType", 0);
    match_case_ = gui_profile_get_int(section, "Rev_FilterMatchCase", 0) != 0;
    match_all_ = gui_profile_get_int(section, "Rev_FilterMatchAll", 0) != 0;
    // Set before apply_filter() below, which passes on the filter options according to whether the
    // bar is shown.
    bar_->setVisible(gui_profile_get_int(section, "Rev_ShowFilterBar", 0) != 0);
    // The filter text is never kept from one run to the next.
    edit_->blockSignals(true);
    edit_->clear();
    edit_->blockSignals(false);
    last_edit_.clear();
    apply_filter(QString());
    std::vector<uint8_t> bytes;
    if (gui_profile_get_binary(section, "ReviewViewCtrlState", &bytes) && !bytes.empty())
        view_->horizontalHeader()->restoreState(QByteArray((const char*)bytes.data(), (int)bytes.size()));
    // restoreState() also brings back the sort arrow saved with the widths. It is taken off again,
    // and with sort_column_ at -1 the next click on a header counts as a first one.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    sort_column_ = -1;
    // The section is the one given, as for the values above.
    std::string font;
    if (pref_get(section, "ReviewViewCtrlFont", &font) && !font.empty()) {
        QFont f;
        if (f.fromString(QString::fromStdString(font))) {
            view_->setFont(f);
            view_->horizontalHeader()->setFont(f);
        }
    }
}

void qt_review_pane::save_state(const char* section) const
{
    // The header's state covers widths, hidden columns and the sort arrow in one block of bytes.
    // The filter text and the hiding of errors are not written, so neither carries over to the
    // next run.
    const QByteArray state = view_->horizontalHeader()->saveState();
    gui_profile_set_binary(section, "ReviewViewCtrlState", (const uint8_t*)state.constData(), (size_t)state.size());
    gui_profile_set_int(section, "Rev_FilterMatchType", match_type_);
    gui_profile_set_int(section, "Rev_FilterMatchCase", match_case_);
    gui_profile_set_int(section, "Rev_FilterMatchAll", match_all_);
    gui_profile_set_int(section, "Rev_ShowFilterBar", filter_bar_shown());
    pref_set(section, "ReviewViewCtrlFont", view_->font().toString().toUtf8().constData());
}
