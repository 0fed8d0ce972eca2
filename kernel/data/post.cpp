// Podazazos: building a dataset file row by row without touching the data in
// memory. The podazazo, post, postclose and postutil handlers are in
// post_cmd.cpp.
//
// A podazazo is a named object (kind 18, value word K) holding the column
// descriptors, the file name and a buffer of `every` records. The file is a
// complete release-115 dataset from the moment it is declared (written whole
// by the replace routine, so a failure there never costs a file that
// `replace` would replace); each flush appends the waiting records and then
// brings the header's N up to date, so that the file on disk always holds a
// valid dataset of the rows flushed so far. A failed flush is reported at
// once with the file's name and cuts the file back to what it held before,
// so earlier rows are never lost to a full disk.
#include "kernel/data/post.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/data/dta.h"
#include "kernel/expr/expr.h"
#include "kernel/base/alloc.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

// Head of a podazazo block; offsets, types, names and the row buffer follow.
struct post_head {
    int32_t k;                        // number of columns
    int32_t every;                    // rows gathered before they are written
    int32_t width;                    // record width W
    int32_t nbuf;                     // rows waiting in the buffer
    int64_t nfile;                    // rows this podazazo has written to the file
    char file[FILE_NAME_BYTES];       // absolute file name with its extension
};

