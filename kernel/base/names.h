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

// True for a valid name: 1-32 characters, a letter or underscore first, none
// of the special characters. (kernel/output/name_report.h checks with messages.)
bool name_valid(const char* text);
// True for a reserved name (_n, byte ...).
bool name_is_reserved_name(const char* text);
// 0, or 198 without a message for a word of either reserved list.
int name_reserved_rc(const char* text);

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

// True when name is a built-in class member name; is_member: 1 for a member
// variable name (the word new counts only then).
bool cls_builtin_member(int is_member, const char* name);
