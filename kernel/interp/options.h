// Option readers: a handler asks for each option it knows; the reader finds
// it by minimum abbreviation among the options not yet taken, reads its
// argument, marks it taken and returns the value. parse_opts_unused then
// reports the first option nobody took.
#pragma once

#include <cstdint>

#include "kernel/interp/tokenizer.h"

enum {
    PARSE_MAX_OPTS = 70,  // options one command line may hold
    OPT_TAKEN = 1,        // mark bit: taken by a reader
    OPT_MATCHED = 2,      // mark bit: matched by name
    LEVEL_TEXT_BYTES = 80 // buffer for a level() argument
};

// Weight type codes.
enum { WGT_NONE = 0, WGT_AWEIGHT = 1, WGT_FWEIGHT = 2, WGT_PWEIGHT = 4, WGT_IWEIGHT = 8 };

// The part of a command's parse result that the option readers use. The
// standard syntax parser fills it and adds the rest of its parse context.
struct parse_ctx {
    const char* opt_pos[PARSE_MAX_OPTS];  // where each option word begins in the command line
    int32_t opt_count;                    // number of options recorded
    uint8_t opt_marks[PARSE_MAX_OPTS];    // per option: OPT_TAKEN and OPT_MATCHED bits
    uint8_t options_elem;                 // 3: options refused, else allowed
    uint8_t exp_given;                    // =exp or a weight expression was typed
    uint8_t weight_type;                  // effective weight type code (0 none or not settled)
    uint8_t weight_type_base;             // weight type as the keyword or the default set it
    uint8_t old_weight;                   // =exp was taken as an old-style weight
};

extern parse_ctx g_parse;      // the shared context of the current command
extern int parse_opt_last;     // 1 + index of the option the last search found, or 0
extern double parse_cur_level; // confidence level of the command being run

// Word separator set: the standard set without - and +, so signs stay with numbers.
extern const char PARSE_SEP_WORD[];

// Records the options after a "," that tok has just read (clears the marks):
// option words up to the line end or a second ","; a "(" argument is skipped
// whole. 0, 100 (")" required), 198 (unmatched quote) or 1003 (over 70).
int parse_options(parse_ctx* ctx, tok_state* tok);
// Skips from after "(" to after the matching ")": 0, 100 or 198 with message.
int parse_skip_parens(tok_state* tok);
// Option list of a text: ctx cleared, tok pointed at text; when the first
// token is "," the options are recorded, any other token is an unread rest
// and gives 198 ("invalid '<token>'"). Used until the standard parser lands.
int parse_options_only(parse_ctx* ctx, tok_state* tok, const char* text);

int parse_opt_find(tok_state* tok, parse_ctx* ctx, const char* name, int min, int want_arg);
int parse_opt_find_nocase(tok_state* tok, parse_ctx* ctx, const char* name, int min, int want_arg);
int parse_opt_flag(tok_state* tok, parse_ctx* ctx, const char* name, int min, int dflt);
int parse_opt_flag_shared(const char* name, int min);
int parse_opt_int(tok_state* tok, parse_ctx* ctx, const char* name, int min, int dflt);
// Words of the argument joined by single blanks into buf (empty when absent or wrong).
char* parse_opt_text(int min, const char* name, tok_state* tok, parse_ctx* ctx, char* buf,
                     int size, int max_words);
// The argument text as typed (empty when absent or not shorter than size).
char* parse_opt_text_short(int min, const char* name, tok_state* tok, parse_ctx* ctx, char* buf,
                           int size);
// Numbers of the argument ("1,2,3") into out: how many were read, 0 on error.
int parse_opt_numbers(tok_state* tok, parse_ctx* ctx, const char* name, int min, double* out,
                      int count, int exact);
// saving(file[, replace]) (saving set) or using(file): 0 absent, 1 file, 2 file and replace.
int parse_opt_saving(int min, tok_state* tok, parse_ctx* ctx, char* buf, int saving);
// level(#) on the shared context: sets parse_cur_level (the level setting when absent).
int parse_opt_level(const char* name, parse_ctx* ctx, int min);
void parse_opts_clear(parse_ctx* ctx);
// 0, or 198 after reporting "option <word> not allowed" / "option <word>() incorrectly specified".
int parse_opts_unused(tok_state* tok, parse_ctx* ctx);

// Range checks: 0 inside the closed interval, else "<name> must be between lo and hi" and 198.
int parse_check_int_range(int value, const char* name, int hi, int lo);
int parse_check_real_range(double value, double lo, double hi, const char* name);

// Confidence levels: a level text to its value (return code; messages when report).
int parse_level(const char* text, double* out, int report);
// Formats a level: "%6.2f" without trailing fraction zeros (95, 99.5, 95.05); out >= 34 bytes.
char* fmt_level(double value, char* out);

// Weights: settles a defaulted weight type and prints the "weights assumed" note.
void parse_weight_note(parse_ctx* ctx, int default_type);
// 1 when the effective weight is an aweight (settling a defaulted type as aweight).
int parse_weight_scale(parse_ctx* ctx, int min);
// Keyword of a weight type code: aweight, fweight, iweight or pweight.
const char* weight_type_name(int code);
