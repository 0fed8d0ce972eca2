// The translator table, the stored settings of the translators, the extension map
// and their preferences.
#include "kernel/output/translator.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "platform/prefs.h"

namespace {

enum { TEXT_RECORDS = 4, PAGE_RECORDS = 10, PRINT_RECORDS = 5 };

// Where each kind's records start in the one array of text, page and print records.
enum { BASE_TEXT = 0, BASE_PAGE = TEXT_RECORDS, BASE_PRINT = TEXT_RECORDS + PAGE_RECORDS,
       RECORDS = TEXT_RECORDS + PAGE_RECORDS + PRINT_RECORDS };

const char FONTDIR_DEFAULT[] = "/usr/share/fonts";
const char* const FACE_DEFAULTS[TR_GRAPH_FACES] = {"Helvetica", "Helvetica", "Times", "Courier",
                                                   "Symbol"};

struct translator_store {
    translator_settings rec[RECORDS];           // text, page and print records
    tr_graph_settings graph[TR_GRAPH_RECORDS];  // PostScript, EPS, PDF, printer
    tr_meta_settings meta;                      // the four metafile translators
    char fontdir[TR_FONT_BYTES];                // shared by the graph translators
    bool ready;                                 // defaults applied
};
translator_store g_trs;

const char QMRK_IN[] = "QMRK";
const char LOG_IN[] = "Orvex ASCII text log";
const char TXT_IN[] = "generic ASCII text file";
const char GPH_IN[] = "gph";
const char GRAPH_IN[] = "Graph window";
const char VIEWER_IN[] = "Viewer window";
const char RESULTS_IN[] = "Results window";
const char PS_OUT[] = "PostScript";
const char PDF_OUT[] = "PDF";
const char PRN_OUT[] = "default printer format";

void ensure_ready();

}  // namespace

const tr_entry tr_table[TR_COUNT] = {
    {"qmrk2ps", TR_KIND_PAGE, 0, 1, 0, QMRK_IN, PS_OUT},
    {"qmrk2pdf", TR_KIND_PAGE, 5, 1, 0, QMRK_IN, PDF_OUT},
    {"qmrk2txt", TR_KIND_TEXT, 0, 0, 0, QMRK_IN, "generic ASCII text file"},
    {"qmrk2log", TR_KIND_TEXT, 1, 0, 0, QMRK_IN, "Orvex ASCII text log"},
    {"qmrk2prn", TR_KIND_PRINT, 0, 1, 0, QMRK_IN, PRN_OUT},
    {"log2ps", TR_KIND_PAGE, 1, 0, 1, LOG_IN, PS_OUT},
    {"log2pdf", TR_KIND_PAGE, 6, 0, 1, LOG_IN, PDF_OUT},
    {"log2prn", TR_KIND_PRINT, 1, 0, 1, LOG_IN, PRN_OUT},
    {"txt2ps", TR_KIND_PAGE, 2, 0, 1, TXT_IN, PS_OUT},
    {"txt2pdf", TR_KIND_PAGE, 7, 0, 1, TXT_IN, PDF_OUT},
    {"txt2prn", TR_KIND_PRINT, 2, 0, 1, TXT_IN, PRN_OUT},
    {"gph2ps", TR_KIND_GRAPH, TR_GREC_PS, 0, 0, GPH_IN, PS_OUT},
    {"gph2eps", TR_KIND_GRAPH, TR_GREC_EPS, 0, 0, GPH_IN, "encapsulated PostScript"},
    {"gph2prn", TR_KIND_GRAPH, TR_GREC_PRN, 0, 0, GPH_IN, PRN_OUT},
    {"gph2wmf", TR_KIND_META, 0, 0, 0, GPH_IN, "Windows Metafile"},
    {"gph2emf", TR_KIND_META, 0, 0, 0, GPH_IN, "Enhanced Metafile"},
    {"gph2pdf", TR_KIND_GRAPH, TR_GREC_PDF, 0, 0, GPH_IN, PDF_OUT},
    {"Graph2ps", TR_KIND_GRAPH, TR_GREC_PS, 0, 0, GRAPH_IN, PS_OUT},
    {"Graph2eps", TR_KIND_GRAPH, TR_GREC_EPS, 0, 0, GRAPH_IN, "encapsulated PostScript"},
    {"Graph2prn", TR_KIND_GRAPH, TR_GREC_PRN, 0, 0, GRAPH_IN, PRN_OUT},
    {"Graph2wmf", TR_KIND_META, 0, 0, 0, GRAPH_IN, "Windows Metafile"},
    {"Graph2emf", TR_KIND_META, 0, 0, 0, GRAPH_IN, "Enhanced Metafile"},
    {"Graph2pdf", TR_KIND_GRAPH, TR_GREC_PDF, 0, 0, GRAPH_IN, PDF_OUT},
    {"Viewer2ps", TR_KIND_PAGE, 3, 1, 0, VIEWER_IN, PS_OUT},
    {"Viewer2pdf", TR_KIND_PAGE, 8, 1, 0, VIEWER_IN, PDF_OUT},
    {"Viewer2txt", TR_KIND_TEXT, 2, 0, 0, VIEWER_IN, "generic ASCII text file"},
    {"Viewer2prn", TR_KIND_PRINT, 3, 1, 0, VIEWER_IN, PRN_OUT},
    {"Results2ps", TR_KIND_PAGE, 4, 1, 0, RESULTS_IN, PS_OUT},
    {"Results2pdf", TR_KIND_PAGE, 9, 1, 0, RESULTS_IN, PDF_OUT},
    {"Results2txt", TR_KIND_TEXT, 3, 0, 0, RESULTS_IN, "generic ASCII text file"},
    {"Results2prn", TR_KIND_PRINT, 4, 1, 0, RESULTS_IN, PRN_OUT},
    {"Graph2png", TR_KIND_NONE, -1, 0, 0, GRAPH_IN, "PNG"},
    {"Graph2tif", TR_KIND_NONE, -1, 0, 0, GRAPH_IN, "TIFF"},
};

