// The display command and the display interpreter.
//
// Items are read left to right with the command separator set: quoted strings,
// `in`/`as` style words, directives (_skip, _column, _newline ...), a format
// for the next item (%9.2f), commas, and expressions, which are evaluated at
// observation 1 with the sample 1 to N.
#include "kernel/output/commands/display_cmd.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/busy.h"
#include "kernel/base/poll.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/names.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/commands/commands.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "platform/cp1252.h"

namespace {

const char DEFAULT_FMT[] = "%10.0g";

enum {
    QMRK_PLAIN = 0,        // plain text
    QMRK_RECOLOUR = 1,     // QMRK, the class colour re-established before each piece
    QMRK_AS_IS = 2,        // QMRK as written
    KIND_NUMERIC = 1,      // the format applies to numbers
    KIND_STRING = 2,       // the format applies to strings
    VERSION_QMRK = 700,    // QMRK output from this version on
    VERSION_LOUD = 220,    // below this version display shows even under quietly
    COUNT_REQUIRED = INT_MIN,  // display_opt_count: no default, "(#)" must follow
    REPEAT_MAX = INT_MAX / DISPLAY_COUNT_MAX  // repeat counts are held below this
};

// Directives and their minimum abbreviations.
enum { D_NONE, D_CONTINUE, D_PAGE, D_SKIP, D_CHAR, D_COLUMN, D_DUP, D_NEWLINE, D_QUOTE,
       D_REQUEST, D_REQUEST2, D_ASIS };

struct directive_row {
    const char* name;    // the directive as written in full
    int min;             // minimum abbreviation
    bool printing_only;  // not recognised when display writes into a buffer
    int id;              // D_*
};

const directive_row directives[] = {
    {"_continue", 1, true, D_CONTINUE}, {"_page", 2, true, D_PAGE},
    {"_skip", 2, false, D_SKIP},        {"_char", 5, false, D_CHAR},
    {"_column", 4, false, D_COLUMN},    {"_dup", 2, false, D_DUP},
    {"_newline", 2, true, D_NEWLINE},   {"_quote", 6, true, D_QUOTE},
    {"_request2", 9, true, D_REQUEST2}, {"_request", 2, true, D_REQUEST},
    {"_asis", 5, false, D_ASIS},
};

// Style words of `in` and `as`; class -1 is the QMRK switch.
struct style_row {
    const char* word;  // the style word
    int min;           // minimum abbreviation
    int cls;           // message class, or -1 for qmrk
};

const style_row styles[] = {
    {"yellow", 1, OUT_RESULT}, {"result", 3, OUT_RESULT}, {"green", 1, OUT_TEXT},
    {"text", 4, OUT_TEXT},     {"txt", 3, OUT_TEXT},      {"blue", 1, OUT_TEXT},
    {"red", 1, OUT_ERROR},     {"error", 3, OUT_ERROR},   {"white", 1, OUT_INPUT},
    {"command", 3, OUT_INPUT}, {"input", 3, OUT_INPUT},   {"qmrk", 1, -1},
};

// The state of one run.
struct display_state {
    char* buf;                 // output buffer, or null when printing
    int buf_len;               // bytes in the buffer
    int buf_cap;               // its capacity with the terminator (macro length limit)
    int qmrk_mode;             // QMRK_*
    bool style_chosen;         // a class style was given
    char fmt[FMT_TEXT_BYTES];  // format of the next item
    int fmt_kind;              // KIND_NUMERIC or KIND_STRING
    int repeat;                // times the next item prints
    int column;                // column reached, from 1 (plain mode's _column)
    bool final_newline;        // a line end ends the display
    bool stop;                 // end at once, without a line end (_request at the end)
};

bool printing(const display_state* st)
{
    return st->buf == nullptr;
}

void reset_item(display_state* st)
{
    strcpy(st->fmt, DEFAULT_FMT);
    st->fmt_kind = KIND_NUMERIC;
    st->repeat = 1;
}

void buffer_put(display_state* st, const char* text, int len)
{
    if (st->buf_len + len >= st->buf_cap) return;
    memcpy(st->buf + st->buf_len, text, (size_t)len);
    st->buf_len += len;
    st->buf[st->buf_len] = '\0';
}

// display_emit: one piece of output.
int emit(display_state* st, const char* text)
{
    if (!printing(st)) {
        buffer_put(st, text, (int)strlen(text));
        return 0;
    }
    switch (st->qmrk_mode) {
    case QMRK_PLAIN: return out_print_text(text);
    case QMRK_RECOLOUR: out_set_class_color(); return out_print_qmrk(text);
    default: return out_print_qmrk(text);
    }
}

// Plain text whatever the mode (_quote and _char).
int emit_plain(display_state* st, const char* text)
{
    if (!printing(st)) {
        buffer_put(st, text, (int)strlen(text));
        return 0;
    }
    return out_print_text(text);
}

// display_blanks.
int blanks(display_state* st, int n)
{
    if (n <= 0) return 0;
    if (!printing(st)) {
        const int room = st->buf_cap - 1 - st->buf_len;
        n = std::min(n, room);
        if (n <= 0) return 0;
        memset(st->buf + st->buf_len, ' ', (size_t)n);
        st->buf_len += n;
        st->buf[st->buf_len] = '\0';
        return 0;
    }
    return out_print_repeat(n, ' ');
}

// display_text_padded: text repeat times, padded to the width of a string format
// (widths and columns count characters: a UTF-8 character is one).
int text_padded(display_state* st, const char* text)
{
    const int len = (int)cp1252_text_length(text, strlen(text));
    int before = 0, after = 0;
    display_format f;
    if (strcmp(st->fmt, DEFAULT_FMT) != 0 && fmt_parse(st->fmt, FMT_MODE_STRING, &f) == 0 &&
        f.width > len) {
        const int pad = f.width - len;
        if (f.justification < 0) after = pad;
        else if (f.justification > 0) before = pad;
        else {
            before = pad / 2;
            after = pad - before;
        }
    }
    for (int i = 0; i < st->repeat; i++) {
        int rc = blanks(st, before);
        if (!rc) rc = emit(st, text);
        if (!rc) rc = blanks(st, after);
        if (rc) return rc;
        st->column += before + len + after;
    }
    return 0;
}

// display_string: the quoted text at the last token, printed from the line
// itself (to the end of the line when the closing quote is missing).
int display_string(display_state* st)
{
    const char* open = g_tok.start;
    if (!open) return RC_SYNTAX;
    while (*open == ' ') open++;
    const char *from, *to, *after;
    if (open[0] == '`') {
        int depth = 0;
        after = tok_skip_compound_quote(open, &depth);
        from = open + 2;
        to = depth ? after : after - 2;
    } else {
        int unterminated = 0;
        after = tok_skip_quote(open, &unterminated);
        from = open + 1;
        to = unterminated ? after : after - 1;
    }
    g_tok.pos = after;
    g_tok.start = nullptr;
    g_tok.pushed = 0;
    g_tok.served = 0;
    const std::string text(from, (size_t)(to - from));
    int rc = text_padded(st, text.c_str());
    reset_item(st);
    return rc;
}

int style_word(display_state* st)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    for (const style_row& s : styles) {
        if (!name_abbrev_match(w, s.word, s.min)) continue;
        if (s.cls < 0) {
            st->qmrk_mode = st->style_chosen ? QMRK_RECOLOUR : QMRK_AS_IS;
        } else {
            out_msg_class = (uint8_t)s.cls;
            st->style_chosen = true;
            if (st->qmrk_mode == QMRK_AS_IS) st->qmrk_mode = QMRK_RECOLOUR;
        }
        return 0;
    }
    return RC_SYNTAX;
}

