// The Results window: painting the ring, scrolling, the mouse, keys, the
// context menu, the output sink and the --more-- wait.
#include "gui/qt/results/results_view.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "graphics/editor/ge_frame.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/results/results_host.h"
#include "gui/qt/results/results_print.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/shell/time_notes.h"
#include "gui/models/menus/window_routines.h"
#include "gui/models/command/cmdwin_model.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/placement.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/output/output.h"
#include "kernel/output/scrollback.h"
#include "kernel/system/settings/settings.h"
#include "net/viewer/print_scheme.h"
#include "platform/prefs.h"

namespace {

enum {
    SCROLL_TIMER_MS = 16,   // deferred scrolling of fast output
    SELECT_TIMER_MS = 10,   // drag autoscroll
    LARGE_SCREEN_W = 1152,  // a large screen is at least this wide
    LARGE_SCREEN_H = 800,   // and this high
};

// The one Results pane of the run, over the scroll-back ring.
text_pane g_results_pane;
// Created once by results_pane_init and left alone by the view's destructor, so the text outlives
// any one view.
out_sb_ring* g_results_ring = nullptr;
// Set by each constructor, so the newest view is the one the sink, the copy routines and the menus
// reach. It may be null: callers check it first.
qt_results_view* g_results_view = nullptr;
int g_sink_prints = 0;  // prints since the sink last polled
// With timing notes on: the output that arrived since the Results window
// last showed its newest line with the interpreter at rest, noted when a
// paint shows that line once the command has ended.
struct results_output_note {
    bool open = false;               // lines arrived that are not yet noted
    long lines = 0;                  // how many whole lines
    qt_note_clock::time_point first; // when the first of them arrived
};
// Opened by qt_results_sink when output arrives and closed by paintEvent. While it stays open,
// further lines only raise the count and the first arrival time is kept.
results_output_note g_output_note;


// Runs from every view's constructor, but the ring test lets only the first call do the work. A
// second view therefore finds the pane with its text and scroll position intact. The ring must
// exist before the pane is initialised over it.
void results_pane_init()
{
    if (g_results_ring) return;
    g_results_ring = out_sb_create(gui_scrollbuf_load());
    // If no ring of the preferred size could be made, one of the fallback size is tried.
    if (!g_results_ring) g_results_ring = out_sb_create(OUT_SB_FALLBACK);
    gui_pane_init_results(&g_results_pane, g_results_ring);
    gui_pane_load_colours(&g_results_pane);
    gui_table_option_load();
}

QFont results_default_font()
{
    return qt_results_preset_font(0);
}

// What the Results window shows as the window's own echo of a typed line:
// the Command window's history walk starts again at the newest command.
void results_line_echo(int begin)
{
    if (!begin) return;
    g_cmdwin_history = CMDWIN_NO_HISTORY;
    // From here on the pane follows the output again, even if the user had scrolled back.
    // resizeEvent reads the same flag to keep the newest line in view.
    g_results_pane.follow_output = true;
}

}  // namespace

// ---- the view ----

