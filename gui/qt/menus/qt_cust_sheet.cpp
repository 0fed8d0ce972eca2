// The customise sheet of a frame's command bars: the bars' buttons as the
// user arranged them, the sheet's three pages and the chosen bar's list.
#include "gui/qt/menus/qt_cust_sheet.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <functional>

#include "kernel/base/frontend/bridge.h"
#include "platform/prefs.h"

namespace {

// Lets the user rearrange a frame's tool bars and keeps the result in the preferences. A bar's
// layout is a vector of cust_item: apply() rebuilds a bar from one, restore() feeds it the loaded
// layouts, and save_all() writes the current ones back. open_sheet() edits copies in a bar_list
// and applies them on OK. Buttons and menu items are matched by the command id in QAction::data().
// Actions a bar held at construction are reused and stay alive when taken off, while those made
// for a layout are deleted at the next apply().
const char kSeparatorText[] = "----";
const char kItemsFormat[] = "application/x-qabstractitemmodeldatalist";  // an item view's drag
const int kRoleId = Qt::UserRole;        // the command id
const int kRoleKind = Qt::UserRole + 1;  // the cust_kind
const int kLargeIcons = 32;              // the side of a large icon

// The sheets of the frames, so that a frame's commands find theirs.
std::vector<QPointer<qt_cust_bars>>& sheets()
{
    static std::vector<QPointer<qt_cust_bars>> all;
    return all;
}

// Copies a menu tree by recursion. Separators are dropped, a submenu is kept only when something
// inside it qualified, and an item needs a positive id; an action without data reads as 0 and is
// left out.
void read_menu(QMenu* m, cust_menu_item* into)
{
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) {
            cust_menu_item sub{0, a->text().toStdString(), {}};
            read_menu(a->menu(), &sub);
            if (!sub.items.empty()) into->items.push_back(sub);
        } else if (a->data().toInt() > 0) {
            std::string caption = a->text().toStdString();
            // A shortcut the item carries itself shows as its menu's does.
            if (caption.find('\t') == std::string::npos && !a->shortcut().isEmpty())
                caption += "\t" + a->shortcut().toString(QKeySequence::NativeText).toStdString();
            into->items.push_back({a->data().toInt(), caption, {}});
        }
    }
}

// The menus that hold an item bring their items' states up to date, as
// when they open.
void refresh_states(QAction* item)
{
    // For each menu that holds the item, the chain of parent menus is built outermost first, so
    // the handlers run in the order in which the user would open the menus.
    for (QObject* o : item->associatedObjects()) {
        auto* m = qobject_cast<QMenu*>(o);
        std::vector<QMenu*> chain;
        for (; m; m = qobject_cast<QMenu*>(m->parentWidget())) chain.insert(chain.begin(), m);
        for (QMenu* c : chain) emit c->aboutToShow();
    }
}

// Searches depth first, and the first match in menu order wins. An action that opens a submenu is
// not matched itself, only what the submenu holds. Null when no item has the id.
QAction* find_in_menu(QMenu* m, int id)
{
    for (QAction* a : m->actions()) {
        if (a->menu()) {
            if (QAction* f = find_in_menu(a->menu(), id)) return f;
        } else if (!a->isSeparator() && a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}

// The name a bar's own control shows under: a button's text, its tip or
// accessible name, else the tip of a control it holds or its label's text
// (a box made of a label and a list), else its object name.
QString widget_caption(QWidget* w)
{
    // Each source is tried only while the text is still empty, so the order of the tests is the
    // order of preference.
    QString t;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) t = b->text();
    if (t.isEmpty()) t = w->toolTip();
    if (t.isEmpty()) t = w->accessibleName();
    if (t.isEmpty())
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->toolTip().isEmpty()) {
                t = c->toolTip();
                break;
            }
    // Tips are looked for among direct children only, but this finds a label at any depth.
    if (t.isEmpty())
        if (auto* l = w->findChild<QLabel*>()) t = l->text().trimmed();
    if (t.isEmpty()) t = w->objectName();
    return t;
}

// The default widget is asked only when text, tip and object name are all empty. The result goes
// through cust_plain_caption(), as the titles compared in live_menu() do.
QString action_caption(QAction* a)
{
    QString t = a->text();
    if (t.isEmpty()) t = a->toolTip();
    if (t.isEmpty()) t = a->objectName();
    // a bar's box shows under the name of its widget
    if (auto* w = qobject_cast<QWidgetAction*>(a); t.isEmpty() && w && w->defaultWidget())
        t = widget_caption(w->defaultWidget());
    return QString::fromStdString(cust_plain_caption(t.toStdString()));
}

