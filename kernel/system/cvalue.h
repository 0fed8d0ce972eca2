// c() values: the read-only window onto settings, limits, constants, the
// current dataset and the clock, each under a fixed name.
#pragma once

enum { CVALUE_NUMBER = 1, CVALUE_TEXT = 2 };
enum { CVALUE_TEXT_BYTES = 245 };  // a text value and its terminator, as expressions take it
enum { CRET_MAX_OPTIONS = 70 };    // c(maxoptions): the options one command line may hold

// CVALUE_NUMBER with *number, CVALUE_TEXT with text (CVALUE_TEXT_BYTES bytes,
// a longer text cut), 0 when c(name) is undefined. *number starts at 0 and
// text empty.
int cret_value(const char* name, double* number, char* text);
// The same with the whole text: *text points at a constant, a setting or the
// lookup's shared buffer, valid until the next lookup.
int cret_lookup(const char* name, double* number, const char** text);
// c(name) as text into out (size bytes): numbers by "%18.0g" ("%11.0g" for
// version and orvex_version) without blanks; a text whole when size is the
// macro length limit, otherwise cut to size - 3 characters and ".." when it
// is longer than size - 1; empty for an unknown name.
void cret_version_value(char* out, int size, const char* name);
// Lists the c() values by group as `creturn list` does (the debug group only
// under set debug); the pending Break code.
int cret_list();
