// Drawing primitives and state operations.
#include "graphics/render/device/gr_prims.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/render/device/gr_transform.h"

namespace {

// Turns drawing calls into records: the opcode and operands are written out, the same values are
// set in ctx->rec, and gr_apply_record carries the record out. The order of the put calls is the
// byte layout of a record, so it must not change on its own. State setters first compare with
// ctx->st and drop a value that is already current, unless force is set; pending pen, shade and
// text changes are then committed by records of their own. A graph is opened by gr_begin_graph and
// finished by gr_end, and flags in ctx->rec keep polygons and objects paired in between.
bool records(const graph_device_context* c) { return !c->st.no_record; }

// Like the other put helpers, hands the value to both the recorder and the context's own list.
// With no_record set it writes nothing, but callers still fill rec and apply it, so a record can
// take effect without being kept.
void put_byte(graph_device_context* c, int v)
{
    if (!records(c)) return;
    gr_rec_byte(v);
    gr_list_put_byte(&c->list, v);
}

void put_short(graph_device_context* c, int v)
{
    if (!records(c)) return;
    gr_rec_short(v);
    gr_list_put_short(&c->list, v);
}

void put_int(graph_device_context* c, int32_t v)
{
    if (!records(c)) return;
    gr_rec_int(v);
    gr_list_put_int(&c->list, v);
}

void put_double(graph_device_context* c, double v)
{
    if (!records(c)) return;
    gr_rec_double(v);
    gr_list_put_double(&c->list, v);
}

// A text as its length + 1 and its bytes with the NUL; cut at cap - 1 characters.
void put_text(graph_device_context* c, const char* text, int cap, char* field, int32_t* len)
{
    int n = (int)std::strlen(text);
    // The cut leaves room for the NUL in a field of cap bytes, and the written bytes and the field
    // get the same characters. "abc" goes out as 4, the three letters and 0.
    if (n > cap - 1) n = cap - 1;
    put_short(c, n + 1);
    for (int i = 0; i < n; i++) put_byte(c, (unsigned char)text[i]);
    put_byte(c, 0);
    if (field) {
        std::memcpy(field, text, (size_t)n);
        field[n] = 0;
    }
    // The font and format callers pass null here; for them the NUL in the field alone marks the
    // end.
    if (len) *len = n;
}

void op(graph_device_context* c, int opcode)
{
    // Set even when recording is off, because the record is applied either way.
    c->rec.opcode = opcode;
    put_byte(c, opcode);
}

// Starts a state record with two bytes, GR_STATE and the sub-op. The caller adds the operands and
// then has to call apply.
void state_op(graph_device_context* c, int subop)
{
    op(c, GR_STATE);
    c->rec.subop = subop;
    put_byte(c, subop);
}

bool apply(graph_device_context* c) { return gr_apply_record(c); }

bool xy_record(graph_device_context* c, int opcode, int x, int y)
{
    op(c, opcode);
    put_short(c, x);
    put_short(c, y);
    // The target of a line goes into the second point of the record, while moves and points use
    // the first. The written bytes have the same layout for both.
    if (opcode == GR_LINETO) {
        c->rec.x2 = x;
        c->rec.y2 = y;
    } else {
        c->rec.x1 = x;
        c->rec.y1 = y;
    }
    return apply(c);
}

bool box_record(graph_device_context* c, int opcode, int x1, int y1, int x2, int y2)
{
    // The corners are passed on in the order given; nothing here sorts them.
    op(c, opcode);
    put_short(c, x1);
    put_short(c, y1);
    put_short(c, x2);
    put_short(c, y2);
    c->rec.x1 = x1;
    c->rec.y1 = y1;
    c->rec.x2 = x2;
    c->rec.y2 = y2;
    return apply(c);
}

// The current drawing-state value of a byte or short sub-op.
int state_int(const graph_device_context* c, int subop)
{
    const gr_draw_state& s = c->st;
    switch (subop) {
    case GS_SYMBOL: return s.symbol;
    case GS_PEN: return s.pen;
    case GS_SHADEPATTERN: return s.shadepattern;
    case GS_TEXTHALIGN: return s.texthalign;
    case GS_TEXTVALIGN: return s.textvalign;
    case GS_CONNECT_TYPE: return s.connect_type;
    case GS_CONNECT_MISSING: return s.connect_missing;
    case GS_XTRANSFORM: return s.xtransform;
    case GS_YTRANSFORM: return s.ytransform;
    case GS_NATURALLY_WHITE: return s.naturally_white;
    case GS_OLDPENS: return s.oldpens;
    case GS_TEXTORIENT: return s.textorient;
    case GS_TEXTANGLE: return s.textangle;
    case GS_TEXTTANGENT: return s.texttangent;
    case GS_ARROWFILL: return s.arrowfill;
    case GS_ARROWCURVE: return s.arrowcurve;
    case GS_ARROWLINE: return s.arrowline;
    // No byte value equals -1, so gr_set_byte never takes a sub-op missing from this list for
    // unchanged.
    default: return -1;
    }
}

double state_double(const graph_device_context* c, int subop)
{
    const gr_draw_state& s = c->st;
    switch (subop) {
    case GS_SHADELEVEL: return s.shadelevel;
    case GS_TEXTSIZE: return s.textsize;
    case GS_XALPHA: return s.xalpha;
    case GS_XBETA: return s.xbeta;
    case GS_YALPHA: return s.yalpha;
    case GS_YBETA: return s.ybeta;
    case GS_LINEWIDTH: return s.linewidth;
    case GS_GBETA: return s.gbeta;
    case GS_JITTER: return s.jitter;
    case GS_JITTERSEED: return s.jitterseed;
    case GS_ARROWLENGTH: return s.arrowlength;
    case GS_ARROWBLENGTH: return s.arrowblength;
    case GS_ARROWWIDTH: return s.arrowwidth;
    // NAN is unequal to everything, itself included, so a sub-op missing from this list is sent on
    // each call.
    default: return NAN;
    }
}

}  // namespace

