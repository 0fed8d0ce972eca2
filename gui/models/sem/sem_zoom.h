// The SEM Builder's canvas geometry without a toolkit: the canvas rectangle
// that follows the zoom and the scroll position, the zoom levels and the fit,
// the point kept in view across a zoom change, the scroll-bar requests and
// the mouse wheel, the grid lines, and the conversions between device units
// and window pixels.
#pragma once

#include <vector>

enum {
    SEM_ZOOM_MIN = 50,          // percent
    SEM_ZOOM_MAX = 800,
    SEM_ZOOM_IN = -1,           // requests of gui_sem_set_zoom
    SEM_ZOOM_OUT = -2,
    SEM_ZOOM_FIT = 0,
    SEM_GRID_SUBDIVISIONS = 8,  // minor lines per major spacing
    SEM_GRID_MIN_PIXELS = 4     // grid lines closer than this are not drawn
};

// Scroll-bar requests of gui_sem_scroll.
enum {
    SEM_SCROLL_LINE_UP = 0, SEM_SCROLL_LINE_DOWN = 1, SEM_SCROLL_PAGE_UP = 2,
    SEM_SCROLL_PAGE_DOWN = 3, SEM_SCROLL_THUMB_POSITION = 4, SEM_SCROLL_THUMB_TRACK = 5,
    SEM_SCROLL_TOP = 6, SEM_SCROLL_BOTTOM = 7, SEM_SCROLL_END = 8
};
enum { SEM_BAR_HORZ = 0, SEM_BAR_VERT = 1 };

struct sem_rect {
    int l, t, r, b;  // window pixels; r and b one past the last pixel
};

struct sem_canvas {
    sem_rect rect;            // canvas rectangle; l and t zero or negative when scrolled
    int zoom;                 // percent; 0 until the first fit
    double width_in, height_in;  // diagram page, inches
    int xextent, yextent;     // device units of the graph
    int ppi;                  // screen pixels per inch: the major grid spacing at 100 percent
    int subdivisions;         // minor lines per major spacing
    bool show_grid;           // the grid is drawn
    bool has_centre;          // a centre is remembered for the next layout
    double centre_x, centre_y;  // that centre, device units
    int client_w, client_h;   // the view's client area
    int pos[2];               // scroll-bar positions (horizontal, vertical)
    bool bars_hidden;         // a fit hid both bars until the next layout
};

// A canvas of a diagram page: zoom 0, 96 pixels per inch, grid shown.
void sem_canvas_init(sem_canvas* c, double width_in, double height_in, int xextent, int yextent);

// Lays the canvas rectangle out for the client area at the present zoom (a
// zoom of 0 or less becomes the zoom that fits), keeping the scroll fraction
// and putting a remembered centre in the middle (then forgotten).
void sem_canvas_layout(sem_canvas* c, int client_w, int client_h);

// The zoom after a request from current (SEM_ZOOM_IN, SEM_ZOOM_OUT, a percent,
// any other negative value: current), limited to 50-800; fit is not handled.
int sem_zoom_step(int current, int request);
// The zoom that fits the canvas into the client area, from the current zoom.
int sem_zoom_fit(const sem_canvas& c);
// Applies a zoom request: true when nothing changed. Otherwise the new zoom is
// stored and the middle of the visible canvas remembered for the next layout.
bool gui_sem_set_zoom(sem_canvas* c, int request);

// The scroll step: the minor grid spacing in pixels (cut toward zero).
int sem_scroll_line(const sem_canvas& c);
// Range (0 to canvas extent) and page (client extent) of a bar.
void sem_scroll_range(const sem_canvas& c, int bar, int* max, int* page);
// One scroll request on a bar (track: the tracked thumb position); the canvas
// moves to minus the limited position. The caller rebuilds and repaints.
void gui_sem_scroll(sem_canvas* c, int bar, int request, int track);
// Moves the canvas to the bar's position (limited to its range).
void gui_sem_apply_scroll(sem_canvas* c, int bar);
// The mouse wheel without Control: scrolls up by whole notches of 120;
// true when the position changed.
bool sem_wheel_scroll(sem_canvas* c, int delta);

// Grid line positions inside the visible canvas (client coordinates).
struct sem_grid_lines {
    std::vector<int> minor_x, minor_y, major_x, major_y;
};
void sem_grid_compute(const sem_canvas& c, sem_grid_lines* out);
// The minor spacing in pixels (zoom / 100 * ppi / subdivisions).
double sem_grid_minor(const sem_canvas& c);

// Device units to window pixels and back (the signal scale X / (width - 1)).
int sem_dev_to_px_x(const sem_canvas& c, double x);
int sem_dev_to_px_y(const sem_canvas& c, double y);
int sem_dev_to_px_len(const sem_canvas& c, double d);
double sem_px_to_dev_x(const sem_canvas& c, int px);
double sem_px_to_dev_y(const sem_canvas& c, int py);
double sem_px_to_dev_len(const sem_canvas& c, int d);
