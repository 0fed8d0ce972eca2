// The value-label manager and its two editors.
#include "gui/qt/varmanager/vlabel_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"

namespace {

// Lists the value labels in a tree and edits them through two dialogs, one for a single value and
// one for a whole label. The tree is a snapshot that refresh_labels rebuilds; the dialogs build a
// command line from their boxes and hand it to vl_queue, so nothing here writes a label directly.
// In the manager's tree the index role ties a row to its entry. In the label editor the defined
// role tells real pairs from the blank row being added, and the order role remembers the sequence
// of the pairs while the list is sorted for display. Edits there stay in the list until OK turns
// all of them into one command.
enum { VL_ROLE_INDEX = Qt::UserRole, VL_ROLE_DEFINED = Qt::UserRole + 1, VL_ROLE_ORDER = Qt::UserRole + 2 };

const char kInvalidValue[] = "You have entered an invalid value. Only integers or extended missing values are allowed.";

// Commands of all three dialogs leave through here.
void vl_queue(const std::string& line) { kern_type_command(line.c_str(), 1); }

// The dialogs' boxes show over the dialog that asks, which owns them.
int vl_box(QWidget* owner, const char* text, const char* caption, int buttons, int icon)
{
    // Zeroed first, so the fields not set below hold zero or null.
    gui_task t{};
    t.title = caption;
    t.content = text;
    t.buttons = buttons;
    t.icon = icon;
    // Callers may pass any widget of a dialog; the box is owned by its top-level window.
    t.owner = owner ? owner->window() : nullptr;
    return gui_task_dialog(&t);
}

// Returns the id of the answer. Callers compare it with GUI_ID_YES, so any other way out of the
// box counts as a refusal.
int vl_ask(QWidget* owner, const char* text, const char* caption, int icon)
{
    return vl_box(owner, text, caption, GUI_BTN_YES | GUI_BTN_NO, icon);
}

void vl_error(QWidget* owner, const char* text, const char* caption)
{
    vl_box(owner, text, caption, GUI_BTN_OK, GUI_ICON_ERROR);
}

// The Label box is a plain multi-line box of a dialog: Tab goes on to the
// next control, Enter presses the dialog's default button (nothing while it
// is greyed) and Ctrl+Enter puts a line break into the text; neither key
// leaves a tab or a line break in the label.
class vl_box_keys : public QObject {
public:
    // The filter is a child of the box and is deleted with it, which is why callers create it with
    // new and keep no pointer.
    vl_box_keys(QPlainTextEdit* box, QPushButton* default_button)
        : QObject(box), box_(box), default_(default_button)
    {
        box->setTabChangesFocus(true);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != box_ || e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Enter on the number pad carries the keypad modifier; without this mask it would not
        // count as a plain Enter below.
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier) {
            box_->insertPlainText("\n");
            return true;
        }
        // Other combinations, Shift+Enter for one, are left to the box's own handling.
        if (mods != Qt::NoModifier) return false;
        if (default_->isEnabled()) default_->click();
        // Handled even when the button is greyed; passing the key on would put a line break into
        // the text.
        return true;
    }

private:
    QPlainTextEdit* box_;
    QPushButton* default_;
};

// max counts UTF-8 bytes, not characters, so a text with accented letters reaches the limit
// sooner: "é" takes two bytes.
std::string vl_text(const QString& s, int max) { return s.toUtf8().left(max).toStdString(); }

// Strips blanks and tabs at both ends; line breaks stay. For " 12" followed by a tab, b is 1 and
// the last kept position is 2, so substr takes 2 - 1 + 1 = 2 characters, "12". A text of blanks
// alone returns early, since substr would throw on npos.
std::string vl_trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// True means refused, with the message already shown, so callers give up on true. It is the
// reverse of vmv_text_ok, which it calls.
bool vl_refuse_text(QWidget* owner, const std::string& text)
{
    if (vmv_text_ok(text)) return false;
    vl_error(owner, "A label cannot hold a double quote directly followed by an apostrophe.", "Invalid label");
    return true;
}

// A value cell that sorts as an integer; other texts after every integer.
class vl_value_item : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& o) const override
    {
        // An item outside a tree has no sort column and is compared as a value.
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (col != 0) return text(col) < o.text(col);
        const int c = vmv_compare_values(text(0).toStdString(), o.text(0).toStdString());
        if (c) return c < 0;
        // Values that compare equal keep the order in which they were added, which makes the
        // result independent of the sort's own moves.
        return data(0, VL_ROLE_ORDER).toInt() < o.data(0, VL_ROLE_ORDER).toInt();
    }
};

}  // namespace

