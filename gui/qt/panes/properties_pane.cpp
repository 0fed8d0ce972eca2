// The Properties pane.
#include "gui/qt/panes/properties_pane.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/qt/panes/variables_pane.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/qt/varmanager/format_dialogs.h"
#include "gui/models/varmanager/varprop_panel_model.h"
#include "dialogs/dlg_launch.h"
#include "gui/models/varmanager/varprop_cmds.h"
#include "kernel/interp/exec.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/prefs_sets.h"

namespace {
// Shows variable and dataset properties in a two-column tree and turns the user's edits into
// commands. Data comes in through set_selection and refresh_data_node, which ask the model
// functions for values and write them into the items while filling_ is set. An edit travels from
// the delegate's editor into the item, then through itemChanged to item_changed, which compares it
// with the values last shown and queues the commands. Fields are found by their visible names, so
// these tables, the lookups and item_changed must use the same words.
const char* const kVarFields[] = {"Name", "Label", "Type", "Format", "Value Label", "Notes"};
const char* const kDataFields[] = {"Filename", "Label", "Notes", "Variables", "Observations", "Size", "Memory"};

// Either flag counts as busy. The state is handed to the fill functions and makes the two dialog
// openers refuse.
bool interp_busy()
{
    return g_busy.busy || g_busy.executing;
}

// Roles of the value items: the drop-down choices of Type and Value Label,
// and the field that a "..." button opens a builder for.
enum { PROPS_ROLE_CHOICES = Qt::UserRole + 1, PROPS_ROLE_BUILDER = Qt::UserRole + 2 };
// The numbers start at 1 because an item without this role reads as 0, which createEditor takes as
// no builder.
enum { PROPS_BUILDER_FORMAT = 1, PROPS_BUILDER_VALUE_LABELS = 2, PROPS_BUILDER_NOTES = 3 };

// The in-place editors: an editable drop-down for an item with choices, a
// line with a "..." button for the Format item (a line that takes no text
// for a Notes item), else a plain line; the "<Add note>" row starts empty.
class props_edit_delegate : public QStyledItemDelegate {
public:
    explicit props_edit_delegate(qt_properties_pane* pane) : QStyledItemDelegate(pane), pane_(pane) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        // Choices and builder are independent: Type has choices, Format and Notes have a builder,
        // and Value Label has both, which puts its drop-down and the button side by side in one
        // box.
        const QStringList choices = index.data(PROPS_ROLE_CHOICES).toStringList();
        const int builder = index.data(PROPS_ROLE_BUILDER).toInt();
        QComboBox* combo = nullptr;
        if (!choices.isEmpty()) {
            combo = new QComboBox(parent);
            combo->setEditable(true);
            // Text typed by the user must not be added to the list of choices.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(choices);
            if (!builder) return combo;
        }
        if (!builder) return QStyledItemDelegate::createEditor(parent, opt, index);
        auto* box = new QWidget(parent);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QWidget* field = combo ? (QWidget*)combo : (QWidget*)new QLineEdit(box);
        // The drop-down was created as a child of the view's parent widget, so it is moved into
        // the box and lives and dies with it.
        field->setParent(box);
        // The cast holds because Notes items are given no choices, so their field is a QLineEdit.
        // Choices set on such an item would make it a drop-down and break this.
        if (builder == PROPS_BUILDER_NOTES) static_cast<QLineEdit*>(field)->setReadOnly(true);
        auto* dots = new QToolButton(box);
        dots->setText("...");
        row->addWidget(field, 1);
        row->addWidget(dots);
        // The view gives focus to the editor it was handed, which is the box; the proxy passes it
        // on to the field so that typing works at once.
        box->setFocusProxy(field);
        qt_properties_pane* pane = pane_;
        // Both categories have a Notes item, and the parent's text tells them apart. It is read
        // now, since the index is not kept for the click.
        const bool of_data = index.parent().data(Qt::DisplayRole).toString() == "Data";
        // The box goes along so that edit_format can write into the open editor. The button is a
        // child of the box, so the box still exists when the click arrives.
        if (builder == PROPS_BUILDER_FORMAT)
            connect(dots, &QToolButton::clicked, pane, [pane, box] { pane->edit_format(box); });
        else if (builder == PROPS_BUILDER_NOTES)
            connect(dots, &QToolButton::clicked, pane, [pane, of_data] { pane->open_notes_dialog(of_data); });
        else
            connect(dots, &QToolButton::clicked, pane, [pane] { pane->open_value_label_manager(); });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        // The drop-down is looked for before any line, because an editable QComboBox contains a
        // QLineEdit of its own that the search below would find.
        QComboBox* c = qobject_cast<QComboBox*>(editor);
        if (!c) c = editor->findChild<QComboBox*>();
        if (c) {
            c->setEditText(text);
            return;
        }
        // This finds the line inside a box with a "..." button. A plain editor is itself the line
        // and is handled next.
        if (auto* line = editor->findChild<QLineEdit*>()) {
            line->setText(text);
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The placeholder is not offered as text to edit; setModelData relies on this when it
            // takes an empty line as untouched.
            line->setText(text == PROPS_ADD_NOTE ? QString() : text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString text;
        // The search runs in the same order as in setEditorData, so the text is read from the
        // widget that was filled.
        QComboBox* combo = qobject_cast<QComboBox*>(editor);
        if (!combo) combo = editor->findChild<QComboBox*>();
        if (combo) text = combo->currentText();
        else if (auto* line = qobject_cast<QLineEdit*>(editor)) text = line->text();
        else if (auto* inner = editor->findChild<QLineEdit*>()) text = inner->text();
        else return QStyledItemDelegate::setModelData(editor, model, index);
        // An untouched "<Add note>" row is no edit.
        if (text.isEmpty() && index.data(Qt::DisplayRole).toString() == PROPS_ADD_NOTE) return;
        // This raises itemChanged, which leads to item_changed. QStandardItem raises nothing when
        // the text is the same as before, so closing an unchanged editor queues no command.
        model->setData(index, text, Qt::EditRole);
    }

private:
    qt_properties_pane* pane_;
};
}  // namespace

// Builds the toolbar, the fixed items and the view, then fills them. Without a toolbar locked_
// stays false, so the pane starts open for editing and lock_, prev_ and next_ stay null; code that
// uses them has to check.
qt_properties_pane::qt_properties_pane(bool with_toolbar, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (with_toolbar) {
        bar_ = new QToolBar("Toolbar", this);
        bar_->setMovable(false);
        bar_->setIconSize(QSize(12, 12));
        lock_ = bar_->addAction("Lock/Unlock");
        lock_->setToolTip("Lock/Unlock");
        lock_->setCheckable(true);
        connect(lock_, &QAction::triggered, this, [this] { toggle_lock(); });
        bar_->addSeparator();
        prev_ = bar_->addAction(style()->standardIcon(QStyle::SP_ArrowUp), "Previous Variable");
        next_ = bar_->addAction(style()->standardIcon(QStyle::SP_ArrowDown), "Next Variable");
        connect(prev_, &QAction::triggered, this, [this] { previous_variable(); });
        connect(next_, &QAction::triggered, this, [this] { next_variable(); });
        layout->addWidget(bar_);
        // Set before refresh_all below, which takes it as the read-only state of the first fill.
        locked_ = true;
        // This does not run toggle_lock: setChecked emits toggled, while the connection is to
        // triggered, which comes from the user's click.
        lock_->setChecked(true);
    }
    items_ = new QStandardItemModel(0, 2, this);
    items_->setHorizontalHeaderLabels({"Property", "Value"});
    var_cat_ = new QStandardItem("Variables");
    data_cat_ = new QStandardItem("Data");
    for (QStandardItem* c : {var_cat_, data_cat_}) {
        c->setEditable(false);
        items_->appendRow({c, new QStandardItem()});
    }
    for (const char* f : kVarFields) add_field(var_cat_, f);
    for (const char* f : kDataFields) add_field(data_cat_, f);
    // Filename holds the full path as its one child.
    QStandardItem* filename = nullptr;
    // The table of data fields must keep its "Filename" entry, because the result is used below
    // without a check.
    for (int r = 0; r < data_cat_->rowCount(); r++)
        if (data_cat_->child(r, 0)->text() == "Filename") filename = data_cat_->child(r, 0);
    auto* full = new QStandardItem("Full Path");
    full->setEditable(false);
    auto* full_value = new QStandardItem();
    full_value->setEditable(false);
    filename->appendRow({full, full_value});

    view_ = new QTreeView(this);
    view_->setModel(items_);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    view_->setItemDelegateForColumn(1, new props_edit_delegate(this));
    // Connected after the fixed items are in place. From here on, the pane's own writes have to be
    // made with filling_ set.
    connect(items_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) { item_changed(item); });
    view_->setRootIsDecorated(true);
    view_->expand(var_cat_->index());
    view_->expand(data_cat_->index());
    layout->addWidget(view_);
    setFocusProxy(view_);
    // Resizes of the viewport reach eventFilter, which places the divider again.
    view_->viewport()->installEventFilter(this);
    // A divider the user drags is kept as its share of the width.
    connect(view_->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Sizes are ignored before the pane is visible, so fitting the names column below does not
        // count as a drag. A drag to 150 in a width of 400 is kept as 37. Shares of 0 and of 100
        // or more are dropped.
        const int width = view_->viewport()->width();
        if (section == 0 && !placing_divider_ && view_->isVisible() && width > 0) {
            const int share = size * 100 / width;
            if (share > 0 && share < 100) divider_ = share;
        }
    });
    // No model and no rows are set yet, so the Variables category is filled as for an empty
    // selection.
    refresh_all(locked_);
    // The names column is as wide as its longest name, so none is cut.
    view_->resizeColumnToContents(0);
}

