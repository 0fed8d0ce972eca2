// Option readers.
//
// The options of a command are kept as pointers to where each option word
// begins in the command line, with one mark byte per option: bit 0 taken by a
// reader, bit 1 matched by name. A mark of 2 (matched, not taken) means the
// option's argument was wrong; parse_opts_unused then reports it as
// "incorrectly specified", while an option no reader matched is "not allowed".

#include "kernel/lang/options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

int parse_opt_last;

namespace {

enum {
    MARK_WRONG = OPT_MATCHED,              // matched, argument wrong or not read
    MARK_DONE = OPT_MATCHED | OPT_TAKEN,   // matched and read
    NO_NAME_MAX = 29,                      // name length kept after "no"
    LEVEL_MAX_TEXT = 33,                   // a level text this long is refused
};

void print_error(const char* a, const char* b = "", const char* c = "") {
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    out_print_text(b);
    out_print_text(c);
    out_newline();
}

// A work block for a copied argument, from the scratch stack; its message
// "unexpectedly out of memory" is printed by the stack, the code here.
char* work_block_take() {
    char* b = mem_scratch_take();
    if (!b) print_error("9701");
    return b;
}

int find(tok_state* tok, parse_ctx* ctx, const char* name, int min, int want_arg, bool nocase) {
    for (int i = 0; i < ctx->opt_count; ++i) {
        if (ctx->opt_marks[i] & OPT_TAKEN) continue;
        tok_begin(tok, ctx->opt_pos[i]);
        const char* word = tok_next(tok, PARSE_SEP_WORD);
        const int match = nocase ? name_abbrev_match_nocase(word, name, min)
                                 : name_abbrev_match(word, name, min);
        if (!match) continue;
        ctx->opt_marks[i] |= OPT_MATCHED;
        const bool paren = std::strcmp(tok_next(tok, PARSE_SEP_WORD), "(") == 0;
        if (paren == (want_arg == 1)) {
            if (!paren) tok_unget(tok);
            ctx->opt_marks[i] |= OPT_TAKEN;
            parse_opt_last = i + 1;
            return i + 1;
        }
    }
    parse_opt_last = 0;
    return 0;
}

void mark_last(parse_ctx* ctx, int mark) {
    if (parse_opt_last > 0) ctx->opt_marks[parse_opt_last - 1] = (uint8_t)mark;
}

// Copies the argument after "(" (tok stands after it) up to the matching ")"
// into block; false when the parentheses do not close.
bool copy_argument(tok_state* tok, char* block, int size) {
    const char* from = tok->pos;
    int rc = parse_skip_parens(tok);
    if (rc || !tok->start) return false;
    size_t len = (size_t)(tok->start - from);
    if (len > (size_t)size - 1) len = (size_t)size - 1;
    std::memcpy(block, from, len);
    block[len] = '\0';
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int parse_opt_find(tok_state* tok, parse_ctx* ctx, const char* name, int min, int want_arg) {
    return find(tok, ctx, name, min, want_arg, false);
}

int parse_opt_find_nocase(tok_state* tok, parse_ctx* ctx, const char* name, int min,
                          int want_arg) {
    return find(tok, ctx, name, min, want_arg, true);
}

int parse_opt_flag(tok_state* tok, parse_ctx* ctx, const char* name, int min, int dflt) {
    if (parse_opt_find(tok, ctx, name, min, 0)) return 1;
    char no_name[2 + NO_NAME_MAX + 1];
    std::snprintf(no_name, sizeof no_name, "no%.*s", NO_NAME_MAX, name);
    if (parse_opt_find(tok, ctx, no_name, min + 2, 0)) return 0;
    return dflt;
}

int parse_opt_flag_shared(const char* name, int min) {
    if (parse_opt_find_nocase(&g_tok, &g_parse, name, min, 0)) return 1;
    char no_name[2 + NO_NAME_MAX + 1];
    std::snprintf(no_name, sizeof no_name, "no%.*s", NO_NAME_MAX, name);
    parse_opt_find_nocase(&g_tok, &g_parse, no_name, min + 2, 0);
    return 0;
}

int parse_opt_numbers(tok_state* tok, parse_ctx* ctx, const char* name, int min, double* out,
                      int count, int exact) {
    if (!find(tok, ctx, name, min, 1, !exact)) return 0;
    mark_last(ctx, MARK_WRONG);
    for (int n = 0; n < count;) {
        const char* t = tok_next(tok, PARSE_SEP_WORD);
        if (t[0] == '"' || str_to_double(t, &out[n], 1)) return 0;
        ++n;
        t = tok_next(tok, PARSE_SEP_WORD);
        if (std::strcmp(t, ")") == 0) {
            mark_last(ctx, MARK_DONE);
            return n;
        }
        if (std::strcmp(t, ",") != 0) return 0;
    }
    return 0;
}

int parse_opt_int(tok_state* tok, parse_ctx* ctx, const char* name, int min, int dflt) {
    double v = 0;
    const int n = parse_opt_numbers(tok, ctx, name, min, &v, 1, 1);
    if (n == 1 && v == std::floor(v) && v >= -2147483648.0 && v <= 2147483647.0) return (int)v;
    mark_last(ctx, MARK_WRONG);  // does nothing when the option was not found
    return dflt;
}

char* parse_opt_text(int min, const char* name, tok_state* tok, parse_ctx* ctx, char* buf,
                     int size, int max_words) {
    buf[0] = '\0';
    if (!parse_opt_find(tok, ctx, name, min, 1)) return buf;
    mark_last(ctx, MARK_WRONG);
    char* const mark = mem_scratch_mark();
    char* block = work_block_take();
    if (!block) return nullptr;
    const int bsize = mem_macro_limit();
    bool ok = copy_argument(tok, block, bsize);
    int len = 0;
    int words = 0;
    const char* p = block;
    while (ok) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* end;
        if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
            if (tok_find_quoted(nullptr, p, nullptr, nullptr, &end)) { ok = false; break; }
        } else {
            end = p;
            while (*end && *end != ' ') ++end;
        }
        const int wlen = (int)(end - p);
        const int need = len + (words ? 1 : 0) + wlen;
        if (words >= max_words || need >= size) { ok = false; break; }
        if (words) buf[len++] = ' ';
        std::memcpy(buf + len, p, (size_t)wlen);
        len += wlen;
        buf[len] = '\0';
        ++words;
        p = end;
    }
    if (ok) {
        mark_last(ctx, MARK_DONE);
    } else {
        buf[0] = '\0';
    }
    mem_scratch_release(mark);
    return buf;
}

