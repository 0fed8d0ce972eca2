// The vima command's state, its line reader and its per-line driver.
//
// A line may hold several statements separated by `;`. Each is compiled and
// run in turn; the text after the statement being run is kept in a named
// object of the pending-line kind, named by the nesting level, because the
// statement may run interpreter commands that run `vima` again and reuse the
// interpreter's line buffer.
#include "vima/command/vima_state.h"
#include "vima/library/vlib_search.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "vima/compiler/vc.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"
#include "vima/command/vima_hooks.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "vima/compiler/vc_hooks.h"

vima_command_state g_vcmd = {0, 0, 0, 0, ". "};


namespace {

const char k_top_prompt[] = ". ";
const char k_block_prompt[] = ": ";
const char k_more_prompt[] = "> ";

bool skipping() { return g_vima_hooks.skipping && g_vima_hooks.skipping(); }
bool dofile_open() { return g_vima_hooks.dofile_open && g_vima_hooks.dofile_open(); }
bool interactive() { return !prog_running && !dofile_open(); }

void set_prompt(const char* text)
{
    snprintf(g_vcmd.prompt, sizeof g_vcmd.prompt, "%s", text);
    if (g_gui_hooks.set_prompt) g_gui_hooks.set_prompt(g_vcmd.prompt);
}

void print_text_qmrk(const char* text)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk(text);
}

void flush_output()
{
    if (out_current_ctx) out_ctx_flush(out_current_ctx);
}

// One input line into the line buffer, macros expanded unless the lines are
// being skipped or only read to be discarded: 1 at the end of input.
int read_line(const char* prompt, bool expand)
{
    set_prompt(prompt);
    if (!g_vima_hooks.read_raw_line || g_vima_hooks.read_raw_line()) return 1;
    if (expand && !skipping()) macro_expand_line(kern_line_buf, kern_line_len);
    return 0;
}

// Whether the first token of the line buffer, read with the interpreter's
// separators, is exactly `end`.
bool first_token_is_end()
{
    tok_state t;
    tok_begin(&t, kern_line_buf);
    return strcmp(tok_next(&t, TOK_SEP_CMD), "end") == 0;
}

void pending_name(char* buf, int size) { snprintf(buf, (size_t)size, "%d", (int)g_vima.nesting); }

void drop_pending()
{
    char name[16];
    pending_name(name, sizeof name);
    if (void* p = nobj_find_quiet(name, NK_VIMA_INPUT)) nobj_free(p);
}

// Keeps text as this level's pending line: 0, or 3900 after "out of memory".
int keep_pending(const char* text)
{
    char name[16];
    pending_name(name, sizeof name);
    int n = (int)strlen(text) + 1;
    void* p = g_vima_hooks.pending_create(name, NK_VIMA_INPUT, 0, n);
    if (!p) {
        out_print_error("out of memory\n");
        return VM_E_NOMEM;
    }
    memcpy(p, text, (size_t)n);
    return 0;
}

// Takes this level's pending line back into the line buffer: false when it
// is gone.
bool take_pending()
{
    char name[16];
    pending_name(name, sizeof name);
    void* p = nobj_find_quiet(name, NK_VIMA_INPUT);
    if (!p) return false;
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", static_cast<const char*>(p));
    nobj_free(p);
    return true;
}

bool blank(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

// True when the text holds nothing but blanks and comments closed on the
// same line: such a line compiles to nothing and succeeds. A comment left
// open, or one holding a double quote, goes to the compiler, which reads on
// or reports it.
bool only_comments(const char* p)
{
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) return true;
        if (p[0] != '/' || p[1] != '*') return false;
        int depth = 0;
        do {
            if (p[0] == '/' && p[1] == '*') {
                ++depth;
                p += 2;
            } else if (p[0] == '*' && p[1] == '/') {
                --depth;
                p += 2;
            } else if (*p == '"' || !*p) {
                return false;
            } else {
                ++p;
            }
        } while (depth > 0);
    }
}

struct subcommand {
    const char* word;     // the subcommand
    int min;              // minimum abbreviation
    const char* command;  // the interpreter command it runs (null: handled here)
};

// Tried in this order; a word matches when it is a prefix of the subcommand
// at least `min` characters long.
const subcommand k_subcommands[] = {
    {"clear", 5, "vima_clear"},
    {"describe", 1, "vima_describe"},
    {"drop", 4, "vima_drop"},
    {"help", 4, "help"},
    {"matuse", 6, "vima_matuse"},
    {"matsave", 7, "vima_matsave"},
    {"matdescribe", 4, "vima_matdescribe"},
    {"memory", 6, "vima_memory"},
    {"vlib", 4, "vima_vlib"},
    {"vosave", 6, "vima_vosave"},
    {"which", 5, "vima_which"},
    {"query", 1, "query"},
    {"rename", 3, "vima_rename"},
    {"set", 3, "set"},
    {"orvex", 5, nullptr},
};

const subcommand* find_subcommand(const char* word)
{
    size_t n = strlen(word);
    for (const subcommand& s : k_subcommands)
        if (n >= (size_t)s.min && n <= strlen(s.word) && strncmp(word, s.word, n) == 0) return &s;
    return nullptr;
}

