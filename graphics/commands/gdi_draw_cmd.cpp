// The drawing subcommands of gdi.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "graphics/commands/commands.h"
#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/commands/natscale.h"
#include "graphics/commands/serset.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/device/gr_contour.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_screen.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/graph_text.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double kCertTextHeight = 500;  // text height while the SEM Builder certifies, device units

graph_device_context* ctx() { return gr_current_context; }
// Halves round up towards plus infinity, not away from zero: 2.5 becomes 3 and -2.5 becomes -2.
int dround(double v) { return (int)std::floor(v + 0.5); }
int dev_x(double u) { return dround(gr_user_to_device_x(u, ctx())); }
int dev_y(double u) { return dround(gr_user_to_device_y(u, ctx())); }

// COORDS_MISSING is negative so that it cannot be taken for a syntax code. Callers have to turn it
// into 0 before their general "if (rc) return rc", or -1 would leave the subcommand as its return
// code.
enum { COORDS_OK = 0, COORDS_MISSING = -1 };

// n coordinates: COORDS_OK, COORDS_MISSING (stop, draw nothing) or 198.
int read_coords(double* v, int n)
{
    // The scan ends at the first missing value, so whatever follows it on the line is neither read
    // nor checked. A bad token before it still gives a syntax error.
    for (int i = 0; i < n; i++) {
        const char* t = tok_next(&g_tok, PARSE_SEP_WORD);
        if (!t[0] || t[0] == '"' || str_to_double(t, &v[i], 1)) return RC_SYNTAX;
        if (is_missing(v[i])) return COORDS_MISSING;
    }
    return COORDS_OK;
}

int not_allowed(const char* word)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s not allowed\n", word);
    return RC_NOT_ALLOWED;
}

int check_rest()
{
    // One token is enough to refuse the line. A quoted token is reported without its opening
    // quote. The parsers call this before they draw or store anything, so a line with an extra
    // word has no partial effect.
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    return t[0] ? not_allowed(t[0] == '"' ? t + 1 : t) : 0;
}

// The text argument: the rest of the line after the one character that
// follows the last token, entities converted, at most 503 characters.
void text_arg(char* out)
{
    // Just one character is skipped, so further blanks belong to the text: with two blanks after
    // the last number, the text starts with a blank. At the end of the line nothing is skipped and
    // the text is empty.
    const char* p = g_tok.pos;
    if (*p) p++;
    char raw[GT_BUF_BYTES];
    std::snprintf(raw, sizeof raw, "%.503s", p);
    out_qmrk_to_graph_text(raw, out);
    // The whole rest of the line counts as consumed, including what the 503-character limit cut
    // off, so no check_rest follows a text argument.
    g_tok.pos += std::strlen(g_tok.pos);
}

bool ext_text() { return g_set.graphexttext != 0; }

// The text record of `gdi text` for the old-graph callers: character
// entities converted as the subcommand converts them, then plain text, never
// read for markup, so that other braces are drawn as they are.
void draw_text_at(double x, double y, const char* text)
{
    if (!text[0]) return;
    char raw[GT_BUF_BYTES], plain[GT_BUF_BYTES];
    std::snprintf(raw, sizeof raw, "%.503s", text);
    out_qmrk_to_graph_text(raw, plain);
    if (!plain[0]) return;
    gr_text(ctx(), dev_x(x), dev_y(y), plain, false);
}

int read_int(int* v);
int read_ints(int* v, int n);

// ---- Bezier construction and curve transforms ----

struct pt {
    double x, y;
};

// The cosine of an angle in degrees. A quarter turn (90 or 270 degrees, and
// their repeats) has a cosine of exactly 0, which the radian form misses by
// a rounding of pi/2: the control point of such an angle must lie straight
// above or below its end, not at the tangent of a near-right angle.
double cos_degrees(double deg)
{
    // fmod keeps the sign of its argument, hence the tests for both signs: 450 reduces to 90 and
    // -450 to -90.
    const double r = std::fmod(deg, 360);
    if (r == 90 || r == -90 || r == 270 || r == -270) return 0;
    return std::cos(deg * PI / 180);
}

// Works in a chord frame with p0 at (0, 0) and p3 at (L, 0), then carries the two control points
// onto the real chord. Away from right angles, s1 and s2 are reaches along the chord, not handle
// lengths. With L = 10, s1 = s2 = 3 and a1 = a2 = 45 the controls are (3, 3) and (7, 3).
void bezier_controls(pt p0, pt p3, double s1, double a1, double s2, double a2, pt* p1, pt* p2)
{
    const double L = std::hypot(p3.x - p0.x, p3.y - p0.y);
    const double r1 = a1 * PI / 180, A = (180 - a2) * PI / 180;
    pt c1, c2;
    // The sign of the cosine decides to which side of its end a control point lies. At exactly 0
    // the tangent has no usable value, so the reach becomes the height instead: s1 = 3 at 90
    // degrees gives (0, 3).
    const double c1c = cos_degrees(a1), c2c = cos_degrees(180 - a2);
    if (c1c > 0) c1 = {s1, s1 * std::tan(r1)};
    else if (c1c < 0) c1 = {-s1, -s1 * std::tan(r1)};
    else c1 = {0, s1 * std::sin(r1)};
    if (c2c > 0) c2 = {L + s2, s2 * std::tan(A)};
    else if (c2c < 0) c2 = {L - s2, -s2 * std::tan(A)};
    else c2 = {L, s2 * std::sin(A)};
    // the chord frame onto the real chord: unit chord direction
    const double ux = L ? (p3.x - p0.x) / L : 1, uy = L ? (p3.y - p0.y) / L : 0;
    // Rotates by the chord direction and shifts to p0. When both ends coincide, the direction
    // falls back to (1, 0), which avoids a division by zero and leaves the controls as unrotated
    // offsets from p0.
    auto carry = [&](pt q) { return pt{p0.x + q.x * ux - q.y * uy, p0.y + q.x * uy + q.y * ux}; };
    *p1 = carry(c1);
    *p2 = carry(c2);
}