// A pane that closes as it goes resizes its tree's header while its own
// members are already gone: the divider stops following the header first.
qt_properties_pane::~qt_properties_pane()
{
    disconnect(view_->header(), nullptr, this, nullptr);
}

// Both items start as not editable; show_value and show_notes open the ones that may be changed. A
// field that goes through neither, such as Size, therefore stays closed.
QStandardItem* qt_properties_pane::add_field(QStandardItem* category, const char* name)
{
    auto* key = new QStandardItem(name);
    key->setEditable(false);
    auto* value = new QStandardItem();
    value->setEditable(false);
    category->appendRow({key, value});
    return value;
}

// Any category other than "Data" means Variables. "Full Path" lies one level deeper, below the
// Filename name item, and is found whatever the category. The fill functions use the result
// unchecked, so the names they pass must exist in the field tables.
QStandardItem* qt_properties_pane::value_item(const char* category, const char* field) const
{
    QStandardItem* cat = QString(category) == "Data" ? data_cat_ : var_cat_;
    if (QString(field) == "Full Path") {
        for (int r = 0; r < data_cat_->rowCount(); r++)
            if (data_cat_->child(r, 0)->text() == "Filename") return data_cat_->child(r, 0)->child(0, 1);
        return nullptr;
    }
    for (int r = 0; r < cat->rowCount(); r++)
        if (cat->child(r, 0)->text() == field) return cat->child(r, 1);
    return nullptr;
}