// True for an action that carries a ready-made widget. One widget can stand in one place only, so
// own_action() keeps such a box to its own bar and apply() places it once.
bool is_widget_action(QAction* a)
{
    auto* w = qobject_cast<QWidgetAction*>(a);
    return w && w->defaultWidget();
}

// One row of the chosen bar's list.
QTreeWidgetItem* bar_row(const cust_item& it, const QString& caption)
{
    auto* row = new QTreeWidgetItem(QStringList{it.kind == CUST_SEPARATOR ? QString(kSeparatorText) : caption});
    // The kind and the id travel with the row as item data; read() rebuilds the layout from them,
    // and dropEvent() recognises rows by them.
    row->setData(0, kRoleId, it.id);
    row->setData(0, kRoleKind, it.kind);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Only a new menu takes drops onto itself and can be renamed in place; read() picks up the
    // edited title.
    if (it.kind == CUST_NEW_MENU) f |= Qt::ItemIsDropEnabled | Qt::ItemIsEditable;
    row->setFlags(f);
    return row;
}

// The chosen bar's list: commands dragged from the Commands page come in
// as copies before the row under the pointer (into a new menu when dropped
// on its middle), its own rows move; Delete takes the current row off.
class bar_list : public QTreeWidget {
public:
    // Must be set before fill() meets a command, because calling an empty std::function throws.
    std::function<QString(int)> caption_of;

