// QMRK file translation: plain text, HTML and TeX.
#include "kernel/output/qmrk_translate.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/output/line_record.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_render.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"

namespace {

// Renders a QMRK source through a private output context and writes the result to a target as
// plain text, HTML or TeX. log_translate_files opens both files and picks the translation;
// render_source feeds the source to the context in blocks, and the context either writes a text
// log or hands finished line records to a sink. The sinks build each line from runs of one style
// and write it in one piece. They read the shared table g_qt, so log_html_set_styles has to run
// before rendering starts. A short write is remembered and comes back as RC_WRITE, and the target
// is then abandoned instead of committed.
enum {
    STYLE_COLOURS = 8,
};

const char DEFAULT_HELP_CGI[] = "/help.cgi";
const char DEFAULT_SEARCH_CGI[] = "/search.cgi";

struct translate_state {
    log_tr_style styles[STYLE_COLOURS];  // bold and underline per style colour
};
// One table serves all markup translations, so two with different options must not be interleaved.
translate_state g_qt;

// ---- writing ----

void put_line(log_tr_sink_data* d, const std::string& s)
{
    // The flag is sticky: after one short write later lines are dropped, so the target never
    // continues past a gap.
    if (d->write_failed) return;
    long n = plat_write_chunked(d->fd, s.data(), (long)s.size());
    if (n != (long)s.size()) d->write_failed = 1;
}

// Text escaped for the target: HTML entities, TeX escapes, or as it is (book).
void write_escaped(std::string* out, const char* text, int len, int mode, int book)
{
    // The length is explicit because the text is a slice of a longer line and has no null byte at
    // its end.
    for (int i = 0; i < len; i++) {
        char c = text[i];
        if (mode == LOG_TR_HTML || mode == LOG_TR_WEBHTML) {
            if (c == '&') *out += "&amp;";
            else if (c == '<') *out += "&lt;";
            else if (c == '>') *out += "&gt;";
            else *out += c;
            continue;
        }
        // In the book form the text stays as it is, and the markup is what gets set apart, by the
        // backquotes of tex_markup.
        if (book) {
            *out += c;
            continue;
        }
        switch (c) {
        case '#': *out += "\\#"; break;
        case '%': *out += "\\%"; break;
        case '&': *out += "\\&"; break;
        case '\\': *out += "\\\\"; break;
        case '^': *out += "{\\caret}"; break;
        case '{': *out += "{\\lbr}"; break;
        case '}': *out += "{\\rbr}"; break;
        case '~': *out += "{\\tytilde}"; break;
        default: *out += c;
        }
    }
}

// TeX markup, enclosed in backquotes in the book form.
void tex_markup(std::string* out, const char* markup, int book)
{
    if (book) *out += '`';
    *out += markup;
    if (book) *out += '`';
}

// count copies of one line-drawing character in the HTML form (tex 0) or the TeX form.
void write_glyphs(std::string* out, int count, unsigned char c, int book, int tex)
{
    const char* html = nullptr;
    const char* texf = nullptr;
    switch (c) {
    case OUT_DRAW_TT: html = "-"; texf = "{\\TOPT}"; break;
    case OUT_DRAW_BT: html = "-"; texf = "{\\BOTT}"; break;
    case OUT_DRAW_LT: html = "|"; texf = "{\\LFTT}"; break;
    case OUT_DRAW_RT: html = "|"; texf = "{\\RGTT}"; break;
    case OUT_DRAW_BRC: html = "+"; texf = "{\\BRC}"; break;
    case OUT_DRAW_BLC: html = "+"; texf = "{\\BLC}"; break;
    case OUT_DRAW_TRC: html = "+"; texf = "{\\TRC}"; break;
    case OUT_DRAW_TLC: html = "+"; texf = "{\\TLC}"; break;
    case '-': html = "-"; texf = "{\\DASH}"; break;
    case '|': html = "|"; texf = "{\\VBAR}"; break;
    case '+': html = "+"; texf = "{\\PLUS}"; break;
    // A byte outside this table writes nothing, whatever the count. Past this point both pointers
    // are set.
    default: return;
    }
    if (!tex) {
        for (int i = 0; i < count; i++) *out += html;
        return;
    }
    // Only dashes have a counted form: five of them give \HLI{5}, while a single one falls through
    // to {\DASH}. Other characters are repeated one by one, each with its own backquotes in the
    // book form.
    if (c == '-' && count >= 2) {
        char buf[32];
        snprintf(buf, sizeof buf, "\\HLI{%d}", count);
        tex_markup(out, buf, book);
        return;
    }
    for (int i = 0; i < count; i++) tex_markup(out, texf, book);
}

// A line-drawing run cut into stretches of equal characters.
void write_glyph_runs(std::string* out, const char* text, int len, int book, int tex)
{
    int i = 0;
    while (i < len) {
        // The first comparison is of a byte with itself, so j moves at least one step and the loop
        // ends. In TeX "+---+" becomes {\PLUS}\HLI{3}{\PLUS}.
        int j = i;
        while (j < len && text[j] == text[i]) j++;
        // The cast keeps bytes above 127 positive where plain char is signed, so that they can
        // match the drawing codes.
        write_glyphs(out, j - i, (unsigned char)text[i], book, tex);
        i = j;
    }
}

struct run_look {
    bool bold;       // bold (not with italic)
    bool italic;     // italic
    bool underline;  // underlined
};

run_look look_of(uint16_t style)
{
    // The colour bits index the table directly, so STYLE_COLOURS has to cover every value that the
    // mask can yield.
    const log_tr_style& e = g_qt.styles[style & OUT_STY_COLOUR];
    run_look l{e.bold != 0, false, e.underline != 0};
    int font = style & OUT_STY_FONT;
    if (font == OUT_STY_BOLD) l.bold = true;
    // Italic wins over bold, even over bold that comes from the colour. The sinks rely on this, as
    // they open and close just one font group per run.
    if (font == OUT_STY_ITALIC) {
        l.italic = true;
        l.bold = false;
    }
    if (style & OUT_STY_UNDERLINE) l.underline = true;
    return l;
}

void markers_html(std::string* out, const line_record* rec)
{
    // The markers lie one after another, each ended by a null byte, and an empty one ends the
    // list. Thus "a", "bc", "" gives two anchors.
    for (const char* m = out_rec_markers(rec); *m; m += strlen(m) + 1) {
        *out += "<a name=\"";
        *out += m;
        *out += "\"></a>";
    }
}

// The link target of a web help link: blanks as '+', "##" as '#'.
void help_target(std::string* out, const char* t)
{
    for (; *t; t++) {
        // For example "a b##c" becomes "a+b#c"; a single '#' is copied unchanged.
        if (*t == ' ') *out += '+';
        else if (t[0] == '#' && t[1] == '#') {
            *out += '#';
            t++;
        } else *out += *t;
    }
}

int32_t tex_line(void* data, const line_record* rec, int event, int book)
{
    if (event != OUT_EV_LINE || !rec) return 0;
    log_tr_sink_data* d = (log_tr_sink_data*)data;
    std::string s;
    int len = out_rec_length(rec);
    // An empty line has no runs to walk, so it is written as a small vertical skip of its own.
    if (len == 0) {
        tex_markup(&s, "{\\smallskip}", book);
        s += '\n';
        put_line(d, s);
        return 0;
    }
    const char* text = out_rec_text(rec);
    const uint8_t* runs = out_rec_runs(rec);
    for (int col = 0; col < len;) {
        uint16_t style = 0;
        int end = out_line_style_at(&style, runs, col);
        // A run that does not move forward would loop forever, so the walk stops there and the
        // line is written as far as it got.
        if (end <= col) break;
        // The last run may reach beyond the text, and the span must stay within the line.
        if (end > len) end = len;
        // Runs are counted in columns but the text is stored in bytes, so each stretch is
        // converted before it is read.
        const out_byte_span b = out_rec_span(rec, col, end);
        if (style & OUT_STY_DRAW) {
            write_glyph_runs(&s, text + b.at, b.n, book, 1);
        } else {
            run_look l = look_of(style);
            // Each opening holds two braces, which the matching "}}" closes. Underline opens last
            // and closes first to keep the groups nested.
            if (l.italic) tex_markup(&s, "{\\sltt{", book);
            else if (l.bold) tex_markup(&s, "{\\bftt{", book);
            if (l.underline) tex_markup(&s, "{\\underbar{", book);
            write_escaped(&s, text + b.at, b.n, LOG_TR_TEXMAN, book);
            if (l.underline) tex_markup(&s, "}}", book);
            if (l.italic || l.bold) tex_markup(&s, "}}", book);
        }
        col = end;
    }
    s += '\n';
    put_line(d, s);
    return 0;
}

// Copies the source into the context block by block; 0, or the Break code. The
// context is closed either way. With text_log_lost, reports whether the context's
// text log was detached by a failed write.
int render_source(output_context* ctx, int src, bool* text_log_lost = nullptr)
{
    char buf[LOG_TR_BLOCK];
    // One state serves all calls, because a CR LF pair may be split between two blocks.
    uint8_t cr_state = 0;
    // Starting as a line end keeps an empty source from gaining a line.
    char last = '\n';
    for (;;) {
        // Tested before each read, so a Break takes effect after at most one more block of 512
        // bytes.
        if (g_break.pending) {
            int rc = g_break.pending;
            out_ctx_close(ctx);
            return rc;
        }
        long n = plat_read_chunked(src, buf, LOG_TR_BLOCK);
        if (n <= 0) break;
        out_ctx_write_lines(buf, (int)n, &cr_state, ctx);
        last = buf[n - 1];
    }
    // A last line without a line end is translated too.
    if (last != '\n' && last != '\r') out_ctx_write_lines("\n", 1, &cr_state, ctx);
    if (text_log_lost) {
        // The flush brings out a failure in text still held back. The count has to be read before
        // the context is closed, as ctx must not be used after that.
        out_ctx_flush(ctx);
        *text_log_lost = ctx->text_logs.count == 0;
    }
    out_ctx_close(ctx);
    return 0;
}

output_context* make_context(int width)
{
    output_context* ctx = out_ctx_create(0);
    if (!ctx) return nullptr;
    // Widths are held to the limits: 20 becomes 40, 300 becomes 255, and 79 stays. The caller owns
    // the context until render_source closes it.
    ctx->width = width < LOG_TR_WIDTH_MIN ? LOG_TR_WIDTH_MIN
                 : width > LOG_TR_WIDTH_MAX ? LOG_TR_WIDTH_MAX
                                            : width;
    return ctx;
}

}  // namespace