namespace {
tr_map_entry tr_map[TR_MAP_ENTRIES];
}  // namespace

namespace {

void set_text(char* dest, const char* src) { snprintf(dest, TR_TEXT_BYTES, "%s", src); }

// The default schemes: b is 255 in color and custom2, 0 in monochrome and custom1.
void default_schemes(tr_scheme* schemes)
{
    for (int s = 0; s < TR_SCHEMES; s++) {
        uint8_t b = (s == TR_SCHEME_COLOR || s == TR_SCHEME_CUSTOM2) ? 255 : 0;
        tr_style_entry* e = schemes[s].e;
        e[0] = {255, 255, 255, 0, 0};
        e[1] = {0, 0, 0, 1, 0};
        e[2] = {0, 0, 0, 0, 0};
        e[3] = {0, b, b, 0, 0};
        e[4] = {b, 0, 0, 1, 0};
        e[5] = {0, 0, 0, 0, 0};
        e[6] = {0, 0, b, 0, 1};
        e[7] = {0, 0, 0, 1, 0};
    }
}

bool is_log_kind(const tr_entry* e) { return strncmp(e->name, "log2", 4) == 0; }

void reset_record(const tr_entry* e, translator_settings* r)
{
    memset(r, 0, sizeof *r);
    r->kind = e->kind;
    r->has_schemes = e->has_schemes;
    if (e->kind == TR_KIND_TEXT) {
        bool log = strcmp(e->name, "qmrk2log") == 0;
        r->lmargin_chars = log ? 0 : 6;
        r->linesize = 79;
        r->pagelines = 60;
        r->logo = r->header = r->cmdnumber = log ? 0 : 1;
        return;
    }
    r->lmargin = r->rmargin = r->tmargin = r->bmargin = 1.0;
    r->fontsize = e->kind == TR_KIND_PAGE ? 9 : 11;
    r->pagesize = TR_PAGE_LETTER;
    r->pagewidth = 8.5;
    r->pageheight = 11.0;
    r->logo = r->header = r->cmdnumber = is_log_kind(e) ? 0 : 1;
    r->scheme = TR_SCHEME_MONO;
    default_schemes(r->schemes);
}

void reset_graph(tr_graph_settings* g)
{
    memset(g, 0, sizeof *g);
    g->scheme = TR_GSCHEME_MONO;
    for (int i = 0; i < TR_GRAPH_FACES; i++) snprintf(g->faces[i], TR_FONT_BYTES, "%s", FACE_DEFAULTS[i]);
    g->usegphsize = 1;
    g->logo = 1;
    g->lmargin = g->tmargin = 1.0;
    g->xsize = 6.0;
    g->ysize = 4.0;
    g->mag = g->xmag = g->ymag = 100;
    g->pagesize = TR_PAGE_LETTER;
    g->pagewidth = 8.5;
    g->pageheight = 11.0;
}

void reset_meta(tr_meta_settings* m)
{
    memset(m, 0, sizeof *m);
    m->scheme = TR_GSCHEME_MONO;
    m->usegphsize = 1;
    m->resx = m->resy = 300;
    m->xsize = 6.0;
    m->ysize = 4.0;
    m->mag = m->xmag = m->ymag = 100;
    m->copyasemf = 1;
}

void reset_map()
{
    tr_map[0].in_use = 1;
    snprintf(tr_map[0].from, TR_EXT_BYTES, "qvhlp");
    snprintf(tr_map[0].to, TR_EXT_BYTES, "qmrk");
    // The second entry is filled but keeps its in-use flag.
    snprintf(tr_map[1].from, TR_EXT_BYTES, "hlp");
    snprintf(tr_map[1].to, TR_EXT_BYTES, "qmrk");
    for (int i = 2; i < TR_MAP_ENTRIES; i++) {
        tr_map[i].in_use = 0;
        tr_map[i].from[0] = tr_map[i].to[0] = '\0';
    }
}

void defaults_all()
{
    for (const tr_entry& e : tr_table) {
        if (e.kind == TR_KIND_TEXT || e.kind == TR_KIND_PAGE || e.kind == TR_KIND_PRINT)
            reset_record(&e, tr_settings_of(&e));
    }
    for (tr_graph_settings& g : g_trs.graph) reset_graph(&g);
    reset_meta(&g_trs.meta);
    snprintf(g_trs.fontdir, TR_FONT_BYTES, "%s", FONTDIR_DEFAULT);
    reset_map();
}

void ensure_ready()
{
    if (g_trs.ready) return;
    g_trs.ready = true;
    defaults_all();
}

// ---- preferences ----

// The order in which the preference store keeps the translators; "" marks the map.
const char* const PREF_ORDER[] = {
    "qmrk2pdf", "txt2pdf", "log2pdf", "", "qmrk2ps", "txt2ps", "log2ps", "qmrk2txt",
    "qmrk2log", "Viewer2ps", "Results2ps", "Viewer2pdf", "Results2pdf", "Viewer2txt",
    "Results2txt", "qmrk2prn", "log2prn", "txt2prn", "Results2prn", "Viewer2prn"};

struct pref_io {
    bool loading;         // true: read keys; false: write them
    std::string section;  // "tr" and the translator's name
    bool ok;              // false once a write failed
};

bool read_key(pref_io* io, const char* key, std::string* out)
{
    out->clear();
    if (!pref_get(io->section.c_str(), key, out)) return false;
    return !out->empty();
}

void write_key(pref_io* io, const char* key, const std::string& value)
{
    if (!pref_set(io->section.c_str(), key, value.c_str())) io->ok = false;
}

void io_int(pref_io* io, const char* key, int32_t* v)
{
    if (!io->loading) {
        write_key(io, key, std::to_string(*v));
        return;
    }
    std::string s;
    double d = 0;
    if (read_key(io, key, &s) && !str_to_double(s.c_str(), &d, 0)) *v = (int32_t)d;
}

void io_switch(pref_io* io, const char* key, uint8_t* v)
{
    int32_t n = *v;
    if (!io->loading) {
        io_int(io, key, &n);
        return;
    }
    std::string s;
    double d = 0;
    if (read_key(io, key, &s) && !str_to_double(s.c_str(), &d, 0)) *v = d > 0 ? 1 : 0;
}

void io_real(pref_io* io, const char* key, double* v)
{
    if (!io->loading) {
        char buf[64];
        snprintf(buf, sizeof buf, "%.3f", *v);
        write_key(io, key, buf);
        return;
    }
    std::string s;
    double d = 0;
    if (read_key(io, key, &s) && !str_to_double(s.c_str(), &d, 0)) *v = d;
}

void io_text(pref_io* io, const char* key, char* v)
{
    if (!io->loading) {
        write_key(io, key, v);
        return;
    }
    std::string s;
    if (read_key(io, key, &s)) set_text(v, s.c_str());
}

// One scheme list: the eight entries' values of one field, separated by commas.
void io_list(pref_io* io, const char* key, tr_scheme* scheme, int field)
{
    auto at = [&](int i) -> uint8_t* {
        tr_style_entry& e = scheme->e[i];
        switch (field) {
        case 0: return &e.red;
        case 1: return &e.green;
        case 2: return &e.blue;
        case 3: return &e.bold;
        default: return &e.underline;
        }
    };
    if (!io->loading) {
        std::string s;
        for (int i = 0; i < TR_STYLES; i++) {
            if (i) s += ',';
            s += std::to_string(*at(i));
        }
        write_key(io, key, s);
        return;
    }
    std::string s;
    if (!read_key(io, key, &s)) return;
    const char* p = s.c_str();
    for (int i = 0; i < TR_STYLES && *p; i++) {
        char* end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p) break;
        *at(i) = (uint8_t)(field >= 3 ? (v > 0) : (v < 0 ? 0 : v > 255 ? 255 : v));
        p = end;
        while (*p == ' ') p++;
        if (*p != ',') break;
        p++;
    }
}

