// Walking the observations of a serset plot record (147, 149, 152-154, 157,
// 158) and of a point cloud (146): which observations draw, where, and with
// what text or marker size, for every device. A device hands in its own
// operations for one drawn observation.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"

struct cls_node;

// What a device does per drawn observation (device units).
struct gr_serset_ops {
    void* data;                                          // passed to each operation
    void (*marker)(void* data, int x, int y, int size);  // a marker of the current symbol
    void (*moveto)(void* data, int x, int y);            // start of a line piece
    void (*lineto)(void* data, int x, int y);            // line on to the point
    void (*text)(void* data, int x, int y, const char* text, bool ext);  // a label or value
};

// Draws the serset plot of ctx's current record through ops: false when the
// record's serset cannot be opened (nothing drawn). The serset current before
// is current again afterwards. The jitter seed register is not changed.
bool gr_serset_walk(graph_device_context* ctx, const gr_serset_ops* ops);

// Advances the jitter seed register past a jittered scatter or weighted
// scatter of ctx's current record, as drawing it steps the generator.
void gr_serset_advance_seed(graph_device_context* ctx);

// The label objects of scatterlabel records: a record keeps the object's
// number in this table (a class-system handle does not fit its 32 bits).
int32_t gr_label_object_add(cls_node* node);
// The object of a number, or null when it is unknown or no longer exists.
cls_node* gr_label_object_find(int32_t number);
// The member key of a label value ("__D_5", "__D_N3", "__D_M.a") into key (32 bytes).
void gr_label_key(double v, char* key);
// The format a value record of a string variable carries when the command
// gave none: the text as it is, at its own width.
constexpr char GR_STRING_VALUE_FORMAT[] = "%s";
// Whether fmt may stand in a value record read back: a display format, or
// the string default above.
bool gr_value_format_ok(const char* fmt);
// The text of a value by the format fmt into out (DATEFMT_DEST_BYTES): a
// number v formatted and trimmed, or a string s laid out in the format's
// width and justification.
void gr_value_text(double v, const char* s, bool is_string, const char* fmt, char* out);
