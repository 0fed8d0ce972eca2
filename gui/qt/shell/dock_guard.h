// Keeps a docking pane where the docking rules (gui/models/shell/dock_rules.h)
// allow it. A pane's features already keep a drag from docking it where the
// rules refuse (a pane that may not move is only moved as a window); what
// the features leave open, a double click on the caption and the caption's
// float button, asks the rules first here.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QDockWidget;

class qt_dock_guard : public QObject {
public:
    // allowed(action, floats): whether the GUI_DOCK_* action may go ahead for
    // the pane, floats telling whether it floats before the action.
    qt_dock_guard(QDockWidget* dock, std::function<bool(int action, bool floats)> allowed);
    // Floats (on) or docks (off) the pane when the rules allow it: true when done.
    bool request_floating(bool on);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<QDockWidget> dock_;
    std::function<bool(int, bool)> allowed_;
};
