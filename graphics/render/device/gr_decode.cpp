// Device contexts: reset, apply, decode and replay of graph records.
#include <cstdio>
#include <cstring>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/device/gr_serset_walk.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

// Decodes a graph stream one record at a time, folds each record into the drawing state and hands
// it to a device callback. gr_decode_record reads a record's fields into ctx->rec, and
// gr_apply_record then updates ctx->st before the callback runs, so the device sees the new state.
// A result of 0 means go on, 1 means the device has finished, and other values are errors that
// gr_replay passes to gr_gph_error for a message and a return code. The size reader uses the same
// decoder but stops at the begin record. Fields in ctx->rec persist between records, so a record
// that lacks a field leaves the earlier value there.
graph_device_context* gr_current_context = nullptr;

// Runs when a context is set up and again at each begin record, so settings from one graph do not
// carry into the next. A field not assigned here keeps its value: textfont is one, which is why
// gr_context_init empties it separately.
void gr_reset_state(graph_device_context* ctx)
{
    gr_draw_state& s = ctx->st;
    s.xextent = s.yextent = 0;
    s.xalpha = 0;
    s.xbeta = 1;
    s.yalpha = 0;
    s.ybeta = 1;
    s.gbeta = 1;
    s.jitter = s.jitterseed = 0;
    s.xlo = 0;
    s.xhi = 1;
    s.ylo = 0;
    s.yhi = 1;
    s.symbol = 255;
    s.symbolsize = 166;
    s.width = 6;
    s.height = 4;
    s.pen = 0;
    s.connect_type = 1;
    s.connect_missing = 0;
    s.linewidth = 1;
    s.linergb = {128, 128, 128};
    s.linedash.count = 0;
    s.linedash.v[0] = 0;
    // The pen, shade and text settings start as pending; a change record for each clears its flag.
    s.line_pending = 1;
    s.shadergb = {128, 128, 128};
    s.shadelevel = -1;
    s.shadepattern = 0;
    s.shade_pending = 1;
    s.textrgb = {128, 128, 128};
    s.textsize = 12;
    s.textangle = 0;
    s.texthalign = s.textvalign = 0;
    s.text_pending = 1;
    s.background = {0, 0, 0};
    s.no_record = 0;
    s.call_device = 1;
    s.texttangent = 0;
    s.arrowlength = 800;
    s.arrowwidth = 200;
    s.arrowblength = 800;
    s.arrowfill = 1;
    s.arrowcurve = 3;
    s.arrowline = 3;
    s.textorient = 0;
    // Every level returns to the same entry, so pens and shades set for an earlier graph are
    // dropped.
    for (int i = 0; i < GR_CONTOUR_LEVELS; i++) {
        ctx->cpens[i] = {-1, 128, 128, 128, -1, -1};
        ctx->cshades[i] = {128, 128, 128, -1, 0, 1};
    }
}

void gr_context_init(graph_device_context* ctx)
{
    ctx->kind = 2;
    ctx->has_window = 0;
    ctx->back = nullptr;
    ctx->menu_id = 0;
    ctx->name[0] = 0;
    ctx->callback = nullptr;
    ctx->callback_data = nullptr;
    ctx->graph_complete = 0;
    // The default callback receives the context itself as its data, because gr_replay passes
    // default_data whenever the caller gives no callback.
    ctx->default_data = ctx;
    ctx->number = -1;
    ctx->list.fd = -1;
    ctx->st.textfont[0] = 0;
    gr_reset_state(ctx);
    // The scheme is loaded after the reset, which would otherwise overwrite any drawing state the
    // scheme sets.
    gr_load_scheme(ctx);
}

