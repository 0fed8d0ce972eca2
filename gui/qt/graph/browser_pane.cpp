// The Graph Editor's object browser over the frame model's items.
#include "gui/qt/graph/browser_pane.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "graphics/editor/ge_frame.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/models/graph/editor_commands.h"
#include "gui/qt/shell/x_place.h"

namespace {

enum {
    ROLE_ITEM = Qt::UserRole + 1,  // index of the model's item
    ROLE_LOCKED,                   // the item or an ancestor is locked
    ROLE_HIDDEN                    // the item or an ancestor is hidden
};

// A small padlock, the mark of locked items.
QPixmap lock_pixmap()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
    p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    p.setBrush(QColor(200, 160, 40));
    p.drawRect(QRectF(3, 7, 10, 7));
    return pm;
}

// Draws locked items with the lock before the text, hidden ones grey.
class qt_ge_browser_delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        QStyleOptionViewItem o(opt);
        initStyleOption(&o, idx);
        const bool locked = idx.data(ROLE_LOCKED).toBool();
        if (idx.data(ROLE_HIDDEN).toBool() && !(o.state & QStyle::State_Selected))
            o.palette.setColor(QPalette::Text, o.palette.color(QPalette::Disabled, QPalette::Text));
        if (locked) {
            static const QPixmap pm = lock_pixmap();
            o.icon = QIcon(pm);
            o.decorationSize = QSize(16, 16);
            o.features |= QStyleOptionViewItem::HasDecoration;
        }
        QStyledItemDelegate::paint(p, o, idx);
    }
};

}  // namespace

qt_ge_browser::qt_ge_browser(QWidget* parent) : QDockWidget(QStringLiteral("Object Browser"), parent)
{
    setObjectName(QStringLiteral("ObjectBrowser"));
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setItemDelegate(new qt_ge_browser_delegate(tree_));
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(tree_);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &qt_ge_browser::on_selection);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* it, int) { on_double(it); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, &qt_ge_browser::on_right_click);
}

void qt_ge_browser::rebuild()
{
    graph_device_context* w = active ? active() : nullptr;
    ++suppress_;
    tree_->clear();
    ge_frame* f = w ? ge_frame_of(w) : nullptr;
    if (f && !f->items.empty()) {
        std::vector<QTreeWidgetItem*> made(f->items.size(), nullptr);
        std::vector<char> locked(f->items.size(), 0), hidden(f->items.size(), 0);
        for (size_t i = 0; i < f->items.size(); i++) {
            const ge_item& it = f->items[i];
            if (!it.alive) continue;
            const int parent = it.parent;
            if (i > 0 && (parent < 0 || !made[(size_t)parent])) continue;
            locked[i] = it.locked == 1 || (i > 0 && locked[(size_t)parent]);
            hidden[i] = it.hidden == 1 || (i > 0 && hidden[(size_t)parent]);
            QTreeWidgetItem* q = i == 0 ? new QTreeWidgetItem(tree_)
                                        : new QTreeWidgetItem(made[(size_t)parent]);
            q->setText(0, QString::fromStdString(i == 0 && it.text.empty() ? w->name : it.text));
            q->setData(0, ROLE_ITEM, (int)i);
            q->setData(0, ROLE_LOCKED, locked[i] != 0);
            q->setData(0, ROLE_HIDDEN, hidden[i] != 0);
            made[i] = q;
        }
        if (made[0]) made[0]->setExpanded(true);
        if (f->selected >= 0 && f->selected < (int)made.size() && made[(size_t)f->selected])
            tree_->setCurrentItem(made[(size_t)f->selected]);
    }
    --suppress_;
}

void qt_ge_browser::select_from_program()
{
    graph_device_context* w = active ? active() : nullptr;
    ge_frame* f = w ? w->frame : nullptr;
    if (!f || f->selected < 0) return;
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it) {
        if ((*it)->data(0, ROLE_ITEM).toInt() != f->selected) continue;
        ++suppress_;
        tree_->setCurrentItem(*it);
        --suppress_;
        return;
    }
}

