// The `translate` command: chooses a translator from the input and output kinds (or
// the translator() option) and runs its conversion. This file holds the conversions
// of text: QMRK, logs and plain text files, and the lines of the Results and Viewer
// panes (read through g_out_cmd_hooks.tr_pane_find), to plain text, text logs,
// PostScript, PDF and the printer (the windows' print engine, g_out_cmd_hooks.tr_print).
// Graphs are converted by g_out_cmd_hooks.tr_window_convert.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/commands/commands.h"
#include "kernel/output/output.h"
#include "kernel/output/paged.h"
#include "kernel/output/pdf_doc.h"
#include "kernel/output/rc_message.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/translator.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"
#include "kernel/output/commands/out_hooks_cmd.h"

namespace {

enum {
    BLOCK = 512,              // bytes of the input read at a time
    TEXT_KEEP = TR_TEXT_BYTES - 1,  // characters kept of a header, user or project text
    LINESIZE_MIN = 40, LINESIZE_MAX = 255,
};

const double POINTS_PER_INCH = 72.0;
const double CELL = 0.6;      // character width as a fraction of the font size

// ---- options of one run ----

void unquote_trim(char* s)
{
    char* p = s;
    while (*p == ' ') p++;
    size_t n = strlen(p);
    while (n > 0 && p[n - 1] == ' ') n--;
    if (n >= 2 && p[0] == '"' && p[n - 1] == '"') {
        p++;
        n -= 2;
    }
    memmove(s, p, n);
    s[n] = '\0';
}

bool taken() { return parse_opt_last && (g_parse.opt_marks[parse_opt_last - 1] & OPT_TAKEN); }

// An on/off option: 0 and *dest when absent or valid; 100 after the message otherwise.
int opt_onoff(const char* name, int min, uint8_t* dest)
{
    char buf[TOK_ARG_BYTES];
    if (!parse_opt_text_short(min, name, &g_tok, &g_parse, buf, sizeof buf)) return RC_NO_MEMORY;
    if (!parse_opt_last) return 0;
    unquote_trim(buf);
    if (strcmp(buf, "on") == 0) *dest = 1;
    else if (strcmp(buf, "off") == 0) *dest = 0;
    else return rc_required("on or off");
    return 0;
}

int opt_text(const char* name, int min, char* dest)
{
    char buf[TOK_ARG_BYTES];
    if (!parse_opt_text_short(min, name, &g_tok, &g_parse, buf, sizeof buf)) return RC_NO_MEMORY;
    if (!taken()) return 0;
    unquote_trim(buf);
    snprintf(dest, TR_TEXT_BYTES, "%.*s", (int)TEXT_KEEP, buf);
    return 0;
}

// An integer option: present (1) or not (0); a wrong argument is left to the unused check.
int opt_int(const char* name, int min, int32_t* dest)
{
    int v = parse_opt_int(&g_tok, &g_parse, name, min, 0);
    if (!taken()) return 0;
    *dest = v;
    return 1;
}

// A number option (decimal or %21x form): 0 and *dest, or 198 after the message.
int opt_real(const char* name, int min, double* dest, double lo, double hi)
{
    char buf[TOK_ARG_BYTES];
    if (!parse_opt_text_short(min, name, &g_tok, &g_parse, buf, sizeof buf)) return RC_NO_MEMORY;
    if (!taken()) return 0;
    unquote_trim(buf);
    double v = 0;
    if (!tr_read_number(buf, &v)) {
        out_msg_class = OUT_ERROR;
        out_printf("%s found where number expected\n", buf);
        return RC_SYNTAX;
    }
    int rc = parse_check_real_range(v, lo, hi, name);
    if (rc) return rc;
    *dest = v;
    return 0;
}

int opt_word(const char* name, int min, char* buf)
{
    if (!parse_opt_text_short(min, name, &g_tok, &g_parse, buf, TOK_ARG_BYTES)) return RC_NO_MEMORY;
    unquote_trim(buf);
    return 0;
}

int invalid_word(const char* what, const char* word)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s \"%s\" invalid\n", what, word);
    return RC_SYNTAX;
}

