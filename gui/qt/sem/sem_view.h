// The SEM Builder's diagram view: a scroll area whose viewport shows the
// diagram's raster (the picture the model drew, replayed at the zoom) on
// the grey background with the canvas, grid, selection box, handles and the
// tool's live feedback, and turns mouse, wheel and arrow keys into the
// signals of the toolkit-free interaction model (gui/models/sem/).
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

class QPainter;

#include "graphics/render/device/gr_context.h"
#include "gui/models/sem/sem_interact.h"
#include "gui/models/sem/sem_refresh.h"

class SemView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A view of a SEM window's record; the view owns its model.
    explicit SemView(graph_device_context* rec, QWidget* parent = nullptr);
    ~SemView() override;

    graph_device_context* record() const { return model_->rec; }
    sem_view_model* model() const { return model_; }

    // The frame's tool choice (SEM_TOOL_*); the frame sends "ModeChange" itself.
    void setTool(int tool);
    // Zoom request (SEM_ZOOM_IN, SEM_ZOOM_OUT, SEM_ZOOM_FIT or a percent):
    // false when nothing changed; otherwise the picture is rebuilt.
    bool setZoom(int request);
    int zoom() const { return model_->canvas.zoom; }
    // Show Grid.
    void setGridShown(bool on);
    // Marks the picture for a full replay and repaints.
    void rebuild();
    // The model drew the diagram again (graph redraw notification).
    void pictureChanged();
    // The model set the selection: the view takes it and repaints.
    void selectionChanged();
    // Copy (the device layer's clipboard path); print is the frame's.
    void viewCommand(int command);

signals:
    // The zoom the picture is shown at, after every layout.
    void zoomShown(int percent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void replay();
    void syncScrollBars();
    void applyCursor();
    void onAutoScroll();
    void afterInput();
    void drawOverlay(QPainter& p);
    void drawObjectAlone(QPainter& p, int number, int mode);
    void drawSelectionBox(QPainter& p, const sem_rect& r, bool handles);

    sem_view_model* model_;          // the toolkit-free view (objects, selection, canvas)
    QTimer autoscroll_;              // runs while the button is down
    bool syncing_ = false;           // the scroll bars are being set from the canvas
    bool cursor_in_ = false;         // the pointer is over the view
    int painted_invalidations_ = 0;  // the model's repaint count at the last paint
    gui_notice_watch changes_{};          // the graph redraws that repaint the diagram
    bool regrid_ = false;            // the model drew a new picture: lay the grid into it
};

enum { SEM_AUTOSCROLL_MS = 100 };
enum { SEM_VIEW_CMD_COPY = 57634, SEM_VIEW_CMD_PRINT = 57607 };

// The view showing a record, or null.
SemView* gui_sem_find_view(const graph_device_context* rec);
// Sets the screen renderer's object hook (once, at the Qt front end's creation).
void gui_sem_view_install();
