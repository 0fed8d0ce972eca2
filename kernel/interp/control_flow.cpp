// Control flow: if, else, while, continue, braced blocks and typed loops.
//
// A block runs by reading its lines one by one through kern_next_line and
// executing them through kern_exec_line; a branch not taken is read in skip
// mode, so that nested braces are consumed. Inside a stored program a while
// loop re-reads its line by moving the program line index back to it; loops
// typed at the prompt or met in a do-file are collected into a temporary
// program first (typed loops). forvalues and foreach are in loops.cpp.
#include "kernel/interp/blocks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/control_flow_int.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/line_plan.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/interp/prefix.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

uint8_t blk_executing = 1;
ctl_state g_ctl;

namespace {

// Prints the "code follows on the same line as ... brace" message.
int code_follows(const char* which)
{
    out_msg_class = OUT_ERROR;
    out_print_text("program error:  code follows on the same line as ");
    out_print_text(which);
    out_print_text(" brace");
    out_newline();
    return RC_SYNTAX;
}

// The skipped part of a quoted string starting at p: just past it.
const char* past_quote(const char* p)
{
    int left = 0;
    if (p[0] == '`' && p[1] == '"') return tok_skip_compound_quote(p, &left);
    return tok_skip_quote(p, &left);
}

}  // namespace

void ctl_reset()
{
    blk_executing = 1;
    g_ctl = ctl_state{};
    g_macro.foreach_list[0] = '\0';
    g_macro.foreach_offset = 0;
}

const char* ctl_skip_blanks(const char* s)
{
    while (*s == ' ') s++;
    return s;
}

bool ctl_ends_with_brace(const char* s)
{
    const char* last = nullptr;
    for (const char* p = s; *p; p++)
        if (*p != ' ') last = p;
    return last && *last == '{';
}

void ctl_count_command()
{
    poll_step();
}

int prog_find_open_brace(const char* text, int report)
{
    for (const char* p = text; *p;) {
        if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
            p = past_quote(p);
        } else if (*p == '(' || *p == '[') {
            int unbalanced = 0;
            p = tok_skip_group(p, &unbalanced);
        } else if (*p == '{') {
            return (int)(p - text);
        } else {
            p++;
        }
    }
    if (report) rc_required("{");
    return -1;
}

int prog_brace_check(const char* text)
{
    if (prog_find_open_brace(text, 0) >= 0) return code_follows("open");
    return rc_required("{");
}

int prog_brace_balance(const char* text)
{
    int n = 0;
    for (const char* p = text; *p;) {
        if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
            p = past_quote(p);
            continue;
        }
        if (*p == '{') n++;
        else if (*p == '}') n--;
        p++;
    }
    return n;
}

int ctl_run_line(bool expand)
{
    uint8_t saved = g_macro.expand_on;
    if (!expand) g_macro.expand_on = 0;
    int go_on = kern_exec_line();
    g_macro.expand_on = saved;
    return go_on;
}

