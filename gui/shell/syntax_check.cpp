// gui_syntax_check: the standard parser run over a text with its output off.
#include "gui/shell/syntax_check.h"

#include <string>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"

enum { SYNTAX_TEXT_MIN = 2080 };  // the text is parsed from a buffer at least this large

static bool g_syntax_busy = false;  // a check is running

int gui_syntax_check(const char* text, int allow_if, int allow_in)
{
    if (g_syntax_busy) return 1;
    g_syntax_busy = true;
    parse_ctx ctx;
    if (parse_ctx_init(&ctx) != 0) {
        g_syntax_busy = false;
        return 0;
    }
    uint8_t threshold = out_threshold;
    tok_state saved;
    tok_save(&g_tok, &saved);
    out_threshold = OUT_LEVEL_CAPTURE;

    std::string buf = text;
    if (buf.capacity() < SYNTAX_TEXT_MIN) buf.reserve(SYNTAX_TEXT_MIN);
    ctx.varlist_elem = ELEM_REFUSED;
    ctx.weight_elem = ELEM_REFUSED;
    ctx.using_elem = ELEM_REFUSED;
    ctx.exp_elem = ELEM_REFUSED;
    ctx.options_elem = ELEM_REFUSED;
    ctx.if_elem = allow_if ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx.in_elem = allow_in ? ELEM_OPTIONAL : ELEM_REFUSED;
    tok_state ts;
    tok_begin(&ts, buf.c_str());
    int rc = parse_command_line(&ctx, &ts);

    tok_restore(&g_tok, &saved);
    out_threshold = threshold;
    parse_ctx_free(&ctx);
    g_syntax_busy = false;
    return rc == 0 ? 1 : 0;
}
