// type (and cat), more and beep, and the helpers many commands share:
// completing file names and the notes that data commands print.
#include "kernel/interp/smallcmds.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/interp/commands.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/interp/prefix.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_render.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

namespace {

enum {
    LINK_KIND_VIEWER_ORVEX = 22,  // {orvex} links of text shown from a URL, as in the Viewer
    LINK_KIND_VIEWER_VIMA = 24    // {vimacmd} links likewise
};

// The line being listed: cut into pieces of TYPE_PIECE characters.
struct list_line {
    int mode;                 // TYPE_LIST_*
    char text[TYPE_PIECE + 1];  // characters of the current piece
    int len;                  // characters in text
    int raw;                  // characters of the line read so far
    int pieces;               // pieces of the line printed so far
    char head[2];             // its first two characters
    bool shown;               // the line is printed (always, except in star-bang mode)
};

bool starbang_line(const list_line* l)
{
    return l->raw >= 2 && l->head[0] == '*' && l->head[1] == '!';
}

void piece_out(list_line* l)
{
    l->text[l->len] = '\0';
    out_msg_class = OUT_RESULT;
    out_print_text(l->text);
    out_newline();
    l->len = 0;
    l->pieces++;
}

void put_shown(list_line* l, char c)
{
    l->text[l->len++] = c;
    if (l->len == TYPE_PIECE) piece_out(l);
}

// A piece can be printed only once the line is known to be shown.
bool line_shown(const list_line* l)
{
    return l->mode != TYPE_LIST_STARBANG || starbang_line(l);
}

void put_char(list_line* l, unsigned char c)
{
    if (l->raw < 2) l->head[l->raw] = (char)c;
    l->raw++;
    if (c == '\t') {
        if (l->mode == TYPE_LIST_SHOWTABS) {
            put_shown(l, '<');
            put_shown(l, 'T');
            put_shown(l, '>');
        } else {
            do put_shown(l, ' ');
            while (l->len % TYPE_TAB_STOP != 0);
        }
        return;
    }
    put_shown(l, c < 0x20 || c == 0x7F ? '.' : (char)c);
}

// A line that filled its last piece exactly ends without an empty piece.
void end_line(list_line* l)
{
    if (line_shown(l) && (l->len > 0 || l->pieces == 0)) piece_out(l);
    l->len = 0;
    l->raw = 0;
    l->pieces = 0;
}

int opts_conflict(const char* a, const char* b)
{
    out_msg_class = OUT_ERROR;
    out_printf("options %s and %s may not be combined\n", a, b);
    return 198;
}

// A command that takes no argument and does not run under by.
int check_bare_command()
{
    if (g_parse_run.by_state != PARSE_BY_NONE) return rc_message(190);
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(198);
    return 0;
}

bool ext_is(const char* ext, const char* a, const char* b)
{
    return std::strcmp(ext, a) == 0 || std::strcmp(ext, b) == 0;
}

}  // namespace

// In star-bang mode characters are gathered before the line is known to be
// shown; the first two characters decide, and no piece is full before then.
int type_list_file(const char* name, int mode)
{
    int fd = file_open(name, 0);
    if (fd < 0) return -fd;
    list_line l{};
    l.mode = mode;
    unsigned char block[TYPE_BLOCK];
    int pair = 0;  // the line end just seen (CR or LF) that a partner may follow
    for (;;) {
        long n = plat_read_chunked(fd, block, TYPE_BLOCK);
        if (n < 0) {
            file_close(fd);
            return file_msg_rc(name, 692);
        }
        if (n == 0) break;
        for (long i = 0; i < n; i++) {
            poll_step();
            if (g_break.pending) {
                file_close(fd);
                return g_break.pending;
            }
            unsigned char c = block[i];
            if (c == '\r' || c == '\n') {
                if (pair && pair != c) {  // CR LF or LF CR: one line end
                    pair = 0;
                    continue;
                }
                end_line(&l);
                pair = c;
                continue;
            }
            pair = 0;
            if (mode == TYPE_LIST_STARBANG && l.raw >= 2 && !starbang_line(&l)) {
                l.raw++;
                continue;
            }
            put_char(&l, c);
        }
    }
    file_close(fd);
    if (l.raw > 0) end_line(&l);
    return g_break.pending;
}