int directive_of(const char* word, bool print_mode)
{
    for (const directive_row& d : directives)
        if ((print_mode || !d.printing_only) && name_abbrev_match(word, d.name, d.min)) return d.id;
    return D_NONE;
}

// _request(name) and _request2(name): reads an answer into a macro.
int request(display_state* st, bool as_typed)
{
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "(") != 0) return RC_SYNTAX;
    char name[NAME_MAX_LEN + 2];
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w[0] || w[0] == ')') return RC_SYNTAX;
    int rc = name_check(w, 1);
    if (rc) return rc;
    fmt_copy_bounded(name, w, sizeof name);
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), ")") != 0) return RC_SYNTAX;

    // The prompt printed so far must show before the read waits.
    out_flush_if_visible();
    char* mark = mem_scratch_mark();
    char* saved_line = mem_scratch_take();
    if (!saved_line) return SCRATCH_NO_BLOCK;
    const int line_bytes = std::min(kern_line_len, g_scratch.block);
    memcpy(saved_line, kern_line_buf, (size_t)line_bytes);
    tok_state saved_tok;
    tok_save(&g_tok, &saved_tok);
    const uint8_t busy = g_busy.busy;
    g_busy.busy = 0;

    const char* answer = "";
    if (!as_typed && gui_batch_mode) {
        rc_message(8002);
    } else if (gui_read_line(kern_line_buf, kern_line_len, as_typed ? GUI_READ_FROM_FILE : 0, 0) == 0) {
        answer = as_typed ? kern_line_buf : fmt_trim_spaces(kern_line_buf);
    }
    rc = macro_set(name, answer);

    memcpy(kern_line_buf, saved_line, (size_t)line_bytes);
    tok_restore(&g_tok, &saved_tok);
    g_busy.busy = busy;
    mem_scratch_release(mark);
    if (rc) return rc;

    const char* rest = g_tok.pos ? g_tok.pos : "";
    while (*rest == ' ') rest++;
    if (!*rest) st->stop = true;
    else st->column = 1;
    return 0;
}

