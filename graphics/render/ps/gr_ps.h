// The PostScript and EPS graph device: a renderer of the replay that writes
// every record of a graph as lines calling a prolog of PostScript procedures.
// Coordinates stay in graph device units in the body; the procedures scale
// them to points, so only the prolog depends on page size and magnification.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/device/gr_transform.h"

struct tr_graph_settings;

enum {
    GR_PS_FONT_BYTES = 499,   // a font face or the font folders
    GR_PS_STD_FONTS = 35,     // standard PostScript fonts
    GR_PS_FLUSH_BYTES = 65536 // output is written in pieces of about this size
};

// One export to PostScript or EPS; the caller owns it and passes it to every call.
struct gr_ps_device_rec {
    graph_device_context* context;  // the context being replayed
    int out;                        // descriptor of the open output file
    bool write_failed;              // a piece of output did not all reach the file
    bool damaged;                   // the graph gives a size no page can have: nothing is written
    double width_in, height_in;     // graph size in inches used for scaling
    double text_rgb[3];             // last text colour written (-1: none yet)
    double text_size;               // text size of the last text commit, points
    int text_angle;                 // text angle, whole degrees
    uint8_t text_halign, text_valign;  // alignments of the last text commit
    double fill_rgb[3];             // last fill colour written (-1: none yet)
    uint8_t shade_pattern;          // pattern of the last fill commit
    double line_rgb[3];             // last line colour written (-1: none yet)
    double line_width;              // last line width written, points
    gr_dash_state dash_state;       // the dashed-line walker
    gr_dash dash;                   // pattern of the last line commit; count 0 solid
    double xratio, yratio;          // points per device unit
    uint8_t ended;                  // the trailer has been written
    gr_rgb pens[10];                // export scheme: background and pens 1-9
    int32_t thick[10];              // their thicknesses
    int32_t symmag_all;             // overall symbol magnification, percent
    int32_t symmag[7];              // effective magnification of O o S T d p x
    uint8_t orvexfonts;             // all text with the stroke font
    char fontdir[GR_PS_FONT_BYTES + 1];  // folders of TrueType files
    char fontface[GR_PS_FONT_BYTES + 1];
    char fontfacemono[GR_PS_FONT_BYTES + 1];
    char fontfacesans[GR_PS_FONT_BYTES + 1];
    char fontfaceserif[GR_PS_FONT_BYTES + 1];
    char fontfacesymbol[GR_PS_FONT_BYTES + 1];
    double xsize, ysize;            // graph size when usegphsize is off
    uint8_t usegphsize;             // take the size from the graph
    double lmargin, tmargin;        // page margins, inches (PostScript)
    int32_t mag, xmag, ymag;        // magnifications, percent
    uint8_t logo;                   // logo prolog and drawing (PostScript)
    uint8_t cmyk;                   // colours as CMYK
    uint8_t preview;                // EPS: a TIFF preview is added afterwards
    int32_t orientation;            // 0 portrait, 1 landscape
    int32_t pagesize;               // 0 letter, 1 legal, 2 executive, 3 A4, 4 custom
    double page_height, page_width; // page, inches
    uint8_t eps;                    // 1 EPS, 0 PostScript
    uint8_t fill;                   // closed shapes are filled as well
    uint8_t path_open;              // between polybegin and polyend
    int32_t cur_x, cur_y;           // current point
    int32_t prev_x, prev_y;         // previous point
    uint8_t font_defined[GR_PS_STD_FONTS];  // standard fonts re-encoded in this file
    std::string buf;                // lines not yet written
};

// Fills the device record from a stored export record (PostScript or EPS by
// eps) and the scheme it names.
void gr_ps_options_load(gr_ps_device_rec* d, const tr_graph_settings* s, int eps,
                        const char* fontdir);
// The replay callback (data is the device record): true after the end
// record, and once the graph is found damaged (the replay then stops).
bool gr_ps_device(void* data, int code);
// A number the graph gives (a size, an angle, a place) rounded half up to an
// int: one that is no number or lies beyond GR_PS_INT_MAX either way marks
// the export damaged and gives 0, so that nothing out of range is converted.
enum { GR_PS_INT_MAX = 1 << 30 };
int gr_ps_round(gr_ps_device_rec* d, double v);
// Writes out what is buffered.
void gr_ps_flush(gr_ps_device_rec* d);
// Appends one line (a line feed is added).
void gr_ps_line(gr_ps_device_rec* d, const char* text);
void gr_ps_linef(gr_ps_device_rec* d, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Markers and the current line state, shared with the serset plots.
void gr_ps_marker(gr_ps_device_rec* d, int x, int y, int symbol, int size);
void gr_ps_moveto(gr_ps_device_rec* d, int x, int y);
void gr_ps_lineto(gr_ps_device_rec* d, int x, int y);

// Text (gr_ps_text.cpp): the standard font index of a face and style (-1:
// none; "default" in face becomes "Helvetica"), the escaped string of a text,
// and the two text records.
int gr_ps_font_index(char* face, int style);
const char* gr_ps_font_name(int index);
const char* gr_ps_font_encoding(int index);
// A PostScript string of the system's text, in parentheses: for a font
// re-encoded to ISO Latin 1 (symbolic false) each character as its Latin-1 byte
// ('?' when it has none), for Symbol and ZapfDingbats the bytes as they are;
// bytes outside printable ASCII as octal escapes.
void gr_ps_escape_string(const char* text, int len, bool symbolic, std::string* out);
void gr_ps_define_font(gr_ps_device_rec* d, int index, bool with_dict);
void gr_ps_simple_text(gr_ps_device_rec* d, int x, int y, const char* text);
void gr_ps_ext_text(gr_ps_device_rec* d, int x, int y, const char* text);
// Text of either kind drawn as strokes of the stroke font (orvexfonts on).
void gr_ps_stroke_text(gr_ps_device_rec* d, int x, int y, const char* text, bool ext);

// Serset plot records 146, 147, 149, 152-154, 157, 158 (gr_ps_serset.cpp):
// the context's current record through the shared serset walk.
void gr_ps_serset_plot(gr_ps_device_rec* d);