// Returns true only when the callback says it has finished. GR_END has no case of its own here, so
// ending a replay is up to the device.
bool gr_apply_record(graph_device_context* ctx)
{
    gr_record& r = ctx->rec;
    gr_draw_state& s = ctx->st;
    if (r.opcode == GR_BEGIN) {
        // The reset has to come first, because it zeroes the extents and sets default sizes and
        // background that the begin record then replaces.
        gr_reset_state(ctx);
        s.xextent = r.xextent;
        s.yextent = r.yextent;
        s.width = r.width;
        s.height = r.height;
        s.background = {r.r, r.g, r.b};
    } else if (r.opcode == GR_STATE) {
        switch (r.subop) {
        case GS_SYMBOL: s.symbol = (uint8_t)r.ivalue; break;
        case GS_SYMBOLSIZE: s.symbolsize = r.size; break;
        // Setters raise a pending flag and the matching change record clears it. For a colour, a
        // width and then GS_PENCHANGE, line_pending goes 1, 1, 0, so several settings can be
        // gathered before the pen is taken as changed.
        case GS_PEN: s.pen = r.ivalue; s.line_pending = 1; break;
        case GS_LINERGB: s.linergb = {r.r, r.g, r.b}; s.line_pending = 1; break;
        case GS_PENCHANGE: s.line_pending = 0; break;
        case GS_SHADERGB: s.shadergb = {r.r, r.g, r.b}; s.shade_pending = 1; break;
        case GS_SHADELEVEL: s.shadelevel = r.value; s.shade_pending = 1; break;
        case GS_SHADEPATTERN: s.shadepattern = (uint8_t)r.ivalue; s.shade_pending = 1; break;
        case GS_SHADECHANGE: s.shade_pending = 0; break;
        case GS_TEXTRGB: s.textrgb = {r.r, r.g, r.b}; s.text_pending = 1; break;
        case GS_TEXTSIZE: s.textsize = r.value; s.text_pending = 1; break;
        case GS_TEXTANGLE: s.textangle = r.ivalue; s.text_pending = 1; break;
        case GS_TEXTHALIGN: s.texthalign = (uint8_t)r.ivalue; s.text_pending = 1; break;
        case GS_TEXTVALIGN: s.textvalign = (uint8_t)r.ivalue; s.text_pending = 1; break;
        case GS_TEXTCHANGE: s.text_pending = 0; break;
        case GS_XALPHA: s.xalpha = r.value; break;
        case GS_XBETA: s.xbeta = r.value; break;
        case GS_YALPHA: s.yalpha = r.value; break;
        case GS_YBETA: s.ybeta = r.value; break;
        case GS_LINEDASH: s.linedash = r.dash; s.line_pending = 1; break;
        case GS_CONNECT_TYPE: s.connect_type = (uint8_t)r.ivalue; break;
        case GS_CONNECT_MISSING: s.connect_missing = (uint8_t)r.ivalue; break;
        case GS_LINEWIDTH: s.linewidth = r.value; s.line_pending = 1; break;
        case GS_GBETA: s.gbeta = r.value; break;
        case GS_JITTER: s.jitter = r.value; break;
        case GS_JITTERSEED: s.jitterseed = r.value; break;
        case GS_XBOUNDS: s.xlo = r.value; s.xhi = r.value2; break;
        case GS_YBOUNDS: s.ylo = r.value; s.yhi = r.value2; break;
        case GS_XTRANSFORM: s.xtransform = (uint8_t)r.ivalue; break;
        case GS_YTRANSFORM: s.ytransform = (uint8_t)r.ivalue; break;
        case GS_TEXTFONT:
            // The font name is passed as an argument, not as the format, so a percent sign in it
            // is copied as text; a name too long for the field is cut and still terminated.
            std::snprintf(s.textfont, sizeof s.textfont, "%s", r.font);
            s.text_pending = 1;
            break;
        case GS_NATURALLY_WHITE: s.naturally_white = (uint8_t)r.ivalue; break;
        case GS_OLDPENS: s.oldpens = (uint8_t)r.ivalue; break;
        case GS_TEXTTANGENT: s.texttangent = (uint8_t)r.ivalue; break;
        case GS_ARROWLENGTH: s.arrowlength = r.value; break;
        case GS_ARROWBLENGTH: s.arrowblength = r.value; break;
        case GS_ARROWWIDTH: s.arrowwidth = r.value; break;
        case GS_ARROWFILL: s.arrowfill = (uint8_t)r.ivalue; break;
        case GS_ARROWCURVE: s.arrowcurve = r.ivalue; break;
        case GS_ARROWLINE: s.arrowline = r.ivalue; break;
        case GS_TEXTORIENT: s.textorient = (uint8_t)r.ivalue; break;
        default: break;
        }
    }
    bool finished = false;
    if (s.call_device && ctx->callback) finished = ctx->callback(ctx->callback_data, r.opcode);
    // a jittered scatter leaves the seed where its last point left it, whatever the device
    if (r.opcode == GR_SCATTER || r.opcode == GR_SCATTERWEIGHT) gr_serset_advance_seed(ctx);
    return finished;
}

