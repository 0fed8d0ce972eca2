// edit and browse: open the Data Editor in edit or browse mode. The
// arguments are checked here; the window is reached only through the front
// end's hook. Without one (the console) the command prints the note of 8001
// and gives 0; in batch mode it prints "request ignored because of batch
// mode" and gives 0 without reading its arguments.
#include "kernel/system/edit_cmd.h"

#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"

namespace {

std::string trimmed(const char* b, const char* e)
{
    while (b < e && (*b == ' ' || *b == '\t')) b++;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t')) e--;
    return std::string(b, (size_t)(e - b));
}

// The source texts of the if-condition and the in-range: each runs from
// its keyword to the next keyword or the options' comma at the outer level
// (parentheses, brackets and quoted strings are skipped whole).
void qualifier_texts(const char* text, std::string* if_text, std::string* in_text)
{
    tok_state ts;
    tok_begin(&ts, text);
    int depth = 0;
    const char* open = nullptr;  // start of the running qualifier's text
    std::string* into = nullptr;
    auto close_at = [&](const char* at) {
        if (into) *into = trimmed(open, at);
        into = nullptr;
    };
    for (;;) {
        const char* t = tok_next(&ts, PARSE_SEP_STD);
        const char* at = ts.start ? ts.start : ts.pos;
        if (t[0] == '\0') {
            close_at(ts.pos);
            return;
        }
        if (strcmp(t, "(") == 0 || strcmp(t, "[") == 0) depth++;
        else if (strcmp(t, ")") == 0 || strcmp(t, "]") == 0) depth--;
        if (depth > 0) continue;
        if (strcmp(t, ",") == 0) {
            close_at(at);
            return;
        }
        if (strcmp(t, "if") == 0 || strcmp(t, "in") == 0) {
            close_at(at);
            into = t[1] == 'f' ? if_text : in_text;
            open = ts.pos;
        }
    }
}

}  // namespace

int edit_read_args(const char* text, edit_args* out, int quiet)
{
    out->names.clear();
    out->varlist_given = 0;
    out->if_text.clear();
    out->in_text.clear();
    out->label = 1;

    parse_ctx ctx;
    if (int rc = parse_ctx_init(&ctx)) return rc;
    const uint8_t threshold = out_threshold;
    if (quiet) out_threshold = OUT_LEVEL_CAPTURE;
    ctx.varlist_elem = ELEM_OPTIONAL;
    ctx.existing_vars = 1;
    ctx.if_elem = ELEM_OPTIONAL;
    ctx.in_elem = ELEM_OPTIONAL;
    ctx.weight_elem = ELEM_REFUSED;
    ctx.using_elem = ELEM_REFUSED;
    ctx.exp_elem = ELEM_REFUSED;
    ctx.options_elem = ELEM_OPTIONAL;
    std::string buf = text ? text : "";
    tok_state ts;
    tok_begin(&ts, buf.c_str());
    int rc = parse_command_line(&ctx, &ts);
    if (rc == 0) {
        out->label = parse_opt_flag(&ts, &ctx, "label", 3, 1);
        rc = parse_opts_unused(&ts, &ctx);
    }
    if (rc == 0) {
        out->varlist_given = ctx.varlist_given;
        if (ctx.varlist_given && ds_current)
            for (int i = 0; i < ctx.nvars; i++)
                if (ctx.vars[i] >= 1 && ctx.vars[i] <= ds_current->k)
                    out->names.emplace_back(ds_current->names[ctx.vars[i] - 1]);
        if (ctx.if_given || ctx.in_given) qualifier_texts(buf.c_str(), &out->if_text, &out->in_text);
    }
    out_threshold = threshold;
    parse_ctx_free(&ctx);
    return rc;
}

int sys_cmd_edit(int browse)
{
    if (gui_batch_mode) {
        rc_message(RC_BATCH_IGNORED);
        return 0;
    }
    const std::string args = g_tok.pos ? g_tok.pos : "";
    edit_args parsed;
    if (int rc = edit_read_args(args.c_str(), &parsed, 0)) return rc;
    if (!g_gui_hooks.data_editor_open) {
        rc_message(RC_IRRELEVANT);
        return 0;
    }
    return g_gui_hooks.data_editor_open(browse, args.c_str());
}