// The switches and texts shared by every kind.
int apply_common(translator_settings* s)
{
    int rc = opt_onoff("cmdnumber", 4, &s->cmdnumber);
    if (!rc) rc = opt_onoff("header", 6, &s->header);
    if (!rc) rc = opt_onoff("logo", 4, &s->logo);
    if (!rc) rc = opt_text("headertext", 7, s->headertext);
    if (!rc) rc = opt_text("projecttext", 7, s->projecttext);
    if (!rc) rc = opt_text("user", 4, s->user);
    return rc;
}

int apply_text_options(translator_settings* s)
{
    int rc = apply_common(s);
    if (rc) return rc;
    int32_t v = 0;
    if (opt_int("linesize", 4, &v)) {
        rc = parse_check_int_range(v, "linesize", LINESIZE_MAX, LINESIZE_MIN);
        if (rc) return rc;
        s->linesize = v;
    }
    if (opt_int("lmargin", 2, &v)) {
        rc = parse_check_int_range(v, "lmargin", s->linesize, 0);
        if (rc) return rc;
        s->lmargin_chars = v;
    }
    if (opt_int("pagelines", 4, &v)) s->pagelines = v;
    return 0;
}

int apply_scheme(translator_settings* s)
{
    char w[TOK_ARG_BYTES];
    int rc = opt_word("scheme", 5, w);
    if (rc || !taken()) return rc;
    int code = tr_text_scheme_code(w);
    if (code < 0) return invalid_word("scheme", w);
    s->scheme = code;
    return 0;
}

int apply_page_options(translator_settings* s, bool schemes)
{
    int rc = apply_common(s);
    if (rc) return rc;
    char w[TOK_ARG_BYTES];
    rc = opt_word("pagesize", 8, w);
    if (rc) return rc;
    if (taken()) {
        int code = tr_pagesize_code(w);
        if (code < 0) return invalid_word("pagesize", w);
        s->pagesize = code;
    }
    int32_t v = 0;
    if (opt_int("fontsize", 4, &v)) s->fontsize = v;
    double pw, ph;
    tr_page_dims(s->pagesize, s->pagewidth, s->pageheight, &pw, &ph);
    s->pagewidth = pw;
    s->pageheight = ph;
    rc = opt_real("lmargin", 2, &s->lmargin, 0, pw);
    if (!rc) rc = opt_real("rmargin", 2, &s->rmargin, 0, pw - s->lmargin);
    if (!rc) rc = opt_real("tmargin", 2, &s->tmargin, 0, ph);
    if (!rc) rc = opt_real("bmargin", 2, &s->bmargin, 0, ph - s->tmargin);
    if (!rc && schemes) rc = apply_scheme(s);
    return rc;
}

int apply_print_options(translator_settings* s)
{
    int rc = apply_common(s);
    if (rc) return rc;
    int32_t v = 0;
    if (opt_int("fontsize", 4, &v)) s->fontsize = v;
    rc = opt_real("lmargin", 2, &s->lmargin, 0, 20);
    if (!rc) rc = opt_real("rmargin", 2, &s->rmargin, 0, 20);
    if (!rc) rc = opt_real("tmargin", 2, &s->tmargin, 0, 20);
    if (!rc) rc = opt_real("bmargin", 2, &s->bmargin, 0, 20);
    if (!rc) rc = apply_scheme(s);
    return rc;
}

// ---- common steps ----

// The output file is written under a temporary name and put in place only
// when whole: 0, or the code after its message.
int open_output(replace_file* rf, const char* name, int replace)
{
    return file_replace_open(rf, name, replace);
}

// Drops the new output; a file it was to replace stays as it was.
void discard_output(replace_file* rf)
{
    file_replace_abort(rf);
}

// What a text conversion reads: an open file of text, or the lines of a
// window's pane (tr_pane_find), which go to the paged engine as they are.
struct text_source {
    int in;          // the input file, -1 for a pane
    void* pane;      // the pane, or null for a file
    int first;       // the pane's first line
    int count;       // one past its last line
    bool plain;      // the file is plain text (else QMRK)
};

