// Serset plot records expanded observation by observation.
#include "graphics/render/device/gr_serset_walk.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "classes/cls_access.h"
#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_coord.h"
#include "graphics/render/device/gr_transform.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/fmt_parse.h"

namespace {

// Entries are only appended, so a number handed out keeps meaning the same node; whether that node
// still exists is checked at lookup.
std::vector<cls_node*> g_label_objects;  // numbers of scatterlabel records, from 1

// Values from MISSING_DOT upward count as missing, and a NaN fails the comparison as well.
bool usable(double v) { return v < MISSING_DOT; }

// Device points of user values; the transform comes from the graph's records.
int trunc_x(graph_device_context* c, double u) { return gr_coord_trunc(gr_user_to_device_x(u, c)); }
int trunc_y(graph_device_context* c, double u) { return gr_coord_trunc(gr_user_to_device_y(u, c)); }

// Jitter bounds of the context in device units.
struct jitter_box {
    double xlo, xhi, ylo, yhi;
};
jitter_box jitter_bounds(graph_device_context* c)
{
    return {gr_user_to_device_x(c->st.xlo, c), gr_user_to_device_x(c->st.xhi, c),
            gr_user_to_device_y(c->st.ylo, c), gr_user_to_device_y(c->st.yhi, c)};
}

// The marker scale of a weight: sqrt(w), missing for a negative or missing w.
double weight_scale(double w) { return usable(w) && w >= 0 ? std::sqrt(w) : MISSING_DOT; }

// Maps v from [lo, hi] onto [a, b]; a constant variable sits at the middle.
int cloud_coord(double v, double lo, double hi, int a, int b)
{
    // Written as a negation so that a NaN bound also ends here; the division below never sees a
    // zero range.
    if (!(hi > lo)) return (int)((a + (double)b) / 2);
    // With b below a the axis runs backwards: v = 2 in 0 to 10, mapped onto 300 to 100, gives 300
    // - 0.2 * 200 = 260.
    return (int)(a + (v - lo) / (hi - lo) * ((double)b - a));
}

// The cloud does not use the graph's user transform: the serset's own minima and maxima are
// stretched over the box x1, y1, x2, y2 of the record.
void walk_cloud(graph_device_context* c, const gr_serset_ops* o)
{
    const gr_record& r = c->rec;
    const int N = ser_nobs(), k = ser_nvars();
    if (r.xvar < 0 || r.xvar >= k || r.yvar < 0 || r.yvar >= k) return;
    const double xl = ser_min(r.xvar), xh = ser_max(r.xvar), yl = ser_min(r.yvar), yh = ser_max(r.yvar);
    const int size = c->st.symbolsize;
    for (int i = 0; i < N; i++) {
        const double x = ser_value(i, r.xvar), y = ser_value(i, r.yvar);
        if (!usable(x) || !usable(y)) continue;
        o->marker(o->data, cloud_coord(x, xl, xh, r.x1, r.x2), cloud_coord(y, yl, yh, r.y1, r.y2), size);
        // A nonzero poll stops the plot where it is; gr_serset_walk still restores the previous
        // serset and returns true.
        if (poll_step()) return;
    }
}

void walk_line(graph_device_context* c, const gr_serset_ops* o)
{
    const gr_record& r = c->rec;
    const int N = ser_nobs();
    const int type = c->st.connect_type;
    bool pen_up = true;
    int px = 0, py = 0;
    for (int i = 0; i < N; i++) {
        const double ux = ser_value(i, r.xvar), uy = ser_value(i, r.yvar);
        if (!usable(ux) || !usable(uy)) {
            // Without connect_missing a gap splits the line, so the next usable point starts a new
            // piece; with it the line runs straight across the skipped observations.
            if (!c->st.connect_missing) pen_up = true;
            continue;
        }
        const int x = trunc_x(c, ux), y = trunc_y(c, uy);
        // Type 4 also starts a new piece when x steps back in device units. px is read only after
        // a first point, as pen_up is true until then.
        if (pen_up || (type == 4 && x < px)) {
            o->moveto(o->data, x, y);
            pen_up = false;
        } else {
            // Types 2 and 3 draw a stair through a corner point: from (10, 50) to (20, 80), type 2
            // passes (20, 50) and type 3 passes (10, 80).
            if (type == 2) o->lineto(o->data, x, py);
            else if (type == 3) o->lineto(o->data, px, y);
            o->lineto(o->data, x, y);
        }
        px = x;
        py = y;
        if (poll_step()) return;
    }
}

void walk_markers(graph_device_context* c, const gr_serset_ops* o, bool weighted)
{
    const gr_record& r = c->rec;
    const int N = ser_nobs();
    const bool jitter = c->st.jitter != 0;
    const jitter_box b = jitter_bounds(c);
    // A local copy of the seed: drawing the same record again starts from the same state, and
    // moving the register is left to gr_serset_advance_seed.
    int32_t state = (int32_t)c->st.jitterseed;
    const int size = c->st.symbolsize;
    for (int i = 0; i < N; i++) {
        const double ux = ser_value(i, r.xvar), uy = ser_value(i, r.yvar);
        if (!usable(ux) || !usable(uy)) continue;
        int z = size;
        if (weighted) {
            const double s = weight_scale(ser_value(i, r.weightvar));
            // The skip comes before the jitter step, so an observation without a usable weight
            // does not step the generator; gr_serset_advance_seed has to skip the same ones.
            if (!usable(s)) continue;
            // Size 40 with weight 9 and record scale 0.5 gives 40 * 3 * 0.5 = 60. A zero weight
            // still reaches the device, with size 0.
            z = gr_coord_round(size * s * r.weight_scale);  // the scale is the record's
        }
        double x = trunc_x(c, ux), y = trunc_y(c, uy);
        if (jitter) gr_jitter(&y, b.xlo, b.xhi, b.ylo, b.yhi, c->st.jitter, &state, &x);
        o->marker(o->data, gr_coord_trunc(x), gr_coord_trunc(y), z);
        if (poll_step()) return;
    }
}

void walk_values(graph_device_context* c, const gr_serset_ops* o, bool ext)
{
    const gr_record& r = c->rec;
    const int N = ser_nobs();
    const int type = ser_type(r.labelvar);
    const bool is_string = type == 0 || !ser_type_numeric(type);
    char sbuf[SER_STRING_MAX + 1];
    char out[DATEFMT_DEST_BYTES];
    for (int i = 0; i < N; i++) {
        const double ux = ser_value(i, r.xvar), uy = ser_value(i, r.yvar);
        if (!usable(ux) || !usable(uy)) continue;
        const double v = is_string ? 0 : ser_value(i, r.labelvar);
        gr_value_text(v, is_string ? ser_string(i, r.labelvar, sbuf) : "", is_string, r.format, out);
        o->text(o->data, trunc_x(c, ux), trunc_y(c, uy), out, ext);
        if (poll_step()) return;
    }
}

void walk_labels(graph_device_context* c, const gr_serset_ops* o, bool ext)
{
    const gr_record& r = c->rec;
    cls_node* obj = gr_label_object_find(r.label_object);
    // A label object that is gone leaves the plot empty, yet gr_serset_walk still returns true.
    if (!obj) return;
    const int N = ser_nobs();
    char key[32];
    for (int i = 0; i < N; i++) {
        const double ux = ser_value(i, r.xvar), uy = ser_value(i, r.yvar);
        if (!usable(ux) || !usable(uy)) continue;
        gr_label_key(ser_value(i, r.labelvar), key);
        const char* text = cls_member_string(key, obj);
        // An observation whose value has no label draws nothing; the number is not shown in its
        // place.
        if (text && text[0]) o->text(o->data, trunc_x(c, ux), trunc_y(c, uy), text, ext);
        if (poll_step()) return;
    }
}

}  // namespace

