// The "Import Excel" dialog.
#include "gui/qt/dataeditor/excel_import_dlg.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/qt/dataeditor/cell_range_dlg.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/shell/main_frame.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/output/workdir.h"

namespace {

// The dialog's size when it opens (its template's width, 450 pixels high).
constexpr int XLIMP_OPEN_WIDTH = 449, XLIMP_OPEN_HEIGHT = 450;
// Preview column widths: the row-number column and the data columns.
constexpr int XLIMP_ROWNUM_MIN = 25, XLIMP_DATA_MIN = 40, XLIMP_DATA_MAX = 180;

// The text is taken as UTF-8 up to its first NUL byte, so an embedded NUL would cut off the rest.
QString q(const std::string& s) { return QString::fromUtf8(s.c_str()); }

void show_error(QWidget* owner, const std::string& text)
{
    kern_message_box(owner, 0, text.c_str(), nullptr, nullptr, nullptr, 0);
}

void show_no_preview()
{
    gui_message_box_ask(kXlimpNoPreviewText, kXlimpNoPreviewCaption, GUI_BTN_OK, GUI_ICON_ERROR);
}

}  // namespace

// The preview grid's one virtual record: every cell's text asked of the
// model when the view paints it.
class xlimp_preview_table : public QAbstractTableModel {
public:
    // The state is borrowed and read again at each paint, so after st changes the view shows stale
    // counts and headers until refill() runs. The dialog owns both and passes the address of its
    // own member.
    xlimp_preview_table(const xlimp_state* st, QObject* parent) : QAbstractTableModel(parent), st_(st) {}
    // A whole model reset, because a new preview or another column set can change the rows, the
    // columns and the headers at once. It also drops the view's idea of the old column count,
    // which the fitting in fill_preview_columns relies on.
    void refill()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // A table's cells have no children, so a valid parent has no rows.
        return parent.isValid() ? 0 : (int)xlimp_grid_rows(st_);
    }
    int columnCount(const QModelIndex& parent) const override
    {
        // Column 0 holds the row numbers and the data starts at column 1: a set of 250 data
        // columns gives 251 here. Without a preview there are no columns at all, so the view asks
        // for no cell.
        return parent.isValid() || !st_->preview ? 0 : 1 + xlimp_grid_columns(st_);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole) return q(xlimp_grid_cell(st_, index.row(), index.column()));
        if (role == Qt::TextAlignmentRole)
            return int((xlimp_grid_numeric(st_, index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Column headers only; the vertical header is hidden and the row numbers are a column of
        // the model.
        if (o != Qt::Horizontal) return {};
        if (role == Qt::DisplayRole) return q(xlimp_grid_header(st_, section));
        if (role == Qt::TextAlignmentRole)
            return int((xlimp_grid_numeric(st_, section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }

private:
    const xlimp_state* st_;
};

// Builds and connects the widgets first, then gives the state its status hook and initialises it
// last, so that a failed initialisation can already disable the preview's widgets. No workbook is
// loaded here.
qt_import_excel_dlg::qt_import_excel_dlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Import Excel");
    setSizeGripEnabled(true);
    file_ = new QLineEdit(this);
    browse_ = new QPushButton("Browse...", this);
    sheets_ = new QComboBox(this);
    range_ = new QLineEdit(this);
    range_btn_ = new QToolButton(this);
    range_btn_->setText("...");
    range_btn_->setToolTip("Edit cell range");
    range_btn_->setEnabled(false);
    first_row_ = new QCheckBox("Import first row as variable names", this);
    all_strings_ = new QCheckBox("Import all data as strings", this);
    case_ = new QComboBox(this);
    // The list's order matters: inputs() hands over the chosen position, not the name.
    for (const char* name : kXlimpCaseNames) case_->addItem(name);
    case_->setCurrentIndex(xlimp_initial_case());
    // A new check box is unchecked, so the case list starts disabled; the click handler of the
    // first-row box keeps the two in step afterwards.
    case_->setEnabled(first_row_->isChecked());
    preview_label_ = new QLabel("Preview:", this);
    table_ = new xlimp_preview_table(&st_, this);
    view_ = new QTableView(this);
    view_->setModel(table_);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->horizontalHeader()->setSectionsClickable(false);
    // The header's own minimum is the smaller of the two column bounds. A larger one would widen
    // the row-number column when it is fitted to its content; the data columns get their higher
    // minimum in fill_preview_columns.
    view_->horizontalHeader()->setMinimumSectionSize(XLIMP_ROWNUM_MIN);
    prev_ = new QToolButton(this);
    prev_->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    prev_->setIconSize(QSize(16, 16));
    prev_->setToolTip("Show previous column set");
    next_ = new QToolButton(this);
    next_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    next_->setIconSize(QSize(16, 16));
    next_->setToolTip("Show next column set");
    columns_ = new QLabel(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    // The preview grows both ways; the buttons at the right of the top rows
    // keep to the right edge, the column-set controls to the bottom left and
    // OK and Cancel to the bottom right.
    auto* top = new QGridLayout;
    top->addWidget(new QLabel("Excel file:", this), 0, 0);
    top->addWidget(file_, 0, 1);
    top->addWidget(browse_, 0, 2);
    top->addWidget(new QLabel("Worksheet:", this), 1, 0);
    top->addWidget(sheets_, 1, 1, 1, 2);
    top->addWidget(new QLabel("Cell range:", this), 2, 0);
    top->addWidget(range_, 2, 1);
    top->addWidget(range_btn_, 2, 2);
    top->setColumnStretch(1, 1);
    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(first_row_);
    checks->addWidget(all_strings_);
    options->addLayout(checks);
    options->addStretch(1);
    options->addWidget(new QLabel("Variable case:", this));
    options->addWidget(case_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(prev_);
    bottom->addWidget(next_);
    bottom->addWidget(columns_);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(options);
    v->addWidget(preview_label_);
    v->addWidget(view_, 1);
    v->addLayout(bottom);
    prev_->hide();
    next_->hide();
    columns_->hide();
    resize(XLIMP_OPEN_WIDTH, XLIMP_OPEN_HEIGHT);

    // One shot per start, and starting it again while it runs begins the wait anew, so a burst of
    // changes ends in one rebuild.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &qt_import_excel_dlg::on_timer);
    connect(browse_, &QPushButton::clicked, this, &qt_import_excel_dlg::on_browse);
    // A typed path is loaded when the typing ends (Return, or the keyboard
    // leaving the box, as it does for OK), not at each key, which would try
    // every beginning of the name as a workbook.
    connect(file_, &QLineEdit::editingFinished, this, [this] {
        if (file_->text() != loaded_path_) on_file_changed();
    });
    // A typed range is a change of the range box like any other.
    connect(range_, &QLineEdit::textEdited, this, [this] { restart_timer(XLIMP_DELAY_CHANGE_MS); });
    // This signal comes for changes made by code too, which is why on_file_changed blocks it while
    // it refills the list.
    connect(sheets_, &QComboBox::currentIndexChanged, this, &qt_import_excel_dlg::on_sheet_changed);
    connect(first_row_, &QCheckBox::clicked, this, [this] {
        gui_poll_if_input();
        restart_timer(XLIMP_DELAY_CHANGE_MS);
        case_->setEnabled(first_row_->isChecked());
    });
    connect(all_strings_, &QCheckBox::clicked, this, [this] {
        gui_poll_if_input();
        restart_timer(XLIMP_DELAY_CHANGE_MS);
    });
    connect(range_btn_, &QToolButton::clicked, this, &qt_import_excel_dlg::on_range_dialog);
    connect(prev_, &QToolButton::clicked, this, &qt_import_excel_dlg::on_prev_set);
    connect(next_, &QToolButton::clicked, this, &qt_import_excel_dlg::on_next_set);
    connect(buttons, &QDialogButtonBox::accepted, this, &qt_import_excel_dlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Set before xlimp_init so that the hook is there from the first call on. repaint() draws the
    // label at once; update() would wait for the event loop, which does not run while a long step
    // of the model is under way.
    st_.status = [this](const char* text) {
        preview_label_->setText(text);
        preview_label_->repaint();
    };
    // Without its dataset the preview stays off; the rest of the dialog works.
    if (xlimp_init(&st_)) {
        show_no_preview();
        view_->setEnabled(false);
        preview_label_->setEnabled(false);
    }
}

qt_import_excel_dlg::~qt_import_excel_dlg()
{
    // Stopped before the state is freed, so that no pending tick can rebuild a preview from it.
    timer_.stop();
    xlimp_free(&st_);
}

void qt_import_excel_dlg::on_browse()
{
    // The working directory stays what it was, whatever the file dialog did.
    std::string saved;
    gui_get_cwd(&saved);
    QFileDialog dlg(this, "Open");
    dlg.setObjectName("OrvexFileDialog");
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters({"Excel Files (*.xlsx *.xls)", "All Files (*)"});
    const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    std::string now;
    gui_get_cwd(&now);
    // Restored before the chosen file is loaded, so the load runs in the same working directory as
    // for a typed path. After Cancel it is restored as well.
    if (now != saved) gui_change_dir(1, saved.c_str());
    if (chosen) set_file(dlg.selectedFiles().first());
}

// setText does not emit editingFinished, so the load is started here. There is no comparison with
// loaded_path_: choosing the same workbook again reads it again, whereas leaving the box with
// unchanged text does not.
void qt_import_excel_dlg::set_file(const QString& path)
{
    file_->setText(path);
    on_file_changed();
}

// Clears what depended on the old workbook, loads the new one through the model, then fills the
// list and the range. On any result other than a listed workbook the list and the range box stay
// empty and the range button stays disabled; update_preview is what enables it again.
void qt_import_excel_dlg::on_file_changed()
{
    std::vector<std::string> items;
    std::string range, message;
    {
        const QSignalBlocker block(sheets_);
        sheets_->clear();
    }
    set_range("");
    range_btn_->setEnabled(false);
    // Recorded before the load, because an error box takes the keyboard from the file box and so
    // makes it emit editingFinished. The texts are then equal and the same file is not tried a
    // second time.
    loaded_path_ = file_->text();
    const int r = xlimp_file_changed(&st_, loaded_path_.toUtf8().toStdString(), &items, &range, &message);
    if (r == XLIMP_FILE_FAILED) {
        show_error(this, message);
        file_->setText("");
        // Cleared along with the box, so that leaving the now empty box does not count as a new
        // path.
        loaded_path_.clear();
        return;
    }
    if (r != XLIMP_FILE_LISTED) return;
    {
        // The first item added to an empty list becomes the current one and would signal a sheet
        // change, setting the range and the longer delay. The range comes from the model's answer
        // below instead.
        const QSignalBlocker block(sheets_);
        // The list rows run parallel to st_.sheets, and items must match it in length and order:
        // on_sheet_changed uses the row as an index into it.
        for (size_t i = 0; i < items.size(); ++i) sheets_->addItem(q(items[i]), st_.sheets[i].index);
        sheets_->setCurrentIndex(items.empty() ? -1 : 0);
    }
    set_range(q(range));
}

void qt_import_excel_dlg::on_sheet_changed(int index)
{
    // An emptied list reports -1, which must not reach the vector.
    if (index < 0 || index >= (int)st_.sheets.size()) return;
    set_range(q(xlimp_whole_range(st_.sheets[index])));
    // The order matters: set_range has just started the timer with the shorter delay, and this
    // start replaces it. Swapped, the shorter delay would win.
    restart_timer(XLIMP_DELAY_SHEET_MS);
}

void qt_import_excel_dlg::restart_timer(int ms) { timer_.start(ms); }

// Every setting of the range box counts as a change, the same text again
// too, so that the preview (and its label) follow it.
void qt_import_excel_dlg::set_range(const QString& text)
{
    // setText does not emit textEdited, the signal for typed changes, so the timer has to be
    // started here.
    range_->setText(text);
    restart_timer(XLIMP_DELAY_CHANGE_MS);
}

void qt_import_excel_dlg::on_timer()
{
    // The timer has already stopped when its own tick calls this; the stop is for a direct call,
    // after which a pending tick would do the work again.
    timer_.stop();
    update_preview();
}

// A snapshot of the controls, shared by the preview, the range dialog and OK, so that all three
// judge the same settings. The sheet is the list row, -1 when none is chosen. Enabled and checked
// are passed apart because a disabled box keeps its check mark.
xlimp_inputs qt_import_excel_dlg::inputs() const
{
    xlimp_inputs in;
    in.path = file_->text().toUtf8().toStdString();
    in.sheet = sheets_->currentIndex();
    in.range = range_->text().toUtf8().toStdString();
    in.first_row_enabled = first_row_->isEnabled();
    in.first_row_checked = first_row_->isChecked();
    in.all_strings_checked = all_strings_->isChecked();
    in.case_index = case_->currentIndex();
    return in;
}

void qt_import_excel_dlg::update_preview()
{
    const xlimp_preview_result r = xlimp_update_preview(&st_, inputs());
    // Nothing changed, so the columns, their widths and the scroll position are left alone.
    if (r.kind == XLIMP_PREVIEW_SAME) return;
    if (r.range_button) range_btn_->setEnabled(true);
    // Three cases: a negative value leaves the box as it is, 0 disables it and a positive value
    // enables it.
    if (r.first_row_enabled >= 0) first_row_->setEnabled(r.first_row_enabled != 0);
    if (!r.label.empty() && st_.preview) preview_label_->setText(q(r.label));
    // The columns are still filled after a failure, so that the table follows whatever the state
    // now holds.
    if (r.kind == XLIMP_PREVIEW_FAILED) show_no_preview();
    fill_preview_columns();
}

// Takes visibility, enabling and label from one answer of the model, so the three cannot disagree.
// While hidden, the controls keep their old label and enabling, which are set again before they
// matter.
void qt_import_excel_dlg::update_column_set_controls()
{
    const xlimp_column_set cs = xlimp_column_set_state(&st_);
    prev_->setVisible(cs.visible);
    next_->setVisible(cs.visible);
    columns_->setVisible(cs.visible);
    if (!cs.visible) return;
    prev_->setEnabled(cs.prev_enabled);
    next_->setEnabled(cs.next_enabled);
    columns_->setText(q(cs.label));
}

void qt_import_excel_dlg::fill_preview_columns()
{
    update_column_set_controls();
    // Must come before the fitting, which works on the columns the header knows after the reset.
    table_->refill();
    // Each column fitted to its content, then held to its bounds.
    view_->resizeColumnsToContents();
    QHeaderView* h = view_->horizontalHeader();
    for (int c = 0; c < table_->columnCount({}); ++c) {
        const int w = h->sectionSize(c);
        // With content widths of 12, 30 and 300, the row-number column becomes 25, a data column
        // of 30 becomes 40 and one of 300 becomes 180. The row-number column has no upper bound,
        // so long numbers stay readable.
        h->resizeSection(c, c == 0 ? std::max(w, (int)XLIMP_ROWNUM_MIN)
                                   : std::clamp(w, (int)XLIMP_DATA_MIN, (int)XLIMP_DATA_MAX));
    }
    view_->viewport()->update();
}

void qt_import_excel_dlg::on_prev_set()
{
    // Shows another part of the present preview: the controls are not read again and the timer is
    // not started. When the model reports no move, the table is left untouched.
    if (xlimp_prev_set(&st_)) fill_preview_columns();
}

void qt_import_excel_dlg::on_next_set()
{
    if (xlimp_next_set(&st_)) fill_preview_columns();
}

void qt_import_excel_dlg::on_range_dialog()
{
    xlrange_texts texts;
    xlrange_bounds bounds;
    // When the model gives no texts for the present inputs, no dialog opens and the range box
    // keeps its text.
    if (!xlimp_range_dialog_texts(&st_, inputs(), &texts, &bounds)) return;
    qt_excel_range_dlg dlg(this, &texts, bounds);
    dlg.exec();
    // After Cancel too: the box then holds the normalised form of its range.
    set_range(q(xlrange_box_text(texts)));
}

// Closes the dialog only when the model has made a command. With a message the user can correct
// the settings and press OK again; any other result leaves the dialog open without a word.
void qt_import_excel_dlg::accept()
{
    std::string cmd, message;
    const int r = xlimp_ok(&st_, inputs(), &cmd, &message);
    if (r == XLIMP_OK_MESSAGE) show_error(this, message);
    if (r != XLIMP_OK_QUEUE) return;
    kern_type_command(cmd.c_str(), 1);
    // Named with its class because a plain accept() would call this override again.
    QDialog::accept();
}

int gui_open_import_excel()
{
    qt_import_excel_dlg dlg(qt_frame());
    gui_frame_set_modal(&dlg, 1);
    dlg.exec();
    // Lifted before the focus is set below, since a disabled pane cannot take the keyboard. It
    // must pair with the call before exec, so no return may come between them. The result is 0
    // whether or not a command was queued.
    gui_frame_set_modal(&dlg, 0);
    // However the dialog ended (OK, Cancel, Escape, its close box), the
    // keyboard goes back to the Command window: the frame's panes were
    // disabled meanwhile, and the focus they had is not given back by itself.
    if (qt_main_frame* f = qt_frame()) f->activateWindow();
    gui_focus_command_window();
    return 0;
}

void qt_import_excel_install() { g_gui_hooks.open_import_excel = gui_open_import_excel; }
