// The `vima` command (words `v` and `vima`) in its four modes:
//   vima stmt     one line; a statement may continue on further lines
//   vima          a block of lines through a line `end`; a failing statement
//                 prints its code and the block goes on
//   vima: stmt    one line; a statement may not continue
//   vima:         a block that stops at its first failing statement
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "vima/command/commands.h"
#include "vima/command/vima_state.h"
#include "vima/library/vlib_search.h"
#include "vima/compiler/vc.h"
#include "vima/vm/vm_regs.h"
#include "vima/command/vima_hooks.h"

namespace {

const char k_banner[] = "{hline 49} vima (type {cmd:end} to exit) {hline}\n";
const char k_rule[] = "{hline}\n";

bool skipping() { return g_vima_hooks.skipping && g_vima_hooks.skipping(); }

void print_rule(bool due)
{
    if (!due) return;
    out_msg_class = OUT_TEXT;
    out_print_qmrk(k_rule);
}

bool blank(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

// One statement line (modes 1 and 3); vima_run_line moves the text to the
// front of the line buffer, where the compiler reads it.
int run_statement_mode(int mode, const char* text)
{
    g_vcmd.mode = mode;
    if (skipping()) return 0;
    g_vcmd.continuation = mode == VIMA_MODE_STATEMENT;
    g_vcmd.in_block = 0;
    try {
        return vima_run_line(text, 0, 0);
    } catch (const vima_jump& j) {
        vima_drop_scratch();
        if (mode == VIMA_MODE_COLON) out_print_error("<istmt> incomplete\n");
        return j.code;
    }
}

// The next non-blank line of a block: 0 a line, 1 `end`, 2 end of input.
int next_block_line(bool* blank_line_first)
{
    kern_line_buf[0] = '\0';
    while (blank(kern_line_buf)) {
        int r = vima_read_block_line(*blank_line_first);
        if (r) return r;
        *blank_line_first = false;
    }
    return 0;
}

// A block (modes 2 and 4).
int run_block_mode(int mode)
{
    const bool colon = mode == VIMA_MODE_COLON_BLOCK;
    g_vcmd.mode = mode;
    if (skipping()) {
        vima_skip_block(0);
        return 0;
    }
    const bool banner = !prog_running && out_threshold < OUT_LEVEL_QUIET;
    if (banner) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk(k_banner);
    }
    g_vcmd.continuation = 1;
    g_vcmd.in_block = 1;
    try {
        bool blank_line_first = false;
        for (;;) {
            int r = next_block_line(&blank_line_first);
            if (r == 1) {
                print_rule(banner);
                return 0;
            }
            if (r == 2) {
                // A Break ends the input of a do-file: the block reports the
                // Break, not a missing `end`.
                if (g_break.pending) {
                    print_rule(banner);
                    return RC_BREAK;
                }
                if (colon) vima_skip_block(RC_END_OF_FILE);
                print_rule(banner);
                out_print_error("unexpected end of file (end statement missing)\n");
                return RC_END_OF_FILE;
            }
            int rc = vima_run_line(kern_line_buf, colon, colon && banner);
            if (colon && rc) return rc;
            if (rc == RC_BREAK) {
                out_msg_class = OUT_ERROR;
                out_print_qmrk("{hline 2}Break{hline 2}\n");
            }
            if (rc) {
                char msg[64];
                snprintf(msg, sizeof msg, "{search r(%d):r(%d);}\n", rc, rc);
                out_msg_class = OUT_INPUT;
                out_print_qmrk(msg);
            }
            // A statement that looked past its last line for more (an `if`
            // looking for `else`) may have read the block's `end`.
            if (vc_lexer.end_line_read) {
                vc_lexer.end_line_read = 0;
                print_rule(banner);
                return 0;
            }
            blank_line_first = true;
        }
    } catch (const vima_jump& j) {
        if (colon) vima_skip_block(j.code);
        vima_drop_scratch();
        print_rule(banner);
        return j.code;
    }
}

// Picks the mode from what follows the command word; g_tok is left as found.
int select_and_run()
{
    g_vima.phase = VIMA_PHASE_INPUT;
    tok_state saved;
    tok_save(&g_tok, &saved);
    const char* after_word = g_tok.pos ? g_tok.pos : "";
    const char* first = tok_next(&g_tok, TOK_SEP_CMD);
    int mode;
    const char* text = after_word;
    if (!first[0]) {
        mode = VIMA_MODE_BLOCK;
    } else if (strcmp(first, ":") == 0) {
        text = g_tok.pos ? g_tok.pos : "";
        mode = tok_next(&g_tok, TOK_SEP_CMD)[0] ? VIMA_MODE_COLON : VIMA_MODE_COLON_BLOCK;
    } else {
        mode = VIMA_MODE_STATEMENT;
    }
    // `vima describe`, `vima clear`, `vima which f()` ... typed at the prompt
    // or in a do-file run the subcommand as they do inside Vima; a statement
    // would only show (or make) a value of that name.
    const bool sub_line = mode == VIMA_MODE_STATEMENT && vima_is_subcommand_text(text);
    tok_restore(&g_tok, &saved);
    if (sub_line) {
        g_vcmd.mode = mode;
        if (skipping()) return 0;
        return vima_kernel_command(text, 0, 0, 0);
    }
    if (mode == VIMA_MODE_STATEMENT || mode == VIMA_MODE_COLON) return run_statement_mode(mode, text);
    return run_block_mode(mode);
}

}  // namespace

int vima_cmd_vima(int arg)
{
    (void)arg;
    gui_poll_if_input();
    vima_refresh_index();
    vima_saved_state saved;
    vima_save_state(&saved);
    g_vima.nesting += 1;
    vima_clear_strict_for_ado(&saved);
    if (g_vima_hooks.delimit) g_vima_hooks.delimit(0);
    int rc = select_and_run();
    vima_restore_state(&saved);
    // Variables that Vima code created belong to the dataset now.
    ds_kept_vars = ds_nvars();
    return rc;
}
