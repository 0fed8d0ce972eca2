// Text to PDF: the PDF device of the paged text engine.
//
// Mirrors the PostScript writer: Courier text in cells of 0.6 font sizes, one line per
// font size, colours and faces from the run's style table, underlines and line-drawing
// characters as stroked paths. A failing drawing call ends the event early.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/output/paged.h"
#include "kernel/output/pdf_doc.h"

namespace {

const double pdf_cell = 0.6;         // width of a character cell, in font sizes
const double pdf_stroke = 0.5;       // stroke width set at every event
const double pdf_points = 72.0;      // points per inch
const double pdf_logo_gray = 0.3;    // gray level of the logo's box
const char* const pdf_tagline = "Statistics and Data Analysis";

// The page number of the document being written.
struct pdf_text_state {
    int page;  // number of the next page, from 1
};
pdf_text_state g_pdf_text = {1};

enum { PDF_FACE_REG, PDF_FACE_BOLD, PDF_FACE_OBLIQUE, PDF_FACE_BOLD_OBLIQUE };
const char* const pdf_courier[] = {"Courier", "Courier-Bold", "Courier-Oblique",
                                   "Courier-BoldOblique"};

}  // namespace

// Selects a Courier face at the font size; nonzero on failure.
static int pdf_select_courier(tr_pdf_page* pg, int face)
{
    char desc[128];
    snprintf(desc, sizeof desc, "standard; name=%s; size=%d; enc=ISO-8859-1", pdf_courier[face],
             pg->font_size);
    int f = pdf_font_load(pg->document, desc);
    return f < 0 ? 1 : pdf_text_font(pg->canvas, f);
}

static int pdf_select_helvetica(tr_pdf_page* pg, bool bold, double size)
{
    char desc[128];
    snprintf(desc, sizeof desc, "standard; name=%s; size=%lf; enc=ISO-8859-1",
             bold ? "Helvetica-Bold" : "Helvetica", size);
    int f = pdf_font_load(pg->document, desc);
    return f < 0 ? 1 : pdf_text_font(pg->canvas, f);
}

// Lines of a page: the record's, or 60 when the engine does not page.
static int pdf_page_lines(const tr_pdf_page* pg)
{
    return pg->lines_per_page > 0 ? pg->lines_per_page : TR_NO_PAGING_LINES;
}

// Baseline of the line with index line on the page.
static double pdf_baseline(const tr_pdf_page* pg, int line)
{
    return (double)(pdf_page_lines(pg) - line - 1) * pg->font_size + pg->bottom_y;
}

// Starts a page and sets up its canvas; nonzero on failure.
static int pdf_start_page(tr_pdf_page* pg)
{
    pg->canvas = nullptr;
    if (pdf_page_start(pg->document, pg->page_width * pdf_points, pg->page_height * pdf_points))
        return 1;
    pg->canvas = pdf_page_canvas(pg->document);
    if (!pg->canvas) return 1;
    if (pdf_color_space(pg->canvas, "fs", PDF_CS_RGB)) return 1;
    return pdf_line_width(pg->canvas, pg->line_width);
}

static int pdf_end_page(tr_pdf_page* pg)
{
    pg->canvas = nullptr;
    g_pdf_text.page++;
    return pdf_page_end(pg->document);
}

// The page change used when the engine does not page.
static int tr_pdf_new_page(tr_pdf_page* pg)
{
    if (pg->canvas && pdf_end_page(pg)) return 1;
    pg->lines_on_page = 0;
    return pdf_start_page(pg);
}

static int pdf_segment(pdf_canvas* c, double x1, double y1, double x2, double y2)
{
    if (pdf_move_to(c, x1, y1) || pdf_line_to(c, x2, y2)) return 1;
    return pdf_path_paint(c, "s");
}

// ---- logo ----

