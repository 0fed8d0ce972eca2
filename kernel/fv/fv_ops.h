// Factor-variable operator prefixes.
//
// A variable reference in a factor-variable varlist, and the name part of a
// matrix stripe element, may carry an operator prefix: factor operators
// (i.x, c.x, o.x), base levels (ib2.x, ib(first).x, ibn.x), level lists
// (i(1 2 4).x, 2.x, o(3/5).x), contrast operators (r.x, ar.x, gw.x ...),
// the stripe-only forms e.x, 1b.x, 2o.x and r2vs1.x, and time-series
// operators (L.x, L2.x, D.x, S12.x, L(1/3).x), in dot-separated groups.
// fv_op_scan finds where such a prefix ends on the command line, checks it
// and reduces it to one fv_op_info record plus the text of its time-series
// part. It knows nothing of the variable that follows or of the data.
//
// Also here: the contrast code table, the merge of observed with listed
// levels, the check that D and S are not applied to factor variables, the
// normaliser of a time-series operator text, and the walk over the packed
// term records of an analysis-of-variance design.
#pragma once

#include <cstdint>

#include "kernel/base/tokenizer.h"

enum {
    FV_OP_LEVELS_MAX = 11000,  // levels of one level list
    FV_OP_LABEL_BYTES = 504,   // value-label text of a base specification
    FV_OP_TS_BYTES = 240,      // the caller's time-series text buffer
    FV_OP_TS_MAX = 238,        // characters the time-series text may hold
};

// Contrast codes (0 none); the letters are in fv_contrast_letters.
enum {
    FV_CON_NONE = 0, FV_CON_A = 1, FV_CON_AR = 2, FV_CON_G = 3, FV_CON_GW = 4, FV_CON_H = 5,
    FV_CON_HW = 6, FV_CON_J = 7, FV_CON_JW = 8, FV_CON_P = 9, FV_CON_PW = 10, FV_CON_Q = 11,
    FV_CON_QW = 12, FV_CON_R = 13, FV_CON_U = 14, FV_CON_MAX = 14
};

// Kinds of a base specification.
enum {
    FV_BSPEC_NONE = 0,     // none given
    FV_BSPEC_VALUE = 1,    // a level value (b3, ib(3))
    FV_BSPEC_ORDINAL = 2,  // the n-th level (ib(#2))
    FV_BSPEC_FIRST = 3,    // ib(first)
    FV_BSPEC_FREQ = 4,     // ib(freq) and the prefixes of frequent of 4 to 8 characters
    FV_BSPEC_LAST = 5,     // ib(last)
    FV_BSPEC_NOBASE = 6,   // bn, b(none)
    FV_BSPEC_LABEL = 7     // ib("text"): a value-label text
};

// A base specification; copied and compared as a whole.
struct fv_base_spec {
    int32_t kind;                       // FV_BSPEC_*
    int32_t value;                      // the level for FV_BSPEC_VALUE
    int32_t ordinal;                    // n for FV_BSPEC_ORDINAL
    char label[FV_OP_LABEL_BYTES];      // NUL-terminated text for FV_BSPEC_LABEL
};

// Levels listed by an operator.
struct fv_level_list {
    int32_t count;                          // listed levels
    int32_t values[FV_OP_LEVELS_MAX];       // the listed levels, strictly ascending
    char flags[FV_OP_LEVELS_MAX];           // per level: 1 omitted, 0 kept
    int32_t omit_count;                     // entries of omit_values
    int32_t omit_values[FV_OP_LEVELS_MAX];  // the omitted levels in the order written
};

// The result of one scan.
struct fv_op_info {
    fv_base_spec base;       // varlist mode: the base level; stripe mode: the element's level
    fv_level_list levels;    // levels listed with i, o, a contrast letter or a leading number
    uint8_t levels_listed;   // a level or numlist came with i, a contrast letter or as a number
    uint8_t base_seen;       // letter b
    uint8_t cont_seen;       // letter c (also o without levels)
    uint8_t empty_seen;      // letter e (stripe mode)
    uint8_t factor_seen;     // the term is a factor
    uint8_t omit_seen;       // letter o
    uint8_t ts_seen;         // a character went to the time-series text
    uint8_t versus_seen;     // a v part (stripe mode)
    int32_t contrast;        // FV_CON_*
    int32_t versus_level;    // the level after vs; -1 when none
};

// Clears a record for a fresh scan (no enclosing specification).
void fv_op_info_clear(fv_op_info* info);

// Scans the operator prefix of the variable reference whose first token was
// just read under tok. ts_text holds FV_OP_TS_BYTES. varlist_mode: 1 command
// varlists, 0 stripe element texts; coding_ok: contrast letters allowed
// (varlist mode); quiet: print nothing. On 0 tok is just after the prefix (at
// the token start when there is none, or at the parenthesis of a group
// written after a time-series letter, as in L(x y)); on failure the position
// is undefined. 198, 1000 or 123 after the message. D or S on a factor is
// refused only in stripe mode: a varlist's reader checks the factor's
// operators with fv_check_ts_ops.
int fv_op_scan(tok_state* tok, char* ts_text, fv_op_info* info, int varlist_mode, int coding_ok,
               int quiet);

// Refuses a time-series text that holds D or S for a factor-variable term:
// 198 after its message (with "invalid interaction specification;" first
// inside an interaction), else 0.
int fv_check_ts_ops(const char* ts_text, int in_interaction);

// Parses a time-series text (quietly when asked) and, when it parses,
// overwrites it with its canonical form. The parser's return code.
int tsop_normalize(char* ts_text, int quiet);

// The letters of a contrast code ("" for 0 and unknown codes).
const char* fv_contrast_letters(int code);
