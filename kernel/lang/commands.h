// Command handlers of the programming language: error, numlist, parse,
// syntax and tokenize. The built-in command table calls them; each reads the
// rest of the line through g_tok and returns a return code.
#pragma once

int cmd_error(int arg);     // error
int cmd_numlist(int arg);   // numlist
int cmd_parse(int arg);     // parse
int cmd_syntax(int arg);    // syntax
int cmd_tokenize(int arg);  // tokenize
