// The Variables panes.
#include "gui/qt/panes/variables_pane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/panes/filter_bar.h"
#include "gui/qt/panes/pane_common.h"
#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/time_notes.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"
#include "platform/prefs.h"

namespace {
// Gives one report column its caption and starting width. kColumns is indexed by the VV_COL_
// number, so its order must follow those numbers and not the order on screen.
struct column_spec {
    const char* caption;  // header text
    int width;            // initial width in pixels
};
const column_spec kColumns[VV_COLUMNS] = {{"Checked", 18}, {"", 19},        {"Variable", 84},
                                          {"Label", 110},  {"Type", 70},    {"Format", 80},
                                          {"Value Label", 100}};
// Display order of the report items: the paste column first.
const int kDisplayOrder[VV_COLUMNS] = {VV_COL_PASTE, VV_COL_CHECKED, VV_COL_NAME, VV_COL_LABEL,
                                       VV_COL_TYPE, VV_COL_FORMAT, VV_COL_VLABEL};
// Marks a drag as coming from a variable list. mimeData writes it beside plain text, and
// dropMimeData refuses data without it, so ordinary text dragged in from elsewhere never moves
// rows.
const char kDragFormat[] = "application/x-orvex-varlist";
}  // namespace

// ---- the table ----

// A checked box as the style draws it, sized to fit the check column.
static QIcon checked_header_icon()
{
    QStyle* style = QApplication::style();
    const int side = 10;
    QPixmap pix(side, side);
    pix.fill(Qt::transparent);
    QPainter painter(&pix);
    QStyleOptionButton opt;
    opt.rect = QRect(0, 0, side, side);
    opt.state = QStyle::State_Enabled | QStyle::State_On;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &painter);
    // Painting is finished before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pix);
}

// The count is rows_, taken at the last reset, and not the list's live count. The list may already
// have more or fewer rows after a refresh, and Qt must see the number change only inside a model
// reset. A valid parent means a child of a cell, and a flat table has none.
int qt_varlist_table::rowCount(const QModelIndex& parent) const
{
    varlist_model* m = pane_ ? pane_->model() : nullptr;
    return parent.isValid() || !m ? 0 : rows_;
}

int qt_varlist_table::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : VV_COLUMNS;
}

// Serves cells straight from the list, with nothing cached here. A table row is a position among
// the shown rows; vl_row_at turns it into the list's own row, which is what the vl_name family of
// calls takes. The bound is the live count, because a view may still ask for a row that rows_
// counts but the list has since lost.
QVariant qt_varlist_table::data(const QModelIndex& index, int role) const
{
    varlist_model* m = pane_ ? pane_->model() : nullptr;
    if (!m || !index.isValid() || index.row() >= m->ops.vl_shown_count(m)) return {};
    const int r = m->ops.vl_row_at(m, index.row());
    if (index.column() == VV_COL_CHECKED && role == Qt::CheckStateRole)
        return m->ops.vl_checked(m, r) ? Qt::Checked : Qt::Unchecked;
    // The row under the mouse: its background the selection colour blended
    // 95% toward white, and the paste cell's arrow, bold over the cell itself.
    const bool hovered = index.row() == pane_->hover_row();
    if (role == Qt::BackgroundRole && hovered) {
        const uint32_t c = gui_blend_colour(0.95, gui_rgb(179, 200, 232));
        return QColor(gui_red(c), gui_green(c), gui_blue(c));
    }
    // The arrow appears in the hovered row alone: a filled triangle (U+25B6) when the mouse is on
    // the paste cell itself, the outlined one (U+25B7) when it is elsewhere in that row.
    if (role == Qt::DisplayRole && index.column() == VV_COL_PASTE && hovered)
        return QString(pane_->hover_column() == VV_COL_PASTE ? QChar(0x25B6) : QChar(0x25B7));
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case VV_COL_NAME: return QString::fromUtf8(m->ops.vl_name(m, r));
    case VV_COL_LABEL: return QString::fromUtf8(m->ops.vl_label(m, r));
    case VV_COL_TYPE: return QString::fromUtf8(m->ops.vl_type(m, r));
    case VV_COL_FORMAT: return QString::fromUtf8(m->ops.vl_format(m, r));
    case VV_COL_VLABEL: return QString::fromUtf8(m->ops.vl_value_label(m, r));
    default: return {};
    }
}

QVariant qt_varlist_table::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= VV_COLUMNS) return {};
    // The check-mark column is 18 pixels wide, too narrow for its caption:
    // its header shows a checked box, with the caption as its tooltip.
    if (section == VV_COL_CHECKED) {
        if (role == Qt::DecorationRole) return checked_header_icon();
        if (role == Qt::ToolTipRole) return QString(kColumns[section].caption);
        if (role == Qt::DisplayRole) return {};
    }
    if (role == Qt::DisplayRole) return QString(kColumns[section].caption);
    // A section clicked for the first time gets its indicator pointing up from Qt; header_clicked
    // then sets the indicator itself.
    if (role == Qt::InitialSortOrderRole) return Qt::AscendingOrder;
    return {};
}

Qt::ItemFlags qt_varlist_table::flags(const QModelIndex& index) const
{
    // The invalid index stands for the table outside its items. It takes drops too when the pane
    // does, so that rows can land between two others or below the last one.
    if (!index.isValid()) return pane_ && pane_->accepts_drops() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (pane_ && pane_->accepts_drops()) f |= Qt::ItemIsDropEnabled;
    return f;
}

QStringList qt_varlist_table::mimeTypes() const
{
    return {"text/plain", kDragFormat};
}

