// Element copies that may go through the dataset: each copies element (k, l)
// of the source to element (i, j) of the target, reading or writing a view's
// cell through the dataset. 0, or the code stored in the error slot.
#pragma once

struct value_object;

// Real to real (arrays or views on either side).
int vb_copy_real_dispatch(value_object* t, int i, int j, value_object* s, int k, int l);
// String to string (arrays or string views on either side).
int vb_copy_string_dispatch(value_object* t, int i, int j, value_object* s, int k, int l);
// Real element or real view cell into a complex array.
int vb_copy_to_complex_dispatch(value_object* t, int i, int j, value_object* s, int k, int l);