    explicit bar_list(QWidget* parent) : QTreeWidget(parent)
    {
        setObjectName("customizeToolbar");
        setHeaderHidden(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        // The root accepts drops so that rows can be moved between the top-level rows, although
        // most of those refuse drops onto themselves.
        invisibleRootItem()->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    }

    void fill(const std::vector<cust_item>& items)
    {
        clear();
        for (const cust_item& it : items) {
            QTreeWidgetItem* row = bar_row(it, it.kind == CUST_COMMAND ? caption_of(it.id)
                                                                       : QString::fromStdString(it.caption));
            addTopLevelItem(row);
            // A menu's commands are kept as bare ids, so each gets a temporary command item and
            // its caption is looked up again.
            for (int id : it.items) row->addChild(bar_row({CUST_COMMAND, id, "", {}}, caption_of(id)));
            row->setExpanded(true);
        }
    }

    // The inverse of fill(): the layout is read from the rows in the order shown. Commands and
    // separators get an empty caption, since a command's text is looked up by its id; the two menu
    // kinds keep the row's text, including a title the user has just edited.
    std::vector<cust_item> read() const
    {
        std::vector<cust_item> out;
        for (int i = 0; i < topLevelItemCount(); i++) {
            QTreeWidgetItem* row = topLevelItem(i);
            cust_item it{row->data(0, kRoleKind).toInt(), row->data(0, kRoleId).toInt(), "", {}};
            if (it.kind == CUST_MENU || it.kind == CUST_NEW_MENU) it.caption = row->text(0).toStdString();
            for (int j = 0; j < row->childCount(); j++) it.items.push_back(row->child(j)->data(0, kRoleId).toInt());
            out.push_back(it);
        }
        return out;
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        // A drag of the list's own rows is left to the base class, which moves them. A drag from
        // another widget is accepted on its format alone; dropEvent() sorts out what its rows are.
        if (e->source() == this) QTreeWidget::dragEnterEvent(e);
        else if (e->mimeData()->hasFormat(kItemsFormat)) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (e->source() == this) QTreeWidget::dragMoveEvent(e);
        else if (e->mimeData()->hasFormat(kItemsFormat)) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        if (e->source() == this) {
            QTreeWidget::dropEvent(e);
            tidy();
            return;
        }
        // A temporary model decodes the dragged rows and gives back their text, kind and id. Data
        // it cannot decode ends the drop with the list unchanged.
        QStandardItemModel dragged;
        if (!dragged.dropMimeData(e->mimeData(), Qt::CopyAction, 0, 0, QModelIndex())) return;
        const QPoint at = e->position().toPoint();
        QTreeWidgetItem* under = itemAt(at);
        QTreeWidgetItem* into = nullptr;  // a new menu the commands go into
        int pos = topLevelItemCount();
        // Over a row inside a menu, commands go into that menu before the row.
        if (under && under->parent()) {
            into = under->parent();
            pos = into->indexOfChild(under);
        } else if (under) {
            const QRect r = visualItemRect(under);
            // The middle half of a new menu's row means into the menu, the outer quarters mean
            // before it on the bar. For a row 20 high with its top at 100, bottom() is 119, so y
            // from 106 to 113 goes into the menu.
            if (under->data(0, kRoleKind).toInt() == CUST_NEW_MENU && at.y() > r.top() + r.height() / 4 &&
                at.y() < r.bottom() - r.height() / 4) {
                into = under;
                pos = under->childCount();
            } else {
                pos = indexOfTopLevelItem(under);
            }
        }
        for (int i = 0; i < dragged.rowCount(); i++) {
            const QModelIndex d = dragged.index(i, 0);
            const int kind = d.data(kRoleKind).toInt();
            if (!d.data(kRoleKind).isValid()) continue;  // a category's title
            const cust_item it{kind, d.data(kRoleId).toInt(), d.data().toString().toStdString(), {}};
            if (into && kind == CUST_COMMAND) {
                into->insertChild(pos++, bar_row(it, d.data().toString()));
                into->setExpanded(true);
                continue;
            }
            // A command stands once on a bar: dropped again, it moves.
            if (kind == CUST_COMMAND)
                for (int k = topLevelItemCount() - 1; k >= 0; k--) {
                    QTreeWidgetItem* r = topLevelItem(k);
                    if (r->data(0, kRoleKind).toInt() != CUST_COMMAND || r->data(0, kRoleId).toInt() != it.id) continue;
                    delete takeTopLevelItem(k);
                    // Removing a row ahead of the drop point shifts that point. A command at 2
                    // dropped before row 5 lowers pos to 4, where the row pointed at now stands,
                    // so the command still lands before it. Walking from the end keeps the indexes
                    // still to be visited valid.
                    if (k < pos) pos--;
                }
            insertTopLevelItem(pos++, bar_row(it, d.data().toString()));
        }
        // Reported as a copy, because an item view removes the dragged rows from its own list when
        // a drag ends as a move.
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Delete && currentItem()) {
            // Deleting the item also takes it out of the tree, along with its children, so a menu
            // goes with its commands.
            delete currentItem();
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }

private:
    // A new menu holds commands only: anything else moved into one goes
    // after it on the bar.
    void tidy()
    {
        for (int i = 0; i < topLevelItemCount(); i++) {
            QTreeWidgetItem* row = topLevelItem(i);
            // Children are visited from last to first and each one put out lands at i + 1, which
            // keeps their order: with A and B, B goes to i + 1, then A goes there and pushes B
            // behind it. The outer loop reaches these rows afterwards and checks their children
            // too.
            for (int j = row->childCount() - 1; j >= 0; j--) {
                QTreeWidgetItem* c = row->child(j);
                if (row->data(0, kRoleKind).toInt() == CUST_NEW_MENU && c->data(0, kRoleKind).toInt() == CUST_COMMAND &&
                    c->childCount() == 0)
                    continue;
                row->takeChild(j);
                insertTopLevelItem(i + 1, c);
            }
        }
    }
};

// Makes a draggable row of the Commands page with the same two roles as the rows of bar_list, so a
// drop can read them. The parent owns the row. Category titles are made without these roles, which
// is how dropEvent() tells them apart.
QTreeWidgetItem* entry_row(QTreeWidgetItem* parent, const cust_item& it)
{
    auto* row = new QTreeWidgetItem(parent, QStringList{QString::fromStdString(it.caption)});
    row->setData(0, kRoleId, it.id);
    row->setData(0, kRoleKind, it.kind);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return row;
}

}  // namespace

// ---- the bars ----

qt_cust_bars::qt_cust_bars(QMainWindow* frame, cust_place place, const std::vector<QToolBar*>& bars)
    : QObject(frame), frame_(frame), place_(std::move(place))
{
    // What a bar holds now becomes its built-in set, the one Reset returns to, so the frame must
    // have filled its bars before this object is made.
    for (QToolBar* tb : bars) {
        bar_state s;
        s.bar = tb;
        s.icons = tb->iconSize();
        for (QAction* a : tb->actions()) {
            s.builtin.push_back(a);
            auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a));
            // The drop-down mode belongs to the button, not the action, and is lost when apply()
            // takes the action off the bar. It is noted here to be set again; -1 means there is
            // none to restore.
            s.popup_modes.push_back(button && a->menu() ? (int)button->popupMode() : -1);
            if (a->isSeparator()) s.items.push_back({CUST_SEPARATOR, 0, "", {}});
            else s.items.push_back({CUST_COMMAND, a->data().toInt(), "", {}});
        }
        bars_.push_back(s);
        watch_buttons(tb);
    }
    sheets().push_back(this);
}

