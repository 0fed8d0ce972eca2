// The Viewer's content pane and find bar: the page painted row by row from
// its record ring through the Results' line painter, the selection and
// links under the mouse, the context menu, and the search field with its
// buttons and options.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "gui/models/menus/window_routines.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/shell/time_notes.h"
#include "gui/qt/viewer/viewer_window.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/system/settings/settings.h"

// ---- content ----

qt_viewer_content::qt_viewer_content(qt_viewer_view* view, QWidget* parent)
    : QAbstractScrollArea(parent), view_(view)
{
    setObjectName(QStringLiteral("ViewerContent"));
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With this attribute Qt does not clear the viewport before painting, so paintEvent must fill
    // the whole area it is handed, even when there is no pane.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves then arrive with no button held, which the hover branch of mouseMoveEvent needs to
    // show the hand cursor and the link's status text.
    viewport()->setMouseTracking(true);
}

// Asked of the view on each call instead of being cached here. It can be null, so each handler
// that uses the pane checks it first.
viewer_pane* qt_viewer_content::pane() const
{
    return view_->pane();
}

void qt_viewer_content::set_pane_font(const QFont& f)
{
    // The font's metrics are taken even while there is no pane. They stay in fonts_, and restyle
    // can hand them to a pane that appears later.
    qt_pane_fonts_from(&fonts_, f, nullptr);
    if (viewer_pane* v = pane()) {
        gui_pane_set_metrics(&v->pane, fonts_.char_width, fonts_.char_height, fonts_.leading);
        gui_pane_layout(viewport()->height(), &v->pane, viewport()->width());
    }
    refresh();
}

// Applies the metrics already in fonts_ to the current pane. The metrics go in before the layout,
// as in set_pane_font, so the layout works from the new character size.
void qt_viewer_content::restyle()
{
    if (viewer_pane* v = pane()) {
        gui_pane_set_metrics(&v->pane, fonts_.char_width, fonts_.char_height, fonts_.leading);
        gui_pane_layout(viewport()->height(), &v->pane, viewport()->width());
    }
    refresh();
}

void qt_viewer_content::update_scrollbar()
{
    viewer_pane* v = pane();
    // Setting the range or value can make Qt call scrollContentsBy at once. The flag makes that
    // call return, so a half-updated bar (say, a value clamped by the new range) cannot move the
    // pane's top line.
    syncing_ = true;
    QScrollBar* bar = verticalScrollBar();
    if (!v) {
        bar->setRange(0, 0);
    } else {
        // The bar's value is the index of the top line. With 100 lines and 30 rows it runs from 0
        // to 70; with 10 lines and 30 rows the difference is -20, which becomes 0 and leaves
        // nothing to scroll.
        int maximum = v->pane.line_count - v->pane.rows;
        if (maximum < 0) maximum = 0;
        bar->setRange(0, maximum);
        bar->setPageStep(v->pane.rows > 0 ? v->pane.rows : 1);
        bar->setValue(v->pane.top_line);
    }
    syncing_ = false;
}

// Call this after anything that may change the line count, row count or top line, so that the bar
// and the painted text agree.
void qt_viewer_content::refresh()
{
    update_scrollbar();
    viewport()->update();
}

void qt_viewer_content::paintEvent(QPaintEvent* e)
{
    paints_++;
    QPainter p(viewport());
    viewer_pane* v = pane();
    const QRect r = e->rect().adjusted(-1, -1, 1, 1);
    if (!v) {
        p.fillRect(r, Qt::white);
        return;
    }
    text_pane* t = &v->pane;
    const uint32_t bg = t->styles[0].colour;
    // The colour is packed as 0xRRGGBB: 0x102030 gives red 16, green 32 and blue 48.
    const QColor background((int)(bg >> 16), (int)((bg >> 8) & 255), (int)(bg & 255));
    p.fillRect(r, background);
    // Keeps the row divisions below from dividing by zero when the pane has no line height.
    const int lh = t->line_height > 0 ? t->line_height : 1;
    qt_line_geometry g{t->left_margin, 0, t->char_width, t->char_height, lh, fonts_.ascent};
    // Only rows touching the exposed area are painted. With a top margin of 4 and a line height of
    // 16, an area from y 39 to 99 gives rows 35 / 16 = 2 to 95 / 16 = 5. The max keeps an area
    // starting inside the margin from giving a negative row.
    const int first = std::max(0, (r.top() - t->top_margin) / lh);
    const int last = (r.bottom() - t->top_margin) / lh;
    for (int row = first; row <= last; row++) {
        const int i = t->top_line + row;
        // Rows past the last record stay as plain background, as when a short page does not fill
        // the window.
        if (i < 0 || i >= t->line_count) continue;
        g.y = row * lh + t->top_margin;
        qt_paint_record(&p, gui_pane_record(t, i), t->styles, QT_PAINT_SCREEN, fonts_, g, t, i);
    }
}

