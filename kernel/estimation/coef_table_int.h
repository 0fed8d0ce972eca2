// Small print and lookup helpers shared by the coefficient table, the
// maximum-likelihood header and the regression display.
#pragma once

// Whether x is missing (any of . .a ... .z).
bool coef_missing(double x);

// n blanks as a QMRK directive; nothing when n <= 0.
void coef_blanks(int n);

// s as plain text in the text class.
void coef_text(const char* s);

// s as QMRK directives (rules, bars, links) in the text class.
void coef_rule(const char* s);

// s in the text class, its {...} pieces as QMRK directives and the rest as
// plain text.
void coef_text_directives(const char* s);

// s as plain text in the result class.
void coef_result(const char* s);

// x in display format fmt, in the result class.
void coef_number(const char* fmt, double x);

// The value of e(name) when it is a number (missing included).
bool coef_e_number(const char* name, double* value);