// A line from the current point (x0, y0) towards (x1, y1), rounded into the direction of
// (x2, y2) by an arc of radius r, as PostScript's arcto draws it. The arc ends at the
// tangent point on the second leg, which is stored in *ex, *ey.
static int tr_pdf_arc_to(pdf_canvas* c, double x0, double y0, double x1, double y1, double x2,
                         double y2, double r, double* ex, double* ey)
{
    double ux = x0 - x1, uy = y0 - y1, vx = x2 - x1, vy = y2 - y1;
    double lu = hypot(ux, uy), lv = hypot(vx, vy);
    if (lu == 0 || lv == 0) return 1;
    ux /= lu, uy /= lu, vx /= lv, vy /= lv;
    double cosang = ux * vx + uy * vy;
    double ang = acos(fmax(-1.0, fmin(1.0, cosang)));
    if (ang < 1e-9 || fabs(ang - M_PI) < 1e-9) {  // no corner: a straight line
        *ex = x1, *ey = y1;
        return pdf_line_to(c, x1, y1);
    }
    double d = r / tan(ang / 2);
    double t1x = x1 + ux * d, t1y = y1 + uy * d, t2x = x1 + vx * d, t2y = y1 + vy * d;
    double bx = ux + vx, by = uy + vy, lb = hypot(bx, by);
    double h = r / sin(ang / 2);
    double cx = x1 + bx / lb * h, cy = y1 + by / lb * h;
    double a1 = atan2(t1y - cy, t1x - cx), a2 = atan2(t2y - cy, t2x - cx);
    double sweep = a2 - a1;
    while (sweep > M_PI) sweep -= 2 * M_PI;
    while (sweep < -M_PI) sweep += 2 * M_PI;
    *ex = t2x, *ey = t2y;
    return pdf_arc(c, cx, cy, r, r, a1, sweep);
}

// A filled box with rounded corners.
static int tr_pdf_logo_box(pdf_canvas* c, double x, double y, double w, double h, double r)
{
    double px = x + r, py = y;
    if (pdf_move_to(c, px, py)) return 1;
    const double corners[4][4] = {{x + w, y, x + w, y + h}, {x + w, y + h, x, y + h},
                                  {x, y + h, x, y}, {x, y, x + w, y}};
    for (const auto& k : corners)
        if (tr_pdf_arc_to(c, px, py, k[0], k[1], k[2], k[3], r, &px, &py)) return 1;
    return pdf_path_paint(c, "f");
}

// The letters of the mark, each in a cell of 0.7 size whose bottom is at y - 0.05 size.
static int tr_pdf_logo_letter_1(pdf_canvas* c, double x, double y, double s)  // O
{
    if (pdf_arc(c, x + 0.7 * s, y + 0.3 * s, 0.33 * s, 0.33 * s, 0, 2 * M_PI)) return 1;
    return pdf_path_paint(c, "s");
}

static int tr_pdf_logo_letter_2(pdf_canvas* c, double x, double y, double s)  // V
{
    if (pdf_move_to(c, x + 1.3 * s, y + 0.65 * s) || pdf_line_to(c, x + 1.65 * s, y - 0.05 * s) ||
        pdf_line_to(c, x + 2.0 * s, y + 0.65 * s))
        return 1;
    return pdf_path_paint(c, "s");
}

static int tr_pdf_logo_letter_3(pdf_canvas* c, double x, double y, double s)  // X
{
    if (pdf_segment(c, x + 2.25 * s, y + 0.65 * s, x + 2.95 * s, y - 0.05 * s)) return 1;
    return pdf_segment(c, x + 2.25 * s, y - 0.05 * s, x + 2.95 * s, y + 0.65 * s);
}

// The mark at the first line's baseline y, the trademark sign and the tagline below.
static int pdf_draw_logo(tr_pdf_page* pg, double x, double y)
{
    pdf_canvas* c = pg->canvas;
    double s = pg->font_size;
    if (pdf_color(c, "fs", pdf_logo_gray, pdf_logo_gray, pdf_logo_gray)) return 1;
    if (tr_pdf_logo_box(c, x, y - 0.25 * s, 3.3 * s, 1.1 * s, 0.2 * s)) return 1;
    if (pdf_color(c, "fs", 1, 1, 1) || pdf_line_width(c, 0.12 * s)) return 1;
    if (tr_pdf_logo_letter_1(c, x, y, s) || tr_pdf_logo_letter_2(c, x, y, s) ||
        tr_pdf_logo_letter_3(c, x, y, s))
        return 1;
    if (pdf_color(c, "fs", 0, 0, 0) || pdf_line_width(c, pg->line_width)) return 1;
    if (pdf_select_helvetica(pg, false, 0.4 * s)) return 1;
    if (pdf_text(c, x + 3.35 * s, y + 0.6 * s, "\xAE")) return 1;
    if (pdf_select_helvetica(pg, true, pdf_cell * s)) return 1;
    return pdf_text(c, x, y - s, pdf_tagline);
}

