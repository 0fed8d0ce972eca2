// A docking pane kept where the docking rules allow it; see dock_guard.h.
#include "gui/qt/shell/dock_guard.h"

#include <QDockWidget>
#include <QEvent>
#include <QMouseEvent>

#include "gui/models/shell/dock_rules.h"

qt_dock_guard::qt_dock_guard(QDockWidget* dock, std::function<bool(int, bool)> allowed)
    : QObject(dock), dock_(dock), allowed_(std::move(allowed))
{
    dock->installEventFilter(this);
}

bool qt_dock_guard::request_floating(bool on)
{
    if (!dock_ || dock_->isFloating() == on) return false;
    if (!allowed_(on ? GUI_DOCK_FLOAT : GUI_DOCK_DOCK, dock_->isFloating())) return false;
    dock_->setFloating(on);
    return true;
}

bool qt_dock_guard::eventFilter(QObject* o, QEvent* e)
{
    // A double click on the caption (it reaches the pane from its caption)
    // would float or dock the pane: asked first. The event's type is read
    // before the pane's pointer, which must not be read while the pane is
    // being destroyed (its children's removal passes through this filter).
    if (e->type() == QEvent::MouseButtonDblClick && o == dock_) {
        const QWidget* caption = dock_->titleBarWidget();
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        if (caption ? caption->geometry().contains(at) : dock_->widget() && at.y() < dock_->widget()->y()) {
            request_floating(!dock_->isFloating());
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}
