// Small commands of the interpreter (type and cat, more, beep) and the helpers
// that many commands share: completing file names and the notes of data commands.
#pragma once

#include <cstddef>

#include "kernel/system/files/paths.h"

struct parse_ctx;

enum {
    TYPE_BLOCK = 512,        // bytes read at a time when a file is typed
    TYPE_PIECE = 81,         // a listed line longer than 80 characters is cut into pieces of 81
    TYPE_TAB_STOP = 8        // tabs expand to the next multiple of 8 columns
};

// Listing modes of type_list_file.
enum { TYPE_LIST_ALL = 0, TYPE_LIST_SHOWTABS = 1, TYPE_LIST_STARBANG = 2 };

// Renders a file as QMRK into the current output context (nothing under
// quietly); 0, the file layer's code after its message, or the Break code.
int type_render_file(const char* name);
// Lists a file as it is (control characters as '.', tabs expanded or shown as
// <T>, long lines cut into pieces of 81); with TYPE_LIST_STARBANG only its
// lines that begin with "*!". 0, the file layer's code, or the Break code.
int type_list_file(const char* name, int mode);
