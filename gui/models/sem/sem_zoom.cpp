// Canvas rectangle, zoom levels, scrolling and grid of the SEM Builder view.
#include "gui/models/sem/sem_zoom.h"

#include <algorithm>
#include <cmath>

namespace {

const int k_sem_zoom_levels[] = {50, 75, 100, 125, 150, 200, 300, 400, 800};

int sem_canvas_w(const sem_canvas& c) { return c.rect.r - c.rect.l; }
int sem_canvas_h(const sem_canvas& c) { return c.rect.b - c.rect.t; }

int sem_extent_px(int zoom, int ppi, double inches)
{
    return (int)std::lround(zoom / 100.0 * ppi * inches);
}

// The new left (top) edge: the old scroll fraction kept when both canvases
// are larger than the client area, else 0.
int sem_keep_fraction(int old_edge, int old_len, int new_len, int client)
{
    if (old_len > client && new_len > client)
        return (int)((double)old_edge / (old_len - client) * (new_len - client));
    return 0;
}

int sem_bar_limit(const sem_canvas& c, int bar, int pos)
{
    int max, page;
    sem_scroll_range(c, bar, &max, &page);
    const int hi = std::max(0, max - page);
    return std::clamp(pos, 0, hi);
}

void sem_grid_axis(double start, double s, int lo, int hi, std::vector<int>* out)
{
    if (s <= 0) return;
    double k = std::floor((lo - start) / s);
    if (k < 0) k = 0;
    for (;; k += 1) {
        const int p = (int)std::lround(start + k * s);
        if (p >= hi) break;
        if (p >= lo) out->push_back(p);
    }
}

}  // namespace

void sem_canvas_init(sem_canvas* c, double width_in, double height_in, int xextent, int yextent)
{
    *c = sem_canvas{};
    c->width_in = width_in > 0 ? width_in : 1;
    c->height_in = height_in > 0 ? height_in : 1;
    c->xextent = xextent > 0 ? xextent : 1;
    c->yextent = yextent > 0 ? yextent : 1;
    c->ppi = 96;
    c->subdivisions = SEM_GRID_SUBDIVISIONS;
    c->show_grid = true;
}

void sem_canvas_layout(sem_canvas* c, int client_w, int client_h)
{
    c->client_w = std::max(1, client_w);
    c->client_h = std::max(1, client_h);
    if (c->zoom <= 0) {
        // the first fit is not limited to the zoom range
        const double zx = 100.0 * c->client_w / (c->ppi * c->width_in);
        const double zy = 100.0 * c->client_h / (c->ppi * c->height_in);
        c->zoom = std::max(1, (int)std::min(zx, zy));
    }
    const int old_w = sem_canvas_w(*c), old_h = sem_canvas_h(*c);
    const int w = std::max(2, sem_extent_px(c->zoom, c->ppi, c->width_in));
    const int h = std::max(2, sem_extent_px(c->zoom, c->ppi, c->height_in));
    int l = sem_keep_fraction(c->rect.l, old_w, w, c->client_w);
    int t = sem_keep_fraction(c->rect.t, old_h, h, c->client_h);
    c->rect = {l, t, l + w, t + h};
    if (c->has_centre) {
        const int px = sem_dev_to_px_x(*c, c->centre_x), py = sem_dev_to_px_y(*c, c->centre_y);
        l = std::min(0, (int)(l + (c->client_w / 2.0 - px)));
        t = std::min(0, (int)(t + (c->client_h / 2.0 - py)));
        // a canvas narrower than the client area is not scrolled
        if (w <= c->client_w) l = 0;
        if (h <= c->client_h) t = 0;
        c->rect = {l, t, l + w, t + h};
        c->has_centre = false;
    }
    // the canvas never leaves a gap it could fill at its right or bottom
    if (w > c->client_w && c->rect.r < c->client_w) c->rect = {c->client_w - w, c->rect.t, c->client_w, c->rect.b};
    if (h > c->client_h && c->rect.b < c->client_h) c->rect = {c->rect.l, c->client_h - h, c->rect.r, c->client_h};
    c->pos[SEM_BAR_HORZ] = -c->rect.l;
    c->pos[SEM_BAR_VERT] = -c->rect.t;
    c->bars_hidden = false;
}

int sem_zoom_step(int current, int request)
{
    int z = current;
    if (request == SEM_ZOOM_IN) {
        for (int lv : k_sem_zoom_levels)
            if (lv > current) {
                z = lv;
                break;
            }
    } else if (request == SEM_ZOOM_OUT) {
        for (int i = (int)(sizeof k_sem_zoom_levels / sizeof *k_sem_zoom_levels) - 1; i >= 0; i--)
            if (k_sem_zoom_levels[i] < current) {
                z = k_sem_zoom_levels[i];
                break;
            }
    } else if (request > 0) {
        z = request;
    }
    return std::clamp(z, (int)SEM_ZOOM_MIN, (int)SEM_ZOOM_MAX);
}

int sem_zoom_fit(const sem_canvas& c)
{
    const double W = std::max(1, sem_canvas_w(c)), H = std::max(1, sem_canvas_h(c));
    const double cw = c.client_w, ch = c.client_h;
    if (W / H < cw / ch) return (int)(c.zoom * ch / H);
    return (int)(c.zoom * cw / W);
}

