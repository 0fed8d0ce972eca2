// A PDF writer: documents of pages with the standard Type 1 fonts, RGB colours,
// stroked and filled paths and text, written to an open file.
//
// The document is built in memory and written to the file by pdf_doc_finish. Every
// drawing call returns 0 on success and nonzero on failure (no page open, a bad argument
// or a call the library refuses); a failed drawing call leaves the document usable.
#pragma once

struct pdf_doc;
struct pdf_canvas;

enum { PDF_CS_RGB = 1 };  // the colour space of pdf_color_space

// A document to be written to fd (open for writing, positioned at its start); nothing
// is written before pdf_doc_finish. Null when fd is negative or memory is short.
pdf_doc* pdf_doc_create(int fd);
// Ends an open page and writes the whole document to the file. 0, or 693 when the
// document could not be produced or written. The file stays open.
int pdf_doc_finish(pdf_doc* doc);
// Frees the document (finished or not). The file stays open.
void pdf_doc_release(pdf_doc* doc);

// Starts a page of width x height points, each 3 to 14400 (an open page is ended first).
int pdf_page_start(pdf_doc* doc, double width, double height);
// Ends the open page; an unpainted path on it is discarded.
int pdf_page_end(pdf_doc* doc);
// The open page's canvas, null when no page is open.
pdf_canvas* pdf_page_canvas(pdf_doc* doc);

// Loads a standard font from "standard; name=Courier; size=9; enc=ISO-8859-1"
// (name: one of the 14 standard fonts; size: points, at most 600; enc: ISO-8859-1 or
// windows-1252, both written as WinAnsiEncoding). Returns the font's id (0 or more) or -1.
// Text bytes are Windows-1252; bytes it leaves undefined, and control bytes, show as '?'
// (Symbol and ZapfDingbats take their own codes unchanged).
int pdf_font_load(pdf_doc* doc, const char* desc);

// Canvas operations. which is "f" (fill), "s" (stroke) or "fs" (both).
int pdf_color_space(pdf_canvas* c, const char* which, int space);
int pdf_color(pdf_canvas* c, const char* which, double red, double green, double blue);
int pdf_line_width(pdf_canvas* c, double width);
int pdf_move_to(pdf_canvas* c, double x, double y);
int pdf_line_to(pdf_canvas* c, double x, double y);
int pdf_rectangle(pdf_canvas* c, double x, double y, double width, double height);
// An elliptic arc about (cx, cy) from angle start through sweep (radians,
// counter-clockwise positive); joined to the current point by a line when there is one.
int pdf_arc(pdf_canvas* c, double cx, double cy, double rx, double ry, double start,
            double sweep);
// Paints the path: "s" stroke, "f" fill, "fs" fill and stroke; the path is then empty.
int pdf_path_paint(pdf_canvas* c, const char* how);
int pdf_text_font(pdf_canvas* c, int font);
// Text at (x, y) in the current font: a NUL-ended string, or n bytes.
int pdf_text(pdf_canvas* c, double x, double y, const char* text);
int pdf_text_range(pdf_canvas* c, double x, double y, const char* text, int n);

// Adds n bytes of content-stream operators as they are, as a content stream
// of their own deflated at zlib's fastest level: whole painted paths and
// graphics-state operators only, so that the page is outside any path or text
// object before and after. For large blocks of small shapes, without the
// per-operator cost of the calls above and the slower deflate of the page's
// own stream. Drawing after it goes on in a new stream of the page. Refused
// inside a path or a text object.
int pdf_raw_block(pdf_canvas* c, const char* ops, unsigned long n);
// Transformation of the canvas: the matrix [a b c d e f] is multiplied into the current one
// (translate: 1 0 0 1 tx ty; scale: sx 0 0 sy 0 0; rotate by t: cos sin -sin cos 0 0).
int pdf_concat(pdf_canvas* c, double a, double b, double cc, double d, double e, double f);
// Line ends: 0 butt, 1 round, 2 projecting square.
int pdf_line_cap(pdf_canvas* c, int cap);
// Saves and restores the graphics state (transformation, colours, line width).
int pdf_state_save(pdf_canvas* c);
int pdf_state_restore(pdf_canvas* c);
// A cubic Bezier segment from the current point.
int pdf_bezier_to(pdf_canvas* c, double x1, double y1, double x2, double y2, double x3, double y3);
// Advance width of n bytes of text in a loaded font, in points (the font's size); 0 for
// an unknown font.
double pdf_font_advance(pdf_doc* doc, int font, const char* text, int n);
// Draws an RGB picture (3 bytes a pixel, rows from the top) into the rectangle whose
// lower-left corner is (x, y), width by height in canvas units.
int pdf_image_rgb(pdf_canvas* c, const unsigned char* pixels, int w, int h, double x, double y,
                  double width, double height);