// Takes user coordinates and rounds each point to device units only here, so all curve arithmetic
// before it runs in doubles.
void draw_curve(const pt p[4])
{
    int32_t d[8];
    for (int i = 0; i < 4; i++) {
        d[2 * i] = dev_x(p[i].x);
        d[2 * i + 1] = dev_y(p[i].y);
    }
    gr_bezier(ctx(), d);
}

// The similarity mapping chord a0-a3 onto b0-b3 applied to q.
pt similar(pt a0, pt a3, pt b0, pt b3, pt q)
{
    const double dx = a3.x - a0.x, dy = a3.y - a0.y, ex = b3.x - b0.x, ey = b3.y - b0.y;
    const double den = dx * dx + dy * dy;
    // A chord of no length defines neither rotation nor scale, so the point comes back unchanged.
    if (den == 0) return q;
    // c and s are the cosine and sine of the turn, each multiplied by the scale. Mapping chord
    // (0,0)-(2,0) onto (0,0)-(0,4) gives c = 0 and s = 2, so q = (1, 1) goes to (-2, 2): a quarter
    // turn at double size.
    const double c = (dx * ex + dy * ey) / den, s = (dx * ey - dy * ex) / den;
    const double rx = q.x - a0.x, ry = q.y - a0.y;
    return {b0.x + c * rx - s * ry, b0.y + s * rx + c * ry};
}

// ---- text beside lines and curves ----

int angle_class(double deg)
{
    // Classes 1 to 4 are the open quadrants, 1 and 3 for rising lines, 2 and 4 for falling ones; 5
    // is level and 6 upright. Class 0 remains for an angle outside -180 to 180 that is not close
    // to a multiple of 90.
    int cls = 0;
    if (deg > 0 && deg < 90) cls = 1;
    else if (deg > 90 && deg < 180) cls = 2;
    else if (deg > -180 && deg < -90) cls = 3;
    else if (deg > -90 && deg < 0) cls = 4;
    const double th = deg * PI / 180;
    // Runs after the quadrant tests and overrides them, so that an angle within about 0.0006
    // degrees of an axis counts as level or upright in spite of rounding.
    if (std::fabs(std::sin(th)) < 1e-5) cls = 5;
    else if (std::fabs(std::cos(th)) < 1e-5) cls = 6;
    return cls;
}

// Placement A (with a height) or B (height < 0): the point and alignments.
void place_text(double x, double y, double d, double deg, double h, int orient, bool tangent,
                double* ox, double* oy, int* ha, int* va)
{
    // A negative height is the switch for placement B, not a measure. B puts an edge of the text
    // at distance d, while A keeps va at 1 on slanted lines and adds room for half the height.
    const bool placement_b = h < 0;
    const int cls = angle_class(deg);
    *ox = x;
    *oy = y;
    *ha = 1;
    *va = 1;
    if (cls == 0) return;
    // Direction along the line does not matter, so negative angles are folded into 0 to 180. The
    // value o is then the slope of the normal: 30 degrees gives o = 60, and -30 folds to 150 and
    // gives 60 too.
    const double e = deg < 0 ? deg + 180 : deg;
    const double o = (e > 90 ? e - 90 : 90 - e) * PI / 180;
    double ex, ey;
    if (placement_b) {
        ex = std::fabs(d * std::cos(o));
        ey = std::fabs(d * std::sin(o));
    } else {
        // Grows the distance by the part of the half height that points along the normal. With d =
        // 10, h = 8 and o = 60 degrees, r is about 10 + 0.866 * 4 = 13.46.
        const double r = d + std::fabs(std::sin(o)) * h / 2;
        ex = std::fabs(std::cos(o)) * r;
        ey = std::fabs(std::sin(o)) * r;
    }
    // Orientation 2 goes right of any slanted line and 1 goes left, while 3 goes above and 4
    // below. On a rising line right and below are the same side; on a falling one right pairs with
    // above. That is why 2 is in both tests.
    const bool right_below = orient == 2 || orient == 4;
    const bool right_above = orient == 2 || orient == 3;
    if (cls == 1 || cls == 3) {
        if (right_below) {
            *ha = 0; *va = placement_b ? 0 : 1; *ox = x + ex; *oy = y - ey;
        } else {
            *ha = 2; *va = placement_b ? 3 : 1; *ox = x - ex; *oy = y + ey;
        }
    } else if (cls == 2 || cls == 4) {
        if (right_above) {
            *ha = 0; *va = placement_b ? 3 : 1; *ox = x + ex; *oy = y + ey;
        } else {
            *ha = 2; *va = placement_b ? 0 : 1; *ox = x - ex; *oy = y - ey;
        }
    } else if (cls == 5) {
        *ha = 1;
        // A level line has no right or left side, so orientation 2 is treated as below, and 1 as
        // above.
        if (orient == 4 || orient == 2) {
            *va = 0; *oy = y - d;
        } else {
            *va = 3; *oy = y + d;
        }
    } else {
        *va = 1;
        // An upright line has no side above or below, so orientation 4 is treated as right and 3
        // as left.
        if (orient == 2 || orient == 4) {
            *ha = 0; *ox = x + d;
        } else {
            *ha = 2; *ox = x - d;
        }
    }
    // Text turned along the path gets ha 1 whichever side was chosen; the point and the vertical
    // alignment from above stay.
    if (placement_b && tangent) *ha = 1;
}