namespace {

// Every open block is one more level of the executor on the stack. A block
// past the limit is read to its matching close brace without running or
// nesting into it, and refused with the system limit, so the blocks around
// it still end at their own close braces; the message is shown once for the
// outermost block. open: the braces the block's first line leaves open.
int refuse_too_deep(int open)
{
    int balance = open;
    while (balance > 0 && !kern_next_line(1, 0)) balance += prog_brace_balance(kern_line_buf);
    if (g_ctl.too_deep) return RC_LIMIT;
    g_ctl.too_deep = 1;
    return rc_message(RC_LIMIT);
}

int leave_block(int rc)
{
    if (--g_ctl.blocks == 0) g_ctl.too_deep = 0;
    return rc;
}

// The program line indexes at which brace_block last met its close brace
// (-1: none), newest first: where a loop's next pass will meet it again.
int32_t g_close_seen[2] = {-1, -1};

// Reads and runs a block's lines from the line index on to its close brace.
// saved_*: the state when the block began, given back at its end; rc and
// broke: the block's code and Break so far (a pass run as one step hands
// its block over here from the line it could not run).
[[gnu::always_inline]] inline int brace_block_from(uint8_t saved_exec, uint8_t saved_last_if,
                                                   uint8_t saved_cont, int rc, bool broke)
{
    for (;;) {
        if (g_break.pending) {
            blk_executing = 0;
            rc = 1;
            broke = true;
        }
        // The close brace of a running program's block, which a loop meets on
        // every pass, is read without the general line path at the indexes
        // where one was met last; with trace on, that path shows the line.
        const int32_t at = g_frame.line_index;
        if ((at == g_close_seen[0] || at == g_close_seen[1]) && prog_running && !g_set.trace &&
            prog_next_line_closes(kern_line_buf, kern_line_len)) {
            kern_point_tok_at_line();
            break;
        }
        // A line of a running program's block met before is put in place by
        // its index, with its plan, without reading it again; with trace on
        // the general line path shows it.
        const bool planned = prog_running && blk_executing && !g_set.trace;
        const bool bound = planned && line_plan_read_bound(at);
        if (!bound) {
            if (kern_next_line(1, 0)) {
                if (broke || g_break.pending) {
                    rc = 1;
                    break;
                }
                out_msg_class = OUT_ERROR;
                out_print_text("program error:  matching close brace not found");
                out_newline();
                rc = RC_SYNTAX;
                break;
            }
            const char* p = ctl_skip_blanks(kern_line_buf);
            if (*p == '}') {
                if (*ctl_skip_blanks(p + 1)) {
                    rc = code_follows("close");
                } else if (prog_running && at != g_close_seen[0]) {
                    g_close_seen[1] = g_close_seen[0];
                    g_close_seen[0] = at;
                }
                break;
            }
            if (!*p) continue;
            if (planned) line_plan_note_read(at, g_frame.line_index - 1);
        }
        // A Break that came while the line was read would be cleared by the
        // executor: take it now (the line is then only skipped).
        if (g_break.pending) {
            blk_executing = 0;
            rc = 1;
            broke = true;
        }
        // Lines read in skip mode outside programs stay unexpanded. A line put
        // in place by its index, still to be executed, needs none of the
        // executor's tests of where it runs.
        const bool bound_road = bound && blk_executing && g_macro.expand_on;
        int go_on;
        if (bound_road) {
            go_on = kern_exec_bound_line();
        } else {
            // This road reads the line's text, and may not ask for its plan.
            if (bound) line_plan_forget_read();
            go_on = ctl_run_line(blk_executing || prog_running);
            line_plan_forget_read();
        }
        if (!go_on) return prog_block_leave_for_exit(saved_exec, saved_last_if);
        if (kern_last_rc) {
            blk_executing = 0;
            if (!rc) rc = kern_last_rc;
        }
    }
    g_ctl.last_if = saved_last_if;
    if (!(saved_cont == CTL_CONT_NONE && g_ctl.cont != CTL_CONT_NONE)) blk_executing = saved_exec;
    return rc;
}

[[gnu::hot]] int brace_block()
{
    return brace_block_from(blk_executing, g_ctl.last_if, g_ctl.cont, 0, false);
}

int brace_block_old(int expand_first)
{
    uint8_t saved_exec = blk_executing;
    uint8_t saved_last_if = g_ctl.last_if;
    uint8_t saved_cont = g_ctl.cont;
    int at = prog_find_open_brace(kern_line_buf, 0);
    if (at >= 0) kern_line_buf[at] = ' ';
    int rc = 0;
    bool first = true;
    for (;;) {
        if (g_break.pending) {
            blk_executing = 0;
            rc = 1;
        }
        // An open brace ends the scan (a nested block handles it); a close
        // brace cuts the line and ends the block after it.
        bool ends = false;
        for (char* p = kern_line_buf; *p;) {
            if (*p == '"') {
                p = (char*)past_quote(p);
                continue;
            }
            if (*p == '{') break;
            if (*p == '}') {
                *p = '\0';
                ends = true;
                break;
            }
            p++;
        }
        if (*ctl_skip_blanks(kern_line_buf)) {
            bool expand = (!first || expand_first) && (blk_executing || prog_running);
            if (!ctl_run_line(expand)) return prog_block_leave_for_exit(saved_exec, saved_last_if);
            if (kern_last_rc) {
                blk_executing = 0;
                if (!rc) rc = kern_last_rc;
            }
        }
        first = false;
        if (ends) break;
        if (kern_next_line(1, 0)) break;
    }
    g_ctl.last_if = saved_last_if;
    if (!(saved_cont == CTL_CONT_NONE && g_ctl.cont != CTL_CONT_NONE)) blk_executing = saved_exec;
    return rc;
}

}  // namespace