QFont qt_results_preset_font(int preset)
{
    // The fixed-pitch face in place of the design's "Courier New".
    QFont f(QStringLiteral("Liberation Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Both limits must be met: 1280 by 1024 is large, 1280 by 720 is not because its height is
    // under 800. Without any screen the large sizes are used.
    const bool large = !screen || (screen->size().width() >= LARGE_SCREEN_W &&
                                   screen->size().height() >= LARGE_SCREEN_H);
    f.setPointSize(gui_pane_font_preset_points(preset, large));
    return f;
}

// The pane must be initialised before pane_ is used, and set_pane_font needs pane_ because it
// writes the font's metrics into the pane and lays it out.
qt_results_view::qt_results_view(QWidget* parent) : QAbstractScrollArea(parent)
{
    results_pane_init();
    pane_ = &g_results_pane;
    setObjectName(QStringLiteral("Results"));
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt does not clear the viewport before a paint, so paintEvent has to fill every pixel of its
    // region itself, including the top margin and the rows below the last line.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events would come only with a button held, and the links could not be
    // shown on hover.
    viewport()->setMouseTracking(true);
    // One shot per burst: an active timer means that a move of the pixels is waiting, and
    // line_arrived, paintEvent and flush_paint all test it in that sense.
    scroll_timer_.setSingleShot(true);
    scroll_timer_.setInterval(SCROLL_TIMER_MS);
    connect(&scroll_timer_, &QTimer::timeout, this, [this] { deferred_scroll(); });
    // This one repeats until mouse handling or autoscroll_tick itself stops it.
    select_timer_.setInterval(SELECT_TIMER_MS);
    connect(&select_timer_, &QTimer::timeout, this, [this] { autoscroll_tick(); });
    set_pane_font(results_default_font());
    g_results_view = this;
}

qt_results_view::~qt_results_view()
{
    // A newer view may have taken the pointer over; destroying the older one must not clear it.
    if (g_results_view == this) g_results_view = nullptr;
}

// The order matters: the metrics come from the new font, the layout works with those metrics, and
// the refresh reads the resulting row count for the scroll bar.
void qt_results_view::set_pane_font(const QFont& f)
{
    qt_pane_fonts_from(&fonts_, f, nullptr);
    gui_pane_set_metrics(pane_, fonts_.char_width, fonts_.char_height, fonts_.leading);
    gui_pane_layout(viewport()->height(), pane_, viewport()->width());
    refresh();
}

void qt_results_view::choose_font()
{
    // The two modal calls must stay paired around the dialog; there is no return between them, so
    // a cancelled choice also gives the frame back.
    gui_frame_set_modal(this, 1);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, fonts_.variant[0], this, QString(), QFontDialog::MonospacedFonts);
    gui_frame_set_modal(this, 0);
    if (ok) set_pane_font(f);
}

void qt_results_view::update_scrollbar()
{
    const int lowest = gui_pane_lowest(pane_);
    int maximum = pane_->line_count - lowest - pane_->rows;
    // Fewer lines than rows gives a negative number, for example 10 - 0 - 40 = -30; it becomes 0
    // and the bar is disabled below.
    if (maximum < 0) maximum = 0;
    // Setting the range or the value can call scrollContentsBy. The flag makes it return at once,
    // so that the pane is not scrolled by its own update.
    syncing_bar_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, maximum);
    bar->setPageStep(pane_->rows > 0 ? pane_->rows : 1);
    bar->setSingleStep(1);
    bar->setValue(pane_->top_line - lowest);
    bar->setEnabled(maximum > 0);
    syncing_bar_ = false;
}

void qt_results_view::refresh()
{
    update_scrollbar();
    viewport()->update();
    // The painted pixels no longer count as a base for moving: a deferred scroll that is still
    // waiting will repaint everything instead of shifting old text. A paint of the whole viewport
    // makes the value valid again.
    shown_top_ = -1;
}

// Chooses the cheapest repaint for a new or changed last line. If the text stayed put and no move
// waits, just that line's row is updated; otherwise the work goes to deferred_scroll, at once or
// on the timer.
void qt_results_view::line_arrived(int added, int old_top)
{
    if (added < 0) return;
    const int newest = pane_->line_count - 1;
    if (pane_->top_line != old_top || scroll_timer_.isActive()) {
        // The text moved, or a move waits: with fast scrolling the pixels
        // move once per tick for a burst, and the lines that came meanwhile
        // are painted after them.
        if (unpainted_line_ < 0 || newest < unpainted_line_) unpainted_line_ = newest;
        if (pane_->top_line != old_top) pending_scroll_lines_++;
        // With fast scrolling a running timer is not restarted, so a steady stream of lines cannot
        // keep pushing the repaint back.
        if (!g_set.fastscroll) deferred_scroll();
        else if (!scroll_timer_.isActive()) scroll_timer_.start();
        return;
    }
    update_scrollbar();
    const int row = newest - pane_->top_line;
    viewport()->update(0, row * pane_->line_height + pane_->top_margin, viewport()->width(),
                       pane_->line_height);
}