// Feeds the input into the context in blocks; 0 at the end, or the Break code.
int feed_input(int in, output_context* ctx, bool plain)
{
    char buf[BLOCK];
    uint8_t cr_state = 0;
    char last = '\n';
    for (;;) {
        if (g_break.pending) return g_break.pending;
        long n = plat_read_chunked(in, buf, BLOCK);
        if (n <= 0) break;
        if (plain) out_ctx_write_text_lines((int)n, buf, &cr_state, ctx);
        else out_ctx_write_lines(buf, (int)n, &cr_state, ctx);
        last = buf[n - 1];
    }
    // A last line without a line end is translated too.
    if (last != '\n' && last != '\r') {
        if (plain) out_ctx_write_text_lines(1, "\n", &cr_state, ctx);
        else out_ctx_write_lines("\n", 1, &cr_state, ctx);
    }
    return 0;
}

// Hands a pane's lines to the paged engine, first to last: 0, or the Break code.
int feed_pane(const text_source& src, print_context* pc)
{
    for (int i = src.first; i < src.count; i++) {
        if (g_break.pending) return g_break.pending;
        tr_pager_put(pc, g_out_cmd_hooks.tr_pane_line(src.pane, i), PRINT_EV_LINE);
    }
    return 0;
}

// A file goes through a scratch context, rendered as it is read; a pane's
// lines are rendered already and need none. False when none could be had.
bool source_context(const text_source& src, output_context** ctx)
{
    *ctx = nullptr;
    if (src.pane) return true;
    *ctx = out_ctx_create(0);
    return *ctx != nullptr;
}

int feed_source(const text_source& src, print_context* pc, output_context* ctx)
{
    return src.pane ? feed_pane(src, pc) : feed_input(src.in, ctx, src.plain);
}

// ---- plain text and text logs ----

// What the text device writes to and remembers.
struct text_device {
    int fd;                 // output file
    int lmargin;            // left margin in characters
    uint8_t cmdnumber;      // write command numbers
    uint8_t no_margin_next; // the previous event wrote a command number
    uint8_t failed;         // a write fell short
};

void dev_write(text_device* d, const std::string& s)
{
    if (d->failed) return;
    if (plat_write_chunked(d->fd, s.data(), (long)s.size()) != (long)s.size()) d->failed = 1;
}

int text_device_fn(void* data, const line_record* rec, int event)
{
    text_device* d = (text_device*)data;
    if (event == PRINT_EV_LINE && rec) {
        std::string s;
        if (!d->no_margin_next) s.append((size_t)d->lmargin, ' ');
        d->no_margin_next = 0;
        const char* text = out_rec_text(rec);
        const uint8_t* runs = out_rec_runs(rec);
        int len = out_rec_length(rec);
        for (int col = 0; col < len;) {
            uint16_t style = 0;
            int end = out_line_style_at(&style, runs, col);
            if (end <= col) break;
            if (end > len) end = len;
            const out_byte_span b = out_rec_span(rec, col, end);
            for (int i = b.at; i < b.at + b.n; i++) {
                unsigned char c = (unsigned char)text[i];
                if (!(style & OUT_STY_DRAW)) s += (char)c;
                else if (c == OUT_DRAW_TT || c == OUT_DRAW_BT || c == '-') s += '-';
                else if (c == OUT_DRAW_LT || c == OUT_DRAW_RT || c == '|') s += '|';
                else if ((c >= OUT_DRAW_BRC && c <= OUT_DRAW_TLC) || c == '+') s += '+';
            }
            col = end;
        }
        s += "\n";
        dev_write(d, s);
        return 0;
    }
    if (event == PRINT_EV_CMD_NUMBER && rec && d->cmdnumber) {
        std::string num(out_rec_text(rec), (size_t)out_rec_bytes(rec));
        std::string s;
        int len = (int)num.size();
        if (d->lmargin >= len + 1) s.append((size_t)(d->lmargin - len - 1), ' ');
        s += num;
        s += ' ';
        dev_write(d, s);
        d->no_margin_next = 1;
    }
    return 0;
}

