// The notes dialog.
#include "gui/qt/varmanager/notes_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"

namespace {

// Shows one owner's notes in a two-column table with an edit box below, and turns button presses
// into commands. refresh_notes rebuilds the table from notes_, and update_controls then derives
// the box text and the buttons from the selection. The add, replace, drop and renumber actions
// change no note here: they queue a command, and the table follows at the next refresh_notes. A
// new note first exists as a placeholder row at the end, which a reload discards. row_ carries the
// selection across reloads.
const char kNewNote[] = "<enter new note below>";
// The row kind stored under Qt::UserRole in column 0. The note number is stored beside it, under
// Qt::UserRole + 1.
enum { NOTES_NEW_ROW = -1, NOTES_NOTE_ROW = 1 };

}  // namespace

qt_notes_dialog::qt_notes_dialog(QWidget* owner, const std::string& name, int row)
    : QDialog(owner), row_(row)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    list_ = new QTableWidget(0, 2, this);
    list_->setHorizontalHeaderLabels({"#", "Note"});
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    list_->horizontalHeader()->resizeSection(0, 35);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setSectionsClickable(false);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    add_ = new QPushButton("Add", this);
    add_->setToolTip("Add Note");
    delete_ = new QPushButton("Delete", this);
    delete_->setToolTip("Delete Note");
    renumber_ = new QPushButton("Renumber", this);
    box_ = new QPlainTextEdit(this);
    // Tab goes on to the next control, as in any box of a dialog.
    box_->setTabChangesFocus(true);
    hint_ = new QLabel("Enter TS surrounded by spaces anywhere in the note for a timestamp.", this);
    hint_->setWordWrap(true);
    submit_ = new QPushButton("Submit", this);
    submit_->setDefault(true);
    auto* close = new QPushButton("Close", this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(renumber_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint_, 1);
    bottom->addWidget(submit_);
    bottom->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addWidget(list_);
    v->addLayout(buttons);
    v->addWidget(box_, 1);
    v->addLayout(bottom);
    resize(460, 420);

    connect(add_, &QPushButton::clicked, this, &qt_notes_dialog::on_add);
    connect(delete_, &QPushButton::clicked, this, &qt_notes_dialog::on_delete);
    connect(renumber_, &QPushButton::clicked, this, &qt_notes_dialog::on_renumber);
    connect(submit_, &QPushButton::clicked, this, &qt_notes_dialog::on_submit);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(box_, &QPlainTextEdit::textChanged, this, &qt_notes_dialog::note_changed);
    box_->installEventFilter(this);
    // Remembers the row the user moved to, so that refresh_notes can return to it. Code that
    // changes the selection with signals blocked has to set row_ and call update_controls itself.
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        const int r = list_->currentRow();
        if (r >= 0) row_ = r;
        update_controls();
    });

    owner_ = vmn_owner(name.c_str());
    setWindowTitle(QString::fromUtf8(vmn_title(owner_).c_str()));
    // The notes are read before on_add runs, because on_add takes the new number from the last
    // row. With row -1 this reload selects nothing, and on_add then sets row_ to the placeholder.
    refresh_notes();
    if (row == -1) on_add();
    // Paired with the call in the destructor, which passes 0.
    gui_frame_set_modal(this, 1);
}

qt_notes_dialog::~qt_notes_dialog() { gui_frame_set_modal(this, 0); }

