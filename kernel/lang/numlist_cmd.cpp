// The `numlist` command: expands a numlist into r(numlist), checking the
// count, the order and the range of its values.
//
//   numlist "numlist" [, ascending descending integer missingokay min(#) max(#) range(operator# [operator#]) sort]
#include <cstdio>
#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/commands.h"
#include "kernel/lang/numlist_expand.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

enum { RANGE_TEXT_MAX = 80 };  // longest range() argument

bool is_op(const char* t, const char* op) { return std::strcmp(t, op) == 0; }

// The range() text of the numlist command: bounds and their flags.
int read_range_text(const char* text, int* flags, double* lo, double* hi) {
    tok_state t;
    tok_begin(&t, text);
    bool have_lo = false, have_hi = false;
    for (;;) {
        const char* op = tok_next(&t, PARSE_SEP_WORD);
        if (op[0] == '\0') return 0;
        const bool lower = is_op(op, ">=") || is_op(op, ">");
        const bool upper = is_op(op, "<=") || is_op(op, "<");
        if ((!lower && !upper) || (lower && have_lo) || (upper && have_hi))
            return rc_message(RC_SYNTAX);
        const bool incl = op[1] == '=';
        double v;
        const char* num = tok_next(&t, PARSE_SEP_WORD);
        if (num[0] == '\0' || num[0] == '"' || str_to_double(num, &v, 0))
            return rc_message(RC_SYNTAX);
        if (lower) {
            have_lo = true;
            *lo = v;
            *flags |= incl ? NUMLIST_LO_INCL : NUMLIST_LO_EXCL;
        } else {
            have_hi = true;
            *hi = v;
            *flags |= incl ? NUMLIST_HI_INCL : NUMLIST_HI_EXCL;
        }
    }
}

// The numlist text of the command: a quoted string (simple or compound,
// taken whole) or the next argument token. 0, or 198 when it does not fit.
int read_numlist_text(char* block, int size) {
    const char* t = tok_next(&g_tok, TOK_SEP_ARG);
    if (t[0] != '"') {
        std::snprintf(block, (size_t)size, "%s", t);
        return 0;
    }
    const char* open = nullptr;
    const char* close = nullptr;
    const char* after = nullptr;
    const char* start = g_tok.start;
    if (!start || tok_find_quoted(nullptr, start, &open, &close, &after))
        return rc_message(RC_SYNTAX);
    const size_t len = (size_t)(close - open);
    if (len >= (size_t)size) return rc_message(RC_SYNTAX);
    std::memcpy(block, open, len);
    block[len] = '\0';
    tok_begin(&g_tok, after);
    return 0;
}

}  // namespace

int cmd_numlist(int) {
    char* const mark = mem_scratch_mark();
    char* block = mem_scratch_take();  // prints its message when none is left
    if (!block) return SCRATCH_NO_BLOCK;
    const int size = mem_macro_limit();
    int rc = read_numlist_text(block, size);
    if (!rc) rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);

    int flags = 0, min_count = 1, max_count = NUMLIST_CMD_MAX;
    double lo = 0, hi = 0;
    char range[RANGE_TEXT_MAX + 1] = "";
    if (!rc) {
        if (parse_opt_flag(&g_tok, &g_parse, "ascending", 3, 0)) flags |= NUMLIST_ASCENDING;
        else if (parse_opt_flag(&g_tok, &g_parse, "descending", 4, 0)) flags |= NUMLIST_DESCENDING;
        if (parse_opt_flag(&g_tok, &g_parse, "integer", 3, 0)) flags |= NUMLIST_INTEGER;
        if (parse_opt_flag(&g_tok, &g_parse, "sort", 4, 0)) flags |= NUMLIST_SORT;
        if (parse_opt_flag(&g_tok, &g_parse, "missingokay", 4, 0)) flags |= NUMLIST_MISSING_OK;
        min_count = parse_opt_int(&g_tok, &g_parse, "min", 3, 1);
        max_count = parse_opt_int(&g_tok, &g_parse, "max", 3, NUMLIST_CMD_MAX);
        if (!parse_opt_text_short(1, "range", &g_tok, &g_parse, range, sizeof range))
            rc = RC_NO_WORK_SPACE;
    }
    if (!rc) rc = parse_opts_unused(&g_tok, &g_parse);
    if (!rc) rc = parse_check_int_range(min_count, "min()", NUMLIST_CMD_MAX, 0);
    if (!rc) rc = parse_check_int_range(max_count, "max()", NUMLIST_CMD_MAX, min_count);
    if (!rc) rc = read_range_text(range, &flags, &lo, &hi);
    if (!rc) {
        res_clear_r();
        tok_state work;
        tok_begin(&work, "");
        rc = numlist_expand(max_count, &work, block, nullptr, min_count, flags, lo, hi);
        if (rc) rc_message(rc);
    }
    mem_scratch_release(mark);
    return rc;
}