// Gives tenths of a degree, folded into -90 up to but not including 90, so that text along a path
// is not upside down. A direction of 135 degrees becomes -450 and -135 becomes 450; straight up
// and straight down both give -900.
int fold_tenths(double w)
{
    double f = w;
    if (w < -PI / 2) f = w + PI;
    else if (w >= PI / 2) f = w - PI;
    return (int)std::floor(10 * f * 180 / PI + 0.5);
}

// Text beside a path at anchor (x, y) with direction w (radians).
void text_beside(double x, double y, double w, double d, const char* text, bool is_line)
{
    graph_device_context* c = ctx();
    if (!text[0]) return;
    // The context's text settings are read before any change, because they are overwritten for
    // this one text and must be put back for the texts that follow.
    const int angle = c->st.textangle;
    const int ha0 = c->st.texthalign, va0 = c->st.textvalign;
    const int orient = c->st.textorient;
    const bool tangent = c->st.texttangent != 0;
    // The normal is the direction turned 90 degrees to the left. For a path running right (w = 0)
    // it is (0, 1), so with orientation 0 a positive d lifts the text and a negative d lowers it.
    const double nx = std::cos(w + PI / 2), ny = std::sin(w + PI / 2);
    const int folded = fold_tenths(w);
    const double deg = w * 180 / PI;
    if (orient == 0) {
        if (tangent) {
            gr_set_short(c, GS_TEXTANGLE, folded);
            gr_text_change(c);
            gr_text(c, dev_x(x + d * nx), dev_y(y + d * ny), text, true);
            gr_set_short(c, GS_TEXTANGLE, angle);
            gr_text_change(c);
        } else {
            gr_text(c, dev_x(x + d * nx), dev_y(y + d * ny), text, true);
        }
        return;
    }
    double px, py;
    int ha, va;
    if (tangent || !is_line) {
        // Tangent text and all text on curves use placement B, chosen by the height of -1; the
        // measured height matters just for untilted text beside a straight line.
        place_text(x, y, d, deg, -1, orient, tangent, &px, &py, &ha, &va);
    } else {
        // Certification runs place the text by a fixed height, so that their
        // drawings do not depend on the screen's fonts.
        const double h = g_ge.sem_cert ? kCertTextHeight : gr_gdi_text_height(c);
        place_text(x, y, d, deg, h, orient, false, &px, &py, &ha, &va);
    }
    gr_set_byte(c, GS_TEXTVALIGN, va);
    gr_set_byte(c, GS_TEXTHALIGN, ha);
    if (tangent) gr_set_short(c, GS_TEXTANGLE, folded);
    gr_text_change(c);
    gr_text(c, dev_x(px), dev_y(py), text, true);
    // The angle was replaced only for tangent text, so it is restored only then. The alignments
    // were replaced in either case. The closing gr_text_change follows the restored values as the
    // earlier one followed the changed values.
    if (tangent) gr_set_short(c, GS_TEXTANGLE, angle);
    gr_set_byte(c, GS_TEXTHALIGN, ha0);
    gr_set_byte(c, GS_TEXTVALIGN, va0);
    gr_text_change(c);
}

pt bezier_at(const pt p[4], double t)
{
    const double u = 1 - t;
    return {u * u * u * p[0].x + 3 * t * u * u * p[1].x + 3 * t * t * u * p[2].x + t * t * t * p[3].x,
            u * u * u * p[0].y + 3 * t * u * u * p[1].y + 3 * t * t * u * p[2].y + t * t * t * p[3].y};
}

int curve_text(const pt p[4], double t, double d, const char* text)
{
    // Tested before the text is looked at, so a position outside 0 to 1 is an error even when the
    // text is empty.
    if (t < 0 || t > 1) {
        out_msg_class = OUT_ERROR;
        out_printf("Bezier range must be between 0.000 and 1.000\n");
        return RC_SYNTAX;
    }
    const pt b = bezier_at(p, t);
    const double u = 1 - t;
    // First derivative of the cubic at t, whose direction is the tangent. If both parts are 0, as
    // at t = 0 when the first control point lies on the start, atan2 gives 0 and the path counts
    // as running right.
    const double dx = 3 * u * u * (p[1].x - p[0].x) + 6 * t * u * (p[2].x - p[1].x) + 3 * t * t * (p[3].x - p[2].x);
    const double dy = 3 * u * u * (p[1].y - p[0].y) + 6 * t * u * (p[2].y - p[1].y) + 3 * t * t * (p[3].y - p[2].y);
    text_beside(b.x, b.y, std::atan2(dy, dx), d, text, false);
    return 0;
}

// ---- subcommands ----

