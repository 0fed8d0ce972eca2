// Transforms, dash patterns, jitter and colour modes.
#include "graphics/render/device/gr_transform.h"

#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "graphics/render/device/gr_hooks.h"


// Turns user coordinates, line-pattern strings and colours into the numbers a renderer draws with.
// A dashed line takes three steps: a pattern string becomes a table of cumulative distances, the
// setup puts both axes on a common grid and clears the walker, and each further point then
// continues the pattern from where the last one stopped. Jitter and random seeds share one
// generator step but keep separate states, so drawing one does not disturb the other.
double gr_shade_density(int pattern, uint8_t* fill)
{
    if (pattern == 99) {
        *fill = 0;
        return 1.0;
    }
    if (pattern <= 9 || pattern == 100) *fill = 1;
    if (pattern <= 8) return 0.1 * (pattern + 1);
    return pattern == 100 ? 0.0 : 1.0;
}

namespace {

// Lies below the logarithm of the smallest positive double (about -744.4), so a nonpositive value
// lands beyond every real one on a log axis.
constexpr double LOG_OF_NONPOSITIVE = -749.5;  // stands for ln u when u <= 0
constexpr double GEN_DIVISOR = 2147483646.0;   // generator state to [0, 1]
constexpr int32_t GEN_MULTIPLIER = 68969;
int32_t g_pattern_state = 1001;                // state of gr_random_pattern

double axis_value(double u, uint8_t transform)
{
    if (transform != 2) return u;
    return u <= 0 ? LOG_OF_NONPOSITIVE : std::log(u);
}

// Multiplies in unsigned arithmetic, where wrapping is defined, and keeps the low 31 bits: 1001
// gives 69037969. An odd state stays odd; a zero state stays zero.
int32_t gen_step(int32_t s)
{
    return (int32_t)(((uint32_t)s * (uint32_t)GEN_MULTIPLIER) & 0x7FFFFFFFu);
}

}  // namespace

double gr_user_to_device_x(double u, const graph_device_context* ctx)
{
    return ctx->st.xalpha + ctx->st.xbeta * axis_value(u, ctx->st.xtransform);
}

double gr_user_to_device_y(double u, const graph_device_context* ctx)
{
    return ctx->st.yalpha + ctx->st.ybeta * axis_value(u, ctx->st.ytransform);
}

// The offset is left out because a length has no origin. On a log axis u acts as a ratio: 10 gives
// xbeta times 2.303. Without a current context u comes back unscaled.
double gr_user_to_device_dist(double u)
{
    const graph_device_context* c = gr_current_context;
    if (!c) return u;
    return c->st.xbeta * axis_value(u, c->st.xtransform);
}

double gr_user_to_device_ydist(double u)
{
    const graph_device_context* c = gr_current_context;
    if (!c) return u;
    return c->st.ybeta * axis_value(u, c->st.ytransform);
}

// Stores the distances at which the pen changes: v[0] is 0, dashes end at odd entries, gaps at
// even ones, and a 0 closes the table. "-." gives 0, 900, 1275, 1425, 1800, 0.
void gr_dash_pattern(gr_dash* p, const char* text)
{
    p->count = 0;
    std::memset(p->v, 0, sizeof p->v);
    if (!text || !text[0] || std::strcmp(text, "l") == 0) return;
    int first_gap = -1;
    int n = 0;  // count
    for (const char* c = text; *c; c++) {
        int d, g1, g2;
        switch (*c) {
        case 'l': d = 3000; g1 = 0; g2 = 0; break;
        case '_': d = 2400; g1 = 300; g2 = 300; break;
        case '-': d = 900; g1 = 200; g2 = 200; break;
        case '.': d = 150; g1 = 175; g2 = 175; break;
        case '#': d = -1; g1 = 150; g2 = 150; break;
        default:
            p->count = 0;
            std::memset(p->v, 0, sizeof p->v);
            return;
        }
        if (d < 0) {
            // A '#' widens the gap before it; one ahead of the first dash is ignored.
            if (first_gap >= 0) p->v[n] += g1 + g2;
            continue;
        }
        if (first_gap < 0) {
            // The first dash must start at 0, so its leading gap is held back and joined to the
            // last gap, where the pattern repeats.
            first_gap = g1;
            p->v[1] = d;
            p->v[2] = d + g2;
            n = 2;
            continue;
        }
        // No room for another dash and gap: the pattern ends here, without the held-back gap.
        if (n + 2 >= GR_DASH_VALUES) {
            p->v[n + 1] = 0;
            n -= 1;
            p->count = n;
            return;
        }
        const int last = p->v[n] + g1;
        p->v[n] = last;
        p->v[n + 1] = last + d;
        p->v[n + 2] = last + d + g2;
        n += 2;
    }
    if (first_gap < 0) return;  // only gaps: solid
    p->v[n] += first_gap;
    // A last gap of zero length, as after a final 'l', is dropped and its entry becomes the
    // closing 0.
    if (p->v[n] == p->v[n - 1]) {
        p->v[n] = 0;
    } else if (n + 1 < GR_DASH_VALUES) {
        p->v[n + 1] = 0;
        n += 1;
    }
    p->count = n;
}

