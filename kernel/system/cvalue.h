// c() values as the expression compiler reads them.
#pragma once

enum { CVALUE_NUMBER = 1, CVALUE_TEXT = 2 };
enum { CVALUE_TEXT_BYTES = 245 };  // a text value and its terminator

// CVALUE_NUMBER with *number, CVALUE_TEXT with text (CVALUE_TEXT_BYTES bytes),
// any other value when c(name) is undefined.
int cret_value(const char* name, double* number, char* text);