int run_directive(display_state* st, int id)
{
    int n = 0, rc = 0;
    switch (id) {
    case D_CONTINUE:
        st->final_newline = false;
        return 0;
    case D_PAGE:
        if (out_current_ctx && out_msg_class >= out_threshold) out_current_ctx->page_count = 0;
        return 0;
    case D_SKIP:
        if ((rc = display_opt_count(1, &g_tok, &n))) return rc;
        n = std::max(n, 0) * st->repeat;
        st->column += n;
        st->repeat = 1;
        return blanks(st, n);
    case D_CHAR: {
        if ((rc = display_opt_count(COUNT_REQUIRED, &g_tok, &n))) return rc;
        if (n < 1 || n > 255) return RC_SYNTAX;
        const char c[2] = {(char)n, '\0'};
        for (int i = 0; i < st->repeat; i++)
            if ((rc = emit_plain(st, c))) return rc;
        st->column += st->repeat;
        st->repeat = 1;
        return 0;
    }
    case D_COLUMN:
        if ((rc = display_opt_count(COUNT_REQUIRED, &g_tok, &n))) return rc;
        n = std::max(n, 0);
        if (st->qmrk_mode != QMRK_PLAIN) {
            char d[32];
            snprintf(d, sizeof d, "{col %d}", n);
            if (!printing(st)) buffer_put(st, d, (int)strlen(d));
            else if ((rc = out_print_qmrk(d))) return rc;
            st->column = std::max(st->column, n);
            return 0;
        }
        if (n > st->column) {
            rc = blanks(st, n - st->column);
            st->column = n;
        }
        return rc;
    case D_DUP:
        // A missing, malformed, negative or too large count is told as the
        // syntax error it is.
        if (display_opt_count(COUNT_REQUIRED, &g_tok, &n) || n < 0) return rc_message(RC_SYNTAX);
        st->repeat = (int)std::min<long long>((long long)st->repeat * n, REPEAT_MAX);
        return 0;
    case D_NEWLINE: {
        if ((rc = display_opt_count(1, &g_tok, &n))) return rc;
        if (n < 0) return RC_SYNTAX;
        const long long lines = (long long)n * st->repeat;
        for (long long i = 0; i < lines; i++) {
            poll_step();
            if (g_break.pending) return g_break.pending;
            if ((rc = out_newline())) return rc;
        }
        st->column = 1;
        st->repeat = 1;
        return 0;
    }
    case D_QUOTE:
        for (int i = 0; i < st->repeat; i++)
            if ((rc = emit_plain(st, "\""))) return rc;
        st->column += st->repeat;
        st->repeat = 1;
        return 0;
    case D_REQUEST: return request(st, false);
    case D_REQUEST2: return request(st, true);
    case D_ASIS:
        st->qmrk_mode = QMRK_PLAIN;
        return 0;
    default: return 0;
    }
}