// ---- events ----

static int pdf_begin_page(tr_pdf_page* pg, const line_record* header)
{
    if (pdf_start_page(pg)) return 1;
    if (pg->header && header) {
        if (pdf_select_courier(pg, PDF_FACE_REG)) return 1;
        double y = (double)(pdf_page_lines(pg) - 2) * pg->font_size + pg->header_offset +
                   pg->bottom_y;
        if (pdf_text_range(pg->canvas, pg->left_x, y, out_rec_text(header),
                           out_rec_bytes(header)))
            return 1;
    }
    pg->lines_on_page = 0;
    if (pg->logo) {
        pg->logo = 0;
        pg->lines_on_page += 3;
        if (pdf_draw_logo(pg, pg->left_x, pdf_baseline(pg, 0))) return 1;
    }
    return 0;
}

static int pdf_command_number(tr_pdf_page* pg, const line_record* rec)
{
    if (!pg->cmdnumber || !rec) return 0;
    if (!pg->canvas || pdf_select_courier(pg, PDF_FACE_REG)) return 1;
    return pdf_text_range(pg->canvas, pg->left_x - 1.2 * pg->font_size,
                          pdf_baseline(pg, pg->lines_on_page), out_rec_text(rec),
                          out_rec_bytes(rec));
}

// One stretch of equal line-drawing codes starting at the record's column.
static int tr_pdf_glyphs(tr_pdf_page* pg, unsigned char code, int n, double y0)
{
    pdf_canvas* c = pg->canvas;
    double fs = pg->font_size;
    for (int i = 0; i < n; i++) {
        double x0 = pg->left_x + pdf_cell * fs * (pg->column + i);
        double xa = x0 + 0.3 * fs, xb = x0 + pdf_cell * fs, ya = y0 + 0.3 * fs, yb = y0 + fs;
        int rc = 0;
        switch (code) {
        case OUT_DRAW_TT:
            rc = pdf_segment(c, x0, ya, xb, ya) || pdf_segment(c, xa, ya, xa, y0);
            break;
        case OUT_DRAW_BT:
            rc = pdf_segment(c, x0, ya, xb, ya) || pdf_segment(c, xa, ya, xa, yb);
            break;
        case OUT_DRAW_LT:
            rc = pdf_segment(c, xa, yb, xa, y0) || pdf_segment(c, xa, ya, xb, ya);
            break;
        case OUT_DRAW_RT:
            rc = pdf_segment(c, xa, y0, xa, yb) || pdf_segment(c, xa, ya, x0, ya);
            break;
        case OUT_DRAW_BRC:
            rc = pdf_segment(c, xa, yb, xa, ya) || pdf_segment(c, xa, ya, x0, ya);
            break;
        case OUT_DRAW_BLC:
            rc = pdf_segment(c, xa, yb, xa, ya) || pdf_segment(c, xa, ya, xb, ya);
            break;
        case OUT_DRAW_TRC:
            rc = pdf_segment(c, x0, ya, xa, ya) || pdf_segment(c, xa, ya, xa, y0);
            break;
        case OUT_DRAW_TLC:
            rc = pdf_segment(c, xa, y0, xa, ya) || pdf_segment(c, xa, ya, xb, ya);
            break;
        case '+':
            rc = pdf_segment(c, x0, ya, xb, ya) || pdf_segment(c, xa, y0, xa, yb);
            break;
        case '-':  // the whole cell, so that rules join
            rc = pdf_segment(c, x0, ya, xb, ya);
            break;
        case '|':
            rc = pdf_segment(c, xa, y0, xa, yb);
            break;
        default:
            break;
        }
        if (rc) return 1;
    }
    return 0;
}