int simple_xy(int kind)
{
    double v[2];
    const int rc = read_coords(v, 2);
    // A missing coordinate ends the subcommand quietly with success, before check_rest, so extra
    // words after it go unreported.
    if (rc == COORDS_MISSING) return 0;
    if (rc) return rc;
    if (const int r2 = check_rest()) return r2;
    graph_device_context* c = ctx();
    switch (kind) {
    case GD_MOVETO: gr_moveto(c, dev_x(v[0]), dev_y(v[1])); break;
    case GD_LINETO: gr_lineto(c, dev_x(v[0]), dev_y(v[1])); break;
    case GD_POINT: gr_point(c, dev_x(v[0]), dev_y(v[1])); break;
    // Relative moves convert distances, not positions, and x and y have their own conversions.
    case GD_RMOVETO: gr_rmoveto(c, dround(gr_user_to_device_dist(v[0])), dround(gr_user_to_device_ydist(v[1]))); break;
    case GD_RLINETO: gr_rlineto(c, dround(gr_user_to_device_dist(v[0])), dround(gr_user_to_device_ydist(v[1]))); break;
    // These two kinds bypass the user coordinate conversion: the numbers are scaled by gbeta
    // alone, the same factor for x and y.
    case GD_GM_RMOVETO: gr_rmoveto(c, dround(v[0] * c->st.gbeta), dround(v[1] * c->st.gbeta)); break;
    case GD_GM_RLINETO: gr_rlineto(c, dround(v[0] * c->st.gbeta), dround(v[1] * c->st.gbeta)); break;
    case GD_LINEWITHARROW: {
        // The start is the recorded current point, copied before the call, and the end is handed
        // over in user coordinates instead of going through dev_x and dev_y.
        const double x0 = c->rec.cur_x, y0 = c->rec.cur_y;
        gr_line_arrow(c, x0, y0, v[0], v[1]);
        break;
    }
    default: break;
    }
    return 0;
}

int four(int kind)
{
    double v[4];
    const int rc = read_coords(v, 4);
    if (rc == COORDS_MISSING) return 0;
    if (rc) return rc;
    if (const int r2 = check_rest()) return r2;
    switch (kind) {
    case GD_LINE: gdi_line_user(v[0], v[1], v[2], v[3]); break;
    case GD_RECTANGLE: gdi_rectangle_user(v[0], v[1], v[2], v[3]); break;
    case GD_OVAL: gdi_oval_user(v[0], v[1], v[2], v[3]); break;
    default: break;
    }
    return 0;
}

int curves(int kind)
{
    static const int counts[] = {6, 6, 8};  // curveto, rcurveto, curve
    // GD_CURVE gives all four points; the other two kinds give three, and those go to gr_curveto.
    const int n = kind == GD_CURVE ? counts[2] : counts[0];
    double v[8];
    const int rc = read_coords(v, n);
    if (rc == COORDS_MISSING) return 0;
    if (rc) return rc;
    if (const int r2 = check_rest()) return r2;
    graph_device_context* c = ctx();
    if (kind == GD_CURVE) {
        const pt p[4] = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
        draw_curve(p);
        return 0;
    }
    int32_t d[6];
    for (int i = 0; i < 6; i += 2) {
        d[i] = dev_x(v[i]);
        d[i + 1] = dev_y(v[i + 1]);
    }
    gr_curveto(c, d, kind == GD_RCURVETO);
    return 0;
}

// The eight Bezier numbers to four points.
void bezier_points(const double* v, pt p[4])
{
    // The end point comes second in the input but last in the array: v holds start, end, then
    // reach and angle for the start and reach and angle for the end.
    p[0] = {v[0], v[1]};
    p[3] = {v[2], v[3]};
    bezier_controls(p[0], p[3], v[4], v[5], v[6], v[7], &p[1], &p[2]);
}

int curve_family(int kind)
{
    // Eight numbers describe the curve itself. The extra ones follow it: a new start point (2), a
    // factor or an angle (1), or a new start and end (4).
    int n = 8;
    switch (kind) {
    case GD_CURVEMOVE: n = 10; break;
    case GD_CURVESCALE: case GD_CURVEROTATE: n = 9; break;
    case GD_CURVETRANS: case GD_BEZIERTRANS: n = 12; break;
    default: break;
    }
    double v[12];
    const int rc = read_coords(v, n);
    if (rc == COORDS_MISSING) return 0;
    if (rc) return rc;
    if (const int r2 = check_rest()) return r2;
    pt p[4];
    if (kind == GD_BEZIER || kind == GD_BEZIERTRANS || kind == GD_BEZIERWITHARROW) {
        bezier_points(v, p);
    } else {
        for (int i = 0; i < 4; i++) p[i] = {v[2 * i], v[2 * i + 1]};
    }
    // Begins as a copy, so that kinds without a transform, and points a transform skips, are drawn
    // as given.
    pt q[4] = {p[0], p[1], p[2], p[3]};
    switch (kind) {
    case GD_CURVEMOVE:
        // Shifts the curve so that its start lands on the given point. With start (1, 1) and
        // target (5, 2), a control point at (2, 3) moves to (6, 4).
        for (int i = 0; i < 4; i++) q[i] = {p[i].x - p[0].x + v[8], p[i].y - p[0].y + v[9]};
        break;
    case GD_CURVESCALE:
        // The start is the fixed point of the scaling, so the loop begins at 1; the rotation below
        // does the same.
        for (int i = 1; i < 4; i++) q[i] = {p[0].x + v[8] * (p[i].x - p[0].x), p[0].y + v[8] * (p[i].y - p[0].y)};
        break;
    case GD_CURVEROTATE: {
        const double r = v[8] * PI / 180;
        const double cs = std::fabs(r) > 1e18 ? MISSING_DOT : std::cos(r);
        const double sn = std::fabs(r) > 1e18 ? MISSING_DOT : std::sin(r);
        for (int i = 1; i < 4; i++) {
            const double dx = p[i].x - p[0].x, dy = p[i].y - p[0].y;
            // With y pointing up, a positive angle turns clockwise about the start: at 90 degrees
            // an offset of (1, 0) becomes (0, -1).
            q[i] = {p[0].x + cs * dx + sn * dy, p[0].y - sn * dx + cs * dy};
        }
        break;
    }
    case GD_CURVETRANS: {
        const pt b0 = {v[8], v[9]}, b3 = {v[10], v[11]};
        q[0] = b0;
        q[3] = b3;
        // An original chord of no length gives no mapping. The ends then take their new places and
        // the two inner points keep their original coordinates.
        if (!(p[0].x == p[3].x && p[0].y == p[3].y)) {
            q[1] = similar(p[0], p[3], b0, b3, p[1]);
            q[2] = similar(p[0], p[3], b0, b3, p[2]);
        }
        break;
    }
    case GD_BEZIERTRANS: {
        const pt b0 = {v[8], v[9]}, b3 = {v[10], v[11]};
        const double old_len = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
        // The controls are rebuilt on the new chord instead of being mapped. The reaches grow with
        // the chord while the angles stay: from length 10 to 20, a reach of 3 becomes 6. An old
        // length of 0 leaves the reaches as they are.
        const double k = old_len ? std::hypot(b3.x - b0.x, b3.y - b0.y) / old_len : 1;
        q[0] = b0;
        q[3] = b3;
        bezier_controls(b0, b3, v[4] * k, v[5], v[6] * k, v[7], &q[1], &q[2]);
        break;
    }
    default: break;
    }
    draw_curve(q);
    if (kind == GD_BEZIERWITHARROW) {
        graph_device_context* c = ctx();
        // 1 asks for an arrowhead at the start, 2 at the end and 3 at both.
        const int where = c->st.arrowcurve;
        if (where == 1 || where == 3) {
            // The direction is taken from a point on the curve a twentieth of the way in, which
            // follows the drawn line even when a control point coincides with the end.
            const pt b = bezier_at(q, 0.05);
            gr_arrowhead_at(c, q[0].x, q[0].y, b.x, b.y);
        }
        if (where == 2 || where == 3) {
            const pt b = bezier_at(q, 0.95);
            gr_arrowhead_at(c, q[3].x, q[3].y, b.x, b.y);
        }
        if (where == 2) gr_moveto(c, dev_x(q[3].x), dev_y(q[3].y));
    }
    return 0;
}