// Maps each axis to 0 to 65000, the units of the pattern distances. With an extent of 1300 the
// scale is 50, so '-' draws 18 device units and skips 8. An empty extent gets scale and inverse 0
// instead of a division by zero. Callbacks are cleared too, so they have to be set afterwards.
void gr_dash_setup(gr_dash_state* st, int first_full, const gr_dash* pattern, int first_zero,
                   int second_full)
{
    st->yscale = first_full == first_zero ? 0 : 65000.0 / (first_full - first_zero);
    st->yoffset = -first_zero * st->yscale;
    st->yinv = st->yscale ? 1.0 / st->yscale : 0;
    st->xscale = second_full ? 65000.0 / second_full : 0;
    st->xoffset = 0;
    st->xinv = st->xscale ? 1.0 / st->xscale : 0;
    st->last_a = st->last_b = 0;
    st->position = st->element = st->pen = 0;
    st->pattern = *pattern;
    st->move = st->draw = nullptr;
    st->line = nullptr;
    st->data = nullptr;
}

void gr_dash_start(gr_dash_state* st, int extent, const gr_dash* pattern, gr_dash_move_fn move,
                   gr_dash_move_fn draw, gr_dash_line_fn line, void* data, int x, int y)
{
    gr_dash_setup(st, extent, pattern, 0, extent);
    st->move = move;
    st->draw = draw;
    st->line = line;
    st->data = data;
    // With the pen at 0 this only records the start point; nothing is drawn yet.
    gr_dashed_line_to(st, y, x);
}

namespace {

void dash_move(gr_dash_state* st, int a, int b)
{
    if (st->move) st->move(st->data, b, a);
    else if (g_gr_hooks.user_move) g_gr_hooks.user_move(b, a);
}

void dash_draw(gr_dash_state* st, int a, int b)
{
    if (st->draw) st->draw(st->data, b, a);
    else if (g_gr_hooks.user_lineto) g_gr_hooks.user_lineto(b, a);
}

// A drawn piece from grid (a1, b1) to (a2, b2), converted back to the caller's units.
void dash_piece(gr_dash_state* st, double a1, double b1, double a2, double b2)
{
    const int ua1 = (int)std::lround((a1 - st->yoffset) * st->yinv);
    const int ub1 = (int)std::lround((b1 - st->xoffset) * st->xinv);
    const int ua2 = (int)std::lround((a2 - st->yoffset) * st->yinv);
    const int ub2 = (int)std::lround((b2 - st->xoffset) * st->xinv);
    if (st->line) st->line(st->data, ub1, ua1, ub2, ua2);
    else if (g_gr_hooks.user_line) g_gr_hooks.user_line(ub1, ua1, ub2, ua2);
}

}  // namespace

