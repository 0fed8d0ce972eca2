// Texts from data (value labels, notes ...) written into a do-file so that
// running the file gives back exactly those bytes and runs nothing else.
//
// A do-file line is macro-expanded before it is read: '$' and '`' start a
// macro unless a backslash precedes them, and a backslash before a backslash
// that precedes them is taken away too. The reader then ends a compound
// quote at the first "' and opens another at each `"; a line ends at CR or
// LF, and the do-file reader turns a tab into blanks.
#pragma once

#include <string>
#include <vector>

// Whether the text comes back whole from compound quotes with '$' and '`'
// escaped: no control byte (tab, CR and LF among them) or DEL, no "' or `",
// no '`' at its end (it would open a quote with the closing "'), and no
// backslash before a backslash, '$' or '`'.
bool cmdtext_quotable(const char* text);
// The text in compound quotes, '$' and '`' escaped with a backslash: for a
// text that cmdtext_quotable accepts.
std::string cmdtext_compound(const char* text);
// Any text as string expressions of Vima whose sum (+, in order) is the text:
// the plain runs in double quotes, each run of the other bytes (control
// bytes, DEL, '"', '\'', '$', '`' and '\\') as char((b1, b2, ...)). Each
// expression has at most CMDTEXT_VIMA_TOKENS tokens, within what Vima
// compiles in one expression; none holds a byte that macro expansion or a
// line end acts on. One "" for an empty text.
enum { CMDTEXT_VIMA_TOKENS = 300 };
std::vector<std::string> cmdtext_vima_pieces(const char* text);