char* parse_opt_text_short(int min, const char* name, tok_state* tok, parse_ctx* ctx, char* buf,
                           int size) {
    buf[0] = '\0';
    if (!parse_opt_find(tok, ctx, name, min, 1)) return buf;
    mark_last(ctx, MARK_WRONG);
    char* const mark = mem_scratch_mark();
    char* block = work_block_take();
    if (!block) return nullptr;
    const int bsize = mem_macro_limit();
    if (copy_argument(tok, block, bsize) && (int)std::strlen(block) < size) {
        std::strcpy(buf, block);
        mark_last(ctx, MARK_DONE);
    }
    mem_scratch_release(mark);
    return buf;
}

int parse_opt_saving(int min, tok_state* tok, parse_ctx* ctx, char* buf, int saving) {
    buf[0] = '\0';
    if (!parse_opt_find(tok, ctx, saving ? "saving" : "using", min, 1)) return 0;
    mark_last(ctx, MARK_WRONG);
    if (tok_next_arg(tok, buf)) {
        buf[0] = '\0';
        return 0;
    }
    const char* t = tok_next(tok, PARSE_SEP_STD);
    if (std::strcmp(t, ")") == 0) {
        mark_last(ctx, MARK_DONE);
        return 1;
    }
    if (saving && std::strcmp(t, ",") == 0 &&
        std::strcmp(tok_next(tok, PARSE_SEP_STD), "replace") == 0 &&
        std::strcmp(tok_next(tok, PARSE_SEP_STD), ")") == 0) {
        mark_last(ctx, MARK_DONE);
        return 2;
    }
    return 0;
}

int parse_opt_level(const char* name, parse_ctx* ctx, int min) {
    char text[LEVEL_TEXT_BYTES];
    if (!parse_opt_text_short(min, name, &g_tok, ctx, text, sizeof text)) return RC_NO_WORK_SPACE;
    if (parse_opt_last == 0) {
        parse_cur_level = g_set.level;
        return 0;
    }
    if (!(ctx->opt_marks[parse_opt_last - 1] & OPT_TAKEN)) {
        // Too long to copy: reported as incorrectly specified by parse_opts_unused.
        parse_cur_level = g_set.level;
        return 0;
    }
    return parse_level(text, &parse_cur_level, 1);
}

int parse_opt_newvar(tok_state* tok, parse_ctx* ctx, const char* name, int min, int32_t* out,
                     int limit) {
    if (!parse_opt_find(tok, ctx, name, min, 1)) return 0;
    mark_last(ctx, MARK_WRONG);
    int count = 0;
    if (parse_newvarnames(tok, out, &count, limit)) return 0;
    mark_last(ctx, MARK_DONE);
    return count;
}

void parse_opts_clear(parse_ctx* ctx) {
    std::memset(ctx->opt_marks, 0, sizeof ctx->opt_marks);
}