bool gr_serset_walk(graph_device_context* c, const gr_serset_ops* o)
{
    const int before = ser_current_id();
    const int id = c->rec.serset;
    // A nonzero result means failure. The current serset may have changed on the way, so it is
    // compared and put back if it differs.
    if (ser_open(id)) {
        if (ser_current_id() != before) ser_switch(before);
        return false;
    }
    switch (c->rec.opcode) {
    case GR_POINTCLOUD: walk_cloud(c, o); break;
    case GR_SCATTER: walk_markers(c, o, false); break;
    case GR_SCATTERWEIGHT: walk_markers(c, o, true); break;
    case GR_SCATTERLINE: walk_line(c, o); break;
    case GR_SCATTERVALUE: walk_values(c, o, false); break;
    case GR_EXTSCATTERVALUE: walk_values(c, o, true); break;
    case GR_SCATTERLABEL: walk_labels(c, o, false); break;
    case GR_EXTSCATTERLABEL: walk_labels(c, o, true); break;
    default: break;
    }
    if (before != id) ser_switch(before);
    return true;
}

void gr_serset_advance_seed(graph_device_context* c)
{
    const int op = c->rec.opcode;
    if ((op != GR_SCATTER && op != GR_SCATTERWEIGHT) || c->st.jitter == 0) return;
    const int before = ser_current_id();
    const int id = c->rec.serset;
    if (ser_open(id)) {
        if (ser_current_id() != before) ser_switch(before);
        return;
    }
    const gr_record& r = c->rec;
    int32_t state = (int32_t)c->st.jitterseed;
    const int N = ser_nobs();
    // The skips here must match those of walk_markers one for one, or the register would drift
    // from the state that drawing reaches. There is no poll, so the full serset is counted even
    // where a drawing was stopped early.
    for (int i = 0; i < N; i++) {
        if (!usable(ser_value(i, r.xvar)) || !usable(ser_value(i, r.yvar))) continue;
        if (op == GR_SCATTERWEIGHT && !usable(weight_scale(ser_value(i, r.weightvar)))) continue;
        double x = 0, y = 0;  // only the generator's steps matter here
        gr_jitter(&y, 0, 0, 0, 0, c->st.jitter, &state, &x);
    }
    c->st.jitterseed = state;
    if (before != id) ser_switch(before);
}