// Without a pattern, points stay in the caller's units and the move waits for the second point, so
// a lone point emits nothing. With one, the segment is cut at the pattern's boundaries.
void gr_dashed_line_to(gr_dash_state* st, int a, int b)
{
    if (st->pattern.count == 0) {
        if (st->pen == 0) {
            st->last_a = a;
            st->last_b = b;
            st->pen = 1;
            return;
        }
        if (st->pen == 1) {
            dash_move(st, st->last_a, st->last_b);
            st->pen = 2;
        }
        dash_draw(st, a, b);
        st->last_a = a;
        st->last_b = b;
        return;
    }
    const int ga = (int)std::lround(a * st->yscale + st->yoffset);
    const int gb = (int)std::lround(b * st->xscale + st->xoffset);
    if (st->pen == 0) {
        st->last_a = ga;
        st->last_b = gb;
        st->pen = 1;
        return;
    }
    if (st->pattern.v[1] == 0) return;
    const double pa = st->last_a, pb = st->last_b;
    const double total = std::hypot(ga - pa, gb - pb);
    double walked = 0;  // distance covered from P
    // Whole grid units keep the stored position an integer; the unrounded total still serves for
    // interpolation.
    double L = std::lround(total);
    int e = st->element;
    double pos = st->position;
    auto at = [&](double s, double* oa, double* ob) {
        if (total == 0) {
            *oa = ga;
            *ob = gb;
            return;
        }
        *oa = pa + std::lround(s / total * (ga - pa));
        *ob = pb + std::lround(s / total * (gb - pb));
    };
    for (int guard = 0; guard < 1000000; guard++) {
        if (e + 1 >= GR_DASH_VALUES) {
            e = 0;
            pos = 0;
        }
        const double t = st->pattern.v[e + 1];
        // The closing 0 restarts the pattern. For '-' (900, 1300), a segment of 1000 draws 900 and
        // stops at position 1000; a following one of 500 skips 300, restarts here and draws 200.
        if (t == 0) {
            e = 0;
            pos = 0;
            continue;
        }
        const double room = t - pos;
        // Odd intervals are gaps, even ones are drawn.
        if (e % 2) {
            if (L < room) {
                // The segment ends inside the interval; keeping the position lets the pattern run
                // on round the corner.
                pos += L;
                break;
            }
            walked += room;
            L -= room;
            pos = t;
            e++;
        } else {
            double a1, b1, a2, b2;
            at(walked, &a1, &b1);
            if (L < room) {
                if (L > 0) dash_piece(st, a1, b1, ga, gb);  // nothing is left to draw at 0
                st->pen = 2;
                pos += L;
                break;
            }
            at(walked + room, &a2, &b2);
            dash_piece(st, a1, b1, a2, b2);
            walked += room;
            L -= room;
            pos = t;
            e++;
        }
    }
    st->last_a = ga;
    st->last_b = gb;
    st->position = (int32_t)pos;
    st->element = e;
}

// Picks dx within the radius, then dy within the circle's chord there: amount 10 and dx 3 allow dy
// from -4 to 4. Each displaced point advances the state twice, so repeating a picture needs the
// same seed and point order. An amount of 0 or less changes nothing, not even by clamping.
void gr_jitter(double* y, double x_lo, double x_hi, double y_lo, double y_hi, double amount,
               int32_t* state, double* x)
{
    if (x_lo > x_hi) std::swap(x_lo, x_hi);
    if (y_lo > y_hi) std::swap(y_lo, y_hi);
    if (amount <= 0) return;
    const double r = amount / 2;
    *state = gen_step(*state);
    const double u1 = *state / GEN_DIVISOR;
    const double dx = u1 * 2 * r - r;
    const double q = r * r - dx * dx;
    const double t = q < 0 ? MISSING_DOT : std::sqrt(q);
    *x += dx;
    *state = gen_step(*state);
    const double u2 = *state / GEN_DIVISOR;
    *y += u2 * 2 * t - t;
    if (*x < x_lo) *x = x_lo;
    if (*x > x_hi) *x = x_hi;
    if (*y < y_lo) *y = y_lo;
    if (*y > y_hi) *y = y_hi;
}

// With a from 1000 to 99999 and b from 1 to 5, each pair gives its own odd number. The first seed
// after a reset is 41833 (a 4183, b 2).
int gr_random_pattern()
{
    g_pattern_state = gen_step(g_pattern_state);
    const int a = (int)(g_pattern_state / GEN_DIVISOR * 98999 + 0.5) + 1000;
    g_pattern_state = gen_step(g_pattern_state);
    const int b = (int)(g_pattern_state / GEN_DIVISOR * 4 + 0.5) + 1;
    return 2 * (5 * a + b) - 1;
}

void gr_random_pattern_reset() { g_pattern_state = 1001; }

// Mode 3 weighs the channels, 4 takes the largest and the rest average them: pure red gives 76,
// 255 or 85. When inverted the grey is subtracted from 255, which is why mode 0 returns early only
// if not inverted.
void gr_colour_mode(int mode, const graph_device_context* ctx, int* r, int* g, int* b)
{
    const bool inverted = ctx && ctx->st.naturally_white == 2;
    if (mode == 1 || (mode == 0 && !inverted)) return;
    int grey;
    switch (mode) {
    case 3: {
        grey = (int)std::floor(0.299 * *r + 0.587 * *g + 0.114 * *b + 0.5);
        if (grey > 255) grey = 255;
        break;
    }
    case 4: grey = std::max(*r, std::max(*g, *b)); break;
    default: grey = (int)std::floor((*r + *g + *b) / 3.0 + 0.5); break;
    }
    if (inverted) grey = 255 - grey;
    *r = *g = *b = grey;
}