void io_record(pref_io* io, const tr_entry* e)
{
    translator_settings* r = tr_settings_of(e);
    if (e->kind == TR_KIND_TEXT) {
        io_int(io, "lmargin", &r->lmargin_chars);
        io_int(io, "linesize", &r->linesize);
        io_int(io, "pagelines", &r->pagelines);
        io_switch(io, "header", &r->header);
        io_switch(io, "cmdnumber", &r->cmdnumber);
        io_switch(io, "logo", &r->logo);
        io_text(io, "headertext", r->headertext);
        io_text(io, "user", r->user);
        io_text(io, "projecttext", r->projecttext);
        return;
    }
    io_real(io, "lmargin", &r->lmargin);
    io_real(io, "rmargin", &r->rmargin);
    io_real(io, "tmargin", &r->tmargin);
    io_real(io, "bmargin", &r->bmargin);
    io_int(io, "fontsize", &r->fontsize);
    io_switch(io, "header", &r->header);
    io_switch(io, "cmdnumber", &r->cmdnumber);
    io_switch(io, "logo", &r->logo);
    if (e->kind == TR_KIND_PAGE) {
        io_int(io, "pagesize", &r->pagesize);
        if (r->pagesize < TR_PAGE_LETTER || r->pagesize > TR_PAGE_CUSTOM) r->pagesize = TR_PAGE_LETTER;
    }
    io_text(io, "headertext", r->headertext);
    io_text(io, "user", r->user);
    io_text(io, "projecttext", r->projecttext);
    if (e->kind == TR_KIND_PAGE) {
        io_real(io, "pagewidth", &r->pagewidth);
        io_real(io, "pageheight", &r->pageheight);
    }
    if (e->kind == TR_KIND_PRINT || e->has_schemes) {
        io_int(io, "scheme", &r->scheme);
        if (r->scheme < TR_SCHEME_MONO || r->scheme > TR_SCHEME_CUSTOM2) r->scheme = TR_SCHEME_MONO;
        // The keys of the two custom schemes' lists, field by field.
        static const char* const KEYS[2][5] = {
            {"cust1_red", "cust1_green", "cust1_blue", "cust1_bold", "cust1_ul"},
            {"cust2_red", "cust2_green", "cust2_blue", "cust2_bold", "cust2_ul"}};
        for (int c = 0; c < 2; c++)
            for (int f = 0; f < 5; f++) io_list(io, KEYS[c][f], &r->schemes[TR_SCHEME_CUSTOM1 + c], f);
    }
}