// Returns the item in the name column, unlike value_item, because a row's children hang on its
// first column.
QStandardItem* qt_properties_pane::notes_item(const char* category) const
{
    QStandardItem* cat = QString(category) == "Data" ? data_cat_ : var_cat_;
    for (int r = 0; r < cat->rowCount(); r++)
        if (cat->child(r, 0)->text() == "Notes") return cat->child(r, 0);
    return nullptr;
}

// A read-only field is greyed and takes no edit.
void qt_properties_pane::show_value(QStandardItem* item, const props_value& v)
{
    // The caller must have set filling_, since each of these calls can raise itemChanged and the
    // text would be taken for a user's edit.
    item->setText(QString::fromUtf8(v.text));
    item->setEnabled(!v.read_only);
    item->setEditable(!v.read_only);
    // The name is greyed together with its value; a top-level item has no parent and so no name
    // beside it.
    if (QStandardItem* key = item->parent() ? item->parent()->child(item->row(), 0) : nullptr)
        key->setEnabled(!v.read_only);
}

void qt_properties_pane::show_notes(QStandardItem* notes, const std::vector<props_note>& rows, bool read_only)
{
    // The rows are built anew on each fill, so pointers to note items do not survive a refresh.
    notes->removeRows(0, notes->rowCount());
    for (const props_note& n : rows) {
        auto* caption = new QStandardItem(QString::fromUtf8(n.caption));
        auto* text = new QStandardItem(QString::fromUtf8(n.text));
        caption->setEditable(false);
        text->setEditable(false);
        // The note's identifier travels on the caption; item_changed reads it back from there to
        // tell which note was edited.
        caption->setData(n.item, Qt::UserRole);
        caption->setEnabled(!read_only);
        text->setEnabled(!read_only);
        text->setEditable(!read_only);
        // A row without a number is the one for adding a note.
        if (!n.number) text->setToolTip("Add a new note");
        notes->appendRow({caption, text});
    }
    notes->setEnabled(!read_only);
    // The Notes item's "..." opens the notes dialog while the notes can be edited.
    QStandardItem* value = notes->parent()->child(notes->row(), 1);
    // The role makes createEditor build the line with the button, and the editable flag on the
    // next line decides whether that editor can be opened at all.
    value->setData(PROPS_BUILDER_NOTES, PROPS_ROLE_BUILDER);
    value->setEditable(!read_only);
}

