// Text on the PDF graph device: the 14 standard fonts chosen by face and
// style, marked-up text split into style runs, and plain text drawn as one
// run. Every run is drawn in points: the canvas scale is undone around it, so
// that font sizes stay within what the writer accepts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/render/device/gr_markup_line.h"
#include "graphics/render/device/gr_stroke.h"
#include "graphics/render/pdf/gr_pdf.h"
#include "kernel/output/graph_text.h"
#include "kernel/output/line_record.h"
#include "kernel/output/output.h"
#include "kernel/output/pdf_doc.h"

namespace {

const char* const k_fonts[14] = {
    "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Symbol", "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "ZapfDingbats"};

struct face_alias {
    const char* face;
    int index[4];  // regular, bold, italic, bold italic
};
const face_alias k_aliases[10] = {
    {"Arial", {4, 5, 6, 7}},           {"Courier", {0, 1, 2, 3}},
    {"Courier New", {0, 1, 2, 3}},     {"Helvetica", {4, 5, 6, 7}},
    {"Symbol", {8, 8, 8, 8}},          {"Times", {9, 10, 11, 12}},
    {"Times New", {9, 10, 11, 12}},    {"Times New Roman", {9, 10, 11, 12}},
    {"Times Roman", {9, 10, 11, 12}},  {"ZapfDingbats", {13, 13, 13, 13}}};

enum { STYLE_ITALIC = 8, STYLE_BOLD = 16, FONT_HELVETICA = 4 };

bool same_nocase(const char* a, const char* b)
{
    for (; *a && *b; a++, b++)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b)) return false;
    return *a == *b;
}

int round_half_up(double v) { return (int)std::floor(v + 0.5); }

// One piece of text drawn in one font.
struct text_run {
    std::string text;
    int font;    // standard font index
    int size;    // device units
    int shift;   // baseline shift, device units (superscripts up)
};

// Size g of the current text in device units (v in *v_out).
int text_units(const gr_pdf_device* d, double* v_out)
{
    const graph_device_context* c = d->context;
    const double H = c->st.height > 0 ? c->st.height : 1;
    const double v = c->st.yextent * d->text_size / (H * 72);
    if (v_out) *v_out = v;
    return round_half_up(v);
}

// The anchor: (x, y) moved by the vertical alignment across the baseline.
void text_anchor(const gr_pdf_device* d, int g, int x, int y, int* ax, int* ay)
{
    int o;
    switch (d->text_valign) {
    case 0: o = (6 * g / 10 + 1) / 2 - g; break;
    case 1: o = (int)(-((14 * g / 10 + 1) / 2) * 0.5); break;
    case 3: o = (6 * g / 10 + 1) / 2; break;
    default: o = 0; break;
    }
    const double th = d->text_angle * M_PI / 180;
    *ax = x + round_half_up(-std::sin(th) * o);
    *ay = y + round_half_up(std::cos(th) * o);
}

// Loads a run's font at its size in points: the font id or -1.
int load_font(gr_pdf_device* d, const text_run& run)
{
    char desc[120];
    std::snprintf(desc, sizeof desc, "standard; name=%s; size=%.4f; enc=ISO-8859-1",
                  k_fonts[run.font], run.size * d->yscale);
    return pdf_font_load(d->document, desc);
}

// Advance of a run along its baseline, in points.
double run_advance(gr_pdf_device* d, const text_run& run)
{
    const int f = load_font(d, run);
    return f < 0 ? 0 : pdf_font_advance(d->document, f, run.text.data(), (int)run.text.size());
}

void draw_runs(gr_pdf_device* d, int ax, int ay, const std::vector<text_run>& runs)
{
    if (!d->canvas || !(d->xscale > 0) || !(d->yscale > 0)) return;
    const double th = d->text_angle * M_PI / 180, ct = std::cos(th), st = std::sin(th);
    // Positions are kept in device units; a length of p points along the
    // baseline moves by (cos * p / xscale, sin * p / yscale).
    double x0 = ax, y0 = ay;
    if (d->text_halign != 0) {
        double w = 0;
        for (const text_run& r : runs) w += run_advance(d, r);
        const double part = d->text_halign == 1 ? 0.5 : 1.0;
        x0 -= ct * w * part / d->xscale;
        y0 -= st * w * part / d->yscale;
    }
    for (const text_run& r : runs) {
        const int font = load_font(d, r);
        const double a = font < 0 ? 0 : pdf_font_advance(d->document, font, r.text.data(),
                                                          (int)r.text.size());
        if (font >= 0 && !r.text.empty()) {
            const double ox = x0 - r.shift * st, oy = y0 + r.shift * ct;
            pdf_text_font(gr_pdf_canvas(d), font);
            pdf_state_save(gr_pdf_canvas(d));
            const double cu = GR_PDF_CANVAS_UNIT;
            pdf_concat(gr_pdf_canvas(d), 1, 0, 0, 1, ox / cu, oy / cu);
            pdf_concat(gr_pdf_canvas(d), 1 / (d->xscale * cu), 0, 0, 1 / (d->yscale * cu), 0, 0);
            pdf_concat(gr_pdf_canvas(d), ct, st, -st, ct, 0, 0);
            const double k[3] = {std::max(0.0, d->text_rgb[0]), std::max(0.0, d->text_rgb[1]),
                                 std::max(0.0, d->text_rgb[2])};
            pdf_color(gr_pdf_canvas(d), "f", k[0], k[1], k[2]);
            pdf_text_range(gr_pdf_canvas(d), 0, 0, r.text.data(), (int)r.text.size());
            pdf_state_restore(gr_pdf_canvas(d));
        }
        x0 += ct * a / d->xscale;
        y0 += st * a / d->yscale;
    }
}

