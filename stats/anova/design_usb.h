// Saved anova and manova designs as plain numbers and byte strings, for
// Vima's qv_sys_getusb() and qv_sys_putusb(): the scalar fields go into a
// real vector (format, value word, tag, ".", byte order, sizes, the record's
// fields), the arrays and the term chain into four byte strings in this
// machine's byte order. A put checks every term record against the layout
// of its form before it creates anything.
#pragma once

#include <string>
#include <vector>

// The form of a saved object's first tag (14, 16, 18, 19), or -1.
int design_usb_form(int tag);
// Fills R and T from the saved object's data (size bytes, value its value
// word). 0 or 459 (also for an object smaller than its layout).
int design_usb_get(int form, const void* saved, int size, int value, std::vector<double>* R,
                   std::vector<std::string>* T);
// Builds a saved object named name from R and T: 0, 459 (bad vectors or
// chain), 610 (newer format), 9887/9287 (a version-10 buffer given to the
// current anova/manova form, after its message) or 950.
int design_usb_put(int form, const char* name, const std::vector<double>& R,
                   const std::vector<std::string>& T);