qt_cust_bars::~qt_cust_bars()
{
    auto& all = sheets();
    // Done here while the QPointers still hold this object; QObject's own destructor clears them,
    // and after that no entry would match.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}


// Null for an index out of range and for a bar that has been destroyed, so callers test the
// result. The index itself stays valid, because entries are not removed from bars_.
QToolBar* qt_cust_bars::bar(int i) const { return i >= 0 && i < (int)bars_.size() ? bars_[i].bar.data() : nullptr; }

std::vector<cust_item> qt_cust_bars::items(int bar) const { return bars_[bar].items; }

// Derived from the recorded actions at each call, skipping null ones, so it does not depend on how
// the bar is arranged now.
std::vector<cust_item> qt_cust_bars::builtin(int bar) const
{
    std::vector<cust_item> out;
    for (QAction* a : bars_[bar].builtin) {
        if (!a) continue;
        if (a->isSeparator()) out.push_back({CUST_SEPARATOR, 0, "", {}});
        else out.push_back({CUST_COMMAND, a->data().toInt(), "", {}});
    }
    return out;
}

// Read from the menu bar at each call, so a menu bar that was built again is seen as it is now. A
// top-level menu is kept even when nothing in it qualified, unlike a submenu in read_menu().
std::vector<cust_menu_item> qt_cust_bars::menus() const
{
    std::vector<cust_menu_item> out;
    for (QAction* top : frame_->menuBar()->actions()) {
        if (!top->menu()) continue;
        cust_menu_item m{0, top->text().toStdString(), {}};
        read_menu(top->menu(), &m);
        out.push_back(m);
    }
    return out;
}

// The bars' own buttons offered beside the menu commands. Boxes are left out because their widget
// cannot be put on another bar, and buttons without a positive id because a layout could not name
// them.
std::vector<cust_item> qt_cust_bars::extra() const
{
    std::vector<cust_item> out;
    for (const bar_state& s : bars_)
        for (QAction* a : s.builtin)
            if (a && !a->isSeparator() && a->data().toInt() > 0 && !is_widget_action(a))
                out.push_back({CUST_COMMAND, a->data().toInt(), action_caption(a).toStdString(), {}});
    return out;
}

QAction* qt_cust_bars::menu_action(int id) const
{
    for (QAction* top : frame_->menuBar()->actions())
        if (top->menu())
            if (QAction* a = find_in_menu(top->menu(), id)) return a;
    return nullptr;
}

// Searches the built-in actions of all bars, so a button of one bar can be placed on another. A
// box is found only when its own bar is the one asked for; with bar -1 no box matches.
QAction* qt_cust_bars::own_action(int bar, int id) const
{
    for (size_t b = 0; b < bars_.size(); b++)
        for (QAction* a : bars_[b].builtin)
            if (a && !a->isSeparator() && a->data().toInt() == id && ((int)b == bar || !is_widget_action(a))) return a;
    return nullptr;
}

// Prefers the menu item, then a plain button of a bar. The last loop also accepts boxes, which
// own_action(-1, id) refuses. An id found nowhere shows as its number.
QString qt_cust_bars::caption_of(int id) const
{
    if (QAction* a = menu_action(id)) return action_caption(a);
    if (QAction* a = own_action(-1, id)) return action_caption(a);
    for (const bar_state& s : bars_)
        for (QAction* a : s.builtin)
            if (a && a->data().toInt() == id) return action_caption(a);
    return QString::number(id);
}

// The title must already be in the plain form that cust_plain_caption() gives. Null means the
// frame has no such menu now; apply() then leaves the drop-down off the bar.
QMenu* qt_cust_bars::live_menu(const std::string& title) const
{
    for (QAction* top : frame_->menuBar()->actions())
        if (top->menu() && cust_plain_caption(top->text().toStdString()) == title) return top->menu();
    return nullptr;
}

// A menu command on a bar: it runs the menu's item, found again when it is
// clicked (a menu bar built again has new items), once its menu has
// brought its items' states up to date.
QAction* qt_cust_bars::make_command(QToolBar* tb, int id)
{
    QAction* item = menu_action(id);
    // Callers must test for null: a layout may name a command that the menus do not hold at the
    // moment.
    if (!item) return nullptr;
    auto* a = new QAction(action_caption(item), tb);
    a->setIcon(item->icon());
    a->setData(id);
    a->setCheckable(item->isCheckable());
    QObject::connect(a, &QAction::triggered, this, [this, id, a] {
        // Both actions are held weakly, since refreshing the menus or running the command can
        // delete either of them. Each is tested again before use, and a disabled item is not run.
        QPointer<QAction> button(a);
        QPointer<QAction> now = menu_action(id);
        if (!now) return;
        refresh_states(now);
        if (now && now->isEnabled()) now->trigger();
        // the command may have closed the frame, or built its menus again
        if (button && now) button->setChecked(now->isChecked());
    });
    return a;
}

// A drop-down button: a built-in menu shows the frame's menu of that title
// as it is when it opens; a new menu its commands.
QAction* qt_cust_bars::make_menu(QToolBar* tb, const cust_item& it)
{
    auto* a = new QAction(QString::fromStdString(it.caption), tb);
    auto* m = new QMenu(tb);
    a->setMenu(m);
    // setMenu() does not take ownership and the menu is a child of the bar, so it is tied to the
    // action's end here. Without this each apply() would leave another unused menu on the bar.
    QObject::connect(a, &QObject::destroyed, m, &QObject::deleteLater);
    if (it.kind == CUST_MENU) {
        const std::string title = it.caption;
        QObject::connect(m, &QMenu::aboutToShow, this, [this, m, title] {
            // The entries are the frame menu's own actions, shared and not copied. clear() takes
            // them out without deleting them, because this menu is not their parent.
            m->clear();
            if (QMenu* live = live_menu(title)) {
                // The frame's handler runs before the entries are taken over, so that what it
                // adds, removes or disables is already in place.
                emit live->aboutToShow();
                m->addActions(live->actions());
            }
        });
    } else {
        for (int id : it.items)
            if (QAction* c = make_command(tb, id)) {
                // Moved from the bar to the menu, so that the commands are deleted together with
                // the menu that shows them.
                c->setParent(m);
                m->addAction(c);
            }
    }
    return a;
}

// Rebuilds a whole bar from a layout. The vector passed must not be the bar's own s.items, which
// is emptied before the loop reads it; callers pass copies.
void qt_cust_bars::apply(int b, const std::vector<cust_item>& items)
{
    bar_state& s = bars_[b];
    QToolBar* tb = s.bar;
    if (!tb) return;
    // removeAction() only detaches, so built-in actions survive to be placed again below.
    // actions() returns a copy of the list, which lets the loop remove while it walks.
    for (QAction* a : tb->actions()) tb->removeAction(a);
    for (QAction* a : s.made) delete a;
    s.made.clear();
    s.items.clear();
    std::vector<QAction*> placed;
    for (const cust_item& it : items) {
        QAction* a = nullptr;
        bool made = false;
        switch (it.kind) {
        case CUST_SEPARATOR:
            a = new QAction(tb);
            a->setSeparator(true);
            made = true;
            break;
        case CUST_COMMAND:
            // A built-in button is preferred, because it brings the frame's own connections, menu
            // or widget with it. Only when there is none is a new button made for the menu item.
            a = own_action(b, it.id);
            // a box of the bar stands once on it
            if (a && is_widget_action(a) && std::find(placed.begin(), placed.end(), a) != placed.end()) a = nullptr;
            if (!a) {
                a = make_command(tb, it.id);
                made = a != nullptr;
            }
            break;
        case CUST_MENU:
            if (!live_menu(it.caption)) break;
            a = make_menu(tb, it);
            made = true;
            break;
        case CUST_NEW_MENU:
            a = make_menu(tb, it);
            made = true;
            break;
        }
        // An entry that gives no action is skipped and is not recorded in s.items either, so
        // items() returns what really stands on the bar.
        if (!a) continue;
        tb->addAction(a);
        placed.push_back(a);
        if (made) s.made.push_back(a);
        // A drop-down opens at a click; a built-in one as it did before.
        int mode = made ? (int)QToolButton::InstantPopup : -1;
        // A built-in action gets the mode noted at construction; a value of -1 leaves its button
        // alone.
        for (size_t k = 0; k < s.builtin.size(); k++)
            if (s.builtin[k] == a) mode = s.popup_modes[k];
        if (a->menu() && mode >= 0)
            if (auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a)))
                button->setPopupMode((QToolButton::ToolButtonPopupMode)mode);
        // the bar made a new button for the action: the frame gives it its kind
        set_up_button(tb, a);
        // Recorded only after the action is on the bar, so s.items follows the order in which the
        // buttons stand.
        s.items.push_back(it);
    }
    watch_buttons(tb);
}