bool qt_ge_browser::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Move:
        // The window manager's first notice of a window it frames can give
        // the frame's corner as the window's place: after a notice of the
        // window system, Qt's idea is made the server's again (not while a
        // button is held: Qt's own drag moves the window ahead of the server).
        if (e->spontaneous() && isFloating() && QGuiApplication::mouseButtons() == Qt::NoButton)
            qt_x_sync_place(this);
        break;
    case QEvent::Enter:
        // The notice can also come before the window manager has put the
        // window in place, and none follows once it has: Qt's idea is made
        // the server's again when the pointer comes in, before the button
        // goes down on the title. With a wrong idea at the press, no move of
        // the drag reaches the pane and the window stays where it was; made
        // right at the press itself, while the button is down, it is too
        // late for that drag.
        if (isFloating() && QGuiApplication::mouseButtons() == Qt::NoButton) qt_x_sync_place(this);
        break;
    case QEvent::MouseButtonDblClick:
        // A double click on the title floats or docks the browser when its
        // button is released: done at the press, the window is made anew
        // under the held button, its release goes astray, and on a busy
        // display the next drag by the title no longer moves the window.
        if (widget() && static_cast<QMouseEvent*>(e)->position().y() < widget()->geometry().top()) {
            toggle_pending_ = true;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (toggle_pending_) {
            toggle_pending_ = false;
            const bool done = QDockWidget::event(e);
            setFloating(!isFloating());
            return done;
        }
        break;
    default:
        break;
    }
    return QDockWidget::event(e);
}

void qt_ge_browser::reopen()
{
    graph_device_context* w = active ? active() : nullptr;
    ge_frame* f = w ? ge_frame_of(w) : nullptr;
    if (!f) return;
    f->items.resize(1);
    f->items[0].path = w->name;
    f->selected = -1;
    rebuild();
    gedi_send_browser_open(w);
}

void qt_ge_browser::on_selection()
{
    if (suppress_) return;
    graph_device_context* w = active ? active() : nullptr;
    ge_frame* f = w ? w->frame : nullptr;
    QTreeWidgetItem* q = tree_->currentItem();
    if (!f || !q) return;
    const int i = q->data(0, ROLE_ITEM).toInt();
    if (i < 0 || i >= (int)f->items.size()) return;
    f->selected = i;
    const std::string& path = f->items[(size_t)i].path;
    if (path.empty()) return;
    std::snprintf(w->ge_browser_path, sizeof w->ge_browser_path, "%s", path.c_str());
    gedi_browser_select(w, path.c_str(), gedi_echo());
}

void qt_ge_browser::on_double(QTreeWidgetItem* q)
{
    graph_device_context* w = active ? active() : nullptr;
    ge_frame* f = w ? w->frame : nullptr;
    if (!f || !q) return;
    const int i = q->data(0, ROLE_ITEM).toInt();
    if (i < 0 || i >= (int)f->items.size()) return;
    const std::string path = f->items[(size_t)i].path;
    if (path.empty()) return;
    gedi_browser_select(w, path.c_str(), gedi_echo());
    gedi_object_dialog(path.c_str(), gedi_echo());
}

void qt_ge_browser::on_right_click(const QPoint& pos)
{
    QTreeWidgetItem* q = tree_->itemAt(pos);
    if (q) tree_->setCurrentItem(q);  // sends the selection as a click does
    graph_device_context* w = active ? active() : nullptr;
    ge_frame* f = w ? w->frame : nullptr;
    if (!q || !f || !(editing && editing()) || menu_pending_) return;
    const int i = q->data(0, ROLE_ITEM).toInt();
    if (i < 0 || i >= (int)f->items.size() || f->items[(size_t)i].path.empty()) return;
    menu_pending_ = true;
    menu_point_ = tree_->viewport()->mapToGlobal(pos);
    f->browser_menu = 1;
    gedi_browser_right_click(w, f->items[(size_t)i].path.c_str(), gedi_echo());
    // The object answers at once; a menu it did not show is not pending.
    if (menu_pending_ && f->browser_menu_shows == 0) {
        menu_pending_ = false;
        f->browser_menu = 0;
    }
}

void qt_ge_browser::show_object_menu()
{
    graph_device_context* w = active ? active() : nullptr;
    ge_frame* f = w ? w->frame : nullptr;
    if (!f || !menu_pending_) return;
    menu_pending_ = false;
    f->browser_menu = 0;
    f->browser_menu_shows = 0;
    f->popped = f->menu;
    QMenu menu;
    for (size_t k = 0; k < f->popped.size(); k++)
        menu.addAction(QString::fromStdString(f->popped[k].label))->setData((int)k);
    if (QAction* a = menu.exec(menu_point_)) gec_run_menu_item(w, a->data().toInt());
}
