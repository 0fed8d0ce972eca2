// The server's place of a top-level window, asked through the X client library
// Qt's X platform has loaded, and Qt's idea of it corrected from it.
#include "gui/qt/shell/x_place.h"

#include <xcb/xcb.h>

#include <cstdlib>

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>

#include "platform/dl.h"

namespace {

// Asks the X server where a window's inside lies and moves the widget when Qt disagrees. The xcb
// functions are looked up at run time and kept in one table. qt_x_window_origin needs that table,
// a live connection and a shown window, and qt_x_sync_place does nothing when it gets no answer.
struct x_calls {
    decltype(&xcb_get_geometry) get_geometry = nullptr;
    decltype(&xcb_get_geometry_reply) get_geometry_reply = nullptr;
    decltype(&xcb_translate_coordinates) translate = nullptr;
    decltype(&xcb_translate_coordinates_reply) translate_reply = nullptr;
    bool loaded = false;
};

const x_calls& calls()
{
    // Filled on the first call and kept, a failure included, so a missing library is not tried
    // again.
    static const x_calls c = [] {
        x_calls r;
        void* lib = plat_dl_open("libxcb.so.1");
        if (!lib) return r;
        r.get_geometry = (decltype(r.get_geometry))plat_dl_sym(lib, "xcb_get_geometry");
        r.get_geometry_reply = (decltype(r.get_geometry_reply))plat_dl_sym(lib, "xcb_get_geometry_reply");
        r.translate = (decltype(r.translate))plat_dl_sym(lib, "xcb_translate_coordinates");
        r.translate_reply = (decltype(r.translate_reply))plat_dl_sym(lib, "xcb_translate_coordinates_reply");
        // One missing symbol fails the whole table, so callers test this flag alone.
        r.loaded = r.get_geometry && r.get_geometry_reply && r.translate && r.translate_reply;
        return r;
    }();
    return c;
}

}  // namespace

bool qt_x_window_origin(QWidget* w, QPoint* at)
{
    // winId() would create a native window for a widget that has none yet; the WA_WState_Created
    // test prevents that.
    if (!w || !w->isWindow() || !w->isVisible() || !w->testAttribute(Qt::WA_WState_Created)) return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    const x_calls& x = calls();
    if (!x.loaded) return false;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t win = (xcb_window_t)w->winId();
    xcb_get_geometry_reply_t* g = x.get_geometry_reply(c, x.get_geometry(c, win), nullptr);
    if (!g) return false;
    const xcb_window_t root = g->root;
    std::free(g);
    // Geometry is relative to the parent window, often the manager's frame, so the inside's corner
    // (0, 0) is translated to the root instead.
    xcb_translate_coordinates_reply_t* t = x.translate_reply(c, x.translate(c, win, root, 0, 0), nullptr);
    if (!t) return false;
    *at = QPoint(t->dst_x, t->dst_y);
    std::free(t);
    return true;
}

void qt_x_sync_place(QWidget* w)
{
    QPoint at;
    // With Qt's inside at (104, 130) and frame at (100, 100), the offset is (4, 30); a server
    // place of (204, 230) then gives move(200, 200).
    if (!qt_x_window_origin(w, &at) || at == w->geometry().topLeft()) return;
    // move() places the frame; the inside is where the server has it.
    w->move(at - (w->geometry().topLeft() - w->pos()));
}