void qt_results_view::deferred_scroll()
{
    // Moves the pixels by the lines the text moved and repaints whole rows
    // from the first line that arrived or changed since, or from the first
    // row the move uncovered, down to the bottom edge. The part row below
    // the last whole one moves up with the rest, so the repaint starts at a
    // row's top, not where the uncovered band does.
    const int moved = pane_->top_line - shown_top_;
    // Taken and cleared together before any painting, so that the next line to arrive starts a new
    // burst.
    const int first_line = unpainted_line_;
    unpainted_line_ = -1;
    pending_scroll_lines_ = 0;
    update_scrollbar();
    const int lh = pane_->line_height;
    // Old pixels can be reused only if it is known what they show, the text moved down the ring,
    // and by less than a page. A move of 0 also comes here and just repaints from the first
    // changed line.
    if (shown_top_ >= 0 && moved >= 0 && moved < pane_->rows && lh > 0) {
        if (moved > 0) {
            const QRect area(0, pane_->top_margin, viewport()->width(), viewport()->height() - pane_->top_margin);
            // The back buffer is measured in device pixels, hence the ratio; the viewport's own
            // scroll below takes logical ones.
            if (!back_.isNull()) back_.scroll(0, -moved * lh * devicePixelRatioF(), QRect(QPoint(0, 0), back_.size()));
            viewport()->scroll(0, -moved * lh, area);
            // The pixels now show the new top line. Left at the old value, the next call would
            // count the same move twice.
            shown_top_ = pane_->top_line;
        }
        int row = pane_->rows - moved;
        if (first_line >= 0) row = std::min(row, first_line - pane_->top_line);
        // The first unpainted line may already have scrolled off the top, which gives a negative
        // row; the repaint then starts at row 0.
        const int y = std::max(row, 0) * lh + pane_->top_margin;
        if (y < viewport()->height()) viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
        return;
    }
    // Nothing on screen can be reused, so the whole viewport is painted, and that paint sets
    // shown_top_ again.
    shown_top_ = -1;
    viewport()->update();
}

// The timer is stopped before its work is done by hand, or the tick would run it again. repaint()
// paints before it returns, where update() would wait for the event loop; qt_more_wait depends on
// this.
void qt_results_view::flush_paint()
{
    if (scroll_timer_.isActive()) {
        scroll_timer_.stop();
        deferred_scroll();
    }
    viewport()->repaint();
}

void qt_results_view::scroll_request(int request)
{
    if (gui_pane_vscroll(pane_, request)) refresh();
}

void qt_results_view::paintEvent(QPaintEvent* e)
{
    paints_++;
    const QRect r = e->rect();
    const QSize size = viewport()->size();
    const bool buffered = g_set.doublebuffer != 0;
    // The size is compared in device pixels, so a move to a screen with another scale also makes a
    // new buffer. Its contents start undefined, which is harmless because only the area drawn in
    // this paint is copied out.
    if (buffered && back_.size() != size * devicePixelRatioF()) {
        back_ = QPixmap(size * devicePixelRatioF());
        back_.setDevicePixelRatio(devicePixelRatioF());
    } else if (!buffered && !back_.isNull()) {
        // With buffering switched off the pixmap's memory is given back.
        back_ = QPixmap();
    }
    QPainter vp(viewport());
    QPainter bp;
    QPainter* p = &vp;
    if (buffered) {
        bp.begin(&back_);
        p = &bp;
    }
    const pane_style* styles = pane_->styles;
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. The red part is
    // not masked, so the bits above the lowest 24 must be zero.
    const uint32_t bg = styles[0].colour;
    const QColor background((int)(bg >> 16), (int)((bg >> 8) & 255), (int)(bg & 255));
    // At least 1, because the row numbers below are found by dividing by it.
    const int lh = pane_->line_height > 0 ? pane_->line_height : 1;
    const bool whole = r.contains(QRect(QPoint(0, 0), size));
    // While a move of the pixels waits, those outside the region still show
    // the lines from shown_top_: a part paint draws the same lines, so that
    // the move carries them along with the rest.
    const int top = !whole && shown_top_ >= 0 && scroll_timer_.isActive() ? shown_top_ : pane_->top_line;
    // Row by row: each band is filled and drawn on its own, small enough
    // that the raster engine fills it at once on this thread.
    qt_line_geometry g{pane_->left_margin, 0, pane_->char_width, pane_->char_height, lh, fonts_.ascent};
    // Grown by a pixel on each side and cut to the viewport. A region that begins exactly at a
    // row's top thus redraws the row above as well.
    const QRect area = r.adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), size);
    const int first_row = std::max(0, (area.top() - pane_->top_margin) / lh);
    // This may be a part row at the bottom edge, or a row past the last line; such rows still get
    // their background.
    const int last_row = (area.bottom() - pane_->top_margin) / lh;
    if (area.top() < pane_->top_margin) p->fillRect(QRect(area.left(), area.top(), area.width(), pane_->top_margin - area.top()), background);
    for (int row = first_row; row <= last_row; row++) {
        const int y = row * lh + pane_->top_margin;
        const QRect band = QRect(area.left(), y, area.width(), lh) & area;
        if (band.isEmpty()) continue;
        p->fillRect(band, background);
        const int i = top + row;
        // Rows with no line behind them keep the plain fill.
        if (i >= 0 && i < pane_->line_count) {
            g.y = y;
            qt_paint_record(p, gui_pane_record(pane_, i), styles, QT_PAINT_SCREEN, fonts_, g, pane_, i);
        }
    }
    // Only a paint of the whole viewport may set this; after a part paint the rest can still show
    // older lines.
    if (whole) shown_top_ = pane_->top_line;
    if (buffered) {
        // Painting on the pixmap has to end before it is used as a source.
        bp.end();
        const qreal dpr = devicePixelRatioF();
        // The target is in logical pixels, the source in device pixels: at a ratio of 2, a target
        // at (10, 20) of 100 by 16 reads from (20, 40), 200 by 32.
        vp.drawPixmap(r, back_, QRectF(r.topLeft() * dpr, r.size() * dpr));
    }
    // The note closes only when the newest line's row is among those just painted and no command
    // is running. A paint in the middle of output, or while scrolled back, leaves it open.
    const int newest_row = pane_->line_count - 1 - top;
    if (g_output_note.open && !g_busy.executing && pane_ == &g_results_pane && newest_row >= first_row &&
        newest_row <= last_row) {
        g_output_note.open = false;
        const std::string what = "results output of " + std::to_string(g_output_note.lines) + " lines painted";
        qt_time_note(what.c_str(), qt_ms_since(g_output_note.first));
    }
}

