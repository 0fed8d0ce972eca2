// Writing the dataset in memory as a .dta file (release 115, or 113 for the
// old format).
//
// The file is written under a temporary name in the target's directory and
// renamed over the target only once every byte went out, so a full disk or
// any other failure leaves an existing file as it was.

#include "kernel/data/dta.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/poll.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

uint8_t dta_write_error = 0;

namespace {

constexpr int64_t kWritePiece = 1 << 24;     // most bytes handed to one system write
constexpr int64_t kGatherBytes = 1 << 22;    // buffer of gathered records
constexpr int kTitleMax = DS_TITLE_BYTES - 1;

// Output buffer of the descriptor sections: few large writes.
struct out_buf {
    int fd;            // destination
    uint8_t* data;     // buffered bytes
    int64_t used;      // bytes held
    int64_t cap;       // capacity
};

void ob_flush(out_buf* o)
{
    if (o->used) dta_write_sticky(o->fd, o->data, o->used);
    o->used = 0;
}

void ob_put(out_buf* o, const void* src, int64_t n)
{
    const uint8_t* p = (const uint8_t*)src;
    while (n > 0) {
        if (o->used == o->cap) ob_flush(o);
        int64_t take = std::min(n, o->cap - o->used);
        memcpy(o->data + o->used, p, (size_t)take);
        o->used += take;
        p += take;
        n -= take;
    }
}

// A text in a fixed field: its bytes, then NULs to the width (cut to width - 1).
void ob_field(out_buf* o, const char* text, int width)
{
    char buf[DTA_FMT_BYTES + DTA_LABEL_BYTES];
    size_t n = text ? strnlen(text, (size_t)width - 1) : 0;
    memset(buf, 0, (size_t)width);
    if (n) memcpy(buf, text, n);
    ob_put(o, buf, width);
}

void ob_u8(out_buf* o, uint8_t v) { ob_put(o, &v, 1); }
void ob_i16(out_buf* o, int16_t v) { ob_put(o, &v, 2); }
void ob_i32(out_buf* o, int32_t v) { ob_put(o, &v, 4); }

// The header: release, byte order 2, file type 1, K, N, label, time stamp.
void put_header(out_buf* o, const dta_header* h)
{
    ob_u8(o, h->release);
    ob_u8(o, 2);
    ob_u8(o, 1);
    ob_u8(o, 0);
    ob_i16(o, h->k);
    ob_i32(o, h->n);
    ob_field(o, h->label, DTA_LABEL_BYTES);
    ob_field(o, h->stamp, DTA_STAMP_BYTES);
}

// Every characteristic in the order of the store's list, then the terminator.
void put_chars(out_buf* o)
{
    char owner[NOBJ_NAME_MAX + 1];
    for (void* c = nobj_next(nullptr, owner, NK_CHAR, nullptr); c;
         c = nobj_next(c, owner, NK_CHAR, nullptr)) {
        const char* name = (const char*)c;
        const char* text = name + CHAR_NAME_BYTES;
        int64_t len = (int64_t)strlen(text);
        ob_u8(o, 1);
        ob_i32(o, (int32_t)(2 * DTA_NAME_BYTES + len + 1));
        ob_field(o, owner, DTA_NAME_BYTES);
        ob_field(o, name, DTA_NAME_BYTES);
        ob_put(o, text, len + 1);
    }
    static const uint8_t end[5] = {0, 0, 0, 0, 0};
    ob_put(o, end, 5);
}

// Value labels in list order: all with orphans, else those in use.
void put_value_labels(out_buf* o, int orphans)
{
    char name[NOBJ_NAME_MAX + 1];
    static const uint8_t pad[3] = {0, 0, 0};
    for (void* b = nobj_next(nullptr, name, NK_VALUE_LABEL, nullptr); b;
         b = nobj_next(b, name, NK_VALUE_LABEL, nullptr)) {
        if (!orphans && !vlab_in_use(name)) continue;
        int32_t size = nobj_head(b)->size;
        ob_i32(o, size);
        ob_field(o, name, DTA_NAME_BYTES);
        ob_put(o, pad, 3);
        ob_put(o, b, size);
        if (dta_write_error) return;
    }
}

// The records of observations 1..N, W bytes of each. Where the stride equals
// W a segment's records are already the file's bytes and go out unchanged;
// otherwise they are gathered into a buffer first.
int put_records(int fd, dataset* ds, uint32_t W)
{
    const uint64_t n = (uint64_t)ds->n;
    if (n == 0 || W == 0) return 0;
    const uint64_t per = ds->n_per_S;
    if (ds->width == W) {
        for (uint64_t i = 1; i <= n && !dta_write_error;) {
            uint64_t s = i / per, idx = i % per;
            uint64_t run = std::min(per - idx, n + 1 - i);
            dta_write_sticky(fd, ds->seg[s] + idx * ds->width, (int64_t)(run * W));
            poll_steps((int64_t)run);
            i += run;
        }
        return 0;
    }
    uint64_t c = std::max<uint64_t>(2, (uint64_t)kGatherBytes / W);
    c = std::min(c, n);
    uint8_t* buf = (uint8_t*)mem_alloc(c * W);
    if (!buf) return rc_message(909);
    uint64_t s = 1 / per, idx = 1 % per, held = 0;
    for (uint64_t i = 1; i <= n && !dta_write_error; i++) {
        memcpy(buf + held * W, ds->seg[s] + idx * ds->width, W);
        if (++idx == per) idx = 0, s++;
        if (++held == c || i == n) {
            dta_write_sticky(fd, buf, (int64_t)(held * W));
            poll_steps((int64_t)held);
            held = 0;
        }
    }
    mem_free(buf);
    return 0;
}

void set_title(const char* path)
{
    snprintf(ds_title_name, sizeof ds_title_name, "%.*s", kTitleMax, path);
    ds_title_changed = 1;
}

}  // namespace

