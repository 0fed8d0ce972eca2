// The status bar's lock-key indicators.
#include "gui/qt/shell/lock_indicators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

#include "gui/qt/results/command_window.h"

namespace {

lock_keys g_keys;
// The frames whose status bars show the indicators (the main window's and
// each Viewer's); a closed frame drops out of the list by itself.
QList<QPointer<QMainWindow>> g_frames;

const int kIndicators[] = {STATUS_IND_CAPS, STATUS_IND_NUM, STATUS_IND_OVR};

void show_states()
{
    g_frames.removeAll(nullptr);
    for (const QPointer<QMainWindow>& frame : g_frames)
        for (int id : kIndicators)
            if (auto* l = frame->statusBar()->findChild<QLabel*>(QString::number(id)))
                l->setText(lock_keys_indicator(g_keys, id));
    if (qt_command_window* cmd = qt_cmdwin()) cmd->setOverwriteMode(g_keys.insert);
}

int kind_of(const QKeyEvent* k)
{
    const bool keypad = k->modifiers() & Qt::KeypadModifier;
    switch (k->key()) {
    case Qt::Key_CapsLock: return LOCKKEY_CAPS_LOCK;
    case Qt::Key_NumLock: return LOCKKEY_NUM_LOCK;
    case Qt::Key_Insert: return LOCKKEY_INSERT;
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Delete: case Qt::Key_Clear:
        return keypad ? LOCKKEY_PAD_MOVE : LOCKKEY_OTHER;
    default: break;
    }
    const QString text = k->text();
    if (text.size() != 1) return LOCKKEY_OTHER;
    const QChar c = text[0];
    if (keypad && c.isDigit()) return LOCKKEY_PAD_DIGIT;
    // Only a letter with two cases tells the state of Caps Lock.
    if (c.isLetter() && c.toUpper() != c.toLower()) return LOCKKEY_LETTER;
    return LOCKKEY_OTHER;
}

// Sees each key press once, as the program's windows receive it from the
// system, before it reaches a widget.
class key_filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && obj->isWindowType()) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!k->isAutoRepeat() &&
                lock_keys_press(&g_keys, kind_of(k), k->modifiers() & Qt::ShiftModifier,
                                !k->text().isEmpty() && k->text()[0].isUpper(),
                                k->modifiers() & Qt::KeypadModifier))
                show_states();
        }
        return QObject::eventFilter(obj, e);
    }
};

}  // namespace

void qt_lock_indicators_install(QMainWindow* frame)
{
    g_frames.removeAll(nullptr);
    if (g_frames.contains(frame)) return;
    g_frames.append(frame);
    for (int id : kIndicators) {
        auto* l = new QLabel(frame);
        l->setObjectName(QString::number(id));
        l->setAlignment(Qt::AlignCenter);
        // Each pane is as wide as its text, shown or not.
        l->setFixedWidth(l->fontMetrics().horizontalAdvance(lock_keys_indicator({true, true, true}, id)) + 8);
        frame->statusBar()->addPermanentWidget(l);
    }
    // One filter for the program, however many frames are made.
    static QPointer<key_filter> filter;
    if (!filter) {
        filter = new key_filter(qApp);
        qApp->installEventFilter(filter);
    }
    show_states();
}
