// The `file` command: handles, their buffered input and output, and the
// subcommands open, close, query, set, seek, debug, sersetwrite, sersetread
// and classwrite. Reading and writing the items of a line live in
// filecmd_read.cpp and filecmd_write.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/interp/frames.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/convert.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/name_report.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/filecmd_internal.h"
#include "kernel/system/files.h"
#include "kernel/system/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/tempnames.h"
#include "platform/fs.h"

constexpr int FH_SEEK_MAX = 2147483647;  // largest position, column and seek target

// ---- buffered input and output ----

static bool fh_machine_lohi()
{
    const uint16_t probe = 1;
    unsigned char first;
    memcpy(&first, &probe, 1);
    return first == 1;
}

bool fh_needs_swap(const file_handle* h)
{
    return (h->byteorder == FH_LOHI) != fh_machine_lohi();
}

void fh_swap(unsigned char* p, int n)
{
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        unsigned char t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

// Writes n bytes straight to the descriptor; true (and the error flag) on a short write.
static bool fh_put_raw(file_handle* h, const unsigned char* p, int64_t n)
{
    while (n > 0) {
        long w = plat_write(h->fd, p, (unsigned long)n);
        if (w <= 0) {
            h->error = 1;
            return true;
        }
        p += w;
        n -= w;
    }
    return false;
}

bool fh_flush(file_handle* h)
{
    if (!h->output || h->pos == 0) return false;
    bool failed = fh_put_raw(h, h->buf, h->pos);
    h->pos = 0;
    return failed;
}

// Gives unread input back to the descriptor, so that its position is the logical one.
static bool fh_give_back_input(file_handle* h)
{
    int unread = h->len - h->pos;
    h->pos = h->len = 0;
    if (unread > 0 && plat_seek(h->fd, -(long long)unread, 1) < 0) {
        h->error = 1;
        return true;
    }
    return false;
}

bool fh_reset_buffer(file_handle* h)
{
    bool failed;
    if (h->output) {
        failed = fh_flush(h);
        h->output = 0;
        h->pos = h->len = 0;
    } else {
        failed = fh_give_back_input(h);
    }
    h->eof = 0;
    return failed;
}

// The buffer is made to serve reading: pending output is written first.
static bool fh_to_reading(file_handle* h)
{
    if (!h->output) return false;
    bool failed = fh_flush(h);
    h->output = 0;
    h->pos = h->len = 0;
    return failed;
}

bool fh_write_bytes(file_handle* h, const void* data, int64_t n)
{
    if (h->mode == FH_MODE_READ || h->error) return true;
    if (!h->output) {
        if (h->mode == FH_MODE_RW && fh_give_back_input(h)) return true;
        h->pos = h->len = 0;
        h->column = 0;
        h->eof = 0;
        h->output = 1;
    }
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const int64_t total = n;
    while (n > 0) {
        if (h->pos == FH_BUF && fh_flush(h)) return true;
        if (h->pos == 0 && n > FH_BUF) {
            // Whole blocks go straight to the file while the buffer is empty.
            if (fh_put_raw(h, p, FH_BUF)) return true;
            p += FH_BUF;
            n -= FH_BUF;
            continue;
        }
        int64_t room = FH_BUF - h->pos;
        int64_t k = n < room ? n : room;
        memcpy(h->buf + h->pos, p, (size_t)k);
        h->pos += (int32_t)k;
        p += k;
        n -= k;
    }
    int64_t col = (int64_t)h->column + total;
    h->column = col > FH_SEEK_MAX ? FH_SEEK_MAX : (int32_t)col;
    return false;
}

// Refills the buffer: false with bytes in it; true at the end (eof flag) or on a failure (error flag).
static bool fh_fill(file_handle* h)
{
    h->pos = h->len = 0;
    long got = plat_read(h->fd, h->buf, FH_BUF);
    if (got < 0) {
        h->error = 1;
        return true;
    }
    if (got == 0) {
        h->eof = 1;
        return true;
    }
    h->len = (int32_t)got;
    return false;
}

int fh_getc(file_handle* h)
{
    if (h->error || fh_to_reading(h)) return -2;
    if (h->pos >= h->len && fh_fill(h)) return h->error ? -2 : -1;
    return h->buf[h->pos++];
}

void fh_ungetc(file_handle* h)
{
    if (h->pos > 0) h->pos--;
}

int64_t fh_read_bytes(file_handle* h, void* out, int64_t n)
{
    if (h->mode == FH_MODE_WRITE) return FH_RC_NOT_READABLE;
    if (h->type == FH_TYPE_TEXT) return FH_RC_NOT_BINARY;
    if (h->error || fh_to_reading(h)) return FH_RC_READ_ERROR;
    unsigned char* p = static_cast<unsigned char*>(out);
    int64_t done = 0;
    while (done < n) {
        if (h->pos >= h->len && fh_fill(h)) {
            if (h->error) return FH_RC_READ_ERROR;
            break;
        }
        int64_t k = h->len - h->pos;
        if (k > n - done) k = n - done;
        memcpy(p + done, h->buf + h->pos, (size_t)k);
        h->pos += (int32_t)k;
        done += k;
    }
    return done;
}

int64_t fh_tell(file_handle* h)
{
    long long at = plat_seek(h->fd, 0, 1);
    if (at < 0) return -1;
    return h->output ? at + h->pos : at - (h->len - h->pos);
}

// ---- the handle table ----

file_handle* file_handle_find(const char* name)
{
    return static_cast<file_handle*>(nobj_find(name, NK_FILE_HANDLE, nullptr));
}

int file_handle_count()
{
    int n = 0;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_FILE_HANDLE, nullptr); o;
         o = nobj_next(o, name, NK_FILE_HANDLE, nullptr))
        n++;
    return n;
}