// ---- the manager ----

qt_vlabel_manager::qt_vlabel_manager(QWidget* owner) : QDialog(owner)
{
    // Closing deletes the dialog, so it has to be created with new, and its destructor runs at
    // that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle("Manage Value Labels");
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(1);
    tree_->setHeaderLabels({"Value Labels"});
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    create_ = new QPushButton("Create Label", this);
    edit_label_ = new QPushButton("Edit Label", this);
    drop_ = new QPushButton("Drop Label", this);
    add_value_ = new QPushButton("Add Value", this);
    edit_value_ = new QPushButton("Edit Value", this);
    remove_ = new QPushButton("Remove Value", this);
    auto* close = new QPushButton("Close", this);
    // Without this, Enter in the tree would press one of the buttons, as a QDialog makes its push
    // buttons auto-default.
    for (QPushButton* b : {create_, edit_label_, drop_, add_value_, edit_value_, remove_, close}) b->setAutoDefault(false);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {create_, edit_label_, drop_, add_value_, edit_value_, remove_}) side->addWidget(b);
    side->addStretch(1);
    side->addWidget(close);
    auto* h = new QHBoxLayout(this);
    h->addWidget(tree_, 1);
    h->addLayout(side);
    resize(520, 340);

    connect(create_, &QPushButton::clicked, this, &qt_vlabel_manager::on_create_label);
    connect(edit_label_, &QPushButton::clicked, this, &qt_vlabel_manager::on_edit_label);
    connect(drop_, &QPushButton::clicked, this, &qt_vlabel_manager::on_remove);
    connect(add_value_, &QPushButton::clicked, this, &qt_vlabel_manager::on_add_value);
    connect(edit_value_, &QPushButton::clicked, this, &qt_vlabel_manager::on_edit_value);
    connect(remove_, &QPushButton::clicked, this, &qt_vlabel_manager::on_remove);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &qt_vlabel_manager::update_buttons);
    // on_edit_value tells label rows from value rows itself, so a double click on either opens the
    // matching editor.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { on_edit_value(); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!tree_->itemAt(at)) return;
        QMenu menu(this);
        menu.addAction("Expand All", tree_, &QTreeWidget::expandAll);
        menu.addAction("Collapse All", tree_, &QTreeWidget::collapseAll);
        menu.exec(tree_->viewport()->mapToGlobal(at));
    });
    refresh_labels();
    // The Qt dialog itself is not modal; this call is undone by the destructor, and the two must
    // stay paired.
    gui_frame_set_modal(this, 1);
}

qt_vlabel_manager::~qt_vlabel_manager() { gui_frame_set_modal(this, 0); }

// Rebuilds the whole tree from what vmv_read_all returns. Item pointers do not survive clear, so
// the open labels and the current row are remembered by their text first. A row whose text has
// changed since then is not found again, and the tree is then left with no row restored as
// current.
void qt_vlabel_manager::refresh_labels()
{
    std::set<std::string> expanded;
    for (int i = 0; i < tree_->topLevelItemCount(); i++)
        if (tree_->topLevelItem(i)->isExpanded()) expanded.insert(tree_->topLevelItem(i)->text(0).toStdString());
    std::string current_label, current_row;
    if (QTreeWidgetItem* c = tree_->currentItem()) {
        current_row = c->text(0).toStdString();
        // For a label row both texts are the same; for a value row the parent gives the label,
        // because the same value text can occur under several labels.
        current_label = (c->parent() ? c->parent() : c)->text(0).toStdString();
    }
    // clear and setCurrentItem would otherwise call update_buttons on a half-built tree; it runs
    // once at the end.
    const QSignalBlocker block(tree_);
    tree_->clear();
    // The labels sorted by name, each label's values in the label's order.
    std::vector<vmv_label> labels;
    vmv_read_all(&labels);
    std::stable_sort(labels.begin(), labels.end(), [](const vmv_label& a, const vmv_label& b) { return a.name < b.name; });
    QTreeWidgetItem* to_select = nullptr;
    for (const vmv_label& l : labels) {
        auto* top = new QTreeWidgetItem(tree_, {QString::fromUtf8(l.name.c_str())});
        // Label rows carry a marker in the role where value rows carry their position, so the
        // role's meaning depends on the level of the row.
        top->setData(0, VL_ROLE_INDEX, (int)VMV_ROW_LABEL);
        if (l.name == current_label && current_row == l.name) to_select = top;
        for (int i = 0; i < (int)l.entries.size(); i++) {
            auto* e = new QTreeWidgetItem(top, {QString::fromUtf8(vmv_row_text(l.entries[i]).c_str())});
            // The position in the label's entries as read just now; selected_entry uses it to find
            // the entry again.
            e->setData(0, VL_ROLE_INDEX, i);
            if (l.name == current_label && current_row == vmv_row_text(l.entries[i])) to_select = e;
        }
        if (expanded.count(l.name)) top->setExpanded(true);
    }
    if (to_select) tree_->setCurrentItem(to_select);
    update_buttons();
}

