// The stroke font: its glyph table and the drawing of texts through a
// renderer's move and line callback.
#include "graphics/render/device/gr_stroke.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/render/device/gr_coord.h"
#include "graphics/render/device/gr_markup_line.h"

// The same values stand in gr_stroke_reset, and the two must be changed together. gr_stroke_setup
// replaces k, the angle and the alignments but leaves hscale and old_width alone.
gr_stroke_state g_stroke = {50, 290, 0, 0, 0, 29.0 / 57.0};

namespace {

// The glyphs of characters 32 to 130 in order: advance width and strokes,
// points "x,y" separated by blanks and strokes by ";". x runs 0-255 across
// the character's own width, y 0-255 down from the top of the cell with the
// baseline at 200 (capitals from 0, small letters from 70, descenders to 255).
struct glyph_src {
    // build_font stores the width in one byte, so a value above 255 would wrap.
    int width;           // advance width, 0-255
    const char* strokes; // the strokes
};
// A row's position is its character code less GR_STROKE_FIRST, so rows must not be moved or left
// out; a short table would end in null stroke pointers, which build_font reads. The first row must
// stay blank, as it also stands in for characters outside the range. No point may have both
// coordinates equal to GR_STROKE_PEN_UP, since that pair marks a break between strokes.
const glyph_src k_glyphs[GR_STROKE_LAST - GR_STROKE_FIRST + 1] = {
    {255, ""},                                                              // blank
    {80, "128,0 128,150;128,190 128,200"},                                  // !
    {120, "64,0 64,50;192,0 192,50"},                                       // "
    {255, "80,20 48,200;208,20 176,200;16,70 240,70;16,150 240,150"},       // #
    {200, "224,40 160,20 96,20 32,50 32,90 224,130 224,170 160,200 96,200 32,180;128,0 128,220"},
    {255, "0,200 255,0;32,10 90,10 90,60 32,60 32,10;165,140 223,140 223,190 165,190 165,140"},
    {220, "255,200 64,80 64,30 112,0 176,30 176,70 16,140 32,190 112,200 224,120"},  // &
    {60, "128,0 128,50"},                                                   // '
    {100, "192,0 64,60 64,140 192,200"},                                    // (
    {100, "64,0 192,60 192,140 64,200"},                                    // )
    {200, "128,20 128,120;32,45 224,95;32,95 224,45"},                      // *
    {200, "128,60 128,180;16,120 240,120"},                                 // +
    {80, "160,180 160,200 96,240"},                                         // ,
    {255, "0,104 255,104"},                                                 // -
    {80, "128,190 128,200"},                                                // .
    {180, "0,200 255,0"},                                                   // /
    {200, "64,0 192,0 255,40 255,160 192,200 64,200 0,160 0,40 64,0"},      // 0
    {200, "48,40 128,0 128,200;48,200 208,200"},                            // 1
    {200, "0,40 64,0 192,0 255,40 255,80 0,200 255,200"},                   // 2
    {200, "0,20 64,0 192,0 255,40 255,70 192,100 96,100;192,100 255,130 255,170 192,200 64,200 0,180"},
    {200, "192,200 192,0 0,140 255,140"},                                   // 4
    {200, "255,0 16,0 0,90 160,80 255,120 255,170 192,200 64,200 0,180"},   // 5
    {200, "224,10 128,0 48,30 0,100 0,160 64,200 192,200 255,160 255,120 192,90 64,90 0,120"},
    {200, "0,0 255,0 96,200"},                                              // 7
    {200, "64,100 16,70 16,30 64,0 192,0 240,30 240,70 192,100 64,100 0,130 0,170 64,200 192,200 "
          "255,170 255,130 192,100"},                                       // 8
    {200, "255,80 192,110 64,110 0,80 0,40 64,0 192,0 255,40 255,100 208,170 128,200 32,190"},
    {80, "128,70 128,80;128,190 128,200"},                                  // :
    {80, "128,70 128,80;160,180 160,200 96,240"},                           // ;
    {200, "240,40 16,120 240,200"},                                         // <
    {200, "16,90 240,90;16,150 240,150"},                                   // =
    {200, "16,40 240,120 16,200"},                                          // >
    {180, "0,40 64,0 192,0 255,40 255,70 128,110 128,150;128,190 128,200"}, // ?
    {255, "192,130 192,70 112,70 64,110 96,150 176,140 192,130 224,150 255,110 255,60 192,10 96,10 "
          "16,60 16,150 80,200 208,200"},                                   // @
    {255, "0,200 128,0 255,200;32,152 224,152"},                            // A
    {200, "0,0 176,0 240,30 240,70 176,100 0,100;176,100 255,130 255,170 176,200 0,200 0,0"},
    {220, "255,40 192,0 64,0 0,50 0,150 64,200 192,200 255,160"},           // C
    {220, "0,0 160,0 255,60 255,140 160,200 0,200 0,0"},                    // D
    {200, "255,0 0,0 0,200 255,200;0,100 192,100"},                         // E
    {190, "255,0 0,0 0,200;0,100 192,100"},                                 // F
    {230, "255,40 192,0 64,0 0,50 0,150 64,200 192,200 255,160 255,110 144,110"},
    {220, "0,0 0,200;255,0 255,200;0,100 255,100"},                         // H
    {80, "128,0 128,200"},                                                  // I
    {170, "255,0 255,160 192,200 64,200 0,160"},                            // J
    {210, "0,0 0,200;255,0 0,130;64,90 255,200"},                           // K
    {180, "0,0 0,200 255,200"},                                             // L
    {255, "0,200 0,0 128,140 255,0 255,200"},                               // M
    {220, "0,200 0,0 255,200 255,0"},                                       // N
    {240, "64,0 192,0 255,50 255,150 192,200 64,200 0,150 0,50 64,0"},      // O
    {200, "0,200 0,0 192,0 255,30 255,80 192,110 0,110"},                   // P
    {240, "64,0 192,0 255,50 255,150 192,200 64,200 0,150 0,50 64,0;160,150 255,215"},
    {210, "0,200 0,0 192,0 255,30 255,80 192,110 0,110;128,110 255,200"},   // R
    {200, "255,30 192,0 64,0 0,30 0,70 64,100 192,100 255,130 255,170 192,200 64,200 0,170"},
    {210, "0,0 255,0;128,0 128,200"},                                       // T
    {220, "0,0 0,150 64,200 192,200 255,150 255,0"},                        // U
    {240, "0,0 128,200 255,0"},                                             // V
    {255, "0,0 64,200 128,60 192,200 255,0"},                               // W
    {220, "0,0 255,200;255,0 0,200"},                                       // X
    {220, "0,0 128,100 255,0;128,100 128,200"},                             // Y
    {210, "0,0 255,0 0,200 255,200"},                                       // Z
    {100, "224,0 64,0 64,220 224,220"},                                     // [
    {180, "0,0 255,200"},                                                   // backslash
    {100, "32,0 192,0 192,220 32,220"},                                     // ]
    {180, "0,80 128,0 255,80"},                                             // ^
    {255, "0,240 255,240"},                                                 // _
    {80, "64,0 192,40"},                                                    // `
    {190, "16,80 64,70 192,70 255,100 255,200;255,130 64,130 0,160 32,200 176,200 255,170"},
    {190, "0,0 0,200;0,110 64,70 192,70 255,110 255,160 192,200 64,200 0,160"},      // b
    {170, "255,90 192,70 64,70 0,110 0,160 64,200 192,200 255,180"},        // c
    {190, "255,0 255,200;255,110 192,70 64,70 0,110 0,160 64,200 192,200 255,160"},  // d
    {190, "0,135 255,135 255,100 192,70 64,70 0,110 0,160 64,200 192,200 255,180"},  // e
    {120, "255,10 192,0 128,0 96,30 96,200;0,75 224,75"},                   // f
    {190, "255,70 255,230 192,255 64,255 16,235;255,110 192,70 64,70 0,110 0,150 64,190 192,190 "
          "255,150"},                                                       // g
    {190, "0,0 0,200;0,110 64,70 192,70 255,110 255,200"},                  // h
    {70, "128,0 128,15;128,70 128,200"},                                    // i
    {90, "192,0 192,15;192,70 192,230 128,255 0,250"},                      // j
    {180, "0,0 0,200;255,70 0,150;80,120 255,200"},                         // k
    {168, "0,0 96,0 96,200 0,200 168,200"},                                 // l
    {255, "0,70 0,200;0,100 40,70 96,70 128,100 128,200;128,100 168,70 224,70 255,100 255,200"},
    {190, "0,70 0,200;0,110 64,70 192,70 255,110 255,200"},                 // n
    {190, "64,70 192,70 255,110 255,160 192,200 64,200 0,160 0,110 64,70"}, // o
    {190, "0,70 0,255;0,110 64,70 192,70 255,110 255,160 192,200 64,200 0,160"},      // p
    {190, "255,70 255,250;255,110 192,70 64,70 0,110 0,160 64,200 192,200 255,160"},  // q
    {130, "0,70 0,200;0,120 96,70 255,70"},                                 // r
    {170, "255,85 192,70 64,70 0,90 0,120 64,135 192,135 255,155 255,185 192,200 64,200 0,185"},
    {120, "96,20 96,180 144,200 255,195;0,75 224,75"},                      // t
    {190, "0,70 0,160 64,200 192,200 255,160;255,70 255,200"},              // u
    {180, "0,70 128,200 255,70"},                                           // v
    {255, "0,70 64,200 128,100 192,200 255,70"},                            // w
    {180, "0,70 255,200;255,70 0,200"},                                     // x
    {180, "0,70 128,200;255,70 96,255 32,255"},                             // y
    {170, "0,70 255,70 0,200 255,200"},                                     // z
    {110, "224,0 128,20 128,90 32,110 128,130 128,200 224,220"},            // {
    {60, "128,0 128,240"},                                                  // |
    {110, "32,0 128,20 128,90 224,110 128,130 128,200 32,220"},             // }
    {200, "0,120 64,90 192,130 255,100"},                                   // ~
    // the marks of the printed logo
    {255, "0,200 0,0 255,0 255,200 0,200"},
    {200, "0,200 128,0 255,200"},
    {200, "0,0 255,0;128,0 128,200"},
    {255, "0,100 128,0 255,100 128,200 0,100"},
};

enum { GLYPHS = GR_STROKE_LAST - GR_STROKE_FIRST + 1 };

// The binary font: one offset per character (and one past the last) into
// the data, where a glyph is its width byte and its point pairs.
struct stroke_font {
    // The table is converted on the first call of gr_stroke_glyph and not changed afterwards,
    // which keeps pointers into data valid.
    bool built = false;
    // Offsets have 16 bits, so the whole font must stay below 65536 bytes. The extra entry lets a
    // glyph's length be the difference of two neighbours, for the last glyph too.
    uint16_t offset[GLYPHS + 1];
    std::vector<unsigned char> data;
};
stroke_font g_font;

// Parses the stroke strings into bytes: "0,200 255,0;32,10" becomes 0, 200, 255, 0, the pen-up
// value twice, 32, 10.
void build_font()
{
    for (int i = 0; i < GLYPHS; i++) {
        g_font.offset[i] = (uint16_t)g_font.data.size();
        g_font.data.push_back((unsigned char)k_glyphs[i].width);
        const char* p = k_glyphs[i].strokes;
        while (*p) {
            if (*p == ';') {
                // A break takes two bytes like a point, so the data after the width byte stays in
                // pairs and can be stepped through by index.
                g_font.data.push_back(GR_STROKE_PEN_UP);
                g_font.data.push_back(GR_STROKE_PEN_UP);
                p++;
                continue;
            }
            if (*p == ' ') {
                p++;
                continue;
            }
            char* end;
            const long x = std::strtol(p, &end, 10);
            // The first number ends at the comma, which end + 1 steps over; strtol would not get
            // past it.
            const long y = std::strtol(end + 1, &end, 10);
            g_font.data.push_back((unsigned char)x);
            g_font.data.push_back((unsigned char)y);
            p = end;
        }
    }
    g_font.offset[GLYPHS] = (uint16_t)g_font.data.size();
    g_font.built = true;
}

// Rounded half up; sizes from a record are clamped as coordinates are.
int dround(double v) { return gr_coord_round(v); }

// The gap after each character for n characters across the graph.
int gap_for(int n)
{
    // The range up to 30 also keeps zero and negative counts away from the division. In between,
    // 64 characters give 4331 / 64 = 67 and v = 133.
    const int v = n >= 1600 ? 194 : n <= 30 ? 55 : 200 - 4331 / n;
    // Nine tenths of v, rounded half up in integers: 133 gives 239, then 240 / 2 = 120. The end
    // ranges come to 50 for few characters and 175 for many.
    return (v * 180 / 100 + 1) / 2;
}

// Scaled width of a glyph width, without the gap.
int scaled_width(int w) { return dround(g_stroke.k * g_stroke.hscale * w / 255); }

}  // namespace

