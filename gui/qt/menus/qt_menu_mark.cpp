// A menu bar's current title marked while the bar has the keyboard, and the
// keyboard given back when Escape closes the bar's last open menu.
#include "gui/qt/menus/qt_menu_mark.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The application's style, with a bar's current title drawn as the style
// draws the title of an open menu while the bar has the keyboard.
class qt_menu_mark_style : public QProxyStyle {
public:
    qt_menu_mark_style() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item && widget && widget->hasFocus() &&
            (item->state & State_Selected) && !(item->state & State_Sunken)) {
            QStyleOptionMenuItem marked = *item;
            marked.state |= State_Sunken;
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The bar whose title opened the menu, when the menu hangs from a bar and
// not from an open menu (a submenu's Escape closes only the submenu).
QMenuBar* bar_of_top_menu(QMenu* menu)
{
    QMenuBar* bar = nullptr;
    for (QObject* o : menu->menuAction()->associatedObjects()) {
        if (auto* parent = qobject_cast<QMenu*>(o); parent && parent->isVisible()) return nullptr;
        if (auto* b = qobject_cast<QMenuBar*>(o); b && b->isVisible() && b->activeAction() == menu->menuAction())
            bar = b;
    }
    return bar;
}

// Escape in a bar's menu: the toolkit would close the menu and leave the bar
// with the keyboard (the next letters open its menus). Here the menu closes
// and the bar is told Escape once more, which ends its keyboard state and
// gives the keyboard back to the widget that had it before the bar took it;
// a menu opened by a click never moved the keyboard, which stays where it was.
class qt_menu_escape_filter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier) return false;
        auto* menu = qobject_cast<QMenu*>(o);
        if (!menu || !menu->isVisible() || menu->isTearOffMenuVisible()) return false;
        QPointer<QMenuBar> bar = bar_of_top_menu(menu);
        if (!bar) return false;
        menu->close();
        if (bar) {
            QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &leave);
        }
        return true;
    }
};

// One style and one filter for every bar, owned by the application.
QPointer<qt_menu_mark_style> g_mark_style;
QPointer<qt_menu_escape_filter> g_escape_filter;

}  // namespace

void qt_menu_bar_mark(QMenuBar* bar)
{
    if (!bar) return;
    if (!g_mark_style) {
        g_mark_style = new qt_menu_mark_style;
        g_mark_style->setParent(QCoreApplication::instance());
    }
    if (!g_escape_filter) {
        g_escape_filter = new qt_menu_escape_filter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(g_escape_filter);
    }
    bar->setStyle(g_mark_style);
}