void gr_begin_graph(graph_device_context* ctx, int r, int g, int b, int oldpens, int kind,
                    double w, double h, int naturally_white)
{
    // The recorder and the list are started before the first put, so that the header is the first
    // record of the graph.
    gr_rec_start();
    ctx->list.stream = 0;
    if (!ctx->list.file_open) gr_list_open(&ctx->list, ctx->number);
    if (ctx->list.file_open) gr_list_begin(&ctx->list);
    int xext, yext;
    // The longer side gets 32000 units and the other is scaled to keep the ratio, its fraction
    // dropped: 5.5 by 4 gives 32000 by 23272. The larger of w and h is the divisor, so it must not
    // be 0. Equal sides take the second branch and give 32000 for both.
    if (w > h) {
        xext = 32000;
        yext = (int)(32000 * h / w);
    } else {
        yext = 32000;
        xext = (int)(32000 * w / h);
    }
    // kind does nothing here but choose the version byte: 0 writes 8, any other value 34.
    const int version = kind ? 34 : 8;
    op(ctx, GR_HEADER);
    put_byte(ctx, 132);
    put_byte(ctx, version);
    put_byte(ctx, 2);
    ctx->rec.magic = 132;
    ctx->rec.version = (uint8_t)version;
    ctx->rec.byte_order = 2;
    apply(ctx);
    // With force on, both settings are written even if the state already holds these values, so
    // the graph's records carry them in any case. The caller's own force value is put back before
    // the begin record.
    const uint8_t force = ctx->st.force;
    ctx->st.force = 1;
    gr_set_byte(ctx, GS_NATURALLY_WHITE, naturally_white);
    gr_set_byte(ctx, GS_OLDPENS, oldpens);
    ctx->st.force = force;
    op(ctx, GR_BEGIN);
    put_short(ctx, xext);
    put_short(ctx, yext);
    put_double(ctx, w);
    put_double(ctx, h);
    put_byte(ctx, r & 0xFF);
    put_byte(ctx, g & 0xFF);
    put_byte(ctx, b & 0xFF);
    ctx->rec.xextent = xext;
    ctx->rec.yextent = yext;
    ctx->rec.width = w;
    ctx->rec.height = h;
    ctx->rec.r = r & 0xFF;
    ctx->rec.g = g & 0xFF;
    ctx->rec.b = b & 0xFF;
    // Clears what an unfinished graph may have left open; otherwise gr_poly_begin and
    // gr_object_begin would refuse to start anything in the new one.
    ctx->rec.poly_open = ctx->rec.object_open = 0;
    ctx->rec.object_kind = 0;
    apply(ctx);
}