void gr_stroke_reset() { g_stroke = {50, 290, 0, 0, 0, 29.0 / 57.0}; }

// The points returned lie inside the font's own data and must not be freed. The count includes the
// pen-up pairs, so a caller has to test for them before using a pair as a point.
void gr_stroke_glyph(unsigned char ch, int* width, const unsigned char** pts, int* npts)
{
    if (!g_font.built) build_font();
    // A character outside the font becomes the blank, which has an advance width but no strokes.
    const int i = ch < GR_STROKE_FIRST || ch > GR_STROKE_LAST ? 0 : ch - GR_STROKE_FIRST;
    const unsigned char* g = &g_font.data[g_font.offset[i]];
    *width = g[0];
    *pts = g + 1;
    *npts = (g_font.offset[i + 1] - g_font.offset[i] - 1) / 2;
}

void gr_stroke_setup(graph_device_context* c, int angle, int halign, int valign, double size)
{
    // A height that is zero or negative is replaced by 4 inches, which keeps the division below
    // defined.
    const double h = c->st.height > 0 ? c->st.height : 4;
    // Points become device units through the graph's height at 72 points to the inch, then shrink
    // by 200/255. With yextent 2880, height 4 and size 12: 2880 * 12 / 288 = 120, and 120 * 200 /
    // 255 rounds to 94.
    g_stroke.k = dround(c->st.yextent * size * 200 / (h * 72 * 255));
    g_stroke.angle = angle;
    g_stroke.halign = (uint8_t)halign;
    g_stroke.valign = (uint8_t)valign;
}

