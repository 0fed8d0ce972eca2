// Control values: finding objects by dialog-relative paths, numeric value
// specifications, editing the value of a text control (set, append, prepend,
// insert at the selection, insert as a word), mapping between the items a
// list control shows and the values they stand for, and joining a list into
// one quoted text. The editing services read their argument from the
// running member program's argument text and work on the current object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes/cls_node.h"
#include "dialogs/dlg_core.h"

enum {
    DLG_TEXT_CAP = 5401,    // text buffers of value specifications
    DLG_LIST_MAX = 5400,    // longest joined list
    DLG_STRING_MAX = 5399   // longest text of a member program's value
};

// Set to 1 just before a program writes a new text into an edit window, so
// that the page swallows the change notice that follows instead of firing
// the control's onchange event; the page resets it.
extern uint8_t g_dlg_change_echo;

// The node that path names, relative to the current object's dialog first
// (the _dlg_rsrcname of a control or page, the _parent of a property or
// child link), then as a global path; null when none (or path is empty).
cls_node* dlg_find_object(const char* path);
// Reads a numeric value specification from the running member program's
// arguments (moving past it): the number, or missing; text (DLG_TEXT_CAP
// bytes) receives its printable form, empty when no number resulted.
double dlg_value_of_spec(char* text);

// The next argument of the running member program as a text (at most cap - 1
// characters): a quoted string without its quotes, else the rest of the line
// read as a string value specification.
void dlg_text_argument(char* out, size_t cap);
// The next token with an opening double quote dropped (a quoted string whole).
void dlg_plain_argument(char* out, size_t cap);

// Edits of the current object's value from the next argument; window (0:
// none) is the edit window that shows it. 0 or a code.
int dlg_value_set(int max_len, uint64_t window);
int dlg_value_append(uint64_t window, int max_len);
int dlg_value_prepend(uint64_t window, int max_len);
int dlg_value_insert(uint64_t window, int max_len);
int dlg_value_smartinsert(uint64_t window, int max_len);

// Replaces the displayed item in text (DLG_TEXT_CAP bytes) by the value that
// stands for it; text stays when there is none.
void dlg_contents_to_value(ctrlinfo* ci, char* text);
// Replaces a value in text by its displayed item: the item's index, or -1.
int dlg_value_to_contents(ctrlinfo* ci, char* text);
// The value text at index of the control's values list (else contents): 0
// with *out set, or 1.
int index2value(ctrlinfo* ci, int index, const char** out);
// The longest item of the contents list of the control shown by window, or null.
const char* dlg_longest_content(uint64_t window);
// Joins the string elements of array into out (DLG_LIST_MAX + 1 bytes): one
// element bare, several in double quotes; compound quotes where an element
// holds a double quote or a parenthesis. 0, 912 (too long) or 9003 (an
// element holds the closing compound quote and cannot be quoted).
int dlg_quote_list(cls_node* array, char* out);
// The list (an array of strings) named name: a member of resource, else an
// object found by dlg_find_object; null when none.
cls_node* dlg_find_list(const char* name, cls_node* resource);
