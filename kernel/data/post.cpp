// podazazo, post, postclose and postutil: building a dataset file row by row
// without touching the data in memory.
//
// A podazazo is a named object (kind 18, value word K) holding the column
// descriptors, the file name and a buffer of `every` records. The file is a
// complete release-115 dataset from the moment it is declared; each flush
// appends the waiting records and then brings the header's N up to date, so
// that the file on disk always holds a valid dataset of the rows flushed so
// far. A failed flush cuts the file back to what it held before, so earlier
// rows are never lost to a full disk.
#include "kernel/data/post.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/shell/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/dta.h"
#include "kernel/expr/expr.h"
#include "kernel/base/alloc.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files.h"
#include "kernel/system/paths.h"
#include "kernel/system/settings.h"
#include "platform/fs.h"

namespace {

enum {
    POST_EVERY_MAX = 32000,      // most rows gathered before a write
    POST_WIDTH_MAX = 32766,      // widest record
    POST_NAME_BYTES = 33,        // a column name and its NUL
    POST_EVERY_ABSENT = -1,      // every() not given
    POST_VERSION_PARENS = 700,   // post requires parenthesized expressions from here on
    POST_TEMP_TRIES = 10000      // temporary names tried beside the file
};

// Bytes of one characteristics terminator and of the sort list's end entry.
constexpr int kCharsEnd = 5;
constexpr int kSortEnd = 2;

// Head of a podazazo block; offsets, types, names and the row buffer follow.
struct post_head {
    int32_t k;                        // number of columns
    int32_t every;                    // rows gathered before they are written
    int32_t width;                    // record width W
    int32_t nbuf;                     // rows waiting in the buffer
    char file[FILE_NAME_BYTES];       // absolute file name with its extension
};

int16_t* col_offsets(post_head* p) { return (int16_t*)(p + 1); }
uint8_t* col_types(post_head* p) { return (uint8_t*)(col_offsets(p) + p->k); }
char (*col_names(post_head* p))[POST_NAME_BYTES] { return (char(*)[POST_NAME_BYTES])(col_types(p) + p->k); }
uint8_t* row_buffer(post_head* p) { return (uint8_t*)(col_names(p) + p->k); }

size_t block_size(int k, int every, int width)
{
    return sizeof(post_head) + (size_t)k * (2 + 1 + POST_NAME_BYTES) + (size_t)every * (size_t)width;
}

// Bytes of the descriptor sections of a file of k variables (header included).
int64_t descriptor_bytes(int k)
{
    return DTA_HEADER_BYTES + (int64_t)k * (1 + DTA_NAME_BYTES + 2 + DTA_FMT_BYTES + DTA_NAME_BYTES + DTA_VARLAB_BYTES) +
           kSortEnd + kCharsEnd;
}

int error_text(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return rc;
}

int disk_full()
{
    return error_text("insufficient disk space\n", RC_DISK);
}

// ---- reading the declaration ----

// Reads the newvarlist at g_tok: counts the columns and, with names, records
// each column's name and type. Stops before a reserved word or a word
// beginning with "[". 0 or a return code after its message.
int podazazo_parse_vars(char (*names)[POST_NAME_BYTES], uint8_t* types, int dflt, int* count)
{
    int k = 0;
    auto column = [&](const char* w, int type) -> int {
        if (strcmp(w, "_all") == 0) return rc_not_allowed("_all");
        if (name_check(w, 1)) return RC_SYNTAX;
        if (names) {
            snprintf(names[k], POST_NAME_BYTES, "%s", w);
            types[k] = (uint8_t)type;
        }
        k++;
        return 0;
    };
    for (;;) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (path_is_reserved_word(w) || w[0] == '[') {
            tok_unget(&g_tok);
            break;
        }
        int type = var_type_code(w);
        int rc;
        if (!type) {
            rc = column(w, dflt);
        } else {
            w = tok_next(&g_tok, TOK_SEP_CMD);
            if (strcmp(w, "(") == 0) {
                rc = 0;
                for (;;) {
                    w = tok_next(&g_tok, TOK_SEP_CMD);
                    if (strcmp(w, ")") == 0) break;
                    if (path_is_reserved_word(w) || w[0] == '[') return rc_message(RC_SYNTAX);
                    if ((rc = column(w, type)) != 0) break;
                }
            } else if (path_is_reserved_word(w) || w[0] == '[') {
                return rc_message(RC_SYNTAX);  // a type word with no name after it
            } else {
                rc = column(w, type);
            }
        }
        if (rc) return rc;
    }
    if (k == 0) return rc_message(RC_SYNTAX);
    if (k >= g_set.maxvar) return rc_message(RC_TOO_MANY_VARS);
    *count = k;
    return 0;
}

