// The grid painter of text panes.
#include "gui/qt/results/pane_paint.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "platform/cp1252.h"

namespace {

// Colour codes 0 and 3 both take slot 3's colour.
int colour_slot(int style)
{
    const int code = style & OUT_STY_COLOUR;
    return code == 0 ? 3 : code;
}

QColor rgb(uint32_t c)
{
    // Red is in the high byte of the three: 0xFF8000 gives 255, 128, 0. Bits above 24 are ignored.
    return QColor((int)((c >> 16) & 255), (int)((c >> 8) & 255), (int)(c & 255));
}

// Black background: red, green and blue of slot 0 all 0.
bool black_background(const pane_style* styles)
{
    return styles[0].red == 0 && styles[0].green == 0 && styles[0].blue == 0;
}

int font_index(bool bold, bool italic, bool underline)
{
    // Bits 1, 2 and 4 must match the order in which qt_pane_fonts_from fills the variants, and
    // draw_grid_text tests bit 4 for the underline. Bold and underlined gives 5.
    return (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0);
}

// Text of variant v with one glyph per grid cell: the glyphs are placed
// directly (no shaping), which keeps the grid and costs little per row.
void draw_grid_text(QPainter* p, const qt_pane_fonts& fonts, int v, const QString& text,
                    const qt_line_geometry& g, int x)
{
    // Without raw fonts the painter's current font is used, so the caller must have set the
    // variant's font beforehand, as qt_paint_record does.
    if (!fonts.raw_ready) {
        p->drawText(x, g.y + g.ascent, text);
        return;
    }
    const QRawFont& raw = fonts.raw[v];
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    QList<QPointF> positions(glyphs.size());
    // With x 10 and a cell of 8 the third glyph stands at 26, whatever its own width. The vertical
    // position is the baseline, hence the ascent.
    for (qsizetype i = 0; i < glyphs.size(); i++) positions[i] = QPointF(x + i * g.cell, g.y + g.ascent);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // Glyphs drawn from a raw font bring no underline with them, so the run has to ask for it.
    run.setUnderline((v & 4) != 0);
    p->drawGlyphRun(QPointF(0, 0), run);
}

}  // namespace

// Prepares the eight variants and the cell measures that the painting functions rely on. A null
// device means the screen and also builds raw fonts; for another device the metrics are taken at
// its resolution and text goes through drawText.
void qt_pane_fonts_from(qt_pane_fonts* fonts, const QFont& given, QPaintDevice* device)
{
    // Full hinting gives whole-pixel advances, so that runs drawn whole stay
    // on the grid.
    QFont base = given;
    base.setHintingPreference(QFont::PreferFullHinting);
    for (int i = 0; i < 8; i++) {
        QFont f = base;
        f.setBold(i & 1);
        f.setItalic(i & 2);
        f.setUnderline(i & 4);
        // Kerning would pull certain letter pairs together and off the grid.
        f.setKerning(false);
        fonts->variant[i] = f;
    }
    const QFontMetrics fm = device ? QFontMetrics(base, device) : QFontMetrics(base);
    fonts->ascent = fm.ascent();
    fonts->char_height = fm.height();
    fonts->leading = fm.leading() > 0 ? fm.leading() : 0;
    // The width of "M" is the character width for all variants; the average width stands in when
    // the font reports none for it.
    fonts->char_width = fm.horizontalAdvance(QLatin1Char('M'));
    if (fonts->char_width <= 0) fonts->char_width = fm.averageCharWidth();
    const QFontMetrics bold = device ? QFontMetrics(fonts->variant[1], device) : QFontMetrics(fonts->variant[1]);
    // Reset first, so that a structure filled earlier for the screen does not keep its raw fonts
    // in use for a device.
    fonts->raw_ready = false;
    if (!device) {
        for (int i = 0; i < 8; i++) fonts->raw[i] = QRawFont::fromFont(fonts->variant[i]);
        fonts->raw_ready = fonts->raw[0].isValid() && fonts->raw[1].isValid();
    }
    // Ten letters show up a fraction that rounding hides in one: an advance of 8.3 is reported as
    // 8, but ten take 83, not 80, and a run drawn whole would drift. Both the plain and the bold
    // face must pass.
    fonts->bold_on_grid = bold.horizontalAdvance(QStringLiteral("MMMMMMMMMM")) == 10 * fonts->char_width &&
                          fm.horizontalAdvance(QStringLiteral("MMMMMMMMMM")) == 10 * fonts->char_width;
}

