// The value-text language of dialog defaults and member-program arguments:
// c(), e(), r() and s() results, global macros, characteristics, class-system
// values, literals and plain words.
#pragma once

#include <string>

enum { DLG_VALUE_TEXT_MAX = 5399 };  // longest evaluated value text

// The text of c(name), e(name), r(name) or s(name) (kind 'c', 'e', 'r', 's'):
// a number by "%18.0g" without blanks, a macro's text, "matrix" for a matrix;
// empty when there is no such result or the kind is another letter.
std::string dlg_result_text(char kind, const char* name);
// Evaluates a value text (at most DLG_VALUE_TEXT_MAX characters result).
std::string dlg_value_text(const char* text);
// Evaluates a numeric argument: a result reference, "global" name, "class"
// path, "literal" text, or a number. Missing when nothing resolves; *shown
// (may be null) receives the text ("%g" for numbers).
double dlg_numeric_text(const char* text, std::string* shown);
