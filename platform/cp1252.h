// Windows-1252, the system's 8-bit text: the one table of its bytes' Unicode
// code points, the way back, and the UTF-8 form of a code point. Every part
// of the program that turns 8-bit text into Unicode, or Unicode into 8-bit
// text, goes through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The code point of a byte. The five bytes the set leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) give the C1 control of the same number.
uint32_t cp1252_to_unicode(unsigned char b);
// False for the five undefined bytes, true for every other byte.
bool cp1252_defined(unsigned char b);
// The byte of a code point, or -1 when the set has none. The C1 controls
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D give their own bytes (the reverse of
// cp1252_to_unicode); the other C1 controls have none.
int cp1252_from_unicode(uint32_t cp);

// Writes the UTF-8 form of cp (at most 0x10FFFF) to out; returns its length,
// 1 to 4.
int cp1252_utf8_put(uint32_t cp, char out[4]);
// The code point of the UTF-8 sequence at s (n bytes available, n > 0):
// returns its length, 1 to 4, or 0 when it is malformed (a stray or
// truncated sequence, an overlong form, a surrogate or beyond 0x10FFFF).
int cp1252_utf8_get(const char* s, size_t n, uint32_t* cp);

// Text in UTF-8, as a terminal or a pipe gives it, as 8-bit text in *out:
// each UTF-8 sequence becomes its character's byte, and a byte that begins
// no well-formed sequence stays as it is (it is taken as 8-bit text already).
// False when a character has no byte: *bad is its code point and *out is
// unfinished.
bool cp1252_from_utf8_text(const char* s, size_t n, std::string* out, uint32_t* bad);

// ---- the system's text: bytes read as characters ----
// Text the system holds is bytes: a well-formed UTF-8 sequence of two to four
// bytes is one character, and every other byte is a character of its own (a
// byte above 0x7F its Windows-1252 character), so that text typed in UTF-8 and
// text from an 8-bit file both show as written. Display columns count these
// characters; storage limits stay in bytes.

// The character at s (n > 0 bytes available): returns its bytes, 1 to 4, and
// its code point in *cp.
int cp1252_text_char(const char* s, size_t n, uint32_t* cp);
// The characters in the n bytes at s.
size_t cp1252_text_length(const char* s, size_t n);
// The bytes that the first chars characters of the n bytes at s take (n when
// there are fewer characters).
size_t cp1252_text_offset(const char* s, size_t n, size_t chars);
// The text in UTF-8: its UTF-8 characters as they are, every other byte as the
// UTF-8 form of its Windows-1252 character.
std::string cp1252_text_to_utf8(const char* s, size_t n);
// The text in Windows-1252: each UTF-8 character as its byte (missing for a
// character the set lacks), every other byte as it is.
std::string cp1252_text_to_8bit(const char* s, size_t n, char missing);
// The text in ISO Latin 1 (what the PostScript fonts re-encoded to it show):
// each character as its byte when its code point is below 256, missing for
// any other (the Windows-1252 letters of bytes 0x80 to 0x9F among them).
std::string cp1252_text_to_latin1(const char* s, size_t n, char missing);