int prog_brace_block()
{
    if (g_ctl.blocks >= CTL_BLOCKS_MAX) return refuse_too_deep(1);
    ++g_ctl.blocks;
    return leave_block(brace_block());
}

int prog_block_leave_for_exit(uint8_t saved_exec, uint8_t saved_last_if)
{
    g_ctl.last_if = saved_last_if;
    g_busy.exit_requested = 1;
    blk_executing = saved_exec;
    return 0;
}

[[gnu::noinline]] int prog_brace_block_resume(uint8_t saved_exec, uint8_t saved_last_if,
                                            uint8_t saved_cont, int rc)
{
    return brace_block_from(saved_exec, saved_last_if, saved_cont, rc, false);
}

void ctl_put_close(int32_t close_at)
{
    g_frame.line_index = close_at;
    if (!prog_next_line_closes(kern_line_buf, kern_line_len)) g_frame.line_index = close_at + 1;
    kern_point_tok_at_line();
}

int prog_brace_block_old(int expand_first)
{
    if (g_ctl.blocks >= CTL_BLOCKS_MAX) {
        int at = prog_find_open_brace(kern_line_buf, 0);
        return refuse_too_deep(at >= 0 ? prog_brace_balance(kern_line_buf + at) : 1);
    }
    ++g_ctl.blocks;
    return leave_block(brace_block_old(expand_first));
}

int ctl_skip_block(bool old_form)
{
    uint8_t saved = blk_executing;
    blk_executing = 0;
    int rc;
    if (old_form) {
        int at = prog_find_open_brace(kern_line_buf, 0);
        if (at > 0) memset(kern_line_buf, ' ', (size_t)at);
        rc = prog_brace_block_old(0);
    } else {
        rc = prog_brace_block();
    }
    blk_executing = saved;
    return rc;
}

int ctl_dispatch_rest(const char* rest)
{
    g_exec_not_loop_line = 1;
    tok_begin(&g_tok, rest);
    if (!prog_running) g_exec_not_loop_line = !cmd_is_loop_line(&g_tok);
    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    int rc = cmd_dispatch();
    ds_drop_uncommitted();
    return rc;
}

int ctl_eval_condition(compiled_expr* ce, double* value)
{
    double x = expr_eval(nullptr, ce, 1);
    int rc = expr_pending_report();
    if (rc) return rc;
    *value = x;
    return 0;
}

// ---- typed loops ----