int tr_text_to_file(const tr_entry* e, const text_source& src, const char* output, int replace)
{
    translator_settings s = *tr_settings_of(e);
    int rc = apply_text_options(&s);
    if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    replace_file rf;
    if ((rc = open_output(&rf, output, replace))) return rc;
    const int fd = rf.fd;
    output_context* ctx = nullptr;
    if (!source_context(src, &ctx)) {
        discard_output(&rf);
        return RC_INTERNAL_CONTEXT;
    }
    text_device dev{fd, s.lmargin_chars < 0 ? 0 : s.lmargin_chars, s.cmdnumber, 0, 0};
    print_context pc;
    bool banner = s.logo && s.linesize > LINESIZE_MIN;
    rc = tr_pager_open(banner, s.linesize, &pc, text_device_fn, ctx, &dev, s.pagelines,
                       dev.lmargin, 0);
    if (rc) {
        if (ctx) out_ctx_close(ctx);
        discard_output(&rf);
        return rc == PRINT_REFUSED ? RC_INTERNAL_CONTEXT : rc;
    }
    print_set_texts(&pc, s.headertext, s.user, s.projecttext);
    rc = feed_source(src, &pc, ctx);
    if (ctx) out_ctx_close(ctx);
    tr_pager_close(&pc);
    if (!rc && dev.failed) {
        out_msg_class = OUT_ERROR;
        rc = file_msg_rc(output, 693);
    }
    if (rc) {
        discard_output(&rf);
        return rc;
    }
    if ((rc = file_replace_commit(&rf))) return rc;
    return tr_note_written(output, strcmp(e->name, "qmrk2log") == 0 ? ".log" : ".txt");
}

// ---- PostScript and PDF ----

struct page_geometry {
    int linesize;     // characters per line
    int pagelines;    // lines per page
    int lmargin;      // left margin in characters
    int tmargin;      // top margin in lines
};

