// Replay of old-format and as-is .gph record streams.
#include "graphics/render/oldgraph/gph_play.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/commands/gdi.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

// Buffered reading of one stream; a read past the end sets failed.
struct gph_reader {
    // Borrowed from the play context; the reader never closes it.
    int fd;
    bool swap;       // multi-byte values are stored reversed
    // Stays set once set. The readers hand back zeros at the end of the file, so callers must look
    // at this flag before they use a value.
    bool failed;     // the file ended, or a field does not fit the reader
    int pos, len;    // next byte and bytes held in buf
    unsigned char buf[GPH_READ_BUF];
};

// n bytes as the file holds them.
bool rd_bytes(gph_reader* r, unsigned char* out, int n)
{
    for (int i = 0; i < n; i++) {
        if (r->pos == r->len) {
            // A stream that has failed is not read again once its buffer is used up. End of file
            // and a read error are treated alike.
            const long got = r->failed ? 0 : plat_read(r->fd, r->buf, sizeof r->buf);
            if (got <= 0) {
                r->failed = true;
                // Clears the whole field, including bytes already copied, so a number cut off by
                // the end of the file never comes through half filled.
                std::memset(out, 0, (size_t)n);
                return false;
            }
            r->pos = 0;
            r->len = (int)got;
        }
        out[i] = r->buf[r->pos++];
    }
    return true;
}

// One number of n bytes (a short, an int or a double), turned round when
// the file's byte order is not this machine's; texts are read as bytes.
bool rd_take(gph_reader* r, unsigned char* out, int n)
{
    if (!rd_bytes(r, out, n)) return false;
    // A reversed short stored as 01 02 becomes 02 01. Single bytes have no order and are left
    // alone.
    if (r->swap && n > 1)
        for (int i = 0, j = n - 1; i < j; i++, j--) {
            const unsigned char t = out[i];
            out[i] = out[j];
            out[j] = t;
        }
    return true;
}

int rd_byte(gph_reader* r)
{
    unsigned char b = 0;
    rd_bytes(r, &b, 1);
    return b;
}

int rd_short(gph_reader* r)
{
    // Sixteen signed bits, so stored FF FF reads as -1 and coordinates left of or above the origin
    // keep their sign.
    int16_t v = 0;
    rd_take(r, (unsigned char*)&v, 2);
    return v;
}

int32_t rd_int(gph_reader* r)
{
    int32_t v = 0;
    rd_take(r, (unsigned char*)&v, 4);
    return v;
}

double rd_double(gph_reader* r)
{
    double v = 0;
    rd_take(r, (unsigned char*)&v, 8);
    return v;
}

// A text of n bytes into dst (cap bytes): a count the buffer cannot hold
// marks the stream damaged and reads nothing.
void rd_text(gph_reader* r, int n, char* dst, int cap)
{
    dst[0] = 0;
    // cap includes the terminator, so the longest text is cap - 1 bytes. Negative counts can come
    // from a signed short and are refused with the oversized ones.
    if (n < 0 || n >= cap) {
        r->failed = true;
        return;
    }
    rd_bytes(r, (unsigned char*)dst, n);
    dst[n] = 0;
}

// The end of a damaged stream: the message and 692.
int damaged() { return gr_gph_error(nullptr, 691); }

// A stream that draws before the record that sets its graph up is no graph
// file: the file layer's message and 610.
int not_a_graph(const gph_play_ctx* p)
{
    file_msg_standard(p->name[0] ? p->name : nullptr, "not Orvex format");
    return 610;
}

// Records of the record reader that draw (or open and close what is drawn).
bool record_draws(int op)
{
    // Sleep, update and state records fall inside these ranges but are left out, so a stream may
    // hold them ahead of its begin record.
    return (op >= GR_LINE && op <= GR_OVAL && op != GR_SLEEP && op != GR_UPDATE) ||
           (op >= GR_BEZIER && op <= GR_OBJECTEND) ||
           (op >= GR_PATHBEGIN && op <= GR_EXTSCATTERLABEL && op != GR_STATE);
}

