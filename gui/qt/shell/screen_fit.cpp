// A top-level window kept whole on its screen.
#include "gui/qt/shell/screen_fit.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/shell/x_place.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

QRect qt_fit_inside(const QRect& inside, int fl, int ft, int fr, int fb, const QRect& area)
{
    const int width = std::max(1, std::min(inside.width(), area.width() - fl - fr));
    const int height = std::max(1, std::min(inside.height(), area.height() - ft - fb));
    int x = inside.x(), y = inside.y();
    if (x + width + fr > area.x() + area.width()) x = area.x() + area.width() - fr - width;
    if (x - fl < area.x()) x = area.x() + fl;
    if (y + height + fb > area.y() + area.height()) y = area.y() + area.height() - fb - height;
    if (y - ft < area.y()) y = area.y() + ft;
    return QRect(x, y, width, height);
}

namespace {

struct frame_widths {
    int left = 0, top = 0, right = 0, bottom = 0;
};

frame_widths widths_of(const QWidget* w)
{
    const QRect in = w->geometry(), out = w->frameGeometry();
    return {in.left() - out.left(), in.top() - out.top(), out.right() - in.right(), out.bottom() - in.bottom()};
}

// The window manager's frame round this window, or round another window
// of the program already framed (a window about to be shown is framed a
// moment later): what the manager adds to a window's inside.
frame_widths frame_of(const QWidget* w)
{
    frame_widths f = widths_of(w);
    if (f.top > 0) return f;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == w || !other->isVisible() || other->windowType() != Qt::Window) continue;
        const frame_widths o = widths_of(other);
        if (o.top > 0) return o;
    }
    return f;
}

bool fitted_kind(const QWidget* w)
{
    const Qt::WindowType t = w->windowType();
    return w->isWindow() && (t == Qt::Window || t == Qt::Tool);
}

// Follows one window from its show until the user takes it: once the
// window manager has framed it where the X server agrees with Qt (the place
// the program asked for, or the manager's own), it is fitted, and again
// after each move or size the program gives it while the user has not yet
// activated it (a graph window grows to its graph's size after it shows).
class qt_fit_watch : public QObject {
public:
    explicit qt_fit_watch(QWidget* w) : QObject(w), window_(w) { w->installEventFilter(this); }

    void shown()
    {
        fitted_ = activated_ = false;
        later();
    }
    bool done() const { return done_; }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != window_) return false;
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize: later(); break;
        case QEvent::WindowActivate:
            // The user has the window now: where it goes is the user's, once
            // the place it was shown at has been judged.
            activated_ = true;
            if (fitted_) finish();
            else later();
            break;
        case QEvent::Paint:
            // Painted: framed by now, or soon; not yet judged, it is tried again.
            if (!fitted_) later();
            break;
        default: break;
        }
        return false;
    }

private:
    void later()
    {
        if (pending_ || done_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            if (!window_ || !window_->isVisible() || !settled(window_)) return;
            // A place the window would not take is not asked for again and again.
            if (fitted_ && window_->geometry() == last_) return;
            qt_fit_on_screen(window_);
            last_ = window_->geometry();
            fitted_ = true;
            if (activated_) finish();
        });
    }
    void finish()
    {
        window_->removeEventFilter(this);
        done_ = true;
        deleteLater();
    }
    // Whether Qt's idea of where the window is can be trusted: a window
    // manager has framed it and the X server has its inside where Qt says
    // (while a window is being framed Qt hears of moves to the frame's
    // corner, and before it knows the frame it takes a place asked for the
    // frame as the inside's). Without an X server and a manager there is no
    // screen a user moves windows on.
    static bool settled(QWidget* w)
    {
        QPoint at;
        return qt_x_window_origin(w, &at) && widths_of(w).top > 0 && at == w->geometry().topLeft();
    }
    QPointer<QWidget> window_;
    QRect last_;              // where it was after the last judgement
    bool fitted_ = false;     // judged once framed
    bool activated_ = false;  // the user has had it
    bool pending_ = false;
    bool done_ = false;
};

class qt_fit_shows : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        // An automation run keeps its graph windows off the screen on purpose.
        if (!fitted_kind(w) || g_gui_win.automation) return false;
        qt_fit_watch* watch = nullptr;
        for (QObject* c : w->children())
            if (auto* x = dynamic_cast<qt_fit_watch*>(c); x && !x->done()) watch = x;
        if (!watch) watch = new qt_fit_watch(w);
        watch->shown();
        return false;
    }
};

QPointer<qt_fit_shows> g_fit_shows;

}  // namespace

void qt_fit_on_screen(QWidget* w)
{
    if (!w || !w->isWindow() || w->isMaximized() || w->isFullScreen()) return;
    // Only a desktop's windows are placed by the user's screen (an offscreen
    // platform's screen is a fixed size nobody looks at).
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const QRect inside = w->geometry();
    QScreen* screen = QGuiApplication::screenAt(inside.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const frame_widths f = frame_of(w);
    QRect area = screen->availableGeometry();
    // A window is made no smaller than it can be: one larger than the screen
    // even then keeps its top left corner on the screen.
    const QSize least = w->minimumSize().expandedTo(QSize(1, 1));
    area.setWidth(std::max(area.width(), least.width() + f.left + f.right));
    area.setHeight(std::max(area.height(), least.height() + f.top + f.bottom));
    const QRect fit = qt_fit_inside(inside, f.left, f.top, f.right, f.bottom, area);
    if (fit != inside) w->setGeometry(fit);
}

void qt_screen_fit_install()
{
    if (g_fit_shows) return;
    g_fit_shows = new qt_fit_shows(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_fit_shows);
}
