// How the Do-file Editor holds and shows a document's text. The document is
// its file's bytes, read and written as they are: text is UTF-8, as in the
// rest of the program, so what the user types goes in as UTF-8, and a byte
// that begins no well-formed UTF-8 sequence (a file written in an 8-bit
// code page) stays in the document unchanged and is saved back as it was.
#pragma once

#include <string>

// The UTF-8 text the editor shows, marked, for a byte of 0x80 or above that
// is not part of a UTF-8 sequence: its Windows-1252 character, as the
// Results window shows such a byte. Empty for the bytes that set leaves
// undefined and for bytes below 0x80 (the editing component then shows
// the byte's number).
std::string doedit_stray_byte_text(unsigned char b);