// An expression item: compiled as numeric or string and printed repeat times.
int expression_item(display_state* st, bool skip_equals)
{
    if (!skip_equals) tok_unget(&g_tok);
    expr_reset_all(nullptr);
    compiled_expr e;
    int rc = expr_compile(&e, &g_tok, EXPR_KIND_EITHER, 0, 0, nullptr, 0);
    if (rc) return rc;
    if (e.kind == EXPR_KIND_STR) {
        char text[EXPR_STR_SLOT];
        text[0] = '\0';
        expr_eval_into(text, &e, 1);
        if ((rc = expr_pending_report())) return rc;
        rc = text_padded(st, text);
    } else {
        const double x = expr_eval(nullptr, &e, 1);
        if ((rc = expr_pending_report())) return rc;
        const char* fmt = st->fmt_kind == KIND_NUMERIC ? st->fmt : DEFAULT_FMT;
        char number[FMT_RESULT_BYTES];
        fmt_number_to_buffer(fmt, x, number);
        const char* text = strcmp(fmt, DEFAULT_FMT) == 0 ? fmt_trim_spaces(number) : number;
        const int len = (int)strlen(text);
        for (int i = 0; i < st->repeat && !rc; i++) {
            rc = emit(st, text);
            st->column += len;
        }
    }
    reset_item(st);
    return rc;
}

int run_items(display_state* st)
{
    for (;;) {
        const char* t = tok_next(&g_tok, TOK_SEP_CMD);
        int rc = 0;
        if (!t[0]) return 0;
        if (t[0] == '"') {
            rc = display_string(st);
        } else if (printing(st) && (strcmp(t, "in") == 0 || strcmp(t, "as") == 0)) {
            rc = style_word(st);
        } else if (t[0] == '_' && directive_of(t, printing(st)) != D_NONE) {
            rc = run_directive(st, directive_of(t, printing(st)));
            if (!rc && st->stop) return 0;
        } else if (t[0] == '%') {
            display_format f;
            const int kind = fmt_parse_token(&g_tok, &f, st->fmt, sizeof st->fmt);
            if (kind < 0) {
                reset_item(st);
                return rc_message(RC_BAD_FORMAT);
            }
            st->fmt_kind = kind;
        } else if (strcmp(t, ",") == 0) {
            if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), ",") != 0) {
                tok_unget(&g_tok);
                rc = blanks(st, 1);
                st->column++;
            }
        } else {
            rc = expression_item(st, strcmp(t, "=") == 0);
        }
        if (rc) return rc;
    }
}

}  // namespace

int display_opt_count(int def, tok_state* ts, int* out)
{
    const char* p = ts->pos ? ts->pos : "";
    if (ts->pushed) p = "";
    // An optional count must follow the directive directly; after a blank the
    // parenthesis opens the next item, an expression.
    if (def == COUNT_REQUIRED)
        while (*p == ' ') p++;
    if (*p != '(') {
        if (def == COUNT_REQUIRED) return RC_SYNTAX;
        *out = def;
        return 0;
    }
    long long v = 0;
    const char* after = nullptr;
    if (tok_paren_integer(p + 1, &v, &after)) return RC_SYNTAX;
    if (v > DISPLAY_COUNT_MAX || v < INT_MIN + 1LL) return RC_SYNTAX;
    ts->pos = after;
    ts->start = nullptr;
    ts->served = 0;
    *out = (int)v;
    return 0;
}

int display_run(char* buffer)
{
    display_state st{};
    st.buf = buffer;
    if (buffer) {
        st.buf_cap = mem_macro_limit();
        buffer[0] = '\0';
    }
    st.column = 1;
    st.final_newline = true;
    reset_item(&st);
    if (kern_version >= VERSION_QMRK) {
        st.qmrk_mode = QMRK_AS_IS;
        if (printing(&st) && !prog_running) out_set_class_color();
    } else {
        st.qmrk_mode = QMRK_PLAIN;
    }
    if (printing(&st)) out_msg_class = OUT_RESULT;

    // Expressions are evaluated at observation 1 with the sample 1 to N.
    const expr_position saved_pos = g_expr_pos;
    g_expr_pos.sample_first = 1;
    g_expr_pos.sample_last = 0;
    g_expr_pos.in_first = 1;
    g_expr_pos.in_last = 0;
    int rc = run_items(&st);
    g_expr_pos = saved_pos;
    if (rc) return rc;
    if (st.stop) return g_break.pending;

    if (printing(&st)) {
        if (st.final_newline && (rc = out_newline())) return rc;
        out_flush_if_visible();
        poll_step();
    }
    return g_break.pending;
}

// display (and di_g): prints its items; under `by` it is refused.
int cmd_display(int arg)
{
    (void)arg;
    if (g_expr_pos.by_running) return rc_message(RC_BY);
    const uint8_t saved_threshold = out_threshold;
    const bool loud = kern_version < VERSION_LOUD;
    if (loud) out_threshold = 0;
    int rc = display_run(nullptr);
    if (loud) out_threshold = saved_threshold;
    return rc;
}