int ctl_typed_loop(const char* word)
{
    if (g_exec_not_loop_line) {
        out_msg_class = OUT_ERROR;
        out_print_text(word);
        out_print_text(" command may not result from a macro expansion ");
        out_print_text("interactively or in do files");
        out_newline();
        return RC_SYNTAX;
    }
    if (g_ctl.typed_loops >= CTL_TYPED_LOOPS_MAX) return rc_message(RC_SYNTAX);
    // The loop program starts at the loop word: prefixes before it (capture,
    // quietly ...) are in force already around the whole loop.
    const char* line = g_tok.start && g_tok.start >= kern_line_buf ? g_tok.start : kern_line_buf;
    int at = prog_find_open_brace(line, 1);
    if (at < 0) return 100;
    if (kern_version >= VERSION_MODERN && *ctl_skip_blanks(line + at + 1))
        return prog_brace_check(line);

    char name[16];
    snprintf(name, sizeof name, "%dwhile", g_ctl.typed_loops);
    std::string first(line);
    // The loop program has no source file.
    char source[PROG_NAME_MAX + 1];
    memcpy(source, prog_cur_source, sizeof source);
    prog_cur_source[0] = '\0';
    int rc = prog_define(name, PCLASS_NONE, PROG_BY_NONE, 0, "", first.c_str());
    memcpy(prog_cur_source, source, sizeof source);
    if (rc) return rc;

    const char* running = prog_running;
    char saved_name[PROG_NAME_MAX + 1];
    memcpy(saved_name, prog_cur_name, sizeof saved_name);
    uint8_t saved_class_program = g_frame.class_program;
    int32_t saved_index = g_frame.line_index;
    void* rec = prog_find(name, PROG_FIND_PROGRAM, prog_cur_source);
    if (!rec) return 9611;
    prog_rec(rec)->running = 1;
    prog_rec(rec)->last_use = cmd_counter;
    snprintf(prog_cur_name, sizeof prog_cur_name, "%s", name);
    prog_running = prog_cur_name;
    g_ctl.typed_loops++;
    g_frame.class_program = 0;
    g_frame.line_index = 0;
    prog_reader_reset(rec);

    int exited = 0;
    rc = frame_run_lines(0, 1, &exited);

    prog_running = running;
    memcpy(prog_cur_name, saved_name, sizeof saved_name);
    g_frame.class_program = saved_class_program;
    g_frame.line_index = saved_index;
    prog_reader_reset(nullptr);
    g_ctl.typed_loops--;
    rec = prog_find(name, PROG_FIND_PROGRAM, "");
    if (rec) {
        prog_rec(rec)->running = 0;
        nobj_free(rec);
    }
    // `exit` inside the loop ends the do-file or program around it too.
    if (exited && g_frame_depth > 0) g_busy.exit_requested = 1;
    return rc;
}

// ---- if and while ----