int texts(int kind)
{
    char text[GT_BUF_BYTES];
    graph_device_context* c = ctx();
    if (kind == GD_CTEXT || kind == GD_EXTCTEXT) {
        text_arg(text);
        if (text[0]) gr_ctext(c, text, kind == GD_EXTCTEXT && ext_text());
        return 0;
    }
    // Coordinates needed by kind: a point (2); two ends, position and distance (6); a curve's
    // eight numbers, position and distance (10).
    int n = 2;
    if (kind == GD_LINETEXT) n = 6;
    if (kind == GD_CURVETEXT || kind == GD_BEZIERTEXT) n = 10;
    double v[10];
    const int rc = read_coords(v, n);
    if (rc == COORDS_MISSING) return 0;
    if (rc) return rc;
    // Has to come after read_coords, because the text begins where the last number ended.
    text_arg(text);
    switch (kind) {
    case GD_TEXT:
        if (text[0]) gr_text(c, dev_x(v[0]), dev_y(v[1]), text, false);
        return 0;
    case GD_EXTTEXT:
        if (text[0]) gr_text(c, dev_x(v[0]), dev_y(v[1]), text, ext_text());
        return 0;
    case GD_LINETEXT: {
        const double t = v[4];
        if (t < 0 || t > 1) {
            out_msg_class = OUT_ERROR;
            out_printf("line range must be between 0.000 and 1.000\n");
            return RC_SYNTAX;
        }
        // Linear interpolation: a position of 0.25 between (0, 0) and (8, 4) gives (2, 1).
        const double x = (1 - t) * v[0] + t * v[2], y = (1 - t) * v[1] + t * v[3];
        text_beside(x, y, std::atan2(v[3] - v[1], v[2] - v[0]), v[5], text, true);
        return 0;
    }
    case GD_CURVETEXT: {
        const pt p[4] = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
        return curve_text(p, v[8], v[9], text);
    }
    default: {
        pt p[4];
        bezier_points(v, p);
        return curve_text(p, v[8], v[9], text);
    }
    }
}

int pieslice()
{
    double v[5];
    for (int i = 0; i < 5; i++) {
        const char* t = tok_next(&g_tok, PARSE_SEP_WORD);
        if (!t[0] || t[0] == '"' || str_to_double(t, &v[i], 1)) return RC_SYNTAX;
        if (is_missing(v[i])) {
            // Missing is treated by position: a missing centre coordinate draws nothing and
            // succeeds, but a missing radius or angle is a syntax error.
            if (i >= 2) return RC_SYNTAX;
            return 0;
        }
    }
    if (const int rc = check_rest()) return rc;
    gr_pieslice(ctx(), dev_x(v[0]), dev_y(v[1]), dround(gr_user_to_device_dist(v[2])), v[3], v[4]);
    return 0;
}