// A value format read from a file, checked as the language checks one.

// ---- the embedded mapping ----

struct gph_map {
    gph_play_ctx* p;
    gph_reader* r;
    // Taken again when a full replay opens its graph, since the context then changes.
    int dx, dy;  // extents of the current device context
    bool begun;   // the file's begin record (version 1: its extents) has come
    // Tells gph_play that a replay which stops early has a graph of its own to end.
    bool opened;  // a full replay opened its graph
};

// Embedded replays need the source extents before any value is mapped.
bool extents_ok(gph_map* m)
{
    // Sizes are divided by these extents, so a zero or negative one marks the stream as damaged.
    // The caller's loop then stops at its next test of failed.
    if (m->p->er > 0 && m->p->ec > 0) return true;
    m->r->failed = true;
    return false;
}

// A newer point: two shorts or two ints (x first).
void rd_point(gph_map* m, bool ints, int32_t* x, int32_t* y)
{
    // x and y are read in separate statements because the stream order matters and the order of
    // function arguments is not fixed.
    const int32_t vx = ints ? rd_int(m->r) : rd_short(m->r);
    const int32_t vy = ints ? rd_int(m->r) : rd_short(m->r);
    *x = vx;
    *y = vy;
    // A full replay keeps the file's values and never looks at the extents. An embedded one maps
    // the point through the target rectangle to the device.
    if (!m->p->full && extents_ok(m)) gph_map_point(m->p, m->dx, m->dy, vx, vy, x, y);
    // The current point is kept in mapped coordinates, the same ones that are passed on to the
    // drawing calls.
    m->p->cur_x = *x;
    m->p->cur_y = *y;
}

int32_t map_hlen(gph_map* m, int32_t v)
{
    if (m->p->full || !extents_ok(m)) return v;
    // Two steps: from the file's columns to the target rectangle, then from grid columns to device
    // units. With ec 32000 and w 16000, a length of 100 is 50 grid columns before the device step.
    return gph_scale(gph_scale(v, m->p->w, m->p->ec), m->dx, G7_COLS);
}

double map_vsize(gph_map* m, double v)
{
    if (m->p->full || !extents_ok(m)) return v;
    // Text sizes and line widths follow the height of the target and stay fractional, unlike the
    // rounded lengths of map_hlen.
    return v * m->p->h / m->p->er * m->dy / G7_ROWS;
}

// A version-1 point: row then column, mapped into the target rectangle.
void rd_v1_point(gph_map* m, int* row, int* col)
{
    // Version 1 stores the row first, the reverse of the later records.
    const int a = rd_short(m->r), b = rd_short(m->r);
    *row = a;
    *col = b;
    // Only the step into the target rectangle is made here: the gr_graph7 calls that receive these
    // points work in grid units, so no device scaling and no vertical flip is applied.
    if (!m->p->full && extents_ok(m)) {
        *row = m->p->r0 + gph_scale(a, m->p->h, m->p->er);
        *col = m->p->c0 + gph_scale(b, m->p->w, m->p->ec);
    }
    m->p->cur_y = *row;
    m->p->cur_x = *col;
}

int32_t v1_cols(gph_map* m, int32_t v)
{
    if (m->p->full || !extents_ok(m)) return v;
    return gph_scale(v, m->p->w, m->p->ec);
}

int32_t v1_rows(gph_map* m, int32_t v)
{
    if (m->p->full || !extents_ok(m)) return v;
    return gph_scale(v, m->p->h, m->p->er);
}

void refresh_extents(gph_map* m)
{
    const graph_device_context* c = gr_current_context;
    // Without a context the grid itself serves as the device, so the extents are never left unset.
    m->dx = c ? c->st.xextent : G7_COLS;
    m->dy = c ? c->st.yextent : G7_ROWS;
}

// ---- the version-1 reader ----

