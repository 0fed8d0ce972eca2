// The Snapshots pane of the Data Editor.
#include "gui/qt/dataeditor/snapshots_pane.h"

#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/qt/panes/pane_common.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/interp/exec.h"

namespace {

// Shows the snapshot records as a list and turns the toolbar's actions into command lines. The
// selection signals keep order_ as row indexes in the order they were picked, and the actions take
// from it the snapshots a command names. An action changes no row itself: it asks the user and
// submits a line, and the list follows when a change notice calls rebuild. While rebuilding_ is
// set, the list's signals leave order_ and focused_ alone.
struct snap_column {
    const char* title;  // header text
    int width;          // default width in dialog-unit-like pixels
};
const snap_column SNAP_COLUMN_TABLE[SNAP_COLUMNS] = {
    {"#", 20}, {"Label", 70}, {"Timestamp", 100}, {"Source", 65}};

const char SNAP_STATE_ENTRY[] = "SnapshotCtrlState";

enum { SNAP_WIDTH_SCALE = 2 };  // the widths are given for a small font: pixels are twice as many

}  // namespace

qt_snapshots_pane::qt_snapshots_pane(std::function<void(const std::string&)> send, QWidget* parent)
    : QWidget(parent), send_(std::move(send))
{
    bar_ = new QToolBar("Snapshots", this);
    add_ = bar_->addAction("Add");
    remove_ = bar_->addAction("Remove");
    bar_->addSeparator();
    label_ = bar_->addAction("Change Label");
    bar_->addSeparator();
    restore_ = bar_->addAction("Restore");
    connect(add_, &QAction::triggered, this, &qt_snapshots_pane::add);
    connect(remove_, &QAction::triggered, this, &qt_snapshots_pane::remove);
    connect(label_, &QAction::triggered, this, &qt_snapshots_pane::change_label);
    connect(restore_, &QAction::triggered, this, &qt_snapshots_pane::restore);

    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setColumnCount(SNAP_COLUMNS);
    QStringList headers;
    for (const snap_column& c : SNAP_COLUMN_TABLE) headers << c.title;
    list_->setHeaderLabels(headers);
    // The Label column, given as 70, starts 140 pixels wide; load_state can replace these widths
    // later.
    for (int i = 0; i < SNAP_COLUMNS; i++) list_->setColumnWidth(i, SNAP_COLUMN_TABLE[i].width * SNAP_WIDTH_SCALE);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (rebuilding_) return;
        // Keep the selection order: drop rows no longer selected, append new ones.
        std::vector<int> now;
        for (int r = 0; r < list_->topLevelItemCount(); r++)
            if (list_->topLevelItem(r)->isSelected()) now.push_back(r);
        order_.erase(std::remove_if(order_.begin(), order_.end(),
                                    [&](int r) { return std::find(now.begin(), now.end(), r) == now.end(); }),
                     order_.end());
        // With order_ {2, 0} and rows 0, 1 and 2 now selected, 1 is appended and order_ becomes
        // {2, 0, 1}. Rows that arrive in one signal, such as a Shift range, join from the top
        // down.
        for (int r : now)
            if (std::find(order_.begin(), order_.end(), r) == order_.end()) order_.push_back(r);
        update_actions();
    });
    // Rows coming and going in a rebuild must not overwrite focused_, because rebuild reads it
    // afterwards to choose the row to select again.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur) {
        if (!rebuilding_) focused_ = cur ? list_->indexOfTopLevelItem(cur) : -1;
    });
    // Restore works from the selection, not from the item clicked, so it does nothing unless
    // exactly one row is selected.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { restore(); });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar_);
    lay->addWidget(list_);
    setFocusProxy(list_);

    // Registered only after the list and the actions exist, since rebuild uses them.
    de_snapshots_watch(&changes_, [](void* self) { static_cast<qt_snapshots_pane*>(self)->rebuild(); }, this);
    rebuild();
}

qt_snapshots_pane::~qt_snapshots_pane()
{
    // The watch holds a bare pointer to this pane; a notice after destruction would call rebuild
    // on a dead object.
    gui_notice_watch_stop(&changes_);
}

void qt_snapshots_pane::rebuild()
{
    rebuilding_ = true;
    list_->clear();
    // The indexes are meaningless once the rows are replaced, and the selection handler will not
    // clear them while rebuilding_ is set.
    order_.clear();
    for (const de_snapshot_row& r : de_snapshot_rows()) {
        auto* item = new QTreeWidgetItem;
        item->setData(SNAP_COL_NUMBER, Qt::DisplayRole, r.number);
        // Kept apart from the row index: the actions read this number back to name the snapshot in
        // a command.
        item->setData(SNAP_COL_NUMBER, Qt::UserRole, r.number);
        item->setText(SNAP_COL_LABEL, QString::fromStdString(r.label));
        item->setText(SNAP_COL_STAMP, QString::fromStdString(r.stamp));
        item->setText(SNAP_COL_SOURCE, QString::fromStdString(r.source));
        list_->addTopLevelItem(item);
    }
    const int n = list_->topLevelItemCount();
    int pick = select_newest_ ? n - 1 : focused_;
    select_newest_ = false;
    // Must come before setCurrentItem: the selection handler has to run to put the picked row into
    // order_, or the row would be highlighted with its actions disabled.
    rebuilding_ = false;
    // With three rows left and focused_ at 4, row 2 is picked. An empty list gives -1, which
    // selects nothing.
    if (pick >= n) pick = n - 1;
    if (pick >= 0) {
        list_->setCurrentItem(list_->topLevelItem(pick));  // selects it too
        focused_ = pick;
    }
    // Needed when no row was picked, as the selection handler may not have run then.
    update_actions();
}