// Clearing begun makes every replay wait for its own begin record, even if an earlier one left the
// flag set. GR_CODE_START goes straight to the callback and is not read from the stream.
void gr_device_start(graph_device_context* ctx)
{
    ctx->rec.begun = 0;
    if (ctx->callback) ctx->callback(ctx->callback_data, GR_CODE_START);
}

void gr_device_end(graph_device_context* ctx)
{
    if (ctx->callback) ctx->callback(ctx->callback_data, GR_CODE_FINISH);
}

namespace {

// A string field: a short length n and n bytes; false when n does not fit
// the field of cap bytes (the stream is damaged).
bool read_counted(gr_display_list* l, char* dst, int cap, int* n_out)
{
    const int n = gr_list_read_short(l);
    // A failed length read counts as true here, because the status test at the end of
    // gr_decode_record reports it.
    if (l->status != GL_OK) return true;
    // The length must stay below cap: with a field of 8 bytes, 7 is accepted and 8 is refused. The
    // test precedes the read, so a damaged length cannot write past the field.
    if (n < 0 || n >= cap) return false;
    gr_list_read_string(l, n, dst);
    if (n_out) *n_out = n;
    return true;
}

// Besides the four named records, the accepted opcodes are 48 to 62, 66 to 70 and 144 to 158, both
// ends included.
bool opcode_known(int op)
{
    switch (op) {
    case GR_BEGIN: case GR_END: case GR_HEADER: case GR_STATE:
        return true;
    default:
        return (op >= 48 && op <= 62) || (op >= 66 && op <= 70) || (op >= 144 && op <= 158);
    }
}

// Records that draw (or open and close what is drawn): they belong after the
// begin record that sets the graph up.
bool opcode_draws(int op)
{
    // The records listed here may come before the begin record. An unknown opcode also gives
    // false, so it is judged by the opcode test in gr_decode_record alone.
    switch (op) {
    case GR_BEGIN: case GR_END: case GR_HEADER: case GR_STATE: case GR_SLEEP: case GR_UPDATE:
        return false;
    default:
        return opcode_known(op);
    }
}

}  // namespace