// Dragged rows carry a space and the name of each selected variable.
QMimeData* qt_varlist_table::mimeData(const QModelIndexList& indexes) const
{
    (void)indexes;
    // The object passes to the caller, which is the drag. Without a list the text is empty, but
    // both formats are still present.
    auto* md = new QMimeData;
    varlist_model* m = pane_ ? pane_->model() : nullptr;
    std::string text;
    if (m)
        for (int p : pane_->selected_positions()) text += " " + std::string(m->ops.vl_name(m, m->ops.vl_row_at(m, p)));
    md->setText(QString::fromUtf8(text));
    md->setData(kDragFormat, QByteArray(text.c_str()));
    return md;
}

// Turns Qt's drop place into an insert position and lets the pane do the move. Dropped on row 3,
// rows go to position 4; dropped between rows 2 and 3, Qt passes row 3 and they go to 3; with
// neither a parent nor a row they go to 0. The names in the data are not read: rows_dropped works
// from the pane's selection.
bool qt_varlist_table::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent)
{
    (void)column;
    if (!pane_ || !pane_->accepts_drops() || action != Qt::MoveAction || !data->hasFormat(kDragFormat))
        return false;
    // On a row: after it; between rows: at that place; elsewhere: at the top.
    int insert = parent.isValid() ? parent.row() + 1 : row >= 0 ? row : 0;
    pane_->rows_dropped(insert);
    // False although the rows were moved: the view then does not accept the drop as a move of
    // data, after which the drag's source would remove the dragged rows itself.
    return false;
}

// Takes the list's current count as the table's new size. Hover is cleared and rows_ changed
// inside the reset, so that the view never sees the new count without being told. Qt's selection
// is lost with a reset, so callers that want to keep one must select again.
void qt_varlist_table::reset_rows()
{
    beginResetModel();
    if (pane_) pane_->clear_hover();
    varlist_model* m = pane_ ? pane_->model() : nullptr;
    rows_ = m ? m->ops.vl_shown_count(m) : 0;
    endResetModel();
}

// Repaints all rows at their present count. It suits changes of content or order; when the number
// of rows differs, reset_rows is needed.
void qt_varlist_table::redraw()
{
    const int n = rowCount();
    if (n) emit dataChanged(index(0, 0), index(n - 1, VV_COLUMNS - 1));
}

void qt_varlist_table::redraw_rows(int first, int last)
{
    // Clamps to the rows that exist: with 10 rows, -1 to 50 becomes 0 to 9, and a range wholly
    // outside them ends up with first above last and emits nothing.
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first <= last) emit dataChanged(index(first, 0), index(last, VV_COLUMNS - 1));
}

// Cuts the link to the pane. From here on the table reports zero rows and data returns empty
// values, so it can outlive the list.
void qt_varlist_table::detach()
{
    beginResetModel();
    pane_ = nullptr;
    rows_ = 0;
    endResetModel();
}

// ---- the base pane ----

qt_varview_base::qt_varview_base(bool filter_bar_default, QWidget* parent) : QWidget(parent)
{
    // The list comes first, since the table asks the pane for it on every call. The pane owns it
    // and destroys it in the destructor.
    m_ = vl_create();
    table_ = new qt_varlist_table(this, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const pane_filter_bar fb = pane_make_filter_bar(this, "Filter variables here");
    bar_ = fb.bar;
    edit_ = fb.edit;
    connect(pane_add_config_button(bar_), &QMenu::aboutToShow, this, &qt_varview_base::fill_config_menu);
    layout->addWidget(bar_);
    bar_->setVisible(filter_bar_default);
    filter_bar_default_ = filter_bar_default;

    view_ = new QTableView(this);
    view_->setModel(table_);
    pane_setup_list_view(view_);
    QHeaderView* h = view_->horizontalHeader();
    for (int c = 0; c < VV_COLUMNS; c++) h->resizeSection(c, kColumns[c].width);
    // Sections are put in place from left to right. The visual index is looked up again for each
    // one, because every move shifts the sections after it.
    for (int i = 0; i < VV_COLUMNS; i++) h->moveSection(h->visualIndex(kDisplayOrder[i]), i);
    // The minimum must stay below the two narrow columns, which are 18 and 19 pixels wide.
    h->setMinimumSectionSize(16);
    h->setSectionResizeMode(VV_COL_PASTE, QHeaderView::Fixed);
    connect(h, &QHeaderView::sectionClicked, this, &qt_varview_base::header_clicked);
    connect(h, &QHeaderView::customContextMenuRequested, this, &qt_varview_base::header_menu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { on_rows_context_menu(p); });
    connect(view_, &QAbstractItemView::clicked, this, &qt_varview_base::clicked);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { on_item_dbl_click(i); });
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &qt_varview_base::selection_changed);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                // Keeps the variable's number and not its position, so that rows_dropped can find
                // the focused variable again after the rows have moved. The bound guards against a
                // current row that the list no longer has.
                if (m_ && cur.isValid() && cur.row() < m_->ops.vl_shown_count(m_))
                    focused_var_ = m_->ops.vl_var_number(m_, m_->ops.vl_row_at(m_, cur.row()));
                on_selection_changed();
            });
    // Key presses arrive at the view, but mouse events arrive at its viewport, so eventFilter has
    // to watch both.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    // Without tracking, Qt reports mouse moves only while a button is down, and the hover row
    // would not follow the mouse.
    view_->setMouseTracking(true);
    layout->addWidget(view_);
    setFocusProxy(view_);
    enable_row_drag_drop(false);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &qt_varview_base::filter_timer_fired);
    connect(edit_, &QLineEdit::textChanged, this, &qt_varview_base::filter_edited);
    // The starting visibility is applied and remembered before the first fill. A derived pane that
    // changes columns in its own constructor has to call remember_column_defaults again, as
    // qt_variables_pane does.
    show_columns();
    remember_column_defaults();
    repopulate();
}

