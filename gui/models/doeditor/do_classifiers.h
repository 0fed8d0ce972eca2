// The four classifiers the Do-file Editor hands to the lexer: whether a word
// before "(" is a Vima built-in, a function of the expression language, one
// of its variadic functions or one of its scalar-of-matrix functions.
#pragma once

bool gui_lex_is_vima_builtin(const char* word);
bool gui_lex_is_expr_function(const char* word);
bool gui_lex_is_varargs_function(const char* word);
bool gui_lex_is_matrix_function(const char* word);
// Fills the lexer's slots 0 to 3 with them.
void gui_lex_install_classifiers();
