// The two built-in word lists of the command-language lexer: list 0 the
// command words (coloured as commands), list 1 the function names (coloured
// as functions before "("). They are constants; each is one text of words
// separated by a blank, with a blank after the last word, as the editing
// component takes them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

extern const char do_keywords_commands[];   // list 0
extern const char do_keywords_functions[];  // list 1

enum { DO_KEYWORD_LISTS = 2, DO_KEYWORD_COMPARE = 999 };  // lists; bytes of a word compared

// The text of list n (0 or 1), null for any other n.
const char* do_keywords_text(int list);
// The words of list n in the order of its text.
std::vector<std::string_view> do_keywords_words(int list);
// Whether the first DO_KEYWORD_COMPARE bytes of word (len bytes) equal a word
// of list n, exactly (case counts).
bool do_keywords_has(int list, const char* word, size_t len);