qt_varview_base::~qt_varview_base()
{
    // The table and the view are child widgets and objects, deleted after this body has run.
    // Detaching first keeps them from reaching the list once vl_destroy has freed it.
    table_->detach();
    if (m_) m_->ops.vl_destroy(&m_);
}

// Rows can be dragged out in either mode; the argument decides whether the pane also takes drops.
// flags and dropMimeData read accept_drops_ through the pane, so the model and the view agree.
void qt_varview_base::enable_row_drag_drop(bool accept_drops)
{
    accept_drops_ = accept_drops;
    view_->setDragEnabled(true);
    view_->setAcceptDrops(accept_drops);
    view_->setDropIndicatorShown(accept_drops);
    view_->setDragDropMode(accept_drops ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    // dropMimeData refuses every action but a move, so a plain drag without modifier keys has to
    // propose one.
    view_->setDefaultDropAction(Qt::MoveAction);
}

// Takes the columns and font of this moment as the defaults. restore_column_defaults goes back to
// these columns, and load_state falls back on this font.
void qt_varview_base::remember_column_defaults()
{
    for (int c = 0; c < VV_COLUMNS; c++) default_shown_[c] = shown_[c];
    default_font_ = view_->font();
}

void qt_varview_base::set_hover(int row, int column)
{
    if (row == hover_row_ && column == hover_col_) return;
    const int was = hover_row_;
    hover_row_ = row;
    hover_col_ = column;
    // Repaints the row the mouse left and the one it entered. Either may be -1, for no row, and
    // the old one may lie past the end after the list got shorter.
    for (int r : {was, row})
        if (r >= 0 && r < table_->rowCount())
            emit table_->dataChanged(table_->index(r, 0), table_->index(r, VV_COLUMNS - 1));
}

void qt_varview_base::show_columns()
{
    for (int c = 0; c < VV_COLUMNS; c++) view_->setColumnHidden(c, !shown_[c]);
}

bool qt_varview_base::filter_bar_shown() const
{
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // pane's window is not on screen yet, and the filter would then be ignored.
    return !bar_->isHidden();
}

void qt_varview_base::show_filter_bar(bool show)
{
    bar_->setVisible(show);
    // Hiding the bar lifts the filter and showing it puts the filter back: the text stays in
    // filter_, and apply_filter passes an empty one to the list while the bar is hidden.
    apply_filter(filter_);
}

// The central step behind typing, match options, column changes and refreshes. It hands all
// settings to the list, the text last, and then brings the table into line with the number of rows
// the list now shows.
void qt_varview_base::apply_filter(const QString& text)
{
    filter_ = text;
    if (!m_) return;
    // The limit VL_FILTER_MAX counts UTF-8 bytes, not characters, so the text is converted before
    // it is cut.
    const QByteArray t = filter_bar_shown() ? text.toUtf8().left(VL_FILTER_MAX) : QByteArray();
    // The search covers the optional columns that are on screen, which is why toggling a column
    // runs the filter again.
    m_->ops.vl_set_search_columns(m_, shown_[VV_COL_LABEL], shown_[VV_COL_TYPE], shown_[VV_COL_FORMAT],
                                  shown_[VV_COL_VLABEL]);
    m_->ops.vl_set_match_type(m_, match_type_);
    m_->ops.vl_set_match_case(m_, match_case_);
    m_->ops.vl_set_match_all(m_, match_all_);
    m_->ops.vl_set_filter_text(m_, t.constData());
    // The table still reports the count of its last reset, so comparing it with the list's live
    // count tells whether Qt has to be told about a new size.
    if (m_->ops.vl_shown_count(m_) == view_->model()->rowCount()) {
        table_->redraw();
        return;
    }
    // Read before the reset, which scrolls the view back to the start. If row 40 was at the top
    // and 40 rows remain, the view goes to row 39; if fewer remain, it stays at the start.
    const int top = view_->rowAt(0);
    table_->reset_rows();
    // A reset clears Qt's selection without a selectionChanged signal, so selection_changed does
    // not run and the pane's own order has to be emptied here.
    sel_.clear();
    if (top > 0 && top <= table_->rowCount())
        view_->scrollTo(table_->index(std::min(top, table_->rowCount() - 1), 0), QAbstractItemView::PositionAtTop);
    on_selection_changed();
}

void qt_varview_base::repopulate()
{
    // A list that is no longer sorted must not keep an arrow in the header, and sort_column_ has
    // to go with it so that the next click counts as a first one.
    if (m_ && !m_->ops.vl_is_sorted(m_)) {
        view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        sort_column_ = -1;
    }
    apply_filter(filter_);
}

// Selects the same positions again in their old order, leaving out those past the end: 4, 1, 9
// with 8 rows shown becomes 4, 1. The selection is copied first because repopulate may empty sel_.
// It is then cleared in the view as well, since a table whose count did not change was not reset.
void qt_varview_base::refresh_keep_selection()
{
    const std::vector<int> saved = sel_.order;
    repopulate();
    view_->clearSelection();
    sel_.clear();
    std::vector<int> keep;
    for (int p : saved)
        if (m_ && p < m_->ops.vl_shown_count(m_)) keep.push_back(p);
    select_positions(keep);
}

// Selects the rows one by one, so that the selection order is theirs.
void qt_varview_base::select_positions(const std::vector<int>& positions)
{
    // While batch_ is set, selection_changed still records each row in sel_ but holds back
    // on_selection_changed. Selecting ten rows thus calls that hook once at the end and not ten
    // times.
    batch_ = true;
    for (int p : positions)
        view_->selectionModel()->select(table_->index(p, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    batch_ = false;
    on_selection_changed();
}

void qt_varview_base::select_all()
{
    if (!m_ || !table_->rowCount()) return;
    batch_ = true;
    // One index per row is enough, since the Rows flag extends the selection across the columns.
    view_->selectionModel()->select(QItemSelection(table_->index(0, 0), table_->index(table_->rowCount() - 1, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    batch_ = false;
    on_selection_changed();
}

void qt_varview_base::selection_changed(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The view's selection has no click order, so sel_ is kept up to date from each change. Names
    // are listed, copied and pasted in that order.
    sel_.apply(selected, deselected, view_->selectionModel());
    if (!batch_) on_selection_changed();
}

void qt_varview_base::filter_edited()
{
    // Starting a running timer sets it back to the full delay, so the filter waits for a pause in
    // typing and does not run at each key.
    timer_->start(pane_filter_delay_ms());
}

void qt_varview_base::filter_timer_fired()
{
    timer_->stop();
    // Text that was changed and changed back within the delay needs no new filtering.
    if (edit_->text() == last_edit_) return;
    last_edit_ = edit_->text();
    apply_filter(last_edit_);
}

void qt_varview_base::set_match_type(int type)
{
    match_type_ = type;
    apply_filter(last_edit_);
}

void qt_varview_base::toggle_match_case()
{
    match_case_ = !match_case_;
    apply_filter(last_edit_);
}

void qt_varview_base::toggle_match_all()
{
    match_all_ = !match_all_;
    apply_filter(last_edit_);
}

void qt_varview_base::toggle_column(int column)
{
    shown_[column] = !shown_[column];
    // The column is hidden or shown at once; the filter then runs again with the last text used,
    // not with text still waiting for the timer.
    view_->setColumnHidden(column, !shown_[column]);
    apply_filter(last_edit_);
}

void qt_varview_base::restore_column_defaults()
{
    QHeaderView* h = view_->horizontalHeader();
    for (int c = 0; c < VV_COLUMNS; c++) {
        // A pane without one-click paste never gets that column back, even if it was shown when
        // the defaults were taken.
        shown_[c] = default_shown_[c] && (c != VV_COL_PASTE || offers_paste_);
        h->resizeSection(c, kColumns[c].width);
        column_ascending_[c] = true;
    }
    show_columns();
    h->setSortIndicator(-1, Qt::AscendingOrder);
    sort_column_ = -1;
    apply_filter(filter_);
}

// A header click: the column becomes the sort column, a second click on it
// turns it; descending a column the model has ascending goes back to the
// dataset's order instead, so clicks cycle ascending, dataset order,
// descending. The paste column always means dataset order.
void qt_varview_base::header_clicked(int section)
{
    if (!m_ || section < 0 || section >= VV_COLUMNS) return;
    QHeaderView* h = view_->horizontalHeader();
    // Dataset order is the starting choice: ascending by variable number. The branches below
    // replace it when a column is to sort.
    vl_sort_key key = {VL_KEY_NUMBER, 1};
    if (section == VV_COL_PASTE) {
        h->setSortIndicator(-1, Qt::AscendingOrder);
        sort_column_ = -1;
    } else {
        // Trace for one column that starts with its flag true: the first click sorts ascending.
        // The second turns the flag to false, finds the list ascending by it and goes to dataset
        // order, with sort_column_ at -1. The third is therefore no repeat, leaves the flag false
        // and sorts descending. The fourth turns it back to ascending.
        if (section == sort_column_) column_ascending_[section] = !column_ascending_[section];
        const bool asc = column_ascending_[section];
        if (!asc && m_->ops.vl_is_sorted_ascending_by(m_, section)) {
            h->setSortIndicator(-1, Qt::AscendingOrder);
            sort_column_ = -1;
        } else {
            key = {section, asc ? 1 : 0};
            sort_column_ = section;
            h->setSortIndicator(section, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
        }
    }
    m_->ops.vl_set_sort_keys(m_, &key, 1);
    // Sorting changes the order but not the number of rows, so a repaint is enough. Positions now
    // stand for other variables, which is why both hooks are called.
    table_->redraw();
    on_order_changed();
    on_selection_changed();
}

// Watches the viewport for hover and button presses and the view for keys. Mouse events are only
// noted and still reach the view; a key that a command has used returns true, so the view does not
// act on it as well.
bool qt_varview_base::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == view_->viewport() && ev->type() == QEvent::MouseMove) {
        const QModelIndex i = view_->indexAt(static_cast<QMouseEvent*>(ev)->position().toPoint());
        set_hover(i.isValid() ? i.row() : -1, i.isValid() ? i.column() : -1);
    } else if (obj == view_->viewport() && ev->type() == QEvent::Leave) {
        set_hover(-1, -1);
    }
    // The selection as the button goes down, before the view changes it.
    if (obj == view_->viewport() && ev->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(ev);
        QModelIndex i = view_->indexAt(me->position().toPoint());
        // A plain press on a selected row reduces the view's selection to that row. clicked
        // arrives after that, so it needs this copy to act on all the rows and to select them
        // again.
        pressed_sel_ = sel_.order;
        pressed_in_sel_ = i.isValid() && std::find(sel_.order.begin(), sel_.order.end(), i.row()) != sel_.order.end();
    }
    if (obj != view_ || ev->type() != QEvent::KeyPress) return QWidget::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    // Alt keys are offered to the derived pane before the Ctrl commands; on_list_char comes last
    // and sees what nothing else has used.
    if ((k->modifiers() & Qt::AltModifier) && on_list_sys_key(k->key())) return true;
    if (ctrl && k->key() == Qt::Key_A) {
        select_all();
        return true;
    }
    if (ctrl && k->key() == Qt::Key_C) {
        copy_varlist();
        return true;
    }
    if (on_list_char(k)) return true;
    return QWidget::eventFilter(obj, ev);
}

void qt_varview_base::clicked(const QModelIndex& index)
{
    if (!m_ || !index.isValid()) return;
    if (index.column() == VV_COL_CHECKED) {
        const int r = m_->ops.vl_row_at(m_, index.row());
        if (pressed_in_sel_) {
            // All the rows take the opposite of the clicked row's mark and are not turned one by
            // one. If the clicked row is unchecked, the whole selection ends up checked, including
            // rows that already were.
            const int mark = m_->ops.vl_checked(m_, r) ? 0 : 1;
            for (int p : pressed_sel_) m_->ops.vl_set_checked(m_, mark, m_->ops.vl_row_at(m_, p));
            view_->clearSelection();
            select_positions(pressed_sel_);
        } else {
            m_->ops.vl_set_checked(m_, m_->ops.vl_checked(m_, r) ? 0 : 1, r);
        }
        table_->redraw();
    } else if (index.column() == VV_COL_PASTE && pressed_in_sel_) {
        // The selection from before the press is put back before on_item_click runs, so that a
        // click on the arrow of one selected row pastes all of them.
        view_->clearSelection();
        select_positions(pressed_sel_);
    }
    on_selection_changed();
    on_item_click(index);
}

void qt_varview_base::header_menu(const QPoint& pos)
{
    // The menu lives on the stack and exec blocks until it closes, so its actions are gone when
    // this returns. The check marks show the columns as they are at this moment.
    QMenu menu(this);
    struct { const char* text; int column; } items[] = {
        {"Label", VV_COL_LABEL}, {"Type", VV_COL_TYPE}, {"Format", VV_COL_FORMAT}, {"Value Label", VV_COL_VLABEL}};
    if (offers_paste_) {
        QAction* a = menu.addAction("One-Click Paste");
        a->setCheckable(true);
        a->setChecked(shown_[VV_COL_PASTE]);
        connect(a, &QAction::triggered, this, [this] { toggle_column(VV_COL_PASTE); });
    }
    menu.addSeparator();
    for (const auto& it : items) {
        QAction* a = menu.addAction(it.text);
        a->setCheckable(true);
        a->setChecked(shown_[it.column]);
        const int c = it.column;
        connect(a, &QAction::triggered, this, [this, c] { toggle_column(c); });
    }
    menu.addSeparator();
    connect(menu.addAction("Restore Column Defaults"), &QAction::triggered, this,
            [this] { restore_column_defaults(); });
    menu.exec(view_->horizontalHeader()->mapToGlobal(pos));
}

void qt_varview_base::fill_config_menu()
{
    // Runs from the menu's aboutToShow signal, so the sender is the menu to fill. It is cleared
    // and built again at each opening, which keeps its marks in step with changes made from the
    // header menu or by load_state.
    auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu) return;
    menu->clear();
    static const pane_match_choice types[] = {{"Contains", VL_MATCH_CONTAINS},
                                              {"Starts With", VL_MATCH_STARTS},
                                              {"Whole Words", VL_MATCH_WORDS},
                                              {"Ends With", VL_MATCH_ENDS}};
    pane_add_match_menu(menu, {types, (int)std::size(types), match_type_, match_case_, match_all_,
                               [this](int type) { set_match_type(type); }, [this] { toggle_match_case(); },
                               [this] { toggle_match_all(); }});
    QMenu* cols = menu->addMenu("Columns");
    if (offers_paste_) {
        QAction* a = cols->addAction("One-Click Paste");
        a->setCheckable(true);
        a->setChecked(shown_[VV_COL_PASTE]);
        connect(a, &QAction::triggered, this, [this] { toggle_column(VV_COL_PASTE); });
        cols->addSeparator();
    }
    const struct { const char* text; int column; } items[] = {
        {"Label", VV_COL_LABEL}, {"Type", VV_COL_TYPE}, {"Format", VV_COL_FORMAT}, {"Value Label", VV_COL_VLABEL}};
    for (const auto& it : items) {
        QAction* a = cols->addAction(it.text);
        a->setCheckable(true);
        a->setChecked(shown_[it.column]);
        const int c = it.column;
        connect(a, &QAction::triggered, this, [this, c] { toggle_column(c); });
    }
    cols->addSeparator();
    connect(cols->addAction("Restore Column Defaults"), &QAction::triggered, this,
            [this] { restore_column_defaults(); });
}

// ---- commands on the selection ----

std::string qt_varview_base::selected_names_list() const
{
    // Each name is followed by a space, the last one included. Callers that show or copy the list
    // remove that last space, and need a selection that is not empty to do so.
    std::string list;
    if (!m_) return list;
    for (int p : sel_.order) list += std::string(m_->ops.vl_name(m_, m_->ops.vl_row_at(m_, p))) + " ";
    return list;
}

// The whole line with its carriage return goes into the type-ahead queue,
// or nothing and one beep: a command is never cut short.
void qt_varview_base::queue_command(const std::string& line)
{
    gui_queue_push_line(line.c_str(), 0);
}

void qt_varview_base::keep_selected()
{
    if (!m_ || sel_.order.empty()) return;
    std::string list = selected_names_list();
    QString q;
    if (sel_.order.size() == 1) {
        // Without its last space the single name sits directly inside the quotes of the question.
        list.pop_back();
        q = QString("Are you sure you want to keep only variable '%1'?\n\nAll other variables will be dropped.")
                .arg(QString::fromUtf8(list));
    } else {
        q = QString("Are you sure you want to keep only these %1 variables?\n\nAll other variables will be dropped.")
                .arg(sel_.order.size());
    }
    if (!pane_ask_yes_no("Keep Variables", q)) return;
    queue_command("keep " + list);
    // Reached only after a yes; a no leaves the selection as it was, so the user can correct it.
    // drop_selected clears it either way.
    view_->clearSelection();
}

void qt_varview_base::drop_selected()
{
    if (m_ && !sel_.order.empty()) {
        std::string list = selected_names_list();
        QString q;
        if (sel_.order.size() == 1) {
            list.pop_back();
            q = QString("Are you sure you want to drop variable '%1'?").arg(QString::fromUtf8(list));
        } else {
            q = QString("Are you sure you want to drop these %1 variables?").arg(sel_.order.size());
        }
        if (pane_ask_yes_no("Drop Variables", q)) queue_command("drop " + list);
    }
    view_->clearSelection();
}

// The pane's row order becomes the dataset's: the rows between the run
// already in place at the front and the one at the back are listed, after
// the last variable of the front run.
void qt_varview_base::apply_order_to_dataset()
{
    if (!m_) return;
    // Works on all rows of the list, including those the filter hides, because the command has to
    // describe the whole dataset. Variable numbers start at 1 and rows at 0, so row r is in place
    // when its number is r + 1.
    const int n = m_->ops.vl_row_count(m_);
    int lead = 0;
    while (lead < n && m_->ops.vl_var_number(m_, lead) == lead + 1) lead++;
    int tail = n;
    while (tail > lead && m_->ops.vl_var_number(m_, tail - 1) == tail) tail--;
    // Happens exactly when each row is in place: otherwise the row at lead is out of place and
    // stops the tail search above it.
    if (tail <= lead) {
        pane_tell("Order Variables", "The variable order already matches the dataset. There is nothing to do.",
                  GUI_ICON_INFO);
        return;
    }
    if (!pane_ask_yes_no("Order Variables", "This operation will change the order of the variables in the "
                                            "dataset.\nDo you want to proceed?"))
        return;
    std::string cmd = "order";
    for (int r = lead; r < tail; r++) cmd += std::string(" ") + m_->ops.vl_name(m_, r);
    // With variables a b c d e shown as a b d c e, lead is 2 and tail is 4, and the command is
    // "order d c, after(b)". If the first row is already out of place there is no variable to
    // name, and the option is left out.
    if (lead > 0) cmd += std::string(", after(") + m_->ops.vl_name(m_, lead - 1) + ")";
    queue_command(cmd);
}

void qt_varview_base::copy_varlist()
{
    if (!m_ || sel_.order.empty()) return;
    std::string list = selected_names_list();
    list.pop_back();
    QApplication::clipboard()->setText(QString::fromUtf8(list));
}

void qt_varview_base::send_varlist_to_command_window()
{
    if (!m_) return;
    std::string text;
    // The space goes before each name here, which keeps the first one apart from text already in
    // the command window.
    for (int p : sel_.order) text += " " + std::string(m_->ops.vl_name(m_, m_->ops.vl_row_at(m_, p)));
    gui_cmdwin_insert_text(text.c_str());
}

void qt_varview_base::choose_list_font()
{
    bool ok = false;
    // The main frame is told about the modal dialog before it opens and again after it closes. The
    // second call comes before the early return, so cancelling also ends the modal state.
    gui_frame_set_modal(nullptr, 1);
    QFont f = QFontDialog::getFont(&ok, view_->font(), this);
    gui_frame_set_modal(nullptr, 0);
    if (!ok) return;
    view_->setFont(f);
    view_->horizontalHeader()->setFont(f);
    view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
    table_->reset_rows();
}

// Moves the selected rows to the insert position and selects them again in the same order.
// Positions lose their meaning with the move, so the variables' numbers are collected first and
// looked up afterwards.
void qt_varview_base::rows_dropped(int insert_position)
{
    if (!m_ || sel_.order.empty()) return;
    std::vector<int> positions = sel_.order, vars;
    for (int p : positions) vars.push_back(m_->ops.vl_var_number(m_, m_->ops.vl_row_at(m_, p)));
    // An order made by hand follows no column, so the sort arrow goes and the next header click
    // counts as a first one.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    sort_column_ = -1;
    m_->ops.vl_move_rows(m_, positions.data(), (int)positions.size(), insert_position);
    table_->reset_rows();
    sel_.clear();
    // A focused variable that is not among the shown rows gives a negative position, and the first
    // row gets the focus instead. NoUpdate moves the focus without selecting anything.
    int focus = m_->ops.vl_position_of(m_, focused_var_);
    if (table_->rowCount())
        view_->selectionModel()->setCurrentIndex(table_->index(focus < 0 ? 0 : focus, 0), QItemSelectionModel::NoUpdate);
    std::vector<int> now;
    for (int v : vars) {
        int p = m_->ops.vl_position_of(m_, v);
        if (p >= 0) now.push_back(p);
    }
    select_positions(now);
    on_order_changed();
    on_selection_changed();
    // Comes last, when table, selection and focus all match the new order. In the main window's
    // pane this asks whether the dataset should follow.
    on_rows_moved();
}

namespace {
// Ties a column to the preference that holds its visibility. load_state and save_state both walk
// this table, so a column added here is read and written alike. The check-mark and name columns
// have no entry, and shown_ alone decides about them.
struct column_key {
    int column;        // report item
    const char* key;   // its preference
};
const column_key kColumnKeys[] = {{VV_COL_PASTE, "Var_ShowPasteCol"}, {VV_COL_LABEL, "Var_ShowLabelCol"},
                                  {VV_COL_TYPE, "Var_ShowTypeCol"}, {VV_COL_FORMAT, "Var_ShowFormatCol"},
                                  {VV_COL_VLABEL, "Var_ShowVLabelCol"}};
}  // namespace

void qt_varview_base::load_state(const char* section)
{
    match_type_ = gui_profile_get_int(section, "Var_FilterMatchType", 0);
    match_case_ = gui_profile_get_int(section, "Var_FilterMatchCase", 0) != 0;
    match_all_ = gui_profile_get_int(section, "Var_FilterMatchAll", 0) != 0;
    bar_->setVisible(gui_profile_get_int(section, "Var_ShowFilterBar", filter_bar_default_) != 0);
    // Clearing the box must not start the filter timer, so its signals are held back. last_edit_
    // is emptied too: a timer still running then finds no difference and does nothing.
    edit_->blockSignals(true);
    edit_->clear();
    edit_->blockSignals(false);
    last_edit_.clear();
    std::vector<uint8_t> bytes;
    if (gui_profile_get_binary(section, "VarViewCtrlState", &bytes) && !bytes.empty())
        view_->horizontalHeader()->restoreState(QByteArray((const char*)bytes.data(), (int)bytes.size()));
    for (const column_key& c : kColumnKeys) {
        // The header state is restored first, and what it shows serves as the default for a column
        // without a preference. A stored preference wins over it, and show_columns then applies
        // the result.
        const bool now = !view_->isColumnHidden(c.column);
        shown_[c.column] = gui_profile_get_int(section, c.key, now) != 0;
        if (c.column == VV_COL_PASTE && !offers_paste_) shown_[c.column] = false;
    }
    show_columns();
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    sort_column_ = -1;
    // The section is the one given, as for the values above; without a font
    // of its own the list takes the one it was built with, whatever font the
    // preferences read before gave it.
    std::string font;
    QFont f = default_font_;
    if (pref_get(section, "VarViewCtrlFont", &font) && !font.empty()) {
        QFont stored;
        if (stored.fromString(QString::fromStdString(font))) f = stored;
    }
    view_->setFont(f);
    view_->horizontalHeader()->setFont(f);
    // The filter starts empty, because its text is not among the saved values; this also puts the
    // match settings and columns just read into effect.
    apply_filter(QString());
}

// Writes what load_state reads, under the same names. The header state carries widths, order and
// hidden columns; the filter text is left out.
void qt_varview_base::save_state(const char* section) const
{
    const QByteArray state = view_->horizontalHeader()->saveState();
    gui_profile_set_binary(section, "VarViewCtrlState", (const uint8_t*)state.constData(), (size_t)state.size());
    gui_profile_set_int(section, "Var_FilterMatchType", match_type_);
    gui_profile_set_int(section, "Var_FilterMatchCase", match_case_);
    gui_profile_set_int(section, "Var_FilterMatchAll", match_all_);
    gui_profile_set_int(section, "Var_ShowFilterBar", filter_bar_shown());
    for (const column_key& c : kColumnKeys) gui_profile_set_int(section, c.key, shown_[c.column]);
    pref_set(section, "VarViewCtrlFont", view_->font().toString().toUtf8().constData());
}

// ---- the main window's pane ----

qt_variables_pane::qt_variables_pane(QWidget* parent) : qt_varview_base(false, parent)
{
    toggle_column(VV_COL_CHECKED);  // the main window's pane shows no check marks
    // Taken again after the change above, so that restoring the column defaults does not bring the
    // check marks back.
    remember_column_defaults();
    enable_row_drag_drop(true);
    // The pane reads the dataset again once, when the interpreter is back
    // at its prompt after the command that changed it.
    vl_refresh_watch(&changes_, [](void* self) {
        auto* pane = static_cast<qt_variables_pane*>(self);
        // Queued, so the refresh runs from the event loop and not inside the call that gave the
        // notice. The pane is the context object, and Qt drops the call if the pane is destroyed
        // first.
        QMetaObject::invokeMethod(pane, [pane] { pane->refresh_after_command(); }, Qt::QueuedConnection);
    }, this);
    if (m_) m_->ops.vl_refresh(m_);
    repopulate();
}

qt_variables_pane::~qt_variables_pane()
{
    // The watch holds a plain pointer to this pane, so it has to end before the pane is gone.
    vl_refresh_stop(&changes_);
}

// Does the least work the change allows: changed variables are read again and their rows
// repainted, a changed list is refreshed with its selection kept, and a replaced dataset starts
// with nothing selected. The Properties pane is brought up to date in each case, even when the
// list itself did not change.
void qt_variables_pane::refresh_after_command()
{
    const qt_note_clock::time_point heard_at = qt_note_clock::now();
    // Asked without a notice (the panes set up again): the whole list.
    const bool asked = !vl_refresh_due(&changes_);
    const vl_refresh_order o = vl_refresh_take(&changes_, m_);
    if (!m_) return;
    const int kind = asked ? VL_REFRESH_LIST : o.kind;
    int p1, p2;
    if (kind == VL_REFRESH_ROWS) {
        if (vl_reread_vars(m_, o.var_first, o.var_last, &p1, &p2)) table()->redraw_rows(p1, p2);
    } else if (kind != VL_REFRESH_NONE) {
        // Set before the refresh, so that vl_refresh already sees that the dataset is another one.
        if (kind == VL_REFRESH_RESET) m_->replaced = 1;
        m_->ops.vl_refresh(m_);
        if (kind == VL_REFRESH_RESET) {
            repopulate();
            // Positions selected in the old dataset mean nothing in the new one.
            view_->clearSelection();
        } else {
            refresh_keep_selection();
        }
    }
    send_selection_to_properties();
    if (props_) props_->refresh_data_node();
    if (qt_time_notes_on()) {
        const std::string note = "variables refresh of " + std::to_string(table()->rowCount()) + " rows painted";
        qt_time_note_after_paint(view_->viewport(), note.c_str(), heard_at);
    }
}

void qt_variables_pane::paste_selected()
{
    if (!m_) return;
    // The target is copied once, so all the names go to the same window even if the global changes
    // while they are inserted.
    const var_paste_target t = g_var_paste_target;
    bool first = true;
    for (int p : selected_positions()) {
        std::string piece;
        if (first) {
            const int before = t.window ? var_paste_char_before_caret(t.window) : 'x';
            if (before && before != ' ' && before != '.') piece = " ";
        } else {
            piece = " ";
        }
        first = false;
        piece += m_->ops.vl_name(m_, m_->ops.vl_row_at(m_, p));
        const int after = t.window ? var_paste_char_after_selection(t.window) : 0;
        if (after && after != ' ') piece += " ";
        if (t.insert) t.insert(piece.c_str(), t.window);
    }
}

// Hands over list rows, not positions, in the order of selection. It is called on every selection
// change and after each refresh, and does nothing until a Properties pane is connected.
void qt_variables_pane::send_selection_to_properties()
{
    if (!props_ || !m_) return;
    std::vector<int> rows;
    for (int p : selected_positions())
        if (p >= 0) rows.push_back(m_->ops.vl_row_at(m_, p));
    props_->set_selection(m_, rows);
}

// Rows dragged to a new place in the main window's pane become the
// dataset's order, after the question.
void qt_variables_pane::on_rows_moved()
{
    apply_order_to_dataset();
}

bool qt_variables_pane::is_focus_at_last_row() const
{
    const QModelIndex cur = view_->currentIndex();
    // No current row also counts as the last one, which covers an empty table.
    return !cur.isValid() || cur.row() == view_->model()->rowCount() - 1;
}

void qt_variables_pane::on_selection_changed()
{
    send_selection_to_properties();
}

void qt_variables_pane::on_item_click(const QModelIndex& index)
{
    // A double click on the paste cell submits the command and sets this flag; the next click to
    // arrive is then used up without pasting.
    if (suppress_next_click_) {
        suppress_next_click_ = false;
        return;
    }
    if (index.column() == VV_COL_PASTE && index.isValid()) paste_selected();
}

// The first click of the pair has already pasted the name when this runs on the arrow, so the
// command line is submitted there. On any other cell the double click is itself the paste.
void qt_variables_pane::on_item_dbl_click(const QModelIndex& index)
{
    if (index.column() == VV_COL_PASTE) {
        suppress_next_click_ = true;
        gui_cmdwin_submit();
    } else if (index.isValid()) {
        paste_selected();
    }
}

// Alt+F4 in a floating Variables pane closes the pane alone.
bool qt_variables_pane::on_list_sys_key(int key)
{
    if (key != Qt::Key_F4) return false;
    qt_main_frame* f = qt_frame();
    QDockWidget* dock = f ? f->pane(QT_PANE_VARIABLES) : nullptr;
    // A docked pane returns false, so the key is not used up here and keeps its usual meaning.
    if (!dock || !dock->isFloating()) return false;
    dock->close();
    return true;
}

// Lets the user go on typing a command while the list has the focus. Space pastes the selection,
// Enter runs what the command window holds, and printable characters are passed on to that window.
// True keeps the view from also using the key, for example to search for a row by its first
// letters.
bool qt_variables_pane::on_list_char(QKeyEvent* k)
{
    if (!m_ || (k->modifiers() & Qt::ControlModifier)) return false;
    if (k->key() == Qt::Key_Space) {
        paste_selected();
        return true;
    }
    QWidget* cmd = gui_cmdwin_widget();
    if (!cmd) return false;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        QString text;
        // The command window's widget may be any of three edit classes, each with its own way to
        // read the text. For another class the text stays empty.
        if (auto* p = qobject_cast<QPlainTextEdit*>(cmd)) text = p->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(cmd)) text = t->toPlainText();
        else if (auto* l = qobject_cast<QLineEdit*>(cmd)) text = l->text();
        // The text was copied out above, so the window can be emptied before the command runs.
        gui_cmdwin_replace_text("");
        kern_type_command(text.toUtf8().constData(), 1);
        return true;
    }
    if (k->text().isEmpty() || !k->text().at(0).isPrint()) return false;
    // The focus moves first, so that the keys after this one go straight to the command window;
    // this one has already arrived here and is sent on as a copy.
    gui_focus_command_window();
    QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
    QApplication::sendEvent(cmd, &copy);
    return true;
}

void qt_variables_pane::on_rows_context_menu(const QPoint& pos)
{
    if (!m_) return;
    const bool sel = !selected_positions().empty();
    QMenu menu(this);
    // Gives each item its text, state and action in one place. Items that work on the selection
    // are greyed without one and not left out, so the menu keeps its shape.
    auto add = [&](const char* text, bool enabled, auto fn) {
        QAction* a = menu.addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, fn);
    };
    add("Keep Only Selected Variables", sel, [this] { keep_selected(); });
    add("Drop Selected Variables", sel, [this] { drop_selected(); });
    menu.addSeparator();
    // The text after the tab is shown as the shortcut at the right. The keys themselves are
    // handled in eventFilter, not by these short-lived actions.
    add("Copy Varlist\tCtrl+C", sel, [this] { copy_varlist(); });
    add("Select All\tCtrl+A", m_->ops.vl_row_count(m_) > 0, [this] { select_all(); });
    menu.addSeparator();
    add("Send Varlist to Command Window", sel, [this] {
        gui_focus_command_window();
        paste_selected();
    });
    menu.addSeparator();
    add("&Font...", true, [this] { choose_list_font(); });
    menu.exec(view_->viewport()->mapToGlobal(pos));
}