int gr_stroke_gap(int xextent)
{
    const double unit = g_stroke.k * g_stroke.hscale;
    // The count is how many full-width characters fit across the graph: extent 32000 with a unit
    // of 500 gives 64. A unit of zero would divide by zero, so it takes the count for the smallest
    // text instead.
    return gap_for(unit > 0 ? dround(xextent / unit) : 1600);
}

// Measures length bytes without looking for a terminator. The result contains the gap after the
// last character too.
long gr_stroke_text_extent(const graph_device_context* c, const char* text, int length)
{
    const int gap = gr_stroke_gap(c->st.xextent);
    long total = 0;
    for (int i = 0; i < length; i++) {
        int w, n;
        const unsigned char* p;
        gr_stroke_glyph((unsigned char)text[i], &w, &p, &n);
        // Each width is rounded before it is added, exactly as gr_stroke_text advances, so the
        // alignment offset agrees with what is drawn.
        total += scaled_width(w) + gap;
    }
    return total;
}

// Reports each stroke point through the callback and uses the coordinates of the context's record
// to pass it, so their old contents are lost. Scale, angle and alignment come from g_stroke, so
// gr_stroke_setup has to run first for the wanted size.
bool gr_stroke_text(int length, graph_device_context* c, int x, int y, const char* text, void* data,
                    gr_device_callback callback)
{
    const int gap = gr_stroke_gap(c->st.xextent);
    const long total = gr_stroke_text_extent(c, text, length);
    // Alignment 1 centres and 2 sets the text to the left of x; other values start at x. As the
    // total includes a final gap, text aligned with 2 ends one gap before x.
    double dx = g_stroke.halign == 1 ? -(total / 2) : g_stroke.halign == 2 ? -total : 0;
    const int top = -dround(g_stroke.k * 200.0 / 255);
    // Glyph heights count upwards from the baseline, so a negative dy lowers the text. With k =
    // 255, valign 0 gives -200 and puts the top of the capitals at y, 1 gives -100 for the middle,
    // 3 gives 55 for the foot of the descenders, and other values leave the baseline at y.
    double dy = g_stroke.valign == 0 ? top : g_stroke.valign == 1 ? top / 2
                : g_stroke.valign == 3 ? dround(g_stroke.k * 55.0 / 255) : 0;
    // The angle is in tenths of a degree, 3600 to the full turn, so 900 stands for a right angle.
    const double t = g_stroke.angle * 2 * M_PI / 3600, ct = std::cos(t), st = std::sin(t);
    // Offsets rotated in doubles; points summed in 64 bits and clamped, as the
    // text's position and size come from the record.
    auto rot_x = [&](double a, double b) { return gr_coord_round(g_stroke.angle ? a * ct - b * st : a); };
    // Angle 0 skips the sine and cosine, so upright text goes through no rotation arithmetic.
    auto rot_y = [&](double a, double b) { return gr_coord_round(g_stroke.angle ? a * st + b * ct : b); };
    // The alignment offset is rotated as well, so the text turns about the point x, y and not
    // about its own start.
    const int sx = gr_coord_add(x, rot_x(dx, dy)), sy = gr_coord_add(y, rot_y(dx, dy));
    bool drew = false;
    long along = 0;
    for (int i = 0; i < length; i++) {
        int w, n;
        const unsigned char* p;
        // The cast matters for bytes above 127, which would be negative where char is signed.
        gr_stroke_glyph((unsigned char)text[i], &w, &p, &n);
        const int a = scaled_width(w);
        // Each character's origin is computed from the text's start and the whole distance so far,
        // so rounding in a rotated text does not add up from one character to the next.
        const int ox = gr_coord_add(sx, rot_x((double)along, 0)), oy = gr_coord_add(sy, rot_y((double)along, 0));
        bool start = true;
        for (int j = 0; j < n; j++) {
            const int gx = p[2 * j], gy = p[2 * j + 1];
            // Both halves must match: a single coordinate may have the pen-up value and still
            // belong to a point.
            if (gx == GR_STROKE_PEN_UP && gy == GR_STROKE_PEN_UP) {
                start = true;
                continue;
            }
            const int px = gr_coord_round((double)gx * a / 255);
            // Heights are positive above the baseline and negative for descenders: with k = 102, a
            // point at 240 gives -40 * 102 / 255 = -16.
            const int py = gr_coord_round((double)(GR_STROKE_BASELINE - gy) * g_stroke.k / 255);
            const int X = gr_coord_add(ox, rot_x(px, py)), Y = gr_coord_add(oy, rot_y(px, py));
            if (start) {
                // The callback gets only its data and an opcode, so the coordinates must be in the
                // record before the call. A move uses x1, y1 and a line x2, y2; x1, y1 stay at the
                // start of the stroke, so the callback has to follow the current point by itself.
                c->rec.x1 = X;
                c->rec.y1 = Y;
                callback(data, GR_MOVETO);
            } else {
                c->rec.x2 = X;
                c->rec.y2 = Y;
                callback(data, GR_LINETO);
                // Only a line counts as drawn, so a text of blanks returns false.
                drew = true;
            }
            start = false;
        }
        along += a + gap;
    }
    return drew;
}