// Opcodes of version-1 records (the extents record 0 included).
bool v1_known(int op)
{
    // Separates a known record that comes too early, which makes the file no graph, from an opcode
    // the reader does not know, which play_v1 answers with 1.
    return op == 0 || (op >= 32 && op <= 48) || op == 64 || op == 65 || (op >= 80 && op <= 96) ||
           op == 104 || op == 112 || op == 113;
}

int play_v1(gph_map* m)
{
    gph_reader* r = m->r;
    char text[256];
    for (;;) {
        const int op = rd_byte(r);
        // Tested before the opcode is used, because a failed read gives 0, which is also the
        // opcode of the extents record.
        if (r->failed) return damaged();
        // Comes before the break test, so a stream that has reached its end returns 0 even with a
        // break pending.
        if (op == 15) return 0;
        if (g_break.pending) return g_break.pending;
        int a1 = 0, b1 = 0, a2 = 0, b2 = 0;
        // Coordinates mean nothing until the extents are known, so the first known record has to
        // be record 0.
        if (!m->begun && v1_known(op) && op != 0) return not_a_graph(m->p);
        if (op == 0) {
            // Rows come before columns here, while the begin record of the later formats stores
            // columns first.
            m->p->er = rd_short(r);
            m->p->ec = rd_short(r);
            m->begun = true;
        } else if (op >= 32 && op <= 47) {
            rd_v1_point(m, &a1, &b1);
            // The symbol is part of the opcode: 32 to 47 are symbols 0 to 15 at the fixed size
            // 166, and 80 to 95 are the same symbols with a stored size. Opcode 35 draws symbol 3.
            if (!r->failed) gr_graph7_marker(a1, b1, 166, op - 32);
        } else if (op == 48) {
            rd_v1_point(m, &a1, &b1);
            rd_v1_point(m, &a2, &b2);
            // The byte after the two points is not used, but it has to be read or the next opcode
            // would be taken from it.
            rd_byte(r);
            if (!r->failed) gr_graph7_line(a1, b1, a2, b2);
        } else if (op == 64) {
            rd_v1_point(m, &a1, &b1);
            const int orient = rd_byte(r), align = rd_byte(r), n = rd_byte(r);
            // A one-byte count is at most 255, so with its terminator the text just fits the
            // 256-byte buffer.
            rd_text(r, n, text, sizeof text);
            // The alignment is an unsigned byte in the file, so 255 stands for -1.
            if (!r->failed) gr_graph7_text(align == 255 ? -1 : align, text, a1, b1, orient);
        } else if (op == 65) {
            const int a = rd_short(r), b = rd_short(r);
            if (!r->failed) {
                // Height follows the vertical scale and width the horizontal one, so text is
                // stretched with the target when its proportions differ from the file's.
                g_graph7.text_height = v1_rows(m, a);
                g_graph7.text_width = v1_cols(m, b);
            }
        } else if (op >= 80 && op <= 95) {
            rd_v1_point(m, &a1, &b1);
            const int size = rd_short(r);
            if (!r->failed) gr_graph7_marker(a1, b1, v1_cols(m, size), op - 80);
        } else if (op == 96) {
            rd_v1_point(m, &a1, &b1);
            rd_v1_point(m, &a2, &b2);
            const int shade = rd_byte(r);
            if (!r->failed) gr_graph7_box(shade, a1, b1, a2, b2);
        } else if (op == 104) {
            rd_v1_point(m, &a1, &b1);
            const int radius = rd_short(r), ang1 = rd_short(r), ang2 = rd_short(r);
            const int shade = rd_byte(r);
            if (!r->failed) gr_graph7_arc(shade, a1, b1, v1_cols(m, radius), ang1, ang2);
        } else if (op == 112) {
            const int pen = rd_byte(r);
            if (!r->failed) gr_graph7_pen(pen);
        } else if (op == 113) {
            rd_v1_point(m, &a1, &b1);
            rd_v1_point(m, &a2, &b2);
            if (!r->failed) gr_graph7_erase_box(a1, b1, a2, b2);
        } else {
            // Without knowing the opcode its length is unknown too, so there is no way to find the
            // next record.
            return 1;
        }
        // Catches a stream that ended inside the fields of a record; the drawing call has been
        // skipped by then.
        if (r->failed) return damaged();
    }
}

