// The graph view: one graph-window record painted from its back buffer.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <cstdio>

#include "graphics/editor/ge_state.h"
#include "graphics/render/device/gr_context.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/models/graph/graph_doc.h"
#include "gui/models/graph/graph_pacing.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/graph/graph_windows.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/shell/time_notes.h"

namespace {

// paint_graph draws this text on white in place of the graph when the record's display list is
// marked unavailable.
const char kNotRecorded[] = "The graph could not be recorded";

}  // namespace

qt_graph_view::qt_graph_view(graph_device_context* graph, QWidget* parent)
    : QWidget(parent), graph_(graph)
{
    // Qt no longer clears the background before a paint, so paint_graph has to fill the strips
    // that the raster leaves uncovered.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Move events arrive with no button held too, so on_mouse_move also sees plain hovering.
    setMouseTracking(true);
    setObjectName("graph_view");
}

qt_graph_view::~qt_graph_view() = default;

QString qt_graph_view::title() const
{
    // The registry walk only compares pointers, so a record already freed is detected without
    // being read and gives an empty title.
    if (!graph_ || !qt_graph_alive(graph_)) return QString();
    return QString::fromStdString(gph_title(graph_->name, path_, gdi_graph_dirty(graph_)));
}

// The image borrows the back buffer, so it must not outlive that raster or a replay that replaces
// it; a caller that keeps it has to take a deep copy. The row length is passed because Qt would
// otherwise expect rows padded to 4 bytes: a raster 101 pixels wide has rows of 303 bytes, not
// 304.
QImage qt_graph_view::raster_image() const
{
    if (!graph_ || !qt_graph_alive(graph_) || !graph_->back || graph_->back->w <= 0 ||
        graph_->back->h <= 0)
        return QImage();
    gr_raster* r = graph_->back;
    // the raster's own bytes, rows of 3 bytes a pixel: no copy is made
    return QImage(r->px.data(), r->w, r->h, r->w * 3, QImage::Format_RGB888);
}

// Replays the graph at the view's present size and returns true when a replay ran. The early
// refusals leave rerender_on_paint_ as it was, so a paint that asked for the replay is followed by
// another try at the next paint.
bool qt_graph_view::rerender()
{
    if (!graph_ || !qt_graph_alive(graph_)) return false;
    if (!graph_->graph_complete || graph_ == gr_current_context) return false;
    if (!gph_replay_begin(graph_)) return false;  // refused: redrawn when the first ends
    // The record is held in a local because graph_ may change during the replay; begin and end
    // must name the same record.
    graph_device_context* c = graph_;
    gr_rerender_window(c, std::max(1, width()), std::max(1, height()));
    replays_++;
    rerender_on_paint_ = false;
    // gph_replay_end comes first in the condition so that the replay is ended even when the view
    // no longer shows this record.
    if (gph_replay_end(c) && graph_ == c) {
        rerender_on_paint_ = true;  // a replay was refused meanwhile: draw again
        update();
    }
    return true;
}

bool qt_graph_view::blit()
{
    // a copy asked for while the view paints (a replay its paint started)
    // comes with that paint
    if (painting_) return false;
    // repaint paints before it returns, where update would wait for the event loop; progressive
    // copies have to show while the drawing is still going on.
    repaint();
    return true;
}

void qt_graph_view::paintEvent(QPaintEvent*)
{
    const qt_note_clock::time_point t0 = qt_note_clock::now();
    // rerender raises the counter, so a difference after the paint tells a redraw from a plain
    // repaint in the timing note.
    const int replays_before = replays_;
    painting_ = true;
    paint_graph();
    painting_ = false;
    if (qt_time_notes_on() && graph_ && graph_->graph_complete) {
        // the benchmarks' figures: a paint from the raster, and one that
        // replayed the graph at a new size first
        char what[64];
        std::snprintf(what, sizeof what, "graph %s %dx%d",
                      replays_ != replays_before ? "redraw" : "repaint", width(), height());
        qt_time_note(what, qt_ms_since(t0));
    }
}

void qt_graph_view::paint_graph()
{
    QPainter p(this);
    const QColor workspace = palette().color(QPalette::Dark);
    if (!graph_ || !qt_graph_alive(graph_)) {
        p.fillRect(rect(), workspace);
        return;
    }
    if (width() < 3 || height() < 3) return;
    if (graph_->list.mode == GL_MODE_UNAVAILABLE) {
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        p.drawText(QPoint(20, 20 + p.fontMetrics().ascent()), kNotRecorded);
        return;
    }
    // A replay is made only when the size really changed: a graph placed at 600x400 in a 600x400
    // view just clears the flag and reuses its raster, while a view of 640x400 replays. During
    // sizing the flag is cleared as well and the old raster is shown.
    if (graph_->graph_complete && rerender_on_paint_) {
        auto* f = qobject_cast<qt_graph_frame*>(window());
        const bool sizing = f && f->sizing();
        const bool size_differs =
            !graph_->back || graph_->place_w != width() || graph_->place_h != height();
        // a replay under way (a print) refuses this one and has the view
        // drawn again when it ends
        if (!sizing && size_differs) rerender();
        else rerender_on_paint_ = false;
    }
    // Fetched only after the possible replay, which may have changed the raster.
    const QImage img = raster_image();
    if (img.isNull()) {
        p.fillRect(rect(), workspace);
        return;
    }
    p.drawImage(0, 0, img);
    // With a 700x500 raster in an 800x600 view, this fills 100x600 at x 700, and the next fill
    // takes 700x100 at y 500, so the corner is painted once.
    if (img.width() < width()) p.fillRect(img.width(), 0, width() - img.width(), height(), workspace);
    if (img.height() < height())
        p.fillRect(0, img.height(), img.width(), height() - img.height(), workspace);
    auto* f = qobject_cast<qt_graph_frame*>(window());
    if (f && f->editing() && paint_overlay) paint_overlay(p);
}

