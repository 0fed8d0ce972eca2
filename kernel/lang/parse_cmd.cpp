// `parse` and `tokenize`.
//
// Both take a text: a simple- or compound-quoted text after the command word,
// else (parse, version 6 on) the text of local 0, or (tokenize) the rest of
// the line up to its first comma. What follows the text may hold the option
// parse(chars). `parse` without parse() applies the element descriptions
// the program wrote into its locals (syntax_command); with parse(), and
// `tokenize` always, the text is split into the numbered locals 1, 2, ...
#include "kernel/lang/parse_cmd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/lang/cmdline.h"
#include "kernel/lang/commands.h"
#include "kernel/lang/elemspec.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/rc_message.h"

namespace {

enum { VERSION_LOCAL0 = 600 };  // parse may take local 0 from version 6 on

// True for a local's stored name "_1", "_2", ... (digits, the first 1-9).
bool is_numbered_local(const char* stored)
{
    if (stored[0] != '_' || stored[1] < '1' || stored[1] > '9') return false;
    for (const char* p = stored + 2; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

const char* skip_blanks(const char* p)
{
    while (*p == ' ') p++;
    return p;
}

// The text of the command: a quoted text at the line position, or else
// local 0 (parse) or the line up to its first comma (tokenize). The text is
// copied into buf (a scratch block); *rest receives where the options begin.
int take_text(bool for_parse, char* buf, const char** rest)
{
    const char* p = skip_blanks(g_tok.pos ? g_tok.pos : "");
    const char* from = nullptr;
    const char* to = nullptr;
    if (p[0] == '`' && p[1] == '"') {
        int open = 0;
        const char* end = tok_skip_compound_quote(p, &open);
        if (open) return rc_message(RC_SYNTAX);
        from = p + 2;
        to = end - 2;
        *rest = end;
    } else if (p[0] == '"') {
        int unterminated = 0;
        const char* end = tok_skip_quote(p, &unterminated);
        if (unterminated) return rc_message(RC_SYNTAX);
        from = p + 1;
        to = end - 1;
        *rest = end;
    } else if (for_parse) {
        if (kern_version < VERSION_LOCAL0) return rc_message(RC_SYNTAX);
        macro_get_n("_0", buf, g_scratch.block);
        *rest = p;
        return 0;
    } else {
        const char* comma = strchr(p, ',');
        from = p;
        to = comma ? comma : p + strlen(p);
        *rest = to;
    }
    size_t n = (size_t)(to - from);
    if (n >= (size_t)g_scratch.block) n = (size_t)g_scratch.block - 1;
    memcpy(buf, from, n);
    buf[n] = '\0';
    return 0;
}

// Reads the options after the text: only parse(chars) is allowed. chars
// receives the separators; *given tells whether the option was typed.
int read_parse_option(const char* rest, char* chars, bool* given)
{
    chars[0] = '\0';
    *given = false;
    tok_begin(&g_tok, rest);
    if (*skip_blanks(rest) == '\0') return 0;
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    parse_opt_text_short(1, "parse", &g_tok, &g_parse, chars, PARSE_CHARS_MAX + 1);
    *given = parse_opt_last != 0;
    if (*given && chars[0]) {
        size_t n = strlen(chars);
        if (n >= 2 && chars[0] == '"' && chars[n - 1] == '"') {
            memmove(chars, chars + 1, n - 2);
            chars[n - 2] = '\0';
        } else if (n >= 4 && chars[0] == '`' && chars[1] == '"' && chars[n - 2] == '"' &&
                   chars[n - 1] == '\'') {
            memmove(chars, chars + 2, n - 4);
            chars[n - 4] = '\0';
        }
    }
    return parse_opts_unused(&g_tok, &g_parse);
}

// parse and tokenize after the command word; is_parse selects the command.
int run_command(bool is_parse)
{
    const char* line_end = g_tok.pos ? g_tok.pos + strlen(g_tok.pos) : "";
    char* mark = mem_scratch_mark();
    char* text = mem_scratch_take();
    if (!text) return SCRATCH_NO_BLOCK;
    const char* rest = nullptr;
    char chars[PARSE_CHARS_MAX + 1];
    bool split = false;
    int rc = take_text(is_parse, text, &rest);
    if (!rc) rc = read_parse_option(rest, chars, &split);
    if (!rc) {
        tok_begin(&g_tok, text);
        if (is_parse && !split) {
            char* out = mem_scratch_take();
            rc = out ? syntax_command(out) : SCRATCH_NO_BLOCK;
        } else {
            rc = tokenize_into_locals(chars[0] ? chars : " ");
        }
    }
    mem_scratch_release(mark);
    // The text lived in the scratch block just given back.
    tok_begin(&g_tok, line_end);
    return rc;
}

}  // namespace

void drop_numbered_locals()
{
    std::vector<void*> doomed;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, g_macro.local_kind, nullptr); o;
         o = nobj_next(o, name, g_macro.local_kind, nullptr))
        if (is_numbered_local(name)) doomed.push_back(o);
    for (void* o : doomed) nobj_free(o);
}

int tokenize_into_locals(const char* separators)
{
    drop_numbered_locals();
    char* mark = mem_scratch_mark();
    char* token = mem_scratch_take();
    if (!token) return SCRATCH_NO_BLOCK;
    int rc = 0;
    for (int i = 1;; i++) {
        tok_next_long(&g_tok, token, separators, 0);
        if (token[0] == '\0') break;
        char name[16];
        snprintf(name, sizeof name, "_%d", i);
        // A quoted token carries a leading '"' as its marker.
        rc = macro_set(name, token[0] == '"' ? token + 1 : token);
        if (rc) break;
    }
    mem_scratch_release(mark);
    return rc;
}

int parse_front_end()
{
    return run_command(true);
}

int cmd_parse(int arg)
{
    (void)arg;
    return run_command(true);
}

int cmd_tokenize(int arg)
{
    (void)arg;
    return run_command(false);
}