void io_map(pref_io* io)
{
    for (int i = 0; i < TR_MAP_ENTRIES; i++) {
        char section[16];
        snprintf(section, sizeof section, "trmap%d", i);
        io->section = section;
        tr_map_entry& m = tr_map[i];
        if (!io->loading) {
            write_key(io, "inuse", std::to_string(m.in_use));
            if (m.in_use) {
                write_key(io, "from", m.from);
                write_key(io, "to", m.to);
            }
            continue;
        }
        std::string s;
        if (read_key(io, "inuse", &s) && num_check_integer(s.c_str()) == NUM_INT_OK) {
            long long v = 0;
            if (str_to_long(s.c_str(), &v) == 0) m.in_use = v != 0;
        }
        if (!m.in_use) continue;
        if (read_key(io, "from", &s)) snprintf(m.from, TR_EXT_BYTES, "%s", s.c_str());
        if (read_key(io, "to", &s)) snprintf(m.to, TR_EXT_BYTES, "%s", s.c_str());
    }
}

bool prefs_walk(bool loading)
{
    ensure_ready();
    pref_io io{loading, "", true};
    for (const char* name : PREF_ORDER) {
        if (!name[0]) {
            io_map(&io);
            continue;
        }
        io.section = std::string("tr") + name;
        io_record(&io, tr_translator_table(name));
    }
    return io.ok;
}

}  // namespace

