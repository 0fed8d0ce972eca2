// The `error` command: stops with the return code of its expression and
// prints that code's message.
#include <cmath>
#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/commands.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files.h"


// Nearest int, halves toward plus infinity, saturating at 2,147,483,647 and
// -2,147,483,647; missing values (and NaN) give 2,147,483,647.
static int round_to_int_saturating(double x)
{
    double r = std::floor(x + 0.5);
    if (!(r < 2147483647.0)) return 2147483647;
    if (r <= -2147483648.0) return -2147483647;
    return (int)r;
}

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
    int code = round_to_int_saturating(value);
    if (code == 0) return 0;
    if (code < 0 || code > RC_ERROR_MAX) code = RC_ERROR_MAX;
    switch (code) {
    case 100: case 101: case 110: case 111: case 132: case 133:
        rc_message(198);
        break;
    case 106:
        rc_message(109);
        break;
    case 180:
        rc_message(7196);
        break;
    case 182:
        out_msg_class = OUT_ERROR;
        out_print_text(rc_legacy_entry(RC_LT_NOT_LABELED));
        break;
    case 303:
        rc_equation_not_found(nullptr);
        break;
    case 601: case 602: case 603: case 608: case 609: case 610:
    case 688: case 692: case 693: case 699:
        file_msg_rc(nullptr, code);
        break;
    case 950:
        out_msg_class = OUT_ERROR;
        out_print_text("insufficient memory");
        out_newline();
        break;
    default:
        rc_message(code);
        break;
    }
    return code;
}