// Writes the pending output, closes the descriptor and frees the handle; true when the write failed.
static bool fh_close(file_handle* h)
{
    bool failed = h->error ? false : fh_flush(h);
    if (file_close(h->fd) != 0 && h->output) failed = true;
    nobj_free(h);
    return failed;
}

// The handles whose names pass the test, collected first because closing frees them.
template <typename Pred>
static void fh_close_matching(Pred keep_open)
{
    std::vector<std::string> names;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_FILE_HANDLE, nullptr); o;
         o = nobj_next(o, name, NK_FILE_HANDLE, nullptr))
        if (!keep_open(name)) names.push_back(name);
    for (const std::string& n : names) {
        void* o = nobj_find_quiet(n.c_str(), NK_FILE_HANDLE);
        if (o) fh_close(static_cast<file_handle*>(o));
    }
}

void file_close_temp_handles(int32_t counter)
{
    fh_close_matching([counter](const char* name) { return !file_is_tempname(name, counter); });
    bool left = false;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_FILE_HANDLE, nullptr); o && !left;
         o = nobj_next(o, name, NK_FILE_HANDLE, nullptr))
        left = name[0] == '_' && name[1] == '_';
    g_frame.temp_handles = left ? 1 : 0;
}

void file_handle_status(int32_t counter)
{
    file_close_temp_handles(counter);
}

void file_close_all_handles()
{
    fh_close_matching([](const char*) { return false; });
}

// ---- shared checks and messages ----

int fh_io_error()
{
    return rc_message(RC_IO);
}

int fh_rest_empty()
{
    return tok_next(&g_tok, TOK_SEP_CMD)[0] ? rc_message(RC_SYNTAX) : 0;
}