int dta_write_sticky(int fd, const void* buf, int64_t count)
{
    if (dta_write_error) return 1;
    const uint8_t* p = (const uint8_t*)buf;
    int64_t done = 0;
    while (done < count) {
        long n = plat_write(fd, p + done, (unsigned long)std::min(count - done, kWritePiece));
        if (n <= 0) break;
        done += n;
    }
    if (done < count) dta_write_error = 1;
    return dta_write_error;
}

void dta_old_format(const char* fmt, char* out12)
{
    char text[FMT_TEXT_BYTES];
    fmt_for_old_release(fmt, text);
    memset(out12, 0, DTA_OLD_FMT_BYTES);
    memcpy(out12, text, strnlen(text, DTA_OLD_FMT_BYTES - 1));
}

int write_dta(const char* path, int replace, int label, int orphans, int oldformat, int all)
{
    dataset* ds = ds_current;
    if (!ds) return rc_message(RC_INTERNAL_NO_OBJECT);
    int kw = ds->k;
    int es = var_esample_index();
    if (es && !all) {
        var_move(es, ds->k, nullptr, 0);
        kw = ds->k - 1;
    }
    const uint32_t W = kw ? ds->offsets[kw - 1] + (uint32_t)var_type_width(ds->types[kw - 1]) : 0;

    replace_file rf;
    int rc = file_replace_open(&rf, path, replace);
    if (rc) return rc;
    const int fd = rf.fd;

    out_buf o = {fd, (uint8_t*)mem_alloc(1 << 20), 0, 1 << 20};
    if (!o.data) {
        file_replace_abort(&rf);
        return rc_message(909);
    }
    dta_write_error = 0;

    dta_header h = {};
    h.release = oldformat ? DTA_RELEASE_OLD : DTA_RELEASE;
    h.k = (int16_t)kw;
    h.n = (int32_t)ds->n;
    snprintf(h.label, sizeof h.label, "%s", ds->label);
    dta_time_stamp(h.stamp);
    put_header(&o, &h);

    ob_put(&o, ds->types, kw);
    for (int v = 0; v < kw; v++) ob_field(&o, ds->names[v], DTA_NAME_BYTES);
    // The sort list: keys among the written variables, ended by 0, padded to K + 1.
    int nsort = 0;
    for (; ds->sortlist && ds->sortlist[nsort] && ds->sortlist[nsort] <= kw; nsort++)
        ob_i16(&o, (int16_t)ds->sortlist[nsort]);
    for (int i = nsort; i <= kw; i++) ob_i16(&o, 0);
    for (int v = 0; v < kw; v++) {
        if (oldformat) {
            char f12[DTA_OLD_FMT_BYTES];
            dta_old_format(ds->formats[v], f12);
            ob_put(&o, f12, DTA_OLD_FMT_BYTES);
        } else {
            ob_field(&o, ds->formats[v], DTA_FMT_BYTES);
        }
    }
    for (int v = 0; v < kw; v++) ob_field(&o, ds->vlnames[v], DTA_NAME_BYTES);
    for (int v = 1; v <= kw; v++) {
        char lab[VAR_LABEL_MAX + 1];
        ob_field(&o, var_label_get(v, lab), DTA_VARLAB_BYTES);
    }
    put_chars(&o);
    ob_flush(&o);

    rc = put_records(fd, ds, W);
    if (!rc && label && !dta_write_error) {
        put_value_labels(&o, orphans);
        ob_flush(&o);
    }
    mem_free(o.data);
    if (rc) {
        file_replace_abort(&rf);
        return rc;
    }
    if (dta_write_error) {
        file_replace_abort(&rf);
        out_msg_class = OUT_ERROR;
        out_print_text("insufficient disk space\n");
        return RC_DISK;
    }
    rc = file_replace_commit(&rf);
    if (rc) return rc;

    out_msg_class = OUT_TEXT;
    out_print_text("file ");
    out_print_text(path);
    out_print_text(" saved\n");
    ds_change_counter = 0;
    ds_origin_set(DS_ORIGIN_FN, path);
    set_title(path);
    ds_origin_set(DS_ORIGIN_DATE, h.stamp);
    return 0;
}

int dta_write_header(dta_header* h, int fd, int copy_label)
{
    h->byteorder = 2;
    h->filetype = 1;
    h->unused = 0;
    if (copy_label && ds_current) snprintf(h->label, sizeof h->label, "%s", ds_current->label);
    dta_time_stamp(h->stamp);
    uint8_t buf[DTA_HEADER_BYTES];
    out_buf o = {fd, buf, 0, (int64_t)sizeof buf};
    put_header(&o, h);
    ob_flush(&o);
    return dta_write_error;
}

int dta_rewrite_header(int copy_label, dta_header* h, int fd)
{
    switch (h->release) {
    case 110: case 111: case 113: case 114: case 115: return dta_write_header(h, fd, copy_label);
    default: return 1;
    }
}

char* dta_work_take()
{
    char* work = (char*)mem_alloc(DTA_WORK_BYTES);
    if (!work) {
        out_msg_class = OUT_ERROR;
        out_print_text("unexpectedly out of memory\n");
    }
    return work;
}

int dta_save_guarded(const char* path, int replace, int label, int orphans, int oldformat, int all)
{
    // The writer builds its characteristic records in its own output buffer;
    // the guard keeps the entry point of every caller.
    return write_dta(path, replace, label, orphans, oldformat, all);
}