namespace {

// State of an if or while block around its body.
struct cond_block {
    uint8_t truth;          // the condition held
    uint8_t is_while;       // a while loop (its line runs again)
    uint8_t saved_exec;     // blk_executing before the block
    uint8_t saved_cont;     // continue state before the block
    uint8_t saved_in_loop;  // loop flag before the block
};

// Starts the body of an if or while whose condition gave truth.
void cond_block_enter(cond_block* cb, bool truth, int is_while)
{
    cb->truth = truth ? 1 : 0;
    cb->is_while = is_while ? 1 : 0;
    cb->saved_exec = blk_executing;
    cb->saved_cont = g_ctl.cont;
    cb->saved_in_loop = g_ctl.in_loop;
    blk_executing = cb->truth;
    g_ctl.last_if = cb->truth;
    if (is_while) {
        g_ctl.in_loop = 1;
        g_ctl.cont = CTL_CONT_NONE;
    }
}

// Ends the body: a while that held goes back to its line; the block state is
// put back (an if keeps the skipping that a continue inside it started).
int cond_block_leave(const cond_block* cb, int rc, int while_line)
{
    if (cb->is_while) {
        if (cb->truth && g_ctl.cont != CTL_CONT_BREAK && rc == 0 && !g_busy.exit_requested)
            g_frame.line_index = while_line;
        g_ctl.in_loop = cb->saved_in_loop;
        g_ctl.cont = cb->saved_cont;
        blk_executing = cb->saved_exec;
    } else if (!(cb->saved_cont == CTL_CONT_NONE && g_ctl.cont != CTL_CONT_NONE)) {
        blk_executing = cb->saved_exec;
    }
    return rc;
}

// The current form of if (is_while 0) and while (1).
int if_while(int is_while)
{
    if (!blk_executing) return ctl_ends_with_brace(g_tok.pos) ? ctl_skip_block(false) : 0;
    if (is_while && !prog_running) return ctl_typed_loop("while");
    int while_line = g_frame.line_index - 1;

    static compiled_expr ce;
    expr_reset_all(nullptr);
    int rc = expr_compile(&ce, &g_tok, EXPR_KIND_NUM, 0, 0, nullptr, 0);
    if (rc) return rc;
    const char* rest = ctl_skip_blanks(g_tok.pushed && g_tok.start ? g_tok.start : g_tok.pos);
    if (!*rest) return prog_brace_check(kern_line_buf);
    bool braced = rest[0] == '{' && !*ctl_skip_blanks(rest + 1);
    if (!braced) {
        if (is_while) return prog_brace_check(kern_line_buf);
        tok_state ts;
        tok_begin(&ts, rest);
        if (strcmp(tok_next(&ts, TOK_SEP_CMD), "else") == 0) {
            out_msg_class = OUT_ERROR;
            out_print_text("if may not be immediately followed by else");
            out_newline();
            return RC_SYNTAX;
        }
        double v = 0;
        rc = ctl_eval_condition(&ce, &v);
        if (rc) return rc;
        size_t cut = (size_t)(rest - kern_line_buf);
        if (v != 0) {
            blk_executing = 1;
            g_ctl.last_if = 1;
            memset(kern_line_buf, ' ', cut);
            rc = ctl_dispatch_rest(kern_line_buf + cut);
            g_ctl.last_if = 1;
            return rc;
        }
        g_ctl.last_if = 0;
        if (!ctl_ends_with_brace(rest)) return 0;
        // The command opens a block: it still runs, skipped, to consume it.
        memset(kern_line_buf, ' ', cut);
        blk_executing = 0;
        rc = ctl_dispatch_rest(kern_line_buf + cut);
        blk_executing = 1;
        return rc;
    }

    double v = 0;
    rc = ctl_eval_condition(&ce, &v);
    if (rc) return rc;
    cond_block cb;
    cond_block_enter(&cb, v != 0, is_while);
    kern_line_buf[0] = '\0';
    ctl_count_command();
    rc = prog_brace_block();
    return cond_block_leave(&cb, rc, while_line);
}

// The old form (version below 8): the condition runs to the first open brace,
// and commands may share the lines of the braces.
int if_while_old(int is_while)
{
    int at = prog_find_open_brace(kern_line_buf, 0);
    if (!blk_executing) return at >= 0 ? ctl_skip_block(true) : 0;
    if (is_while && !prog_running) return ctl_typed_loop("while");
    if (at < 0) return rc_required("{");
    int while_line = g_frame.line_index - 1;
    const char* from = g_tok.pos;
    std::string cond(from, (size_t)(kern_line_buf + at - from));
    static compiled_expr ce;
    expr_reset_all(nullptr);
    int rc = expr_compile_text(&ce, cond.c_str(), EXPR_KIND_NUM);
    if (rc) return rc;
    double v = 0;
    rc = ctl_eval_condition(&ce, &v);
    if (rc) return rc;
    cond_block cb;
    cond_block_enter(&cb, v != 0, is_while);
    memset(kern_line_buf, ' ', (size_t)at);
    ctl_count_command();
    rc = prog_brace_block_old(0);
    return cond_block_leave(&cb, rc, while_line);
}

}  // namespace

int cmd_if(int arg)
{
    return kern_version >= VERSION_MODERN ? if_while(arg) : if_while_old(arg);
}

int cmd_else(int arg)
{
    uint8_t saved = blk_executing;
    uint8_t saved_cont = g_ctl.cont;
    if (g_ctl.last_if) blk_executing = 0;
    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    int rc = cmd_dispatch();
    ds_drop_uncommitted();
    if (!(saved_cont == CTL_CONT_NONE && g_ctl.cont != CTL_CONT_NONE)) blk_executing = saved;
    return rc;
}

int cmd_brace(int arg)
{
    if (kern_version < VERSION_MODERN) return prog_brace_block_old(0);
    if (blk_executing && *ctl_skip_blanks(g_tok.pos)) return code_follows("open");
    return prog_brace_block();
}

int cmd_continue(int arg)
{
    if (!g_ctl.in_loop) return rc_message(119);
    tok_state ts;
    int rc = parse_options_only(&g_parse, &ts, g_tok.pos);
    if (rc) return rc;
    int brk = parse_opt_find(&ts, &g_parse, "break", 2, 0) ? 1 : 0;
    rc = parse_opts_unused(&ts, &g_parse);
    if (rc) return rc;
    blk_executing = 0;
    g_ctl.cont = brk ? CTL_CONT_BREAK : CTL_CONT_NEXT;
    return 0;
}
