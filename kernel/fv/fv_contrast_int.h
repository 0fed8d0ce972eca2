// Messages shared by the contrast records and the reader of user-defined
// contrasts.
#pragma once

#include <string>
#include <vector>

struct fv_fvar;
struct fv_iterm;

// Prints text as an error line.
void fv_con_say(const std::string& text);
// Prints text as an error line; rc.
int fv_con_fail(const std::string& text, int rc);
// "invalid interaction specification;" then text; 198.
int fv_con_fail_inter(const std::string& text);
// The coding-operator conflict of a factor variable; 198.
int fv_con_coding_conflict(const char* name);
// A user-defined contrast beside contrast operators; 198.
int fv_con_with_operators();
// Whether a contrast code is one of the operator codings.
bool fv_con_operator_coded(int code);

// The vectors of user-defined contrasts that a term carries through the
// parser before it is interned: for one factor position, the number of
// factor components they span, their count and their block (each vector its
// length, then its elements).
struct fv_ucon_block {
    int span = 0;
    int count = 0;
    std::vector<double> vals;
};

// Reads the term part of "{term numbers}" at start (the "{"): *term_end is
// where the numbers begin, *term the term text, *inter whether it joins
// names with "#". 0, or 198/103 after the message.
int fv_user_contrast_term(const char* start, const char** term_end, std::string* term, bool* inter);
// Reads the numbers of "{term numbers}" (start at the "{", term_end from
// fv_user_contrast_term) after checking that the braces of the rest of the
// text balance; *close is the closing "}". 0, or 198 after the message.
int fv_user_contrast_values(const char* start, const char* term_end, std::vector<double>* values,
                            const char** close);
// The vectors of two terms that meet on one factor position: into takes
// from's vectors; both holding vectors of different spans fails with the
// conflicting-contrasts message (198).
int fv_ucon_join(fv_ucon_block* into, const fv_ucon_block& from);
// Attaches a parsed term's vectors to its factor variable (code 0 or 14,
// else the coding-operator conflict). 0, 198 or 950.
int fv_fvar_user_contrasts_add(fv_fvar* f, int level, const fv_ucon_block& block);
// Attaches a parsed interaction's vectors (one block per factor position)
// to its record. When the record existed before, the two sides combine:
// vectors of different spans on one position conflict, and vectors on one
// side only may not meet operator contrasts of the other side's components
// in their span (new_codes: the contrast codes the parsed term wrote per
// factor position). 0, 198 or 950; nothing is attached on failure.
int fv_iterm_user_contrasts_add(fv_iterm* it, int level, bool existed,
                                const std::vector<fv_ucon_block>& blocks,
                                const std::vector<int>& new_codes);