bool name_start(char c) { return isalpha((unsigned char)c) || c == '_'; }

}  // namespace

// A subcommand word followed by the end of the line, a comma or, after
// blanks, its arguments; an operator, a subscript or a call right after the
// word (or after blanks, an operator) continues a Vima statement that begins
// with that name.
bool vima_is_subcommand_text(const char* text)
{
    const char* p = text;
    while (*p == ' ') ++p;
    char word[TOK_MAX + 1];
    size_t n = 0;
    while (name_start(p[n]) || isdigit((unsigned char)p[n])) {
        if (n >= TOK_MAX) return false;
        word[n] = p[n];
        ++n;
    }
    word[n] = '\0';
    if (!n || !find_subcommand(word)) return false;
    p += n;
    if (!*p || *p == ',') return true;
    if (*p != ' ') return false;
    while (*p == ' ') ++p;
    // The patterns of every value or function (`*`, `*()`) ending the line
    // or followed by more of the list: a statement cannot end with `*`, and
    // `()` is no operand.
    if (*p == '*') {
        const char* q = p[1] == '(' && p[2] == ')' ? p + 3 : p + 1;
        if (!*q || *q == ',' || (q > p + 1 && *q == ' ')) return true;
    }
    return !strchr("=+-*/^'\\:&|!<>#([.?~;@)]{}", *p) || !*p;
}

namespace {

const char* rest_of_line()
{
    const char* p = g_tok.pos ? g_tok.pos : "";
    while (*p == ' ') ++p;
    return p;
}

// The argument `query` is run with.
const char k_query_argument[] = "vima";

int after_failure(int rc, int skip_rest_on_error, int close_banner)
{
    if (skip_rest_on_error) vima_skip_block(rc);
    if (close_banner) print_text_qmrk("{hline}\n");
    return rc;
}

}  // namespace

// The statement serial wraps before it overflows: every run-time cache is
// cleared (all instructions, not only those before a first return), so that
// no cache taken under an old serial can be taken for a new one, and
// autoloaded functions count as used longest ago.
void vima_renumber_serial()
{
    g_vima.serial = VIMA_SERIAL_START;
    for (nobj_header* h = nobj_kind_first(NK_VIMA_FUNCTION); h; h = h->knext) {
        auto* f = static_cast<value_object*>(nobj_data(h));
        if (f->name_block) f->name_block->stamp = f->rep == 1 ? 1 : VIMA_SERIAL_START;
    }
    vima_clear_all_caches();
}

void vima_save_state(vima_saved_state* s)
{
    s->nesting = g_vima.nesting;
    s->phase = g_vima.phase;
    s->mode = g_vcmd.mode;
    s->continuation = g_vcmd.continuation;
    s->in_block = g_vcmd.in_block;
    s->strict = g_set.vimastrict;
    s->strict_cleared = 0;
    s->delimit = g_vima_hooks.delimit ? g_vima_hooks.delimit(-1) : 0;
    snprintf(s->prompt, sizeof s->prompt, "%s", g_vcmd.prompt);
}

void vima_clear_strict_for_ado(vima_saved_state* s)
{
    if (!g_vima_hooks.loading_ado || !g_vima_hooks.loading_ado()) return;
    g_set.vimastrict = 0;
    s->strict_cleared = 1;
}

void vima_restore_state(const vima_saved_state* s)
{
    g_vima.nesting = s->nesting;
    g_vima.phase = s->phase;
    g_vcmd.mode = s->mode;
    g_vcmd.continuation = s->continuation;
    g_vcmd.in_block = s->in_block;
    if (s->strict_cleared) g_set.vimastrict = s->strict;
    if (g_vima_hooks.delimit) g_vima_hooks.delimit(s->delimit);
    set_prompt(s->prompt);
}

int vima_input_line(int first_line, int line_break)
{
    if (line_break && interactive()) {
        out_msg_class = OUT_TEXT;
        out_print_text("\n");
    }
    return read_line(first_line ? k_block_prompt : k_more_prompt, true);
}

int vima_read_block_line(int blank_line_first)
{
    if (vima_input_line(1, blank_line_first)) return 2;
    return first_token_is_end() ? 1 : 0;
}

int vima_skip_block(int code)
{
    if (prog_running) {
        while (!read_line(k_block_prompt, false) && !first_token_is_end()) {
        }
        return code;
    }
    if (!dofile_open()) return code;
    uint8_t level = out_threshold;
    out_threshold = OUT_LEVEL_CAPTURE;
    int lines = 0;
    while (!read_line(k_block_prompt, false) && !first_token_is_end()) ++lines;
    out_threshold = level;
    char msg[48];
    snprintf(msg, sizeof msg, "(%d line%s skipped)\n", lines, lines == 1 ? "" : "s");
    out_print_error(msg);
    return code;
}

void vima_eol_error(int code)
{
    flush_output();
    g_vcmd.error_code = code;
    if (code == RC_END_OF_FILE) rc_message(code);
}