// Reads the fields in stream order, then applies the record. Returns 0 to go on, 1 when the device
// has finished, 691 for a failed read or a length that does not fit, or a specific error for a bad
// format or header. The opcode itself has already been read by the caller.
int gr_decode_record(int opcode, gr_display_list* l, graph_device_context* ctx)
{
    gr_record& r = ctx->rec;
    r.opcode = opcode;
    // An unknown opcode below 159 is refused, with 15 as the one exception; from 159 up it is let
    // through. An opcode outside 0 to 255 skips this test too, and if its read failed, the final
    // status test catches it.
    if (opcode >= 0 && opcode <= 255 && !opcode_known(opcode)) {
        if (opcode != 15 && (opcode < 159)) return GR_ERR_NOT_GPH;
    }
    // a stream that draws before its graph is set up is no graph stream
    if (!r.begun && opcode_draws(opcode)) return GR_ERR_NOT_GPH;
    int n = 0;
    switch (opcode) {
    case GR_HEADER: {
        r.magic = (uint8_t)gr_list_read_byte(l);
        // The value is judged only if the read succeeded, so a truncated stream is reported as a
        // read error and not as a foreign format.
        if (l->status == GL_OK && r.magic != 132) return GR_ERR_NOT_GPH;
        const int v = gr_list_read_byte(l);
        r.version = (uint8_t)v;
        if (l->status == GL_OK) {
            // Version 32 gives GR_ERR_OLD, 35 gives GR_ERR_UPDATED and 65 gives GR_ERR_NEWER,
            // while 8, 33 and 34 pass.
            if ((v >= 1 && v <= 7) || (v >= 9 && v <= 32)) return GR_ERR_OLD;
            if (v >= 35 && v <= 64) return GR_ERR_UPDATED;
            if (v >= 65) return GR_ERR_NEWER;
        }
        r.byte_order = (uint8_t)gr_list_read_byte(l);
        // The list must know the byte order before any number of several bytes is read. The
        // header's own fields are single bytes, so they can be read before it is known.
        if (l->status == GL_OK) l->byte_order = r.byte_order;
        break;
    }
    case GR_BEGIN:
        r.xextent = gr_list_read_short(l);
        r.yextent = gr_list_read_short(l);
        r.width = gr_list_read_double(l);
        r.height = gr_list_read_double(l);
        r.r = gr_list_read_byte(l);
        r.g = gr_list_read_byte(l);
        r.b = gr_list_read_byte(l);
        // Set only once the whole record has been read; from here on, drawing records are
        // accepted.
        if (l->status == GL_OK) r.begun = 1;
        break;
    case GR_LINE: case GR_RECTANGLE: case GR_OVAL:
        r.x1 = gr_list_read_coord(l);
        r.y1 = gr_list_read_coord(l);
        r.x2 = gr_list_read_coord(l);
        r.y2 = gr_list_read_coord(l);
        break;
    // The stream holds just the end point, stored in x2 and y2 as for GR_LINE. x1 and y1 keep
    // whatever an earlier record left, so they are not the start of this line.
    case GR_LINETO:
        r.x2 = gr_list_read_coord(l);
        r.y2 = gr_list_read_coord(l);
        break;
    case GR_MOVETO: case GR_POINT:
        r.x1 = gr_list_read_coord(l);
        r.y1 = gr_list_read_coord(l);
        break;
    case GR_SLEEP: r.ms = gr_list_read_int(l); break;
    // These are offsets from the current point, not positions, and both records keep them in x1
    // and y1, unlike GR_LINETO.
    case GR_RLINETO: case GR_RMOVETO:
        r.x1 = gr_list_read_short(l);
        r.y1 = gr_list_read_short(l);
        break;
    case GR_SIZEDPOINT:
        r.x1 = gr_list_read_coord(l);
        r.y1 = gr_list_read_coord(l);
        r.size = gr_list_read_short(l);
        break;
    case GR_BEZIER:
        r.x1 = gr_list_read_int(l); r.y1 = gr_list_read_int(l);
        r.x2 = gr_list_read_int(l); r.y2 = gr_list_read_int(l);
        r.x3 = gr_list_read_int(l); r.y3 = gr_list_read_int(l);
        r.x4 = gr_list_read_int(l); r.y4 = gr_list_read_int(l);
        break;
    // As with GR_LINETO, the start is not in the stream: the points fill the second to fourth
    // places and x1 and y1 are left alone.
    case GR_CURVETO: case GR_RCURVETO:
        r.x2 = gr_list_read_int(l); r.y2 = gr_list_read_int(l);
        r.x3 = gr_list_read_int(l); r.y3 = gr_list_read_int(l);
        r.x4 = gr_list_read_int(l); r.y4 = gr_list_read_int(l);
        break;
    case GR_OBJECTBGN:
        r.object_kind = gr_list_read_short(l);
        r.object_first = gr_list_read_short(l);
        r.object_second = gr_list_read_short(l);
        break;
    case GR_POINTCLOUD:
        r.serset = gr_list_read_short(l); r.xvar = gr_list_read_short(l);
        r.yvar = gr_list_read_short(l);
        r.x1 = gr_list_read_int(l); r.y1 = gr_list_read_int(l);
        r.x2 = gr_list_read_int(l); r.y2 = gr_list_read_int(l);
        break;
    case GR_SCATTER: case GR_SCATTERLINE:
        r.serset = gr_list_read_short(l); r.xvar = gr_list_read_short(l);
        r.yvar = gr_list_read_short(l);
        break;
    case GR_SCATTERVALUE: case GR_EXTSCATTERVALUE:
        r.serset = gr_list_read_short(l); r.xvar = gr_list_read_short(l);
        r.yvar = gr_list_read_short(l); r.labelvar = gr_list_read_short(l);
        if (!read_counted(l, r.format, GR_FORMAT_BYTES, nullptr)) return 691;
        // the format is checked as the language checks one, before any value is formatted
        if (l->status == GL_OK && !gr_value_format_ok(r.format)) return RC_BAD_FORMAT;
        break;
    case GR_SCATTERLABEL: case GR_EXTSCATTERLABEL:
        r.serset = gr_list_read_short(l); r.xvar = gr_list_read_short(l);
        r.yvar = gr_list_read_short(l); r.labelvar = gr_list_read_short(l);
        r.label_object = gr_list_read_int0(l);
        break;
    case GR_SCATTERWEIGHT:
        r.serset = gr_list_read_short(l); r.xvar = gr_list_read_short(l);
        r.yvar = gr_list_read_short(l); r.weightvar = gr_list_read_short(l);
        r.weight_scale = gr_list_read_double(l);
        break;
    // The positioned forms read a point and then share the string read below. The other two carry
    // no position, so x1 and y1 still hold older values.
    case GR_TEXT: case GR_EXTTEXT:
        r.x1 = gr_list_read_coord(l);
        r.y1 = gr_list_read_coord(l);
        [[fallthrough]];
    case GR_CTEXT: case GR_EXTCTEXT:
        if (!read_counted(l, r.text, GR_TEXT_BYTES, &n)) return 691;
        // The stored length counts one final byte that text_len leaves out: 6 gives 5, and 0 stays
        // 0. If the length could not be read, n is still 0.
        r.text_len = n > 0 ? n - 1 : 0;
        break;
    case GR_PIESLICE:
        r.x1 = gr_list_read_coord(l);
        r.y1 = gr_list_read_coord(l);
        r.size = gr_list_read_short(l);
        r.angle1 = gr_list_read_double(l);
        r.angle2 = gr_list_read_double(l);
        break;
    // The subop decides how many bytes follow, and the stream gives no record length. A subop
    // placed in the wrong group would shift every later read, so a new one must join the group
    // that matches its argument.
    case GR_STATE: {
        r.subop = gr_list_read_byte(l);
        switch (r.subop) {
        case GS_SYMBOL: case GS_PEN: case GS_SHADEPATTERN: case GS_TEXTHALIGN:
        case GS_TEXTVALIGN: case GS_CONNECT_TYPE: case GS_CONNECT_MISSING: case GS_XTRANSFORM:
        case GS_YTRANSFORM: case GS_NATURALLY_WHITE: case GS_OLDPENS: case GS_TEXTORIENT:
            r.ivalue = gr_list_read_byte(l);
            break;
        case GS_SYMBOLSIZE: r.size = gr_list_read_short(l); break;
        case GS_TEXTANGLE: case GS_ARROWCURVE: case GS_ARROWLINE:
            r.ivalue = gr_list_read_short(l);
            break;
        case GS_TEXTTANGENT: case GS_ARROWFILL:
            // Only the low byte is kept: 1 stays 1, and 257 also becomes 1.
            r.ivalue = gr_list_read_short(l) & 0xFF;
            break;
        case GS_LINERGB: case GS_SHADERGB: case GS_TEXTRGB:
            r.r = gr_list_read_byte(l);
            r.g = gr_list_read_byte(l);
            r.b = gr_list_read_byte(l);
            break;
        case GS_SHADELEVEL: case GS_TEXTSIZE: case GS_XALPHA: case GS_XBETA: case GS_YALPHA:
        case GS_YBETA: case GS_LINEWIDTH: case GS_GBETA: case GS_JITTER: case GS_JITTERSEED:
        case GS_ARROWLENGTH: case GS_ARROWBLENGTH: case GS_ARROWWIDTH:
            r.value = gr_list_read_double(l);
            break;
        case GS_XBOUNDS: case GS_YBOUNDS:
            r.value = gr_list_read_double(l);
            r.value2 = gr_list_read_double(l);
            break;
        case GS_TEXTFONT:
            if (!read_counted(l, r.font, GR_FONT_BYTES, nullptr)) return 691;
            break;
        case GS_LINEDASH: {
            const int cnt = gr_list_read_short(l);
            if (l->status != GL_OK) break;
            if (cnt >= GR_DASH_VALUES) return 691;  // would overflow the pattern
            if (cnt >= 0) {
                r.dash.count = cnt;
                // The loop runs to cnt inclusive, so a count of 2 reads three values, v[0] to
                // v[2], and a count of 0 still reads one.
                for (int i = 0; i <= cnt; i++) r.dash.v[i] = gr_list_read_int(l);
            }
            break;
        }
        // An unrecognised subop also ends up here, and gr_apply_record ignores it.
        default: break;  // no arguments
        }
        break;
    }
    default: break;
    }
    // One test covers the unchecked reads above. It stands before the record is applied, so a
    // record cut short reaches neither the drawing state nor the device.
    if (l->status != GL_OK) return 691;
    if (opcode == GR_STATE && r.subop == GS_LINEDASH && r.dash.count < 0) {
        // a negative count keeps the previous pattern
    }
    return gr_apply_record(ctx) ? 1 : 0;
}