bool gr_end(graph_device_context* ctx)
{
    op(ctx, GR_END);
    // Comes after the end opcode is put, so that the opcode is part of what is flushed.
    gr_rec_flush();
    return apply(ctx);
}

bool gr_moveto(graph_device_context* c, int x, int y) { return xy_record(c, GR_MOVETO, x, y); }
bool gr_lineto(graph_device_context* c, int x, int y) { return xy_record(c, GR_LINETO, x, y); }
bool gr_point(graph_device_context* c, int x, int y) { return xy_record(c, GR_POINT, x, y); }

bool gr_rmoveto(graph_device_context* c, int dx, int dy) { return xy_record(c, GR_RMOVETO, dx, dy); }
// Keeps the offsets in x1 and y1, unlike gr_lineto, whose target goes into x2 and y2.
bool gr_rlineto(graph_device_context* c, int dx, int dy)
{
    op(c, GR_RLINETO);
    put_short(c, dx);
    put_short(c, dy);
    c->rec.x1 = dx;
    c->rec.y1 = dy;
    return apply(c);
}

bool gr_line(graph_device_context* c, int x1, int y1, int x2, int y2)
{
    return box_record(c, GR_LINE, x1, y1, x2, y2);
}
bool gr_rectangle(graph_device_context* c, int x1, int y1, int x2, int y2)
{
    return box_record(c, GR_RECTANGLE, x1, y1, x2, y2);
}
bool gr_oval(graph_device_context* c, int x1, int y1, int x2, int y2)
{
    return box_record(c, GR_OVAL, x1, y1, x2, y2);
}

bool gr_sizedpoint(graph_device_context* c, int x, int y, int size)
{
    op(c, GR_SIZEDPOINT);
    put_short(c, x);
    put_short(c, y);
    put_short(c, size);
    c->rec.x1 = x;
    c->rec.y1 = y;
    c->rec.size = size;
    return apply(c);
}

bool gr_cpoint(graph_device_context* c)
{
    op(c, GR_CPOINT);
    return apply(c);
}

bool gr_bezier(graph_device_context* c, const int32_t p[8])
{
    op(c, GR_BEZIER);
    for (int i = 0; i < 8; i++) put_int(c, p[i]);
    // The fields are listed in the order of p, so p[0] and p[1] land in x1 and y1, and p[6] and
    // p[7] in x4 and y4.
    int32_t* f[8] = {&c->rec.x1, &c->rec.y1, &c->rec.x2, &c->rec.y2,
                     &c->rec.x3, &c->rec.y3, &c->rec.x4, &c->rec.y4};
    for (int i = 0; i < 8; i++) *f[i] = p[i];
    return apply(c);
}

bool gr_curveto(graph_device_context* c, const int32_t p[6], bool relative)
{
    op(c, relative ? GR_RCURVETO : GR_CURVETO);
    for (int i = 0; i < 6; i++) put_int(c, p[i]);
    // The three points take the places of the second to fourth point of gr_bezier. The start of
    // the curve is not among the operands, and x1 and y1 keep whatever an earlier record left
    // there.
    int32_t* f[6] = {&c->rec.x2, &c->rec.y2, &c->rec.x3, &c->rec.y3, &c->rec.x4, &c->rec.y4};
    for (int i = 0; i < 6; i++) *f[i] = p[i];
    return apply(c);
}

bool gr_pieslice(graph_device_context* c, int x, int y, int radius, double a1, double a2)
{
    op(c, GR_PIESLICE);
    put_short(c, x);
    put_short(c, y);
    put_short(c, radius);
    put_double(c, a1);
    put_double(c, a2);
    c->rec.x1 = x;
    c->rec.y1 = y;
    // The radius shares the size field with sized points and the symbol size.
    c->rec.size = radius;
    c->rec.angle1 = a1;
    c->rec.angle2 = a2;
    return apply(c);
}

