// The expression extractor: finds where an expression ends in a command line
// and copies it, without the blanks outside string literals, for the compiler.
#include <cstring>

#include "kernel/expr/expr_int.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/rc_message.h"

namespace {

// Copies one expression from the tokenizer's text into dest and leaves the tokenizer at the
// character that ended it. expr_lex makes a single pass, tracking open brackets, quote depth and
// the last character copied; is_op tells it whether an operand is complete or another must follow.
// Success goes through finish, which returns 0, while unbalanced brackets or quotes and a missing
// operand end in a return code after a message.
const char ORDINARY_OPS[] = "|&=><+-*/^:!~#";
const char MATRIX_OPS[] = "|&=><+-*/^:!~#\\,";

// The set is told by its address, so callers pass ORDINARY_OPS or MATRIX_OPS itself; another array
// with the same characters would lose the two joins.
bool is_op(char c, const char* ops)
{
    // The two operator sets differ only in the matrix joins.
    switch (c) {
    case '|': case '&': case '=': case '>': case '<': case '+': case '-': case '*':
    case '/': case '^': case ':': case '!': case '~': case '#':
        return true;
    case '\\': case ',':
        return ops == MATRIX_OPS;
    default:
        return false;
    }
}

// Ends the extraction: terminates the copy and leaves the tokenizer at p.
int finish(char* out, tok_state* ts, const char* p)
{
    *out = '\0';
    ts->pos = p;
    ts->start = nullptr;
    ts->pushed = 0;
    ts->served = 0;
    return 0;
}

int bracket_message(const char* which)
{
    expr_error_line(which);
    return RC_UNBALANCED;
}

}  // namespace

int expr_lex(char* dest, tok_state* ts, int bracket_stop, int matrix_mode)
{
    const char* ops = matrix_mode ? MATRIX_OPS : ORDINARY_OPS;
    const char stop = matrix_mode ? '\0' : ',';
    const char* p = ts->pos;
    char* out = dest;
    int parens = 0, brackets = 0, quotes = 0;
    bool compound = false;
    char prev = '+';  // counts as an operator: an expression cannot end before its first operand
    for (;;) {
        char c = *p;
        if (quotes == 0) {
            bool blanks = false;
            while (*p == ' ' || *p == '\t') {
                p++;
                blanks = true;
            }
            c = *p;
            if (parens + brackets == 0 && c != '\'') {
                bool ends = false;
                // Outside brackets a lone '=' after an operand ends the text, but `a>=b` and
                // `a==b` run on. A blank ends it only between an operand and a non-operator: `x +
                // y if` stops before `if`.
                if ((stop && c == stop) || c == '{' || c == '}') ends = true;
                else if (c == '=' && p[1] != '=' && !is_op(prev, ops)) ends = true;
                else if ((blanks || c == '\0') && !is_op(prev, ops) && !is_op(c, ops)) ends = true;
                if (ends) return finish(out, ts, p);
            }
            // Gets here only with a bracket open or an operator last; empty input is the second
            // case, because prev starts as '+'.
            if (c == '\0') {
                *out = '\0';
                ts->pos = p;
                if (parens + brackets > 0) return bracket_message("too few ')' or ']'");
                return rc_message(RC_SYNTAX);
            }
            if (c == ']' && brackets == 0 && bracket_stop && parens == 0)
                return finish(out, ts, p);
            *out++ = c;
            p++;
            switch (c) {
            case '"':
                quotes = 1;
                compound = false;
                break;
            case '`':
                if (*p == '"') {
                    *out++ = *p++;
                    quotes = 1;
                    compound = true;
                }
                break;
            case '(': parens++; break;
            case '[': brackets++; break;
            case ')':
                if (--parens < 0) {
                    *out = '\0';
                    return bracket_message("too many ')' or ']'");
                }
                break;
            case ']':
                if (--brackets < 0) {
                    *out = '\0';
                    return bracket_message("too many ')' or ']'");
                }
                break;
            default: break;
            }
            prev = c;
            continue;
        }
        // Inside a string literal: copy everything, blanks included.
        if (c == '\0') {
            *out = '\0';
            ts->pos = p;
            return bracket_message("too few quotes");
        }
        *out++ = c;
        p++;
        if (!compound) {
            if (c == '"') quotes = 0;
        } else if (c == '`' && *p == '"') {
            *out++ = *p++;
            // Compound quotes nest: each inner opening pair raises the count, and the literal ends
            // when it is back at 0.
            quotes++;
        } else if (c == '"' && *p == '\'') {
            *out++ = *p++;
            quotes--;
        }
        prev = c;
    }
}
