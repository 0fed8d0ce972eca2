// The argument conventions that _gedi and _sedi share: the three delimiter
// sets, tokens with their quotes removed, integers and numbers, the
// not-allowed error, the check that nothing follows, the echo of a line at
// the debug levels 2 and 4, and the editors' preference subcommands.
#pragma once

#include <cstddef>
#include <string>

extern const char GE_SEP_WORD[];    // the interpreter's standard set
extern const char GE_SEP_NUMBER[];  // the standard set without - and +
extern const char GE_SEP_NAME[];    // blank \ " ' ` : ; , = { }: paths stay whole

// One token.
struct ge_tok {
    std::string text;  // quotes removed
    bool present;      // false when the line had ended
};

// The next token of g_tok's line.
ge_tok ge_next(const char* seps);
// "%s not allowed" with the token in the error class: 101.
int ge_not_allowed(const std::string& token);
// Nothing may follow: 0, or the standard syntax parser's message and code.
int ge_check_rest();
// An integer token (digits with an optional sign; with the word set a sign is
// a token of its own): true and *out truncated to the int range.
bool ge_read_int(const char* seps, int* out, std::string* as_read);
// An integer text: true and *out truncated to the int range.
bool ge_int_text(const std::string& text, int* out);
// A numeric token ("." and the other missing values accepted): true and *out.
bool ge_read_number(const char* seps, double* out, std::string* as_read);
// A number truncated toward zero into the int range.
int ge_trunc(double x);
// A level of 0 to max given as digits only (empty is 0): true and *level.
bool ge_read_level(const std::string& text, int max, int* level);
// Prints the whole command line in the command class at the debug levels 2 and 4.
void ge_echo_line(int debug);
// pref <group> <key> <value> and prefclear <group> [<key>] under the section
// prefix ("gedi_" or "sedi_"): 0, 1 beyond the length limits, or the store's code.
int ge_pref(const char* prefix);
int ge_prefclear(const char* prefix);
// An object path that names nothing (only dots): extent and toolbar refuse it;
// any other path is kept as given, whether it resolves or not.
bool ge_path_names_nothing(const std::string& path);
// A path of the object browser: "." (no object) or a path that resolves to an object.
bool ge_browser_path_ok(const std::string& path);
// Copies text into a field of cap bytes: false (nothing copied) when it does not fit.
bool ge_copy_field(char* field, size_t cap, const std::string& text);
