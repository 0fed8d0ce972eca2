// Scroll-back ring and line store.
//
// The ring is one block: the ring header, then the data area. Records follow
// one another in arrival order, each an 8-byte header (previous length, length)
// and its data padded to 8 bytes; the write slot is a header with length -1.
// When a record does not fit before the data end, the write slot becomes the
// wrap slot (length -2) and writing goes on at the data start; the oldest
// records in the way are dropped, so line numbers stay dense.
//
// The line store appends records to a temporary file and reads one back at a
// time. Both fetch a line by walking from the nearest of three starting points:
// the oldest end, the newest end, or the record fetched last.
#include "kernel/output/scrollback.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"

namespace {

enum {
    HDR = 8,          // bytes of a record header
    LEN_NONE = -1,    // previous length: no record before; length: the write slot
    LEN_WRAP = -2,    // previous length: look through the wrap slot; length: the wrap slot
    STORE_KIND = 'i',       // kind letter of line-store file names
    STORE_NAME_TRIES = 20   // store numbers tried when a name is already taken
};

struct scrollback_state {
    int32_t store_counter;  // last store number given out; never reused
};
scrollback_state g_sb;

// ---- ring headers ----

int32_t padded(int32_t n) { return (n + 7) & ~7; }

int32_t& prev_word(char* h) { return *reinterpret_cast<int32_t*>(h); }
int32_t& len_word(char* h) { return *reinterpret_cast<int32_t*>(h + 4); }

void set_header(char* h, int32_t prev, int32_t len)
{
    prev_word(h) = prev;
    len_word(h) = len;
}

// The record after the one at h (the write slot after the newest).
char* ring_next(out_sb_ring* r, char* h)
{
    char* q = h + HDR + padded(len_word(h));
    return len_word(q) == LEN_WRAP ? r->data_start : q;
}

// The record before h, or null when there is none.
char* ring_prev(out_sb_ring* r, char* h)
{
    int32_t p = prev_word(h);
    if (p == LEN_NONE) return nullptr;
    if (p == LEN_WRAP) {
        char* w = r->wrap_slot;
        if (!w || prev_word(w) < 0) return nullptr;
        return w - HDR - padded(prev_word(w));
    }
    return h - HDR - padded(p);
}

bool ring_empty(const out_sb_ring* r) { return r->oldest == nullptr; }

// Drops the oldest records while their headers lie in [from, to); a range whose
// end lies below its start runs past the data end and on from the data start.
void ring_drop_range(out_sb_ring* r, char* from, char* to)
{
    while (!ring_empty(r)) {
        char* o = r->oldest;
        bool inside = from <= to ? (o >= from && o < to) : (o >= from || o < to);
        if (!inside) break;
        bool was_newest = r->first_line == r->next_line - 1;
        r->first_line++;
        if (was_newest) {
            r->oldest = nullptr;
        } else {
            r->oldest = ring_next(r, o);
            prev_word(r->oldest) = LEN_NONE;
        }
    }
}

void ring_make_empty(out_sb_ring* r)
{
    r->write_slot = r->data_start;
    set_header(r->write_slot, LEN_NONE, LEN_NONE);
    r->oldest = nullptr;
    r->wrap_slot = nullptr;
    r->cursor = nullptr;
    r->first_line = r->next_line;
}

long capacity_of(const out_sb_ring* r) { return (long)(r->data_end - r->data_start); }

bool never_fits(const out_sb_ring* r, int32_t length)
{
    return length < 0 || (long)padded(length) + 2 * HDR >= capacity_of(r);
}

// ---- store file access ----

// Marks the file position unknown so the next access seeks.
void store_lost_position(out_line_store* s) { s->file_pos = -1; }

// After a failed read: rewind the file; the records already written stay.
void store_rewind(out_line_store* s)
{
    s->file_pos = plat_seek(s->fd, 0, 0) == 0 ? 0 : -1;
}

bool store_seek(out_line_store* s, int64_t off)
{
    if (s->file_pos == off) return true;
    if (plat_seek(s->fd, off, 0) != off) {
        store_lost_position(s);
        return false;
    }
    s->file_pos = off;
    return true;
}

bool store_read(out_line_store* s, int64_t off, void* buf, int32_t n)
{
    if (!store_seek(s, off)) {
        store_rewind(s);
        return false;
    }
    long got = n > 0 ? plat_read_chunked(s->fd, buf, n) : 0;
    if (got != n) {
        store_rewind(s);
        return false;
    }
    s->file_pos = off + n;
    return true;
}

bool store_read_i32(out_line_store* s, int64_t off, int32_t* v)
{
    return store_read(s, off, v, 4);
}

// Writes bytes at off; false (and the write-failed flag set) when they did not
// all reach the file.
bool store_write(out_line_store* s, int64_t off, const void* buf, int32_t n)
{
    if (!store_seek(s, off)) {
        s->write_failed = 1;
        return false;
    }
    long put = plat_write_chunked(s->fd, buf, n);
    if (put != n) {
        s->write_failed = 1;
        store_lost_position(s);
        return false;
    }
    s->file_pos = off + n;
    return true;
}

// Creates the store's temporary file, named with the kind letter i and the store
// number: exclusive create, no links followed, readable by the owner only. A name
// left behind by an earlier process is skipped for the next number.
bool store_create_file(out_line_store* s, bool new_number)
{
    for (int attempt = 0; attempt < STORE_NAME_TRIES; attempt++) {
        if (new_number || attempt > 0) s->number = ++g_sb.store_counter;
        file_temp_name(s->path, sizeof s->path, STORE_KIND, s->number, 0);
        s->fd = plat_open(s->path, PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                          PLAT_MODE_PRIVATE);
        if (s->fd >= 0) {
            s->file_pos = 0;
            return true;
        }
    }
    s->path[0] = '\0';
    return false;
}

bool store_reset(out_line_store* s)
{
    const int32_t dummy[2] = {LEN_NONE, 0};
    s->cursor_off = 0;
    s->cursor_record = 0;
    s->next_record = 1;
    s->newest_length = 0;
    s->write_off = HDR;
    if (!store_write(s, 0, dummy, HDR)) return false;
    return true;
}

bool store_ready(out_line_store* s)
{
    return s && (s->fd >= 0 || out_store_resume(s) == 0);
}

}  // namespace