// The display format of a column written into a new file.
void column_format(int type, char* out)
{
    switch (type) {
    case ST_BYTE: case ST_INT: strcpy(out, "%8.0g"); break;
    case ST_LONG: strcpy(out, "%12.0g"); break;
    case ST_FLOAT: strcpy(out, "%9.0g"); break;
    case ST_DOUBLE: strcpy(out, "%10.0g"); break;
    default: snprintf(out, DTA_FMT_BYTES, "%%%ds", std::max(type, 9)); break;
    }
}

// Creates a new file beside path under a free temporary name: the descriptor or -1.
int create_temp_beside(const char* path, char* tmp)
{
    char dir[FILE_NAME_BYTES];
    path_split(nullptr, dir, path);
    size_t dl = strlen(dir);
    for (int i = 0; i < POST_TEMP_TRIES; i++) {
        int n = snprintf(tmp, FILE_NAME_BYTES, "%s%s.QP%04d.tmp", dir, dl && dir[dl - 1] != '/' ? "/" : "", i);
        if (n < 0 || n >= FILE_NAME_BYTES) return -1;
        int fd = plat_open(tmp, PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW, PLAT_MODE_SHARED);
        if (fd >= 0) return fd;
        if (!plat_is_file(tmp) && !plat_is_link(tmp) && !plat_is_dir(tmp)) return -1;
    }
    return -1;
}

// Creates the podazazo's file: a dataset of its columns and no observations.
// The file is written under a temporary name and renamed into place when
// complete, so a failure never costs a file that `replace` would replace.
int podazazo_write_empty(post_head* p, int replace)
{
    const char* path = p->file;
    bool taken = plat_file_size(path) >= 0 || plat_is_dir(path) || plat_is_link(path);
    if (taken && plat_is_dir(path)) return file_msg_rc(path, RC_FILE_OPEN);
    if (taken && !replace) return file_msg_rc(path, 602);
    if (!taken && replace) file_msg_not_found_note(path);
    char tmp[FILE_NAME_BYTES];
    int fd = create_temp_beside(path, tmp);
    if (fd < 0) return file_msg_rc(path, RC_FILE_OPEN);
    dta_write_error = 0;

    const int k = p->k;
    dta_header h = {};
    h.release = DTA_RELEASE;
    h.k = (int16_t)k;
    h.n = 0;
    dta_write_header(&h, fd, 0);

    const int64_t size = descriptor_bytes(k) - DTA_HEADER_BYTES;
    uint8_t* buf = (uint8_t*)mem_alloc((size_t)size);
    if (!buf) {
        plat_close(fd);
        plat_unlink(tmp);
        return rc_message(RC_OS_MEMORY);
    }
    memset(buf, 0, (size_t)size);
    uint8_t* q = buf;
    memcpy(q, col_types(p), (size_t)k);
    q += k;
    for (int i = 0; i < k; i++, q += DTA_NAME_BYTES) memcpy(q, col_names(p)[i], strlen(col_names(p)[i]));
    q += 2 * k + kSortEnd;  // the sort list: empty
    for (int i = 0; i < k; i++, q += DTA_FMT_BYTES) {
        char fmt[DTA_FMT_BYTES];
        column_format(col_types(p)[i], fmt);
        memcpy(q, fmt, strlen(fmt));
    }
    // Value-label names, variable labels and the characteristics terminator
    // are all zero bytes.
    dta_write_sticky(fd, buf, size);
    mem_free(buf);

    bool failed = dta_write_error || plat_close(fd) != 0;
    if (failed) {
        plat_unlink(tmp);
        return disk_full();
    }
    if (plat_rename(tmp, path) != 0) {
        plat_unlink(tmp);
        return file_msg_rc(path, 693);
    }
    return 0;
}

// ---- writing rows ----