bool gr_text(graph_device_context* c, int x, int y, const char* text, bool ext)
{
    op(c, ext ? GR_EXTTEXT : GR_TEXT);
    put_short(c, x);
    put_short(c, y);
    c->rec.x1 = x;
    c->rec.y1 = y;
    put_text(c, text, GR_TEXT_BYTES, c->rec.text, &c->rec.text_len);
    return apply(c);
}

bool gr_ctext(graph_device_context* c, const char* text, bool ext)
{
    op(c, ext ? GR_EXTCTEXT : GR_CTEXT);
    put_text(c, text, GR_TEXT_BYTES, c->rec.text, &c->rec.text_len);
    return apply(c);
}

bool gr_sleep(graph_device_context* c, int ms)
{
    op(c, GR_SLEEP);
    put_int(c, ms);
    c->rec.ms = ms;
    return apply(c);
}

bool gr_update(graph_device_context* c)
{
    op(c, GR_UPDATE);
    return apply(c);
}

bool gr_poly_begin(graph_device_context* c)
{
    // Polygons do not nest: a second begin returns false before a byte is written, so begins and
    // ends stay paired in the records. The flag is set ahead of apply, which therefore sees the
    // polygon as open.
    if (c->rec.poly_open) return false;
    c->rec.poly_open = 1;
    op(c, GR_POLYBEGIN);
    return apply(c);
}

bool gr_poly_end(graph_device_context* c)
{
    if (!c->rec.poly_open) return false;
    // Cleared before apply, so the end record is applied with the polygon already marked closed.
    c->rec.poly_open = 0;
    op(c, GR_POLYEND);
    return apply(c);
}

bool gr_object_begin(graph_device_context* c, int kind, int first, int second)
{
    // Objects follow the same rule as polygons but have their own flag, so a polygon may be opened
    // inside an object.
    if (c->rec.object_open) return false;
    c->rec.object_open = 1;
    op(c, GR_OBJECTBGN);
    put_short(c, kind);
    put_short(c, first);
    put_short(c, second);
    c->rec.object_kind = kind;
    c->rec.object_first = first;
    c->rec.object_second = second;
    return apply(c);
}

bool gr_object_end(graph_device_context* c)
{
    if (!c->rec.object_open) return false;
    c->rec.object_open = 0;
    op(c, GR_OBJECTEND);
    // The result is saved so that object_kind can be cleared afterwards; while the end record is
    // applied, the kind of the object it closes is still set.
    const bool done = apply(c);
    c->rec.object_kind = 0;
    return done;
}

bool gr_path_begin(graph_device_context* c)
{
    op(c, GR_PATHBEGIN);
    return apply(c);
}

bool gr_path_end(graph_device_context* c)
{
    op(c, GR_PATHEND);
    return apply(c);
}

bool gr_pointcloud(graph_device_context* c, int serset, int xvar, int yvar, int x1, int y1,
                   int x2, int y2)
{
    op(c, GR_POINTCLOUD);
    put_short(c, serset);
    put_short(c, xvar);
    put_short(c, yvar);
    // The corners are written as ints, where gr_rectangle writes its corners as shorts.
    put_int(c, x1);
    put_int(c, y1);
    put_int(c, x2);
    put_int(c, y2);
    c->rec.serset = serset;
    c->rec.xvar = xvar;
    c->rec.yvar = yvar;
    c->rec.x1 = x1;
    c->rec.y1 = y1;
    c->rec.x2 = x2;
    c->rec.y2 = y2;
    return apply(c);
}

// ---- state operations ----

void gr_set_byte(graph_device_context* c, int subop, int value)
{
    // Compares just the low byte, since that is what the record keeps: with 0 in the state, a
    // value of 256 counts as unchanged and writes nothing.
    if (!c->st.force && state_int(c, subop) == (value & 0xFF)) return;
    state_op(c, subop);
    put_byte(c, value);
    c->rec.ivalue = value & 0xFF;
    apply(c);
}