// ---- scroll-back ring ----

out_sb_ring* out_sb_create(long capacity)
{
    if (capacity < OUT_SB_MIN_CAPACITY) capacity = OUT_SB_MIN_CAPACITY;
    // The kernel allocator takes heap or pages by the total size.
    void* block = mem_alloc(sizeof(out_sb_ring) + (size_t)capacity);
    if (!block) return nullptr;
    out_sb_ring* r = static_cast<out_sb_ring*>(block);
    r->data_start = reinterpret_cast<char*>(r + 1);
    r->data_end = r->data_start + capacity;
    r->next_line = 1;
    ring_make_empty(r);
    return r;
}

void out_sb_destroy(out_sb_ring* ring)
{
    if (ring) mem_free(ring);
}

int32_t out_sb_append(out_sb_ring* r, int32_t length, const void* data)
{
    if (!r || never_fits(r, length)) return 0;
    r->cursor = nullptr;
    int32_t p = padded(length);
    long ws = (long)(r->write_slot - r->data_start);
    long after = ws + HDR + p;
    if (after + HDR >= capacity_of(r)) {
        // Wrap: the bytes from the write slot to the data end are given up.
        after = HDR + p;
        ring_drop_range(r, r->write_slot + HDR, r->data_end);
        len_word(r->write_slot) = LEN_WRAP;
        r->wrap_slot = r->write_slot;
        ring_drop_range(r, r->data_start, r->data_start + HDR);
        r->write_slot = r->data_start;
        set_header(r->write_slot, LEN_WRAP, LEN_NONE);
    }
    char* slot = r->write_slot;
    char* next_slot = r->data_start + after;
    ring_drop_range(r, slot + HDR, next_slot + HDR);

    len_word(slot) = length;
    if (length > 0) memcpy(slot + HDR, data, (size_t)length);
    set_header(next_slot, length, LEN_NONE);
    if (ring_empty(r)) {
        r->oldest = slot;
        prev_word(slot) = LEN_NONE;
        r->first_line = r->next_line;
    }
    r->write_slot = next_slot;
    return r->next_line++;
}

int32_t out_sb_replace_last(out_sb_ring* r, const void* data, int32_t length)
{
    if (!r || never_fits(r, length)) return 0;
    if (ring_empty(r)) return out_sb_append(r, length, data);
    char* newest = ring_prev(r, r->write_slot);
    if (!newest) return out_sb_append(r, length, data);
    if (newest == r->oldest) {
        r->next_line--;
        ring_make_empty(r);
    } else {
        r->write_slot = newest;
        len_word(newest) = LEN_NONE;
        r->next_line--;
        r->cursor = nullptr;
    }
    return out_sb_append(r, length, data);
}