int type_render_file(const char* name)
{
    int fd = file_open(name, 0);
    if (fd < 0) return -fd;
    if (out_threshold >= OUT_LEVEL_QUIET) {
        file_close(fd);
        return g_break.pending;
    }
    char block[TYPE_BLOCK];
    uint8_t cr = 0;
    for (;;) {
        long n = plat_read_chunked(fd, block, TYPE_BLOCK);
        if (n < 0) {
            file_close(fd);
            return file_msg_rc(name, 692);
        }
        if (n == 0) break;
        out_ctx_write_lines(block, (int)n, &cr, out_current_ctx);
        poll_step();
        if (g_break.pending) break;
    }
    file_close(fd);
    return g_break.pending;
}

int cmd_type(int arg)
{
    (void)arg;
    tok_set_pushback("using", &g_tok);
    int rc = parse_using_options_only();
    if (rc) return rc;
    const int showtabs = parse_opt_flag(&g_tok, &g_parse, "showtabs", 1, 0);
    const int asis = parse_opt_flag(&g_tok, &g_parse, "asis", 1, 0);
    const int qmrk = parse_opt_flag(&g_tok, &g_parse, "qmrk", 4, 0);
    const int starbang = parse_opt_flag(&g_tok, &g_parse, "starbang", 4, 0);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    if (asis && qmrk) return opts_conflict("asis", "qmrk");
    if (qmrk && starbang) return opts_conflict("qmrk", "starbang");

    char name[PARSE_USING_BYTES];
    std::snprintf(name, sizeof name, "%s", g_parse.using_name);
    path_make_absolute(name);

    output_context* ctx = out_current_ctx;
    const bool url = path_is_url(name) && ctx;
    uint8_t saved_orvex = 0, saved_vima = 0;
    if (url) {
        saved_orvex = ctx->orvex_link_kind;
        saved_vima = ctx->vimacmd_link_kind;
        ctx->orvex_link_kind = LINK_KIND_VIEWER_ORVEX;
        ctx->vimacmd_link_kind = LINK_KIND_VIEWER_VIMA;
    }
    const int list_mode = starbang ? TYPE_LIST_STARBANG : showtabs ? TYPE_LIST_SHOWTABS : TYPE_LIST_ALL;
    char ext[16];
    path_extension(name, ext, 9);
    if (asis) {
        rc = type_list_file(name, list_mode);
    } else if (qmrk || ext_is(ext, ".qmrk", ".QMRK")) {
        // A QMRK file renders in QMRK mode whatever mode the last output
        // left; an old help file keeps the mode its marker sets.
        out_ensure_qmrk();
        rc = type_render_file(name);
    } else if (ext_is(ext, ".qvhlp", ".QVHLP") || ext_is(ext, ".hlp", ".HLP")) {
        if (out_threshold < OUT_LEVEL_QUIET) out_print_qmrk("{q6hlp}\n");
        rc = type_render_file(name);
        // The old help mode ends with the file, so that what is printed
        // next is QMRK again.
        if (out_threshold < OUT_LEVEL_QUIET) out_ensure_qmrk();
    } else {
        rc = type_list_file(name, list_mode);
    }
    if (url) {
        ctx->orvex_link_kind = saved_orvex;
        ctx->vimacmd_link_kind = saved_vima;
    }
    return rc;
}

int cmd_more(int arg)
{
    (void)arg;
    int rc = check_bare_command();
    if (rc) return rc;
    if (out_current_ctx) out_more_prompt(out_current_ctx);
    return g_break.pending;
}

int cmd_beep(int arg)
{
    (void)arg;
    int rc = check_bare_command();
    if (rc) return rc;
    gui_beep();
    return 0;
}
