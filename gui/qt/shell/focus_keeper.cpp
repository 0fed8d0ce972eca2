// The keyboard across boxes, dialogs and tool windows: the widget that last
// had it outside any dialog, and giving it back when a dialog closes, when a
// window comes back without one, and when the active tool window closes (to
// the main window's last focused widget, or its Command window). A dialog's
// own widget that last had the keyboard is kept too: a box or dialog owned by
// a dialog gives the keyboard back to it (the modal state around the box
// disabled the dialog's widgets, which took the dialog's focus away).
#include "gui/qt/shell/focus_keeper.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"

namespace {

// A window whose closing hands the keyboard back: a dialog or box, or any
// modal window.
bool is_dialog(const QWidget* w)
{
    return w && w->isWindow() && (qobject_cast<const QDialog*>(w) || w->isModal());
}

// Menus, tooltips and other popups never count as having had the keyboard.
bool is_popup(const QWidget* w)
{
    const Qt::WindowType t = w->window()->windowType();
    return t == Qt::Popup || t == Qt::ToolTip || t == Qt::SplashScreen;
}

bool usable(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
           w->window()->isVisible() && !w->window()->isMinimized();
}

QWidget* command_window()
{
    qt_main_frame* f = qt_frame();
    if (!f) return nullptr;
    QDockWidget* d = f->pane(QT_PANE_COMMAND);
    QWidget* w = d ? d->widget() : nullptr;
    if (w && w->focusProxy()) w = w->focusProxy();
    return usable(w) ? w : nullptr;
}

class focus_keeper : public QObject {
public:
    explicit focus_keeper(QApplication* app) : QObject(app)
    {
        connect(app, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            // The keyboard leaving a widget that was just disabled (a modal
            // state began) is not where the user put it.
            if (old && !old->isEnabled()) return;
            if (now && is_dialog(now->window()) && !is_popup(now)) note_in_dialog(now);
            if (now && !is_dialog(now->window()) && !is_popup(now)) {
                last_ = now;
                if (now->window() == qt_frame()) last_main_ = now;
            }
        });
        app->installEventFilter(this);
    }

    QWidget* last_window() const { return last_window_; }

    // tool_closed: the active tool window has just closed. The main window
    // takes the input again when no other window did (without a window
    // manager, or one that activates nothing), and the keyboard goes to its
    // last focused widget rather than to one of the closed window's.
    void settle(bool tool_closed = false)
    {
        if (QApplication::activeModalWidget()) return;
        QWidget* active = QApplication::activeWindow();
        if (active && (is_dialog(active) || is_popup(active))) return;
        QWidget* target = usable(last_) ? last_.data() : command_window();
        if (tool_closed) {
            QWidget* f = qt_frame();
            if (!f || !f->isVisible() || f->isMinimized() || (active && active != f)) return;
            target = usable(last_main_) ? last_main_.data() : command_window();
            if (!target) return;
            if (!active) {
                f->activateWindow();
                active = f;
            }
        }
        if (!target) return;
        // The user is at work in another window: that one keeps its keyboard.
        if (active && active != target->window()) return;
        if (QApplication::focusWidget() == target) return;
        target->setFocus(Qt::OtherFocusReason);
    }

    // A box or dialog owned by the dialog d has closed: d comes to the front
    // when no window took the input, and its widget that last had the
    // keyboard gets it back; unless d gave the keyboard to a widget of its
    // own after the box (a refused name's field, selected for typing again),
    // which keeps it. at_close: d's focus widget when the box closed.
    void settle_dialog(QWidget* d, QWidget* at_close)
    {
        if (!d || !d->isVisible() || !d->isEnabled() || d->isMinimized()) return;
        if (QWidget* m = QApplication::activeModalWidget(); m && m != d) return;
        QWidget* active = QApplication::activeWindow();
        if (active && active != d) return;
        QWidget* target = nullptr;
        for (auto& n : in_dialogs_)
            if (n.first == d && usable(n.second) && n.second->window() == d) target = n.second;
        if (QWidget* chosen = d->focusWidget(); chosen && chosen != at_close && usable(chosen)) target = chosen;
        if (!active) d->activateWindow();
        if (!target || QApplication::focusWidget() == target) return;
        target->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t == QEvent::Hide && !e->spontaneous()) || t == QEvent::WindowActivate) {
            auto* w = qobject_cast<QWidget*>(obj);
            const bool closed = t == QEvent::Hide && is_dialog(w);
            // The window the user was last in (a Data Editor, a Viewer, ...)
            // closes; it may have lost the activation just before.
            const bool tool = t == QEvent::Hide && w && w->isWindow() && !closed && !is_popup(w) &&
                              w != qt_frame() && w == last_window_;
            if (tool) QTimer::singleShot(0, this, [this] { settle(true); });
            const bool back = t == QEvent::WindowActivate && w && w->isWindow() && !is_dialog(w) &&
                              !is_popup(w);
            if (back) last_window_ = w;
            // A box or dialog owned by a dialog gives the keyboard back to that dialog.
            QWidget* owner = closed && w->parentWidget() ? w->parentWidget()->window() : nullptr;
            if (owner && is_dialog(owner)) {
                QPointer<QWidget> d = owner, at_close = owner->focusWidget();
                QTimer::singleShot(0, this, [this, d, at_close] { settle_dialog(d, at_close); });
                return QObject::eventFilter(obj, e);
            }
            // After the event has done its work (the window manager's
            // activation of the window below, the modal state's end).
            if (closed || back) QTimer::singleShot(0, this, [this] { settle(); });
        }
        return QObject::eventFilter(obj, e);
    }

private:
    // Remembers now as its dialog's widget that last had the keyboard.
    void note_in_dialog(QWidget* now)
    {
        QWidget* d = now->window();
        std::erase_if(in_dialogs_, [d](const auto& n) { return !n.first || !n.second || n.first == d; });
        in_dialogs_.emplace_back(d, now);
    }

    // For each open dialog, its widget that last had the keyboard.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> in_dialogs_;
    QPointer<QWidget> last_;         // the widget outside any dialog that last had the keyboard
    QPointer<QWidget> last_main_;    // the main window's widget that last had it
    QPointer<QWidget> last_window_;  // the window outside any dialog that was last active
};

focus_keeper* g_keeper = nullptr;

}  // namespace

void qt_focus_keeper_install()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || g_keeper) return;
    g_keeper = new focus_keeper(app);
    QObject::connect(g_keeper, &QObject::destroyed, [] { g_keeper = nullptr; });
}

void qt_focus_keeper_settle()
{
    if (g_keeper) g_keeper->settle();
}

QWidget* qt_box_owner(QWidget* asked)
{
    if (asked && asked->isEnabled()) return asked->window();
    // Under a modal state the window that has the input (the Graph Editor's,
    // a dialog, the box's own window) owns the box.
    if (QWidget* input = qt_modal_input_window(); input && input->isEnabled()) return input->window();
    // Else the window the user is in: the active one, or the one last active
    // when a dialog that just closed left none active yet.
    QWidget* active = QApplication::activeWindow();
    if (!active && g_keeper) active = g_keeper->last_window();
    if (active && active->isEnabled() && active->isVisible() && !is_popup(active)) return active;
    // A disabled owner would disable its box too.
    QWidget* f = qt_frame();
    return f && f->isEnabled() ? f : nullptr;
}