void vima_drop_scratch()
{
    nobj_free_kind(NK_VIMA_WORK);
    drop_pending();
}

int vima_kernel_command(const char* line, int skip_first_token, int skip_rest_on_error,
                        int close_banner)
{
    kern_clear_break();
    tok_begin(&g_tok, line);
    if (skip_first_token) tok_next(&g_tok, TOK_SEP_CMD);
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!word[0]) return 0;

    int rc = 0;
    const subcommand* sub = find_subcommand(word);
    char command[TOK_MAX + 1];
    if (!sub) {
        out_print_error("unrecognized vima preprocessor command\n");
        rc = RC_UNRECOGNIZED;
    } else if (strcmp(sub->word, "query") == 0) {
        if (*rest_of_line()) rc = rc_message(RC_SYNTAX);
        else tok_begin(&g_tok, k_query_argument);
    } else if (strcmp(sub->word, "set") == 0) {
        if (strncmp(rest_of_line(), "vima", 4) != 0) rc = rc_message(RC_SYNTAX);
    }
    if (!rc && sub) {
        if (sub->command) {
            snprintf(command, sizeof command, "%s", sub->command);
        } else {
            snprintf(command, sizeof command, "%s", tok_next(&g_tok, TOK_SEP_CMD));
            if (!command[0]) return 0;
        }
        vima_saved_state saved;
        vima_save_state(&saved);
        g_vima.nesting -= 1;
        vima_clear_strict_for_ado(&saved);
        rc = g_vima_hooks.dispatch ? g_vima_hooks.dispatch(command) : cmd_not_built(command);
        if (ds_nvars() > ds_kept_vars) ds_drop_uncommitted();
        vima_restore_state(&saved);
        if (!rc) return 0;
    }
    return after_failure(rc, skip_rest_on_error, close_banner);
}

int vima_run_line(const char* line, int skip_rest_on_error, int close_banner)
{
    if (line != kern_line_buf) memmove(kern_line_buf, line, strlen(line) + 1);
    const char* p = kern_line_buf;
    while (*p == ' ') ++p;
    if ((strncmp(p, "vima", 4) == 0 && (p[4] == ' ' || !p[4])) || p[0] == '#')
        return vima_kernel_command(p, 1, skip_rest_on_error, close_banner);
    if (strncmp(p, "help", 4) == 0 && (p[4] == ' ' || !p[4]))
        return vima_kernel_command(p, 0, skip_rest_on_error, close_banner);

    for (;;) {
        if (++g_vima.serial >= VIMA_SERIAL_LIMIT) vima_renumber_serial();
        g_vima.phase = VIMA_PHASE_INPUT;
        bool kept = false;
        int rc = 0;
        if (!only_comments(kern_line_buf)) {
            vc_lexer_start(g_vcmd.continuation, g_vcmd.in_block);
            g_vcmd.error_code = 0;
            int failed = vc_compile();
            // The error exit leaves the whole mode, through its own handler.
            if (g_vcmd.error_code) throw vima_jump{g_vcmd.error_code};
            if (failed) {
                rc = RC_VIMA_COMPILE;
            } else {
                flush_output();
                // The compiler has read the first token of what follows the
                // statement (or the end of the line): the rest starts there.
                const vc_lexer_state& s = vc_lexer.s;
                const char* rest = s.tok == VCT_EOL && !s.pushed ? s.cursor : s.token_start;
                // An `end` line read by a look-ahead ends the block: it is not
                // a statement of this line.
                if (vc_lexer.end_line_read) rest = nullptr;
                if (rest && !blank(rest)) {
                    rc = keep_pending(rest);
                    kept = rc == 0;
                }
                // A statement whose rest cannot be kept does not run: the
                // line fails as a whole rather than losing its later statements.
                if (!rc) rc = vm_run_statement();
            }
        }
        if (rc) {
            after_failure(rc, skip_rest_on_error, close_banner);
            if (g_break.pending) rc = RC_BREAK;
        }
        flush_output();
        g_vima.phase = VIMA_PHASE_INPUT;
        if (rc) {
            if (kept) drop_pending();
            vima_trim_cache();
            return rc;
        }
        if (!kept || !take_pending()) {
            vima_trim_cache();
            return 0;
        }
    }
}

int vima_init()
{
    vm_store_reset();
    if (const char* lib = plat_getenv("VIMALIB")) {
        if (strlen(lib) < sizeof g_set.vimalibs - 1) {
            snprintf(g_set.vimalibs, sizeof g_set.vimalibs, "%s", lib);
        } else {
            g_set.vimalibs[0] = '\0';
        }
    }
    vm_stack_init();
    if (g_vima.serial < VIMA_SERIAL_START) g_vima.serial = VIMA_SERIAL_START;
    g_vc_hooks.input_line = vima_input_line;
    g_vc_hooks.exit_vima = vima_eol_error;
    return 0;
}

void vima_shutdown()
{
    if (!g_vm.stack_base) return;
    mem_free(g_vm.stack_base);
    g_vm.stack_base = g_vm.stack_top = nullptr;
}