// Plays the whole list from its start. Returns -1 if the list cannot be rewound, before the
// callback is changed, 0 when the device finishes, and otherwise the code from gr_gph_error after
// its message.
int gr_replay(graph_device_context* ctx, gr_device_callback cb, void* data)
{
    if (gr_list_rewind(&ctx->list)) return -1;
    // Callback and data are chosen as a pair: without cb, the data argument is ignored and
    // default_data is used.
    ctx->callback = cb ? cb : ctx->default_callback;
    ctx->callback_data = cb ? data : ctx->default_data;
    // Saved before the loop, because a begin record's reset also writes this flag; the caller's
    // value goes back after the replay.
    const uint8_t call = ctx->st.call_device;
    ctx->st.call_device = 1;
    gr_device_start(ctx);
    int rc;
    do {
        const int op = gr_list_read_byte(&ctx->list);
        rc = gr_decode_record(op, &ctx->list, ctx);
        // Catches a list status that goes bad while the record is being applied, after the
        // decoder's own test. Without it the loop would go on reading a failed list.
        if (rc == 0 && ctx->list.status != GL_OK) rc = 691;
    } while (rc == 0);
    // Runs after an error as well, so a device that was started is also told to finish.
    gr_device_end(ctx);
    ctx->st.call_device = call;
    // Here 1 is the normal end, since the loop stops only on a nonzero result.
    if (rc != 1) return gr_gph_error(nullptr, rc);
    return 0;
}

