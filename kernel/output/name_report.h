// Names checked with their error messages: the reporting forms of the checks
// in kernel/base/names.h. Each prints in the error class and returns 198 when
// the name fails.
#pragma once

// 0 for a valid name; else rc_invalid_name(text) when report is set, or 198 silently.
int name_check(const char* text, int report);
// Prints "<text> invalid name" (or "nothing found where name expected" for an
// empty text) in the error class; returns 198.
int rc_invalid_name(const char* text);
// 0, or " invalid name (reserved word)" and 198 for a reserved name (_n, byte ...).
int name_check_reserved(const char* text);
// 0, or the same message and 198 for a reserved name or a syntax word (if, using ...).
int name_is_reserved(const char* text);
// Forms the stored name of a local macro: out (NAME_MAX_LEN + 2 bytes) receives
// "_" followed by name; return code (198 with its message on failure).
int local_macro_name(char* out, const char* name);
// 0 when name is not a built-in class member name; else 198, printing
// "<name> invalid member variable identifier" (or "object") when report is set.
// is_member: 1 for a member variable name (the word new counts only then).
int cls_is_builtin_member(int is_member, const char* name, int report);