// Runs the function over the buttons that stand on the bars now and keeps it, so that apply() can
// run it for each button it creates later. It can therefore be set before or after restore().
void qt_cust_bars::set_button_setup(std::function<void(QToolButton*, int)> fn)
{
    button_setup_ = std::move(fn);
    for (bar_state& s : bars_)
        if (s.bar)
            for (QAction* a : s.bar->actions()) set_up_button(s.bar, a);
}

void qt_cust_bars::set_up_button(QToolBar* tb, QAction* a)
{
    if (!button_setup_ || a->isSeparator() || a->data().toInt() <= 0) return;
    // A box or other custom widget gives a null cast and is passed over.
    if (auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a))) button_setup_(button, a->data().toInt());
}

// Placing an action on a bar makes a new button without the filter, so this runs again after each
// rebuild. Buttons that already had the filter still have it once.
void qt_cust_bars::watch_buttons(QToolBar* tb)
{
    for (QToolButton* b : tb->findChildren<QToolButton*>()) {
        b->removeEventFilter(this);
        b->installEventFilter(this);
    }
}

// Looks at the action's own shortcut, then at the menu item with the same id: first its shortcut,
// then the keys written in its text. Buttons from make_command() are given no shortcut of their
// own and so get their keys from the menu.
std::string qt_cust_bars::keys_of(QAction* a) const
{
    if (!a->shortcut().isEmpty()) return a->shortcut().toString(QKeySequence::NativeText).toStdString();
    const int id = a->data().toInt();
    if (id <= 0) return "";
    if (QAction* item = menu_action(id)) {
        if (!item->shortcut().isEmpty()) return item->shortcut().toString(QKeySequence::NativeText).toStdString();
        return cust_caption_keys(item->text().toStdString());
    }
    return "";
}