// A line-drawing run, in stretches of equal codes.
static int tr_pdf_glyph_runs(tr_pdf_page* pg, const char* text, int n, double y)
{
    if (pdf_select_courier(pg, PDF_FACE_REG)) return 1;
    int i = 0;
    while (i < n) {
        int j = i;
        while (j < n && text[j] == text[i]) j++;
        if (tr_pdf_glyphs(pg, (unsigned char)text[i], j - i, y)) return 1;
        pg->column += j - i;
        i = j;
    }
    return 0;
}

static int tr_pdf_line(const line_record* rec, tr_pdf_page* pg)
{
    // Without paging pages of 60 lines are made here; a page is also begun when the
    // engine sent none (first line without paging, or after an end of page).
    if (pg->canvas && pg->lines_per_page == 0 && pg->lines_on_page >= TR_NO_PAGING_LINES) {
        if (tr_pdf_new_page(pg)) return 1;
    } else if (!pg->canvas) {
        if (pdf_begin_page(pg, nullptr)) return 1;
    }
    pdf_canvas* c = pg->canvas;
    double fs = pg->font_size;
    double y = pdf_baseline(pg, pg->lines_on_page);
    const char* text = out_rec_text(rec);
    const int bytes = out_rec_bytes(rec);
    int runs = out_rec_run_count(rec);
    int end_col = out_u16_at(out_rec_runs(rec) + 2 + 4 * runs);
    pg->column = 0;
    int rc = 0;
    for (int r = 0; r < runs && !rc; r++) {
        int from = out_rec_run_col(rec, r);
        int to = r + 1 < runs ? out_rec_run_col(rec, r + 1) : end_col;
        int style = out_rec_run_style(rec, r);
        int n = to - from;  // columns (characters)
        if (n <= 0) continue;
        // The run's bytes: a UTF-8 character is one column.
        const int b_from = out_text_col_offset(text, bytes, from);
        const int b_n = out_text_col_offset(text, bytes, to) - b_from;
        int colour = style & OUT_STY_COLOUR;
        const tr_style_entry& e = pg->styles[colour == 0 ? 3 : colour];
        // Drawn lines take their run's colour too.
        if (pdf_color(c, "fs", e.red / 255.0, e.green / 255.0, e.blue / 255.0)) {
            rc = 1;
            break;
        }
        if (style & OUT_STY_DRAW) {
            rc = tr_pdf_glyph_runs(pg, text + b_from, b_n, y);
            continue;
        }
        int face = (style & OUT_STY_BOLD)     ? PDF_FACE_BOLD
                   : (style & OUT_STY_ITALIC) ? (e.bold ? PDF_FACE_BOLD_OBLIQUE : PDF_FACE_OBLIQUE)
                   : e.bold                   ? PDF_FACE_BOLD
                                              : PDF_FACE_REG;
        double x = pg->left_x + pdf_cell * fs * pg->column;
        if (pdf_select_courier(pg, face) || pdf_text_range(c, x, y, text + b_from, b_n)) {
            rc = 1;
            break;
        }
        pg->column += n;
        if ((style & OUT_STY_UNDERLINE) || e.underline) {
            double uy = y - 0.08 * fs;
            rc = pdf_line_width(c, 0.05 * fs) ||
                 pdf_segment(c, x, uy, x + n * pdf_cell * fs - 1, uy) ||
                 pdf_line_width(c, pg->line_width);
        }
    }
    pg->lines_on_page++;
    return rc;
}

int tr_pdf_text_page(void* data, const line_record* rec, int event)
{
    tr_pdf_page* pg = (tr_pdf_page*)data;
    if (!pg) return 0;  // the top-margin question comes without device data
    pg->line_width = pdf_stroke;
    switch (event) {
    case PRINT_EV_BEGIN_DOC:
        g_pdf_text.page = 1;
        return 0;
    case PRINT_EV_BEGIN_PAGE:
        return pdf_begin_page(pg, rec) ? -1 : 0;
    case PRINT_EV_CMD_NUMBER:
        return pdf_command_number(pg, rec) ? -1 : 0;
    case PRINT_EV_END_PAGE:
        if (pg->canvas) pdf_end_page(pg);
        return 0;
    case PRINT_EV_LINE:
        if (rec && pg->document) tr_pdf_line(rec, pg);
        return 0;
    default:
        return 0;
    }
}