int32_t gr_label_object_add(cls_node* node)
{
    for (size_t i = 0; i < g_label_objects.size(); i++)
        if (g_label_objects[i] == node) return (int32_t)i + 1;
    g_label_objects.push_back(node);
    return (int32_t)g_label_objects.size();
}

cls_node* gr_label_object_find(int32_t number)
{
    if (number < 1 || (size_t)number > g_label_objects.size()) return nullptr;
    // The stored pointer is not handed back as such: the node's key is looked up anew, and a key
    // that no longer resolves gives null.
    cls_node* node = g_label_objects[(size_t)number - 1];
    char key[48];
    cls_key_text(node, key, sizeof key);
    cls_node* alive = nullptr;
    return cls_resolve_key(key, &alive) == 0 ? alive : nullptr;
}

void gr_label_key(double v, char* key)
{
    if (!usable(v)) {
        char m[DATEFMT_DEST_BYTES];
        fmt_number_into(v, "%2.0g", m);
        const char* p = m;
        while (*p == ' ') p++;
        std::snprintf(key, 32, "__D_M%.8s", p);
        for (char* q = key; *q; q++)
            if (*q == ' ') *q = 0;
    } else if (v < 0) {
        // The fraction is dropped and the sign becomes the letter N: -3.7 gives "__D_N3", while
        // 5.9 takes the last branch and gives "__D_5".
        std::snprintf(key, 32, "__D_N%d", (int)std::trunc(-v));
    } else {
        std::snprintf(key, 32, "__D_%d", (int)std::trunc(v));
    }
}

bool gr_value_format_ok(const char* fmt)
{
    return std::strcmp(fmt, GR_STRING_VALUE_FORMAT) == 0 || fmt_parse(fmt, FMT_MODE_ANY, nullptr) == 0;
}

void gr_value_text(double v, const char* s, bool is_string, const char* fmt, char* out)
{
    if (is_string) {
        // the format's width and justification only: %[-~]w s
        const char* p = fmt[0] == '%' ? fmt + 1 : fmt;
        int just = 1;
        if (*p == '-') just = -1, p++;
        else if (*p == '~') just = 0, p++;
        // atoi stops at the first non-digit, so the default "%s" gives width 0 and no padding. A
        // text longer than the width is not cut to it.
        const int width = std::atoi(p);
        std::snprintf(out, DATEFMT_DEST_BYTES, "%s", s);
        const int n = (int)std::strlen(out);
        if (width > n && width < DATEFMT_DEST_BYTES) {
            const int pad = width - n;
            // For "abc" centred in width 8 the padding is 5: 2 blanks go before the text and 3
            // after it.
            const int before = just > 0 ? pad : just < 0 ? 0 : pad / 2;
            // The regions can overlap, hence memmove. Blanks after the text overwrite the
            // terminator moved along with it, so it is set again at the end.
            std::memmove(out + before, out, (size_t)n + 1);
            std::memset(out, ' ', (size_t)before);
            std::memset(out + before + n, ' ', (size_t)(pad - before));
            out[width] = 0;
        }
        return;
    }
    char buf[DATEFMT_DEST_BYTES];
    fmt_number_into(v, fmt, buf);
    const char* p = buf;
    while (*p == ' ') p++;
    std::snprintf(out, DATEFMT_DEST_BYTES, "%s", p);
    for (int n = (int)std::strlen(out); n > 0 && out[n - 1] == ' '; n--) out[n - 1] = 0;
}
