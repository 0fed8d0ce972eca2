// Serset plots on the PostScript device: one loop over the observations of
// the record's serset, drawing markers, connected lines or texts.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/ps/gr_ps.h"
#include "kernel/base/missing.h"
#include "kernel/output/numfmt.h"

namespace {

bool usable(double v) { return v < MISSING_DOT; }

// Linear map of v from [lo, hi] onto [a, b]; the middle of [a, b] when the
// range is empty (all values equal), so a constant variable still draws.
int map_cloud(double v, double lo, double hi, int a, int b)
{
    if (!(hi > lo)) return (int)((a + (double)b) / 2);
    return (int)(a + (v - lo) / (hi - lo) * (b - a));
}

void pointcloud(gr_ps_device_rec* d, const gr_record& r)
{
    const graph_device_context* c = d->context;
    const double xlo = ser_min(r.xvar), xhi = ser_max(r.xvar);
    const double ylo = ser_min(r.yvar), yhi = ser_max(r.yvar);
    const int64_t n = ser_nobs();
    for (int64_t i = 0; i < n; i++) {
        const double x = ser_value(i, r.xvar), y = ser_value(i, r.yvar);
        if (!usable(x) || !usable(y)) continue;
        gr_ps_marker(d, map_cloud(x, xlo, xhi, r.x1, r.x2), map_cloud(y, ylo, yhi, r.y1, r.y2),
                     c->st.symbol, c->st.symbolsize);
    }
}

// The jittered device point of (x, y) in place.
void jitter(gr_ps_device_rec* d, double* x, double* y)
{
    graph_device_context* c = d->context;
    if (c->st.jitter == 0) return;
    const double bx0 = gr_user_to_device_x(c->st.xlo, c), bx1 = gr_user_to_device_x(c->st.xhi, c);
    const double by0 = gr_user_to_device_y(c->st.ylo, c), by1 = gr_user_to_device_y(c->st.yhi, c);
    int32_t state = (int32_t)c->st.jitterseed;
    gr_jitter(y, bx0, bx1, by0, by1, c->st.jitter, &state, x);
    c->st.jitterseed = state;
}

void points(gr_ps_device_rec* d, const gr_record& r, bool weighted)
{
    graph_device_context* c = d->context;
    const int64_t n = ser_nobs();
    for (int64_t i = 0; i < n; i++) {
        const double ux = ser_value(i, r.xvar), uy = ser_value(i, r.yvar);
        if (!usable(ux) || !usable(uy)) continue;
        int size = c->st.symbolsize;
        if (weighted) {
            const double w = ser_value(i, r.weightvar);
            if (!usable(w) || w < 0) continue;
            size = (int)std::floor(c->st.symbolsize * std::sqrt(w) * r.weight_scale + 0.5);
        }
        double x = (int)gr_user_to_device_x(ux, c), y = (int)gr_user_to_device_y(uy, c);
        jitter(d, &x, &y);
        gr_ps_marker(d, (int)x, (int)y, c->st.symbol, size);
    }
}

void line(gr_ps_device_rec* d, const gr_record& r)
{
    const graph_device_context* c = d->context;
    const int64_t n = ser_nobs();
    bool up = true;
    int px = 0, py = 0;
    for (int64_t i = 0; i < n; i++) {
        const double ux = ser_value(i, r.xvar), uy = ser_value(i, r.yvar);
        if (!usable(ux) || !usable(uy)) {
            if (!c->st.connect_missing) up = true;
            continue;
        }
        int x, y;
        gr_ps_user_point(c, ux, uy, &x, &y);
        if (up || (c->st.connect_type == 4 && x < px)) {
            gr_ps_moveto(d, x, y);
            up = false;
        } else {
            if (c->st.connect_type == 2) gr_ps_lineto(d, x, py);
            else if (c->st.connect_type == 3) gr_ps_lineto(d, px, y);
            gr_ps_lineto(d, x, y);
        }
        px = x;
        py = y;
    }
}

// The text of a value: numbers by the display format, trimmed; strings as
// they are.
void value_text(const gr_record& r, int64_t i, char* out, int cap)
{
    out[0] = 0;
    if (r.labelvar < 0 || r.labelvar >= ser_nvars() || !ser_type_numeric(ser_type(r.labelvar))) {
        char s[SER_STRING_MAX + 1];
        ser_string(i, r.labelvar, s);
        std::snprintf(out, (size_t)cap, "%s", s);
        return;
    }
    char buf[400];
    fmt_number_to_buffer_n(r.format, ser_value(i, r.labelvar), buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ') p++;
    std::snprintf(out, (size_t)cap, "%s", p);
    for (int k = (int)std::strlen(out) - 1; k >= 0 && out[k] == ' '; k--) out[k] = 0;
}

void values(gr_ps_device_rec* d, const gr_record& r, bool ext)
{
    const graph_device_context* c = d->context;
    const int64_t n = ser_nobs();
    for (int64_t i = 0; i < n; i++) {
        const double ux = ser_value(i, r.xvar), uy = ser_value(i, r.yvar);
        if (!usable(ux) || !usable(uy)) continue;
        int x, y;
        gr_ps_user_point(c, ux, uy, &x, &y);
        char text[GR_TEXT_BYTES];
        value_text(r, i, text, sizeof text);
        if (ext) gr_ps_ext_text(d, x, y, text);
        else gr_ps_simple_text(d, x, y, text);
    }
}

}  // namespace

void gr_ps_user_point(const graph_device_context* c, double ux, double uy, int* x, int* y)
{
    *x = (int)gr_user_to_device_x(ux, c);
    *y = (int)gr_user_to_device_y(uy, c);
}

void gr_ps_serset_plot(gr_ps_device_rec* d, int code)
{
    const gr_record& r = d->context->rec;
    const int before = ser_current_id();
    if (ser_open(r.serset)) {
        if (before >= 0) ser_switch(before);
        return;
    }
    const int k = ser_nvars();
    const bool vars_ok = r.xvar >= 0 && r.xvar < k && r.yvar >= 0 && r.yvar < k;
    if (vars_ok) {
        switch (code) {
        case GR_POINTCLOUD: pointcloud(d, r); break;
        case GR_SCATTER: points(d, r, false); break;
        case GR_SCATTERWEIGHT:
            if (r.weightvar >= 0 && r.weightvar < k) points(d, r, true);
            break;
        case GR_SCATTERLINE: line(d, r); break;
        case GR_SCATTERVALUE: values(d, r, false); break;
        case GR_EXTSCATTERVALUE: values(d, r, true); break;
        default: break;  // labels come from class-system objects, drawn by the screen only
        }
    }
    if (before < 0) ser_close();
    else if (before != r.serset) ser_switch(before);
}