// ---- the record reader ----

// One state record (148): its sub-operation and fields, applied by the rules
// of full and embedded replays.
void play_state(gph_map* m, graph_device_context* c)
{
    // The fields of a sub-operation are read even when its value is not applied or no context
    // exists, because the next record starts right behind them. Anything added here has to keep to
    // that.
    gph_reader* r = m->r;
    const bool full = m->p->full != 0;
    const int sub = rd_byte(r);
    switch (sub) {
    case GS_SYMBOL: case GS_SHADEPATTERN: case GS_TEXTHALIGN: case GS_TEXTVALIGN:
    case GS_CONNECT_TYPE: case GS_CONNECT_MISSING: case GS_XTRANSFORM: case GS_YTRANSFORM:
    case GS_TEXTORIENT: {
        const int v = rd_byte(r);
        if (!r->failed && c) gr_set_byte(c, sub, v);
        break;
    }
    case GS_NATURALLY_WHITE: case GS_OLDPENS: {
        const int v = rd_byte(r);
        // Applied only in an embedded replay; a full one reads the byte and drops it, as it does
        // for the pen record below.
        if (!r->failed && c && !full) gr_set_byte(c, sub, v);
        break;
    }
    case GS_PEN: {
        const int v = rd_byte(r);
        if (!r->failed && c && !full) gr_graph7_pen(v);
        break;
    }
    case GS_LINERGB: case GS_SHADERGB: case GS_TEXTRGB: {
        const int red = rd_byte(r), green = rd_byte(r), blue = rd_byte(r);
        if (!r->failed && c) gr_set_rgb(c, sub, red, green, blue);
        break;
    }
    case GS_SYMBOLSIZE: {
        const int v = rd_short(r);
        // A symbol size is a horizontal length, so it shrinks with the target's width.
        if (!r->failed && c) gr_set_symbolsize(c, map_hlen(m, v));
        break;
    }
    case GS_TEXTANGLE: case GS_TEXTTANGENT: case GS_ARROWFILL: case GS_ARROWCURVE:
    case GS_ARROWLINE: {
        const int v = rd_short(r);
        if (!r->failed && c) gr_set_short(c, sub, v);
        break;
    }
    case GS_TEXTSIZE: case GS_LINEWIDTH: {
        const double v = rd_double(r);
        // Both are heights to the mapping and are scaled by the target's rows.
        if (!r->failed && c) gr_set_double(c, sub, map_vsize(m, v));
        break;
    }
    case GS_XALPHA: case GS_XBETA: case GS_YALPHA: case GS_YBETA: case GS_GBETA: {
        const double v = rd_double(r);
        // The axis transforms are taken over only when the replay owns the graph. Embedded, they
        // are read past and the context keeps its own.
        if (!r->failed && c && full) gr_set_double(c, sub, v);
        break;
    }
    case GS_SHADELEVEL: case GS_JITTER: case GS_JITTERSEED: case GS_ARROWLENGTH:
    case GS_ARROWBLENGTH: case GS_ARROWWIDTH: {
        const double v = rd_double(r);
        if (!r->failed && c) gr_set_double(c, sub, v);
        break;
    }
    case GS_XBOUNDS: case GS_YBOUNDS: {
        const double lo = rd_double(r), hi = rd_double(r);
        if (!r->failed && c) gr_set_bounds(c, sub, lo, hi);
        break;
    }
    case GS_LINEDASH: {
        const int n = rd_short(r);
        if (r->failed) break;
        // The count is the index of the last value, not the number of them, so n + 1 values
        // follow. A count of 3 reads v[0] to v[3], and n has to stay below the array size.
        if (n < 0 || n >= GR_DASH_VALUES) {  // more values than the pattern holds
            r->failed = true;
            break;
        }
        gr_dash d{};
        d.count = n;
        for (int i = 0; i <= n; i++) d.v[i] = rd_int(r);
        if (!r->failed && c) gr_set_linedash(c, &d);
        break;
    }
    case GS_TEXTFONT: {
        char font[GR_FONT_BYTES];
        rd_text(r, rd_short(r), font, sizeof font);
        if (!r->failed && c) gr_set_textfont(c, font);
        break;
    }
    case GS_PENCHANGE: if (c) gr_pen_change(c); break;
    case GS_SHADECHANGE: if (c) gr_shade_change(c); break;
    case GS_TEXTCHANGE: if (c) gr_text_change(c); break;
    default: break;  // 34, 35 and unknown sub-operations carry nothing
    }
}

