// Serset plots on the PDF device: the whole series of one serset record is
// drawn with the device's own markers, line operations and texts.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/pdf/gr_pdf.h"
#include "kernel/base/missing.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"

namespace {

int trunc_int(double v) { return (int)v; }

// A pointcloud coordinate: [min, max] of the variable onto [lo, hi]. A variable
// whose minimum equals its maximum has no spread to map: its points go to the
// middle of their bounds.
int cloud_coord(double v, double min, double max, int lo, int hi)
{
    if (!(max > min)) return trunc_int((lo + hi) / 2.0);
    return trunc_int(lo + (v - min) * (hi - lo) / (max - min));
}

void pointcloud(gr_pdf_device* d)
{
    const gr_record& r = d->context->rec;
    const int N = ser_nobs();
    const double xmin = ser_min(r.xvar), xmax = ser_max(r.xvar);
    const double ymin = ser_min(r.yvar), ymax = ser_max(r.yvar);
    const int sym = d->context->st.symbol, size = d->context->st.symbolsize;
    for (int i = 0; i < N; i++) {
        const double x = ser_value(i, r.xvar), y = ser_value(i, r.yvar);
        if (is_missing(x) || is_missing(y)) continue;
        gr_pdf_marker(d, cloud_coord(x, xmin, xmax, r.x1, r.x2),
                      cloud_coord(y, ymin, ymax, r.y1, r.y2), sym, size);
    }
}

// Device point of observation i; false when x or y is missing.
bool device_point(gr_pdf_device* d, int i, int* px, int* py)
{
    const gr_record& r = d->context->rec;
    const double x = ser_value(i, r.xvar), y = ser_value(i, r.yvar);
    if (is_missing(x) || is_missing(y)) return false;
    *px = trunc_int(gr_user_to_device_x(x, d->context));
    *py = trunc_int(gr_user_to_device_y(y, d->context));
    return true;
}

// Jitters a device point inside the device rectangle of the bounds.
void jitter(gr_pdf_device* d, int* px, int* py)
{
    graph_device_context* c = d->context;
    if (c->st.jitter == 0) return;
    double x = *px, y = *py;
    int32_t state = (int32_t)c->st.jitterseed;
    gr_jitter(&y, gr_user_to_device_x(c->st.xlo, c), gr_user_to_device_x(c->st.xhi, c),
              gr_user_to_device_y(c->st.ylo, c), gr_user_to_device_y(c->st.yhi, c),
              c->st.jitter, &state, &x);
    c->st.jitterseed = state;
    *px = trunc_int(x);
    *py = trunc_int(y);
}

void scatter(gr_pdf_device* d, bool weighted)
{
    graph_device_context* c = d->context;
    const gr_record& r = c->rec;
    const int N = ser_nobs();
    for (int i = 0; i < N; i++) {
        int x, y;
        if (!device_point(d, i, &x, &y)) continue;
        int size = c->st.symbolsize;
        if (weighted) {
            const double w = ser_value(i, r.weightvar);
            if (is_missing(w) || w < 0) continue;
            size = (int)std::floor(c->st.symbolsize * std::sqrt(w) * r.weight_scale + 0.5);
        }
        jitter(d, &x, &y);
        gr_pdf_marker(d, x, y, c->st.symbol, size);
    }
}

void scatterline(gr_pdf_device* d)
{
    const graph_device_context* c = d->context;
    const int N = ser_nobs();
    const int type = c->st.connect_type;
    bool pen_up = true;
    for (int i = 0; i < N; i++) {
        int x, y;
        if (!device_point(d, i, &x, &y)) {
            if (!c->st.connect_missing) pen_up = true;
            continue;
        }
        if (pen_up || (type == 4 && x < d->cur_x)) {
            gr_pdf_moveto(d, x, y);
            pen_up = false;
            continue;
        }
        if (type == 2) gr_pdf_lineto(d, x, d->cur_y);
        else if (type == 3) gr_pdf_lineto(d, d->cur_x, y);
        gr_pdf_lineto(d, x, y);
    }
}

// The text of observation i's label variable under the record's format.
void value_text(int i, int var, const char* format, char* out, int cap)
{
    out[0] = 0;
    if (var < 0 || var >= ser_nvars()) return;
    if (ser_type_numeric(ser_type(var))) {
        char buf[FMT_RESULT_BYTES + 1];
        fmt_number_to_buffer_n(format, ser_value(i, var), buf, (int)sizeof buf);
        std::snprintf(out, (size_t)cap, "%s", fmt_trim_spaces(buf));
        return;
    }
    char s[SER_STRING_MAX + 1];
    ser_string(i, var, s);
    // A string takes the format's width and justification only.
    int width = 0;
    const bool left = format[0] == '%' && format[1] == '-';
    std::sscanf(format + (left ? 2 : 1), "%d", &width);
    std::snprintf(out, (size_t)cap, left ? "%-*s" : "%*s", width, s);
}

void scattervalue(gr_pdf_device* d, bool ext)
{
    const gr_record& r = d->context->rec;
    const int N = ser_nobs();
    char text[GR_TEXT_BYTES];
    for (int i = 0; i < N; i++) {
        int x, y;
        if (!device_point(d, i, &x, &y)) continue;
        value_text(i, r.labelvar, r.format, text, (int)sizeof text);
        if (ext) gr_pdf_ext_text(d, x, y, text);
        else gr_pdf_simple_text(d, x, y, text);
    }
}

void label_text(void* data, int x, int y, const char* text, bool ext)
{
    auto* d = static_cast<gr_pdf_device*>(data);
    if (ext) gr_pdf_ext_text(d, x, y, text);
    else gr_pdf_simple_text(d, x, y, text);
}

// Value-label texts: the record names its label object by number; the shared
// walk resolves it and skips the plot when the object no longer exists.
void scatterlabel(gr_pdf_device* d)
{
    const gr_serset_ops ops{d, nullptr, nullptr, nullptr, label_text};
    gr_serset_walk(d->context, &ops);
}

}  // namespace

void gr_pdf_serset_plot(gr_pdf_device* d, int code)
{
    const int id = d->context->rec.serset;
    const int before = ser_current_id();
    if (before != id && ser_open(id)) {
        // ser_open closed the serset that was current; it stays current.
        if (before >= 0) ser_open(before);
        return;
    }
    const gr_record& r = d->context->rec;
    if (r.xvar >= 0 && r.xvar < ser_nvars() && r.yvar >= 0 && r.yvar < ser_nvars()) {
        switch (code) {
        case GR_POINTCLOUD: pointcloud(d); break;
        case GR_SCATTER: scatter(d, false); break;
        case GR_SCATTERWEIGHT:
            if (r.weightvar >= 0 && r.weightvar < ser_nvars()) scatter(d, true);
            break;
        case GR_SCATTERLINE: scatterline(d); break;
        case GR_SCATTERVALUE: scattervalue(d, false); break;
        case GR_EXTSCATTERVALUE: scattervalue(d, true); break;
        case GR_SCATTERLABEL: case GR_EXTSCATTERLABEL:
            if (r.labelvar >= 0 && r.labelvar < ser_nvars()) scatterlabel(d);
            break;
        default: break;
        }
    }
    if (before != id) {
        ser_close();
        if (before >= 0) ser_open(before);
    }
}