const char* out_sb_line(out_sb_ring* r, int32_t n, int32_t* length)
{
    if (!r || n < r->first_line || n >= r->next_line) return nullptr;
    // Start at the nearer end, or at the cursor when it is nearer still.
    char* at;
    int32_t at_line;
    if (n - r->first_line < r->next_line - n) {
        at = r->oldest;
        at_line = r->first_line;
    } else {
        at = r->write_slot;
        at_line = r->next_line;
    }
    if (r->cursor) {
        int32_t d_cursor = n > r->cursor_line ? n - r->cursor_line : r->cursor_line - n;
        int32_t d_start = n > at_line ? n - at_line : at_line - n;
        if (d_cursor < d_start) {
            at = r->cursor;
            at_line = r->cursor_line;
        }
    }
    while (at_line < n) {
        at = ring_next(r, at);
        at_line++;
    }
    while (at_line > n) {
        at = ring_prev(r, at);
        at_line--;
    }
    r->cursor = at;
    r->cursor_line = n;
    if (length) *length = len_word(at);
    return at + HDR;
}

// ---- line store ----

out_line_store* out_store_create()
{
    void* block = mem_alloc(sizeof(out_line_store) + OUT_STORE_MAX_RECORD);
    if (!block) return nullptr;
    out_line_store* s = static_cast<out_line_store*>(block);
    memset(s, 0, sizeof *s);
    s->window = reinterpret_cast<char*>(s + 1);
    s->max_length = OUT_STORE_MAX_RECORD;
    s->fd = -1;
    if (!store_create_file(s, true) || !store_reset(s)) {
        if (s->fd >= 0) {
            file_close(s->fd);
            file_erase(s->path);
        }
        mem_free(s);
        return nullptr;
    }
    return s;
}

int32_t out_store_append(out_line_store* s, int32_t length, const void* data)
{
    if (!s || length < 0 || length > s->max_length || !store_ready(s)) return 0;
    char buf[(int)HDR + (int)OUT_STORE_MAX_RECORD];
    int32_t head[2] = {s->newest_length, length};
    memcpy(buf, head, HDR);
    if (length > 0) memcpy(buf + HDR, data, (size_t)length);
    // A record that did not reach the file whole is not counted: the next append
    // writes over it, and the records before it stay readable.
    if (!store_write(s, s->write_off, buf, HDR + length)) return 0;
    s->write_off += HDR + length;
    s->newest_length = length;
    return s->next_record++;
}

const char* out_store_get(out_line_store* s, int32_t n, int32_t* length)
{
    if (!s || n < 1 || n >= s->next_record || !store_ready(s)) return nullptr;
    if (s->cursor_off != 0 && s->cursor_record == n) {
        // The window still holds the record fetched last.
        if (length) *length = s->cursor_length;
        return s->window;
    }
    int64_t off;
    int32_t at;
    int32_t newest = s->next_record - 1;
    if (n < newest - n) {
        off = 0;
        at = 0;
    } else {
        off = s->write_off - HDR - s->newest_length;
        at = newest;
    }
    if (s->cursor_off != 0) {
        int32_t d_cursor = n > s->cursor_record ? n - s->cursor_record : s->cursor_record - n;
        int32_t d_start = n > at ? n - at : at - n;
        if (d_cursor < d_start) {
            off = s->cursor_off;
            at = s->cursor_record;
        }
    }
    while (at < n) {
        int32_t len;
        if (!store_read_i32(s, off + 4, &len) || len < 0) return nullptr;
        off += HDR + len;
        at++;
    }
    while (at > n) {
        int32_t prev;
        if (!store_read_i32(s, off, &prev) || prev < 0) return nullptr;
        off -= HDR + prev;
        at--;
    }
    int32_t len;
    if (!store_read_i32(s, off + 4, &len) || len < 0 || len > s->max_length) return nullptr;
    if (!store_read(s, off + HDR, s->window, len)) return nullptr;
    s->cursor_off = off;
    s->cursor_record = n;
    s->cursor_length = len;
    if (length) *length = len;
    return s->window;
}

int out_store_clear(out_line_store* s)
{
    if (!s) return 1;
    if (s->fd >= 0) file_close(s->fd);
    file_erase(s->path);
    s->fd = -1;
    s->write_failed = 0;
    if (!store_create_file(s, false)) return 1;
    return store_reset(s) ? 0 : 1;
}

int out_store_resume(out_line_store* s)
{
    if (!s) return 1;
    if (s->fd >= 0) return 0;
    // Reopened without following links, as it was created.
    int fd = s->path[0] ? plat_open(s->path, PLAT_O_RDWR | PLAT_O_NOFOLLOW, 0) : -1;
    if (fd < 0) return 1;
    s->fd = fd;
    s->file_pos = 0;
    return 0;
}

void out_store_destroy(out_line_store* s)
{
    if (!s) return;
    if (s->fd >= 0) file_close(s->fd);
    file_erase(s->path);
    mem_free(s);
}