// Three cases: nothing selected leaves just Create Label; a label row allows editing or dropping
// it; a value row allows editing or removing it. Add Value works for both kinds of row, as
// on_add_value takes the label from the parent when a value is selected.
void qt_vlabel_manager::update_buttons()
{
    QTreeWidgetItem* c = tree_->selectedItems().isEmpty() ? nullptr : tree_->selectedItems().first();
    const bool label = c && !c->parent();
    const bool entry = c && c->parent();
    edit_label_->setEnabled(label);
    drop_->setEnabled(label);
    add_value_->setEnabled(label || entry);
    edit_value_->setEnabled(entry);
    remove_->setEnabled(entry);
    create_->setEnabled(true);
}

// An empty result means that no label row is selected, which includes the case of a selected value
// row. The callers use this to tell the two levels apart.
std::string qt_vlabel_manager::selected_label() const
{
    const QList<QTreeWidgetItem*> sel = tree_->selectedItems();
    if (sel.size() != 1 || sel.first()->parent()) return "";
    return sel.first()->text(0).toStdString();
}

// Reads the label again instead of trusting the tree, which may be older than the data, and checks
// the stored position against the fresh entries. label is filled in as soon as a value row is
// found, even if the read then fails; e is set on success alone.
bool qt_vlabel_manager::selected_entry(std::string* label, vmv_entry* e) const
{
    const QList<QTreeWidgetItem*> sel = tree_->selectedItems();
    if (sel.size() != 1 || !sel.first()->parent()) return false;
    *label = sel.first()->parent()->text(0).toStdString();
    const int index = sel.first()->data(0, VL_ROLE_INDEX).toInt();
    vmv_label l;
    if (!vmv_read(*label, &l) || index < 0 || index >= (int)l.entries.size()) return false;
    *e = l.entries[index];
    return true;
}

void qt_vlabel_manager::on_create_label()
{
    qt_vlabel_values_dialog d(false, "", this);
    // The result of exec is not needed: the dialog queues its command itself before it accepts,
    // and cancelling queues nothing.
    d.exec();
}

void qt_vlabel_manager::on_edit_label()
{
    const std::string name = selected_label();
    if (name.empty()) return;
    qt_vlabel_values_dialog d(true, name, this);
    d.exec();
}

void qt_vlabel_manager::on_edit_value()
{
    const std::string name = selected_label();
    // Reached by a double click on a label row; the button is greyed for those.
    if (!name.empty()) {
        on_edit_label();
        return;
    }
    std::string label;
    vmv_entry e;
    if (!selected_entry(&label, &e)) return;
    qt_vlabel_value_dialog d(label, e.value, e.text, this);
    d.exec();
}

void qt_vlabel_manager::on_add_value()
{
    std::string label = selected_label();
    vmv_entry e;
    // selected_entry runs if no label row is selected and then supplies the parent's name in
    // label; the entry itself is not used.
    if (label.empty() && !selected_entry(&label, &e)) return;
    // The empty value and text are what puts the editor into its adding mode.
    qt_vlabel_value_dialog d(label, "", "", this);
    d.exec();
}