// ---- exported ----

const tr_entry* tr_translator_table(const char* name)
{
    for (const tr_entry& e : tr_table)
        if (strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

translator_settings* tr_settings_of(const tr_entry* e)
{
    ensure_ready();
    if (!e || e->record < 0) return nullptr;
    switch (e->kind) {
    case TR_KIND_TEXT: return &g_trs.rec[BASE_TEXT + e->record];
    case TR_KIND_PAGE: return &g_trs.rec[BASE_PAGE + e->record];
    case TR_KIND_PRINT: return &g_trs.rec[BASE_PRINT + e->record];
    default: return nullptr;
    }
}

tr_graph_settings* tr_graph_of(const tr_entry* e)
{
    ensure_ready();
    if (!e || e->kind != TR_KIND_GRAPH) return nullptr;
    return &g_trs.graph[e->record];
}

tr_meta_settings* tr_meta()
{
    ensure_ready();
    return &g_trs.meta;
}

char* tr_fontdir()
{
    ensure_ready();
    return g_trs.fontdir;
}

const char* tr_fontdir_default() { return FONTDIR_DEFAULT; }

void tr_reset_translator(const tr_entry* e)
{
    ensure_ready();
    switch (e->kind) {
    case TR_KIND_TEXT:
    case TR_KIND_PAGE:
    case TR_KIND_PRINT: reset_record(e, tr_settings_of(e)); break;
    case TR_KIND_GRAPH: reset_graph(tr_graph_of(e)); break;
    case TR_KIND_META: reset_meta(&g_trs.meta); break;
    default: break;
    }
}

void tr_defaults_all()
{
    g_trs.ready = true;
    defaults_all();
}

tr_map_entry* tr_map_table()
{
    ensure_ready();
    return tr_map;
}

void tr_transmap_apply(char* word)
{
    ensure_ready();
    for (const tr_map_entry& m : tr_map)
        if (m.in_use && strcmp(m.from, word) == 0) snprintf(word, TR_EXT_BYTES, "%s", m.to);
}

void tr_page_dims(int pagesize, double custom_w, double custom_h, double* w, double* h)
{
    switch (pagesize) {
    case TR_PAGE_LEGAL: *w = 8.5; *h = 14.0; break;
    case TR_PAGE_EXECUTIVE: *w = 7.5; *h = 10.0; break;
    case TR_PAGE_A4: *w = 8.27; *h = 11.69; break;
    case TR_PAGE_CUSTOM: *w = custom_w; *h = custom_h; break;
    default: *w = 8.5; *h = 11.0; break;
    }
}

const char* tr_pagesize_word(int code)
{
    static const char* const WORDS[] = {"letter", "legal", "executive", "A4", "custom"};
    return code >= 0 && code <= TR_PAGE_CUSTOM ? WORDS[code] : "letter";
}

static void lower_copy(const char* word, char* out, size_t size)
{
    size_t i = 0;
    for (; word[i] && i + 1 < size; i++) out[i] = (char)tolower((unsigned char)word[i]);
    out[i] = '\0';
}

int tr_pagesize_code(const char* word)
{
    char w[TR_NAME_MAX + 1];
    lower_copy(word, w, sizeof w);
    if (name_abbrev_match(w, "letter", 6)) return TR_PAGE_LETTER;
    if (name_abbrev_match(w, "legal", 5)) return TR_PAGE_LEGAL;
    if (name_abbrev_match(w, "executive", 4)) return TR_PAGE_EXECUTIVE;
    if (name_abbrev_match(w, "a4", 2)) return TR_PAGE_A4;
    if (name_abbrev_match(w, "custom", 6)) return TR_PAGE_CUSTOM;
    return -1;
}

int tr_text_scheme_code(const char* word)
{
    char w[TR_NAME_MAX + 1];
    lower_copy(word, w, sizeof w);
    if (name_abbrev_match(w, "monochrome", 4)) return TR_SCHEME_MONO;
    if (name_abbrev_match(w, "color", 5)) return TR_SCHEME_COLOR;
    if (name_abbrev_match(w, "custom1", 7)) return TR_SCHEME_CUSTOM1;
    if (name_abbrev_match(w, "custom2", 7)) return TR_SCHEME_CUSTOM2;
    return -1;
}

const char* tr_text_scheme_word(int code)
{
    static const char* const WORDS[] = {"monochrome", "color", "custom1", "custom2"};
    return code >= 0 && code < TR_SCHEMES ? WORDS[code] : "monochrome";
}

int tr_graph_scheme_code(const char* word)
{
    char w[TR_NAME_MAX + 1];
    lower_copy(word, w, sizeof w);
    static const struct { const char* word; int min; int code; } WORDS[] = {
        {"blackbg", 5, TR_GSCHEME_BLACKBG}, {"whitebg", 5, TR_GSCHEME_WHITEBG},
        {"monochrome", 4, TR_GSCHEME_MONO}, {"custom1", 7, TR_GSCHEME_CUSTOM1},
        {"custom2", 7, TR_GSCHEME_CUSTOM2}, {"custom3", 7, TR_GSCHEME_CUSTOM3}};
    for (const auto& s : WORDS)
        if (name_abbrev_match(w, s.word, s.min)) return s.code;
    return -1;
}

const char* tr_graph_scheme_word(int code)
{
    static const char* const WORDS[] = {"blackbg", "whitebg", "monochrome",
                                        "custom1", "custom2", "custom3"};
    return code >= 0 && code <= TR_GSCHEME_CUSTOM3 ? WORDS[code] : "monochrome";
}

void tr_prefs_load() { prefs_walk(true); }

bool tr_prefs_save() { return prefs_walk(false); }

bool tr_read_number(const char* text, double* out)
{
    if (num_parse_hexfloat(text, out)) return true;
    // Any letter that stands as the exponent letter reads as e.
    std::string s(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) i++;
    size_t mant = i;
    while (i < s.size() && (isdigit((unsigned char)s[i]) || s[i] == '.')) i++;
    if (i == mant) return false;
    if (i < s.size() && isalpha((unsigned char)s[i])) s[i] = 'e';
    if (s.empty()) return false;
    char* end = nullptr;
    double v = strtod(s.c_str(), &end);
    if (!end || *end || end == s.c_str()) return false;
    // strtod reads "inf", "nan" and hexadecimal itself; only plain numbers count.
    for (char c : s)
        if (!(isdigit((unsigned char)c) || c == '.' || c == '+' || c == '-' || c == 'e')) return false;
    *out = v;
    return true;
}