// Appends the waiting rows to the file and raises the header's N. On a
// failure the file is cut back to the rows it held before. 0, the pending
// Break code, or a return code after its message.
int podazazo_flush(post_head* p)
{
    if (p->nbuf == 0) return 0;
    dta_write_error = 0;
    int fd = file_open_raw(p->file, fo_write);
    if (fd < 0) return file_msg_rc(p->file, RC_FILE_OPEN);
    dta_file f = {};
    f.fd = fd;
    f.name = p->file;
    long long end = plat_seek(fd, 0, 2);
    f.size = end;
    plat_seek(fd, 0, 0);
    int rc = file_check_dta(&f);
    if (rc) {
        plat_close(fd);
        return rc;
    }
    // Rows go only after rows this podazazo wrote: anything else in the file
    // means it is no longer the file that was declared.
    const int64_t old_end = descriptor_bytes(p->k) + (int64_t)f.h.n * p->width;
    if (f.h.release != DTA_RELEASE || f.h.byteorder != 2 || f.h.k != p->k || end != old_end) {
        plat_close(fd);
        file_msg_standard(p->file, "has changed since the podazazo created it; rows not written");
        return RC_FILE_FORMAT;
    }
    const int64_t bytes = (int64_t)p->nbuf * p->width;
    if (plat_seek(fd, old_end, 0) == old_end) dta_write_sticky(fd, row_buffer(p), bytes);
    else dta_write_error = 1;
    if (!dta_write_error) {
        dta_header h = f.h;
        h.n += p->nbuf;
        if (plat_seek(fd, 0, 0) != 0 || dta_rewrite_header(0, &h, fd)) {
            // Put the old count back over a header that went out in part.
            dta_write_error = 0;
            dta_header old = f.h;
            if (plat_seek(fd, 0, 0) == 0) dta_rewrite_header(0, &old, fd);
            dta_write_error = 1;
        }
    }
    if (dta_write_error) {
        plat_truncate(fd, old_end);
        plat_close(fd);
        return disk_full();
    }
    if (plat_close(fd) != 0) return disk_full();
    p->nbuf = 0;
    return g_break.pending;
}

void drop(post_head* p)
{
    nobj_free(p);
}

// The handle word of post, postclose and postutil describe: the podazazo, or
// none with the return code in *rc after its message.
post_head* find_named(const char* w, int* rc)
{
    if ((*rc = name_check(w, 1)) != 0) return nullptr;
    post_head* p = (post_head*)nobj_find(w, NK_PODAZAZO, nullptr);
    if (!p) {
        error_text("post ", 0);
        *rc = rc_not_found(w);
    }
    return p;
}

post_head* post_find_handle(int* rc)
{
    if (g_parse_run.by_state != PARSE_BY_NONE) {
        *rc = rc_message(RC_BY);
        return nullptr;
    }
    g_parse.first_obs = 1;
    g_parse.last_obs = (int32_t)std::min<int64_t>(ds_nobs(), PARSE_OBS_UNCHECKED);
    g_expr_pos.sample_first = g_expr_pos.in_first = 1;
    g_expr_pos.sample_last = g_expr_pos.in_last = g_parse.last_obs;
    return find_named(tok_next(&g_tok, TOK_SEP_CMD), rc);
}

const char* noun(int k)
{
    return k == 1 ? "expression" : "expressions";
}

// Ends a post that failed: the waiting rows are written, the podazazo dropped.
int post_abandon(post_head* p, int rc)
{
    podazazo_flush(p);
    drop(p);
    return rc;
}

// Stores one evaluated column into the record.
void store_value(post_head* p, int col, uint8_t* rec, compiled_expr* e)
{
    const int type = col_types(p)[col];
    uint8_t* cell = rec + col_offsets(p)[col];
    if (type <= ST_STR_MAX) {
        char text[EXPR_STR_SLOT];
        text[0] = '\0';
        expr_eval_into(text, e, 1);
        size_t n = strnlen(text, (size_t)type);
        memset(cell, 0, (size_t)type);
        memcpy(cell, text, n);
    } else {
        ds_put_at(cell, type, expr_eval(&g_parse, e, 1));
    }
}

}  // namespace

// ---- the commands ----