void gr_set_short(graph_device_context* c, int subop, int value)
{
    // These two sub-ops are written as shorts but kept as a byte, so 300 is kept as 44. The others
    // keep a signed 16-bit value, so 65535 becomes -1. The test below uses the kept form, because
    // a raw value outside the range would never match the state and would be sent again on each
    // call.
    const bool low_byte = subop == GS_TEXTTANGENT || subop == GS_ARROWFILL;
    const int kept = low_byte ? (value & 0xFF) : (int)(int16_t)(value & 0xFFFF);
    if (!c->st.force && state_int(c, subop) == kept) return;
    state_op(c, subop);
    put_short(c, value);
    c->rec.ivalue = kept;
    apply(c);
}

void gr_set_double(graph_device_context* c, int subop, double value)
{
    // The comparison is exact, so even a tiny difference is sent, and a NAN value is sent each
    // time.
    if (!c->st.force && state_double(c, subop) == value) return;
    state_op(c, subop);
    put_double(c, value);
    c->rec.value = value;
    apply(c);
}

void gr_set_rgb(graph_device_context* c, int subop, int r, int g, int b)
{
    // Any sub-op other than the line and shade colours is compared with the text colour.
    const gr_rgb cur = subop == GS_LINERGB ? c->st.linergb
                     : subop == GS_SHADERGB ? c->st.shadergb : c->st.textrgb;
    if (!c->st.force && cur.r == (r & 0xFF) && cur.g == (g & 0xFF) && cur.b == (b & 0xFF)) return;
    state_op(c, subop);
    put_byte(c, r);
    put_byte(c, g);
    put_byte(c, b);
    c->rec.r = r & 0xFF;
    c->rec.g = g & 0xFF;
    c->rec.b = b & 0xFF;
    apply(c);
}

void gr_set_symbolsize(graph_device_context* c, int size)
{
    // Has a setter of its own because the record keeps this value in size and not in ivalue, where
    // gr_set_short puts its values.
    if (!c->st.force && c->st.symbolsize == (int)(int16_t)(size & 0xFFFF)) return;
    state_op(c, GS_SYMBOLSIZE);
    put_short(c, size);
    c->rec.size = (int16_t)(size & 0xFFFF);
    apply(c);
}

void gr_set_bounds(graph_device_context* c, int subop, double lo, double hi)
{
    // Any sub-op other than GS_XBOUNDS is compared with the y range. One record carries both ends,
    // so a change of either sends the two together.
    const double clo = subop == GS_XBOUNDS ? c->st.xlo : c->st.ylo;
    const double chi = subop == GS_XBOUNDS ? c->st.xhi : c->st.yhi;
    if (!c->st.force && clo == lo && chi == hi) return;
    state_op(c, subop);
    put_double(c, lo);
    put_double(c, hi);
    c->rec.value = lo;
    c->rec.value2 = hi;
    apply(c);
}

void gr_set_textfont(graph_device_context* c, const char* font)
{
    // The name is cut before it is compared. A longer one would otherwise never equal the cut name
    // in the state and would be recorded again on each call.
    char cut[GR_FONT_BYTES];
    std::snprintf(cut, sizeof cut, "%s", font);  // at most 127 characters reach the record
    if (!c->st.force && std::strcmp(c->st.textfont, cut) == 0) return;
    state_op(c, GS_TEXTFONT);
    put_text(c, cut, GR_FONT_BYTES, c->rec.font, nullptr);
    apply(c);
}

// Unlike the other setters, makes no comparison with the current state, so each call writes a
// record.
void gr_set_linedash(graph_device_context* c, const gr_dash* d)
{
    state_op(c, GS_LINEDASH);
    int n = d->count;
    // A count of n is followed by n + 1 values: 2 sends v[0], v[1] and v[2], and 0 still sends
    // v[0]. The limit is therefore one below the array size, which keeps index n inside v.
    if (n > GR_DASH_VALUES - 1) n = GR_DASH_VALUES - 1;
    put_short(c, n);
    for (int i = 0; i <= n; i++) put_int(c, d->v[i]);
    c->rec.dash.count = n;
    for (int i = 0; i <= n; i++) c->rec.dash.v[i] = d->v[i];
    apply(c);
}

