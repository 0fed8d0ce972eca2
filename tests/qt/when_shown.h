// Acting on a modal window once it is on screen. A zero-time timer set
// before exec() fires at the first pass of any event loop, which may come
// before the window is shown (and then nothing closes it, and the test
// hangs); this one looks for the window at each pass until it is there, and
// acts once. Dropping the returned timer (at the end of the test) stops the
// looking, so a window that never came cannot be acted on by a later test.
#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>
#include <QWidget>

[[nodiscard]] inline std::unique_ptr<QTimer> when_shown(const char* name, std::function<void(QWidget*)> act)
{
    auto poll = std::make_unique<QTimer>();
    QTimer* p = poll.get();
    QObject::connect(p, &QTimer::timeout, [p, n = QString(name), act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == n && w->isVisible()) {
                p->stop();
                act(w);
                return;
            }
    });
    p->start(5);
    return poll;
}