void qt_snapshots_pane::load_state(const char* section)
{
    std::vector<uint8_t> bytes;
    // A missing or empty entry leaves the widths set by the constructor.
    if (gui_profile_get_binary(section, SNAP_STATE_ENTRY, &bytes) && !bytes.empty())
        list_->header()->restoreState(QByteArray((const char*)bytes.data(), (int)bytes.size()));
}

void qt_snapshots_pane::save_state(const char* section) const
{
    const QByteArray state = list_->header()->saveState();
    gui_profile_set_binary(section, SNAP_STATE_ENTRY, (const uint8_t*)state.constData(), (size_t)state.size());
}

std::vector<int> qt_snapshots_pane::selected_numbers() const
{
    // If the rows hold numbers 1, 4 and 7 and order_ is {2, 0}, the result is {7, 1}.
    std::vector<int> numbers;
    for (int r : order_)
        if (QTreeWidgetItem* it = list_->topLevelItem(r)) numbers.push_back(it->data(SNAP_COL_NUMBER, Qt::UserRole).toInt());
    return numbers;
}

void qt_snapshots_pane::update_actions()
{
    const size_t n = order_.size();
    label_->setEnabled(n == 1);
    restore_->setEnabled(n == 1);
    remove_->setEnabled(n >= 1);
}

void qt_snapshots_pane::submit(const std::string& line)
{
    if (send_)
        send_(line);
    else
        kern_type_command(line.c_str(), 1);
}

bool qt_snapshots_pane::ask_label(const char* title, const std::string& content, const std::string& proposal,
                                  std::string* label)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, title, QString::fromStdString(content), QLineEdit::Normal,
                                               QString::fromStdString(proposal), &ok);
    // On Cancel *label stays untouched. An empty text confirmed with OK still returns true, so
    // callers must be ready for an empty label.
    if (!ok) return false;
    *label = text.toStdString();
    return true;
}

void qt_snapshots_pane::add()
{
    const int next = de_snapshot_next();
    std::string label, line;
    if (!ask_label(DE_SNAPSHOT_ADD_TITLE, de_snapshot_add_content(next), de_snapshot_add_proposal(next), &label))
        return;
    if (de_snapshot_save_line(label, &line) != 0) {
        pane_tell(DE_SNAPSHOT_ADD_TITLE, DE_SNAPSHOT_REFUSED, GUI_ICON_ERROR);
        return;
    }
    // Set only once a line exists, and before submit, so that it already holds if the rebuild
    // comes before submit returns. The next rebuild clears it.
    select_newest_ = true;
    submit(line);
}

void qt_snapshots_pane::change_label()
{
    // The method is public and can be called while its button is disabled, so the count is checked
    // here too.
    if (order_.size() != 1) return;
    QTreeWidgetItem* it = list_->topLevelItem(order_[0]);
    // Number and label are read before the dialog opens; the item is not used after it, when a
    // rebuild might have deleted it.
    const int number = it->data(SNAP_COL_NUMBER, Qt::UserRole).toInt();
    std::string label, line;
    if (!ask_label(DE_SNAPSHOT_LABEL_TITLE, de_snapshot_label_content(number),
                   it->text(SNAP_COL_LABEL).toStdString(), &label))
        return;
    if (de_snapshot_label_line(number, label, &line) != 0) {
        pane_tell(DE_SNAPSHOT_LABEL_TITLE, DE_SNAPSHOT_REFUSED, GUI_ICON_ERROR);
        return;
    }
    submit(line);
}

void qt_snapshots_pane::restore()
{
    // A copy of the numbers, so a rebuild while the question is up cannot change which snapshot is
    // restored.
    const std::vector<int> numbers = selected_numbers();
    if (numbers.size() != 1) return;
    gui_task task = {DE_SNAPSHOT_RESTORE_TITLE, nullptr, DE_SNAPSHOT_RESTORE_QUESTION,
                     GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_WARNING, 0, 0};
    if (gui_task_dialog(&task) != GUI_ID_YES) return;
    submit(de_snapshot_restore_line(numbers[0]));
}

void qt_snapshots_pane::remove()
{
    const std::vector<int> numbers = selected_numbers();
    if (numbers.empty()) return;
    if (!pane_ask_yes_no(DE_SNAPSHOT_REMOVE_TITLE,
                         QString::fromStdString(de_snapshot_remove_question((int)numbers.size()))))
        return;
    submit(de_snapshot_erase_line(numbers, list_->topLevelItemCount()));
}

qt_snapshots_pane* de_snapshots_pane_create(QWidget* parent, std::function<void(const std::string&)> send)
{
    return new qt_snapshots_pane(std::move(send), parent);
}