namespace {
// A commit is a state record without operands; the sub-op alone says which group of settings it
// concerns.
void commit(graph_device_context* c, int subop)
{
    state_op(c, subop);
    apply(c);
}
}  // namespace

// Writes a commit only while a line change is pending, so a call with nothing pending leaves no
// record. The setters do not call it themselves; code that changes the line width has to do so
// afterwards, as gr_arrowhead_polygon does.
void gr_pen_change(graph_device_context* c)
{
    if (c->st.line_pending) commit(c, GS_PENCHANGE);
}
void gr_shade_change(graph_device_context* c)
{
    if (c->st.shade_pending) commit(c, GS_SHADECHANGE);
}
void gr_text_change(graph_device_context* c)
{
    if (c->st.text_pending) commit(c, GS_TEXTCHANGE);
}

// ---- arrows ----

void gr_arrowhead_polygon(graph_device_context* c, const int32_t p[8])
{
    const bool filled = c->st.arrowfill != 0;
    // Read before the width is changed below, since the setter updates the state through apply.
    double width = c->st.linewidth;
    if (filled) {
        // With so thin a line the outline adds next to nothing to the filled shape. The pen change
        // has to come before the polygon is opened, so that the outline is drawn with it.
        gr_set_double(c, GS_LINEWIDTH, 0.000001);
        gr_pen_change(c);
        gr_poly_begin(c);
    }
    gr_moveto(c, p[0], p[1]);
    gr_lineto(c, p[2], p[3]);
    gr_lineto(c, p[4], p[5]);
    gr_lineto(c, p[6], p[7]);
    if (filled) {
        gr_poly_end(c);
        // Puts the caller's line width back and commits it, so that lines drawn after the head
        // look as before.
        gr_set_double(c, GS_LINEWIDTH, width);
        gr_pen_change(c);
    } else {
        // With no polygon to close the shape, the open head needs a fourth line back to its tip.
        gr_lineto(c, p[0], p[1]);
    }
}

namespace {
// Rounds halves upwards for either sign: 2.5 gives 3 and -2.5 gives -2.
int dround(double v) { return (int)std::floor(v + 0.5); }
}  // namespace

// Builds a head with its tip at (tx, ty), pointing away from (ex, ey), the other end of the line.
// The corners run tip, wing, notch, wing; arrowlength sets how far back the wings lie and
// arrowblength how far back the notch lies. All of it is worked out in user coordinates and
// converted to device units at the end.
void gr_arrowhead_at(graph_device_context* c, double tx, double ty, double ex, double ey)
{
    const double L = c->st.arrowlength, W = c->st.arrowwidth, B = c->st.arrowblength;
    double pts[8];
    const double d = std::hypot(ex - tx, ey - ty);
    pts[0] = tx;
    pts[1] = ty;
    // A line of no length has no direction and would mean a division by zero below, so a fixed
    // head along the y axis is used, its wings W / 4 to each side.
    if (d == 0) {
        pts[2] = tx - W / 4;
        pts[3] = ty - L;
        pts[4] = tx;
        pts[5] = ty - B;
        pts[6] = tx + W / 4;
        pts[7] = ty - L;
    } else {
        // Steps back from the tip along the line, by L to the middle between the wings and by B to
        // the notch. With the tip at (0, 0), the other end at (10, 0), L 4, W 2 and B 3, that
        // gives (4, 0) and (3, 0); f is then 1 / 4 = 0.25, and the wings are (4, 1) and (4, -1), W
        // apart.
        const double px = tx + (ex - tx) * L / d, py = ty + (ey - ty) * L / d;
        const double kx = tx + (ex - tx) * B / d, ky = ty + (ey - ty) * B / d;
        const double e = std::hypot(px - tx, py - ty);
        // With an arrow length of 0 the point p falls on the tip; f of 0 avoids the division and
        // puts both wings there too.
        const double f = e ? (W / 2) / e : 0;
        pts[2] = px + f * (ty - py);
        pts[3] = py + f * (px - tx);
        pts[4] = kx;
        pts[5] = ky;
        pts[6] = px + f * (py - ty);
        pts[7] = py + f * (tx - px);
    }
    int32_t dev[8];
    for (int i = 0; i < 8; i += 2) {
        dev[i] = dround(gr_user_to_device_x(pts[i], c));
        dev[i + 1] = dround(gr_user_to_device_y(pts[i + 1], c));
    }
    gr_arrowhead_polygon(c, dev);
}