// Returns 0 at the end record, a break or error code otherwise. Unlike play_v1 it steps over an
// unknown opcode as a single byte and goes on.
int play_records(gph_map* m)
{
    gph_reader* r = m->r;
    gph_play_ctx* p = m->p;
    char text[GR_TEXT_BYTES];
    char format[GR_FORMAT_BYTES];
    for (;;) {
        const int op = rd_byte(r);
        if (r->failed) return damaged();
        if (op == GR_END) {
            graph_device_context* c = gr_current_context;
            // Only a full replay ends the graph. An embedded one leaves the context open for
            // whoever is drawing around it.
            if (p->full && !g_break.pending && c) {
                gr_end(c);
                gr_device_end(c);
                // Cleared so that nothing takes the ended context for a live one.
                gr_current_context = nullptr;
            }
            return 0;
        }
        if (g_break.pending) return g_break.pending;
        // The counterpart of the test in play_v1: without a begin record there are no extents to
        // map with and, in a full replay, no graph to draw in.
        if (!m->begun && record_draws(op)) return not_a_graph(p);
        // Fetched again for each record, because the begin record of a full replay puts a new
        // context in place.
        graph_device_context* c = gr_current_context;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        switch (op) {
        case GR_BEGIN: {
            const int e1 = rd_short(r), e2 = rd_short(r);
            const double w = rd_double(r), h = rd_double(r);
            const int red = rd_byte(r), green = rd_byte(r), blue = rd_byte(r);
            if (r->failed) break;
            // The extents are stored in both kinds of replay; the size in inches and the
            // background colour matter only when a graph is opened.
            p->ec = e1;
            p->er = e2;
            m->begun = true;
            if (p->full) {
                // a graph size no graph can be opened with: the stream is damaged
                if (!(w >= GR_GRAPH_INCHES_MIN && w <= GR_GRAPH_INCHES_MAX &&
                      h >= GR_GRAPH_INCHES_MIN && h <= GR_GRAPH_INCHES_MAX)) {
                    // A NaN width or height ends here as well, since each comparison with it is
                    // false.
                    r->failed = true;
                    break;
                }
                const int rc = gdi_open_graph(red, green, blue, 0, 1, w, h, nullptr);
                if (rc) return rc;
                m->opened = true;
                // The mapping extents were taken before this graph existed, so they are brought up
                // to date with its context.
                refresh_extents(m);
            }
            break;
        }
        case GR_LINE: case GR_RECTANGLE: case GR_OVAL:
            rd_point(m, false, &x1, &y1);
            rd_point(m, false, &x2, &y2);
            // Tested after both points, so that the whole record is consumed even when there is
            // nothing to draw on.
            if (r->failed || !c) break;
            if (op == GR_LINE) gr_line(c, x1, y1, x2, y2);
            else if (op == GR_RECTANGLE) gr_rectangle(c, x1, y1, x2, y2);
            else gr_oval(c, x1, y1, x2, y2);
            break;
        case GR_LINETO: case GR_MOVETO: case GR_POINT: case GR_RLINETO: case GR_RMOVETO:
            rd_point(m, false, &x1, &y1);
            if (r->failed || !c) break;
            if (op == GR_LINETO) gr_lineto(c, x1, y1);
            else if (op == GR_MOVETO) gr_moveto(c, x1, y1);
            else if (op == GR_POINT) gr_point(c, x1, y1);
            else if (op == GR_RLINETO) gr_rlineto(c, x1, y1);
            else gr_rmoveto(c, x1, y1);
            break;
        case GR_SLEEP: {
            const int ms = rd_int(r);
            if (!r->failed && c) gr_sleep(c, ms);
            break;
        }
        case GR_UPDATE: if (c) gr_update(c); break;
        case GR_CPOINT: if (c) gr_cpoint(c); break;
        case GR_POLYBEGIN: if (c) gr_poly_begin(c); break;
        case GR_POLYEND: if (c) gr_poly_end(c); break;
        case GR_OBJECTEND: if (c) gr_object_end(c); break;
        case GR_PATHBEGIN: if (c) gr_path_begin(c); break;
        case GR_PATHEND: if (c) gr_path_end(c); break;
        case GR_CTEXT: case GR_EXTCTEXT:
            rd_text(r, rd_short(r), text, sizeof text);
            if (!r->failed && c) gr_ctext(c, text, op == GR_EXTCTEXT);
            break;
        case GR_SIZEDPOINT: {
            rd_point(m, false, &x1, &y1);
            const int size = rd_short(r);
            if (!r->failed && c) gr_sizedpoint(c, x1, y1, map_hlen(m, size));
            break;
        }
        case GR_BEZIER: case GR_CURVETO: case GR_RCURVETO: {
            // Room for the four points of a bezier as x and y pairs; a curve record fills only the
            // first six.
            int32_t v[8];
            const int n = op == GR_BEZIER ? 4 : 3;
            for (int i = 0; i < n; i++) rd_point(m, true, &v[2 * i], &v[2 * i + 1]);
            if (r->failed || !c) break;
            if (op == GR_BEZIER) gr_bezier(c, v);
            else gr_curveto(c, v, op == GR_RCURVETO);
            break;
        }
        case GR_OBJECTBGN: {
            const int kind = rd_short(r), first = rd_short(r), second = rd_short(r);
            if (!r->failed && c) gr_object_begin(c, kind, first, second);
            break;
        }
        case GR_POINTCLOUD: {
            // The leading numbers are passed on untouched. Only the two corner points after them
            // are coordinates, stored as ints and mapped.
            const int s = rd_short(r), xv = rd_short(r), yv = rd_short(r);
            rd_point(m, true, &x1, &y1);
            rd_point(m, true, &x2, &y2);
            if (!r->failed && c) gr_pointcloud(c, s, xv, yv, x1, y1, x2, y2);
            break;
        }
        case GR_SCATTER: case GR_SCATTERLINE: {
            const int s = rd_short(r), xv = rd_short(r), yv = rd_short(r);
            if (r->failed || !c) break;
            if (op == GR_SCATTER) gr_scatter(c, s, xv, yv);
            else gr_scatterline(c, s, xv, yv);
            break;
        }
        case GR_STATE: play_state(m, c); break;
        case GR_TEXT: case GR_EXTTEXT:
            rd_point(m, false, &x1, &y1);
            rd_text(r, rd_short(r), text, sizeof text);
            if (!r->failed && c) gr_text(c, x1, y1, text, op == GR_EXTTEXT);
            break;
        case GR_PIESLICE: {
            rd_point(m, false, &x1, &y1);
            const int radius = rd_short(r);
            const double a1 = rd_double(r), a2 = rd_double(r);
            // The radius is mapped by width alone, and the angles need no mapping.
            if (!r->failed && c) gr_pieslice(c, x1, y1, map_hlen(m, radius), a1, a2);
            break;
        }
        case GR_SCATTERVALUE: case GR_EXTSCATTERVALUE: {
            const int s = rd_short(r), xv = rd_short(r), yv = rd_short(r), lv = rd_short(r);
            rd_text(r, rd_short(r), format, sizeof format);
            // The format comes from the file, so it is checked before anything is formatted with
            // it. A bad one stops the replay with a code of its own instead of the damaged-stream
            // message.
            if (!r->failed && !gr_value_format_ok(format)) return rc_message(RC_BAD_FORMAT);
            if (!r->failed && c) gr_scattervalue(c, s, xv, yv, lv, format, op == GR_EXTSCATTERVALUE);
            break;
        }
        case GR_SCATTERLABEL: case GR_EXTSCATTERLABEL: {
            const int s = rd_short(r), xv = rd_short(r), yv = rd_short(r), lv = rd_short(r);
            const int32_t obj = rd_int(r);
            if (!r->failed && c) gr_scatterlabel(c, s, xv, yv, lv, obj, op == GR_EXTSCATTERLABEL);
            break;
        }
        case GR_SCATTERWEIGHT: {
            const int s = rd_short(r), xv = rd_short(r), yv = rd_short(r), wv = rd_short(r);
            const double scale = rd_double(r);
            // The scale factor goes through unmapped, even in an embedded replay.
            if (!r->failed && c) gr_scatterweight(c, s, xv, yv, wv, scale);
            break;
        }
        default: break;  // no record kind: the opcode byte alone
        }
        // One test for all records: the cases above leave the switch early when a field fails and
        // rely on this to end the replay.
        if (r->failed) return damaged();
    }
}

}  // namespace