int ds_cmd_podazazo(int arg)
{
    (void)arg;
    char handle[POST_NAME_BYTES];
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    int rc = name_check(w, 1);
    if (rc) return rc;
    snprintf(handle, sizeof handle, "%s", w);

    tok_state at_list;
    tok_save(&g_tok, &at_list);
    int k = 0;
    rc = podazazo_parse_vars(nullptr, nullptr, ST_FLOAT, &k);
    if (rc) return rc;

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REQUIRED;
    ctx->options_elem = ELEM_OPTIONAL;
    rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const bool replace = parse_opt_find(&g_tok, ctx, "replace", 7, 0) != 0;
    const bool dbl = parse_opt_find(&g_tok, ctx, "double", 1, 0) != 0;
    int every = parse_opt_int(&g_tok, ctx, "every", 1, POST_EVERY_ABSENT);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (every == 0) return error_text("every(0) invalid; must be greater than 0\n", RC_SYNTAX);

    char file[FILE_NAME_BYTES];
    if (!dta_file_name(ctx->using_name, file)) return file_msg_rc(ctx->using_name, RC_FILE_OPEN);

    auto* names = (char(*)[POST_NAME_BYTES])mem_alloc_min((size_t)k * POST_NAME_BYTES);
    auto* types = (uint8_t*)mem_alloc_min((size_t)k);
    auto scratch_free = [&]() {
        mem_free(names);
        mem_free(types);
    };
    if (!names || !types) {
        scratch_free();
        return rc_message(RC_OS_MEMORY);
    }
    tok_state after;
    tok_save(&g_tok, &after);
    tok_restore(&g_tok, &at_list);
    rc = podazazo_parse_vars(names, types, dbl ? ST_DOUBLE : ST_FLOAT, &k);
    tok_restore(&g_tok, &after);
    for (int i = 0; !rc && i < k; i++)
        for (int j = 0; j < i; j++)
            if (strcmp(names[i], names[j]) == 0) {
                out_msg_class = OUT_ERROR;
                out_printf("podazazo: variable %s already exists\n", names[i]);
                rc = RC_ALREADY_DEFINED;
                break;
            }
    int64_t width = 0;
    for (int i = 0; !rc && i < k; i++) width += var_type_width(types[i]);
    if (!rc && width > POST_WIDTH_MAX) {
        out_msg_class = OUT_ERROR;
        out_printf("podazazo %s too wide\n", handle);
        rc = RC_NO_ROOM_WIDTH;
    }
    if (rc) {
        scratch_free();
        return rc;
    }
    if (every == POST_EVERY_ABSENT) every = (int)((int64_t)g_set.maxvar * 16 / width);
    every = std::clamp(every, 1, (int)POST_EVERY_MAX);

    if (nobj_find_quiet(handle, NK_PODAZAZO)) {
        scratch_free();
        out_msg_class = OUT_ERROR;
        out_printf("podazazo %s already exists\n", handle);
        return RC_ALREADY_DEFINED;
    }
    auto* p = (post_head*)nobj_create(handle, NK_PODAZAZO, k, (int)block_size(k, every, (int)width));
    if (!p) {
        scratch_free();
        return RC_NO_MEMORY;
    }
    p->k = k;
    p->every = every;
    p->width = (int32_t)width;
    p->nbuf = 0;
    snprintf(p->file, sizeof p->file, "%s", file);
    int off = 0;
    for (int i = 0; i < k; i++) {
        col_types(p)[i] = types[i];
        snprintf(col_names(p)[i], POST_NAME_BYTES, "%s", names[i]);
        col_offsets(p)[i] = (int16_t)off;
        off += var_type_width(types[i]);
    }
    scratch_free();
    rc = podazazo_write_empty(p, replace);
    if (rc) drop(p);
    return rc;
}

