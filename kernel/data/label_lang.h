// Label languages: the variable labels, value-label assignments and dataset
// label of a dataset kept in several languages. The current language's labels
// are the live ones (variable table and dataset label); every other language
// is parked in characteristics, so languages travel with the dataset:
//   _dta[_lang_c]            name of the current language
//   _dta[_lang_list]         all language names, blank-separated
//   var[_lang_v_NAME]        the variable's label in parked language NAME
//   var[_lang_l_NAME]        its value-label name in NAME
//   _dta[_lang_v_NAME]       the dataset label in NAME
#pragma once

enum {
    LANG_NAME_MAX = 24,   // longest language name
    LANG_MAX = 100,       // most languages of one dataset
    LANG_NAME_BYTES = 33, // room for a name (a valid name has at most 32 characters)
    LANG_CHAR_BYTES = 41  // room for "_lang_v_" followed by a name
};

// The language names of one dataset, in list or sorted order.
struct lang_names {
    int count;                               // names in use
    char name[LANG_MAX][LANG_NAME_BYTES];    // the names
};

// 0 for a valid language name; else 198, after "<name> invalid name" when noisy.
int lang_name_check(const char* name, int noisy);
// Sets _dta[_lang_c] and _dta[_lang_list] to "default" when either is missing.
void lang_ensure();
// The current language (after the repair rules) into dest (LANG_NAME_BYTES).
char* lang_current(char* dest);
bool lang_is_current(const char* name);
// The first language of the sorted list other than name into dest; false when there is none.
bool lang_other(char* dest, const char* name);
// The valid names among the first LANG_MAX words of _dta[_lang_list], in list order.
int lang_parse_list(lang_names* out);
// The same, sorted ascending by bytes.
int lang_list_sorted(lang_names* out);
// The names joined by single blanks into dest, "default" when there are none.
char* lang_join(char* dest, const lang_names* names);
int lang_index(const lang_names* names, const char* name);
bool lang_exists(const char* name);
// Adds the name to the list (sorted, the name appended) and writes it back:
// 0, or 1000 when LANG_MAX languages exist (nothing printed). Nothing when present.
int lang_add(const char* name);
// Removes the name from the list and writes it back; whether it was there.
bool lang_remove(const char* name);
// Replaces old_name by new_name in the list, keeping the list order.
void lang_rename_in_list(const char* old_name, const char* new_name);
// The characteristic names "_lang_v_" + language and "_lang_l_" + language
// into dest (LANG_CHAR_BYTES).
char* lang_v_charname(char* dest, const char* language);
char* lang_l_charname(char* dest, const char* language);

// Parks the live labels under language: 0, or 950 when memory runs out.
int lang_store(const char* language);
// Makes the labels parked under language the live ones (the parked copies stay).
void lang_restore(const char* language);
// Deletes the labels parked under language.
void lang_drop_stored(const char* language);
// Removes every variable label, value-label name and the dataset label; the
// value labels themselves stay.
void labels_clear_all();

// The actions of `label language`; each returns a return code.
int lang_report();
int lang_new(const char* name, int copy);
int lang_rename(const char* name);
int lang_delete(const char* name);
int lang_select(const char* name);
// Records name as the current language in _dta[_lang_c]; 0 or 950.
int lang_note_current(const char* name);
