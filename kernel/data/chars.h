// Characteristics: named texts owner[name] attached to the dataset ("_dta")
// or to a variable, kept as named objects of kind 17 whose object name is the
// owner. Notes are the characteristics note0 (their count) and note1, note2...
// While merge or append reads a using file, its characteristics are staged
// under kinds 41 (notes) and 42 (others) until they are moved or discarded.
#pragma once

#include <cstdint>

#include "kernel/base/tokenizer.h"

enum {
    CHAR_NAME_BYTES = 33,     // the name field before the text
    CHAR_TEXT_MAX = 67783,    // longest text kept
    CHAR_STAGE_NOTES = 41,    // staging kind of a using file's notes
    CHAR_STAGE_OTHER = 42,    // staging kind of its other characteristics
    CHAR_NOTES_MAX = 9999     // highest note number
};

// Separators of an owner token: the command set without the tilde.
extern const char char_sep_owner[];

// Deletes owner[name], then stores text (cut to CHAR_TEXT_MAX) unless it is
// absent or empty; 0 or 950.
int char_set(const char* owner, const char* name, const char* text);
// The text of owner[name] and its length (the object's value word is the
// length + 1), or none and 0. The 33-byte name field lies just before the text.
const char* char_find(const char* owner, const char* name, int* len);
// Copies at most size - 1 characters of the text (empty when undefined).
char* char_get(const char* name, char* dest, int size, const char* owner);
// The whole text (empty when undefined).
const char* char_text(const char* name, const char* owner);
// Walks characteristics in store order (newest first). With an owner, the
// next one of that owner; without, the next of any owner, whose name goes to
// owner_out. Copies the name and, when text_out is given, the whole text.
// Give back the result as prev; none at the end.
void* char_get_next(void* prev, char* owner_out, const char* owner, char* name_out,
                    char* text_out);
// Deletes every characteristic and the variable label of owner; with none,
// every characteristic and every variable label.
void char_drop_owner(const char* owner);
// Parses owner[name]; 0 or a return code after its message.
int char_parse_ref(char* owner_out, tok_state* ts, char* name_out, int owner_optional,
                   int empty_ok);
// A variable of the data in memory by exact name or unique abbreviation (~
// matching any characters); the index, or minus a code after its message.
int char_var_index(const char* word);
// Gives every characteristic of from to to; 0 or 110 (message) when to has
// one of the same name and replace is not set.
int char_rename_owner(const char* from, const char* to, int replace);

// Staging for merge and append.
void char_load(const char* owner, const char* name, const char* text);
void char_merge_copy(int failure, int keep_notes);
void notes_count(const char* owner);
bool notes_is_new(int n, const char* owner, const char* text);
bool char_is_note_name(const char* name);
// The data (name field, then text) of the object of that kind, owner and name.
char* char_find_kind(int kind, const char* owner, const char* name);
void char_stage(const char* owner, const char* name, const char* text, int kind);

// Listing.
int char_list_owner(const char* owner);
int char_print_line(const char* owner, const char* name, const char* text);

// The value of the `char` extended macro function from the words at ts into
// dest (cap bytes); 0 or a return code.
int char_macro_value(tok_state* ts, char* dest, int cap);
inline int char_macro_fn(tok_state* ts, char* dest, int cap) { return char_macro_value(ts, dest, cap); }
