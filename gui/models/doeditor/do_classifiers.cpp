/*
 * Answers, for a word standing before an opening parenthesis, which family of functions it belongs
 * to. Two tests ask the built-in table and the expression engine, the other two search fixed
 * lists, and the installer hands all four to the lexer.
 */
#include "gui/models/doeditor/do_classifiers.h"

#include <cstring>

#include "gui/models/doeditor/do_lexer.h"
#include "kernel/expr/expr.h"
#include "vima/builtins/builtin_table.h"

namespace {

// The list must end with a null pointer, which stops the loop; case counts.
bool word_in(const char* word, const char* const* names)
{
    for (; *names; names++)
        if (std::strcmp(word, *names) == 0) return true;
    return false;
}

}  // namespace

bool gui_lex_is_vima_builtin(const char* word) { return vb_builtin_find(word) != nullptr; }

bool gui_lex_is_expr_function(const char* word) { return expr_is_function_name(word); }

bool gui_lex_is_varargs_function(const char* word)
{
    static const char* const names[] = {"recode", "irecode", "max", "min", "round", nullptr};
    return word_in(word, names);
}

bool gui_lex_is_matrix_function(const char* word)
{
    static const char* const names[] = {"trace", "det", "rowsof", "colsof", "diag0cnt",
                                        "matmissing", "issym", "issymmetric", nullptr};
    return word_in(word, names);
}

void gui_lex_install_classifiers()
{
    // Slot order is precedence: the lexer takes the first that accepts, so a word accepted by
    // slots 1 and 2 gets slot 1's style.
    do_lexer_set_classifier(0, gui_lex_is_vima_builtin);
    do_lexer_set_classifier(1, gui_lex_is_expr_function);
    do_lexer_set_classifier(2, gui_lex_is_varargs_function);
    do_lexer_set_classifier(3, gui_lex_is_matrix_function);
}