// Finds the graph's width and height by decoding records up to the begin record. Both are stored
// in the state only if they lie within the inch limits; otherwise the old size stays and the
// result is false. Either way the list is left at its start.
bool gr_read_graph_size(graph_device_context* ctx)
{
    const gr_draw_state saved = ctx->st;
    const gr_record saved_rec = ctx->rec;
    ctx->st.call_device = 0;
    // With begun cleared, a drawing record ahead of the begin record makes the decoder fail, which
    // ends the scan.
    ctx->rec.begun = 0;
    gr_list_seek_start(&ctx->list);
    bool found = false;
    while (!found) {
        const int op = gr_list_read_byte(&ctx->list);
        if (ctx->list.status != GL_OK) break;
        if (gr_decode_record(op, &ctx->list, ctx) != 0 || ctx->list.status != GL_OK) break;
        // Reached only after the record decoded without error, so a damaged begin record does not
        // count as found.
        found = op == GR_BEGIN;
    }
    // The size has to be copied out before the saved state is put back over it.
    const double w = ctx->st.width, h = ctx->st.height;
    ctx->st = saved;
    ctx->rec = saved_rec;
    // The limits themselves are allowed. A size that is not a number fails these comparisons and
    // is refused.
    found = found && w >= GR_GRAPH_INCHES_MIN && w <= GR_GRAPH_INCHES_MAX &&
            h >= GR_GRAPH_INCHES_MIN && h <= GR_GRAPH_INCHES_MAX;
    if (found) {
        ctx->st.width = w;
        ctx->st.height = h;
    }
    gr_list_seek_start(&ctx->list);
    return found;
}

// Prints the message for a decoding error and returns the code for the caller: 610 for the four
// format errors, 692 for a read error, and whatever rc_message gives for a bad value format.
// Without a name, a general word takes its place. The message class is global, so every way out
// has to restore it.
int gr_gph_error(const char* name, int code)
{
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    switch (code) {
    case GR_ERR_NOT_GPH:
        out_print_text(name ? name : "graph");
        out_print_text(" not Orvex gph as-is format");
        out_newline();
        break;
    case GR_ERR_OLD:
        out_print_qmrk("{p}");
        // The name is printed by a call of its own, which keeps any braces in a file name out of
        // the markup string.
        out_print_text(name ? name : "file");
        out_print_qmrk(" old gph format; type {cmd:graph using {it:oldfile}, saving({it:newfile})} "
                       "to convert to modern format{p_end}");
        out_newline();
        break;
    case GR_ERR_UPDATED:
        out_print_qmrk("{p}");
        out_print_text(name ? name : "gph file");
        out_print_qmrk(" is from an updated version of Orvex 12; type {orvex update all} to obtain "
                       "the latest updates{p_end}");
        out_newline();
        break;
    case GR_ERR_NEWER:
        out_print_qmrk("{p}");
        out_print_text(name ? name : "gph file");
        out_print_qmrk(" is from a newer release of Orvex{p_end}");
        out_newline();
        break;
    case RC_BAD_FORMAT:
        // The class is restored before rc_message runs, so that call starts from the caller's
        // class.
        out_msg_class = saved;
        return rc_message(RC_BAD_FORMAT);
    // The decoder's 691 arrives here and leaves as 692, as does any other code without a case
    // above.
    default:
        out_print_text("error reading gph file");
        out_newline();
        out_msg_class = saved;
        return 692;
    }
    out_msg_class = saved;
    return 610;
}
