// Text routines of the evaluator that live beside its numeric functions.
#pragma once

// plural(n, word, rule): the word when n is exactly 1 or -1; otherwise the
// rule (null: "+s") decides: "+text" appends text, "-text" removes text from
// the end of the word when the word ends with it, any other rule replaces the
// word. dest holds EXPR_STR_SLOT bytes and may be the word or the rule.
void expr_plural(char* dest, double n, const char* word, const char* rule);
