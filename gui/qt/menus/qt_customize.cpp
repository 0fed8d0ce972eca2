// The main window's Customize dialog: the commands of the menus and the tool
// bar, grouped by their top-level menu, are dragged onto the tool bar's list,
// where the buttons are put in order by dragging too; OK shows the new bar
// and keeps it in the preferences.
#include "gui/qt/menus/qt_customize.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardItemModel>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <vector>

#include "gui/models/menus/customize.h"
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/shell/main_frame.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/output/rc_message.h"

namespace {

const char kSeparator[] = "----";
const char kItemsFormat[] = "application/x-qabstractitemmodeldatalist";  // an item view's drag

// Every command of the menu bar, by top-level menu, then the tool bar's own
// buttons that no menu holds.
std::vector<cust_command> offered_commands(qt_main_frame* f)
{
    std::vector<cust_command> list;
    std::function<void(QMenu*, const std::string&)> walk = [&](QMenu* m, const std::string& category) {
        for (QAction* a : m->actions()) {
            if (a->menu()) walk(a->menu(), category);
            else if (!a->isSeparator() && a->data().toInt() > 0)
                cust_add_command(&list, a->data().toInt(), category, a->text().toStdString());
        }
    };
    for (QAction* top : f->menuBar()->actions())
        if (top->menu()) walk(top->menu(), top->text().toStdString());
    for (QAction* a : f->toolbar()->actions())
        if (!a->isSeparator()) cust_add_command(&list, a->data().toInt(), "Toolbar", a->toolTip().toStdString());
    return list;
}

QListWidgetItem* button_item(int id, const QString& text)
{
    auto* item = new QListWidgetItem(id ? text : QString(kSeparator));
    item->setData(Qt::UserRole, id);
    return item;
}

// The bar's list: dragged commands come in as copies, its own items move;
// Delete takes the current one off.
class qt_bar_list : public QListWidget {
public:
    explicit qt_bar_list(QWidget* parent) : QListWidget(parent)
    {
        setObjectName("customizeToolbar");
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->source() == this) QListWidget::dragEnterEvent(e);
        else if (e->mimeData()->hasFormat(kItemsFormat)) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (e->source() == this) QListWidget::dragMoveEvent(e);
        else if (e->mimeData()->hasFormat(kItemsFormat)) e->acceptProposedAction();
    }
    // From the commands' tree the command is copied in before the button
    // under the pointer (at the end below the last one), never taken away.
    void dropEvent(QDropEvent* e) override
    {
        if (e->source() == this) {
            QListWidget::dropEvent(e);
            return;
        }
        QStandardItemModel dragged;
        if (!dragged.dropMimeData(e->mimeData(), Qt::CopyAction, 0, 0, QModelIndex())) return;
        QListWidgetItem* under = itemAt(e->position().toPoint());
        int at = under ? row(under) : count();
        for (int i = 0; i < dragged.rowCount(); i++) {
            const QModelIndex d = dragged.index(i, 0);
            insertItem(at++, button_item(d.data(Qt::UserRole).toInt(), d.data().toString()));
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Delete && currentItem()) {
            delete takeItem(currentRow());
            return;
        }
        QListWidget::keyPressEvent(e);
    }
};

}  // namespace

void qt_customize_open()
{
    qt_main_frame* f = qt_frame();
    if (!f || !f->toolbar()) return;
    QDialog dlg(f);
    dlg.setObjectName("Customize");
    dlg.setWindowTitle(QObject::tr("Customize"));
    auto* lay = new QVBoxLayout(&dlg);
    auto* row = new QHBoxLayout;
    lay->addLayout(row);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QObject::tr("Commands:"), &dlg));
    auto* commands = new QTreeWidget(&dlg);
    commands->setObjectName("customizeCommands");
    commands->setHeaderHidden(true);
    commands->setDragEnabled(true);
    commands->setDragDropMode(QAbstractItemView::DragOnly);
    commands->setDefaultDropAction(Qt::CopyAction);
    std::map<std::string, QTreeWidgetItem*> groups;
    for (const cust_command& c : offered_commands(f)) {
        QTreeWidgetItem*& g = groups[c.category];
        if (!g) {
            g = new QTreeWidgetItem(commands, QStringList{QString::fromStdString(c.category)});
            g->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(g, QStringList{QString::fromStdString(c.caption)});
        item->setData(0, Qt::UserRole, c.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    // A separator can be dragged onto the bar too.
    auto* sep = new QTreeWidgetItem(commands, QStringList{QString(kSeparator)});
    sep->setData(0, Qt::UserRole, 0);
    sep->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    left->addWidget(commands);
    row->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QObject::tr("Toolbar:"), &dlg));
    auto* bar = new qt_bar_list(&dlg);
    const std::vector<cust_command> known = offered_commands(f);
    auto caption_of = [&known](int id) {
        for (const cust_command& c : known)
            if (c.id == id) return QString::fromStdString(c.caption);
        return QString::number(id);
    };
    auto fill = [&](const std::vector<int>& ids) {
        bar->clear();
        for (int id : ids) bar->addItem(button_item(id, caption_of(id)));
    };
    fill(f->toolbar_buttons());
    right->addWidget(bar);
    auto* reset = new QPushButton(QObject::tr("&Reset"), &dlg);
    reset->setObjectName("customizeReset");
    QObject::connect(reset, &QPushButton::clicked, &dlg, [&] { fill(qt_main_frame::builtin_toolbar_buttons()); });
    right->addWidget(reset);
    row->addLayout(right);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(buttons);

    gui_frame_set_modal(f, 1);
    const int answer = dlg.exec();
    gui_frame_set_modal(f, 0);
    if (answer == QDialog::Accepted) {
        std::vector<int> ids;
        for (int i = 0; i < bar->count(); i++) ids.push_back(bar->item(i)->data(Qt::UserRole).toInt());
        f->set_toolbar_buttons(ids);
        if (ids == qt_main_frame::builtin_toolbar_buttons()) cust_toolbar_reset();
        else if (cust_toolbar_save(ids) != 0)
            gui_message_box(0, "The toolbar could not be kept: the preference file could not be written.", 0);
    }
    if (gui_batch_mode) rc_message(8002);
    else qt_menus_rebuild_bar();
}