// Standard font of a face and style, falling back to fontface, then Helvetica.
int run_font(gr_pdf_device* d, const std::string& face, int style)
{
    char buf[GR_PDF_FACE_BYTES];
    std::snprintf(buf, sizeof buf, "%s", face.c_str());
    int f = gr_pdf_font_index(buf, style);
    if (f < 0) f = gr_pdf_font_index(d->opt.fontface, style);
    return f < 0 ? FONT_HELVETICA : f;
}

}  // namespace

int gr_pdf_font_index(char* face, int style)
{
    if (std::strcmp(face, "default") == 0) std::snprintf(face, 10, "Helvetica");
    const int k = ((style & STYLE_BOLD) ? 1 : 0) + ((style & STYLE_ITALIC) ? 2 : 0);
    for (const face_alias& a : k_aliases)
        if (same_nocase(face, a.face)) return a.index[k];
    for (int i = 0; i < 14; i++)
        if (same_nocase(face, k_fonts[i])) return i;
    return -1;
}

void gr_pdf_text_commit(gr_pdf_device* d)
{
    const graph_device_context* c = d->context;
    d->text_size = c->st.textsize;
    d->text_angle = (c->st.textangle / 10) % 360;
    d->text_halign = c->st.texthalign;
    d->text_valign = c->st.textvalign;
    gr_pdf_colour(d, c->st.textrgb, d->text_rgb);
    if (d->opt.orvexfonts) gr_stroke_setup(d->context, c->st.textangle, c->st.texthalign,
                                           c->st.textvalign, c->st.textsize);
}

void gr_pdf_stroke_text(gr_pdf_device* d, int x, int y, const char* text, bool ext)
{
    // drawn solid in the text colour, the line colour and dashes kept
    const gr_dash dash = d->dash;
    double line[3];
    std::copy(d->line_rgb, d->line_rgb + 3, line);
    std::copy(d->text_rgb, d->text_rgb + 3, d->line_rgb);
    d->dash.count = 0;
    gr_stroke_device_text(d->context, x, y, text, ext, d, gr_pdf_device_callback);
    d->dash = dash;
    std::copy(line, line + 3, d->line_rgb);
    d->prev_x = d->cur_x = x;
    d->prev_y = d->cur_y = y;
}

void gr_pdf_simple_text(gr_pdf_device* d, int x, int y, const char* text)
{
    if (d->opt.orvexfonts) {
        gr_pdf_stroke_text(d, x, y, text, false);
        return;
    }
    d->prev_x = d->cur_x = x;
    d->prev_y = d->cur_y = y;
    double v = 0;
    int g = text_units(d, &v);
    if (v <= 0) return;
    if (g < 1) g = 1;
    int ax, ay;
    text_anchor(d, g, x, y, &ax, &ay);
    // Plain text is drawn as one run in the default face, as marked-up text is drawn.
    char buf[GT_BUF_BYTES];
    std::snprintf(buf, sizeof buf, "%s", text);
    const std::vector<text_run> runs = {{buf, run_font(d, d->opt.fontface, 0), g, 0}};
    draw_runs(d, ax, ay, runs);
}

void gr_pdf_ext_text(gr_pdf_device* d, int x, int y, const char* text)
{
    if (d->opt.orvexfonts) {
        gr_pdf_stroke_text(d, x, y, text, true);
        return;
    }
    d->prev_x = d->cur_x = x;
    d->prev_y = d->cur_y = y;
    const int g = text_units(d, nullptr);
    int ax, ay;
    text_anchor(d, g, x, y, &ax, &ay);
    const gr_pdf_options& o = d->opt;
    const char* const faces[5] = {o.fontface, o.fontfacesans, o.fontfaceserif, o.fontfacemono,
                                  o.fontfacesymbol};
    std::vector<gr_markup_run> marked;
    if (!gr_markup_runs(text, faces, &marked)) return;
    std::vector<text_run> runs;
    for (const gr_markup_run& m : marked) {
        const bool sup = (m.style & OUT_STY_SUPER) != 0, sub = (m.style & OUT_STY_SUB) != 0;
        text_run r;
        r.text = m.text;
        r.font = run_font(d, m.face, m.style & (STYLE_BOLD | STYLE_ITALIC));
        r.size = sup || sub ? (int)(0.583 * g) : g;
        r.shift = sup ? g * 11 / 21 : sub ? -(g / 7) : 0;
        runs.push_back(r);
    }
    draw_runs(d, ax, ay, runs);
}