// The bars' ScreenTips as the options say.
bool qt_cust_bars::eventFilter(QObject* watched, QEvent* e)
{
    // Only the tips of buttons with an action are handled here; other events take the normal path.
    if (e->type() != QEvent::ToolTip) return QObject::eventFilter(watched, e);
    auto* b = qobject_cast<QToolButton*>(watched);
    QAction* a = b ? b->defaultAction() : nullptr;
    if (!a) return QObject::eventFilter(watched, e);
    const std::string tip = cust_screen_tip(options_, cust_plain_caption(a->toolTip().toStdString()), keys_of(a));
    // An empty tip hides one that is showing. The event is still reported as handled, or Qt would
    // show the button's standard tip in its place.
    if (tip.empty()) QToolTip::hideText();
    else QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), QString::fromStdString(tip), b);
    return true;
}

void qt_cust_bars::apply_options(const cust_options& o)
{
    options_ = o;
    // Without large icons each bar returns to the size it had at construction, so bars that began
    // with different sizes keep their difference.
    for (bar_state& s : bars_)
        if (s.bar) s.bar->setIconSize(o.large_icons ? QSize(kLargeIcons, kLargeIcons) : s.icons);
}

// Marks a bar whose visibility is not the user's choice: restore() and the sheet then leave it as
// it is, its check box is fixed, and save_all() writes it as shown. For restore() to respect this,
// the call must come first.
void qt_cust_bars::keep_shown_state(QToolBar* tb)
{
    for (bar_state& s : bars_)
        if (s.bar == tb) s.own_shown = true;
}

// The ids a kept layout may name: the menus' commands, the bars' own
// buttons and their boxes (the Viewer's address box, the SEM Builder's zoom
// box), which the Commands page does not offer.
cust_known qt_cust_bars::known() const
{
    cust_known k = cust_known_of(menus(), extra());
    // extra() leaves out the boxes, so all positive ids are added here; otherwise a kept layout
    // could not name a box.
    for (const bar_state& s : bars_)
        for (QAction* a : s.builtin)
            if (a && !a->isSeparator() && a->data().toInt() > 0) k.ids.insert(a->data().toInt());
    return k;
}

void qt_cust_bars::restore()
{
    const cust_known known = this->known();
    for (int b = 0; b < bar_count(); b++) {
        if (!bars_[b].bar) continue;
        // isHidden() is asked because isVisible() is also false for a bar whose frame is not on
        // the screen yet.
        cust_bar kept{bars_[b].bar->objectName().toStdString(), !bars_[b].bar->isHidden(), items(b)};
        // A false answer leaves the bar with its present buttons and visibility.
        if (!cust_bar_load(place_, known, &kept, b == 0)) continue;
        apply(b, kept.items);
        if (!bars_[b].own_shown) bars_[b].bar->setVisible(kept.shown);
    }
    apply_options(cust_options_load(place_));
}

