// Display of Vima results: the value of an expression statement shown as a
// scalar, as boxed panels of columns with row and column numbers (the lower
// triangle only when the matrix is symmetric), or one line per element when
// not even one column fits the line. Output goes through the output engine;
// a pending Break stops it with 1 in the error slot.
#pragma once

#include <string>

struct value_object;

enum {
    VM_DISPLAY_WIDTH_MAX = 1000,   // widest element laid out
    VM_DISPLAY_CHUNK = 100         // bytes of a long string printed at a time
};

void vm_display_scalar(value_object* v);
void vm_display_matrix(value_object* v);
// The one-line-per-element form (symmetric: the lower triangle only).
void vm_display_list(value_object* v, bool symmetric);
// Element (i, j) on its own line.
void vm_display_element(value_object* v, int i, int j);
// The display width of element (i, j) (at most VM_DISPLAY_WIDTH_MAX).
int vm_element_width(value_object* v, int i, int j);
// The text of a numeric, pointer, struct or class element (strings: their bytes).
std::string vm_element_text(value_object* v, int i, int j);
// Whether all n bytes are printable (32-127 or 161-254), and the width with
// each other byte counted as two hexadecimal digits.
bool vm_is_printable(int n, const char* text);
int vm_printable_width(int n, const char* text);