int tr_text_to_page(const tr_entry* e, const text_source& src, const char* output, int replace,
                    bool pdf)
{
    translator_settings s = *tr_settings_of(e);
    int rc = apply_page_options(&s, e->has_schemes);
    if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    if (s.fontsize <= 0) {
        // The page geometry divides by the font size.
        out_msg_class = OUT_ERROR;
        out_print_text("fontsize must be positive");
        out_newline();
        return RC_SYNTAX;
    }
    if (e->has_schemes) s.run = s.schemes[s.scheme];
    page_geometry g;
    tr_page_geometry(&s, &g.linesize, &g.pagelines, &g.lmargin, &g.tmargin);
    s.linesize = g.linesize;
    s.pagelines = g.pagelines;

    replace_file rf;
    if ((rc = open_output(&rf, output, replace))) return rc;
    const int fd = rf.fd;
    pdf_doc* doc = nullptr;
    if (pdf) {
        doc = pdf_doc_create(fd);
        if (!doc) {
            discard_output(&rf);
            out_msg_class = OUT_ERROR;
            out_print_text("unable to save PDF file");
            out_newline();
            return RC_IO;
        }
    }
    output_context* ctx = nullptr;
    if (!source_context(src, &ctx)) {
        if (doc) pdf_doc_release(doc);
        discard_output(&rf);
        return RC_INTERNAL_CONTEXT;
    }
    double fs = s.fontsize;
    tr_ps_page ps{};
    tr_pdf_page pp{};
    void* data;
    print_device_fn device;
    if (pdf) {
        pp.document = doc;
        pp.left_x = s.lmargin * POINTS_PER_INCH;
        pp.header_offset = 2 * fs;
        pp.bottom_y = s.bmargin * POINTS_PER_INCH;
        pp.logo = s.logo;
        pp.header = s.header;
        pp.cmdnumber = s.cmdnumber;
        pp.font_size = s.fontsize;
        pp.page_width = s.pagewidth;
        pp.page_height = s.pageheight;
        memcpy(pp.styles, s.run.e, sizeof pp.styles);
        pp.lines_per_page = g.pagelines <= PRINT_MIN_PAGING ? 0 : g.pagelines;
        pp.line_width = 0.5;
        data = &pp;
        device = tr_pdf_text_page;
    } else {
        ps.handle = fd;
        ps.left_x = s.lmargin * POINTS_PER_INCH;
        ps.header_offset = 2 * fs;
        ps.bottom_y = s.bmargin * POINTS_PER_INCH;
        ps.logo = s.logo;
        ps.header = s.header;
        ps.cmdnumber = s.cmdnumber;
        snprintf(ps.user, sizeof ps.user, "%s", s.user);
        snprintf(ps.project, sizeof ps.project, "%s", s.projecttext);
        ps.font_size = s.fontsize;
        memcpy(ps.styles, s.run.e, sizeof ps.styles);
        ps.width = g.linesize;
        ps.lines_per_page = g.pagelines <= PRINT_MIN_PAGING ? 0 : g.pagelines;
        ps.line_width = 0.5;
        data = &ps;
        device = tr_ps_driver;
    }
    print_context pc;
    rc = tr_pager_open(0, g.linesize, &pc, device, ctx, data, g.pagelines, g.lmargin, g.tmargin);
    if (rc) {
        if (ctx) out_ctx_close(ctx);
        if (doc) pdf_doc_release(doc);
        discard_output(&rf);
        return rc == PRINT_REFUSED ? RC_INTERNAL_CONTEXT : rc;
    }
    print_set_texts(&pc, s.headertext, s.user, s.projecttext);
    rc = feed_source(src, &pc, ctx);
    if (ctx) out_ctx_close(ctx);
    tr_pager_close(&pc);
    if (doc) {
        int frc = pdf_doc_finish(doc);
        pdf_doc_release(doc);
        if (!rc && frc) {
            out_msg_class = OUT_ERROR;
            rc = file_msg_rc(output, frc);
        }
    }
    if (!pdf && !rc && ps.write_failed) {
        out_msg_class = OUT_ERROR;
        rc = file_msg_rc(output, 693);
    }
    if (rc) {
        discard_output(&rf);
        return rc;
    }
    if ((rc = file_replace_commit(&rf))) return rc;
    return tr_note_written(output, pdf ? "PDF" : "PostScript");
}

// ---- printer ----

// Printing goes through the windows' print engine (g_out_cmd_hooks.tr_print);
// the console has none, so nothing is printed there and no file is claimed
// to be written. A pane is printed from its lines, a file (in) as it is read.
int tr_text_to_printer(const tr_entry* e, void* pane, int in, const char* output, int replace)
{
    translator_settings s = *tr_settings_of(e);
    if (output[0]) {
        // The name is checked here; the print engine writes the file later.
        replace_file rf;
        if (const int rc = open_output(&rf, output, replace)) return rc;
        discard_output(&rf);
        snprintf(s.print_file, sizeof s.print_file, "%s", output);
        path_absolute(s.print_file);
    }
    int rc = apply_print_options(&s);
    if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    if (s.has_schemes) s.run = s.schemes[s.scheme];
    // Without the windows' print engine, or a Results print without a Results
    // window (the console), nothing is printed and the command succeeds.
    if (!g_out_cmd_hooks.tr_print || (!pane && in < 0)) return 0;
    rc = g_out_cmd_hooks.tr_print(&s, pane, in, e->plain_input);
    if (rc) return rc;
    // A file printed to a file is noted; a pane's print is not.
    if (output[0] && !pane) return tr_note_written(output, ".prn");
    return 0;
}

// The translators whose input is a file of text (QMRK, log or plain text).
bool from_text_file(const tr_entry* e)
{
    return strncmp(e->name, "qmrk2", 5) == 0 || strncmp(e->name, "log2", 4) == 0 ||
           strncmp(e->name, "txt2", 4) == 0;
}