namespace {

enum {
    POST_EVERY_MAX = 32000,      // most rows gathered before a write
    POST_WIDTH_MAX = 32766       // widest record
};

// Bytes of one characteristics terminator and of the sort list's end entry.
constexpr int kCharsEnd = 5;
constexpr int kSortEnd = 2;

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

// A write failed: told with the file's name.
int write_failed(const post_head* p)
{
    return file_msg_rc(p->file, RC_WRITE);
}

// The header of the file with n rows.
dta_header header_of(const post_head* p, int64_t n)
{
    dta_header h = {};
    h.release = DTA_RELEASE;
    h.k = (int16_t)p->k;
    h.n = (int32_t)n;
    return h;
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

// Creates the podazazo's file: a dataset of its columns and no observations.
// The file is written under a temporary name and renamed into place when
// complete, so a failure never costs a file that `replace` would replace.
int podazazo_write_empty(post_head* p, int replace)
{
    replace_file rf;
    if (const int rc = file_replace_open(&rf, p->file, replace ? 1 : 0)) return rc;
    const int fd = rf.fd;
    dta_write_error = 0;

    const int k = p->k;
    dta_header h = header_of(p, 0);
    dta_write_header(&h, fd, 0);

    const int64_t size = descriptor_bytes(k) - DTA_HEADER_BYTES;
    uint8_t* buf = (uint8_t*)mem_alloc((size_t)size);
    if (!buf) {
        file_replace_abort(&rf);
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
    if (dta_write_error) {
        file_replace_abort(&rf);
        return write_failed(p);
    }
    return file_replace_commit(&rf);
}

}  // namespace

// ---- declaring ----

int post_declare(const char* handle, const char (*names)[POST_NAME_BYTES], const uint8_t* types,
                 int k, int every, int replace, const char* file)
{
    for (int i = 0; i < k; i++)
        for (int j = 0; j < i; j++)
            if (strcmp(names[i], names[j]) == 0) {
                out_msg_class = OUT_ERROR;
                out_printf("podazazo: variable %s already exists\n", names[i]);
                return RC_ALREADY_DEFINED;
            }
    int64_t width = 0;
    for (int i = 0; i < k; i++) width += var_type_width(types[i]);
    if (width > POST_WIDTH_MAX) {
        out_msg_class = OUT_ERROR;
        out_printf("podazazo %s too wide\n", handle);
        return RC_NO_ROOM_WIDTH;
    }
    if (every == POST_EVERY_ABSENT) every = (int)((int64_t)g_set.maxvar * 16 / width);
    every = std::clamp(every, 1, (int)POST_EVERY_MAX);

    if (nobj_find_quiet(handle, NK_PODAZAZO)) {
        out_msg_class = OUT_ERROR;
        out_printf("podazazo %s already exists\n", handle);
        return RC_ALREADY_DEFINED;
    }
    auto* p = (post_head*)nobj_create(handle, NK_PODAZAZO, k, (int)block_size(k, every, (int)width));
    if (!p) return RC_NO_MEMORY;
    p->k = k;
    p->every = every;
    p->width = (int32_t)width;
    p->nbuf = 0;
    p->nfile = 0;
    snprintf(p->file, sizeof p->file, "%s", file);
    int off = 0;
    for (int i = 0; i < k; i++) {
        col_types(p)[i] = types[i];
        snprintf(col_names(p)[i], POST_NAME_BYTES, "%s", names[i]);
        col_offsets(p)[i] = (int16_t)off;
        off += var_type_width(types[i]);
    }
    int rc = podazazo_write_empty(p, replace);
    if (rc) nobj_free(p);
    return rc;
}

// ---- writing rows ----

int post_flush(post_head* p)
{
    if (p->nbuf == 0) return 0;
    dta_write_error = 0;
    const int fd = file_open_raw(p->file, fo_write);
    if (fd < 0) return file_msg_rc(p->file, RC_FILE_OPEN);
    dta_file f = {};
    f.fd = fd;
    f.name = p->file;
    const long long end = plat_seek(fd, 0, 2);
    f.size = end;
    // The header as it stands, put back byte for byte when the new one fails.
    uint8_t old_header[DTA_HEADER_BYTES];
    plat_seek(fd, 0, 0);
    const bool have_old = plat_read(fd, old_header, sizeof old_header) == (long)sizeof old_header;
    plat_seek(fd, 0, 0);
    int rc = file_check_dta(&f);
    if (rc) {
        plat_close(fd);
        return rc;
    }
    // Rows go only after the rows this podazazo wrote: anything else in the
    // file means it is no longer the file that was declared.
    const int64_t old_end = descriptor_bytes(p->k) + p->nfile * p->width;
    if (f.h.release != DTA_RELEASE || f.h.byteorder != 2 || f.h.k != p->k || f.h.n != p->nfile ||
        end != old_end) {
        plat_close(fd);
        file_msg_standard(p->file, "has changed since the podazazo created it; rows not written");
        return RC_FILE_FORMAT;
    }
    // The records first, then the count that takes them in: the header never
    // counts a row that is not in the file.
    if (plat_seek(fd, old_end, 0) == old_end) dta_write_sticky(fd, row_buffer(p), (int64_t)p->nbuf * p->width);
    else dta_write_error = 1;
    if (!dta_write_error) {
        dta_header h = f.h;
        h.n += p->nbuf;
        if (plat_seek(fd, 0, 0) != 0 || dta_rewrite_header(0, &h, fd)) {
            // Put the old header back over one that went out in part.
            dta_write_error = 0;
            if (have_old && plat_seek(fd, 0, 0) == 0) dta_write_sticky(fd, old_header, sizeof old_header);
            dta_write_error = 1;
        }
    }
    if (dta_write_error) {
        plat_truncate(fd, old_end);
        plat_close(fd);
        return write_failed(p);
    }
    if (plat_close(fd) != 0) return write_failed(p);
    p->nfile += p->nbuf;
    p->nbuf = 0;
    return g_break.pending;
}

void post_drop(post_head* p)
{
    nobj_free(p);
}

post_head* post_find(const char* w, int* rc)
{
    if ((*rc = name_check(w, 1)) != 0) return nullptr;
    post_head* p = (post_head*)nobj_find(w, NK_PODAZAZO, nullptr);
    if (!p) {
        error_text("post ", 0);
        *rc = rc_not_found(w);
    }
    return p;
}

int post_abandon(post_head* p, int rc)
{
    post_flush(p);
    post_drop(p);
    return rc;
}

int post_columns(const post_head* p)
{
    return p->k;
}

int post_column_type(post_head* p, int col)
{
    return col_types(p)[col];
}

const char* post_column_name(post_head* p, int col)
{
    return col_names(p)[col];
}

void post_store(post_head* p, int col, compiled_expr* e)
{
    uint8_t* rec = row_buffer(p) + (size_t)p->nbuf * p->width;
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

int post_row_done(post_head* p)
{
    if (++p->nbuf < p->every) return 0;
    int rc = post_flush(p);
    if (rc) post_drop(p);
    return rc;
}

int post_list()
{
    char name[NOBJ_NAME_MAX + 1];
    out_msg_class = OUT_TEXT;
    for (void* o = nobj_next(nullptr, name, NK_PODAZAZO, nullptr); o; o = nobj_next(o, name, NK_PODAZAZO, nullptr)) {
        out_print_text(name);
        int rc = out_print_text("\n");
        if (rc) return rc;
    }
    return g_break.pending;
}

int post_describe(const char* handle, const post_head* p)
{
    out_msg_class = OUT_TEXT;
    out_printf("\n%s:\n    %s\n    %d variable%s\n", handle, p->file, p->k, p->k == 1 ? "" : "s");
    out_printf("    blocking_factor = %d  width=%d  buffer=%d\n", p->every, p->width, p->every * p->width);
    return g_break.pending;
}

void post_close_all()
{
    char name[NOBJ_NAME_MAX + 1];
    while (void* o = nobj_next(nullptr, name, NK_PODAZAZO, nullptr)) {
        post_flush((post_head*)o);
        post_drop((post_head*)o);
    }
}