int ds_cmd_post(int arg)
{
    (void)arg;
    int rc = 0;
    post_head* p = post_find_handle(&rc);
    if (!p) return rc;
    const int k = p->k;
    uint8_t* rec = row_buffer(p) + (size_t)p->nbuf * p->width;
    static compiled_expr e;
    for (int i = 0; i < k; i++) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (!w[0]) {
            podazazo_flush(p);
            out_msg_class = OUT_ERROR;
            out_printf("post:  %d %s expected and only %d found\n", k, noun(k), i);
            drop(p);
            return RC_SYNTAX;
        }
        bool skipped_equals = false;
        if (kern_version >= POST_VERSION_PARENS) {
            if (w[0] != '(') {
                podazazo_flush(p);
                error_text("post command requires expressions be bound in parenthesis\n", 0);
                drop(p);
                return RC_SYNTAX;
            }
        } else if (strcmp(w, "=") == 0) {
            skipped_equals = true;
        }
        if (!skipped_equals) tok_unget(&g_tok);
        expr_reset_all(nullptr);
        const int kind = col_types(p)[i] <= ST_STR_MAX ? EXPR_KIND_STR : EXPR_KIND_NUM;
        rc = expr_compile(&e, &g_tok, kind, 0, 0, nullptr, 0);
        if (!rc) {
            store_value(p, i, rec, &e);
            rc = expr_pending_report();
        }
        if (rc) {
            out_msg_class = OUT_ERROR;
            out_printf("post:  above message corresponds to expression %d, variable %s\n", i + 1, col_names(p)[i]);
            return post_abandon(p, rc);
        }
    }
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) {
        podazazo_flush(p);
        out_msg_class = OUT_ERROR;
        out_printf("post:  %d %s expected and more than %d found\n", k, noun(k), k);
        drop(p);
        return RC_SYNTAX;
    }
    if (++p->nbuf == p->every) {
        rc = podazazo_flush(p);
        if (rc) {
            drop(p);
            return rc;
        }
    }
    return g_break.pending;
}

int ds_cmd_postclose(int arg)
{
    (void)arg;
    int rc = 0;
    post_head* p = post_find_handle(&rc);
    if (!p) return rc;
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    rc = podazazo_flush(p);
    drop(p);
    return rc;
}

int ds_cmd_postutil(int arg)
{
    (void)arg;
    char sub[TOK_MAX + 1];
    snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    auto at_end = [] { return tok_next(&g_tok, TOK_SEP_CMD)[0] == '\0'; };
    if (strcmp(sub, "clear") == 0) {
        if (!at_end()) return rc_message(RC_SYNTAX);
        post_close_all();
        return 0;
    }
    if (strcmp(sub, "dir") == 0) {
        if (!at_end()) return rc_message(RC_SYNTAX);
        char name[NOBJ_NAME_MAX + 1];
        out_msg_class = OUT_TEXT;
        for (void* o = nobj_next(nullptr, name, NK_PODAZAZO, nullptr); o; o = nobj_next(o, name, NK_PODAZAZO, nullptr)) {
            out_print_text(name);
            int rc = out_print_text("\n");
            if (rc) return rc;
        }
        return g_break.pending;
    }
    if (sub[0] && name_abbrev_match(sub, "describe", 1)) {
        char handle[TOK_MAX + 1];
        snprintf(handle, sizeof handle, "%s", tok_next(&g_tok, TOK_SEP_CMD));
        int rc = name_check(handle, 1);
        if (rc) return rc;
        if (!at_end()) return rc_message(RC_SYNTAX);
        post_head* p = find_named(handle, &rc);
        if (!p) return rc;
        out_msg_class = OUT_TEXT;
        out_printf("\n%s:\n    %s\n    %d variable%s\n", handle, p->file, p->k, p->k == 1 ? "" : "s");
        out_printf("    blocking_factor = %d  width=%d  buffer=%d\n", p->every, p->width, p->every * p->width);
        return g_break.pending;
    }
    return rc_message(RC_SYNTAX);
}

void post_close_all()
{
    char name[NOBJ_NAME_MAX + 1];
    while (void* o = nobj_next(nullptr, name, NK_PODAZAZO, nullptr)) {
        podazazo_flush((post_head*)o);
        drop((post_head*)o);
    }
}

int parse_names_or_all(int kind, int allow_none, int keep_position, const char* noun_text)
{
    tok_state start;
    tok_save(&g_tok, &start);
    bool all = false;
    int words = 0;
    const char* w;
    for (;;) {
        w = tok_next(&g_tok, TOK_SEP_CMD);
        if (path_is_reserved_word(w)) break;
        words++;
        if (strcmp(w, "_all") == 0) {
            all = true;
            continue;
        }
        int rc = name_check(w, 1);
        if (rc) return rc;
        if (!nobj_find_quiet(w, kind)) {
            out_msg_class = OUT_ERROR;
            out_print_text(noun_text);
            out_print_text(" ");
            return rc_not_found(w);
        }
    }
    if (keep_position) {
        tok_unget(&g_tok);
    } else {
        if (w[0]) return rc_message(RC_SYNTAX);
        tok_restore(&g_tok, &start);
    }
    if (all) return -1;
    if (words) return 0;
    if (allow_none) return -2;
    return rc_required("name or _all");
}