void qt_cust_bars::save_all()
{
    pref_batch batch;  // every bar and the options: one write of the file
    int rc = 0;
    // The first failure ends the loop and also skips the options.
    for (int b = 0; b < bar_count() && !rc; b++) {
        if (!bars_[b].bar) continue;
        const bool shown = bars_[b].own_shown || !bars_[b].bar->isHidden();
        const cust_bar kept{bars_[b].bar->objectName().toStdString(), shown, items(b)};
        rc = cust_bar_save(place_, kept, builtin(b), b == 0);
    }
    if (!rc) rc = cust_options_save(place_, options_);
    // end() stands first in the condition so that the batch is closed even after an earlier
    // failure. Either kind of failure gives the same single message.
    if (!batch.end() || rc)
        gui_message_box(0, "The toolbars could not be kept: the preference file could not be written.", 0);
}

void qt_cust_bars::install_context_menus()
{
    for (bar_state& s : bars_) {
        QToolBar* tb = s.bar;
        if (!tb) continue;
        tb->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(tb, &QWidget::customContextMenuRequested, this, [this, tb](const QPoint& at) {
            // Qt answers null when the window has no bars or docks to list; an empty menu then
            // takes its place so that Customize can still be offered.
            QMenu* m = frame_->createPopupMenu();
            if (!m) m = new QMenu(frame_);
            m->addSeparator();
            QAction* c = m->addAction(QObject::tr("&Customize..."));
            c->setObjectName("customizeItem");
            // Queued, so that the sheet, which runs its own event loop, opens after the click has
            // been dealt with and not inside the menu's handler.
            QObject::connect(c, &QAction::triggered, this, [this] { open_sheet(); }, Qt::QueuedConnection);
            // popup() returns at once, so the menu has to delete itself when it closes.
            m->setAttribute(Qt::WA_DeleteOnClose);
            m->popup(tb->mapToGlobal(at));
        });
    }
}

// ---- the sheet ----