// The translators whose input is a window's text pane, by their exact names:
// 1 the Results window, 0 a Viewer, -1 not one of them.
int pane_translator(const tr_entry* e)
{
    static const struct { const char* name; int results; } PANES[] = {
        {"Results2txt", 1}, {"Results2ps", 1}, {"Results2pdf", 1}, {"Results2prn", 1},
        {"Viewer2txt", 0},  {"Viewer2ps", 0},  {"Viewer2pdf", 0},  {"Viewer2prn", 0}};
    for (const auto& p : PANES)
        if (strcmp(e->name, p.name) == 0) return p.results;
    return -1;
}

// A Results or Viewer translator: the pane's lines to text, PostScript, PDF or
// the printer. Without that window (or without windows at all) "Viewer not
// open", 601, before any option is read; only a Viewer is wanted to print, so
// Results2prn without a Results window reads its options and prints nothing.
int pane_convert(const tr_entry* e, bool results, const char* wname, const char* output,
                 int replace)
{
    text_source src{-1, nullptr, 0, 0, false};
    if (g_out_cmd_hooks.tr_pane_find && g_out_cmd_hooks.tr_pane_line)
        src.pane = g_out_cmd_hooks.tr_pane_find(results ? 1 : 0, wname, &src.first, &src.count);
    if (!src.pane && results && e->kind == TR_KIND_PRINT)
        return tr_text_to_printer(e, nullptr, -1, output, replace);
    if (!src.pane) {
        out_msg_class = OUT_ERROR;
        out_print_text("Viewer not open");
        out_newline();
        return RC_FILE_NOT_FOUND;
    }
    if (e->kind == TR_KIND_TEXT) return tr_text_to_file(e, src, output, replace);
    if (e->kind == TR_KIND_PAGE) return tr_text_to_page(e, src, output, replace, strcmp(e->output, "PDF") == 0);
    return tr_text_to_printer(e, src.pane, -1, output, replace);
}

void source_word_of(const char* name, char* out)
{
    char ext[PATH_BYTES];
    path_extension(name, ext, TR_NAME_MAX);
    const char* p = ext[0] == '.' ? ext + 1 : ext;
    size_t i = 0;
    for (; p[i] && i < TR_NAME_MAX; i++) out[i] = (char)tolower((unsigned char)p[i]);
    out[i] = '\0';
}

}  // namespace

// ---- exported ----

void tr_page_geometry(const translator_settings* s, int* linesize, int* pagelines,
                      int* lmargin, int* tmargin)
{
    double cw = CELL * s->fontsize;
    double l = s->lmargin * POINTS_PER_INCH, r = s->rmargin * POINTS_PER_INCH;
    double t = s->tmargin * POINTS_PER_INCH, b = s->bmargin * POINTS_PER_INCH;
    *linesize = (int)((s->pagewidth * POINTS_PER_INCH - l - r) / cw);
    *pagelines = (int)((s->pageheight * POINTS_PER_INCH - t - b) / s->fontsize);
    *lmargin = (int)(l / cw);
    *tmargin = (int)(t / s->fontsize);
}

int tr_note_written(const char* output, const char* format)
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_text("(file ");
    out_print_text(output);
    out_print_text(" written in ");
    out_print_text(format);
    out_print_text(" format)");
    out_newline();
    return 0;
}

int tr_error(int code)
{
    static const struct { int code; const char* text; int rc; } ERRORS[] = {
        {1, "no Graph window open", 601},       {2, "could not read from Graph window", 692},
        {3, "could not initialize printer", 693}, {4, "error sending to printer", 693},
        {5, "could not initialize metafile", 693}, {6, "error creating metafile", 693},
        {7, "could not find Graph window", 693}};
    const char* text = "could not initialize input file";
    int rc = 603;
    for (const auto& e : ERRORS)
        if (e.code == code) {
            text = e.text;
            rc = e.rc;
        }
    out_print_text(text);
    out_newline();
    return rc;
}


// Windows and graphs are converted by the front end's export layer; without
// it they are refused clearly.
static int window_convert(const tr_entry* e, const tr_run* run)
{
    if (g_out_cmd_hooks.tr_window_convert) return g_out_cmd_hooks.tr_window_convert(e, run);
    std::string what = std::string("translate with ") + e->name;
    return cmd_not_built(what.c_str());
}