// Here n counts bytes, not characters, so callers convert columns to byte offsets first.
QString qt_pane_text(const char* bytes, int n)
{
    const std::string utf8 = cp1252_text_to_utf8(bytes, (size_t)n);
    return QString::fromUtf8(utf8.data(), (qsizetype)utf8.size());
}

// Draws one character per cell. With drawing false each one is a glyph; with it true, the codes up
// to 8 and "+", "-" and "|" become lines that meet those of neighbouring cells, and other
// characters remain glyphs.
void qt_pane_draw_cells(QPainter* p, const QString& text, const qt_line_geometry& g, int x,
                        bool drawing)
{
    const int cw = g.cell;
    // One cell per character (a character beyond the first plane is two QChars).
    const QList<uint> chars = text.toUcs4();
    for (int i = 0; i < (int)chars.size(); i++) {
        // For x 10 and a cell of 8, the third character has x0 26, x1 34 and its middle at 30. The
        // vertical middle comes from the character height but the bottom from the line height, so
        // that upright lines cross the leading and join the row below.
        const int x0 = x + i * cw, x1 = x0 + cw, xc = x0 + cw / 2;
        const int y = g.y, ym = g.y + g.char_height / 2, yb = g.y + g.line_height;
        const uint c = chars[i];
        const QString glyph = QString::fromUcs4((const char32_t*)&chars[i], 1);
        if (!drawing || !(c <= 8 || c == '+' || c == '-' || c == '|')) {
            if (c != ' ') p->drawText(x0, g.y + g.ascent, glyph);
            continue;
        }
        // End points are left out, as a line that stops at the next cell.
        auto h = [&](int a, int b) { p->drawLine(a, ym, b, ym); };
        auto v = [&](int a, int b) { p->drawLine(xc, a, xc, b); };
        switch (c) {
        case OUT_DRAW_TT: h(x0, x1 - 1); v(ym, yb - 1); break;
        case OUT_DRAW_BT: h(x0, x1 - 1); v(y, ym); break;
        case OUT_DRAW_LT: v(y, yb - 1); h(xc, x1 - 1); break;
        case OUT_DRAW_RT: v(y, yb - 1); h(x0, xc); break;
        case OUT_DRAW_BRC: h(x0, xc); v(y, ym); break;
        case OUT_DRAW_BLC: v(y, ym); h(xc, x1 - 1); break;
        case OUT_DRAW_TRC: h(x0, xc); v(ym, yb - 1); break;
        case OUT_DRAW_TLC: h(xc, x1 - 1); v(ym, yb - 1); break;
        case '+': h(x0, x1 - 1); v(y, yb - 1); break;
        case '-': h(x0, x1 - 1); break;
        case '|': v(y, yb - 1); break;
        default:
            // A zero in a drawing run is an empty cell.
            if (c != 0) p->drawText(x0, g.y + g.ascent, glyph);
            break;
        }
    }
}