void gr_line_arrow(graph_device_context* c, double x1, double y1, double x2, double y2)
{
    // Kept because the end point is needed twice, for the line and for the move back after a head.
    const int dx2 = dround(gr_user_to_device_x(x2, c)), dy2 = dround(gr_user_to_device_y(y2, c));
    gr_moveto(c, dround(gr_user_to_device_x(x1, c)), dround(gr_user_to_device_y(y1, c)));
    gr_lineto(c, dx2, dy2);
    // 1 puts a head at the first end, 2 at the second and 3 at both; any other value draws the
    // bare line. The ends are swapped in the second call because the tip is passed first.
    const int where = c->st.arrowline;
    if (where == 1 || where == 3) gr_arrowhead_at(c, x1, y1, x2, y2);
    if (where == 2 || where == 3) gr_arrowhead_at(c, x2, y2, x1, y1);
    // Drawing a head moves the current position, so for one head it is put back to the end of the
    // line. With heads at both ends it stays where the second head left it.
    if (where == 1 || where == 2) gr_moveto(c, dx2, dy2);
}

// ---- serset plot records: the device draws the whole series from the serset ----

namespace {
// Writes the start shared by the plot records, the opcode and three shorts, and sets the matching
// fields. It does not apply the record, so callers can add their own operands first.
void serset_head(graph_device_context* c, int opcode, int serset, int xvar, int yvar)
{
    op(c, opcode);
    put_short(c, serset);
    put_short(c, xvar);
    put_short(c, yvar);
    c->rec.serset = serset;
    c->rec.xvar = xvar;
    c->rec.yvar = yvar;
}
}  // namespace

bool gr_scatter(graph_device_context* c, int serset, int xvar, int yvar)
{
    serset_head(c, GR_SCATTER, serset, xvar, yvar);
    return apply(c);
}

bool gr_scatterline(graph_device_context* c, int serset, int xvar, int yvar)
{
    serset_head(c, GR_SCATTERLINE, serset, xvar, yvar);
    return apply(c);
}

bool gr_scattervalue(graph_device_context* c, int serset, int xvar, int yvar, int labelvar,
                     const char* format, bool ext)
{
    // ext changes nothing but the opcode; the operands are the same for both forms.
    serset_head(c, ext ? GR_EXTSCATTERVALUE : GR_SCATTERVALUE, serset, xvar, yvar);
    put_short(c, labelvar);
    c->rec.labelvar = labelvar;
    put_text(c, format, GR_FORMAT_BYTES, c->rec.format, nullptr);
    return apply(c);
}

bool gr_scatterlabel(graph_device_context* c, int serset, int xvar, int yvar, int labelvar,
                     int32_t label_object, bool ext)
{
    serset_head(c, ext ? GR_EXTSCATTERLABEL : GR_SCATTERLABEL, serset, xvar, yvar);
    put_short(c, labelvar);
    // Written as an int to carry the full 32-bit value, unlike the variable numbers before it,
    // which go out as shorts.
    put_int(c, label_object);
    c->rec.labelvar = labelvar;
    c->rec.label_object = label_object;
    return apply(c);
}

bool gr_scatterweight(graph_device_context* c, int serset, int xvar, int yvar, int weightvar,
                      double scale)
{
    serset_head(c, GR_SCATTERWEIGHT, serset, xvar, yvar);
    put_short(c, weightvar);
    put_double(c, scale);
    c->rec.weightvar = weightvar;
    c->rec.weight_scale = scale;
    return apply(c);
}
