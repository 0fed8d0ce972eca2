// A menu bar's current title marked while the bar has the keyboard.
#include "gui/qt/menus/qt_menu_mark.h"

#include <QApplication>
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

// One style for every bar, owned by the application.
QPointer<qt_menu_mark_style> g_mark_style;

}  // namespace

void qt_menu_bar_mark(QMenuBar* bar)
{
    if (!bar) return;
    if (!g_mark_style) {
        g_mark_style = new qt_menu_mark_style;
        g_mark_style->setParent(QCoreApplication::instance());
    }
    bar->setStyle(g_mark_style);
}