// ---- exported ----

void log_html_set_styles(int yebf, int whbf, int links)
{
    // Clearing first keeps the choices of an earlier translation from lingering. Highlighted text
    // is bold whatever the options.
    memset(g_qt.styles, 0, sizeof g_qt.styles);
    g_qt.styles[OUT_COL_HILITE].bold = 1;
    if (yebf) g_qt.styles[OUT_COL_RESULT].bold = 1;
    if (whbf) g_qt.styles[OUT_COL_INPUT].bold = 1;
    if (links) g_qt.styles[OUT_COL_LINK].underline = 1;
}


int32_t log_html_line(void* data, const line_record* rec, int event)
{
    if (event != OUT_EV_LINE || !rec) return 0;
    log_tr_sink_data* d = (log_tr_sink_data*)data;
    std::string s;
    // Markers come before the length test, so an empty line still yields its anchors.
    markers_html(&s, rec);
    int len = out_rec_length(rec);
    if (len == 0) {
        s += "<p>\n";
        put_line(d, s);
        return 0;
    }
    const char* text = out_rec_text(rec);
    const uint8_t* runs = out_rec_runs(rec);
    for (int col = 0; col < len;) {
        uint16_t style = 0;
        int end = out_line_style_at(&style, runs, col);
        if (end <= col) break;
        if (end > len) end = len;
        const out_byte_span b = out_rec_span(rec, col, end);
        // Drawing runs take neither link nor font tags, and their HTML forms '-', '|' and '+' need
        // no escaping.
        if (style & OUT_STY_DRAW) {
            write_glyph_runs(&s, text + b.at, b.n, 0, 0);
            col = end;
            continue;
        }
        bool anchor = false;
        if (d->mode == LOG_TR_WEBHTML) {
            int index = -1;
            // Byte 2 of a link entry is its kind, and the target text starts at byte 4. The lookup
            // is made for each run, so a link that spans two styles becomes two anchors with the
            // same target.
            const uint8_t* link = out_line_link_at(out_rec_links(rec), &index, col);
            const char* target = link ? (const char*)link + 4 : "";
            // With the default script the target "set matsize" gives href="/help.cgi?set+matsize".
            if (link && link[2] == OUT_LINK_HELP) {
                s += "<a href=\"";
                s += d->help_cgi;
                s += '?';
                help_target(&s, target);
                s += "\">";
                anchor = true;
            } else if (link && link[2] == OUT_LINK_SEARCH) {
                s += "<a href=\"";
                s += d->search_cgi;
                s += "?query=";
                // Here only blanks are changed; "##" is not folded as it is in a help target.
                for (const char* t = target; *t; t++) s += *t == ' ' ? '+' : *t;
                s += "\">";
                anchor = true;
            }
        }
        // Font tags open inside the anchor and close before it. A link of another kind leaves
        // anchor false, and its text is written without one.
        run_look l = look_of(style);
        if (l.italic) s += "<i>";
        else if (l.bold) s += "<b>";
        if (l.underline) s += "<u>";
        write_escaped(&s, text + b.at, b.n, d->mode, 0);
        if (l.underline) s += "</u>";
        if (l.italic) s += "</i>";
        else if (l.bold) s += "</b>";
        if (anchor) s += "</a>";
        col = end;
    }
    s += '\n';
    put_line(d, s);
    return 0;
}

