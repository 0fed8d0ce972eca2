// Paged text engine and its PostScript and PDF devices.
//
// Printing a pane and translating QMRK to PostScript or PDF lay rendered lines out on
// pages. The engine receives finished line records (directly through print_sink or as
// the sink of an output context), decides where pages break, renders page headers,
// command numbers and an optional first-page banner, and hands everything as events to
// a device function that draws on the real medium.
//
// A job: the caller owns a print_context, calls print_begin, feeds lines and calls
// print_finish. One job runs at a time (the look-ahead buffer is shared).
#pragma once

#include <cstdint>

#include "kernel/output/line_record.h"
#include "kernel/output/output.h"

// Device events (third argument of a device function).
enum {
    PRINT_EV_LINE = 1,          // a text line (also the banner lines)
    PRINT_EV_PAGE_LENGTH = 1000,  // reply: lines per page (12 or less: no paging)
    PRINT_EV_WIDTH = 1001,      // reply: line width (outside 20-255: 79)
    PRINT_EV_TOP_MARGIN = 1002, // reply: top margin in lines (sent with no device data)
    PRINT_EV_LEFT_MARGIN = 1003,  // reply: left margin in characters
    PRINT_EV_BEGIN_DOC = 1004,  // before the first page
    PRINT_EV_BEGIN_PAGE = 1005, // with the rendered page header (paging only)
    PRINT_EV_CMD_NUMBER = 1006, // with the rendered command number (left margin of 4 or more)
    PRINT_EV_END_PAGE = 1007,   // end of a page
    PRINT_EV_END_DOC = 1009,    // end of the document
    PRINT_EV_OPEN = 1010,       // first event of a job
    PRINT_EV_FINISH = 1011,     // last event, unless the job was refused at open
    PRINT_REFUSED = -9999       // a device's refusal of an event
};

// States of a job.
enum {
    PRINT_ST_NEW = 0,       // not begun
    PRINT_ST_OPEN = 1,      // the device accepted the job; nothing sent yet
    PRINT_ST_DOC = 2,       // document begun, no open page
    PRINT_ST_PAGE = 3,      // a page is open
    PRINT_ST_ENDED = 4,     // the document ended (or the job was aborted)
    PRINT_ST_REFUSED = 5    // the device refused the job at open
};

enum {
    PRINT_LOOKAHEAD = 12,   // lines held back before a page end
    PRINT_TEXT_MAX = 80,    // bytes of the title, user and project texts (NUL included)
    PRINT_MIN_PAGING = 12,  // page lengths up to this mean no paging
    PRINT_NUMBER_MARGIN = 4 // left margin (characters) that command numbers need
};

// A device: (device data, line record or none, event); PRINT_REFUSED refuses the event.
typedef int (*print_device_fn)(void* data, const line_record* rec, int event);

struct print_context {
    output_context* header_ctx;  // renders header, number and banner texts into line
    int32_t state;               // PRINT_ST_*
    int32_t width;               // line width in characters
    int32_t page_length;         // lines per page; 0 means no paging
    int32_t left_margin;         // left margin in characters
    int32_t top_margin;          // top margin in lines (kept, not used by the engine)
    int32_t command_counter;     // number of the next command echo, from 1
    int32_t lines_on_page;       // lines placed on the current page
    int32_t buffered;            // lines in the look-ahead buffer
    int32_t page_count;          // pages begun so far
    print_device_fn device;      // the device function
    void* device_data;           // its private data
    uint8_t banner;              // 1: text banner on the first page
    uint8_t finish_sent;         // 1: the finish event has been sent
    char title[PRINT_TEXT_MAX];  // page header title
    char user[PRINT_TEXT_MAX];   // banner user text
    char project[PRINT_TEXT_MAX];  // banner project text
    line_record line;            // the last line rendered through header_ctx
};

// Starts a job. Values given as -1 are asked from the device; the bounds above are
// applied. With hooked, that output context's sink becomes print_sink (data ctx) and its
// width the job width clamped to 40-255. print_begin clears title, user and project:
// set them afterwards (print_set_texts). Returns 0, PRINT_REFUSED when the device refused
// the job (state 5), or 909 when the header context could not be made (the job is then
// ended and finished).
int print_begin(int banner, int width, print_context* ctx, print_device_fn device,
                output_context* hooked, void* device_data, int page_length, int left_margin,
                int top_margin);