void qt_properties_pane::set_selection(const varlist_model* m, const std::vector<int>& rows)
{
    // The pointer is kept, not owned: selected_names and later refreshes read through it, so the
    // model has to outlive its use here.
    model_ = m;
    rows_.assign(rows.begin(), rows.begin() + std::min(rows.size(), (size_t)PROPS_SELECTION_MAX));
    props_vars v;
    // Everything is computed into a local first, and the items are touched afterwards.
    props_fill_vars(m, rows_.data(), (int)rows_.size(), read_only_, interp_busy(), &v);
    // Without this flag, every text written below would come back through item_changed as an edit
    // and could queue commands.
    filling_ = true;
    show_value(value_item("Variables", "Name"), v.name);
    show_value(value_item("Variables", "Label"), v.label);
    show_value(value_item("Variables", "Type"), v.type);
    show_value(value_item("Variables", "Format"), v.format);
    show_value(value_item("Variables", "Value Label"), v.vlabel);
    show_notes(notes_item("Variables"), v.notes, v.notes_read_only);
    QStringList types, vlabels;
    for (const std::string& t : v.type_choices) types << QString::fromUtf8(t);
    for (const std::string& t : v.vlabel_choices) vlabels << QString::fromUtf8(t);
    // The choices are replaced on each fill, so an editor opened later offers the current types
    // and value labels.
    value_item("Variables", "Type")->setData(types, PROPS_ROLE_CHOICES);
    value_item("Variables", "Value Label")->setData(vlabels, PROPS_ROLE_CHOICES);
    value_item("Variables", "Format")->setData(PROPS_BUILDER_FORMAT, PROPS_ROLE_BUILDER);
    value_item("Variables", "Value Label")->setData(PROPS_BUILDER_VALUE_LABELS, PROPS_ROLE_BUILDER);
    filling_ = false;
    // This is the state that item_changed takes as the old values, and whose numerics and strings
    // flags choose the format dialog. It must match what the items show.
    shown_ = v;
    update_steps();
}

