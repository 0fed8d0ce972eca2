// Translation of QMRK files (typically QMRK logs) into plain text, HTML and TeX,
// for the `log translate`, `log html`, `log webhtml` and `log texman`
// subcommands (logs_cmd.cpp).
//
// The source is rendered by a private output context as the Results would show it,
// at a chosen line width. The text translation takes the context's text-log output;
// the markup translations take the rendered line records from the context's sink.
// Every translation ends its lines with LF alone.
#pragma once

#include <cstdint>

struct line_record;

enum {
    LOG_TR_TEXT = 1,     // log translate: plain text
    LOG_TR_TEXMAN = 2,   // log texman: TeX markup
    LOG_TR_HTML = 3,     // log html: an HTML fragment
    LOG_TR_WEBHTML = 4,  // log webhtml: HTML with help and search links to web scripts
    LOG_TR_BLOCK = 512,  // bytes of the source read at a time
    LOG_TR_SCRIPT_MAX = 499,   // characters of a helpcgi() or searchcgi() path
    LOG_TR_NAME_BYTES = 502,   // a source or target name as completed
    LOG_TR_WIDTH_MIN = 40,     // line widths of the rendering
    LOG_TR_WIDTH_MAX = 255,
    LOG_TR_WIDTH_DEFAULT = 79,
};

// How a file is translated.
struct log_tr_options {
    int width;               // line width (held to 40..255)
    bool replace;            // the target may be replaced
    bool book;               // texman: book markup
    bool yebf;               // markup: results in bold
    bool whbf;               // markup: input in bold
    bool links;              // texman: help links
    const char* help_cgi;    // webhtml: help link script, empty or null for /help.cgi
    const char* search_cgi;  // webhtml: search link script, empty or null for /search.cgi
};

// Bold and underline of one style colour in the markup translations.
struct log_tr_style {
    uint8_t bold;       // 1: runs of this colour are bold
    uint8_t underline;  // 1: runs of this colour are underlined
};

// What the markup sinks need: the target, the mode and the web scripts.
struct log_tr_sink_data {
    int fd;                 // target file
    int mode;               // LOG_TR_*
    const char* help_cgi;   // webhtml: help link script
    const char* search_cgi; // webhtml: search link script
    uint8_t write_failed;   // set when a write to the target fell short
};

// Translates source into target by mode (LOG_TR_*): the names are made
// absolute, the source taking ".qmrk" and the target ".html" or ".log" when
// they have no extension; prints "(file target written)", or erases the
// target after a Break or a failed write. 0 or a return code after its message.
int log_translate_files(const char* source, const char* target, int mode,
                        const log_tr_options* o);
// The plain-text translation of an open source into an open target: 0, 1 (Break),
// 9813, 9814, or 693 when a write to the target failed.
int log_translate_text(int width, int src, int dst);
// The markup translations (LOG_TR_TEXMAN, LOG_TR_HTML, LOG_TR_WEBHTML). Returns 0, 1
// (Break), 9813, or 693 when a write to the target failed.
int log_translate_markup(int width, int mode, int src, int dst, int yebf, int whbf, int links,
                         int book, const char* help_cgi, const char* search_cgi);
// Sinks of the markup translations (data: log_tr_sink_data); they act on event 1 only.
int32_t log_html_line(void* data, const line_record* rec, int event);
int32_t log_tex_line(void* data, const line_record* rec, int event);
int32_t log_tex_book_line(void* data, const line_record* rec, int event);
// Fills the style table of the markup translations.
void log_html_set_styles(int yebf, int whbf, int links);