int sleep_sub()
{
    double ms;
    const char* t = tok_next(&g_tok, PARSE_SEP_WORD);
    if (!t[0] || t[0] == '"' || str_to_double(t, &ms, 0)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    // The real range check takes the lower bound first and the name last. parse_check_int_range,
    // used for the contour settings, takes the name first and then the upper bound before the
    // lower.
    if (const int rc = parse_check_real_range(ms, 1, 100000, "time")) return rc;
    gr_sleep(ctx(), dround(ms));
    return 0;
}

// Serves the subcommands that take no arguments. The result of fn is not passed on; only an extra
// word makes the subcommand fail.
int no_args(bool (*fn)(graph_device_context*))
{
    if (const int rc = check_rest()) return rc;
    fn(ctx());
    return 0;
}

int objectbgn()
{
    // The index of a word is the kind number given to gr_object_begin and tested below, so the
    // order of this list matters.
    static const char* kinds[] = {"compound", "line", "curve", "rectangle", "oval", "text"};
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w[0]) return RC_SYNTAX;
    int kind = -1;
    for (int i = 0; i < 6; i++)
        if (std::strcmp(w, kinds[i]) == 0) kind = i;
    if (kind < 0) return not_allowed(w);
    int a = -1, b = -1;
    if (kind == 1 || kind == 2) {
        // both integers (each with its sign) or none
        const char* p = g_tok.pos;
        while (*p == ' ') p++;
        // Peeks past the blanks without consuming them. An empty rest leaves both numbers at -1;
        // anything else must be two integers, so a stray word here is a syntax error, not "not
        // allowed".
        if (*p && (read_int(&a) || read_int(&b))) return RC_SYNTAX;
    }
    if (const int rc = check_rest()) return rc;
    gr_object_begin(ctx(), kind, a, b);
    return 0;
}

int contour_clear(bool shades)
{
    if (const int rc = check_rest()) return rc;
    graph_device_context* c = ctx();
    for (int i = 0; i < GR_CONTOUR_LEVELS; i++) {
        if (shades) c->cshades[i] = {128, 128, 128, -1, 255, 1};
        else c->cpens[i] = {-1, 128, 128, 128, -1, -1};
    }
    return 0;
}