void qt_viewer_content::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The layout must come before refresh, since the bar's range is computed from the pane's row
    // count.
    if (viewer_pane* v = pane()) gui_pane_layout(viewport()->height(), &v->pane, viewport()->width());
    refresh();
}

// The deltas are ignored. The pane is moved to the bar's absolute value and repainted from there,
// so no pixels are shifted.
void qt_viewer_content::scrollContentsBy(int, int)
{
    viewer_pane* v = pane();
    if (syncing_ || !v) return;
    if (gui_pane_vscroll(&v->pane, PANE_THUMB, verticalScrollBar()->value())) viewport()->update();
}

bool qt_viewer_content::link_at(QPoint at, int* kind, std::string* target)
{
    viewer_pane* v = pane();
    if (!v) return false;
    const text_pane* t = &v->pane;
    const int dy = at.y() - t->top_margin;
    const int lh = t->line_height > 0 ? t->line_height : 1;
    const int cw = t->char_width > 0 ? t->char_width : 1;
    // Integer division truncates towards zero, so without this test a point 3 pixels above the
    // text would count as row 0 and hit a link there.
    if (dy < 0) return false;
    return gui_pane_link_at(&v->pane, t->top_line + dy / lh, (at.x() - t->left_margin) / cw, nullptr,
                            kind, target);
}

void qt_viewer_content::mousePressEvent(QMouseEvent* e)
{
    viewer_pane* v = pane();
    // Other buttons go to the base class, so a right click leaves the selection alone and the
    // context menu can still offer to copy it.
    if (!v || (e->button() != Qt::LeftButton && e->button() != Qt::MiddleButton))
        return QAbstractScrollArea::mousePressEvent(e);
    setFocus();
    // A click in the page ends the line being typed for the Command window, so the next Space or
    // Backspace is offered to the Viewer first.
    typing_line_ = false;
    gui_pane_button_down(&v->pane, (int)e->position().x(), (int)e->position().y());
    viewport()->update();
}

void qt_viewer_content::mouseMoveEvent(QMouseEvent* e)
{
    viewer_pane* v = pane();
    if (!v) return;
    // Anything but a left drag counts as hovering, including a move with the middle button down.
    // Off a link the status is asked for with kind -1.
    if (!(e->buttons() & Qt::LeftButton)) {
        int kind = -1;
        std::string target;
        const bool link = link_at(e->position().toPoint(), &kind, &target);
        viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
        view_->frame()->set_status(QString::fromStdString(gui_pane_link_status(link ? kind : -1, target)));
        return;
    }
    // The sign of the result says which way to scroll. Each move event scrolls at most one line,
    // so holding the mouse still does not keep the page moving.
    const int step = gui_pane_drag(&v->pane, (int)e->position().x(), (int)e->position().y());
    if (step) gui_pane_vscroll(&v->pane, step > 0 ? PANE_LINE_DOWN : PANE_LINE_UP);
    refresh();
}

void qt_viewer_content::mouseReleaseEvent(QMouseEvent* e)
{
    viewer_pane* v = pane();
    if (!v || (e->button() != Qt::LeftButton && e->button() != Qt::MiddleButton))
        return QAbstractScrollArea::mouseReleaseEvent(e);
    // The pane decides whether the release counts as a click on a link. link_at is then asked
    // again, because this call gives neither the link's kind nor its target.
    const bool on_link = gui_pane_button_up(&v->pane, (int)e->position().x(), (int)e->position().y());
    viewport()->update();
    int kind = -1;
    std::string target;
    if (!on_link || !link_at(e->position().toPoint(), &kind, &target)) return;
    int where = VIEWER_OPEN_HERE;
    // The tab test comes first, so Ctrl+Shift+click opens a tab, not a window.
    if (e->button() == Qt::MiddleButton || (e->modifiers() & Qt::ControlModifier)) where = VIEWER_OPEN_TAB;
    else if (e->modifiers() & Qt::ShiftModifier) where = VIEWER_OPEN_WINDOW;
    view_->follow(kind, target, where);
}

void qt_viewer_content::wheelEvent(QWheelEvent* e)
{
    viewer_pane* v = pane();
    if (!v) return;
    // One line per 40 units of delta, so a fine-grained wheel or touchpad
    // that sends less than a notch at a time still scrolls.
    const int lines = wnd_wheel_lines(e->angleDelta().y());
    // A positive count scrolls up. The pane moves one line per call, so a count of 3 makes three
    // calls, and 0 leaves the page where it is.
    for (int i = 0; i < std::abs(lines); i++)
        gui_pane_vscroll(&v->pane, lines > 0 ? PANE_LINE_UP : PANE_LINE_DOWN);
    refresh();
    e->accept();
}

