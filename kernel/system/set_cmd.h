// The `set` command's shared value parsers, recording routines and messages,
// used by the rows of the setting tables and by other settings (the
// translator settings). Every parser reads from the global tokenizer g_tok.
#pragma once

#include <cstdint>

// Flags of set_parse_int.
enum {
    SET_INT_REST_EMPTY = 1,  // the rest of the line must hold nothing, not even options
    SET_INT_NEGATIVE = 2,    // negative values allowed
    SET_INT_ZERO = 8,        // zero allowed
    SET_INT_NO16 = 16        // no 16-bit ceiling (the ceiling applies only with a destination)
};

// Longest text word (the text rows): a word of this length or more gives 198.
enum { SET_TEXT_WORD_MAX = 499 };

// "on" (1) or "off" (0) into *dest. No word: "on or off required" (100);
// another word: the found-where message (198). With rest_empty the rest of the
// line must hold nothing.
int set_parse_onoff(uint8_t* dest, int rest_empty);
// An integer word; *value receives it, and *dest too when dest is not null
// (only then the 16-bit ceiling applies: 32767 and up give 1000).
int set_parse_int(int* dest, int flags, int* value);
// An integer word (no sign or zero restrictions); 198 with the found-where
// message naming "number".
int set_parse_number(int* value);
// The text word of the text settings into dest (size bytes); no word gives
// the empty text, a leading double quote is dropped. 198 when too long.
int set_parse_text(char* dest, int size);
// The rest of the line: nothing (0), or the message and its code.
int set_rest_empty();
// The rest of the line as options, only `permanently` (perm, minimum 4) allowed.
int set_perm_check(int* perm);
// The same with `once` also allowed; both together give 198.
int set_once_check(int* perm, int* once);
// 0 when lo <= value <= hi, else "<name> must be between lo and hi" and 198.
int set_range(int value, const char* name, int lo, int hi);

// Recording in the preference store (section set_w unless named otherwise).
// Each prints "({cmd:set NAME} preference recorded)" after a successful write;
// a failed write is reported and gives its nonzero code.
int set_record_pref(int value, const char* name);
int set_record_pref_uint(uint32_t value, const char* name);
int set_record_pref_text(const char* text, const char* key, const char* name);
// The preference-recorded line alone.
void set_echo_recorded(const char* name);
// set_onoff without options but `permanently`; records with it.
int set_onoff_perm(const char* name, uint8_t* dest);
// on/off, always recorded (nothing else on the line is read).
int set_onoff_recorded(const char* name, uint8_t* dest);

// Messages of the no-effect names; 0.
int set_msg_obsolete(const char* name);
int set_msg_irrelevant(const char* name);
// The frozen-setting message; 791.
int set_frozen_message(const char* name);