int contour_set(bool shades)
{
    if (std::strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return RC_SYNTAX;
    int v[4];
    if (read_ints(v, 4)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    if (const int rc = parse_check_int_range(v[0], "contour level", 500, 0)) return rc;
    // Pens accept -1 for a colour part, shades do not.
    const int lo = shades ? 0 : -1;
    if (const int rc = parse_check_int_range(v[1], "red value", 255, lo)) return rc;
    if (const int rc = parse_check_int_range(v[2], "green value", 255, lo)) return rc;
    if (const int rc = parse_check_int_range(v[3], "blue value", 255, lo)) return rc;
    // A level that passes the range check but has no slot in the table is ignored with success.
    // This test also guards the array writes below.
    if (v[0] >= GR_CONTOUR_LEVELS) return 0;
    graph_device_context* c = ctx();
    if (shades) {
        c->cshades[v[0]].r = v[1];
        c->cshades[v[0]].g = v[2];
        c->cshades[v[0]].b = v[3];
    } else {
        c->cpens[v[0]].r = v[1];
        c->cpens[v[0]].g = v[2];
        c->cpens[v[0]].b = v[3];
    }
    return 0;
}

// clinepenwidth level = exp: the width of a contour level's pen.
int contour_pen_width()
{
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    int level;
    if (!t[0] || num_check_integer(t) || str_to_int(t, &level)) return RC_SYNTAX;
    if (std::strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return RC_SYNTAX;
    // All that follows the equals sign is one expression, so it is evaluated as text and not split
    // into tokens. The tokenizer has to be moved to the end of the line by hand afterwards.
    const char* rest = g_tok.pos;
    while (*rest == ' ') rest++;
    if (!*rest) return RC_SYNTAX;
    char buf[256];
    int is_string = 0;
    if (const int rc = expr_eval_text(rest, buf, sizeof buf, &is_string)) return rc;
    g_tok.pos += std::strlen(g_tok.pos);
    double v;
    if (is_string || str_to_double(buf, &v, 1)) return rc_message(RC_TYPE_MISMATCH);
    if (const int rc = parse_check_real_range(v, -1, 10000, "clinepenwidth")) return rc;
    // Comes after the expression and its checks, so a faulty width is reported even for a level
    // that is then ignored.
    if (level < 0 || level >= GR_CONTOUR_LEVELS) return 0;
    graph_device_context* c = ctx();
    // Every negative width is stored as -1, so -0.5 becomes -1 too. Other widths are scaled by the
    // gbeta in force now; a later change of gbeta does not reach a stored width.
    c->cpens[level].width = v < 0 ? -1 : v * c->st.gbeta;
    return 0;
}

// ---- serset plots, contours and scales ----

// One integer: optionally signed digits (the sign may stand as a token of
// its own): 0 and the value, or 198 without a message.
int read_int(int* v)
{
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    char buf[64];
    int k = 0;
    if (t[0] == '-' || t[0] == '+') {
        buf[k++] = t[0];
        t = tok_next(&g_tok, TOK_SEP_CMD);
    }
    // Joins the sign and the digits again, so that the tokens "-" and "5" are tested and converted
    // as "-5". The test of t[0] refuses a sign with nothing after it.
    std::snprintf(buf + k, sizeof buf - (size_t)k, "%s", t);
    if (!t[0] || num_check_integer(buf) || str_to_int(buf, v)) return RC_SYNTAX;
    return 0;
}

int read_ints(int* v, int n)
{
    for (int i = 0; i < n; i++)
        if (read_int(&v[i])) return RC_SYNTAX;
    return 0;
}

// One number (decimal or %21x), not missing: 0 or 198 without a message.
int read_number(double* v)
{
    // Unlike read_coords, a missing value is an error here, not a quiet stop.
    const char* t = tok_next(&g_tok, PARSE_SEP_WORD);
    if (!t[0] || t[0] == '"' || str_to_double(t, v, 0) || is_missing(*v)) return RC_SYNTAX;
    return 0;
}

// The next blank-delimited word of the line into out (size bytes); empty at the end.
void read_blank_word(char* out, size_t size)
{
    // Reads the line directly, so that the tokenizer's separators cannot split a format such as
    // %9.2f. The position moves past the whole word even if out was too small to hold all of it.
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    size_t n = 0;
    while (p[n] && p[n] != ' ') n++;
    std::snprintf(out, size, "%.*s", (int)n, p);
    g_tok.pos = p + n;
}

int serset_xy(int kind)
{
    int v[3];
    if (read_ints(v, 3)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    // Variables are numbered from 1 on the command line and from 0 in the drawing calls, hence the
    // minus 1. The serset number is passed unchanged.
    if (kind == GD_SCATTER) gr_scatter(ctx(), v[0], v[1] - 1, v[2] - 1);
    else gr_scatterline(ctx(), v[0], v[1] - 1, v[2] - 1);
    return 0;
}

int pointcloud()
{
    int v[7];
    if (read_ints(v, 7)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    gr_pointcloud(ctx(), v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return 0;
}

// scattervalue s xv yv lv [fmt]
int scattervalue(bool ext)
{
    int v[4];
    if (read_ints(v, 4)) return RC_SYNTAX;
    // Looking up the variable's type makes another serset current, so the earlier one is
    // remembered and switched back on both the failing and the normal path.
    const int before = ser_current_id();
    if (ser_open(v[0])) {
        ser_switch(before);
        return RC_NOT_FOUND;
    }
    const int type = ser_type(v[3] - 1);
    ser_switch(before);
    if (type == 0) return RC_NOT_FOUND;
    const bool numeric = ser_type_numeric(type);
    char fmt[GR_TEXT_BYTES];
    read_blank_word(fmt, sizeof fmt);
    if (fmt[0]) {
        // The format must start with a percent sign, fit the size limit and parse for the
        // variable's type, so a string format on a numeric variable is refused. Without a format
        // the line is already at its end and needs no check_rest.
        if (fmt[0] != '%' || std::strlen(fmt) >= GR_FORMAT_BYTES ||
            fmt_parse(fmt, numeric ? FMT_MODE_NUMERIC : FMT_MODE_STRING, nullptr))
            return rc_message(RC_BAD_FORMAT);
        if (const int rc = check_rest()) return rc;
    } else {
        std::snprintf(fmt, sizeof fmt, "%s", numeric ? "%10.0g" : GR_STRING_VALUE_FORMAT);
    }
    gr_scattervalue(ctx(), v[0], v[1] - 1, v[2] - 1, v[3] - 1, fmt, ext && ext_text());
    return 0;
}

// scatterlabel s xv yv lv handle
int scatterlabel(bool ext)
{
    // The dot is not among these separators, so a dotted handle such as a.b arrives as one token.
    static const char handle_seps[] = " \\\"'`~:;,<>/?!@|#$%^&*-+=[]{}";
    int v[4];
    if (read_ints(v, 4)) return RC_SYNTAX;
    const char* h = tok_next(&g_tok, handle_seps);
    if (!h[0]) {
        out_print_error("__key() required\n");
        return RC_REQUIRED;
    }
    cls_node* node = nullptr;
    if (const int rc = cls_resolve_key(h, &node)) return rc_message(rc);
    if (const int rc = check_rest()) return rc;
    // The node is added only after every check has passed, so a refused command leaves no label
    // object behind.
    gr_scatterlabel(ctx(), v[0], v[1] - 1, v[2] - 1, v[3] - 1, gr_label_object_add(node),
                    ext && ext_text());
    return 0;
}

// scatterweight s xv yv wv n
int scatterweight()
{
    int v[4];
    double scale;
    if (read_ints(v, 4) || read_number(&scale)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    gr_scatterweight(ctx(), v[0], v[1] - 1, v[2] - 1, v[3] - 1, scale);
    return 0;
}

// areas s w1 w2 w3 i1 f1 f2 f3 n f4: the curve of w2 against w1 over
// observations w3 to i1; f1 puts w2 on the x axis, f2 closes the region at
// missing values, f4 drops it to the base line n, f3 draws the outline only.
int areas()
{
    int v[8], f4;
    double base;
    if (read_ints(v, 8) || read_number(&base) || read_int(&f4)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    // The argument order differs from the command line: w2 goes before w1 and f4 before f3. With
    // w1 = 2, w2 = 3, w3 = 1 and i1 = 50, observations 0 to 49 are drawn with variables 2 and 1.
    gr_areas(ctx(), v[0], v[3] - 1, v[4] - 1, v[2] - 1, v[1] - 1, v[5] != 0, v[6] != 0, f4 != 0,
             v[7] != 0, base);
    return 0;
}

// The level variable of a filled contour: the serset's first variable that
// is neither x nor y.
int contour_level_var(int serset, int xvar, int yvar)
{
    const int before = ser_current_id();
    if (ser_open(serset)) {
        ser_switch(before);
        return -1;
    }
    // The count is taken while the serset is open, then the earlier one is made current again.
    // With x = 0 and y = 1 the result is 2; with x = 1 and y = 2 it is 0. If no third variable
    // exists the result is -1.
    const int k = ser_nvars();
    ser_switch(before);
    for (int j = 0; j < k; j++)
        if (j != xvar && j != yvar) return j;
    return -1;
}

// filledcontour s k w1 w2
int filledcontour()
{
    int v[4];
    if (read_ints(v, 4)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    const int level = contour_level_var(v[0], v[2] - 1, v[3] - 1);
    // Without a level variable nothing is drawn and the subcommand still succeeds.
    if (level >= 0) gr_filled_contour(ctx(), v[0], v[2] - 1, v[3] - 1, level);
    return 0;
}

// linecontour s w1 w2 w3 f
int linecontour()
{
    int v[5];
    if (read_ints(v, 5)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    // Only the low byte of the flag counts: 1 and 257 switch it on, 256 does not.
    gr_line_contour(ctx(), v[0], v[1] - 1, v[2] - 1, v[3] - 1, (v[4] & 0xFF) != 0);
    return 0;
}

// natscale min max n: a nice axis scale into r().
int natscale()
{
    double min, max;
    int n;
    if (read_number(&min) || read_number(&max) || read_int(&n)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    // These stand when fewer than two points are asked for: the scale is just the two ends. For 0,
    // 10 and n = 1 the results are delta 10, min 0, max 10 and n 2.
    double lo = min, hi = max, step = max - min;
    int count = 2;
    if (n >= 2) count = natscale_choose(n, min, max, &lo, &hi, &step);
    // Cleared only after the whole line was accepted, so a syntax error leaves the earlier r()
    // results in place.
    res_clear_r();
    res_set_r_scalar(step, "delta", RES_VISIBLE);
    res_set_r_scalar(hi, "max", RES_VISIBLE);
    res_set_r_scalar(lo, "min", RES_VISIBLE);
    res_set_r_scalar(count, "n", RES_VISIBLE);
    return 0;
}

}  // namespace

void gdi_moveto_user(double x, double y) { gr_moveto(ctx(), dev_x(x), dev_y(y)); }
void gdi_lineto_user(double x, double y) { gr_lineto(ctx(), dev_x(x), dev_y(y)); }
void gdi_line_user(double x1, double y1, double x2, double y2)
{
    gr_line(ctx(), dev_x(x1), dev_y(y1), dev_x(x2), dev_y(y2));
}
void gdi_rectangle_user(double x1, double y1, double x2, double y2)
{
    // Compares user coordinates, so only a shape of exactly no width or height is dropped. A thin
    // one whose sides round to the same device unit is still passed on.
    if (x1 == x2 || y1 == y2) return;
    gr_rectangle(ctx(), dev_x(x1), dev_y(y1), dev_x(x2), dev_y(y2));
}
void gdi_oval_user(double x1, double y1, double x2, double y2)
{
    if (x1 == x2 || y1 == y2) return;
    gr_oval(ctx(), dev_x(x1), dev_y(y1), dev_x(x2), dev_y(y2));
}
void gdi_text_user(const char* text, double x, double y) { draw_text_at(x, y, text); }

// Expects the tokenizer to stand just after the subcommand's name, since the handlers read their
// arguments from the shared g_tok. Related kinds share a handler that tells them apart by kind or
// by a flag. An unknown kind returns a code without printing a message here.
int gdi_draw_sub(int kind)
{
    switch (kind) {
    case GD_MOVETO: case GD_LINETO: case GD_RMOVETO: case GD_RLINETO: case GD_GM_RMOVETO:
    case GD_GM_RLINETO: case GD_POINT: case GD_LINEWITHARROW:
        return simple_xy(kind);
    case GD_LINE: case GD_RECTANGLE: case GD_OVAL: return four(kind);
    case GD_CURVETO: case GD_RCURVETO: case GD_CURVE: return curves(kind);
    case GD_BEZIER: case GD_CURVEMOVE: case GD_CURVESCALE: case GD_CURVEROTATE:
    case GD_CURVETRANS: case GD_BEZIERTRANS: case GD_BEZIERWITHARROW:
        return curve_family(kind);
    case GD_TEXT: case GD_EXTTEXT: case GD_CTEXT: case GD_EXTCTEXT: case GD_LINETEXT:
    case GD_CURVETEXT: case GD_BEZIERTEXT:
        return texts(kind);
    case GD_CPOINT: return no_args(gr_cpoint);
    case GD_SLEEP: return sleep_sub();
    case GD_PIESLICE: return pieslice();
    case GD_POLYBEGIN: return no_args(gr_poly_begin);
    case GD_POLYEND: return no_args(gr_poly_end);
    case GD_OBJECTBGN: return objectbgn();
    case GD_OBJECTEND: return no_args(gr_object_end);
    case GD_CSHADECLEAR: return contour_clear(true);
    case GD_CLINEPENCLEAR: return contour_clear(false);
    case GD_CSHADESET: return contour_set(true);
    case GD_CLINEPENSET: return contour_set(false);
    case GD_CLINEPENWIDTH: return contour_pen_width();
    case GD_POINTCLOUD: return pointcloud();
    case GD_SCATTER: case GD_SCATTERLINE: return serset_xy(kind);
    case GD_SCATTERVALUE: return scattervalue(false);
    case GD_SCATTERLABEL: return scatterlabel(false);
    case GD_EXTSCATTERVALUE: return scattervalue(true);
    case GD_EXTSCATTERLABEL: return scatterlabel(true);
    case GD_SCATTERWEIGHT: return scatterweight();
    case GD_NATSCALE: return natscale();
    case GD_TSNATSCALE: gph_cmd_tsnatscale(0); return 0;  // its code is not passed on
    case GD_FILLEDCONTOUR: return filledcontour();
    case GD_LINECONTOUR: return linecontour();
    case GD_AREAS: return areas();
    default: return RC_UNRECOGNIZED;
    }
}