void qt_properties_pane::refresh_data_node()
{
    props_data d;
    props_fill_data(read_only_, interp_busy(), &d);
    filling_ = true;
    // Filename and the counts are written as bare text because they are never editable; the label
    // needs show_value to open or close it.
    value_item("Data", "Filename")->setText(QString::fromUtf8(d.filename));
    value_item("Data", "Full Path")->setText(QString::fromUtf8(d.full_path));
    show_value(value_item("Data", "Label"), d.label);
    value_item("Data", "Variables")->setText(QString::fromUtf8(d.variables));
    value_item("Data", "Observations")->setText(QString::fromUtf8(d.observations));
    value_item("Data", "Size")->setText(QString::fromUtf8(d.size));
    value_item("Data", "Memory")->setText(QString::fromUtf8(d.memory));
    show_notes(notes_item("Data"), d.notes, d.notes_read_only);
    filling_ = false;
    // Kept apart from shown_ because the Data category is refreshed on its own. It is the old
    // value when the label is edited.
    shown_data_label_ = d.label.text;
}

void qt_properties_pane::refresh_all(bool read_only)
{
    // Stored first, because both fills below read it.
    read_only_ = read_only;
    set_selection(model_, rows_);
    refresh_data_node();
}

void qt_properties_pane::toggle_lock()
{
    locked_ = !locked_;
    // A click has already flipped the button, and this call then changes nothing; when toggle_lock
    // is called from elsewhere it brings the button into line.
    if (lock_) lock_->setChecked(locked_);
    refresh_all(locked_);
}

void qt_properties_pane::update_steps()
{
    if (!prev_ || !next_) return;
    QTableView* v = vars_ ? vars_->view() : nullptr;
    // Without a Variables pane the index is invalid, and the tests below stop there before they
    // use vars_.
    const QModelIndex cur = v ? v->currentIndex() : QModelIndex();
    prev_->setEnabled(cur.isValid() && cur.row() > 0);
    next_->setEnabled(cur.isValid() && !vars_->is_focus_at_last_row());
}