int out_cmd_translate(int)
{
    char input[TOK_ARG_BYTES];
    char output[TOK_ARG_BYTES];
    // A missing input or output name is a syntax error, found before anything is opened.
    int rc = tok_next_arg(&g_tok, input);
    if (rc) return rc_message(RC_SYNTAX);
    char source[TR_NAME_MAX + 1] = "";
    char target[TR_NAME_MAX + 1] = "";
    bool window = input[0] == '@';
    if (window) snprintf(source, sizeof source, "%.*s", (int)TR_NAME_MAX, input + 1);
    else source_word_of(input, source);

    rc = tok_next_arg(&g_tok, output);
    if (rc) return rc_message(RC_SYNTAX);
    if (strcmp(output, "__PRINT") == 0) {
        output[0] = '\0';
        snprintf(target, sizeof target, "prn");
    } else {
        source_word_of(output, target);
    }

    rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    int replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0) == 1;
    char tname[TOK_ARG_BYTES];
    rc = opt_word("translator", 1, tname);
    if (rc) return rc;
    bool given = taken();
    if (given && strlen(tname) > TR_NAME_MAX) tname[TR_NAME_MAX] = '\0';
    char name[TR_NAME_MAX * 2 + 2];
    if (given) {
        if (window && strncmp(tname, source, strlen(source)) != 0) {
            out_msg_class = OUT_ERROR;
            out_printf("@%s and translator %s do not match\n", source, tname);
            return RC_SYNTAX;
        }
        snprintf(name, sizeof name, "%s", tname);
    } else {
        if (!source[0] || !target[0]) {
            out_msg_class = OUT_ERROR;
            out_print_text("translator option required");
            out_newline();
            return RC_SYNTAX;
        }
        tr_transmap_apply(source);
        snprintf(name, sizeof name, "%s2%s", source, target);
    }
    char wname[TOK_ARG_BYTES];
    rc = opt_word("name", 4, wname);
    if (rc) return rc;
    if (strlen(wname) > TR_NAME_MAX) wname[TR_NAME_MAX] = '\0';

    int in = -1;
    if (!window) {
        in = file_open(input, 0);
        if (in < 0) return -in;
    }
    const tr_entry* e = tr_translator_table(name);
    if (!e) {
        out_msg_class = OUT_ERROR;
        out_printf("translator %s not found\n", name);
        rc = RC_NOT_FOUND;
    } else if (strcmp(e->name, "gph2pdf") == 0) {
        rc = 0;  // in the table, writes nothing
    } else if (from_text_file(e) && window) {
        // "@" names a window; these translators read a file.
        out_msg_class = OUT_ERROR;
        rc = tr_error(0);
    } else if (from_text_file(e)) {
        const text_source src{in, nullptr, 0, 0, e->plain_input != 0};
        if (e->kind == TR_KIND_TEXT) rc = tr_text_to_file(e, src, output, replace);
        else if (e->kind == TR_KIND_PAGE)
            rc = tr_text_to_page(e, src, output, replace, strcmp(e->output, "PDF") == 0);
        else rc = tr_text_to_printer(e, nullptr, in, output, replace);
    } else if (pane_translator(e) >= 0) {
        rc = pane_convert(e, pane_translator(e) == 1, wname, output, replace);
    } else {
        tr_run run{in, window ? input + 1 : "", wname, output, replace};
        rc = window_convert(e, &run);
    }
    if (in >= 0) file_close(in);
    return rc;
}

// ---- option readers for the graph conversions ----

int tr_opt_onoff(const char* name, int min, uint8_t* dest) { return opt_onoff(name, min, dest); }
int tr_opt_real(const char* name, int min, double* dest, double lo, double hi)
{
    return opt_real(name, min, dest, lo, hi);
}
int tr_opt_word(const char* name, int min, char* buf) { return opt_word(name, min, buf); }
int tr_invalid_word(const char* what, const char* word) { return invalid_word(what, word); }
