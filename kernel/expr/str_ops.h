// Byte-string routines shared by the expression language's string functions
// and the matrix language's string built-ins, so both languages give the
// same answers. Characters are bytes; only the ASCII letters have case and
// only the blank (code 32) counts as white space. Routines that change a
// string work in place on a NUL-terminated buffer and never lengthen it.
#pragma once

#include <cstddef>

// 1-based position of the first occurrence of t in s; 0 when s is empty or t
// does not occur, 1 when t is empty.
double expr_strpos(const char* s, const char* t);
// 1-based position of the first byte of s not in set; 0 when s is empty or
// every byte is in set, 1 when set is empty.
double expr_indexnot(const char* s, const char* set);
// Whole-string wildcard match: * any run, ? one byte, \ before \ ? * literal.
bool expr_strmatch(const char* s, const char* pattern);

void expr_strlower(char* s);
void expr_strupper(char* s);
// A letter that starts s or follows a non-letter is raised, the others lowered.
void expr_strproper(char* s);
// Removes leading (left) and/or trailing (right) blanks.
void expr_strtrim(char* s, bool left, bool right);
// Runs of blanks between non-blank bytes become one blank; the leading and
// trailing blanks stay.
void expr_stritrim(char* s);
void expr_strreverse(char* s);

// The soundex code of s into out (at least 5 bytes): "" when s has no ASCII
// letter. nara: H and W do not separate equal digits.
void expr_soundex(const char* s, bool nara, char* out);
// s made a valid name in out (at least EXPR_NAME_BYTES + 1 bytes): cut to 32
// bytes, an underscore before a leading digit when prefix is nonzero, blanks
// and punctuation turned into underscores.
void expr_strtoname(const char* s, double prefix, char* out);

// The first n occurrences of from in s replaced by to (all when n is
// missing; none when n < 1 or from is empty); matches do not overlap. With
// words, only a match that starts s or follows a blank and ends s or is
// followed by a blank counts. With stop (0: none), replacing ends once a
// replacement brings the text to stop bytes or more, and the text is cut to
// stop bytes. Writes the result and its NUL to out unless out is null (out
// holds the text before the cut: s and one more to); returns the result's
// length either way.
size_t expr_substitute(const char* s, const char* from, const char* to, double n, bool words,
                       size_t stop, char* out);

// The text of x by the display format fmt with the decimal comma off (a
// period always separates the decimals), formatted into buf (at least
// FMT_RESULT_BYTES); returns the text after its leading blanks.
const char* expr_number_text(double x, const char* fmt, char* buf);