// Previous and Next move the Variables pane's focused row and select it
// alone; that pane then sends its selection here.
static void step_variables(qt_variables_pane* vars, int delta)
{
    QTableView* v = vars ? vars->view() : nullptr;
    if (!v || !v->currentIndex().isValid()) return;
    const int row = v->currentIndex().row() + delta;
    // At either end the step does nothing: with 5 rows and row 4 current, Next would give 5, which
    // is refused.
    if (row < 0 || row >= v->model()->rowCount()) return;
    v->selectionModel()->setCurrentIndex(v->model()->index(row, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vars->send_selection_to_properties();
}

void qt_properties_pane::previous_variable()
{
    step_variables(vars_, -1);
}

void qt_properties_pane::next_variable()
{
    step_variables(vars_, 1);
}

namespace {
// The expandable nodes and their preferences, with the default states.
struct expand_key {
    const char* category;  // "Variables" or "Data"
    const char* field;     // the node's field, or null for the category itself
    const char* key;       // its preference
    int expanded;          // default
};
// Loading and saving both walk this table, so a node added here is remembered without further
// code.
const expand_key kExpandKeys[] = {
    {"Variables", nullptr, "PROPPANE_ExpandVariableNode", 1},
    {"Variables", "Notes", "PROPPANE_ExpandVariableNoteNode", 0},
    {"Data", nullptr, "PROPPANE_ExpandDataNode", 1},
    {"Data", "Filename", "PROPPANE_ExpandDataFilenameNode", 0},
    {"Data", "Notes", "PROPPANE_ExpandDataNoteNode", 0},
};
}  // namespace

static QModelIndex expand_index(const qt_properties_pane* p, QStandardItem* cat, const char* field)
{
    // The index returned is in the name column, where the children are; an unknown field gives an
    // invalid index.
    if (!field) return cat->index();
    for (int r = 0; r < cat->rowCount(); r++)
        if (cat->child(r, 0)->text() == field) return cat->child(r, 0)->index();
    (void)p;
    return {};
}

void qt_properties_pane::load_expand_state(const char* section)
{
    for (const expand_key& k : kExpandKeys) {
        QStandardItem* cat = QString(k.category) == "Data" ? data_cat_ : var_cat_;
        // A preference that is not stored falls back to the table's default.
        view_->setExpanded(expand_index(this, cat, k.field), gui_profile_get_int(section, k.key, k.expanded) != 0);
    }
    // Without a stored divider the names column keeps the width of its
    // contents.
    const int divider = gui_profile_get_int(section, "PROPPANE_DividerPosition", 0);
    // The fallback of 0 fails this test, so divider_ stays as it was. Accepted shares run from 1
    // to 99.
    if (divider > 0 && divider < 100) {
        divider_ = divider;
        // If the viewport has no width yet this does nothing, and the first resize event applies
        // the share.
        apply_divider();
    }
}

void qt_properties_pane::save_expand_state(const char* section) const
{
    for (const expand_key& k : kExpandKeys) {
        QStandardItem* cat = QString(k.category) == "Data" ? data_cat_ : var_cat_;
        gui_profile_set_int(section, k.key, view_->isExpanded(expand_index(this, cat, k.field)) ? 1 : 0);
    }
    // A loaded or dragged share is saved as it stands. Otherwise the present column is measured,
    // for instance 120 in 300 as 40, provided the pane is visible. With no share to be had, the
    // stored preference is left alone.
    int divider = divider_;
    const int width = view_->viewport()->width();
    if (!divider && view_->isVisible() && width > 0) divider = view_->header()->sectionSize(0) * 100 / width;
    if (divider > 0) gui_profile_set_int(section, "PROPPANE_DividerPosition", divider);
}

void qt_properties_pane::apply_divider()
{
    const int width = view_->viewport()->width();
    if (divider_ <= 0 || width <= 0) return;
    // The flag keeps the resize handler from working the share out again, which would make it
    // drift through rounding: 40 at width 333 places the divider at 133, and 133 reads back as 39.
    placing_divider_ = true;
    view_->header()->resizeSection(0, width * divider_ / 100);
    placing_divider_ = false;
}

bool qt_properties_pane::eventFilter(QObject* o, QEvent* e)
{
    // The divider keeps its share of the width as the pane is sized, also
    // when it first gets its width on being shown.
    if (o == view_->viewport() && e->type() == QEvent::Resize) apply_divider();
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(o, e);
}

std::vector<std::string> qt_properties_pane::selected_names() const
{
    // The names are read from the model at the time of the call, through the row numbers kept by
    // set_selection, so those rows must still be valid. Without a model the list is empty.
    std::vector<std::string> names;
    if (!model_) return names;
    for (int r : rows_) names.emplace_back(model_->ops.vl_name(model_, r));
    return names;
}

void qt_properties_pane::put_back(QStandardItem* item, const std::string& text)
{
    // Setting the old text is a change of the item too, and the flag stops it from being handled
    // as a new edit. The flag is cleared afterwards, so this must not be called in the middle of a
    // fill.
    filling_ = true;
    item->setText(QString::fromUtf8(text));
    filling_ = false;
}

// A value the user changed: the field's commands, queued echoed; a refused
// edit, or a value label that stays as it was, shows the value as before.
void qt_properties_pane::item_changed(QStandardItem* item)
{
    // Lets through only changes to a value below some parent: the pane's own writes, the name
    // column and the top-level rows are dropped.
    if (filling_ || item->column() != 1 || !item->parent()) return;
    QStandardItem* parent = item->parent();
    const std::string key = parent->child(item->row(), 0)->text().toStdString();
    props_edit e{};
    e.text = item->text().toStdString();
    e.names = selected_names();
    e.strings = shown_.strings;
    // The parent tells the kind of edit: a field of the variables, the dataset label, or a row
    // under one of the two Notes items.
    if (parent == var_cat_) {
        struct field {
            const char* key;
            int edit;
            const props_value* shown;
        };
        const field fields[] = {{"Name", PROPS_EDIT_NAME, &shown_.name},
                                {"Label", PROPS_EDIT_LABEL, &shown_.label},
                                {"Type", PROPS_EDIT_TYPE, &shown_.type},
                                {"Format", PROPS_EDIT_FORMAT, &shown_.format},
                                {"Value Label", PROPS_EDIT_VLABEL, &shown_.vlabel}};
        const field* f = nullptr;
        for (const field& c : fields)
            if (key == c.key) f = &c;
        // The Notes value lands here, as it is not in the table; notes are edited through their
        // own rows.
        if (!f) return;
        e.field = f->edit;
        e.shown = f->shown->text;
    } else if (parent == data_cat_) {
        if (key != "Label") return;
        e.field = PROPS_EDIT_DATA_LABEL;
        e.shown = shown_data_label_;
    } else if (parent->text() == "Notes") {
        e.field = PROPS_EDIT_NOTE;
        e.item = parent->child(item->row(), 0)->data(Qt::UserRole).toInt();
        // A note of the data is sent without variable names, whatever is selected.
        if (parent->parent() == data_cat_) e.names.clear();
    } else {
        return;
    }
    std::vector<std::string> lines;
    // A result other than 0 means the edit was refused, and nothing is queued.
    if (props_edit_commands(e, &lines) != 0) {
        put_back(item, e.shown);
        return;
    }
    // Having no commands here means the value label did not change, so the typed text is taken
    // back.
    if (lines.empty() && e.field == PROPS_EDIT_VLABEL) put_back(item, e.shown);
    // The lines are queued in the order they were built. The item goes on showing the typed text,
    // and shown_ the old value, until the next refresh.
    for (const std::string& l : lines) kern_type_command(l.c_str(), 1);
}

void qt_properties_pane::open_value_label_manager()
{
    // Asked at the click, because the editor with its button may have been open since before the
    // command started.
    if (interp_busy()) {
        gui_varprop_refuse_busy();
        return;
    }
    dlg_named_dialog("label_manage_dlg");
}

void qt_properties_pane::open_notes_dialog(bool of_data)
{
    if (interp_busy()) {
        gui_varprop_refuse_busy();
        return;
    }
    // An empty owner stands for the data. For variables there must be exactly one selected, and
    // with none or several the click does nothing.
    std::string owner;
    if (!of_data) {
        const std::vector<std::string> names = selected_names();
        if (names.size() != 1) return;
        owner = names[0];
    }
    // The hook may be unset, in which case no dialog opens.
    if (g_gui_hooks.notes_dialog_open) g_gui_hooks.notes_dialog_open(owner.c_str());
}

void qt_properties_pane::edit_format(QWidget* editor)
{
    QStandardItem* item = value_item("Variables", "Format");
    const std::string current = item->text().toStdString();
    // With neither numeric nor string variables there is nothing to format, and the modal state is
    // left untouched.
    if (!shown_.numerics && !shown_.strings) return;
    QWidget* top = window();
    qt_modal_set(top, true, true, false);
    bool ok = false;
    std::string result;
    // One dialog serves numeric formats and the other string formats. A selection that mixes both
    // opens neither, so ok stays false.
    if (shown_.numerics && !shown_.strings) {
        qt_varprop_format_dlg d(fmt_kind(current.c_str()), current, VARPROP_RESULT_BYTES, this);
        ok = d.exec() == QDialog::Accepted;
        result = d.result();
    } else if (shown_.strings && !shown_.numerics) {
        qt_varprop_format_str_dlg d(current, VARPROP_RESULT_BYTES, this);
        ok = d.exec() == QDialog::Accepted;
        result = d.result();
    }
    // Released before the result is looked at, so that a cancelled dialog also gives the window
    // back.
    qt_modal_set(top, false, true, false);
    if (!ok) return;
    // The new format goes into the item (through the open editor, which
    // would otherwise put its own text back when it closes); the change
    // becomes the format command exactly as a typed value would.
    const QString text = QString::fromUtf8(result);
    QLineEdit* line = editor ? editor->findChild<QLineEdit*>() : nullptr;
    if (!line) {
        // With no open editor the item is written directly. filling_ is not set, so item_changed
        // runs and queues the command.
        item->setText(text);
        return;
    }
    // The order matters: the line takes the new text, commitData makes the delegate copy it into
    // the item, and then the editor is closed. The view's two slots are protected, so they are
    // called by name. NoHint keeps the view from opening another editor.
    line->setText(text);
    QMetaObject::invokeMethod(view_, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(view_, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}
