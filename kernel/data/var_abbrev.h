// Variable names against the current dataset: wildcard matching and the
// shortest display form of a name that still identifies one variable.
#pragma once

// True when name[0..nlen) matches pattern[0..plen) (* any run, ? one
// character); the estimation-sample marker "(e)" never matches.
bool var_glob_match(const char* pattern, int plen, const char* name, int nlen);
// Display form of name in at most n characters (n clamped to 5..32) that still
// identifies one variable; a shared 33-byte buffer overwritten by the next call.
const char* var_name_abbrev(const char* name, int n);
