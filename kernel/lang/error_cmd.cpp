// The `error` command: stops with the return code of its expression and
// prints that code's message.
#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/commands.h"
#include "kernel/output/error_show.h"
#include "kernel/output/rc_message.h"


static bool is_word_start(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// Reads the expression of `error` from the rest of the line. Until the
// expression compiler is in, the expression is a number, optionally preceded
// by "=" and a minus sign: 0 and the value, 100 for an empty line, or 198 for
// anything else.
static int read_error_value(double* value)
{
    char text[2 * TOK_MAX + 2];
    char* t = tok_next(&g_tok, TOK_SEP_CMD);
    bool equals = t[0] == '=' && t[1] == '\0';
    if (equals) t = tok_next(&g_tok, TOK_SEP_CMD);
    if (t[0] == '\0') return equals ? 198 : 100;
    bool negative = t[0] == '-' && t[1] == '\0';
    if (negative) t = tok_next(&g_tok, TOK_SEP_CMD);
    if (!is_word_start(t[0])) return 198;
    strcpy(text, t);
    // An exponent's sign is a separator to the tokenizer: rejoin "1e", "-" and "5".
    size_t len = strlen(text);
    t = tok_next(&g_tok, TOK_SEP_CMD);
    if ((text[len - 1] == 'e' || text[len - 1] == 'E') && (t[0] == '-' || t[0] == '+') &&
        t[1] == '\0') {
        text[len++] = t[0];
        t = tok_next(&g_tok, TOK_SEP_CMD);
        if (!(t[0] >= '0' && t[0] <= '9')) return 198;
        strcpy(text + len, t);
        t = tok_next(&g_tok, TOK_SEP_CMD);
    }
    if (t[0] != '\0') return 198;
    double v;
    if (str_to_double(text, &v, 1)) return 198;
    *value = (negative && v < MISSING_DOT) ? -v : v;
    return 0;
}

int cmd_error(int arg)
{
    double value = 0;
    int prc = read_error_value(&value);
    if (prc) {
        if (prc == 100) rc_required("=exp");
        else rc_message(prc);
        return RC_INVALID_SYNTAX;
    }
    return error_show_message(value);
}