// A sink has no parameter for the book flag, so each TeX form has its own entry point into
// tex_line.
int32_t log_tex_line(void* data, const line_record* rec, int event)
{
    return tex_line(data, rec, event, 0);
}

int32_t log_tex_book_line(void* data, const line_record* rec, int event)
{
    return tex_line(data, rec, event, 1);
}

int log_translate_text(int width, int src, int dst)
{
    output_context* ctx = make_context(width);
    if (!ctx) return RC_INTERNAL_CONTEXT;
    if (log_text_start(ctx, 1, dst)) {
        // render_source has not taken over the context yet, so this failure path has to close it.
        out_ctx_close(ctx);
        return RC_INTERNAL_ATTACH;
    }
    bool lost = false;
    int rc = render_source(ctx, src, &lost);
    // A Break code goes before a lost log, so an interrupted translation is reported as a Break.
    return rc ? rc : lost ? RC_WRITE : 0;
}

int log_translate_markup(int width, int mode, int src, int dst, int yebf, int whbf, int links,
                         int book, const char* help_cgi, const char* search_cgi)
{
    output_context* ctx = make_context(width);
    if (!ctx) return RC_INTERNAL_CONTEXT;
    ctx->underline_mode = 1;
    log_html_set_styles(yebf, whbf, links);
    // The context keeps a pointer to this local. That works because render_source closes the
    // context on both of its ways out, before d goes out of scope.
    log_tr_sink_data d{dst, mode, help_cgi ? help_cgi : DEFAULT_HELP_CGI,
                       search_cgi ? search_cgi : DEFAULT_SEARCH_CGI, 0};
    bool html = mode == LOG_TR_HTML || mode == LOG_TR_WEBHTML;
    if (html) {
        ctx->sink = log_html_line;
        // Written straight to the target, ahead of any line the sink delivers.
        put_line(&d, "<pre>\n");
    } else {
        ctx->sink = book ? log_tex_book_line : log_tex_line;
    }
    ctx->sink_data = &d;
    int rc = render_source(ctx, src);
    // The context is closed by now, so no rendered line can follow the end tag.
    if (html) put_line(&d, rc ? "</pre>\n" : "</pre>");
    // Tested after the end tag, so its write counts too. A Break code is kept.
    if (!rc && d.write_failed) rc = RC_WRITE;
    return rc;
}

