// Value labels: named objects (kind 1) mapping integer values and .a-.z to
// texts. One block per label, in the shape of a value-label table body of a
// dataset file:
//   n, text length, offsets[n], values[n] (ascending long codes), text area.
// Every change makes a new block object and frees the old one, so a block
// address is valid only until the next change of that label.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    VLAB_MAX_ENTRIES = 65536,   // most entries of one label
    VLAB_WHOLE_TEXT = 32000,    // destination lengths above this copy the whole text
    VLAB_LOOKUP_TEXT = 245,     // characters of a text a lookup by value copies
    VLAB_CODE_DOT = 2147483621  // long code of "." (.a-.z follow)
};

// Header of a block; offsets, values and the text area follow it.
struct vlab_block {
    int32_t n;        // number of entries
    int32_t textlen;  // bytes in the text area
};

extern int vlab_error;        // last error: 0, 134, 950 or 9270

// Layout helpers.
inline int32_t* vlab_offsets(vlab_block* b) { return (int32_t*)(b + 1); }
inline int32_t* vlab_values(vlab_block* b) { return vlab_offsets(b) + b->n; }
inline char* vlab_text_area(vlab_block* b) { return (char*)(vlab_values(b) + b->n); }

// The long code of a value and back.
int32_t vlab_code_of(double x);
double vlab_value_of_code(int32_t code);

// The block of a label by name, or none.
vlab_block* vlab_find(const char* name);
// True when the block's counts and offsets are consistent with its object size.
bool vlab_valid(vlab_block* b);

int vlab_find_value(vlab_block* b, char* dest, int destlen, double x);
int vlab_check_value(int noisy, double x);
bool vlab_has_value(vlab_block* b, char* dest, int destlen, double x);
// By label name: whether the label has a text for x, copied into buf.
bool vlab_has_value(const char* name, double x, char* buf, int size);
bool vlab_value_of_text(vlab_block* b, const char* text, double* out);
vlab_block* vlab_insert(vlab_block* b, int p, const char* text, double x);
vlab_block* vlab_delete(vlab_block* b, int i);
vlab_block* vlab_new_block(const char* name, int n, int textlen);
int vlab_entry(vlab_block* b, int32_t* code, const char** text, int i);
void vlab_entry_checked(vlab_block* b, char* dest, double* value, int i);
void vlab_range(vlab_block* b, double* lowest, int* n, bool* has_missing, double* highest);
// Labels the next unused value with text and gives it; 0 when nothing was done
// (the error slot says why; 198 when the value would pass the largest labelable one).
int vlab_next_free(const char* name, const char* text);
int vlab_max_len(vlab_block* b);
// Widens the display formats of the labelled numeric variables first..last
// (1-based) of the current dataset to their labels' longest text.
void fmt_adjust_label_formats(int first, int last);
int vlab_last_error();
// True when some variable (in any label language) uses value label name.
bool vlab_in_use(const char* name);
int vlab_print_entries(vlab_block* b);
int vlab_write_defines(int fd, vlab_block* b);
int vlab_from_old_format(const char* name, int count, const int16_t* values, const char* texts);
// Turns a block of size bytes from the other byte order into this machine's;
// 1 (entries left unswapped) when its count does not fit the block.
int vlab_swap_bytes(vlab_block* b, size_t size);
// A value in the %12.0g form (".", ".a".."z" for missing values), unpadded; buf >= 32 bytes.
char* vlab_format_value(double x, char* buf);
