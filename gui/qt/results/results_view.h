// The Results window: a scroll area that paints the Results pane's lines
// straight from the scroll-back ring through a back buffer, forwards the
// mouse and keys to the pane's engine, and serves as the output sink's
// window. Its copy, select-all and print routines are public, so that the
// Edit and File menus call the same ones as its own keys and context menu.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include "gui/qt/results/pane_paint.h"
#include "net/viewer/text_pane.h"

class QMenu;
class QPainter;
class qt_main_frame;

class qt_results_view : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit qt_results_view(QWidget* parent = nullptr);
    ~qt_results_view() override;
    text_pane* pane() { return pane_; }
    const qt_pane_fonts& fonts() const { return fonts_; }
    void set_pane_font(const QFont& f);
    // The font chooser for the Results font, with the main frame's panes
    // disabled around it; OK sets the font.
    void choose_font();
    // After the pane's lines or top line changed: the scroll bar and a repaint.
    void refresh();
    // The sink's part: a line was added (1), the last one replaced (0) or
    // nothing changed (-1); old_top is the top line before it came.
    void line_arrived(int added, int old_top);
    // Scrolling as the keys and the Command window's Shift keys ask.
    void scroll_request(int request);
    // The context menu that a right click shows (built, not run).
    QMenu* build_context_menu();
    // True while the deferred-scroll timer waits to repaint.
    bool scroll_pending() const;
    // Paints now what waits to be painted (the benchmark's end mark).
    void flush_paint();
    // Every paint of the viewport counts here.
    int paint_count() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void update_scrollbar();
    // The link under the mouse in the status bar, or (link null) the working
    // directory again when a link's text was shown there.
    void show_hover(const std::string* link);
    void autoscroll_tick();
    void deferred_scroll();

    text_pane* pane_;
    qt_pane_fonts fonts_;
    QPixmap back_;             // the back buffer, the viewport's size
    QTimer scroll_timer_;      // deferred scrolling of fast output (16 ms)
    QTimer select_timer_;      // drag autoscroll (10 ms)
    int pending_scroll_lines_ = 0;
    int shown_top_ = -1;       // top line the painted pixels show (-1: stale, paint all)
    int unpainted_line_ = -1;  // first line that arrived while a move waited (-1: none)
    bool syncing_bar_ = false; // the scroll bar is being set from the pane
    bool hover_shown_ = false; // the status bar shows a link's text
    int paints_ = 0;
};

// The Results window of the main frame: creates the ring, the pane and the
// view, puts the view in the frame's middle and fills the front-end entries
// it answers (results_sink, line_echo).
void qt_results_create(qt_main_frame* frame);
// The Results window, or null before it is created.
qt_results_view* qt_results();
// Gives the interpreter's main output the Results window's width when it
// has not taken it yet (the window was laid out before the interpreter
// opened, which set its built-in width); nothing once it has.
void qt_results_width_to_output();
// Builds a Results window outside the frame (tests, benchmarks) over the
// Results pane: the same window the frame holds.
qt_results_view* qt_results_make(QWidget* parent);
// The Results font of a preset: 0 the built-in size, 1 and 2 the
// presentation sizes.
QFont qt_results_preset_font(int preset);
// The sink of the windowed front end (data: the pane).
int32_t qt_results_sink(void* data, const line_record* rec, int event);
// The --more-- wait: a blank when no wait takes place, else the key typed.
int qt_more_wait();

// Copies the Results selection: PANE_COPY_TEXT, _TABLE, _HTML or _PICTURE.
// Nothing without a selection.
void qt_results_copy(int mode);
// The picture copy's image: the selection's whole lines in the printing
// colours, as wide as the pane or its longest line.
QImage qt_pane_picture(text_pane* pane, const qt_pane_fonts* screen_fonts);
void qt_results_select_all();
// The Table Copy Options dialog ("Remove all", "Remove none", "Smart
// remove"): a choice takes effect at once, Cancel puts the old one back.
void qt_table_copy_options(QWidget* parent);
// Writes the Results pane's colour preferences and the table copy option
// (the shell calls it when it saves the window preferences, at exit).
void qt_results_save_prefs();
