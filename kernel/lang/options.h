// Option readers: a handler asks for each option it knows; the reader finds
// it by minimum abbreviation among the options not yet taken, reads its
// argument, marks it taken and returns the value. parse_opts_unused then
// reports the first option nobody took.
#pragma once

#include <cstdint>

#include "kernel/base/convert.h"
#include "kernel/lang/parse.h"
#include "kernel/base/tokenizer.h"

enum {
    LEVEL_TEXT_BYTES = 80 // buffer for a level() argument
};

extern int parse_opt_last;     // 1 + index of the option the last search found, or 0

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
// level(#) on the shared context: sets parse_cur_level (kernel/base/parse_ctx.h;
// the level setting when absent).
int parse_opt_level(const char* name, parse_ctx* ctx, int min);
// Existing variables of the argument into out (at most limit): how many, 0
// when absent or wrong.
int parse_opt_newvar(tok_state* tok, parse_ctx* ctx, const char* name, int min, int32_t* out,
                     int limit);
void parse_opts_clear(parse_ctx* ctx);
// 0, or 198 after reporting "option <word> not allowed" / "option <word>() incorrectly specified".
int parse_opts_unused(tok_state* tok, parse_ctx* ctx);

// Range checks: 0 inside the closed interval, else "<name> must be between lo and hi" and 198.
int parse_check_int_range(int value, const char* name, int hi, int lo);
int parse_check_real_range(double value, double lo, double hi, const char* name);

// Confidence levels: a level text to its value (return code; messages when report).
int parse_level(const char* text, double* out, int report);
// (fmt_level, the text of a level, is a conversion of kernel/base/convert.h.)

// Weights: settles a defaulted weight type and prints the "weights assumed" note.
void parse_weight_note(parse_ctx* ctx, int default_type);
// 1 when the effective weight is an aweight (settling a defaulted type as aweight).
int parse_weight_scale(parse_ctx* ctx, int min);
// Keyword of a weight type code: aweight, fweight, iweight or pweight.
const char* weight_type_name(int code);
