// The `file` command: the subcommands open, close, query, set, seek, debug,
// sersetwrite, sersetread and classwrite, and the words every subcommand
// reads; `file read` and `file write` are in file_read_cmd.cpp and
// file_write_cmd.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/file_cmd.h"
#include "kernel/system/results.h"
#include "kernel/system/sys_hooks.h"

// ---- the words every subcommand reads ----

int fh_rest_empty()
{
    return tok_next(&g_tok, TOK_SEP_CMD)[0] ? rc_message(RC_SYNTAX) : 0;
}

int fh_lookup_next(file_handle** h, char* name_out)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    snprintf(name_out, NOBJ_NAME_MAX + 1, "%s", w);
    *h = w[0] && strlen(w) <= NOBJ_NAME_MAX ? file_handle_find(w) : nullptr;
    if (*h) return 0;
    out_msg_class = OUT_ERROR;
    out_print_text("file handle ");
    return rc_not_found(w);
}

// ---- open ----

static int fh_check_name(const char* name)
{
    if (name[0] && strcmp(name, "_all") != 0 && name_check(name, 0) == 0) return 0;
    out_msg_class = OUT_ERROR;
    out_print_text("\"");
    out_print_text(name);
    out_print_text("\" invalid file-handle name");
    out_newline();
    return RC_SYNTAX;
}

static int file_open_cmd()
{
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    int rc = fh_check_name(name);
    if (rc) return rc;
    if (file_handle_find(name)) {
        out_msg_class = OUT_ERROR;
        out_printf("file handle %s already exists\n", name);
        return 110;
    }

    if ((rc = parse_using_options_only())) return rc;

    const int reading = parse_opt_flag(&g_tok, &g_parse, "read", 1, 0);
    const int writing = parse_opt_flag(&g_tok, &g_parse, "write", 1, 0);
    // Only one of each pair is looked for: the other, when given too, is left unused.
    const int binary = parse_opt_flag(&g_tok, &g_parse, "binary", 1, 0);
    if (!binary) parse_opt_flag(&g_tok, &g_parse, "text", 1, 0);
    int replace = 0, append = 0;
    if (writing) {
        replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
        if (!replace) append = parse_opt_flag(&g_tok, &g_parse, "append", 6, 0);
        parse_opt_flag(&g_tok, &g_parse, "all", 3, 0);
    }
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    if (!reading && !writing) {
        out_msg_class = OUT_ERROR;
        out_print_text("option -read- and/or -write- required\n");
        return RC_SYNTAX;
    }

    return file_handle_open(name, g_parse.using_name, reading, writing, binary, replace, append);
}

// ---- close, query, set ----

static int file_close_cmd()
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (strcmp(w, "_all") == 0) {
        int rc = fh_rest_empty();
        if (rc) return rc;
        file_close_all_handles();
        return 0;
    }
    tok_unget(&g_tok);
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc || (rc = fh_rest_empty())) return rc;
    // The handle is freed by the close: its name is kept for the message.
    file_handle named = *h;
    if (file_handle_close(h)) return fh_write_error(&named);
    return g_break.pending;
}

static int file_query_cmd()
{
    int rc = fh_rest_empty();
    if (rc) return rc;
    res_clear_r();
    int n = 0;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_FILE_HANDLE, nullptr); o;
         o = nobj_next(o, name, NK_FILE_HANDLE, nullptr)) {
        const file_handle* h = static_cast<const file_handle*>(o);
        const char* mode = h->mode == FH_MODE_READ ? "read" : h->mode == FH_MODE_WRITE ? "write" : "r/w";
        out_msg_class = OUT_TEXT;
        out_printf("%-6s %-5s %s\n", h->type == FH_TYPE_TEXT ? "text" : "binary", mode, name);
        if (g_break.pending) {
            res_clear_r();
            return g_break.pending;
        }
        n++;
    }
    return res_set_r_scalar(n, "N", RES_VISIBLE);
}

static int file_set_cmd()
{
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc) return rc;
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "byteorder") != 0) return rc_message(RC_SYNTAX);
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    int order;
    if (strcmp(w, "hilo") == 0 || strcmp(w, "1") == 0) order = FH_HILO;
    else if (strcmp(w, "lohi") == 0 || strcmp(w, "2") == 0) order = FH_LOHI;
    else return rc_message(RC_SYNTAX);
    if ((rc = fh_rest_empty())) return rc;
    if (h->type == FH_TYPE_TEXT) {
        out_msg_class = OUT_ERROR;
        out_print_text("may not set byte order for text file\n");
        return 109;
    }
    h->byteorder = (uint8_t)order;
    return 0;
}