void gr_stroke_device_text(graph_device_context* c, int x, int y, const char* text, bool ext,
                           void* data, gr_device_callback callback)
{
    // With ext set, the markup is reduced to plain text first, so lengths and alignment count only
    // the characters that are drawn. Without it, text must not be null.
    const std::string plain = ext ? gr_markup_plain(text) : std::string(text);
    gr_record& r = c->rec;
    // gr_stroke_text overwrites these four while it draws; they are put back so that the record
    // still holds its own coordinates afterwards.
    const int32_t saved[4] = {r.x1, r.y1, r.x2, r.y2};
    gr_stroke_text((int)plain.size(), c, x, y, plain.c_str(), data, callback);
    r.x1 = saved[0];
    r.y1 = saved[1];
    r.x2 = saved[2];
    r.y2 = saved[3];
}

// Works from old_width rather than k, so the result does not depend on the last gr_stroke_setup.
// The text is measured byte by byte up to its terminator, markup included.
int gr_stroke_text_width(const char* text)
{
    // A width of zero or less is taken as 1, since the next line divides by it.
    const int W = g_stroke.old_width > 0 ? g_stroke.old_width : 1;
    // The count is 0.72 of 32000 / W, rounded half up in integers: W = 290 gives 110, then 158,
    // then 159 / 2 = 79, for a gap of 131.
    const int gap = gap_for(((32000 / W) * 144 / 100 + 1) / 2);
    long sum = 0, n = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++, n++) {
        int w, k;
        const unsigned char* pts;
        gr_stroke_glyph(*p, &w, &pts, &k);
        sum += w;
    }
    if (n == 0) return 0;
    // The gap is in glyph units here and is scaled together with the widths. For "AB" at W = 290:
    // 255 + 200 + 2 * 131 = 717, and 717 * 290 / 255 rounds to 815.
    return (int)((2 * (sum + n * gap) * W / 255 + 1) / 2);
}
