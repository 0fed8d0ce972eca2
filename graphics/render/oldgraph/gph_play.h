// Old-format and as-is .gph files: the header checks, the replay of their
// record streams (the version-1 reader and the record reader of versions 2
// to 4, 8, 33 and 34), either whole (an as-is file rebuilds its own graph)
// or embedded (the file's coordinates mapped into one rectangle of an open
// old-style graph), and the saving of the current graph as an as-is file.
#pragma once

#include <cstdint>

#include "kernel/system/files/files.h"

struct graph_device_context;

enum {
    GPH_MAGIC0 = 129, GPH_MAGIC1 = 132,  // first two header bytes
    GPH_LITTLE_ENDIAN = 2,               // byte-order byte of a little-endian stream
    GPH_RELEASE = 12,                    // release named by the "updated version" message
    GPH_SAVE_BUF = 512,                  // bytes per write when saving
    GPH_READ_BUF = 4096                  // read buffer of a replay
};

// The state of one replay; owned by the caller, which opens and closes the file.
struct gph_play_ctx {
    int32_t file_count;   // files counted by the old-style graph's using form
    int fd;               // the open file, positioned after its 4-byte header
    int32_t version;      // stream version from the header
    int32_t byte_order;   // 2 little-endian; other values: every value reversed
    int32_t er, ec;       // the file's own extents (rows, columns) from its first record
    int32_t cur_x, cur_y; // the last point read
    int32_t h, w;         // embedded: height r1 - r0 and width c1 - c0 of the target
    int32_t r0, c0;       // embedded: top row and left column of the target (old-graph grid)
    uint8_t full;         // 1: full replay (as-is files), 0: embedded in an old-style graph
    char name[FILE_NAME_BYTES];  // the file's name for messages ("" when not known)
};

// Replays from the file's current position: 0; 1 for an unknown version or
// version-1 record; the pending Break code; 692 after "error reading gph
// file" when the file ends before its end record, holds a text or dash
// pattern larger than the reader keeps, or (full replay) begins a graph of
// a size outside .5 to 20 inches; 610 after the file layer's "not Orvex
// format" when a record draws before the file's first (begin) record; 120
// after "invalid %format" for a value format the language refuses; nothing
// more is drawn.
int gph_play(gph_play_ctx* p);

// Saves the current graph as an as-is file (name used as given): 0, 601, 602
// (and the file layer's codes) or 699.
int asis_save(const char* filename, int replace);
// Writes the display list of c to the open file fd as an as-is graph (its
// bytes and the closing record), quietly: 0, GPH_ASIS_NO_LIST when the list
// cannot be read, GPH_ASIS_SHORT when a write fell short.
enum { GPH_ASIS_NO_LIST = 1, GPH_ASIS_SHORT = 2 };
int gph_asis_write(graph_device_context* c, int fd);
// Draws an as-is file again (".gph" added when the name has none): 0, the
// file layer's code, 610 for a refused file, or the replay's code.
int asis_use(const char* filename);
// Opens an old-format file for embedding (".gph" added when the name has
// none): 0 with the file open and p's handle, version, byte order and name set,
// or 610 (the file closed) after the message, or the file layer's code.
int gph_check_old_file(const char* filename, gph_play_ctx* p);

// Appends ".gph" to name (a buffer of size bytes) when its last path
// component has no extension.
void gph_add_ext(char* name, int size);

// Integer arithmetic of the embedded mapping (also for tests):
// round(v x l / e) as (2 v l / e + 1) / 2 with truncating divisions, held
// to the 32-bit range.
int32_t gph_scale(int64_t v, int64_t l, int64_t e);
// A newer point (x, y) of the file mapped into the target on a device of
// extents dx by dy.
void gph_map_point(const gph_play_ctx* p, int dx, int dy, int32_t x, int32_t y, int32_t* ox,
                   int32_t* oy);
