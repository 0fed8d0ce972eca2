// Translators: the table of named conversions (source kind, "2", target kind), the
// stored settings of each, the extension map that `translate` applies to source
// extensions, and their preferences.
//
// `translate` copies a translator's stored settings for each run and applies its own
// options to the copy; `translator set` and `reset` change the stored settings in
// memory; the preference store keeps the text translators' settings and the map
// between runs of the program (tr_prefs_load at start-up, tr_prefs_save at exit).
#pragma once

#include <cstdint>

#include "kernel/output/paged.h"

enum {
    TR_COUNT = 33,          // translators in the table
    TR_NAME_MAX = 32,       // characters of a translator name or a source/target word
    TR_TEXT_BYTES = 48,     // header, user and project texts: 47 characters
    TR_FONT_BYTES = 499,    // graph font texts: 498 characters
    TR_PATH_BYTES = 500,    // print-to-file target
    TR_SCHEMES = 4,         // colour schemes of a page or print translator
    TR_MAP_ENTRIES = 10,    // entries of the extension map
    TR_EXT_BYTES = 33,      // an extension of the map: 32 characters
    TR_GRAPH_RECORDS = 4,   // graph records: PostScript, EPS, PDF, printer
    TR_GRAPH_FACES = 5      // fontface, fontfacesans, fontfaceserif, fontfacemono, fontfacesymbol
};

// Settings kinds.
enum { TR_KIND_TEXT = 0, TR_KIND_PAGE = 1, TR_KIND_PRINT = 2, TR_KIND_GRAPH = 3,
       TR_KIND_META = 4, TR_KIND_NONE = 5 };
// Page-size codes.
enum { TR_PAGE_LETTER = 0, TR_PAGE_LEGAL = 1, TR_PAGE_EXECUTIVE = 2, TR_PAGE_A4 = 3,
       TR_PAGE_CUSTOM = 4 };
// Text scheme codes.
enum { TR_SCHEME_MONO = 0, TR_SCHEME_COLOR = 1, TR_SCHEME_CUSTOM1 = 2, TR_SCHEME_CUSTOM2 = 3 };
// Graph records.
enum { TR_GREC_PS = 0, TR_GREC_EPS = 1, TR_GREC_PDF = 2, TR_GREC_PRN = 3 };
// Graph scheme codes.
enum { TR_GSCHEME_BLACKBG = 0, TR_GSCHEME_WHITEBG = 1, TR_GSCHEME_MONO = 2,
       TR_GSCHEME_CUSTOM1 = 3, TR_GSCHEME_CUSTOM2 = 4, TR_GSCHEME_CUSTOM3 = 5 };

// Eight entries: 0 background, 1 result, 2 standard, 3 unnamed, 4 error, 5 input,
// 6 link, 7 highlight.
struct tr_scheme {
    tr_style_entry e[TR_STYLES];  // the entries in that order (TR_STYLES: paged.h)
};

// The stored settings of one text, page or print translator.
struct translator_settings {
    uint8_t kind;                   // TR_KIND_TEXT, TR_KIND_PAGE or TR_KIND_PRINT
    uint8_t has_schemes;            // page and print: the colour schemes apply
    uint8_t logo;                   // print the logo (and user/project) block
    uint8_t header;                 // print a header line on each page
    uint8_t cmdnumber;              // print command numbers in the margin
    char headertext[TR_TEXT_BYTES]; // header text
    char user[TR_TEXT_BYTES];       // user text of the logo block
    char projecttext[TR_TEXT_BYTES];  // project text of the logo block
    int32_t lmargin_chars;          // text: left margin in characters
    int32_t linesize;               // text: characters per line
    int32_t pagelines;              // text: lines per page, 12 or fewer no paging
    double lmargin;                 // page and print: left margin in inches
    double rmargin;                 // right margin in inches
    double tmargin;                 // top margin in inches
    double bmargin;                 // bottom margin in inches
    int32_t fontsize;               // page and print: points
    int32_t pagesize;               // page: TR_PAGE_* code
    double pagewidth;               // page: inches, used as stored for custom
    double pageheight;              // page: inches, used as stored for custom
    int32_t scheme;                 // TR_SCHEME_* in force
    tr_scheme schemes[TR_SCHEMES];  // monochrome, color, custom1, custom2
    tr_scheme run;                  // the style table of one run
    char print_file[TR_PATH_BYTES]; // print: print-to-file target of one run, empty for the printer
};