int log_translate_files(const char* source_in, const char* target_in, int mode,
                        const log_tr_options* o)
{
    char source[LOG_TR_NAME_BYTES], target[LOG_TR_NAME_BYTES];
    // path_add_ext works in place, so the names are copied first; each buffer holds at most 501
    // characters and a null byte.
    snprintf(source, sizeof source, "%s", source_in);
    snprintf(target, sizeof target, "%s", target_in);
    path_add_ext(source, sizeof source, "qmrk");
    bool html = mode == LOG_TR_HTML || mode == LOG_TR_WEBHTML;
    path_add_ext(target, sizeof target, html ? "html" : "log");

    int src = file_open(source, 0);
    // A failed open returns the negated code: -601 comes back as 601.
    if (src < 0) return -src;
    replace_file rf;
    if (int rc = file_replace_open(&rf, target, o->replace)) {
        // The source is already open here and has to be released when the target cannot be
        // prepared.
        file_close(src);
        return rc;
    }
    const int dst = rf.fd;
    int rc;
    if (mode == LOG_TR_TEXT) {
        rc = log_translate_text(o->width, src, dst);
    } else {
        // An empty script name also means the default here, whereas log_translate_markup tests
        // only for null.
        const char* help = o->help_cgi && o->help_cgi[0] ? o->help_cgi : DEFAULT_HELP_CGI;
        const char* search = o->search_cgi && o->search_cgi[0] ? o->search_cgi : DEFAULT_SEARCH_CGI;
        rc = log_translate_markup(o->width, mode, src, dst, o->yebf, o->whbf, o->links, o->book,
                                  help, search);
    }
    file_close(src);
    // The target settles only now: any failure drops the new contents, and success commits them. A
    // failed commit returns at once, past both messages below.
    if (rc) file_replace_abort(&rf);
    else if ((rc = file_replace_commit(&rf))) return rc;
    if (rc == 0) {
        out_msg_class = OUT_TEXT;
        out_set_class_color();
        out_print_text("(file ");
        out_print_text(target);
        out_print_text(" written)");
        // The result is that of out_newline, not a fixed 0.
        return out_newline();
    }
    if (rc == RC_WRITE) {
        // Only a write failure is reported here, under the target name with its extension.
        out_msg_class = OUT_ERROR;
        file_msg_rc(target, RC_WRITE);
    }
    return rc;
}