bool qt_cust_bars::open_sheet()
{
    QDialog dlg(frame_);
    dlg.setObjectName("Customize");
    dlg.setWindowTitle(QObject::tr("Customize"));
    auto* lay = new QVBoxLayout(&dlg);
    auto* row = new QHBoxLayout;
    lay->addLayout(row);
    auto* tabs = new QTabWidget(&dlg);
    tabs->setObjectName("customizeTabs");
    // A command dragged onto a page's tab opens that page.
    tabs->tabBar()->setChangeCurrentOnDrag(true);
    row->addWidget(tabs, 3);

    // Commands: the categories, each with what it offers.
    auto* commands = new QTreeWidget;
    commands->setObjectName("customizeCommands");
    commands->setHeaderHidden(true);
    commands->setDragEnabled(true);
    commands->setDragDropMode(QAbstractItemView::DragOnly);
    commands->setDefaultDropAction(Qt::CopyAction);
    for (const cust_category& c : cust_categories(menus(), extra(), builtin_menus_)) {
        auto* g = new QTreeWidgetItem(commands, QStringList{QString::fromStdString(c.name)});
        // A category can be selected but not dragged; only the entries under it can.
        g->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (const cust_item& it : c.items) entry_row(g, it);
    }
    // The separator stands beside the categories at the top level and carries a kind, so it can be
    // dragged like a command.
    entry_row(commands->invisibleRootItem(), {CUST_SEPARATOR, 0, kSeparatorText, {}});
    tabs->addTab(commands, QObject::tr("&Commands"));

    // Toolbars: the frame's bars, checked while shown, and Reset.
    auto* bars_page = new QWidget;
    auto* bars_lay = new QVBoxLayout(bars_page);
    auto* bars_label = new QLabel(QObject::tr("Tool&bars:"), bars_page);
    bars_lay->addWidget(bars_label);
    auto* bars = new QListWidget(bars_page);
    bars->setObjectName("customizeBars");
    bars_label->setBuddy(bars);
    // Every bar gets a row, even one that has been destroyed, because choose(), Reset and the OK
    // branch use the row number as the bar's index.
    for (int b = 0; b < bar_count(); b++) {
        auto* item = new QListWidgetItem(bar(b) ? bar(b)->windowTitle() : QString(), bars);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(bar(b) && !bar(b)->isHidden() ? Qt::Checked : Qt::Unchecked);
        // Without the checkable flag the mark still shows, but the user cannot change it.
        if (bars_[b].own_shown) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    bars_lay->addWidget(bars);
    auto* reset = new QPushButton(QObject::tr("&Reset"), bars_page);
    reset->setObjectName("customizeReset");
    bars_lay->addWidget(reset);
    tabs->addTab(bars_page, QObject::tr("&Toolbars"));

    // Options.
    auto* opts_page = new QWidget;
    auto* opts_lay = new QVBoxLayout(opts_page);
    auto* tips = new QCheckBox(QObject::tr("Show Screen&Tips on toolbars"), opts_page);
    tips->setObjectName("customizeTips");
    auto* tip_keys = new QCheckBox(QObject::tr("Show shortcut &keys in ScreenTips"), opts_page);
    tip_keys->setObjectName("customizeTipKeys");
    auto* large = new QCheckBox(QObject::tr("&Large icons"), opts_page);
    large->setObjectName("customizeLarge");
    tips->setChecked(options_.screen_tips);
    tip_keys->setChecked(options_.tip_shortcuts);
    tip_keys->setEnabled(options_.screen_tips);
    large->setChecked(options_.large_icons);
    // The shortcut option has an effect only on tips that are shown, so it can be changed only
    // while tips are on.
    QObject::connect(tips, &QCheckBox::toggled, tip_keys, &QWidget::setEnabled);
    opts_lay->addWidget(tips);
    opts_lay->addWidget(tip_keys);
    opts_lay->addWidget(large);
    opts_lay->addStretch(1);
    tabs->addTab(opts_page, QObject::tr("&Options"));

    // The chosen bar's buttons, beside the pages.
    auto* right = new QVBoxLayout;
    auto* title = new QLabel(&dlg);
    title->setObjectName("customizeBarTitle");
    right->addWidget(title);
    auto* list = new bar_list(&dlg);
    list->caption_of = [this](int id) { return caption_of(id); };
    right->addWidget(list);
    row->addLayout(right, 2);

    // The sheet works on copies: the bars change only on OK.
    std::vector<std::vector<cust_item>> edited;
    for (int b = 0; b < bar_count(); b++) edited.push_back(items(b));
    int chosen = -1;
    auto choose = [&](int b) {
        // One list serves all bars, so the rows of the bar being left are read back before fill()
        // clears them. At the first call chosen is -1 and there is nothing to read.
        if (chosen >= 0) edited[chosen] = list->read();
        chosen = b;
        if (b < 0) return;
        title->setText(QObject::tr("Buttons of %1:").arg(bar(b) ? bar(b)->windowTitle() : QString()));
        list->fill(edited[b]);
    };
    QObject::connect(bars, &QListWidget::currentRowChanged, &dlg, [&](int r) { choose(r); });
    QObject::connect(reset, &QPushButton::clicked, &dlg, [&] {
        if (chosen < 0) return;
        // Only the list is refilled; the bar itself keeps its buttons until OK, and Cancel drops
        // the reset too.
        list->fill(builtin(chosen));
        if (QListWidgetItem* it = bars->item(chosen)) it->setCheckState(Qt::Checked);
    });
    // Selected after the connections are made, so that the signal runs choose(0) and fills the
    // list for the first bar.
    bars->setCurrentRow(bar_count() ? 0 : -1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(buttons);
    dlg.resize(640, 420);
    commands->setFocus();  // the keyboard starts in the categories

    gui_frame_set_modal(frame_, 1);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Reached after OK and Cancel alike, so the frame does not stay in its modal state.
    gui_frame_set_modal(frame_, 0);
    if (ok) {
        // choose() reads a bar back only when another one is selected, so the bar still showing
        // has to be read here or its last edits would be lost.
        if (chosen >= 0) edited[chosen] = list->read();
        for (int b = 0; b < bar_count(); b++) {
            apply(b, edited[b]);
            if (QToolBar* tb = bar(b))
                if (!bars_[b].own_shown) tb->setVisible(bars->item(b)->checkState() == Qt::Checked);
        }
        apply_options({tips->isChecked(), tip_keys->isChecked(), large->isChecked()});
        // Comes last because save_all() reads the layouts, the visibility and the options from
        // this object and its bars, not from the dialog.
        save_all();
    }
    // Runs after Cancel as well, when nothing has been applied.
    if (after_sheet_) after_sheet_();
    return ok;
}
