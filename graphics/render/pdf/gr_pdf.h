// The PDF graph device: a renderer of the replay that draws one graph on one
// page of a PDF document. The canvas is scaled once at the begin record so
// that drawing calls take graph device units; text is placed in points
// through its own transformation, since the writer refuses font sizes above
// 600 while device-unit sizes reach about 1,000.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/device/gr_transform.h"

struct pdf_doc;
struct pdf_canvas;

enum {
    GR_PDF_FACE_BYTES = 500,
    GR_PDF_DOT_BYTES = 1 << 24  // gathered markers go to the page in blocks of up to this size
};

// The settings of one PDF export (the stored PDF settings, then the command's options).
struct gr_pdf_options {
    double xsize, ysize;       // graph size in inches when usegphsize is off
    uint8_t usegphsize;        // 1: the graph's own size
    int32_t mag, xmag, ymag;   // magnifications, percent
    uint8_t orientation;       // 0 portrait, 1 landscape
    uint8_t orvexfonts;        // 1: text with the stroke font
    uint8_t cmyk;              // kept for the settings; PDF colours are always RGB
    uint8_t logo;              // kept for the settings
    char fontface[GR_PDF_FACE_BYTES];       // the default face
    char fontfacesans[GR_PDF_FACE_BYTES];   // faces the qvSans ... names stand for
    char fontfaceserif[GR_PDF_FACE_BYTES];
    char fontfacemono[GR_PDF_FACE_BYTES];
    char fontfacesymbol[GR_PDF_FACE_BYTES];
    gr_rgb pens[10];           // colour-scheme pens (0 the background)
    int32_t thickness[10];     // their thicknesses
    int32_t symmag_all;        // overall marker magnification, percent
    int32_t symmag[7];         // effective magnification of 'O' 'o' 'S' 'T' 'd' 'p' 'x'
};

// The page's canvas measures in units of two device units: the PDF writer
// keeps its numbers within +-32,767, and device coordinates run from -16,000
// to 49,535, which halved fit whole (a half unit shows as ".5").
constexpr double GR_PDF_CANVAS_UNIT = 2;

// The device record.
struct gr_pdf_device {
    graph_device_context* context;  // the context being replayed
    pdf_doc* document;              // the document being written
    pdf_canvas* canvas;             // the page's canvas; null outside a page
    gr_pdf_options opt;             // settings of this export
    double width_in, height_in;     // graph size used for the page, inches
    double text_rgb[3];             // text colour 0..1 (-1: none yet)
    double text_size;               // points, at the last text commit
    int32_t text_angle;             // whole degrees
    uint8_t text_halign, text_valign;
    double fill_rgb[3];             // fill colour (-1: none yet)
    uint8_t shade_pattern;          // pattern of the last fill commit
    double line_rgb[3];             // line colour (-1: none yet)
    double line_width;              // points
    gr_dash dash;                   // pattern copied at the last line commit
    gr_dash_state dash_state;       // the dashed-line walker
    double xscale, yscale;          // points per device unit across and up
    uint8_t ended;                  // end record or code 5001 seen
    uint8_t fill;                   // closed shapes are filled and outlined
    uint8_t path_open;              // between polybegin and polyend
    int32_t cur_x, cur_y;           // current point
    int32_t prev_x, prev_y;         // where a stand-alone lineto starts
    // What the page's graphics state holds now, so that markers drawn in
    // long runs do not repeat unchanged settings (-2: not known).
    double canvas_fill[3], canvas_stroke[3];
    double canvas_width;            // device units
    int32_t canvas_cap;             // 0 butt, 1 round
    // Markers that are one stroke each (a round dot of no length, or a circle
    // outline), in the same width, line end and colour, are gathered here:
    // dots as subpaths of one stroke, circles each stroked about its centre;
    // they reach the page before anything else is drawn or the graphics
    // state changes.
    char* dots;                     // subpaths not yet written (malloc)
    size_t dots_len, dots_cap;      // bytes of dots in use and allocated
    int32_t dots_kind;              // what dots holds: 0 nothing, 1 dots, 2 circles
    int32_t circle_x, circle_y;     // origin after the last gathered circle
};

// The stored PDF settings into opt: sizes, magnifications, orientation, fonts, and
// the pens and marker magnifications of the colour scheme.
void gr_pdf_options_load(gr_pdf_options* opt);
// The pens and marker magnifications of a colour scheme (GR_SCHEME_*) into opt.
void gr_pdf_options_scheme(gr_pdf_options* opt, int scheme);
// Makes the device record ready for a replay into doc; gr_pdf_device_free
// releases what the replay allocated.
void gr_pdf_device_init(gr_pdf_device* d, graph_device_context* ctx, pdf_doc* doc,
                        const gr_pdf_options* opt);
void gr_pdf_device_free(gr_pdf_device* d);
// The replay callback (data: the device record); true after the end record.
bool gr_pdf_device_callback(void* data, int code);
// Replays ctx's display list as one PDF page into the file open for writing on
// fd: 0, or the return code after its message (the caller erases the file).
int gr_pdf_write_graph(graph_device_context* ctx, const gr_pdf_options* opt, int fd);

// ---- text (gr_pdf_text.cpp) ----

// Index 0-13 of the standard PDF font of a face and style (16 bold, 8 italic), or
// -1; "default" is replaced by "Helvetica" in place.
int gr_pdf_font_index(char* face, int style);
// Text commit.
void gr_pdf_text_commit(gr_pdf_device* d);
// Simple and extended text at device point (x, y).
void gr_pdf_simple_text(gr_pdf_device* d, int x, int y, const char* text);
void gr_pdf_ext_text(gr_pdf_device* d, int x, int y, const char* text);
// Text of either kind drawn as strokes of the stroke font (orvexfonts on).
void gr_pdf_stroke_text(gr_pdf_device* d, int x, int y, const char* text, bool ext);

// ---- drawing operations shared with the serset plots (gr_pdf_device.cpp) ----

// The page's canvas (null outside a page) once the gathered markers are written
// to it: every drawing call takes the canvas through here.
pdf_canvas* gr_pdf_canvas(gr_pdf_device* d);

void gr_pdf_marker(gr_pdf_device* d, int x, int y, int symbol, int size);
void gr_pdf_moveto(gr_pdf_device* d, int x, int y);
void gr_pdf_lineto(gr_pdf_device* d, int x, int y);
void gr_pdf_line_commit(gr_pdf_device* d);
// A colour of the drawing state as 0..1 components: the current pen's with
// oldpens, else through the print colour mode.
void gr_pdf_colour(const gr_pdf_device* d, gr_rgb col, double out[3]);

// ---- serset plots (gr_pdf_serset.cpp) ----

// Draws the serset plot record of the context's current record through the
// shared serset walk.
void gr_pdf_serset_plot(gr_pdf_device* d);
