// FreeType text on the raster.
#include "graphics/render/gdi/gr_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/render/device/gr_coord.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_text_markup.h"
#include "graphics/render/gdi/gr_windows.h"
#include "platform/cp1252.h"
#include "platform/fs.h"

namespace {

// The characters of a text as code points: a UTF-8 letter as its code point,
// any other byte as its Windows-1252 character.
std::vector<uint32_t> text_code_points(const char* s, size_t n)
{
    std::vector<uint32_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        uint32_t cp;
        i += (size_t)cp1252_text_char(s + i, n - i, &cp);
        out.push_back(cp);
    }
    return out;
}

// Face names and their font files, first existing file wins.
struct face_map {
    const char* face;        // name as graphs give it; null: any other name
    const char* files[3];    // candidate files
};
const face_map k_faces[] = {
    {"Arial", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
               "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
    {"Times New Roman", {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
                         "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"}},
    {"Courier New", {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                     "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
                     "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}},
    {"Symbol", {"/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf",
                "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1",
                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
    {nullptr, {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
               "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", nullptr}},
};

struct ft_state {
    FT_Library lib = nullptr;    // FreeType, loaded on first use
    bool failed = false;         // FreeType could not start
    std::string face_file;       // file of the loaded face
    FT_Face face = nullptr;      // the loaded face
};
ft_state g_ft;

bool readable(const char* path) { return path && plat_file_size(path) > 0; }

FT_Face face_for(const char* file)
{
    if (!file) return nullptr;
    if (!g_ft.lib && !g_ft.failed && FT_Init_FreeType(&g_ft.lib)) g_ft.failed = true;
    if (!g_ft.lib) return nullptr;
    if (g_ft.face && g_ft.face_file == file) return g_ft.face;
    if (g_ft.face) FT_Done_Face(g_ft.face);
    g_ft.face = nullptr;
    if (FT_New_Face(g_ft.lib, file, 0, &g_ft.face)) {
        g_ft.face = nullptr;
        return nullptr;
    }
    g_ft.face_file = file;
    return g_ft.face;
}

// Text is never drawn taller than this many drawing heights: the text size
// comes from a record and may be any double, and larger glyphs lie off the
// picture anyway.
constexpr double TEXT_HEIGHTS_MAX = 2;

// The context's text size in pixels of its drawing rectangle, within those
// heights (a size that is not a number stays one).
double text_size_pixels(const graph_device_context* c)
{
    const double H = c->rect_b - c->rect_t;
    const double hin = c->st.height > 0 ? c->st.height : 4;
    const double v = H * c->st.textsize / (hin * 72), limit = TEXT_HEIGHTS_MAX * std::max(H, 1.0);
    return v > limit ? limit : v < -limit ? -limit : v;
}

// Pixel height of the context's text size on its drawing rectangle.
int font_pixels(const graph_device_context* c)
{
    const int px = gr_coord_round(text_size_pixels(c));
    return px < 1 ? 1 : px;
}

}  // namespace

const char* gr_font_file(const char* face)
{
    for (const face_map& m : k_faces) {
        if (m.face && (!face || std::strcmp(face, m.face) != 0)) continue;
        for (const char* f : m.files)
            if (readable(f)) return f;
        return nullptr;
    }
    return nullptr;
}

void gr_text_plain(const char* text, char* out, int cap)
{
    int n = 0;
    for (const char* p = text; *p && n < cap - 1; p++) {
        if (*p == '{') {
            const char* close = std::strchr(p, '}');
            if (close) {
                p = close;
                continue;
            }
        }
        out[n++] = *p;
    }
    out[n] = 0;
}

int gr_text_height(graph_device_context* c)
{
    FT_Face f = face_for(gr_font_file(c->st.textfont[0] && std::strcmp(c->st.textfont, "default")
                                          ? c->st.textfont : "Arial"));
    const int px = font_pixels(c);
    int asc = px;
    if (f && !FT_Set_Pixel_Sizes(f, 0, (FT_UInt)px)) asc = (int)((f->size->metrics.ascender + 63) >> 6);
    const long long Y = c->st.yextent, H = c->rect_b - c->rect_t;
    if (H <= 1) return 0;
    return (int)((asc * Y * 2 / (H - 1) + 1) / 2);
}

namespace {

// The text's box: the four corners of its extent (along the baseline, down
// its vertical from the top) rotated about the reference pixel, taken
// axis-aligned in whole pixels and stored in device units.
void text_box(const graph_device_context* c, double ox, double oy, double ca, double sa,
              const double corners[4][2], double up, gr_text_box* box)
{
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (int i = 0; i < 4; i++) {
        const double* k = corners[i];
        const double u = k[0], v = k[1] + up;  // v downward in the text frame
        const double X = ox + ca * u + sa * v, Y = oy - sa * u + ca * v;
        minx = std::min(minx, X);
        maxx = std::max(maxx, X);
        miny = std::min(miny, Y);
        maxy = std::max(maxy, Y);
    }
    const double W = c->rect_r - c->rect_l;
    const double scale = W > 1 ? c->st.xextent / (W - 1) : 1;
    // A text far off the page (a crafted file's coordinates) keeps its box in
    // the device range.
    box->x0 = gr_coord_trunc(std::floor((std::floor(minx) - c->rect_l) * scale));
    box->x1 = gr_coord_trunc(std::ceil((std::ceil(maxx) - c->rect_l) * scale));
    box->y0 = gr_coord_trunc(std::ceil((c->rect_b - std::ceil(maxy)) * scale));
    box->y1 = gr_coord_trunc(std::floor((c->rect_b - std::floor(miny)) * scale));
}

// A rendered one-bit glyph onto the raster.
void blit_glyph(gr_raster* r, const FT_GlyphSlot g, uint32_t rgb)
{
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; row++) {
        const unsigned char* src = bm.buffer + (long)row * bm.pitch;
        for (unsigned col = 0; col < bm.width; col++) {
            if (src[col >> 3] & (0x80 >> (col & 7)))
                gr_raster_set(r, g->bitmap_left + (int)col, -g->bitmap_top + (int)row, rgb);
        }
    }
}

// The face a run names: "default" is the text's own face, the family names
// the device settings' faces.
const char* run_face(const graph_device_context* c, const std::string& name)
{
    static const char* const families[4] = {"qvSans", "qvSerif", "qvMono", "qvSymbol"};
    static const char* const fallback[4] = {"Arial", "Times New Roman", "Courier New", "Symbol"};
    if (name == "default") {
        if (c->st.textfont[0] && std::strcmp(c->st.textfont, "default")) return c->st.textfont;
        return c->dev.faces[0][0] ? c->dev.faces[0] : "Arial";
    }
    for (int i = 0; i < 4; i++)
        if (name == families[i]) return c->dev.faces[i + 1][0] ? c->dev.faces[i + 1] : fallback[i];
    return name.c_str();
}

struct run_metrics {
    std::string file;       // font file
    int px;                 // pixel size
    double advance;         // along the baseline
    double ascent, descent; // of the run's font
};

// Loads a run's face at its size: false when it cannot be had.
FT_Face load_run(const run_metrics& m)
{
    FT_Face f = face_for(m.file.empty() ? nullptr : m.file.c_str());
    if (!f || FT_Set_Pixel_Sizes(f, 0, (FT_UInt)m.px)) return nullptr;
    return f;
}

// The runs' faces, sizes and advances, and the base font's ascent A and
// descent D; the total advance and the tallest run.
struct runs_measure {
    std::vector<run_metrics> m;  // per run
    double total = 0, A = 0, D = 0, tallest = 0;
};

runs_measure measure_runs(const graph_device_context* c, const std::vector<gr_text_run>& runs)
{
    const int px = font_pixels(c);
    runs_measure r;
    r.A = px * 0.9;
    r.D = px * 0.2;
    for (size_t i = 0; i < runs.size(); i++) {
        const gr_text_run& t = runs[i];
        const char* file = gr_font_file_styled(run_face(c, t.face), t.bold, t.italic);
        run_metrics k{file ? file : "", px, 0, px * 0.9, px * 0.2};
        if (t.super || t.sub) k.px = std::max(1, (int)(0.583 * px));
        if (FT_Face f = load_run(k)) {
            k.ascent = f->size->metrics.ascender / 64.0;
            k.descent = -f->size->metrics.descender / 64.0;
            FT_Set_Transform(f, nullptr, nullptr);
            for (const uint32_t cp : text_code_points(t.chars.data(), t.chars.size()))
                if (!FT_Load_Char(f, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO))
                    k.advance += f->glyph->advance.x / 64.0;
        } else {
            k.advance = 0.55 * k.px * cp1252_text_length(t.chars.data(), t.chars.size());
        }
        r.total += k.advance;
        r.tallest = std::max(r.tallest, k.ascent + k.descent);
        r.m.push_back(k);
    }
    // the base font's metrics come from the text's own face at full size
    const char* file = gr_font_file(run_face(c, "default"));
    run_metrics base{file ? file : "", px, 0, 0, 0};
    if (FT_Face f = load_run(base)) {
        r.A = f->size->metrics.ascender / 64.0;
        r.D = -f->size->metrics.descender / 64.0;
    }
    return r;
}

// How far a run moves off the line (downwards positive, pixels) for the
// vertical alignment va: superscripts up, subscripts down.
double run_shift(const gr_text_run& t, const run_metrics& k, double A, double D, int va)
{
    if (t.super) return va == 3 ? k.descent - D - 0.67 * A : va == 2 ? -0.67 * A : A - k.ascent - 0.67 * A;
    if (t.sub) return va == 2 ? D - k.descent : va == 3 ? 0 : (D + A) - (k.descent + k.ascent);
    return 0;
}

// Marked-up text: each run in its face, weight, slant and size, super- and
// subscripts moved off the baseline, placed together by the alignments.
// An opaque text background: the rotated cell box, filled before the glyphs.
void fill_cell(gr_raster* r, double ox, double oy, double ca, double sa, const double corners[4][2], double up,
               uint32_t rgb)
{
    gr_rpoint cell[4];
    for (int i = 0; i < 4; i++) {
        const double u = corners[i][0], v = corners[i][1] + up;
        cell[i] = {ox + ca * u + sa * v, oy - sa * u + ca * v};
    }
    gr_raster_fill_polygon(r, cell, 4, rgb, nullptr, 0);
}

void draw_markup(graph_device_context* c, gr_raster* r, int x, int y, const std::vector<gr_text_run>& runs,
                 uint32_t rgb, gr_text_box* box, int64_t opaque_bg)
{
    const runs_measure rm = measure_runs(c, runs);
    const std::vector<run_metrics>& m = rm.m;
    const double total = rm.total, A = rm.A, D = rm.D, tallest = rm.tallest;
    const double ang = c->st.textangle / 10.0 * M_PI / 180;
    const double ca = std::cos(ang), sa = std::sin(ang);
    const double ox = gr_device_to_window_x(c, x), oy = gr_device_to_window_y(c, y);
    const double along0 = c->st.texthalign == 1 ? -total / 2 : c->st.texthalign == 2 ? -total : 0;
    const int va = c->st.textvalign;
    // box from the total advance and the tallest run, as plain text
    double up_box = va == 0 ? A : va == 1 ? A / 2 : va == 2 ? 0 : -D;
    const double corners[4][2] = {{along0, -A}, {along0 + total, -A}, {along0 + total, tallest - A},
                                  {along0, tallest - A}};
    text_box(c, ox, oy, ca, sa, corners, up_box, box);
    if (!r) return;
    if (opaque_bg >= 0) fill_cell(r, ox, oy, ca, sa, corners, up_box, (uint32_t)opaque_bg);
    FT_Matrix mx;
    mx.xx = (FT_Fixed)(ca * 65536);
    mx.xy = (FT_Fixed)(-sa * 65536);
    mx.yx = (FT_Fixed)(sa * 65536);
    mx.yy = (FT_Fixed)(ca * 65536);
    double d = along0;
    for (size_t i = 0; i < runs.size(); i++) {
        const gr_text_run& t = runs[i];
        const run_metrics& k = m[i];
        // q moves the run off the line (downwards positive) by the vertical alignment
        const double q = run_shift(t, k, A, D, va);
        // the run's baseline below the reference point
        const double up = va == 0 ? q + k.ascent : va == 1 ? q + k.ascent - A / 2 : va == 2 ? q : q - k.descent;
        FT_Face f = load_run(k);
        if (f) {
            FT_Vector pen;
            pen.x = (FT_Pos)std::lround((ox + ca * d + sa * up) * 64);
            pen.y = (FT_Pos)std::lround(-(oy - sa * d + ca * up) * 64);
            for (const uint32_t cp : text_code_points(t.chars.data(), t.chars.size())) {
                FT_Set_Transform(f, &mx, &pen);
                if (FT_Load_Char(f, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
                    continue;
                const FT_GlyphSlot g = f->glyph;
                blit_glyph(r, g, rgb);
                pen.x += g->advance.x;
                pen.y += g->advance.y;
            }
            FT_Set_Transform(f, nullptr, nullptr);
        }
        d += k.advance;
    }
}

}  // namespace

int gr_text_font_height(const graph_device_context* c)
{
    const int h = gr_coord_round(-text_size_pixels(c));
    return h == 0 ? -1 : h;
}

void gr_text_markup_place(graph_device_context* c, int x, int y, const std::vector<gr_text_run>& runs,
                          std::vector<gr_text_run_place>* out, gr_text_box* box)
{
    out->clear();
    const runs_measure rm = measure_runs(c, runs);
    const double ang = c->st.textangle / 10.0 * M_PI / 180;
    const double ca = std::cos(ang), sa = std::sin(ang);
    const int va = c->st.textvalign;
    // the box as the raster gives it
    {
        const double ox = gr_device_to_window_x(c, x), oy = gr_device_to_window_y(c, y);
        const double along0 = c->st.texthalign == 1 ? -rm.total / 2 : c->st.texthalign == 2 ? -rm.total : 0;
        const double up_box = va == 0 ? rm.A : va == 1 ? rm.A / 2 : va == 2 ? 0 : -rm.D;
        const double corners[4][2] = {{along0, -rm.A}, {along0 + rm.total, -rm.A},
                                      {along0 + rm.total, rm.tallest - rm.A}, {along0, rm.tallest - rm.A}};
        text_box(c, ox, oy, ca, sa, corners, up_box, box);
    }
    // middle alignment: the reference point moves up by half the text height
    // and the runs hang from it
    if (va == 1) {
        const double h = gr_text_height(c);
        x = gr_coord_round(x - sa * h * 0.5);
        y = gr_coord_round(y + ca * h * 0.5);
    }
    const double x0 = gr_device_to_window_x(c, x), y0 = gr_device_to_window_y(c, y);
    const int base = gr_text_font_height(c);
    double d = c->st.texthalign == 1 ? -rm.total / 2 : c->st.texthalign == 2 ? -rm.total : 0;
    for (size_t i = 0; i < runs.size(); i++) {
        const gr_text_run& t = runs[i];
        const run_metrics& k = rm.m[i];
        const double q = run_shift(t, k, rm.A, rm.D, va);
        const double qx = x0 + sa * q, qy = y0 + ca * q;
        gr_text_run_place p;
        p.x = gr_coord_round(qx + ca * d);
        p.y = gr_coord_round(qy - sa * d);
        p.height = base;
        if (t.super || t.sub) {
            p.height = (int)(0.583 * base);
            if (p.height == 0) p.height = -1;
        }
        p.bold = t.bold;
        p.italic = t.italic;
        p.face = run_face(c, t.face);
        p.chars = t.chars;
        out->push_back(std::move(p));
        d += k.advance;
    }
}

void gr_text_draw(graph_device_context* c, gr_raster* r, int x, int y, const char* text, bool ext,
                  uint32_t rgb, gr_text_box* box, int64_t opaque_bg)
{
    if (ext) {
        std::vector<gr_text_run> runs;
        if (gr_text_markup_runs(text, &runs) && !runs.empty()) {
            draw_markup(c, r, x, y, runs, rgb, box, opaque_bg);
            return;
        }
    }
    char plain[GR_TEXT_BYTES];
    if (ext)
        gr_text_plain(text, plain, sizeof plain);
    else
        std::snprintf(plain, sizeof plain, "%s", text);
    const char* face = c->st.textfont[0] && std::strcmp(c->st.textfont, "default") ? c->st.textfont : "Arial";
    FT_Face f = face_for(gr_font_file(face));
    const int px = font_pixels(c);
    const double ang = c->st.textangle / 10.0 * M_PI / 180;
    const double ca = std::cos(ang), sa = std::sin(ang);
    // measure the advance and the metrics unrotated
    double advance = 0, ascent = px * 0.9, descent = px * 0.2;
    if (f && !FT_Set_Pixel_Sizes(f, 0, (FT_UInt)px)) {
        ascent = f->size->metrics.ascender / 64.0;
        descent = -f->size->metrics.descender / 64.0;
        FT_Set_Transform(f, nullptr, nullptr);
        for (const uint32_t cp : text_code_points(plain, std::strlen(plain))) {
            if (!FT_Load_Char(f, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO))
                advance += f->glyph->advance.x / 64.0;
        }
    } else {
        advance = 0.55 * px * cp1252_text_length(plain, std::strlen(plain));
    }
    // reference point in pixels, moved by the alignments along the baseline
    double ox = gr_device_to_window_x(c, x), oy = gr_device_to_window_y(c, y);
    double along = c->st.texthalign == 1 ? -advance / 2 : c->st.texthalign == 2 ? -advance : 0;
    double up;  // baseline offset below the reference point (pixels, text frame)
    switch (c->st.textvalign) {
    case 0: up = ascent; break;                       // top
    case 1: up = ascent / 2; break;                   // middle
    case 2: up = 0; break;                            // baseline
    default: up = -descent; break;                    // bottom
    }
    // pen origin of the first glyph: along the baseline, then down the text's vertical
    const double bx = ox + ca * along + sa * up;
    const double by = oy - sa * along + ca * up;
    // box: the four corners of the rotated extent
    const double corners[4][2] = {{along, -ascent}, {along + advance, -ascent},
                                  {along + advance, descent}, {along, descent}};
    text_box(c, ox, oy, ca, sa, corners, up, box);
    if (r && opaque_bg >= 0) fill_cell(r, ox, oy, ca, sa, corners, up, (uint32_t)opaque_bg);
    if (!r || !f) return;
    FT_Matrix m;
    m.xx = (FT_Fixed)(ca * 65536);
    m.xy = (FT_Fixed)(-sa * 65536);
    m.yx = (FT_Fixed)(sa * 65536);
    m.yy = (FT_Fixed)(ca * 65536);
    FT_Vector pen;
    pen.x = (FT_Pos)std::lround(bx * 64);
    pen.y = (FT_Pos)std::lround(-by * 64);  // FreeType's y runs upward
    for (const uint32_t cp : text_code_points(plain, std::strlen(plain))) {
        FT_Set_Transform(f, &m, &pen);
        if (FT_Load_Char(f, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
            continue;
        const FT_GlyphSlot g = f->glyph;
        blit_glyph(r, g, rgb);
        pen.x += g->advance.x;
        pen.y += g->advance.y;
    }
    FT_Set_Transform(f, nullptr, nullptr);
}