static int fh_error_text(const char* text, const char* name, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    if (name) out_print_text(name);
    out_newline();
    return code;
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

int fh_check_readable(file_handle* h, const char* name)
{
    if (h->mode == FH_MODE_WRITE)
        return fh_error_text("may not read from write-only file handle ", name, RC_SYNTAX);
    if (h->error || fh_to_reading(h)) return fh_io_error();
    return 0;
}

int fh_check_writable(file_handle* h, const char* name)
{
    if (h->mode == FH_MODE_READ)
        return fh_error_text("may not write to read-only file handle ", name, RC_SYNTAX);
    if (h->error) return fh_io_error();
    return 0;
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

    char file[PATH_BYTES];
    if (strlen(g_parse.using_name) >= sizeof file) {
        file_msg_standard(g_parse.using_name, "could not be opened");
        return 603;
    }
    strcpy(file, g_parse.using_name);
    if (!file_is_url(file)) path_absolute(file);

    const int wflags = fo_write | (replace ? fo_replace : 0) | (append ? fo_append : 0);
    int fd;
    if (!writing) {
        fd = file_open(file, 0);
    } else if (!reading) {
        fd = file_open(file, wflags);
    } else {
        fd = file_open(file, fo_quiet);
        if (fd >= 0) {
            file_close(fd);
            fd = file_open_raw(file, fo_write);
            if (fd < 0) {
                out_msg_class = OUT_ERROR;
                out_printf("file %s could not be opened for read/write\n", file);
                return 603;
            }
        } else {
            fd = file_open(file, wflags);
        }
    }
    if (fd < 0) return -fd;

    void* obj = nobj_create(name, NK_FILE_HANDLE, 0, (int)sizeof(file_handle));
    if (!obj) {
        file_close(fd);
        return RC_NO_MEMORY;
    }
    file_handle* h = static_cast<file_handle*>(obj);
    memset(h, 0, sizeof *h);
    h->fd = fd;
    h->byteorder = FH_LOHI;
    h->mode = (uint8_t)(reading && writing ? FH_MODE_RW : writing ? FH_MODE_WRITE : FH_MODE_READ);
    h->type = binary ? FH_TYPE_BINARY : FH_TYPE_TEXT;
    h->append = append ? 1 : 0;
    if (name[0] == '_' && name[1] == '_') g_frame.temp_handles = 1;
    // Handles still open when the process ends are closed then, so that
    // output waiting in their buffers reaches the files.
    static bool exit_hook = false;
    if (!exit_hook) {
        exit_hook = true;
        atexit(file_close_all_handles);
    }
    return 0;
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
    if (fh_close(h)) return fh_io_error();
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
    if (h->error) return fh_io_error();
    if (h->mode == FH_MODE_WRITE && h->append) {
        out_msg_class = OUT_ERROR;
        out_print_text("may not seek in write-append file\n");
        return 651;
    }

    if (query) {
        int64_t at = fh_tell(h);
        return res_set_r_scalar(at < 0 ? MISSING_DOT : (double)at, "loc", RES_VISIBLE);
    }
    if (fh_reset_buffer(h)) return fh_io_error();
    long long at;
    if (tof || eof) {
        at = plat_seek(h->fd, 0, tof ? 0 : 2);
        if (at < 0) {
            h->error = 1;
            return fh_io_error();
        }
    } else {
        const long long end = plat_seek(h->fd, 0, 2);
        const long long want = (long long)target;
        if (end < 0) {
            h->error = 1;
            return fh_io_error();
        }
        if (target != 0 && want > end) return rc_message(651);
        at = plat_seek(h->fd, want, 0);
        if (at < 0) {
            char num[FMT_RESULT_BYTES];
            fmt_number_to_buffer("%12.0g", target, num);
            out_msg_class = OUT_ERROR;
            out_printf("file handle %s:  cannot seek to %s\n", name, fmt_skip_spaces(num));
            return RC_SYNTAX;
        }
    }
    h->column = 0;
    return res_set_r_scalar((double)at, "loc", RES_VISIBLE);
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
        return ser_write_file(h);
    }
    if ((rc = fh_check_readable(h, name))) return rc;
    res_clear_r();
    return ser_read_file(h);
}

static int file_classwrite_cmd()
{
    file_handle* h;
    char name[NOBJ_NAME_MAX + 1];
    int rc = fh_lookup_next(&h, name);
    if (rc || (rc = fh_check_writable(h, name))) return rc;
    const char* pos = g_tok.pos ? g_tok.pos : "";
    void* node = cls_path_node(&pos);
    if (!node) return rc_message(4012);
    tok_begin(&g_tok, pos);
    if ((rc = fh_rest_empty())) return rc;
    std::string text((size_t)mem_macro_limit(), '\0');
    if ((rc = cls_value_text(node, text.data(), (int)text.size()))) return rc;
    if (fh_write_bytes(h, text.data(), (int64_t)strlen(text.data()))) return fh_io_error();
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