void qt_results_view::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The layout comes first because the following lines use the new row count.
    gui_pane_layout(viewport()->height(), pane_, viewport()->width());
    if (pane_->follow_output) {
        // Keeps the newest line on the bottom row: 1000 lines in 30 rows put the top at 970. With
        // few lines the result could fall below the lowest line, so it is held there.
        const int t = pane_->line_count - pane_->rows, lowest = gui_pane_lowest(pane_);
        pane_->top_line = t < lowest ? lowest : t;
    }
    refresh();
}

// Replaces Qt's pixel scrolling. The distances are ignored; the bar's value alone says where to
// go. The bar needs no update here, as it is already where the user put it.
void qt_results_view::scrollContentsBy(int, int)
{
    if (syncing_bar_) return;
    if (gui_pane_vscroll(pane_, PANE_THUMB, verticalScrollBar()->value())) {
        shown_top_ = -1;
        viewport()->update();
    }
}

void qt_results_view::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    setFocus();
    // Read before the press reaches the pane, which may drop the old selection; its highlighting
    // then has to be painted over.
    const bool had = pane_->has_selection;
    gui_pane_button_down(pane_, (int)e->position().x(), (int)e->position().y());
    if (had) viewport()->update();
}

void qt_results_view::mouseMoveEvent(QMouseEvent* e)
{
    const int x = (int)e->position().x(), y = (int)e->position().y();
    if (!(e->buttons() & Qt::LeftButton)) {
        // Covers a release that this window did not see, which would otherwise leave the
        // autoscroll running.
        select_timer_.stop();
        const int dy = y - pane_->top_margin;
        const int lh = pane_->line_height > 0 ? pane_->line_height : 1;
        const int cw = pane_->char_width > 0 ? pane_->char_width : 1;
        int kind = -1;
        std::string target;
        // A mouse y of 52 with a margin of 4 and a line height of 16 is row 3. The test for dy >=
        // 0 is needed because integer division rounds towards zero: -3 / 16 is 0, and the margin
        // would count as the first row.
        const bool link = dy >= 0 && gui_pane_link_at(pane_, pane_->top_line + dy / lh,
                                                      (x - pane_->left_margin) / cw, nullptr, &kind, &target);
        viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
        const std::string status = link ? gui_pane_link_status(kind, target) : std::string();
        show_hover(link ? &status : nullptr);
        return;
    }
    // A step other than 0 asks for scrolling, with its sign as the direction. The timer then
    // carries on while the mouse is held still.
    const int step = gui_pane_drag(pane_, x, y);
    if (step) {
        gui_pane_vscroll(pane_, step > 0 ? PANE_LINE_DOWN : PANE_LINE_UP);
        update_scrollbar();
        if (!select_timer_.isActive()) select_timer_.start();
    }
    viewport()->update();
}

