// Timing notes on standard error for the windowed program's benchmarks.
#include "gui/qt/shell/time_notes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fs.h"

bool qt_time_notes_on()
{
    static const bool on = [] {
        const char* v = plat_getenv("ORVEX_NOTE_TIMES");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

void qt_time_note(const char* what, double ms)
{
    if (!qt_time_notes_on()) return;
    std::fprintf(stderr, "orvex-time: %s %.3f ms\n", what, ms);
    std::fflush(stderr);
}

namespace {

// Waits on a widget for its next paint event, lets the widget paint, then
// writes the note and goes. The paint is delivered again from inside the
// filter (the widget's own handlers run as usual), so that the note is
// taken when the painting is done rather than before it starts.
class qt_paint_note : public QObject {
public:
    qt_paint_note(QWidget* w, const char* what, qt_note_clock::time_point t0)
        : QObject(w), what_(what), t0_(t0)
    {
        setObjectName(QStringLiteral("qt_paint_note"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || painting_) return QObject::eventFilter(o, e);
        painting_ = true;
        QCoreApplication::sendEvent(o, e);
        painting_ = false;
        qt_time_note(what_.c_str(), qt_ms_since(t0_));
        o->removeEventFilter(this);
        setObjectName(QString());  // no longer waiting, though not yet deleted
        deleteLater();
        return true;
    }

private:
    std::string what_;                // the note's text
    qt_note_clock::time_point t0_;    // when the timed action began
    bool painting_ = false;           // the paint is being delivered from here
};

}  // namespace

void qt_time_note_after_paint(QWidget* w, const char* what, qt_note_clock::time_point t0)
{
    if (!qt_time_notes_on() || !w) return;
    for (QObject* c : w->children())
        if (c->objectName() == QLatin1String("qt_paint_note")) return;
    auto* note = new qt_paint_note(w, what, t0);
    w->installEventFilter(note);
    w->update();
}
