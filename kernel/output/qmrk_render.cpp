// QMRK renderer: directives, styles and line layout onto line records.
#include "kernel/output/qmrk_render.h"

#include <cstdlib>
#include <cstring>
#include <string>

static void put_char(output_context* ctx, char c)
{
    line_record* rec = &ctx->line;
    if (rec->length >= OUT_LINE_MAX) qmrk_emit_line(ctx);
    if (rec->run_count == 0 || rec->run_style[rec->run_count - 1] != ctx->style) {
        if (rec->run_count > 0 && rec->run_col[rec->run_count - 1] == rec->length) {
            rec->run_style[rec->run_count - 1] = ctx->style;  // empty run: restyle it
        } else if (rec->run_count < OUT_LINE_MAX) {
            rec->run_col[rec->run_count] = (uint16_t)rec->length;
            rec->run_style[rec->run_count] = ctx->style;
            rec->run_count++;
        }
    }
    rec->text[rec->length++] = c;
}

static void put_repeat(output_context* ctx, char c, int n)
{
    for (int i = 0; i < n; i++) put_char(ctx, c);
}

static void set_colour(output_context* ctx, int colour)
{
    ctx->style = (uint16_t)((ctx->style & ~7u) | (unsigned)colour);
}

static int colour_of(const std::string& name)
{
    if (name == "res" || name == "result") return OUT_COL_RESULT;
    if (name == "txt" || name == "text") return OUT_COL_TEXT;
    if (name == "err" || name == "error") return OUT_COL_ERROR;
    if (name == "com" || name == "inp" || name == "input" || name == "cmd") return OUT_COL_INPUT;
    if (name == "hi" || name == "hilite") return OUT_COL_HILITE;
    return 0;
}

// Character named by a {c ...} directive.
static char named_char(const std::string& arg)
{
    if (arg == "-(") return '{';
    if (arg == ")-") return '}';
    if (arg == "|") return '|';
    if (arg == "-") return '-';
    if (arg.size() > 2 && arg[0] == '0' && (arg[1] == 'x' || arg[1] == 'X'))
        return (char)strtol(arg.c_str() + 2, nullptr, 16);
    if (arg.size() == 1) return arg[0];
    return '+';  // corners and tees of line drawing
}

static void render_span(output_context* ctx, const char* text, int len);

static void render_styled(output_context* ctx, int colour, const std::string& text)
{
    uint16_t saved = ctx->style;
    if (colour) set_colour(ctx, colour);
    render_span(ctx, text.data(), (int)text.size());
    ctx->style = saved;
}

static void render_aligned(output_context* ctx, const std::string& name, int width,
                           const std::string& text)
{
    int n = (int)text.size();
    int pad = width > n ? width - n : 0;
    int left = name == "ralign" ? pad : name == "center" ? pad / 2 : 0;
    put_repeat(ctx, ' ', left);
    render_span(ctx, text.data(), n);
    put_repeat(ctx, ' ', pad - left);
}