// A coordinate worked out in 64 bits, held to the 32-bit range: a point of a
// crafted file far off the picture stays off it on its own side.
static int32_t hold32(int64_t v)
{
    return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

int32_t gph_scale(int64_t v, int64_t l, int64_t e)
{
    if (e == 0) return 0;
    // Computes v * l / e rounded to the nearest integer by doubling, adding one and halving: 5 * 3
    // / 2 is 7.5, worked out as (15 + 1) / 2 = 8. An extent of zero gives 0.
    return hold32((2 * v * l / e + 1) / 2);
}

void gph_map_point(const gph_play_ctx* p, int dx, int dy, int32_t x, int32_t y, int32_t* ox,
                   int32_t* oy)
{
    // From the file's columns into the target rectangle, then from grid columns to device units.
    // The sum is 64-bit because an extreme point may already sit at the 32-bit limit.
    const int64_t col = (int64_t)p->c0 + gph_scale(x, p->w, p->ec);
    *ox = gph_scale(col, dx, G7_COLS);
    // File y counts upward and grid rows count downward, so this is the point's row from the top:
    // y of 0 gives r0 + h, the bottom of the rectangle, and y equal to er gives r0. The next line
    // turns it upward again, so row 0 comes out at dy.
    const int64_t d = (int64_t)p->r0 + p->h - gph_scale(y, p->h, p->er);
    *oy = hold32(dy + (2 * (-d) * dy / G7_ROWS + 1) / 2);
}

// Starts at the descriptor's current position, which has to be just past the four header bytes.
// The descriptor is left open for the caller.
int gph_play(gph_play_ctx* p)
{
    gph_reader r;
    r.fd = p->fd;
    // Any byte order mark other than the little-endian one makes the reader reverse its numbers.
    r.swap = p->byte_order != GPH_LITTLE_ENDIAN;
    r.failed = false;
    r.pos = r.len = 0;
    gph_map m{p, &r, G7_COLS, G7_ROWS, false, false};
    refresh_extents(&m);
    switch (p->version) {
    // Version 1 never opens a graph itself; it draws through the gr_graph7 calls into what is
    // already set up, so there is nothing to end here.
    case 1: return play_v1(&m);
    case 2: case 3: case 4: case 8: case 33: case 34: {
        const int rc = play_records(&m);
        // a full replay stopped early still ends the graph it began, with
        // what was drawn so far
        if (rc && m.opened && gr_current_context) gdi_end_graph();
        return rc;
    }
    default: return 1;
    }
}
