// Text import: the rules infile (both forms), infix and input share: the
// conversion of one field's text to the value of a numeric variable, with its
// value-label lookup, the table of value labels per list position, and the
// bookkeeping after a load (the empty-dataset rule, the changed mark, the
// observation count note, label-width formats).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/data/ds_reload.h"

struct vlab_block;
struct tok_state;

// The variables a reader fills, one per list position, and their value labels.
struct txt_vartab {
    const int32_t* vars;   // variable number per position (1-based; -1 for a skipped column)
    int n;                 // positions in vars
    vlab_block** labels;   // value-label block per position, or null; null table: no labels
};

// Fills t->labels (n entries, t owns nothing: the caller frees the block with
// txt_labels_free): each numeric position whose variable names an existing
// value label gets its block, every other position null. 909 when memory is
// short (after its message), else 0.
int txt_labels_build(txt_vartab* t);
void txt_labels_free(txt_vartab* t);
// Looks the blocks up again (adding a text may move a block).
void txt_labels_refresh(txt_vartab* t);

// Converts the field text (trimmed in place) for the variable at list
// position pos into *out. A number or a missing value converts; otherwise a
// text matching the variable's value label gives its value; with automatic
// an unknown text is added to the label under the next free value. 0 when a
// value was found, -1 when the text could not be read: *out is then "." and a
// note naming the text (and, for obs > 0, the cell) has been printed.
int txt_field_value(char* text, txt_vartab* t, int pos, int automatic, int64_t obs, double* out);

// Removes blanks at both ends of text, in place.
void txt_trim_blanks(char* text);
// A file name given on a command line: a leading double quote dropped and the
// extension ext added when the name has none.
void txt_file_name(const char* given, const char* ext, char* out, size_t size);

// The empty-dataset rule of the importers: with clear the data in memory are
// moved aside into *held (see ds_reload.h) and come back when the import
// fails; 18 when variables or observations remain.
int txt_require_empty(int clear, ds_reload* held);
// "(%d observations read)" in the text class.
void txt_note_obs_read(int64_t n);
// Widens the formats of every labelled numeric variable to its labels.
void txt_widen_label_formats();
