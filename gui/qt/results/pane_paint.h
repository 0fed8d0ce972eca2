// Drawing one line record on the fixed grid of a text pane, shared by the
// Results window, the picture copy and printing.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>

#include "net/viewer/text_pane.h"

class QPainter;

// The eight font variants of a pane: bit 0 bold, bit 1 italic, bit 2 underline.
struct qt_pane_fonts {
    QFont variant[8];      // indexed by the bits above
    int ascent = 0;        // baseline below the row's top
    int char_width = 8;    // grid cell width
    int char_height = 12;  // font height
    int leading = 0;       // the font's leading
    bool bold_on_grid = false;  // bold glyphs advance one cell, so bold runs draw whole
    QRawFont raw[8];       // the variants' glyphs, for drawing on the screen's grid
    bool raw_ready = false;  // raw holds usable fonts (screen fonts only)
};

// The variants and metrics of a base font for a paint device's resolution
// (null: the screen).
void qt_pane_fonts_from(qt_pane_fonts* fonts, const QFont& base, class QPaintDevice* device);

// Where and how a record is drawn.
struct qt_line_geometry {
    int x;            // left edge of column 0
    int y;            // top of the row
    int cell;         // grid cell width
    int char_height;  // font height
    int line_height;  // row height
    int ascent;       // baseline below the row's top
};

// How the styles apply: on the screen and on paper the slot's bold flag
// counts and bold or line-drawing runs go cell by cell; in a picture only
// face 16 makes bold and every run goes cell by cell.
enum { QT_PAINT_SCREEN = 0, QT_PAINT_PRINT = 1, QT_PAINT_PICTURE = 2 };

// Draws a record's runs in the styles. With pane set (screen), its
// selection and find highlight on line index show.
void qt_paint_record(QPainter* p, const line_record* rec, const pane_style* styles, int mode,
                     const qt_pane_fonts& fonts, const qt_line_geometry& g,
                     const text_pane* pane, int index);
// Draws text one grid cell per character, the line-drawing codes as lines
// when drawing is set.
void qt_pane_draw_cells(QPainter* p, const QString& text, const qt_line_geometry& g, int x,
                        bool drawing);
// A line's bytes as the characters shown: UTF-8 sequences as they are, other
// high bytes as code page 1252.
QString qt_pane_text(const char* bytes, int n);
