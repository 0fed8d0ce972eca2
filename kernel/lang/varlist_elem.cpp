// Varlist elements: the ambiguous abbreviation report, and the operator groups of operated elements such as
// L(1/3).x, which the time-series and factor-variable parsers share with the
// varlist reader.

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/dataset.h"
#include "kernel/lang/numlist_expand.h"
#include "kernel/base/rc.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// Splits operated varlist elements into operator text and variable names. tsop_element_ops takes
// an operator such as L(1/3) apart into a tsop_group, tsop_element_op_text then spells out the
// operator for one number of that group, and tsop_element_next_var walks the variables of an
// element by moving the caller's tok->pos forward between calls. Failures come back as positive
// return codes whose message has already been printed.
enum {
    OP_NUM_LO = -2147483000,   // bounds of the numbers in an operator group
    OP_NUM_HI = 2147483000
};

void print_error_line(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
}

}  // namespace

int var_ambiguous(const char* text)
{
    out_print_text(text);
    out_print_text(" ambiguous abbreviation");
    out_newline();
    return RC_NOT_FOUND;
}

int tsop_element_ops(const char* start, const char* end, tok_state* tok, tsop_group* g)
{
    const size_t len = (size_t)(end - start);
    char text[TSOP_TEXT_BYTES];
    if (len >= TSOP_TEXT_BYTES) {
        std::string whole(start, len);
        return rc_operator_too_long(whole.c_str());
    }
    std::memcpy(text, start, len);
    text[len] = '\0';
    std::memcpy(g->prefix, text, len + 1);
    g->suffix[0] = '\0';
    // Count stays 0 until the number list is accepted. Text without "(" such as L2 leaves just
    // below with its whole text in prefix.
    g->count = 0;

    const char* open = std::strchr(text, '(');
    if (!open) return 0;
    int depth = 0;
    const char* close = nullptr;
    // Nesting is counted so that the list ends at the ")" matching the first "(", not at an inner
    // one.
    for (const char* p = open; *p; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')' && --depth == 0) {
            close = p;
            break;
        }
    }
    if (!close) {
        print_error_line("invalid varlist");
        return RC_SYNTAX;
    }
    char inner[TSOP_TEXT_BYTES];
    const size_t ilen = (size_t)(close - open - 1);
    std::memcpy(inner, open + 1, ilen);
    inner[ilen] = '\0';

    tok_state saved;
    // The numlist reader works on tok, which is pointed at the local buffer inner; it must be
    // restored before returning or it would refer to a dead buffer.
    tok_save(tok, &saved);
    tok_begin(tok, inner);
    const int n = numlist_ints_core(tok, g->nums, 1, TSOP_GROUP_MAX_NUMS,
                                    NUMLIST_LO_INCL | NUMLIST_HI_INCL, OP_NUM_LO, OP_NUM_HI,
                                    nullptr);
    const bool rest = tok_next(tok, PARSE_SEP_WORD)[0] != '\0';
    tok_restore(tok, &saved);
    if (n < 1 || rest) {
        out_msg_class = OUT_ERROR;
        out_print_text(text);
        out_newline();
        print_error_line("numlist in operator invalid");
        return RC_SYNTAX;
    }
    g->count = n;
    // For L(1/3), open sits at offset 1: prefix is cut to "L", nums holds 1, 2, 3 and suffix is
    // empty.
    const size_t plen = (size_t)(open - text);
    g->prefix[plen] = '\0';
    std::snprintf(g->suffix, sizeof g->suffix, "%s", close + 1);
    return 0;
}

bool tsop_element_op_text(int i, const tsop_group* g, char* out)
{
    if (g->count == 0 && i == 0) {
        std::strcpy(out, g->prefix);
        return true;
    }
    if (i >= 0 && i < g->count) {
        // Prefix and suffix come from one text shorter than TSOP_TEXT_BYTES, so the 12 extra bytes
        // of out cover an 11-character number and the terminator.
        std::sprintf(out, "%s%d%s", g->prefix, g->nums[i], g->suffix);
        return true;
    }
    out[0] = '\0';
    return false;
}

int tsop_element_next_var(const char* element, tok_state* tok, int* var, char* ops,
                          const char* end, int* count)
{
    // Read within the element only: a copy of what is left of it stands in
    // for the element's end being cut.
    const char* from = tok->pos < element ? element : tok->pos;
    if (from >= end) return -1;
    std::string rest(from, (size_t)(end - from));
    tok_state part;
    tok_begin(&part, rest.c_str());
    const char* t;
    do {
        t = tok_next(&part, PARSE_SEP_WILD);
    } while (std::strcmp(t, "(") == 0 || std::strcmp(t, ")") == 0);
    // Carries the offset reached in the copy back to the caller's text, so the next call resumes
    // after this token.
    tok->pos = from + (part.pos - rest.c_str());
    tok->pushed = 0;
    if (t[0] == '\0') return -1;

    std::string word(t);
    // The last dot separates operator from name: L2.x gives ops "L2" and name "x".
    const size_t dot = word.rfind('.');
    std::string name = word;
    ops[0] = '\0';
    if (dot != std::string::npos) {
        std::string op = word.substr(0, dot);
        if (op.size() >= TSOP_TEXT_BYTES) return rc_operator_too_long(op.c_str());
        std::strcpy(ops, op.c_str());
        name = word.substr(dot + 1);
    }
    const int v = var_unab(name.c_str());
    if (v < 0) return -v;
    // On this and earlier failures *var and *count are untouched, though ops may already be
    // overwritten.
    if (ds_current->types[v - 1] <= ST_STR_MAX) {
        out_msg_class = OUT_ERROR;
        out_print_text(ds_current->names[v - 1]);
        out_print_text(":  may not use time-series operators on string variables");
        out_newline();
        return RC_TYPE_MISMATCH;
    }
    *var = v;
    if (count) ++*count;
    return 0;
}