bool gui_sem_set_zoom(sem_canvas* c, int request)
{
    c->has_centre = false;
    int z;
    if (request == SEM_ZOOM_FIT) {
        c->bars_hidden = true;
        z = std::clamp(sem_zoom_fit(*c), (int)SEM_ZOOM_MIN, (int)SEM_ZOOM_MAX);
    } else {
        z = sem_zoom_step(c->zoom, request);
    }
    if (z == c->zoom) return true;
    const int W = sem_canvas_w(*c), H = sem_canvas_h(*c);
    const double mx = W < c->client_w ? c->rect.l + W / 2.0 : c->client_w / 2.0;
    const double my = H < c->client_h ? c->rect.t + H / 2.0 : c->client_h / 2.0;
    c->centre_x = sem_px_to_dev_x(*c, (int)mx);
    c->centre_y = sem_px_to_dev_y(*c, (int)my);
    c->has_centre = true;
    c->zoom = z;
    return false;
}

int sem_scroll_line(const sem_canvas& c) { return (int)sem_grid_minor(c); }

void sem_scroll_range(const sem_canvas& c, int bar, int* max, int* page)
{
    *max = bar == SEM_BAR_HORZ ? sem_canvas_w(c) : sem_canvas_h(c);
    *page = bar == SEM_BAR_HORZ ? c.client_w : c.client_h;
}

void gui_sem_scroll(sem_canvas* c, int bar, int request, int track)
{
    int max, page;
    sem_scroll_range(*c, bar, &max, &page);
    int p = c->pos[bar];
    switch (request) {
    case SEM_SCROLL_LINE_UP: p = p - sem_scroll_line(*c); break;
    case SEM_SCROLL_LINE_DOWN: p = p + sem_scroll_line(*c); break;
    case SEM_SCROLL_PAGE_UP: p -= page; break;
    case SEM_SCROLL_PAGE_DOWN: p += page; break;
    case SEM_SCROLL_TOP: p = 0; break;
    case SEM_SCROLL_BOTTOM: p = max; break;
    case SEM_SCROLL_THUMB_POSITION:
    case SEM_SCROLL_THUMB_TRACK: p = track; break;
    default: break;
    }
    c->pos[bar] = sem_bar_limit(*c, bar, p);
    gui_sem_apply_scroll(c, bar);
}

void gui_sem_apply_scroll(sem_canvas* c, int bar)
{
    c->pos[bar] = sem_bar_limit(*c, bar, c->pos[bar]);
    if (bar == SEM_BAR_HORZ) {
        const int w = sem_canvas_w(*c);
        c->rect.l = -c->pos[bar];
        c->rect.r = c->rect.l + w;
    } else {
        const int h = sem_canvas_h(*c);
        c->rect.t = -c->pos[bar];
        c->rect.b = c->rect.t + h;
    }
}

bool sem_wheel_scroll(sem_canvas* c, int delta)
{
    const int notches = delta / 120;
    if (notches == 0) return false;
    const int before = c->pos[SEM_BAR_VERT];
    c->pos[SEM_BAR_VERT] = (int)(before - (double)sem_scroll_line(*c) * notches);
    gui_sem_apply_scroll(c, SEM_BAR_VERT);
    return c->pos[SEM_BAR_VERT] != before;
}

double sem_grid_minor(const sem_canvas& c)
{
    return c.zoom / 100.0 * c.ppi / std::max(1, c.subdivisions);
}

void sem_grid_compute(const sem_canvas& c, sem_grid_lines* out)
{
    *out = sem_grid_lines{};
    if (!c.show_grid) return;
    const int lo_x = std::max(c.rect.l, 0), hi_x = std::min(c.rect.r, c.client_w);
    const int lo_y = std::max(c.rect.t, 0), hi_y = std::min(c.rect.b, c.client_h);
    const double s = sem_grid_minor(c);
    if (s >= (double)SEM_GRID_MIN_PIXELS) {
        sem_grid_axis(c.rect.l - 1, s, lo_x, hi_x, &out->minor_x);
        sem_grid_axis(c.rect.t - 1, s, lo_y, hi_y, &out->minor_y);
    }
    const double m = s * c.subdivisions;
    if (m >= (double)SEM_GRID_MIN_PIXELS) {
        sem_grid_axis(c.rect.l - 1, m, lo_x, hi_x, &out->major_x);
        sem_grid_axis(c.rect.t - 1, m, lo_y, hi_y, &out->major_y);
    }
}

int sem_dev_to_px_x(const sem_canvas& c, double x)
{
    return c.rect.l + (int)std::lround((sem_canvas_w(c) - 1) * x / c.xextent);
}

int sem_dev_to_px_y(const sem_canvas& c, double y)
{
    return c.rect.b - (int)std::lround((sem_canvas_h(c) - 1) * y / c.yextent);
}

int sem_dev_to_px_len(const sem_canvas& c, double d)
{
    return (int)std::lround((sem_canvas_w(c) - 1) * d / c.xextent);
}

double sem_px_to_dev_x(const sem_canvas& c, int px)
{
    return (px - c.rect.l) * sem_px_to_dev_len(c, 1);
}

double sem_px_to_dev_y(const sem_canvas& c, int py)
{
    return (c.rect.b - py) * sem_px_to_dev_len(c, 1);
}

double sem_px_to_dev_len(const sem_canvas& c, int d)
{
    const int w = sem_canvas_w(c);
    return w > 1 ? (double)d * c.xextent / (w - 1) : 0;
}
