// The item format of fputmatrix()/fgetmatrix() (vb_fitem.cpp): one Vima
// value with everything its pointers reach, shared and circular references
// kept as references. Writer and reader work through a handle of the
// file-handle layer and answer one of the result codes below.
#pragma once

struct value_object;

enum {
    VB_ITEM_OK = 0,
    VB_ITEM_BUSY = 1,        // an item is already being written or read
    VB_ITEM_TYPE = 2,        // an element type or object that cannot be stored
    VB_ITEM_SHORT_WRITE = 3, // a write wrote fewer bytes than asked
    VB_ITEM_MEMORY = 4,      // memory exhausted
    VB_ITEM_FORMAT = 5,      // marker, magic, byte order, type, size, nesting or short read
    VB_ITEM_BAD_KEY = 6,     // a KEY names no earlier object
    VB_ITEM_FUNCTION = 7,    // a function where a value is required
    VB_ITEM_EOF = 8,         // end of file before the item's magic
    VB_ITEM_TOO_LARGE = 9,   // a data block does not fit in 32 bits
    VB_ITEM_VIEW = 10,       // a dataset view could not be refreshed
    VB_ITEM_MAX_DEPTH = 500  // deepest nesting of NEW records the reader follows
};

// Writes one item of v at the handle's position: a result code.
int vb_item_write(int h, value_object* v);
// Reads one item: 0 with *out the new value (no links), or a code with *out null.
int vb_item_read(value_object** out, int h);
