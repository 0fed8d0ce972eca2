// Dialog file parser: reads a .dlg file and the .idlg files it includes,
// statement by statement, into a dialog resource.
#pragma once

#include "dialogs/dlg_resource.h"
#include "kernel/base/tokenizer.h"

// Parses the file named res->fname along the ado-path into res; 0 or a
// return code, after which res holds complete records only (on failure none).
int dlg_parse_file(dlg_resource* res);

// Reads the four words of a position with tok into *out and makes them the
// previous position; 0 or 198. lookup (may be null) gives a DEFINEd value.
int dlg_read_position(tok_state* tok, dlg_position* out,
                      const char* (*lookup)(const char* name));

// The control statement word of a type ("CHECKBOX" ...); the dump and tests use it.
int dlg_statement_type(const char* word);

// Helpers shared with the control statements (dlg_parse_controls.cpp).
struct parse_ctx;
// Reads a name word with the standard separators; 0 or 198.
int dlg_read_name(tok_state* tok, std::string* out);
// A text option: the words and quoted strings of its argument joined by one
// blank, quotes removed; absent gives "". A text longer than cap, or with more
// than max_words pieces, marks the option incorrectly specified.
std::string dlg_opt_text(tok_state* tok, parse_ctx* ctx, const char* name, int min, int cap,
                         int max_words = 1 << 30);
// Reads ", options" that end a statement into ctx (tok at the rest of the
// line): 0, or the parser's code (if, in, weights: 101).
int dlg_read_options(tok_state* tok, parse_ctx* ctx);
// Reports the first option nobody took: 0 or 198.
int dlg_options_done(tok_state* tok, parse_ctx* ctx);
// Parses one control statement of a DIALOG block (tok after its first word).
int dlg_parse_control(int type, tok_state* tok, dlg_control* out,
                      const char* (*lookup)(const char* name));
