// FreeType text on the raster.
#include "graphics/render/gdi/gr_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_windows.h"
#include "platform/fs.h"

namespace {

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

// Pixel height of the context's text size on its drawing rectangle.
int font_pixels(const graph_device_context* c)
{
    const double H = c->rect_b - c->rect_t;
    const double hin = c->st.height > 0 ? c->st.height : 4;
    int px = (int)std::floor(H * c->st.textsize / (hin * 72) + 0.5);
    return px < 1 ? 1 : px;
}

}  // namespace

unsigned gr_cp1252_unicode(unsigned char c)
{
    static const unsigned short hi[32] = {
        0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
        0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178};
    return c >= 0x80 && c < 0xA0 ? hi[c - 0x80] : c;
}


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

void gr_text_draw(graph_device_context* c, gr_raster* r, int x, int y, const char* text, bool ext,
                  uint32_t rgb, gr_text_box* box)
{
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
        for (const unsigned char* p = (const unsigned char*)plain; *p; p++) {
            if (!FT_Load_Char(f, gr_cp1252_unicode(*p), FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO))
                advance += f->glyph->advance.x / 64.0;
        }
    } else {
        advance = 0.55 * px * std::strlen(plain);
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
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (const auto& k : corners) {
        const double u = k[0], v = k[1] + up;  // v downward in the text frame
        const double X = ox + ca * u + sa * v, Y = oy - sa * u + ca * v;
        minx = std::min(minx, X);
        maxx = std::max(maxx, X);
        miny = std::min(miny, Y);
        maxy = std::max(maxy, Y);
    }
    const double W = c->rect_r - c->rect_l;
    const double scale = W > 1 ? c->st.xextent / (W - 1) : 1;
    box->x0 = (int32_t)std::floor((std::floor(minx) - c->rect_l) * scale);
    box->x1 = (int32_t)std::ceil((std::ceil(maxx) - c->rect_l) * scale);
    box->y0 = (int32_t)std::ceil((c->rect_b - std::ceil(maxy)) * scale);
    box->y1 = (int32_t)std::floor((c->rect_b - std::floor(miny)) * scale);
    if (!r || !f) return;
    FT_Matrix m;
    m.xx = (FT_Fixed)(ca * 65536);
    m.xy = (FT_Fixed)(-sa * 65536);
    m.yx = (FT_Fixed)(sa * 65536);
    m.yy = (FT_Fixed)(ca * 65536);
    FT_Vector pen;
    pen.x = (FT_Pos)std::lround(bx * 64);
    pen.y = (FT_Pos)std::lround(-by * 64);  // FreeType's y runs upward
    for (const unsigned char* p = (const unsigned char*)plain; *p; p++) {
        FT_Set_Transform(f, &m, &pen);
        if (FT_Load_Char(f, gr_cp1252_unicode(*p), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
            continue;
        const FT_GlyphSlot g = f->glyph;
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned row = 0; row < bm.rows; row++) {
            const unsigned char* src = bm.buffer + (long)row * bm.pitch;
            for (unsigned col = 0; col < bm.width; col++) {
                if (src[col >> 3] & (0x80 >> (col & 7)))
                    gr_raster_set(r, g->bitmap_left + (int)col, -g->bitmap_top + (int)row, rgb);
            }
        }
        pen.x += g->advance.x;
        pen.y += g->advance.y;
    }
    FT_Set_Transform(f, nullptr, nullptr);
}