int parse_opts_unused(tok_state* tok, parse_ctx* ctx) {
    for (int i = 0; i < ctx->opt_count; ++i) {
        if (ctx->opt_marks[i] & OPT_TAKEN) continue;
        tok_begin(tok, ctx->opt_pos[i]);
        char word[TOK_MAX + 1];
        std::strcpy(word, tok_next(tok, PARSE_SEP_WORD));
        const bool paren = std::strcmp(tok_next(tok, PARSE_SEP_WORD), "(") == 0;
        print_error("option ", word,
                    paren ? ((ctx->opt_marks[i] & OPT_MATCHED) ? "() incorrectly specified"
                                                                : "() not allowed")
                          : ((ctx->opt_marks[i] & OPT_MATCHED) ? " incorrectly specified"
                                                                : " not allowed"));
        return RC_SYNTAX;
    }
    return 0;
}

int parse_check_int_range(int value, const char* name, int hi, int lo) {
    if (value >= lo && value <= hi) return 0;
    out_msg_class = OUT_ERROR;
    out_printf("%s must be between %d and %d\n", name, lo, hi);
    return RC_SYNTAX;
}

int parse_check_real_range(double value, double lo, double hi, const char* name) {
    if (value >= lo && value <= hi) return 0;
    out_msg_class = OUT_ERROR;
    out_printf("%s must be between %5.3f and %5.3f\n", name, lo, hi);
    return RC_SYNTAX;
}

int parse_level(const char* text, double* out, int report) {
    while (*text == ' ') ++text;
    if (std::strlen(text) >= LEVEL_MAX_TEXT) {
        if (report) print_error("level too long");
        return RC_SYNTAX;
    }
    char trimmed[LEVEL_MAX_TEXT];
    std::strcpy(trimmed, text);
    for (size_t n = std::strlen(trimmed); n > 0 && trimmed[n - 1] == ' ';) trimmed[--n] = '\0';

    const char* s = trimmed;
    bool skipped = false;
    if (*s == '+') ++s, skipped = true;
    while (*s == '0') ++s, skipped = true;
    if (is_digit(s[0]) && is_digit(s[1])) {
        int d3 = 0, d4 = 0;
        const char* r = s + 2;
        bool ok = true;
        if (*r == '.') {
            ++r;
            if (is_digit(*r)) d3 = *r++ - '0';
            if (is_digit(*r)) d4 = *r++ - '0';
        }
        if (*r) ok = false;
        if (ok) {
            *out = 10 * (s[0] - '0') + (s[1] - '0') + d3 / 10.0 + d4 / 100.0;
            return 0;
        }
    }
    if (!report) return RC_SYNTAX;

    // Explain the refusal: a stray character, a second point, the range or the digits.
    int points = 0;
    bool stray = false;
    for (const char* c = trimmed; *c; ++c) {
        if (*c == '.') ++points;
        else if (*c == '-' && !skipped) continue;
        else if (!is_digit(*c) && !(c == trimmed && *c == '+')) stray = true;
    }
    double v = 0;
    if (stray || points > 1 || str_to_double(trimmed, &v, 0)) {
        print_error(trimmed[0] ? trimmed : "nothing", " found where number expected");
        return RC_SYNTAX;
    }
    if (v < 10 || v > 99.99)
        print_error("level() must be between 10 and 99.99 inclusive");
    else
        print_error("level() can have at most two digits after the decimal point");
    return RC_SYNTAX;
}

const char* weight_type_name(int code) {
    switch (code) {
    case WGT_AWEIGHT: return "aweight";
    case WGT_FWEIGHT: return "fweight";
    case WGT_IWEIGHT: return "iweight";
    default: return "pweight";
    }
}

void parse_weight_note(parse_ctx* ctx, int default_type) {
    if (ctx->weight_type != 0) return;
    ctx->weight_type = (uint8_t)default_type;
    ctx->weight_type_base = (uint8_t)default_type;
    // Quiet when no weight was typed, for old-style weights, inside programs
    // and in the later groups of a by prefix (the first group printed it).
    if (!ctx->exp_given || ctx->old_weight || prog_running ||
        g_parse_run.by_state == PARSE_BY_REPLAY)
        return;
    const char* kind = default_type == WGT_AWEIGHT   ? "analytic"
                       : default_type == WGT_FWEIGHT ? "frequency"
                       : default_type == WGT_IWEIGHT ? "importance"
                                                     : "sampling";
    out_msg_class = OUT_TEXT;
    out_print_text("(");
    out_print_text(kind);
    out_print_text(" weights assumed)\n");
}

int parse_weight_scale(parse_ctx* ctx, int min) {
    parse_weight_note(ctx, WGT_AWEIGHT);
    if (ctx->old_weight)
        ctx->weight_type = parse_opt_flag(&g_tok, ctx, "scale", min, 1) ? WGT_AWEIGHT : WGT_FWEIGHT;
    return ctx->weight_type == WGT_AWEIGHT;
}