// Executes one directive (the text between the braces).
static void directive(output_context* ctx, const std::string& d)
{
    size_t colon = std::string::npos;
    int depth = 0;
    for (size_t i = 0; i < d.size(); i++) {
        if (d[i] == '{') depth++;
        else if (d[i] == '}') depth--;
        else if (d[i] == ':' && depth == 0) { colon = i; break; }
    }
    std::string head = colon == std::string::npos ? d : d.substr(0, colon);
    std::string text = colon == std::string::npos ? "" : d.substr(colon + 1);
    bool has_text = colon != std::string::npos;
    size_t sp = head.find(' ');
    std::string name = sp == std::string::npos ? head : head.substr(0, sp);
    std::string args = sp == std::string::npos ? "" : head.substr(sp + 1);
    while (!args.empty() && args[0] == ' ') args.erase(0, 1);
    while (!args.empty() && args.back() == ' ') args.pop_back();

    if (name == "qmrk") { ctx->mode = OUT_MODE_QMRK; return; }
    if (name == "asis") { ctx->mode = OUT_MODE_RAW; return; }
    if (int col = colour_of(name)) {
        if (has_text) render_styled(ctx, col, text);
        else set_colour(ctx, col);
        return;
    }
    if (name == "reset") { ctx->style = OUT_COL_TEXT; return; }
    if (name == "sf" || name == "bf" || name == "it" || name == "ul" || name == "bind" ||
        name == "clearmore" || name == "title" || name == "cmdab" || name == "opt") {
        if (name == "cmdab") {
            std::string t = text;
            size_t c2 = t.find(':');
            if (c2 != std::string::npos) t.erase(c2, 1);
            render_span(ctx, t.data(), (int)t.size());
        } else if (has_text) {
            render_span(ctx, text.data(), (int)text.size());
        }
        return;
    }
    if (name == "hline") {
        int n = args.empty() ? ctx->width - ctx->line.length : atoi(args.c_str());
        put_repeat(ctx, '-', n);
        return;
    }
    if (name == "c" || name == "char") { put_char(ctx, named_char(args)); return; }
    if (name == "search" || name == "help" || name == "browse" || name == "view" ||
        name == "net" || name == "ado" || name == "update" || name == "manlink" ||
        name == "helpb" || name == "orvex" || name == "vimacmd" || name == "dialog" ||
        name == "back" || name == "newvar" || name == "var" || name == "varname" ||
        name == "vars" || name == "depvar" || name == "indepvars") {
        const std::string& shown = has_text ? text : args;
        render_span(ctx, shown.data(), (int)shown.size());
        return;
    }
    if (name == "p" || name == "pstd" || name == "phang" || name == "pmore" || name == "pin" ||
        name == "phang2" || name == "psee" || name == "p2col" || name == "p2colreset" ||
        name == "synopt" || name == "p2line") {
        return;
    }
    if (name == "p_end") {
        if (ctx->line.length > 0) qmrk_emit_line(ctx);
        return;
    }
    if (name == "col") {
        int col = atoi(args.c_str()) - 1;
        if (col > ctx->line.length) put_repeat(ctx, ' ', col - ctx->line.length);
        return;
    }
    if (name == "space") { put_repeat(ctx, ' ', atoi(args.c_str())); return; }
    if (name == "dup") {
        for (int i = atoi(args.c_str()); i > 0; i--) render_span(ctx, text.data(), (int)text.size());
        return;
    }
    if (name == "ralign" || name == "lalign" || name == "center") {
        render_aligned(ctx, name, atoi(args.c_str()), text);
        return;
    }
    // Not a directive this renderer knows: show it as written.
    put_char(ctx, '{');
    for (char ch : d) put_char(ctx, ch);
    put_char(ctx, '}');
}

// Finds the brace closing the directive that opens at text[0]; -1 when not in text.
static int directive_end(const char* text, int len)
{
    int depth = 0;
    for (int i = 0; i < len; i++) {
        if (text[i] == '{') depth++;
        else if (text[i] == '}' && --depth == 0) return i;
        else if (text[i] == '\n') return -1;
    }
    return -2;  // unfinished: carried to the next write
}

static void render_span(output_context* ctx, const char* text, int len)
{
    for (int i = 0; i < len; i++) {
        char c = text[i];
        if (c == '\n') {
            qmrk_emit_line(ctx);
        } else if (c == '{' && ctx->mode != OUT_MODE_RAW && ctx->mode != OUT_MODE_OLDHELP) {
            int end = directive_end(text + i, len - i);
            if (end < 0) {
                put_char(ctx, c);  // a lone brace
                continue;
            }
            directive(ctx, std::string(text + i + 1, (size_t)end - 1));
            i += end;
        } else if (c != '\r') {
            put_char(ctx, c);
        }
    }
}

void qmrk_render(output_context* ctx, const char* text, int len)
{
    std::string joined;
    if (ctx->carry_len > 0) {
        joined.assign(ctx->carry, (size_t)ctx->carry_len);
        joined.append(text, (size_t)len);
        ctx->carry_len = 0;
        text = joined.data();
        len = (int)joined.size();
    }
    // An unfinished directive at the end waits for the next write.
    if (ctx->mode != OUT_MODE_RAW && ctx->mode != OUT_MODE_OLDHELP) {
        for (int i = len - 1; i >= 0 && text[i] != '\n' && len - i < (int)sizeof ctx->carry; i--) {
            if (text[i] == '}') break;
            if (text[i] == '{' && directive_end(text + i, len - i) == -2) {
                ctx->carry_len = len - i;
                memcpy(ctx->carry, text + i, (size_t)ctx->carry_len);
                len = i;
                break;
            }
        }
    }
    render_span(ctx, text, len);
}