// A graph translator record (PostScript, EPS, PDF or printer).
struct tr_graph_settings {
    int32_t scheme;                 // TR_GSCHEME_*
    char faces[TR_GRAPH_FACES][TR_FONT_BYTES];  // fontface and the four family faces
    uint8_t usegphsize;             // use the size stored in the graph
    uint8_t logo;                   // draw the logo
    uint8_t orvexfonts;             // use the program's own fonts
    uint8_t preview;                // EPS: add a preview
    uint8_t cmyk;                   // CMYK colours
    uint8_t landscape;              // orientation: 1 landscape
    double lmargin;                 // inches
    double tmargin;                 // inches
    double xsize;                   // inches
    double ysize;                   // inches
    int32_t mag;                    // magnification, percent
    int32_t xmag;                   // x magnification, percent
    int32_t ymag;                   // y magnification, percent
    int32_t pagesize;               // TR_PAGE_*
    double pagewidth;               // inches
    double pageheight;              // inches
};

// The metafile record shared by the four metafile translators.
struct tr_meta_settings {
    int32_t scheme;       // TR_GSCHEME_*
    uint8_t usegphsize;   // use the size stored in the graph
    uint8_t orvexfonts;   // use the program's own fonts
    int32_t resx;         // resolution, x
    int32_t resy;         // resolution, y
    double xsize;         // inches
    double ysize;         // inches
    int32_t mag;          // percent
    int32_t xmag;         // percent
    int32_t ymag;         // percent
    uint8_t copyasemf;    // the clipboard copy is an enhanced metafile
};

// One row of the translator table.
struct tr_entry {
    const char* name;    // matched exactly and case-sensitively
    uint8_t kind;        // TR_KIND_*
    int8_t record;       // index of its stored record within its kind, -1 for none
    uint8_t has_schemes; // page and print: the colour schemes apply
    uint8_t plain_input; // 1: the input is plain text (log, txt), 0: QMRK or other
    const char* input;   // input kind as `translator query` lists it
    const char* output;  // output kind as listed
};

// One entry of the extension map.
struct tr_map_entry {
    uint8_t in_use;          // 1: the mapping applies
    char from[TR_EXT_BYTES]; // source extension, without dot
    char to[TR_EXT_BYTES];   // the extension it becomes
};

// The table, in listing order.
extern const tr_entry tr_table[TR_COUNT];
// The extension map's TR_MAP_ENTRIES entries (defaults in place).
tr_map_entry* tr_map_table();

// The table row of a name (exact, case-sensitive), or null.
const tr_entry* tr_translator_table(const char* name);
// The stored record of a text, page or print translator, or null for other kinds.
translator_settings* tr_settings_of(const tr_entry* e);
// The stored graph record of a graph translator, or null.
tr_graph_settings* tr_graph_of(const tr_entry* e);
// The metafile record.
tr_meta_settings* tr_meta();
// The graph font directory shared by the graph translators, and its default.
char* tr_fontdir();
const char* tr_fontdir_default();

// Restores one translator's defaults (translator reset).
void tr_reset_translator(const tr_entry* e);
// Every translator and the extension map back to their defaults.
void tr_defaults_all();
// Applies the map to a word in place, in entry order, mappings chaining.
void tr_transmap_apply(char* word);

// Width and height in inches of a page size (custom: the given ones).
void tr_page_dims(int pagesize, double custom_w, double custom_h, double* w, double* h);
// The page-size word ("letter", "legal", "executive", "A4", "custom").
const char* tr_pagesize_word(int code);
// Reads a page-size word (lower-cased, minimum abbreviations); -1 when none.
int tr_pagesize_code(const char* word);
// Reads a text scheme word; -1 when none.
int tr_text_scheme_code(const char* word);
const char* tr_text_scheme_word(int code);
// Reads a graph scheme word (blackbg, whitebg, monochrome, custom1-3,
// abbreviated, any case); -1 when none.
int tr_graph_scheme_code(const char* word);
const char* tr_graph_scheme_word(int code);

// Preferences of the text, page and print translators and of the map, in the order
// the preference store keeps them. Loading leaves a setting whose key is absent or
// unreadable as it is; saving returns false when the store could not be written.
void tr_prefs_load();
bool tr_prefs_save();

// Reads a number as the translator options and settings do: decimal (any exponent
// letter read as e) or the hexadecimal floating form of %21x; false when it is not one.
bool tr_read_number(const char* text, double* out);