void qt_results_view::show_hover(const std::string* link)
{
    // The link under the mouse in the first part of the window's status bar;
    // off the links, and once the mouse has left the Results, that part is
    // emptied, never left with a stale text.
    if (!link && !hover_shown_) return;
    hover_shown_ = link != nullptr;
    // A view built under some other parent has no host, and the text then goes nowhere.
    if (auto* host = qobject_cast<qt_results_host*>(parentWidget()))
        host->set_status(RESULTS_STATUS_LINK, link ? QString::fromStdString(*link) : QString());
}

bool qt_results_view::viewportEvent(QEvent* e)
{
    // Once the pointer is outside, no move event comes to clear the link text, so it is done here.
    if (e->type() == QEvent::Leave) show_hover(nullptr);
    return QAbstractScrollArea::viewportEvent(e);
}

void qt_results_view::autoscroll_tick()
{
    // No mouse event is at hand on a tick, so the buttons and the pointer are asked for globally.
    // The mapped position may lie above or below the viewport.
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
        select_timer_.stop();
        return;
    }
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    // Dragging again on every tick carries the selection on to the lines that scrolled in.
    const int step = gui_pane_drag(pane_, at.x(), at.y());
    if (step) {
        gui_pane_vscroll(pane_, step > 0 ? PANE_LINE_DOWN : PANE_LINE_UP);
        update_scrollbar();
    }
    viewport()->update();
}

void qt_results_view::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(e);
    // Stopped first, so that no tick extends the selection after the button is up.
    select_timer_.stop();
    // A release on the link the press was on follows it in the Viewer
    // (Shift: a new Viewer window, Ctrl: a new tab).
    const bool on_link = gui_pane_button_up(pane_, (int)e->position().x(), (int)e->position().y());
    viewport()->update();
    const int dy = (int)e->position().y() - pane_->top_margin;
    const int lh = pane_->line_height > 0 ? pane_->line_height : 1;
    const int cw = pane_->char_width > 0 ? pane_->char_width : 1;
    int kind = -1;
    std::string target;
    if (on_link && dy >= 0 && g_gui_tools.viewer_link &&
        gui_pane_link_at(pane_, pane_->top_line + dy / lh, ((int)e->position().x() - pane_->left_margin) / cw,
                         nullptr, &kind, &target)) {
        // Shift is tested first and wins when both keys are held.
        const int where = (e->modifiers() & Qt::ShiftModifier) ? 1 : (e->modifiers() & Qt::ControlModifier) ? 2 : 0;
        g_gui_tools.viewer_link(kind, target.c_str(), where);
    }
}

void qt_results_view::wheelEvent(QWheelEvent* e)
{
    // One line per 40 units of delta, so a fine-grained wheel or touchpad
    // that sends less than a notch at a time still scrolls.
    const int lines = wnd_wheel_lines(e->angleDelta().y());
    // The lines are scrolled one by one, but the bar and the viewport are refreshed once, after
    // the loop.
    for (int i = 0; i < std::abs(lines); i++)
        gui_pane_vscroll(pane_, lines > 0 ? PANE_LINE_UP : PANE_LINE_DOWN);
    refresh();
    e->accept();
}