// Copies the page-header title and the banner texts (each cut to 79 bytes; null: empty).
void print_set_texts(print_context* ctx, const char* title, const char* user,
                     const char* project);
// The output-context sink of a job (data is the print_context); also fed directly with
// stored lines. Event 1 places a line; events 4 and 1009 flush the held lines, end the
// document and finish. Other events are ignored. Returns 0.
int32_t print_sink(void* data, const line_record* rec, int event);
// Ends the document, sends finish (once; never after a refusal at open) and closes the
// header context.
void print_finish(print_context* ctx);

// The same entry points under the names the window export and printing code uses:
// open is print_begin, put is print_sink, close is print_finish; end ends the page in
// progress (held lines are placed on it first).
int tr_pager_open(int banner, int width, print_context* ctx, print_device_fn device,
                  output_context* hooked, void* device_data, int page_length, int left_margin,
                  int top_margin);
int32_t tr_pager_put(print_context* ctx, const line_record* rec, int event);
void tr_pager_close(print_context* ctx);
void tr_pager_end(print_context* ctx);

// Local time used for page headers.
struct print_time {
    int32_t year, month, day;       // calendar date
    int32_t weekday;                // 0 Sunday to 6 Saturday; outside: no weekday name
    int32_t hour, minute, second;   // clock time
};
typedef void (*print_time_fn)(print_time* out);
// Page headers take the time from g_out_hooks.print_time_source, the local
// clock while it is null.

// ---- PostScript and PDF devices ----

// One style entry of a colour scheme (entries 0-7 by style colour: 0 background,
// 1 result, 2 standard text, 3 other, 4 error, 5 input, 6 link, 7 highlight).
struct tr_style_entry {
    uint8_t red;        // red, 0-255
    uint8_t green;      // green, 0-255
    uint8_t blue;       // blue, 0-255
    uint8_t bold;       // 1: bold
    uint8_t underline;  // 1: underlined
};
enum { TR_STYLES = 8, TR_NO_PAGING_LINES = 60 };

// Page record of the PostScript device (filled by the translator).
struct tr_ps_page {
    int32_t handle;               // target file descriptor
    uint8_t write_failed;         // 1 after the file took not all of a piece
    double left_x;                // x of the text's left edge, points
    double header_offset;         // extra height above the text area for the header line
    double bottom_y;              // y of the bottom of the text area, points
    uint8_t logo;                 // 1: logo, user and project block on the first page
    uint8_t header;               // 1: header line on each page
    uint8_t cmdnumber;            // 1: command numbers in the margin
    char user[PRINT_TEXT_MAX];    // user text of the logo block
    char project[PRINT_TEXT_MAX]; // project text of the logo block
    int32_t font_size;            // points; also the line height
    tr_style_entry styles[TR_STYLES];  // style table of the run, by style colour
    int32_t width;                // characters per line
    int32_t lines_per_page;       // 0 when the engine does not page
    int32_t line_counter;         // lines written (used without paging)
    double line_width;            // stroke width, set to 0.5 at every event
};

// The PostScript device; returns 0 for every event.
int tr_ps_driver(void* page, const line_record* rec, int event);
// The logo prolog for graph PostScript (Helvetica re-encoded as Helvetica-Logo):
// 0, or RC_WRITE when the file took not all of it.
int tr_ps_font_prolog(int handle);

struct pdf_doc;
struct pdf_canvas;

// Page record of the PDF device (filled by the translator; document first).
struct tr_pdf_page {
    pdf_doc* document;            // the document, made by pdf_doc_create
    pdf_canvas* canvas;           // the current page's canvas; null between pages
    double left_x;                // x of the text's left edge, points
    double header_offset;         // extra height for the header line, points
    double bottom_y;              // y of the bottom of the text area, points
    uint8_t logo;                 // 1: logo on the first page
    uint8_t header;               // 1: header line on each page
    uint8_t cmdnumber;            // 1: command numbers in the margin
    int32_t font_size;            // points; also the line height
    double page_width;            // inches
    double page_height;           // inches
    tr_style_entry styles[TR_STYLES];  // style table of the run, by style colour
    int32_t lines_per_page;       // 0 when the engine does not page
    int32_t lines_on_page;        // lines drawn on the current page
    int32_t column;               // characters already drawn on the current line
    double line_width;            // stroke width, set to 0.5 at every event
};

// The PDF device; 0, or -1 when drawing failed at a page begin or command number.
int tr_pdf_text_page(void* page, const line_record* rec, int event);
