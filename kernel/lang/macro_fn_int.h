// Internal interface of the extended macro function files: the handler
// signature, the argument readers they share and the handlers that live in
// the second file.
#pragma once

#include <string>

struct tok_state;

// A function's handler: reads its arguments at ts (after the function word),
// writes its result into out (cap bytes, the macro length limit). Return code.
typedef int (*mfn_handler)(tok_state* ts, char* out, int cap, int arg);

// 0 when nothing but blanks is left at ts, else 198 after its message.
int mfn_end(tok_state* ts);
// Reads a string argument: a text in double or compound quotes (quotes
// removed) or a word up to the next blank or comma. *quoted tells which (may
// be null). 0, or 198 (message) when there is none or a quote is not closed.
int mfn_string(tok_state* ts, std::string* out, bool* quoted);
// Copies text into out, cut to cap - 1 characters.
void mfn_put(char* out, int cap, const char* text, size_t len);
inline void mfn_put(char* out, int cap, const std::string& s) { mfn_put(out, cap, s.data(), s.size()); }

// One option after a comma: a flag, or with arg set an option with its text in parentheses.
struct mfn_opt {
    const char* name;   // option word
    int min;            // minimum abbreviation (0: the whole word)
    bool* given;        // set when the option is present
    std::string* arg;   // the text inside the parentheses, trimmed; null for a flag
};
// Reads `[, options]` to the end of the text. 0, or 198 after "option ... not
// allowed" or "option ...() incorrectly specified".
int mfn_options(tok_state* ts, const mfn_opt* opts, int n);

// The clear refusal of a function whose service this build does not have: 199.
int mfn_not_built(const char* name);

// Handlers of macro_fn_sys.cpp.
int mfn_dir(tok_state* ts, char* out, int cap, int arg);
int mfn_sysdir(tok_state* ts, char* out, int cap, int arg);
int mfn_adosubdir(tok_state* ts, char* out, int cap, int arg);
int mfn_properties(tok_state* ts, char* out, int cap, int arg);
int mfn_permname(tok_state* ts, char* out, int cap, int arg);
int mfn_constraint(tok_state* ts, char* out, int cap, int arg);
int mfn_all(tok_state* ts, char* out, int cap, int arg);
int mfn_results(tok_state* ts, char* out, int cap, int arg);
int mfn_pwd(tok_state* ts, char* out, int cap, int arg);
int mfn_environment(tok_state* ts, char* out, int cap, int arg);
int mfn_tempname(tok_state* ts, char* out, int cap, int arg);