// Serves both Drop Label and Remove Value and decides by the level of the row, not by the button
// pressed. Either way the command is queued only after a Yes.
void qt_vlabel_manager::on_remove()
{
    const QList<QTreeWidgetItem*> sel = tree_->selectedItems();
    if (sel.size() != 1) return;
    QTreeWidgetItem* row = sel.first();
    if (!row->parent()) {
        const std::string name = row->text(0).toStdString();
        const std::string q = "Are you sure you want to drop label '" + name + "'?";
        if (vl_ask(this, q.c_str(), "Drop Label", GUI_ICON_QUESTION) == GUI_ID_YES) vl_queue(vmv_cmd_drop(name));
        return;
    }
    // The value is cut out of the row's text, so vmv_row_value has to stay the counterpart of
    // vmv_row_text, which built that text.
    const std::string value = vmv_row_value(row->text(0).toStdString());
    const std::string q = "Are you sure you want to remove the label for value '" + value + "'?";
    if (vl_ask(this, q.c_str(), "Remove Value", GUI_ICON_QUESTION) == GUI_ID_YES)
        vl_queue(vmv_cmd_remove_value(row->parent()->text(0).toStdString(), value));
}

// ---- the value editor ----

qt_vlabel_value_dialog::qt_vlabel_value_dialog(const std::string& label, const std::string& value,
                                               const std::string& text, QWidget* owner)
    : QDialog(owner), label_(label)
{
    value_ = new QLineEdit(QString::fromUtf8(value.c_str()), this);
    value_->setMaxLength(VMV_VALUE_MAX);
    text_ = new QPlainTextEdit(QString::fromUtf8(text.c_str()), this);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Value:", this), 0, 0);
    g->addWidget(value_, 0, 1);
    g->addWidget(new QLabel("Label:", this), 1, 0, Qt::AlignTop);
    g->addWidget(text_, 1, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(ok);
    b->addWidget(cancel);
    g->addLayout(b, 2, 0, 1, 2);
    resize(380, 240);
    // The arguments choose the mode. With value "3" and text "Low" the dialog edits and the value
    // is locked; with both empty it adds. An entry with a value but an empty text still counts as
    // an edit.
    if (!value.empty() || !text.empty()) {
        setWindowTitle("Edit Value");
        value_->setReadOnly(true);
        text_->setFocus();
    } else {
        setWindowTitle("Add Value");
        adding_ = true;
        value_->setFocus();
    }
    connect(ok, &QPushButton::clicked, this, &qt_vlabel_value_dialog::on_ok);
    new vl_box_keys(text_, ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns false with the dialog still open when the input is refused or the question is declined,
// and true once the command is queued.
bool qt_vlabel_value_dialog::on_ok()
{
    // The value is trimmed, the label text is not: blanks around it are part of the label.
    const std::string value = vl_trim(vl_text(value_->text(), VMV_VALUE_MAX));
    const std::string text = vl_text(text_->toPlainText(), VMV_TEXT_MAX);
    if (vl_refuse_text(this, text)) return false;
    std::string line;
    // The value is checked in adding mode alone; when editing, the box is read-only and holds the
    // value of an existing entry.
    if (adding_) {
        if (!vmv_value_valid(value)) {
            vl_error(this, kInvalidValue, "Invalid value");
            return false;
        }
        // Adding a value that exists becomes a modify once the user agrees. Typing 3 where 3 has a
        // label, then Yes, builds the same kind of command as editing 3 would.
        if (vmv_value_exists(label_, value)) {
            if (vl_ask(this, "The value you entered already exists. Do you want to modify the existing value?",
                       "Value already exists", GUI_ICON_QUESTION) != GUI_ID_YES)
                return false;
            line = vmv_cmd_modify(label_, value, text);
        } else {
            line = vmv_cmd_add(label_, value, text);
        }
    } else {
        line = vmv_cmd_modify(label_, value, text);
    }
    vl_queue(line);
    accept();
    return true;
}

// ---- the label editor ----

qt_vlabel_values_dialog::qt_vlabel_values_dialog(bool edit, const std::string& name, QWidget* owner)
    : QDialog(owner), edit_(edit)
{
    name_ = new QLineEdit(this);
    name_->setMaxLength(VMV_NAME_MAX);
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setColumnCount(2);
    list_->setHeaderLabels({"Value", "Label"});
    list_->header()->resizeSection(0, 60);
    list_->setSortingEnabled(true);
    list_->sortByColumn(0, Qt::AscendingOrder);
    new_ = new QPushButton("New", this);
    delete_ = new QPushButton("Delete", this);
    value_static_ = new QLabel("Value:", this);
    label_static_ = new QLabel("Label:", this);
    value_ = new QLineEdit(this);
    value_->setMaxLength(VMV_VALUE_MAX);
    text_ = new QPlainTextEdit(this);
    action_ = new QPushButton("Add", this);
    // The one default button, so Enter applies the pair; the loop below keeps the others from
    // taking over that role when they have the focus.
    action_->setDefault(true);
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    for (QPushButton* b : {new_, delete_, ok, cancel}) b->setAutoDefault(false);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Label name:", this), 0, 0, 1, 2);
    g->addWidget(name_, 1, 0, 1, 3);
    g->addWidget(list_, 2, 0, 3, 1);
    g->addWidget(value_static_, 2, 1);
    g->addWidget(value_, 2, 2);
    g->addWidget(label_static_, 3, 1, Qt::AlignTop);
    g->addWidget(text_, 3, 2);
    g->addWidget(action_, 4, 2, Qt::AlignRight);
    auto* nd = new QHBoxLayout;
    nd->addWidget(new_);
    nd->addWidget(delete_);
    nd->addStretch(1);
    g->addLayout(nd, 5, 0);
    g->addWidget(new QLabel("Note: Changes are not applied to the dataset until you click 'OK'.", this), 6, 0, 1, 3);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(ok);
    b->addWidget(cancel);
    g->addLayout(b, 7, 0, 1, 3);
    resize(560, 420);
    // Cascaded over its owner: 30 pixels right of and below the owner's corner.
    if (owner) move(owner->window()->pos() + QPoint(30, 30));

    connect(new_, &QPushButton::clicked, this, &qt_vlabel_values_dialog::on_new);
    connect(delete_, &QPushButton::clicked, this, &qt_vlabel_values_dialog::on_delete);
    new vl_box_keys(text_, action_);
    connect(action_, &QPushButton::clicked, this, [this] {
        // Has to be read before apply_entry, which marks the row as defined, after which
        // adding_row no longer finds it.
        const bool adding = list_->currentItem() && list_->currentItem() == adding_row();
        if (!apply_entry()) return;
        // After an addition the next blank row is opened, so several pairs can be typed in a row;
        // after a change the keyboard returns to the list.
        if (adding) on_new();
        else list_->setFocus();
    });
    connect(ok, &QPushButton::clicked, this, &qt_vlabel_values_dialog::on_ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(value_, &QLineEdit::textChanged, this, &qt_vlabel_values_dialog::update_action);
    connect(text_, &QPlainTextEdit::textChanged, this, &qt_vlabel_values_dialog::update_action);
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*, QTreeWidgetItem* previous) {
        // A pair edited but not applied is offered first; the move goes on.
        if (previous) {
            QTreeWidgetItem* now = list_->currentItem();
            const QSignalBlocker block(list_);
            // The list has already moved, but the boxes still hold the pair of the row being left.
            // confirm_pending and apply_entry work on the current item, so the list is put back to
            // that row for the question, with signals blocked to keep this handler from calling
            // itself.
            list_->setCurrentItem(previous);
            confirm_pending();
            list_->setCurrentItem(now);
        }
        update_editor();
    });

    if (edit) {
        setWindowTitle("Edit Label");
        name_->setText(QString::fromUtf8(name.c_str()));
        name_->setReadOnly(true);
        vmv_label l;
        if (vmv_read(vl_trim(name), &l)) {
            for (const vmv_entry& e : l.entries) {
                auto* row = new vl_value_item(list_, {QString::fromUtf8(e.value.c_str()), QString::fromUtf8(e.text.c_str())});
                row->setData(0, VL_ROLE_DEFINED, 1);
                // Numbers the pairs as they come from the label; the list sorts its rows for
                // display, and on_ok needs the original sequence.
                row->setData(0, VL_ROLE_ORDER, next_order_++);
            }
        }
        if (list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(0));
        // Needed for a label without pairs: no row becomes current, so the handler does not run
        // and the editor would stay enabled.
        update_editor();
        list_->setFocus();
    } else {
        setWindowTitle("Create Label");
        name_->setText(placeholder());
        // Selected so that typing replaces it; on_ok refuses the name if it is left unchanged.
        name_->selectAll();
        on_new();
        // Comes after on_new, which moves the focus to the value box.
        name_->setFocus();
    }
}

// Finds the row that New opened and that has not been applied. There is at most one, because
// on_new reuses it instead of adding a second.
QTreeWidgetItem* qt_vlabel_values_dialog::adding_row() const
{
    for (int i = 0; i < list_->topLevelItemCount(); i++)
        if (list_->topLevelItem(i)->data(0, VL_ROLE_DEFINED).toInt() == 0) return list_->topLevelItem(i);
    return nullptr;
}

// Loads the current row into the boxes and records the same texts in shown_value_ and shown_text_,
// the baseline for update_action and confirm_pending. The two must be set together, or an
// untouched pair would look edited. A row that is not defined yet gives empty boxes, not its "<not
// defined>" text.
void qt_vlabel_values_dialog::update_editor()
{
    QTreeWidgetItem* row = list_->currentItem();
    const bool on = row != nullptr;
    const bool defined = on && row->data(0, VL_ROLE_DEFINED).toInt() == 1;
    shown_value_ = defined ? row->text(0).toStdString() : "";
    shown_text_ = defined ? row->text(1).toStdString() : "";
    {
        // Unblocked, the first setText would run update_action with the new value beside the old
        // text.
        const QSignalBlocker b1(value_), b2(text_);
        value_->setText(QString::fromUtf8(shown_value_.c_str()));
        text_->setPlainText(QString::fromUtf8(shown_text_.c_str()));
    }
    action_->setText(defined || !on ? "Modify" : "Add");
    for (QWidget* w : std::initializer_list<QWidget*>{value_, text_, value_static_, label_static_, delete_})
        w->setEnabled(on);
    update_action();
    if (!on) action_->setEnabled(false);
}

// For a blank row the baseline is empty, so Add is enabled with the first character typed and
// greyed again when both boxes are emptied.
void qt_vlabel_values_dialog::update_action()
{
    const std::string v = vl_text(value_->text(), VMV_VALUE_MAX);
    const std::string t = vl_text(text_->toPlainText(), VMV_TEXT_MAX);
    action_->setEnabled(list_->currentItem() && (v != shown_value_ || t != shown_text_));
}

void qt_vlabel_values_dialog::on_new()
{
    QTreeWidgetItem* row = adding_row();
    if (!row) {
        // With no sort column the new row goes in at the end; otherwise it would be sorted among
        // the values by its empty text.
        list_->sortByColumn(-1, Qt::AscendingOrder);
        row = new vl_value_item(list_, {"", "<not defined>"});
        // The defined mark keeps this row out of the command until apply_entry sets it to 1.
        row->setData(0, VL_ROLE_DEFINED, 0);
        row->setData(0, VL_ROLE_ORDER, next_order_++);
    }
    {
        // The change handler does not run here, hence the direct call of update_editor.
        const QSignalBlocker block(list_);
        list_->setCurrentItem(row);
    }
    update_editor();
    for (QWidget* w : std::initializer_list<QWidget*>{value_, text_, value_static_, label_static_}) w->setEnabled(true);
    value_->setFocus();
}

// Removes the pair from the list; the dataset changes when OK queues the label.
void qt_vlabel_values_dialog::on_delete()
{
    QTreeWidgetItem* row = list_->currentItem();
    if (!row) return;
    {
        // Deleting the current row makes a neighbour current. With signals on, the handler would
        // ask about unapplied edits of the very row that is going away.
        const QSignalBlocker block(list_);
        delete row;
    }
    update_editor();
}

// Moves the pair from the boxes into the current row of the list and returns false, with that row
// unchanged, when the input is refused or a replacement is declined. Nothing is queued here.
bool qt_vlabel_values_dialog::apply_entry()
{
    QTreeWidgetItem* row = list_->currentItem();
    const std::string value = vl_trim(vl_text(value_->text(), VMV_VALUE_MAX));
    const std::string text = vl_text(text_->toPlainText(), VMV_TEXT_MAX);
    if (!vmv_value_valid(value)) {
        vl_error(this, kInvalidValue, "Invalid value");
        value_->setFocus();
        value_->selectAll();
        return false;
    }
    if (vl_refuse_text(this, text)) return false;
    if (!row) return false;
    // A blank row may take over a value already listed. With 1, 2 and 3 in the list and 2 typed
    // again, a Yes deletes the old row and this one stands for 2. It keeps its later order number,
    // so 2 then comes after 3 in the command.
    if (row->data(0, VL_ROLE_DEFINED).toInt() == 0) {
        for (int i = 0; i < list_->topLevelItemCount(); i++) {
            QTreeWidgetItem* other = list_->topLevelItem(i);
            if (other == row || other->text(0).toStdString() != value) continue;
            if (vl_ask(this, "The value you entered already exists.\n\nDo you want to replace the original label with this one?",
                       "Value Already Exists", GUI_ICON_WARNING) != GUI_ID_YES)
                return false;
            const QSignalBlocker block(list_);
            delete other;
            break;
        }
    }
    // Stays in force to the end of the method, so making the row current does not bring up the
    // question about unapplied edits.
    const QSignalBlocker block(list_);
    row->setText(0, QString::fromUtf8(value.c_str()));
    row->setText(1, QString::fromUtf8(text.c_str()));
    row->setData(0, VL_ROLE_DEFINED, 1);
    list_->setCurrentItem(row);
    // Takes the applied texts as the new baseline, which greys the action button again.
    update_editor();
    return true;
}

// True means the caller may go on: nothing was edited, the user declined to apply, or the pair was
// applied. False comes from apply_entry, when the pair was to be applied and could not be.
bool qt_vlabel_values_dialog::confirm_pending()
{
    if (!list_->currentItem()) return true;
    const std::string v = vl_text(value_->text(), VMV_VALUE_MAX);
    const std::string t = vl_text(text_->toPlainText(), VMV_TEXT_MAX);
    if (v == shown_value_ && t == shown_text_) return true;
    if (vl_ask(this, "The selected value has been modified.\n\nDo you want to apply this change?", "Change not applied",
               GUI_ICON_QUESTION) != GUI_ID_YES)
        return true;
    return apply_entry();
}

bool qt_vlabel_values_dialog::on_ok()
{
    const std::string name = vl_trim(vl_text(name_->text(), VMV_NAME_MAX));
    // An edited label exists already, so its definition is a replacement from the start; for a new
    // name this depends on the question below.
    bool replace = edit_;
    if (!edit_) {
        auto refuse = [this] {
            name_->setFocus();
            name_->selectAll();
            return false;
        };
        // The text put in by the constructor counts as no name at all.
        if (name == placeholder()) {
            vl_error(this, "The \"Label name\" must be filled in.", "Missing name");
            return refuse();
        }
        if (!vmv_name_valid(name)) {
            vl_error(this, "The \"Label name\" you have specified is not a valid name.", "Invalid name");
            return refuse();
        }
        if (vmv_label_exists(name)) {
            if (vl_ask(this, "The \"Label name\" you have specified is already defined.\n\nDo you want to replace the existing label?",
                       "Invalid name", GUI_ICON_WARNING) != GUI_ID_YES)
                return refuse();
            replace = true;
        }
    }
    // Has to come before the rows are collected, or a pair just agreed to would be missing from
    // the command.
    if (!confirm_pending()) return false;
    // The pairs in the list's record order: the label's own, then those added.
    std::vector<std::pair<int, vmv_entry>> rows;
    for (int i = 0; i < list_->topLevelItemCount(); i++) {
        QTreeWidgetItem* r = list_->topLevelItem(i);
        // Leaves out a blank row opened by New and not filled in.
        if (r->data(0, VL_ROLE_DEFINED).toInt() != 1) continue;
        rows.push_back({r->data(0, VL_ROLE_ORDER).toInt(), {r->text(0).toStdString(), r->text(1).toStdString()}});
    }
    // Undoes the sorting of the display. A label stored as 3, 1, 2 is shown as 1, 2, 3 but written
    // back as 3, 1, 2, with a 9 added later at the end.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<vmv_entry> pairs;
    for (const auto& r : rows) {
        // Needed although apply_entry checks texts as well: pairs loaded from an existing label
        // and not touched have not passed that check.
        if (vl_refuse_text(this, r.second.text)) return false;
        pairs.push_back(r.second);
    }
    const std::string line = vmv_cmd_define(name, pairs, replace);
    // An empty line is the sign that no command could be built, as when the list holds no defined
    // pair.
    if (line.empty()) {
        vl_error(this, "At least one value label must be defined.", "Label not defined");
        return false;
    }
    // The limit itself is already too long: with a maximum of 1000, a line of 999 bytes passes and
    // one of 1000 is refused.
    if ((int)line.size() >= vmv_line_max()) {
        vl_error(this, "The command needed to apply this change is too long.\n\nUse the tree-view from the previous dialog "
                 "box to edit or add values one at a time.",
                 "Command too long");
        return false;
    }
    // The whole label goes out as one command, so until this point Cancel leaves the dataset as it
    // was.
    vl_queue(line);
    accept();
    return true;
}
