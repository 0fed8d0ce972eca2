// Line records: one rendered output line as a position-independent byte string.
//
// A record is what sinks receive and what the scroll-back ring, the line stores,
// the panes, printing and translation keep and read. All numbers are little-endian;
// every part is found through the offsets in the 12-byte header, so a record can be
// copied and stored as total_length opaque bytes.
//
//   0  u16  total length          6  u16  offset of the text
//   2  u16  offset of the markers 8  u16  offset of the style runs
//   4  u16  offset of the faces  10  u8   continuation flag, 11 u8 text length + 1 (mod 256)
//  12  link list: count byte, entries (start, end, kind, target size, target NUL), two zero bytes
//      marker list, face list: names with their NULs, then one more NUL
//      text and its NUL, padding to the runs offset (a multiple of 8)
//      runs: u16 count - 1, count x (u16 start column, u16 style), u16 end column
//
// Columns (runs, links, the length at offset 11) count characters, the text holds
// their bytes: a UTF-8 character takes one column and up to four bytes
// (platform/cp1252.h), and the text's NUL gives its byte length.
#pragma once

#include <cstdint>
#include <cstring>

enum {
    OUT_REC_HEADER = 12,        // bytes before the link list
    OUT_LINE_MAX = 255,         // characters of one line
    OUT_LINE_BYTES = 4 * OUT_LINE_MAX,  // bytes of one line's characters (UTF-8 takes up to 4 each)
    OUT_RUN_MAX = 255,          // style runs of one line
    OUT_LINK_LIST_MAX = 765,    // bytes of link entries behind the count
    OUT_MARKER_LIST_MAX = 100,  // bytes of the marker list
    OUT_FACE_LIST_MAX = 765,    // bytes of the face list
    OUT_REC_MAX = 4096          // a buffer of this size holds any record
};

// Style word bits (the style of a context and of every run).
enum {
    OUT_STY_COLOUR = 7,       // bits 0-2: colour
    OUT_STY_ITALIC = 8,       // font italic
    OUT_STY_BOLD = 16,        // font bold
    OUT_STY_FONT = 24,        // both font bits
    OUT_STY_UNDERLINE = 32,   // underline
    OUT_STY_FACE = 64,        // flips where the font face changes (graph text)
    OUT_STY_DRAW = 128,       // line-drawing characters
    OUT_STY_SUPER = 256,      // superscript (graph text)
    OUT_STY_SUB = 512         // subscript (graph text)
};

// Line-drawing codes inside a line-drawing run.
enum { OUT_DRAW_TT = 1, OUT_DRAW_BT = 2, OUT_DRAW_LT = 3, OUT_DRAW_RT = 4,
       OUT_DRAW_BRC = 5, OUT_DRAW_BLC = 6, OUT_DRAW_TRC = 7, OUT_DRAW_TLC = 8 };

// The fixed header of a record; the rest of the bytes follow in body.
struct line_record {
    uint16_t total_length;   // bytes of the record (one more than the run section ends at)
    uint16_t marker_offset;  // offset of the marker list
    uint16_t face_offset;    // offset of the face list
    uint16_t text_offset;    // offset of the text
    uint16_t runs_offset;    // offset of the run section
    uint8_t continuation;    // 1: second or later line of a paragraph
    uint8_t text_len1;       // text length + 1, modulo 256 (0 for a 255-character line)
    uint8_t body[OUT_REC_MAX - OUT_REC_HEADER];  // link list, lists, text and runs
};
static_assert(sizeof(line_record) == OUT_REC_MAX, "line_record is one flat buffer");

// ---- readers of a record ----

inline const char* out_rec_text(const line_record* r)
{
    return (const char*)r + r->text_offset;
}
// Characters (columns) of the line, 0-255.
inline int out_rec_length(const line_record* r)
{
    return r->text_len1 == 0 ? OUT_LINE_MAX : r->text_len1 - 1;
}
// Bytes of the line's text, 0 to OUT_LINE_BYTES.
inline int out_rec_bytes(const line_record* r)
{
    return (int)strlen(out_rec_text(r));
}
inline const uint8_t* out_rec_links(const line_record* r)
{
    return (const uint8_t*)r + OUT_REC_HEADER;
}
inline const char* out_rec_markers(const line_record* r)
{
    return (const char*)r + r->marker_offset;
}
inline const char* out_rec_faces(const line_record* r)
{
    return (const char*)r + r->face_offset;
}
// The run section: u16 count - 1, the runs, the end column.
inline const uint8_t* out_rec_runs(const line_record* r)
{
    return (const uint8_t*)r + r->runs_offset;
}
inline int out_u16_at(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}
inline int out_rec_run_count(const line_record* r)
{
    return out_u16_at(out_rec_runs(r)) + 1;
}
inline int out_rec_run_col(const line_record* r, int i)
{
    return out_u16_at(out_rec_runs(r) + 2 + 4 * i);
}
inline int out_rec_run_style(const line_record* r, int i)
{
    return out_u16_at(out_rec_runs(r) + 4 + 4 * i);
}

// End column of the run covering column (a run starting there is taken first) and its
// style in *out_style; 0 and style 0 when no run covers column.
int out_line_style_at(uint16_t* out_style, const uint8_t* runs, int column);
// True when some run has the line-drawing bit.
bool out_line_has_drawing(const uint8_t* runs);
// In place: line-drawing codes of line-drawing runs become "-", "|" and "+" (text
// holds bytes characters, NUL-terminated).
void out_line_ascii_glyphs(const uint8_t* runs, char* text, int bytes);
// The byte offset of column col in the bytes characters of text (bytes when the
// text has fewer columns).
int out_text_col_offset(const char* text, int bytes, int col);
// The bytes of columns from to to - 1 of a record's text: their offset in the text
// and their count.
struct out_byte_span {
    int at;  // offset of the first byte
    int n;   // bytes
};
out_byte_span out_rec_span(const line_record* r, int from, int to);
// The first link entry covering column and its 0-based index; null and -1 when none.
const uint8_t* out_line_link_at(const uint8_t* links, int* index_out, int column);
// True when name is not empty and is one of the names of a NUL-separated list.
bool out_str_in_list(const char* list, const char* name);
// True when a marker list holds the page-break marker (form feed).
bool out_markers_has_newpage(const char* markers);
// Copies the next name of a list into out; returns the position after it (the same
// position, with an empty name, at the end of the list).
const char* out_list_next(const char* list, char* out);