// Handled in order: the Ctrl shortcuts, the scrolling keys, then anything that counts as typing.
// What is left goes to the base class, including other Ctrl combinations.
void qt_results_view::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const int key = e->key();
    if (ctrl && key == Qt::Key_C) {
        const bool shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
        // Ctrl+C copies text, Ctrl+Shift+C a table and Ctrl+Shift+Alt+C HTML. Alt without Shift
        // still gives text.
        qt_results_copy(shift && alt ? PANE_COPY_HTML : shift ? PANE_COPY_TABLE : PANE_COPY_TEXT);
        return;
    }
    if (ctrl && key == Qt::Key_A) {
        qt_results_select_all();
        return;
    }
    if (ctrl && key == Qt::Key_V) {
        if (qt_command_window* cw = qt_cmdwin()) {
            cw->setFocus();
            cw->paste_filtered();
        }
        return;
    }
    switch (key) {
    case Qt::Key_PageUp: scroll_request(PANE_PAGE_UP); return;
    case Qt::Key_PageDown: {
        const qt_note_clock::time_point pressed = qt_note_clock::now();
        const int top = pane_->top_line;
        scroll_request(PANE_PAGE_DOWN);
        // At the end of the text nothing moves, and no time is noted.
        if (pane_->top_line != top) qt_time_note_after_paint(viewport(), "results page down painted", pressed);
        return;
    }
    case Qt::Key_Up: scroll_request(PANE_LINE_UP); return;
    case Qt::Key_Down: scroll_request(PANE_LINE_DOWN); return;
    case Qt::Key_Home:
        if (gui_pane_scroll_to(0, pane_)) refresh();
        return;
    case Qt::Key_End: {
        int maximum, position;
        gui_pane_scroll_range(pane_, &maximum, &position);
        if (gui_pane_scroll_to(std::max(0, maximum - pane_->rows + 1), pane_)) refresh();
        return;
    }
    default: break;
    }
    // Typing (letters, digits, function keys) goes to the Command window.
    const bool fkey = key >= Qt::Key_F1 && key <= Qt::Key_F11;
    if (!ctrl && (fkey || !e->text().isEmpty())) {
        if (qt_command_window* cw = qt_cmdwin()) {
            cw->setFocus();
            // The focus is moved first, so later keys go there directly, and this first one is
            // passed on as a copy so that it is not lost. sendEvent returns after delivery, so a
            // local event is enough.
            QKeyEvent copy(e->type(), key, mods, e->text(), e->isAutoRepeat(), (ushort)e->count());
            QApplication::sendEvent(cw, &copy);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(e);
}

// The caller deletes the menu, as contextMenuEvent does; one that is kept goes with the view, its
// parent. The copy items appear only while there is a selection.
QMenu* qt_results_view::build_context_menu()
{
    QMenu* menu = new QMenu(this);
    if (pane_->has_selection) {
        menu->addAction(QStringLiteral("&Copy"), [] { qt_results_copy(PANE_COPY_TEXT); });
        menu->addAction(QStringLiteral("Copy &Table"), [] { qt_results_copy(PANE_COPY_TABLE); });
        menu->addAction(QStringLiteral("Copy Table as &HTML"), [] { qt_results_copy(PANE_COPY_HTML); });
        menu->addAction(QStringLiteral("Copy as Picture"), [] { qt_results_copy(PANE_COPY_PICTURE); });
        menu->addSeparator();
    }
    menu->addAction(QStringLiteral("Select &All\tCtrl+A"), [] { qt_results_select_all(); });
    menu->addSeparator();
    // The General Preferences sheet, at its first page (the Results colours).
    QAction* prefs = menu->addAction(QStringLiteral("P&references..."), [] {
        if (g_gui_tools.prefs_general) g_gui_tools.prefs_general();
    });
    prefs->setEnabled(g_gui_tools.prefs_general != nullptr);
    menu->addAction(QStringLiteral("&Font..."), this, [this] { choose_font(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Print..."), this, [this] { qt_print_pane(pane_, this); });
    return menu;
}

void qt_results_view::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = build_context_menu();
    menu->exec(e->globalPos());
    // Without this each right click would leave another menu under the view until the view goes.
    delete menu;
}

// ---- the window in the frame, the sink and the --more-- wait ----

qt_results_view* qt_results() { return g_results_view; }

void qt_results_width_to_output()
{
    qt_results_view* v = g_results_view;
    // Before it is shown, a widget's size is only provisional and must not set the output's width.
    if (!v || !out_main_ctx || !v->isVisible()) return;
    const QSize size = v->viewport()->size();
    if (g_results_pane.seen_width == size.width()) return;
    gui_pane_layout(size.height(), &g_results_pane, size.width());
}

qt_results_view* qt_results_make(QWidget* parent)
{
    return new qt_results_view(parent);
}

// The view is made first because its constructor sets up the ring and the pane, which the sink and
// the menu entries then use. The entries look up the view, the host or the Command window when
// called, not now.
void qt_results_create(qt_main_frame* frame)
{
    qt_results_view* view = qt_results_make(frame);
    auto* host = new qt_results_host(view, frame);
    frame->set_central_part(host);
    g_qt_frontend.results_sink = qt_results_sink;
    g_qt_frontend.line_echo = results_line_echo;
    // The Edit and File menus' Results items.
    g_menu_targets.copy = [] { qt_results_copy(PANE_COPY_TEXT); };
    g_menu_targets.copy_table = [] { qt_results_copy(PANE_COPY_TABLE); };
    g_menu_targets.copy_html = [] { qt_results_copy(PANE_COPY_HTML); };
    g_menu_targets.copy_picture = [] { qt_results_copy(PANE_COPY_PICTURE); };
    g_menu_targets.has_selection = [] { return g_results_pane.has_selection; };
    g_menu_targets.paste = [] {
        if (qt_command_window* cw = qt_cmdwin()) {
            cw->setFocus();
            cw->paste_filtered();
        }
    };
    g_menu_targets.print_results = [] {
        if (g_results_view) qt_print_pane(&g_results_pane, g_results_view);
    };
    g_menu_targets.table_copy_options = [] { qt_table_copy_options(g_results_view); };
    // Edit > Find and Find Next: the find bar under the Results text
    // (Shift held: Find Next searches backwards).
    g_menu_targets.find = [] {
        if (qt_results_host* h = qt_results_host_get()) h->show_find_bar(true);
    };
    g_menu_targets.find_next = [](int backwards) {
        // A menu item's call carries no modifiers, so the keyboard's present state is asked for.
        // Shift together with backwards still means backwards.
        const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
        if (qt_results_host* h = qt_results_host_get()) h->find_next(backwards || shift);
    };
    g_menu_targets.results_forward = [] {
        if (!g_results_view) return;
        g_results_view->window()->raise();
        g_results_view->setFocus();
    };
    // The output context may not exist yet. The sink then gets by without it, since null data
    // means the Results pane.
    if (out_main_ctx) out_main_ctx->sink_data = &g_results_pane;
}

int32_t qt_results_sink(void* data, const line_record* rec, int event)
{
    text_pane* pane = data ? static_cast<text_pane*>(data) : &g_results_pane;
    switch (event) {
    case OUT_EV_LINE:
    case OUT_EV_PARTIAL:
    case OUT_EV_MORE: {
        if (pane->kind != PANE_RESULTS) return text_pane_sink(pane, rec, event);
        // Taken before the pane gets the line: line_arrived compares it with the new top to see
        // whether the text moved.
        const int old_top = pane->top_line;
        const int added = gui_pane_take_line(pane, rec, event);
        if (pane == &g_results_pane && event != OUT_EV_MORE && qt_time_notes_on()) {
            // A partial line can start the clock, but only whole lines are counted, so the count
            // starts at 0.
            if (!g_output_note.open) g_output_note = {true, 0, qt_note_clock::now()};
            if (event == OUT_EV_LINE) g_output_note.lines++;
        }
        if (g_results_view && g_results_view->pane() == pane) g_results_view->line_arrived(added, old_top);
        // Long output keeps the windows answering.
        if (++g_sink_prints >= (g_set.pollrate > 0 ? g_set.pollrate : 1)) {
            g_sink_prints = 0;
            gui_poll();
        }
        return event == OUT_EV_MORE ? qt_more_wait() : 0;
    }
    default:
        return text_pane_sink(pane, rec, event);
    }
}

int qt_more_wait()
{
    // The first test also stops a wait from starting inside another, as key_wait is set for the
    // length of the loop below.
    if (g_key_wait.key_wait || g_set.more == 1 || gui_batch_mode) return ' ';
    if (!g_results_view || !g_results_view->isVisible()) return ' ';
    // The Results window's top-level window is the main window.
    if (g_results_view->window()->isMinimized()) return ' ';
    // A key typed ahead means no pause, and it stays in the queue.
    if (!gui_queue_empty()) return ' ';
    if (qt_cmdwin() && qt_cmdwin()->line_length() > 0) return ' ';
    // Nobody would see the prompt: the Data Editor is open and the main
    // window is not in front, or a Graph Editor edits.
    QWidget* main = qt_frame() ? static_cast<QWidget*>(qt_frame()) : g_results_view->window();
    if (gui_find_data_editor() && QApplication::activeWindow() != main) return ' ';
    if (ge_editor_active()) return ' ';
    // The text and the prompt must be on the screen before the loop below goes to sleep.
    g_results_view->flush_paint();
    g_key_wait.key_wait = 1;
    int key = ' ';
    while (true) {
        // A negative value means an empty queue. The queue is looked at before the break, so a key
        // that is already there is returned even when both have come.
        const int c = gui_queue_take();
        if (c >= 0) {
            key = c;
            break;
        }
        // A break ends the wait with a blank and is left pending; it is not cleared here.
        if (g_break.pending) break;
        // Sleeps until some event comes instead of spinning, then both conditions are tested
        // again.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    g_key_wait.key_wait = 0;
    return key;
}

// ---- copying ----

void qt_results_copy(int mode)
{
    static bool copying = false;  // a copy never starts inside another
    text_pane* pane = &g_results_pane;
    if (copying || !pane->has_selection) return;
    copying = true;
    auto* data = new QMimeData;
    if (mode == PANE_COPY_PICTURE) {
        // Without a view there are no screen fonts, and the picture uses the default Results font.
        const QImage image = qt_pane_picture(pane, g_results_view ? &g_results_view->fonts() : nullptr);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "PNG");
        data->setData(QStringLiteral("image/png"), png);
    } else {
        const std::string text = gui_pane_copy_text(pane, mode);
        if (mode == PANE_COPY_HTML) data->setHtml(QString::fromUtf8(text.data(), (qsizetype)text.size()));
        else data->setText(QString::fromUtf8(text.data(), (qsizetype)text.size()));
    }
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    copying = false;
}

void qt_results_select_all()
{
    gui_pane_select_all(&g_results_pane);
    if (g_results_view) g_results_view->refresh();
}

void qt_table_copy_options(QWidget* parent)
{
    const int saved = g_table_copy_option;
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Table Copy Options"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QButtonGroup(&dialog);
    static const char* const labels[3] = {"Remove &all", "Remove &none", "&Smart remove"};
    for (int i = 0; i < 3; i++) {
        auto* b = new QRadioButton(QString::fromUtf8(labels[i]));
        // The ids are 1 to 3, the same numbers that g_table_copy_option holds, so a click can
        // store its id directly.
        group->addButton(b, i + 1);
        layout->addWidget(b);
    }
    const int current = saved >= 1 && saved <= 3 ? saved : 1;
    group->button(current)->setChecked(true);
    QObject::connect(group, &QButtonGroup::idClicked, &dialog, [](int id) { g_table_copy_option = id; });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    gui_frame_set_modal(parent, 1);
    // Esc and closing the window count as Cancel too: anything but OK restores the saved value.
    if (dialog.exec() != QDialog::Accepted) g_table_copy_option = saved;
    gui_frame_set_modal(parent, 0);
}

void qt_results_save_prefs()
{
    // Lives to the end of the function, so both saves fall within the one batch.
    pref_batch batch;
    gui_pane_save_colours(&g_results_pane);
    gui_table_option_save();
}

QImage qt_pane_picture(text_pane* pane, const qt_pane_fonts* screen_fonts)
{
    int first, last;
    // With no lines to show, the caller gets a null image.
    if (!gui_pane_picture_lines(pane, &first, &last)) return QImage();
    qt_pane_fonts fonts;
    if (screen_fonts) fonts = *screen_fonts;
    else qt_pane_fonts_from(&fonts, results_default_font(), nullptr);
    // The pane's width is the least; a longer line widens the picture so that it is not cut off.
    int chars = pane->columns;
    for (int i = first; i <= last; i++)
        if (const line_record* rec = gui_pane_record(pane, i)) chars = std::max(chars, out_rec_length(rec));
    const int rows = last - first + 1;
    const int cw = fonts.char_width, lh = pane->line_height > 0 ? pane->line_height : fonts.char_height + 1;
    print_scheme colours;
    gui_print_scheme_init(&colours);
    gui_print_scheme_load(&colours);
    QImage image(chars * cw, rows * lh, QImage::Format_RGB32);
    const uint32_t bg = colours.styles[0].colour;
    image.fill(QColor((int)(bg >> 16), (int)((bg >> 8) & 255), (int)(bg & 255)));
    QPainter p(&image);
    qt_line_geometry g{0, 0, cw, fonts.char_height, lh, fonts.ascent};
    for (int i = first; i <= last; i++) {
        g.y = (i - first) * lh;
        qt_paint_record(&p, gui_pane_record(pane, i), colours.styles, QT_PAINT_PICTURE, fonts, g,
                        nullptr, i);
    }
    return image;
}