void qt_viewer_content::keyPressEvent(QKeyEvent* e)
{
    // A line being typed for the Command window goes on there, its blanks,
    // Backspace and the other editing keys too (Space would page the Viewer
    // down, Backspace go back a page); Return ends it.
    if (typing_line_ && !g_viewer_request_active && gui_cmdwin_forward_key(e)) {
        // Tested after the key has been forwarded, so Return still reaches the Command window
        // before the line is taken as ended.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) typing_line_ = false;
        return;
    }
    // The Viewer has first claim on a key when no line is being typed; only keys it declines can
    // start one.
    if (view_->handle_key(e)) return;
    // Keys the Viewer has no use for, the characters and Return, type into
    // the Command window, as in the Results and graph windows.
    const bool ctrl_alt = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = e->text();
    // Backspace and Tab carry text too, but it is not printable, so they cannot start a line.
    const bool character = !ctrl_alt && !text.isEmpty() && text[0].isPrint();
    const bool submit = !ctrl_alt && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
    if ((character || submit) && gui_cmdwin_forward_key(e)) {
        // A printable character opens or continues a line. A lone Return is sent on but leaves
        // this false, since its text is not printable.
        typing_line_ = character;
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void qt_viewer_content::focusOutEvent(QFocusEvent* e)
{
    // A typed line does not outlast the focus; on return, keys go to the Viewer first again.
    typing_line_ = false;
    QAbstractScrollArea::focusOutEvent(e);
}

// The caller deletes the menu. Without a pane it comes back empty, not null.
QMenu* qt_viewer_content::build_context_menu(QPoint at)
{
    QMenu* menu = new QMenu(this);
    viewer_pane* v = pane();
    if (!v) return menu;
    const viewer_history* h = v->history;
    bool added = false;
    // The comma puts both the action and the flag under the if, so the separator appears only when
    // Back or Forward was added. At entry 2 of a history whose last is 2, only Back is offered.
    if (h && h->current > 0) menu->addAction(QStringLiteral("&Back"), [this] { view_->command(181); }), added = true;
    if (h && h->current < h->last)
        menu->addAction(QStringLiteral("Forward"), [this] { view_->command(182); }), added = true;
    if (added) menu->addSeparator();
    int kind = -1;
    std::string target;
    if (link_at(at, &kind, &target)) {
        // Kind and target are captured by value because the action runs after this method has
        // returned and its locals are gone.
        menu->addAction(QStringLiteral("&Open Link in New Window"),
                        [this, kind, target] { view_->follow(kind, target, VIEWER_OPEN_WINDOW); });
        menu->addAction(QStringLiteral("&Open Link in New Tab"),
                        [this, kind, target] { view_->follow(kind, target, VIEWER_OPEN_TAB); });
        menu->addSeparator();
    }
    if (v->pane.has_selection) {
        menu->addAction(QStringLiteral("&Copy"), [this] { view_->copy(PANE_COPY_TEXT); });
        menu->addAction(QStringLiteral("Copy &Table"), [this] { view_->copy(PANE_COPY_TABLE); });
        menu->addAction(QStringLiteral("Copy Table as &HTML"), [this] { view_->copy(PANE_COPY_HTML); });
        menu->addAction(QStringLiteral("Copy as Picture"), [this] { view_->copy(PANE_COPY_PICTURE); });
        menu->addSeparator();
    }
    menu->addAction(QStringLiteral("Select &All"), [this] { view_->command(32881); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("P&references..."), [this] { view_->command(63488); });
    menu->addAction(QStringLiteral("&Font..."), [this] { view_->command(61952); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Print..."), [this] { view_->command(35999); });
    return menu;
}

void qt_viewer_content::contextMenuEvent(QContextMenuEvent* e)
{
    // The chosen action runs inside exec, which returns once the menu closes, so the menu can be
    // deleted right after. Otherwise each right click would leave one more menu parented to the
    // pane.
    QMenu* menu = build_context_menu(e->pos());
    menu->exec(e->globalPos());
    delete menu;
}

// ---- find bar ----

qt_viewer_findbar::qt_viewer_findbar(qt_viewer_view* view)
    : qt_pane_findbar(view, {[view] { return view->pane() ? &view->pane()->pane : nullptr; },
                             [view] { view->content()->refresh(); },
                             [view](bool show) { view->show_find_bar(show); },
                             [view]() -> QWidget* { return view->content()->viewport(); },
                             "viewer find painted"})
{
}