// ---- seek ----

static int file_seek_cmd()
{
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc) return rc;
    res_clear_r();
    char where[TOK_MAX + 1];
    snprintf(where, sizeof where, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    double target = 0;
    const bool query = strcmp(where, "query") == 0;
    const bool tof = strcmp(where, "tof") == 0;
    const bool eof = strcmp(where, "eof") == 0;
    if (!query && !tof && !eof &&
        (where[0] == '"' || str_to_double(where, &target, 0) || !(target >= 0) ||
         target > FH_SEEK_MAX))
        return rc_message(RC_SYNTAX);
    if ((rc = fh_rest_empty())) return rc;
    return file_handle_seek(h, name, query ? FH_SEEK_QUERY : tof ? FH_SEEK_TOF : eof ? FH_SEEK_EOF : FH_SEEK_TO,
                            target);
}

// ---- debug, sersets and class values ----

static int file_debug_cmd()
{
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc || (rc = fh_rest_empty())) return rc;
    const char* mode = h->mode == FH_MODE_READ ? "r" : h->mode == FH_MODE_WRITE ? "w"
                       : h->mode == FH_MODE_RW ? "rw" : "X";
    const char* type = h->type == FH_TYPE_TEXT ? "txt" : h->type == FH_TYPE_BINARY ? "bin" : "X";
    out_printf("fd=%d, mode=%s, type=%s, border=%d\n", h->fd, mode, type, h->byteorder);
    out_printf("  pos=%d len=%d eof=%d bufisoutput=%d\n", h->pos, h->len, h->eof, h->output);
    out_printf("  txt_col=%d\n", h->column);
    return g_break.pending;
}

static int file_serset_cmd(bool writing)
{
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc || (rc = fh_rest_empty())) return rc;
    if (writing) {
        if ((rc = fh_check_writable(h, name))) return rc;
        return g_sys_hooks.file_serset_write ? g_sys_hooks.file_serset_write(h) : cmd_not_built("file sersetwrite");
    }
    if ((rc = fh_check_readable(h, name))) return rc;
    res_clear_r();
    return g_sys_hooks.file_serset_read ? g_sys_hooks.file_serset_read(h) : cmd_not_built("file sersetread");
}

static int file_classwrite_cmd()
{
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc || (rc = fh_check_writable(h, name))) return rc;
    const char* pos = g_tok.pos ? g_tok.pos : "";
    void* node = g_sys_hooks.file_class_node && g_sys_hooks.file_class_text ? g_sys_hooks.file_class_node(&pos) : nullptr;
    if (!node) return rc_message(4012);
    tok_begin(&g_tok, pos);
    if ((rc = fh_rest_empty())) return rc;
    std::string text((size_t)mem_macro_limit(), '\0');
    if ((rc = g_sys_hooks.file_class_text(node, text.data(), (int)text.size()))) return rc;
    if (fh_write_bytes(h, text.data(), (int64_t)strlen(text.data()))) return fh_write_error(h);
    return 0;
}

// ---- the command ----

int sys_cmd_file(int arg)
{
    (void)arg;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (w[0] && name_abbrev_match(w, "write", 1)) return filecmd_write();
    if (w[0] && name_abbrev_match(w, "read", 1)) return filecmd_read();
    if (strcmp(w, "open") == 0) return file_open_cmd();
    if (strcmp(w, "close") == 0) return file_close_cmd();
    if (w[0] && name_abbrev_match(w, "query", 1)) return file_query_cmd();
    if (strcmp(w, "set") == 0) return file_set_cmd();
    if (strcmp(w, "seek") == 0) return file_seek_cmd();
    if (strcmp(w, "sersetwrite") == 0) return file_serset_cmd(true);
    if (strcmp(w, "sersetread") == 0) return file_serset_cmd(false);
    if (strcmp(w, "classwrite") == 0) return file_classwrite_cmd();
    if (strcmp(w, "debug") == 0) return file_debug_cmd();
    return rc_message(RC_SYNTAX);
}