// Paints in layers: find marks first, then for each run the selection background and the text. A
// later layer covers an earlier one, so moving the marks after the runs would hide the text. A
// null pane gives plain text without marks or selection.
void qt_paint_record(QPainter* p, const line_record* rec, const pane_style* styles, int mode,
                     const qt_pane_fonts& fonts, const qt_line_geometry& g,
                     const text_pane* pane, int index)
{
    if (!rec) return;
    // Runs and cells count characters; the text holds their bytes.
    const int n = out_rec_length(rec);
    const char* bytes = out_rec_text(rec);
    const int nb = out_rec_bytes(rec);
    const int count = out_rec_run_count(rec);
    const bool black = black_background(styles);
    // The anchor may lie below the end when the selection was dragged upwards, hence min and max.
    // Lines outside this range take the faster path of whole runs.
    const bool selected_line = pane && pane->has_selection &&
                               index >= std::min(pane->sel_anchor_line, pane->sel_end_line) &&
                               index <= std::max(pane->sel_anchor_line, pane->sel_end_line);
    const bool finding = pane && pane->find_bar_visible && pane->highlight_all && pane->find_text[0];
    if (finding) {
        // Find matches under the text, in yellow (olive on black).
        const int len = (int)strlen(pane->find_text);
        // The mark's width is in cells, so the find text is measured in characters, while len
        // stays in bytes to step through the record.
        const int cols = (int)cp1252_text_length(pane->find_text, (size_t)len);
        const QColor mark = black ? QColor(128, 128, 0) : QColor(255, 255, 0);
        for (int at = gui_pane_find_in_text(bytes, nb, 0, pane->find_text, pane->match_case); at >= 0;
             at = gui_pane_find_in_text(bytes, nb, at + len, pane->find_text, pane->match_case)) {
            // The match position is a byte offset and becomes a column: with one two-byte
            // character before it, byte 5 is column 4.
            const int col = (int)cp1252_text_length(bytes, (size_t)at);
            p->fillRect(g.x + col * g.cell, g.y, cols * g.cell, g.line_height, mark);
        }
    }
    for (int r = 0; r < count; r++) {
        const int start = out_rec_run_col(rec, r);
        // A run ends where the next begins and the last ends with the text: runs at 0 and 5 in 12
        // characters cover columns 0 to 4 and 5 to 11. Empty runs and runs starting past the text
        // are skipped.
        const int end = r + 1 < count ? out_rec_run_col(rec, r + 1) : n;
        if (end <= start || start >= n) continue;
        const int style = out_rec_run_style(rec, r);
        const int code = style & OUT_STY_COLOUR;
        const QColor colour = rgb(styles[colour_slot(style)].colour);
        const bool italic = (style & OUT_STY_FONT) == OUT_STY_ITALIC;
        // Bold comes from the run itself or from its colour slot's setting, but pictures ignore
        // the slot's. The slot's underline counts in every mode.
        const bool bold = (style & OUT_STY_FONT) == OUT_STY_BOLD ||
                          (mode != QT_PAINT_PICTURE && styles[code].bold);
        const bool underline = (style & OUT_STY_UNDERLINE) || styles[code].underline;
        const bool drawing = (style & OUT_STY_DRAW) != 0;
        // Run columns are turned into byte offsets before the text is cut, so a character of
        // several bytes is not split.
        const int from = out_text_col_offset(bytes, nb, start);
        const QString text = qt_pane_text(bytes + from, out_text_col_offset(bytes, nb, end) - from);
        const int x = g.x + start * g.cell;
        const int variant = font_index(bold, italic, underline);
        p->setFont(fonts.variant[variant]);
        if (selected_line) {
            // Cell by cell: selected cells black on the selection colour.
            const QColor sel = black ? QColor(255, 255, 255) : QColor(179, 200, 232);
            const QList<uint> chars = text.toUcs4();
            for (int i = 0; i < (int)chars.size(); i++) {
                const QString cell = QString::fromUcs4((const char32_t*)&chars[i], 1);
                // Being on a selected line is not enough: the first and last lines may be selected
                // in part, so each cell is tested with its own column. Cells outside keep the
                // run's colour.
                const bool in = gui_pane_in_selection(pane, start + i, index);
                if (in) p->fillRect(x + i * g.cell, g.y, g.cell, g.line_height, sel);
                p->setPen(in ? QColor(0, 0, 0) : colour);
                if (drawing) qt_pane_draw_cells(p, cell, g, x + i * g.cell, true);
                else if (mode == QT_PAINT_SCREEN) draw_grid_text(p, fonts, variant, cell, g, x + i * g.cell);
                else qt_pane_draw_cells(p, cell, g, x + i * g.cell, false);
            }
            continue;
        }
        p->setPen(colour);
        // Bold glyphs keep the grid cell by cell, unless the font's bold
        // face already advances exactly one cell.
        const bool cells = drawing || mode == QT_PAINT_PICTURE || (bold && !fonts.bold_on_grid);
        // On the screen, text goes to draw_grid_text, which places the glyphs itself, so the cells
        // flag matters only for drawing runs and the other modes. There, a run is drawn whole only
        // when its face keeps to the grid.
        if (!drawing && mode == QT_PAINT_SCREEN) draw_grid_text(p, fonts, variant, text, g, x);
        else if (cells) qt_pane_draw_cells(p, text, g, x, drawing);
        else p->drawText(x, g.y + g.ascent, text);
    }
}