void qt_notes_dialog::refresh_notes()
{
    // Emptying and refilling the table would otherwise run the selection handler on half-built
    // rows and overwrite row_.
    const QSignalBlocker block(list_);
    list_->setRowCount(0);
    vmn_read(owner_, &notes_);
    renumber_->setEnabled(notes_.gaps);
    list_->setRowCount((int)notes_.rows.size());
    for (int r = 0; r < (int)notes_.rows.size(); r++) {
        auto* num = new QTableWidgetItem(QString::number(notes_.rows[r].number));
        num->setData(Qt::UserRole, NOTES_NOTE_ROW);
        num->setData(Qt::UserRole + 1, notes_.rows[r].number);
        list_->setItem(r, 0, num);
        list_->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(notes_.rows[r].text.c_str())));
    }
    if (row_ >= 0 && list_->rowCount() > 0) {
        // The remembered row may be gone after a drop: with row_ 4 and three notes left, row 2 is
        // selected.
        const int r = std::min(row_, list_->rowCount() - 1);
        list_->setCurrentCell(r, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    update_controls();
    if (isActiveWindow()) {
        if (focus_add_) add_->setFocus();
        else list_->setFocus();
    }
    // Holds for one reload, whether or not the window was active to use it.
    focus_add_ = false;
}

// Looking at the last row is enough, since on_add appends the placeholder there and refuses a
// second one.
bool qt_notes_dialog::new_row_present() const
{
    const int n = list_->rowCount();
    return n > 0 && list_->item(n - 1, 0)->data(Qt::UserRole).toInt() == NOTES_NEW_ROW;
}

std::vector<int> qt_notes_dialog::selected_numbers(int* new_row_selected) const
{
    std::vector<int> rows;
    // selectedRows gives no promise of row order, so the rows are sorted before their numbers are
    // read.
    for (const QModelIndex& i : list_->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    std::vector<int> numbers;
    if (new_row_selected) *new_row_selected = 0;
    for (int r : rows) {
        const QTableWidgetItem* it = list_->item(r, 0);
        if (it->data(Qt::UserRole).toInt() == NOTES_NEW_ROW) {
            if (new_row_selected) *new_row_selected = 1;
            numbers.push_back(-1);
        } else {
            numbers.push_back(it->data(Qt::UserRole + 1).toInt());
        }
    }
    return numbers;
}

// No selection disables the box, one row opens it for editing, and several rows leave Delete as
// the choice that depends on their numbers. The box text is replaced each time, so typed text that
// was not submitted is lost when this runs.
void qt_notes_dialog::update_controls()
{
    int new_sel = 0;
    const std::vector<int> numbers = selected_numbers(&new_sel);
    std::string text;
    if (numbers.empty()) {
        box_->setEnabled(false);
        add_->setEnabled(true);
        delete_->setEnabled(false);
    } else if (numbers.size() == 1) {
        box_->setEnabled(true);
        if (new_sel) {
            add_->setEnabled(false);
        } else {
            for (const vmn_note& n : notes_.rows)
                if (n.number == numbers[0]) text = n.text;
            add_->setEnabled(true);
        }
        delete_->setEnabled(true);
    } else {
        box_->setEnabled(false);
        // The new-note row counts with its number, one above the last note.
        std::vector<int> all;
        for (const QModelIndex& i : list_->selectionModel()->selectedRows())
            all.push_back(list_->item(i.row(), 0)->data(Qt::UserRole + 1).toInt());
        std::sort(all.begin(), all.end());
        // Passes the count with the lowest and highest number: rows numbered 2, 3 and 5 give 3, 2
        // and 5. on_delete sends a first and a last number, not a list.
        delete_->setEnabled(vmn_delete_enabled((int)all.size(), all.front(), all.back()));
    }
    // Set before note_changed, which compares the box with it to decide whether Submit is enabled.
    shown_ = text;
    {
        const QSignalBlocker block(box_);
        box_->setPlainText(QString::fromUtf8(text.c_str()));
    }
    note_changed();
}

void qt_notes_dialog::note_changed()
{
    // The text is cut to VMN_TEXT_MAX bytes of UTF-8, as on_submit does, so the button is judged
    // on the text that would be sent.
    const std::string typed = box_->toPlainText().toUtf8().left(VMN_TEXT_MAX).toStdString();
    submit_->setEnabled(vmn_submit_enabled(typed, shown_));
}

// The note box is a plain multi-line box of a dialog: Enter there goes to
// the default button, Submit (nothing while it is greyed), and Ctrl+Enter
// puts a line break into the note.
bool qt_notes_dialog::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj != box_ || ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(obj, ev);
    // The Enter key of the keypad carries KeypadModifier; without this it would match neither case
    // below.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) box_->insertPlainText("\n");
    else if (mods == Qt::NoModifier) on_submit();
    else return QDialog::eventFilter(obj, ev);
    // The key is consumed even when on_submit returns at once, so plain Enter adds no line break
    // while Submit is disabled.
    return true;
}

void qt_notes_dialog::on_add()
{
    if (!new_row_present()) {
        const int n = list_->rowCount();
        // One above the last row's number, so gaps are not filled: after notes 1, 2 and 5 the new
        // row shows 6. An empty table starts at 1.
        const int number = n ? list_->item(n - 1, 0)->data(Qt::UserRole + 1).toInt() + 1 : 1;
        const QSignalBlocker block(list_);
        list_->setRowCount(n + 1);
        auto* num = new QTableWidgetItem(QString::number(number));
        num->setData(Qt::UserRole, NOTES_NEW_ROW);
        num->setData(Qt::UserRole + 1, number);
        list_->setItem(n, 0, num);
        list_->setItem(n, 1, new QTableWidgetItem(kNewNote));
    }
    {
        const QSignalBlocker block(list_);
        list_->setCurrentCell(list_->rowCount() - 1, 0,
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Set by hand because the list's signals were blocked. After the add command the reload
    // selects this same position.
    row_ = list_->rowCount() - 1;
    update_controls();
    box_->setFocus();
}

void qt_notes_dialog::queue(const std::string& line) { kern_type_command(line.c_str(), 1); }

void qt_notes_dialog::on_submit()
{
    // eventFilter calls this directly on Enter, past the button, so the enabled state is checked
    // here too.
    if (!submit_->isEnabled()) return;
    int new_sel = 0;
    const std::vector<int> numbers = selected_numbers(&new_sel);
    if (numbers.size() != 1) return;
    const std::string text = box_->toPlainText().toUtf8().left(VMN_TEXT_MAX).toStdString();
    if (!vmn_text_ok(text)) {
        gui_task t{"Notes", nullptr, "A note cannot hold a double quote directly followed by an apostrophe.",
                   GUI_BTN_OK, GUI_ICON_ERROR, 0, 0, this};
        gui_task_dialog(&t);
        return;
    }
    box_->setEnabled(true);
    if (new_sel) {
        queue(vmn_cmd_add(owner_, text));
        // Makes the next refresh_notes put the focus on Add instead of the list.
        focus_add_ = true;
    } else {
        queue(vmn_cmd_replace(owner_, numbers[0], text));
    }
}

void qt_notes_dialog::on_delete()
{
    int new_sel = 0;
    std::vector<int> numbers = selected_numbers(&new_sel);
    // The placeholder has no stored note to drop. Selected alone, it goes away with a reload and
    // no command; selected with notes 2 and 3, it leaves the range 2 to 3.
    numbers.erase(std::remove(numbers.begin(), numbers.end(), -1), numbers.end());
    if (numbers.empty()) {
        refresh_notes();
        return;
    }
    const int first = numbers.front(), last = numbers.back();
    // A named string, because the task keeps a pointer into it while the dialog runs.
    const std::string q = vmn_drop_question(first, last);
    gui_task t{"Remove notes", nullptr, q.c_str(), GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION, 0, 0, this};
    if (gui_task_dialog(&t) == GUI_ID_YES)
        queue(vmn_cmd_drop(owner_, first, last));
}

void qt_notes_dialog::on_renumber() { queue(vmn_cmd_renumber(owner_)); }
