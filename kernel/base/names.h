// Names, reserved words and number texts: the checks every part of the
// interpreter applies to user-supplied words.
#pragma once

enum { NAME_MAX_LEN = 32 };  // longest valid name

// 1 when word is an abbreviation of name at least min characters long (a
// prefix of it, or the whole name); the _nocase form ignores ASCII case.
int name_abbrev_match(const char* word, const char* name, int min);
int name_abbrev_match_nocase(const char* word, const char* name, int min);

// Codes of parse_is_integer, str_decimal_shape and str_number_form.
enum {
    NUM_SHAPE_OK = 0,        // a whole number (decimal form for str_number_form)
    NUM_SHAPE_TRAILING = 1,  // a number followed by other text (hex form for str_number_form)
    NUM_SHAPE_NONE = 2       // not a number
};

// 0 for a valid name; else rc_invalid_name(text) when report is set, or 198 silently.
int name_check(const char* text, int report);
// Prints "<text> invalid name" (or "nothing found where name expected" for an
// empty text) in the error class; returns 198.
int rc_invalid_name(const char* text);
// 0, or " invalid name (reserved word)" and 198 for a reserved name (_n, byte ...).
int name_check_reserved(const char* text);
// 0, or the same message and 198 for a reserved name or a syntax word (if, using ...).
int name_is_reserved(const char* text);
// 0, or 198 without a message for a word of either reserved list.
int name_reserved_rc(const char* text);
// True when word ends a varlist: with, using, if, in, %, = or ",".
bool name_is_syntax_word(const char* word);
// Forms the stored name of a local macro: out (NAME_MAX_LEN + 2 bytes) receives
// "_" followed by name; return code (198 with its message on failure).
int local_macro_name(char* out, const char* name);

// 0 optionally signed digits, 1 digits followed by other text, 2 not a number.
int parse_is_integer(const char* text);
// 0 a whole decimal number, 1 a number followed by other text or a bad
// exponent, 2 no digits. *exp_pos (may be null) receives the offset of a D or
// d exponent letter, or -1.
int str_decimal_shape(const char* text, int* exp_pos);
// 0 decimal number, 1 hexadecimal floating form, 2 neither.
int str_number_form(const char* text, int* exp_pos);
// Converts the hexadecimal floating form exactly: 0 and *out, or 198 when the
// text does not have the form.
int str_hexfloat_to_double(const char* text, double* out);
// Value of a hexadecimal digit (either case); -1 for any other character.
int hex_digit_value(int c);

// 0 when name is not a built-in class member name; else 198, printing
// "<name> invalid member variable identifier" (or "object") when report is set.
// is_member: 1 for a member variable name (the word new counts only then).
int cls_is_builtin_member(int is_member, const char* name, int report);