void qt_graph_view::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    auto* f = qobject_cast<qt_graph_frame*>(window());
    const bool track = !(f && f->sizing());
    // While the Graph Editor edits, the graph object learns its new size.
    if (track && f && f->editing()) gedi_dimensions(graph_, e->size().width(), e->size().height(), gedi_echo());
    // Only the flag is set here; several resizes before the next paint therefore cost one replay.
    rerender_on_paint_ = track;
}

void qt_graph_view::keyPressEvent(QKeyEvent* e)
{
    // The hook sees the key first, and returning true keeps it from the shortcuts and the Command
    // window.
    if (on_key_press && on_key_press(e)) return;
    auto* f = qobject_cast<qt_graph_frame*>(window());
    const Qt::KeyboardModifiers mods = e->modifiers();
    // These combinations end here even when nothing is done, as with Ctrl+PageDown while the Graph
    // Editor edits, so they are not forwarded as typing.
    if (mods & Qt::ControlModifier) {
        if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
            if (f && !f->editing()) qt_graph_activate_next(this, e->key() == Qt::Key_PageDown);
            return;
        }
        if (e->key() == Qt::Key_F4) {
            if (f && f->save_modified(this)) qt_graph_close_view(this);
            return;
        }
    }
    if (e->matches(QKeySequence::Paste)) {
        const QString text = QApplication::clipboard()->text();
        if (!text.isEmpty()) {
            gui_focus_command_window();
            gui_cmdwin_insert_text(text.toUtf8().constData());
        }
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        if (f) f->copy(this);
        return;
    }
    // Typing goes on in the Command window: the characters, and the keys
    // that edit, recall and submit the line there, Return among them.
    if (gui_cmdwin_forward_key(e)) return;
    QWidget::keyPressEvent(e);
}

void qt_graph_view::keyReleaseEvent(QKeyEvent* e)
{
    if (on_key_release && on_key_release(e)) return;
    QWidget::keyReleaseEvent(e);
}

void qt_graph_view::mousePressEvent(QMouseEvent* e)
{
    // The graph is activated before the hook runs, so this happens even when the hook takes the
    // press.
    if (graph_ && qt_graph_alive(graph_)) gr_window_activate(graph_);
    if (on_mouse_press && on_mouse_press(e)) return;
    QWidget::mousePressEvent(e);
}

void qt_graph_view::mouseReleaseEvent(QMouseEvent* e)
{
    if (on_mouse_release && on_mouse_release(e)) return;
    QWidget::mouseReleaseEvent(e);
}

void qt_graph_view::mouseMoveEvent(QMouseEvent* e)
{
    if (on_mouse_move && on_mouse_move(e)) return;
    QWidget::mouseMoveEvent(e);
}

void qt_graph_view::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (on_mouse_double && on_mouse_double(e)) return;
    QWidget::mouseDoubleClickEvent(e);
}

// The caller deletes the menu. Each entry carries its command id and hands it to
// qt_graph_view_command.
QMenu* qt_graph_view::base_menu(bool editing)
{
    auto* m = new QMenu(this);
    auto* f = qobject_cast<qt_graph_frame*>(window());
    auto add = [&](const char* text, int id) {
        QAction* a = m->addAction(QString::fromUtf8(text));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id]() { qt_graph_view_command(this, id); });
    };
    (void)f;
    if (!editing) {
        add("&Save As...", QT_GRAPH_SAVE_AS);
        add("&Copy", QT_GRAPH_COPY);
        m->addSeparator();
    }
    add(editing ? "Stop Graph Editor" : "Start Graph Editor", QT_GRAPH_EDITOR);
    if (editing) {
        // back() is the editor entry just added, so nothing may be added between that call and
        // these lines.
        m->actions().back()->setCheckable(true);
        m->actions().back()->setChecked(true);
    }
    if (!editing) {
        m->addSeparator();
        add("P&references...", QT_GRAPH_PREFS);
        m->addSeparator();
        add("&Print...", QT_GRAPH_PRINT);
    }
    return m;
}

void qt_graph_view::contextMenuEvent(QContextMenuEvent* e)
{
    if (!graph_ || !qt_graph_alive(graph_)) return;
    auto* f = qobject_cast<qt_graph_frame*>(window());
    // While editing, the click goes to the hook with both view and screen positions, and the
    // ordinary menu is not opened.
    if (f && f->editing()) {
        if (on_edit_right_click) on_edit_right_click(e->pos(), e->globalPos());
        return;
    }
    QMenu* m = base_menu(false);
    m->exec(e->globalPos());
    delete m;
}

void qt_graph_view::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Keyboard tab switching ends in setFocus, so the graph is activated here without a click.
    if (graph_ && qt_graph_alive(graph_)) gr_window_activate(graph_);
}
