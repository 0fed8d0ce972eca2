// Containers of rendered lines addressed by line number: the scroll-back ring of
// the Results pane (one memory block, oldest lines dropped when it is full) and
// the line store of a Viewer page or a paged help text (an append-only file of
// records read back one at a time into a fixed window). Both keep a record as
// opaque bytes.
#pragma once

#include <cstdint>

enum {
    OUT_SB_MIN_CAPACITY = 1000,    // smallest data area of a ring
    OUT_SB_FALLBACK = 10240,       // capacity the Results pane retries with
    OUT_STORE_MAX_RECORD = 2928    // longest record a line store keeps
};

// A scroll-back ring. Every record (and the write slot) begins with an 8-byte
// header of two i32 words, previous length and length, and its data is padded
// to a multiple of 8.
struct out_sb_ring {
    char* data_start;     // first byte of the data area
    char* data_end;       // data_start + capacity
    char* oldest;         // header of the oldest record; null while the ring is empty
    char* write_slot;     // header slot where the next record goes
    char* wrap_slot;      // header slot at which the data last wrapped to the start
    char* cursor;         // header of the record fetched last; null when none
    int32_t first_line;   // number of the oldest line (1 at creation)
    int32_t next_line;    // one past the newest line (1 at creation)
    int32_t cursor_line;  // number of the line at the cursor
};

// A new empty ring whose data area holds max(capacity, 1000) bytes; null when
// memory is exhausted.
out_sb_ring* out_sb_create(long capacity);
void out_sb_destroy(out_sb_ring* ring);
// Copies a record in: its line number, or 0 when it can never fit (padded length
// + 16 not below the capacity) and nothing changed.
int32_t out_sb_append(out_sb_ring* ring, int32_t length, const void* data);
// Replaces the newest line (same number); an append on an empty ring. 0, with the
// ring unchanged, for a record that can never fit.
int32_t out_sb_replace_last(out_sb_ring* ring, const void* data, int32_t length);
// Line n's data, or null outside first_line .. next_line - 1. Valid until the next
// append or replace. The length goes to *length when it is not null.
const char* out_sb_line(out_sb_ring* ring, int32_t n, int32_t* length = nullptr);

// A line store. Its temporary file holds records without padding: previous
// length (i32), length (i32), data; it begins with a dummy record 0 of 8 bytes.
struct out_line_store {
    int64_t write_off;      // file offset of the next record's header (8 after a reset)
    int64_t cursor_off;     // file offset of the record fetched last (0 = none)
    int64_t file_pos;       // where the file stands (-1 when unknown: the next access seeks)
    int32_t fd;             // file descriptor; -1 while the file is closed
    char* window;           // the 2928-byte buffer a fetched record is read into
    int32_t next_record;    // one past the newest record (1 after a reset)
    int32_t cursor_record;  // number of the record at the cursor
    int32_t cursor_length;  // length of the record at the cursor (held in the window)
    int32_t max_length;     // longest record accepted: 2928
    int32_t newest_length;  // length of the newest record (0 after a reset)
    int32_t number;         // process-wide store number naming the temporary file
    uint8_t write_failed;   // 1 once a write fell short; cleared by out_store_clear
    char path[4096];        // the temporary file's name
};

// A store with a fresh temporary file; null when memory or the file is not available.
out_line_store* out_store_create();
// The new record's number, or 0 when the record is too long, the file cannot be
// reopened or the write fell short (the store then still holds its earlier records).
int32_t out_store_append(out_line_store* store, int32_t length, const void* data);
// Reads record n into the window and returns it; null when out of range or the
// file cannot be read. Valid until the next fetch. The length goes to *length.
const char* out_store_get(out_line_store* store, int32_t n, int32_t* length = nullptr);
// Erases the file, creates a new one and restarts numbering at 1; nonzero on failure.
int out_store_clear(out_line_store* store);
// Reopens a store whose file is closed (nonzero when that fails); append and
// get call it themselves.
int out_store_resume(out_line_store* store);
// Closes and erases the file and frees the store.
void out_store_destroy(out_line_store* store);
