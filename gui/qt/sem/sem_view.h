// The SEM Builder's diagram view: a scroll area whose viewport shows the
// diagram's raster (the picture the model drew, replayed at the zoom) on
// the grey background with the canvas, grid, selection box, handles and the
// tool's live feedback, and turns mouse, wheel and arrow keys into the
// signals of the toolkit-free interaction model (gui/models/sem/).
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

#include "graphics/render/device/gr_context.h"
#include "gui/models/sem/sem_interact.h"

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
    int tool() const { return model_->tool; }
    // Zoom request (SEM_ZOOM_IN, SEM_ZOOM_OUT, SEM_ZOOM_FIT or a percent):
    // false when nothing changed; otherwise the picture is rebuilt.
    bool setZoom(int request);
    int zoom() const { return model_->canvas.zoom; }
    // Show Grid.
    void setGridShown(bool on);
    // Selects every object and tells the model ("Selected").
    void selectAll();
    // Marks the picture for a full replay and repaints.
    void rebuild();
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

    sem_view_model* model_;
    QTimer autoscroll_;
    bool syncing_ = false;
    int painted_invalidations_ = 0;
};

enum { SEM_AUTOSCROLL_MS = 100 };
enum { SEM_VIEW_CMD_COPY = 57634, SEM_VIEW_CMD_PRINT = 57607 };

// The view showing a record, or null.
SemView* gui_sem_find_view(const graph_device_context* rec);
// Sets the screen renderer's object hook (once, at the Qt front end's creation).
void gui_sem_view_install();
