// The Data Editor's grid: a scroll area that paints only the visible cells,
// read straight from the dataset store on every paint (no copy of the
// data), over the toolkit-free grid state. Keys, clicks, drags, the wheel
// and the scroll bars go to the grid's navigation rules; the in-cell editor
// and the context menus are added by the cell-editing module.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QTimer>

#include <functional>

#include "gui/models/dataeditor/de_refresh.h"
#include "gui/models/dataeditor/grid_state.h"

class qt_grid_view : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit qt_grid_view(grid_state* g, QWidget* parent = nullptr);
    ~qt_grid_view() override;

    grid_state* state() const { return g_; }
    // Recreates the font from the preferences' font record, measures it and
    // lays the grid out again.
    void apply_font();
    // The font the cells are painted in.
    const QFont& grid_font() const { return font_; }
    // Repaints everything (the preferences' colours may have changed).
    void repaint_all();
    // Repaints the block of cells an order of the grid's refresh rule names.
    void repaint_block(const de_repaint& p);
    // Lays out from the viewport's size and sets the scroll bars.
    void relayout();
    // Where the location box, the selection and typed text go.
    std::function<void(const char* ref)> on_location;
    std::function<void()> on_selection;
    // A key the grid's navigation does not take (typing into a cell):
    // true when it was used.
    std::function<bool(QKeyEvent*)> on_other_key;
    // The grid's context menu at a viewport point: a right click there, or
    // the Menu key (from_keyboard, at the current cell).
    std::function<void(QPoint, bool from_keyboard)> on_context_menu;
    // A double click at a viewport point: in-place editing on a data cell,
    // the variable's properties or the generate dialog on a column header.
    std::function<void(QPoint)> on_double_click;
    // The rectangle of the current cell in viewport coordinates, or empty.
    QRect current_cell_rect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void sync_scroll_bars();
    void auto_scroll_tick();
    void paint_cells(class QPainter& p, const QRect& clip);
    void paint_headers(class QPainter& p);

    grid_state* g_;
    grid_window_ops ops_{};
    QFont font_;
    int ascent_ = 0;
    QTimer auto_scroll_;   // scrolls while a drag is outside the data area
    QPoint drag_at_;       // the pointer of the running drag
    bool dragging_ = false;
    bool syncing_ = false;  // the scroll bars are being set from the state
    double last_paint_ms_ = 0;
};
