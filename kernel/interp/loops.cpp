// The loops forvalues and foreach inside stored programs.
//
// Each pass sets the loop local, moves the program line index back to the
// first body line and runs the block; the loop local does not exist after
// the loop. Typed loops reach these handlers once they have been collected
// into their temporary program (control_flow.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/control_flow_int.h"
#include "kernel/base/convert.h"
#include "kernel/base/digit_words.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/line_plan.h"
#include "kernel/interp/pass_steps.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/lang/numlist_expand.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/lang/options.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/short_copy.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { NAME_BUF = MACRO_NAME_MAX + 2 };

// A forvalues range: the loop local's stored name, the first value, the
// step and the last value.
struct fv_range {
    char local[NAME_BUF];  // stored name of the loop local
    double first;          // first value
    double step;           // increment (never 0)
    double last;           // last value
};

bool is_number(const char* t, double* out)
{
    return t[0] && !str_to_double(t, out, 0);
}

// Reads the header of forvalues from g_tok: 0, or a code after its message.
int forvalues_range(fv_range* r)
{
    char t[TOK_MAX + 1];
    snprintf(t, sizeof t, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    int rc = local_macro_name(r->local, t);
    if (rc) return rc;
    if (strcmp(tok_next(&g_tok, PARSE_SEP_WORD), "=") != 0) return rc_message(RC_SYNTAX);
    if (!is_number(tok_next(&g_tok, PARSE_SEP_WORD), &r->first)) return rc_message(RC_SYNTAX);
    snprintf(t, sizeof t, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    if (strcmp(t, "(") == 0) {
        if (!is_number(tok_next(&g_tok, PARSE_SEP_WORD), &r->step)) return rc_message(RC_SYNTAX);
        if (strcmp(tok_next(&g_tok, PARSE_SEP_WORD), ")") != 0) return rc_message(RC_SYNTAX);
        if (!is_number(tok_next(&g_tok, PARSE_SEP_WORD), &r->last)) return rc_message(RC_SYNTAX);
    } else if (strcmp(t, "/") == 0) {
        r->step = 1;
        if (!is_number(tok_next(&g_tok, PARSE_SEP_WORD), &r->last)) return rc_message(RC_SYNTAX);
    } else {
        double second;
        if (!is_number(t, &second)) return rc_message(RC_SYNTAX);
        const char* w = tok_next(&g_tok, PARSE_SEP_WORD);
        if (strcmp(w, ":") != 0 && strcmp(w, "to") != 0) return rc_message(RC_SYNTAX);
        if (!is_number(tok_next(&g_tok, PARSE_SEP_WORD), &r->last)) return rc_message(RC_SYNTAX);
        r->step = second - r->first;
    }
    const char* brace = tok_next(&g_tok, PARSE_SEP_WORD);
    if (!brace[0]) return prog_brace_check(kern_line_buf);
    if (strcmp(brace, "{") != 0) return rc_message(RC_SYNTAX);
    if (r->step == 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("forvalues:  increment may not be zero");
        out_newline();
        return RC_SYNTAX;
    }
    return 0;
}

// The "%18.0g" text of a loop value (whole numbers of modest size directly).
void value_text(double x, char* out)
{
    if (x == std::floor(x) && std::fabs(x) < 1e9) {
        long long v = (long long)x;
        char digits[24];
        int n = 0;
        unsigned long long u = v < 0 ? (unsigned long long)(-v) : (unsigned long long)v;
        do {
            digits[n++] = (char)('0' + u % 10);
            u /= 10;
        } while (u);
        char* p = out;
        if (v < 0) *p++ = '-';
        while (n) *p++ = digits[--n];
        *p = '\0';
        return;
    }
    uint8_t dp = g_set.dp;
    g_set.dp = 0;
    macro_fmt_g(x, 18, out);
    g_set.dp = dp;
}

// Adds 1 to the text of a whole number from 0 on, held in *len digits (at
// most 15) at the start of a block of at least 16 bytes, in place: the next
// value's "%18.0g" text while it stays below 1e9.
[[gnu::always_inline]] inline void text_add_one(char* text, int* len)
{
    if (digits_add_one(text, *len)) return;
    int i = *len - 1;
    while (i >= 0 && text[i] == '9') text[i--] = '0';
    if (i >= 0) {
        text[i]++;
        return;
    }
    memmove(text + 1, text, (size_t)*len + 1);
    text[0] = '1';
    ++*len;
}

// The loop local's object as last found: while the macro level and the
// named-object store's serial of its locals stand still, the name still finds it.
struct loop_local_memo {
    void* obj;        // the local's object; null: look it up
    uint64_t serial;  // nobj_kind_serial(kind) when it was found
    int kind;         // the local kind it was found under
};

// Sets the loop local to text of len bytes. Its value is rewritten in place
// when the block holds it, so that a long loop does not free and allocate
// the local every pass.
[[gnu::always_inline]] inline int set_loop_local(const char* name, const char* text, int len,
                                                 loop_local_memo* memo)
{
    void* obj = memo->obj;
    if (!obj || memo->kind != g_macro.local_kind || memo->serial != nobj_kind_serial(memo->kind)) {
        obj = nobj_find_quiet(name, g_macro.local_kind);
        memo->obj = obj;
        memo->kind = g_macro.local_kind;
        memo->serial = nobj_kind_serial(memo->kind);
    }
    if (obj && len > 0) {
        nobj_header* h = nobj_head(obj);
        if (h->capacity >= len + 1) {
            short_copy((char*)obj, text, (size_t)len + 1);
            h->size = h->value = len + 1;
            return 0;
        }
    }
    return macro_set(name, text);
}

// A loop's body lines kept as one pass (line_plan_pass) once a pass has
// read them all by their indexes, and what became of the last pass.
struct pass_road {
    line_plan_pass pass;  // the lines kept (none: an empty body)
    bool kept;            // pass holds the body's lines
    int makes;            // times left to keep them (after a pass that ran clean)
    bool close_unread;    // the last pass left its close brace's text unread
};

enum { PASS_MAKES = 4 };  // times a loop keeps its lines, at most

// The lines of a kept pass from line i on, its block counted open, as
// brace_block puts and runs a line bound to its index: check, whether the
// tests are due before line i; macros_only, whether every line before it
// only set a macro or a scalar; saved_*, the state when the pass began.
// Before each line and the close brace, the tests brace_block makes there:
// Break every time; trace, the block executing, macros expanded, a running
// program (busy, rmsg off), the line index where the line is read and what
// the pass keeps, at the first line and after a line whose plan did not
// only set a macro or a scalar (such a line changes none of them, nor does
// the loop's own step between two passes: after a pass of such lines the
// next one needs them not). After each line its go-on and its code. A line
// that fails the tests, or a code, goes on the general road from that line
// on; the close brace is passed by its index, its text left unread
// (settle_close).
[[gnu::always_inline]] inline int bound_pass_from(line_plan_pass* pass, bool* whole, int i, bool check,
                                                  bool macros_only, uint8_t saved_exec, uint8_t saved_last_if,
                                                  uint8_t saved_cont)
{
    const int n = pass->n;
    for (;; i++) {
        if (g_break.pending ||
            (check && (g_set.trace || !blk_executing || !g_macro.expand_on || !prog_running ||
                       !g_busy.busy || g_set.rmsg || !line_plan_pass_stands(pass, i))))
            return prog_brace_block_resume(saved_exec, saved_last_if, saved_cont, 0);
        if (i == n) break;
        const int go_on = kern_exec_pass_line(pass, i);
        if (!go_on) return prog_block_leave_for_exit(saved_exec, saved_last_if);
        if (kern_last_rc) {
            blk_executing = 0;
            return prog_brace_block_resume(saved_exec, saved_last_if, saved_cont, kern_last_rc);
        }
        check = go_on != 2;
        macros_only = macros_only && !check;
    }
    g_frame.line_index = pass->from[n] + 1;
    *whole = true;
    pass->clean = macros_only;
    // Lines that only set macros changed neither.
    if (!macros_only) {
        g_ctl.last_if = saved_last_if;
        if (!(saved_cont == CTL_CONT_NONE && g_ctl.cont != CTL_CONT_NONE)) blk_executing = saved_exec;
    }
    return 0;
}

// A loop's pass whose lines are all kept in pass, its block counted open:
// each line is put in place and run as brace_block puts and runs a line
// bound to its index (bound_pass_from), the tests made before the first
// line unless the last pass ran clean.
[[gnu::always_inline]] inline int bound_pass(line_plan_pass* pass, bool* whole)
{
    const bool check = !pass->clean;
    pass->clean = false;
    return bound_pass_from(pass, whole, 0, check, true, blk_executing, g_ctl.last_if, g_ctl.cont);
}

// The end of a pass of the current form begun at first_body: whole, whether
// its lines ran as one step to the close brace. A pass read line by line
// that met its close brace keeps its lines for the next passes when they
// were all read by their indexes.
[[gnu::always_inline]] inline void pass_end(pass_road* road, bool whole, int rc, int32_t first_body)
{
    road->close_unread = whole;
    if (road->makes > 0 && !whole && !rc && g_ctl.cont == CTL_CONT_NONE && !g_busy.exit_requested) {
        road->makes--;
        road->kept = line_plan_pass_make(&road->pass, first_body, g_frame.line_index - 1);
    }
}

// Runs one pass of a loop body starting at the given program line.
[[gnu::always_inline]] inline int run_pass(int32_t first_body, int32_t loop_line, uint8_t executing, bool old_form,
                                           pass_road* road)
{
    ctl_pass_begin(executing);
    if (!old_form) {
        g_frame.line_index = first_body;
        bool whole = false;
        int rc;
        // A block too deep is refused by the general road.
        if (road->kept && g_ctl.blocks < CTL_BLOCKS_MAX) {
            ++g_ctl.blocks;
            rc = bound_pass(&road->pass, &whole);
            if (--g_ctl.blocks == 0) g_ctl.too_deep = 0;
        } else {
            rc = prog_brace_block();
        }
        pass_end(road, whole, rc, first_body);
        return rc;
    }
    // The old form reads the loop line again and runs its block from the brace.
    g_frame.line_index = loop_line;
    if (kern_next_line(1, 0)) return 0;
    int at = prog_find_open_brace(kern_line_buf, 0);
    if (at > 0) memset(kern_line_buf, ' ', (size_t)at);
    return prog_brace_block_old(1);
}

// When the loop ends: the close brace's text where the last pass left it unread.
void settle_close(const pass_road* road)
{
    if (road->close_unread) ctl_put_close(road->pass.from[road->pass.n]);
}

// The passes of a counting forvalues after one whose kept lines all only
// set a macro or a scalar (road->pass.clean): from the value after *value
// on, each takes the loop's own steps in their order (the input test, the
// end test, the loop local's next digits, the pass's state and poll step,
// then each line by its plan), with what stays the same from pass to pass
// kept at hand, until the loop ends, a value's digits would reach 10, or a
// pass does not run clean, which the loop's road finishes from that line
// (bound_pass_from). *value and *len are left at the last value passed and
// the length of its text; true when the loop is over (settled as the
// loop's road settles it, with the code of a failed loop local in *rc).
// Whether nothing that a poll runs can look at the loop local while a
// clean pass runs: a front end that neither pumps, idles, shows the busy
// state nor has input to hand over, no descriptor watched, and no hook told
// of the local kind's freed values.
bool polls_look_away()
{
    const gui_frontend* fe = gui_frontend_current();
    return !fe->pump && !fe->idle && !fe->show_busy && !fe->input_waiting && !g_gui_input_watch.poll &&
           !(g_gui_input_watch.fd >= 0 && g_gui_input_watch.serve) &&
           !(g_base_hooks.nobj_on_free && nobj_free_heard(g_macro.local_kind));
}

// The loop local's text kept aside by clean_passes: its value v, whose
// text the local's block does not yet hold while behind is set.
struct local_behind {
    const char* name;
    double v;
    char* text;
    int len;
    loop_local_memo* memo;
    bool behind;
    int src;  // a failed store's code
};
local_behind* g_behind;  // the text kept aside by the clean_passes running now, or null

// Puts the text of b's value in the loop local, as a pass's start puts it,
// and the line the last pass left unwritten in place (line_plan_put_line).
void catch_up(local_behind* b)
{
    line_plan_put_line();
    if (!b->behind) return;
    b->behind = false;
    value_text(b->v, b->text);
    b->len = (int)strlen(b->text);
    void* obj = b->memo->obj;
    const int kind = b->memo->kind;
    nobj_header* h = obj ? nobj_head(obj) : nullptr;
    if (h && kind == g_macro.local_kind && b->memo->serial == nobj_kind_serial(kind) && h->capacity > b->len) {
        short_copy((char*)obj, b->text, (size_t)b->len + 1);
        h->size = h->value = b->len + 1;
    } else if (const int src = set_loop_local(b->name, b->text, b->len, b->memo)) {
        b->src = src;
    }
}

// clean_passes, its local's text kept aside (aside) or written on every pass.
template <bool aside>
[[gnu::noinline, gnu::aligned(64)]] bool clean_passes_run(const fv_range& r, local_behind& b, pass_road* road, int32_t first_body,
                                        uint8_t executing, int* passes, int* rc)
{
    line_plan_pass* pass = &road->pass;
    const int n = pass->n;
    const int32_t close_next = pass->from[n] + 1;
    const double last = r.last;
    char* const text = b.text;
    loop_local_memo* const memo = b.memo;
    int done = 0;
    bool over = false;
    double ten = 1;  // 10 to the power of the text's length
    for (int k = 0; k < b.len; k++) ten *= 10;
    for (;;) {
        // Past 999,999,999 a value's text is the general one.
        if (!(b.v + 1 < 1e9)) break;
        if constexpr (!aside) gui_poll_input_waiting();
        b.v += 1;
        if (g_ctl.cont == CTL_CONT_BREAK || g_busy.exit_requested || b.v > last) [[unlikely]] {
            // The local holds the last pass's value when it goes.
            b.v -= 1;
            catch_up(&b);
            b.v += 1;
            settle_close(road);
            macro_drop(r.local);
            over = true;
            break;
        }
        if constexpr (aside) {
            b.behind = true;
            // A longer text is stored at once when the block as last found
            // has no room for it, as the pass's store would store it then.
            if (b.v >= ten) [[unlikely]] {
                b.len++;
                ten *= 10;
                void* obj = memo->obj;
                const int kind = memo->kind;
                nobj_header* h = obj ? nobj_head(obj) : nullptr;
                if (!(h && kind == g_macro.local_kind && memo->serial == nobj_kind_serial(kind) &&
                      h->capacity > b.len)) {
                    value_text(b.v, text);
                    b.behind = false;
                    if (const int src = set_loop_local(r.local, text, b.len, memo)) {
                        settle_close(road);
                        *rc = rc_message(src);
                        over = true;
                        break;
                    }
                }
            }
        } else {
            text_add_one(text, &b.len);
            // The loop local's block as last found takes the text in place (its
            // first 16 bytes at once when it has room for them).
            void* obj = memo->obj;
            const int kind = memo->kind;
            nobj_header* h = obj ? nobj_head(obj) : nullptr;
            if (h && kind == g_macro.local_kind && memo->serial == nobj_kind_serial(kind) && h->capacity > b.len) [[likely]] {
                if (h->capacity >= 16) memcpy(obj, text, 16);
                else short_copy((char*)obj, text, (size_t)b.len + 1);
                h->size = h->value = b.len + 1;
            } else if (const int src = set_loop_local(r.local, text, b.len, memo)) {
                settle_close(road);
                *rc = rc_message(src);
                over = true;
                break;
            }
        }
        ctl_kept_pass_open(executing, first_body);
        const uint8_t saved_last_if = g_ctl.last_if;
        // Break is looked at before each line and the close brace.
        int go_on = 2;
        int i;
        if constexpr (aside) {
            // The passes that may follow this one with no step of the
            // value's own (its text no longer, the value not past the last
            // nor 10^9) are run on by the lines' road, each begun and ended
            // as here, the value counted on in b.v (a whole number: the
            // room's whole part is the number of such passes).
            const double room = std::min(std::min(last, ten - 1), 1e9 - 1) - b.v;
            line_plan_more_passes more{&b.v, room >= 1 ? (int)std::min(room, 1e9) : 0, 0, executing,
                                       first_body, close_next};
            i = line_plan_clean_passes(pass, &go_on, &more);
            done += more.ran;
        } else {
            i = n ? line_plan_pass_lines(pass, 0, &go_on) : 0;
        }
        if (i == n && !g_break.pending) [[likely]] {
            // A whole clean pass: its close brace left unread, the pass kept clean.
            ctl_kept_pass_close(close_next);
            done++;
            continue;
        }
        const bool stopped = i < n && go_on != -1;  // line i ran and ended the pass's one step
        // The loop's road from where this pass left it, the local's text in place.
        catch_up(&b);
        if (const int src = b.src) [[unlikely]] {
            // The local's text could not be stored when a line came to read it.
            if (--g_ctl.blocks == 0) g_ctl.too_deep = 0;
            settle_close(road);
            *rc = rc_message(src);
            over = true;
            break;
        }
        pass->clean = false;
        bool whole = false;
        int prc;
        if (!stopped) {
            prc = bound_pass_from(pass, &whole, i, false, true, executing, saved_last_if, CTL_CONT_NONE);
        } else if (!go_on) {
            prc = prog_block_leave_for_exit(executing, saved_last_if);
        } else if (kern_last_rc) {
            blk_executing = 0;
            prc = prog_brace_block_resume(executing, saved_last_if, CTL_CONT_NONE, kern_last_rc);
        } else {
            prc = bound_pass_from(pass, &whole, i + 1, true, false, executing, saved_last_if, CTL_CONT_NONE);
        }
        if (--g_ctl.blocks == 0) g_ctl.too_deep = 0;
        pass_end(road, whole, prc, first_body);
        done++;
        *rc = prc;
        break;
    }
    catch_up(&b);
    *passes += done;
    return over;
}

bool clean_passes(const fv_range& r, double* value, char* text, int* text_len, loop_local_memo* memo,
                  pass_road* road, int32_t first_body, uint8_t executing, int* passes, int* rc)
{
    // While no line of the pass reads or sets the loop local and no poll
    // can look at it, its text is written when something may read it: when
    // the passes end, a line leaves its plan or a pass stops (a Break, a
    // code). A text one digit longer that the local's block has no room
    // for is stored on its pass, as before.
    local_behind b{r.local, *value, text, *text_len, memo, false, 0};
    bool over;
    if (polls_look_away() && line_plan_pass_leaves_local(&road->pass, r.local)) {
        local_behind* const outer = g_behind;
        g_behind = &b;
        over = clean_passes_run<true>(r, b, road, first_body, executing, passes, rc);
        g_behind = outer;
    } else {
        over = clean_passes_run<false>(r, b, road, first_body, executing, passes, rc);
    }
    *value = b.v;
    *text_len = b.len;
    return over;
}

// Skips the block once when no pass ran.
void skip_unrun(int32_t first_body, int32_t loop_line, bool old_form)
{
    uint8_t saved = blk_executing;
    blk_executing = 0;
    if (old_form) {
        g_frame.line_index = loop_line;
        if (!kern_next_line(1, 0)) ctl_skip_block(true);
    } else {
        g_frame.line_index = first_body;
        prog_brace_block();
    }
    blk_executing = saved;
}

int forvalues(bool old_form)
{
    if (!blk_executing) {
        if (old_form) return prog_find_open_brace(kern_line_buf, 0) >= 0 ? ctl_skip_block(true) : 0;
        if (ctl_ends_with_brace(g_tok.pos)) ctl_skip_block(false);
        return 0;
    }
    if (!prog_running) return ctl_typed_loop("forvalues");
    fv_range r;
    int rc = forvalues_range(&r);
    if (rc) return rc;
    if (old_form) {
        if (prog_find_open_brace(kern_line_buf, 0) < 0) return rc_required("{");
    } else if (!ctl_ends_with_brace(kern_line_buf)) {
        return prog_brace_check(kern_line_buf);
    }

    uint8_t saved_exec = blk_executing;
    uint8_t saved_in_loop = g_ctl.in_loop;
    uint8_t saved_cont = g_ctl.cont;
    int32_t first_body = g_frame.line_index;
    int32_t loop_line = first_body - 1;
    char text[48] = {};
    int text_len = 0;
    // Counting up by 1 through whole numbers from 0, each value's text is the
    // last one with 1 added to its digits.
    bool counting = r.step == 1 && r.first >= 0 && r.first == std::floor(r.first);
    int passes = 0;
    loop_local_memo memo{nullptr, 0, 0};
    pass_road road;
    road.kept = false;
    road.makes = PASS_MAKES;
    road.close_unread = false;
    rc = 0;
    for (double value = r.first;; value += r.step) {
        gui_poll_input_waiting();
        if (rc || g_ctl.cont == CTL_CONT_BREAK || g_busy.exit_requested ||
            (r.step > 0 ? value > r.last : value < r.last)) {
            settle_close(&road);
            macro_drop(r.local);
            break;
        }
        if (counting && passes > 0 && value < 1e9) {
            text_add_one(text, &text_len);
        } else {
            value_text(value, text);
            text_len = (int)strlen(text);
        }
        int src = set_loop_local(r.local, text, text_len, &memo);
        if (src) {
            settle_close(&road);
            rc = rc_message(src);
            break;
        }
        rc = run_pass(first_body, loop_line, saved_exec, old_form, &road);
        passes++;
        // A pass that ran clean is followed by passes of its own road.
        if (!rc && counting && road.kept && road.pass.clean && road.close_unread && g_ctl.blocks < CTL_BLOCKS_MAX &&
            clean_passes(r, &value, text, &text_len, &memo, &road, first_body, saved_exec, &passes, &rc))
            break;
    }
    g_ctl.in_loop = saved_in_loop;
    g_ctl.cont = saved_cont;
    if (!passes) skip_unrun(first_body, loop_line, old_form);
    blk_executing = saved_exec;
    return rc;
}

// ---- foreach ----

// A varlist read as every command reads one, as the variables' names
// separated by blanks. Existing variables (existing 1): abbreviations,
// wildcards, ranges, _all, time-series operators, each name with its
// operator text. New variables (existing 0): storage types, typed groups,
// numbered ranges and value-label names; the variables the reading makes
// are dropped again at once.
int expand_list(const char* text, int existing, std::string* out)
{
    if (!*ctl_skip_blanks(text)) return 0;
    parse_ctx ctx;
    int rc = parse_ctx_init(&ctx);
    if (rc) return rc;
    ctx.varlist_elem = ELEM_REQUIRED;
    ctx.existing_vars = (uint8_t)existing;
    if (existing) ctx.ts_elem = ELEM_OPTIONAL;
    const int k0 = ds_nvars();
    tok_state ts;
    tok_begin(&ts, text);
    rc = parse_varlist(&ts, &ctx);
    if (!rc && tok_next(&ts, existing ? PARSE_SEP_WILD : PARSE_SEP_STD)[0]) rc = rc_message(RC_SYNTAX);
    for (int i = 0; !rc && i < ctx.nvars; i++) {
        if (!existing && ctx.vars[i] <= 0) continue;
        if (!out->empty()) *out += ' ';
        *out += existing ? tsop_list_name(&ctx, i) : ds_current->names[ctx.vars[i] - 1];
    }
    parse_ctx_free(&ctx);
    if (!existing) ds_drop_vars_from(ds_current, k0, 0);
    return rc;
}

// The list text of a foreach header: from g_tok's position up to the open brace.
std::string list_text()
{
    const char* from = g_tok.pos;
    int at = prog_find_open_brace(from, 0);
    std::string s = at < 0 ? std::string(from) : std::string(from, (size_t)at);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t lead = 0;
    while (lead < s.size() && s[lead] == ' ') lead++;
    return s.substr(lead);
}

// Reads the header; *list receives the list macro's stored name and *made is
// set when the loop made that macro (and drops it afterwards).
int foreach_header(char* local, char* list, bool* made, const char* own_list)
{
    char t[TOK_MAX + 1];
    snprintf(t, sizeof t, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    int rc = local_macro_name(local, t);
    if (rc) return rc;
    snprintf(t, sizeof t, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    snprintf(list, CTL_LIST_NAME_BYTES, "%s", own_list);
    std::string items;
    int limit = mem_macro_limit();
    if (strcmp(t, "in") == 0) {
        items = list_text();
    } else if (strcmp(t, "of") == 0) {
        char kind[TOK_MAX + 1];
        snprintf(kind, sizeof kind, "%s", tok_next(&g_tok, TOK_SEP_CMD));
        if (strcmp(kind, "local") == 0 || strcmp(kind, "global") == 0) {
            char name[TOK_MAX + 1];
            snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
            if (kind[0] == 'l') {
                rc = local_macro_name(list, name);
                if (rc) return rc;
            } else {
                if (name_check(name, 0) || strlen(name) > MACRO_NAME_MAX) return rc_invalid_name(name);
                snprintf(list, CTL_LIST_NAME_BYTES, "%s", name);
            }
            const char* brace = tok_next(&g_tok, TOK_SEP_CMD);
            if (strcmp(brace, "{") != 0) return rc_required("{");
            if (*ctl_skip_blanks(g_tok.pos)) return prog_brace_check(kern_line_buf);
            *made = false;
            return 0;
        }
        std::string text = list_text();
        if (strcmp(kind, "varlist") == 0) {
            rc = expand_list(text.c_str(), 1, &items);
        } else if (strcmp(kind, "newlist") == 0) {
            rc = expand_list(text.c_str(), 0, &items);
        } else if (strcmp(kind, "numlist") == 0) {
            tok_state ts;
            rc = numlist_expand(CTL_NUMLIST_MAX, &ts, text.c_str(), list, 0, 0, -HUGE_VAL,
                                HUGE_VAL);
            if (rc) return rc_message(rc);
            *made = true;
            return 0;
        } else if (strcmp(kind, "any") == 0) {
            items = text;
        } else {
            return rc_message(RC_SYNTAX);
        }
        if (rc) return rc;
    } else {
        return rc_message(RC_SYNTAX);
    }
    if ((int)items.size() >= limit) return rc_message(RC_TOO_MANY_VARS);
    rc = macro_set(list, items.c_str());
    if (rc) return rc_message(rc);
    *made = true;
    return 0;
}

// The next element of a list text from offset: its text (quotes removed)
// into out; returns the offset after it, or -1 when the rest is blank.
int next_item(const char* value, int offset, char* out, int cap)
{
    const char* p = value + offset;
    tok_item it;
    if (!tok_list_next(&p, &it)) return -1;
    size_t len = (size_t)(it.end - it.begin);
    if ((int)len >= cap) len = (size_t)cap - 1;
    memcpy(out, it.begin, len);
    out[len] = '\0';
    return (int)(it.next - value);
}

int foreach(bool old_form)
{
    if (!blk_executing) {
        if (old_form) return prog_find_open_brace(kern_line_buf, 0) >= 0 ? ctl_skip_block(true) : 0;
        if (ctl_ends_with_brace(g_tok.pos)) ctl_skip_block(false);
        return 0;
    }
    if (!prog_running) return ctl_typed_loop("foreach");
    if (g_ctl.foreach_count >= CTL_FOREACH_MAX) return rc_message(RC_SYNTAX);
    g_ctl.foreach_count++;
    char own[CTL_LIST_NAME_BYTES];
    snprintf(own, sizeof own, "!%dfe", g_ctl.foreach_count);
    char local[NAME_BUF];
    char list[CTL_LIST_NAME_BYTES];
    bool made = false;
    int rc = foreach_header(local, list, &made, own);
    if (!rc) {
        if (old_form) {
            if (prog_find_open_brace(kern_line_buf, 0) < 0) rc = rc_required("{");
        } else if (!ctl_ends_with_brace(kern_line_buf)) {
            rc = prog_brace_check(kern_line_buf);
        }
    }
    if (rc) {
        if (made) macro_drop(list);
        g_ctl.foreach_count--;
        return rc;
    }

    uint8_t saved_exec = blk_executing;
    uint8_t saved_in_loop = g_ctl.in_loop;
    uint8_t saved_cont = g_ctl.cont;
    // The list position ferest() reads.
    char saved_list[sizeof g_macro.foreach_list];
    memcpy(saved_list, g_macro.foreach_list, sizeof saved_list);
    int32_t saved_offset = g_macro.foreach_offset;
    snprintf(g_macro.foreach_list, sizeof g_macro.foreach_list, "%s", list);
    g_macro.foreach_offset = 0;
    int32_t first_body = g_frame.line_index;
    int32_t loop_line = first_body - 1;

    // Each element is cut out in a scratch block that is given back before
    // the body runs, so loops nested in loops and programs hold no blocks
    // while their bodies expand macros.
    char* mark = mem_scratch_mark();
    int passes = 0;
    pass_road road;
    road.kept = false;
    road.makes = PASS_MAKES;
    road.close_unread = false;
    for (;;) {
        gui_poll_input_waiting();
        // A loop over its own local sees that local dropped before each pass.
        if (strcmp(list, local) == 0) macro_drop(local);
        const char* value = macro_find(list);
        if (!value || rc || g_ctl.cont == CTL_CONT_BREAK || g_busy.exit_requested ||
            g_macro.foreach_offset > (int)strlen(value)) {
            macro_drop(local);
            break;
        }
        char* item = mem_scratch_take();
        if (!item) {
            rc = SCRATCH_NO_BLOCK;
            break;
        }
        const int next = next_item(value, g_macro.foreach_offset, item, mem_macro_limit());
        if (next < 0) {
            mem_scratch_release(mark);
            macro_drop(local);
            break;
        }
        g_macro.foreach_offset = next;
        const int src = macro_set(local, item);
        mem_scratch_release(mark);
        if (src) {
            rc = rc_message(src);
            break;
        }
        rc = run_pass(first_body, loop_line, saved_exec, old_form, &road);
        passes++;
    }
    settle_close(&road);
    mem_scratch_release(mark);

    g_ctl.in_loop = saved_in_loop;
    g_ctl.cont = saved_cont;
    memcpy(g_macro.foreach_list, saved_list, sizeof saved_list);
    g_macro.foreach_offset = saved_offset;
    if (made) macro_drop(list);
    g_ctl.foreach_count--;
    if (!passes) skip_unrun(first_body, loop_line, old_form);
    blk_executing = saved_exec;
    return rc;
}

}  // namespace

void ctl_loop_local_in_place()
{
    if (g_behind) catch_up(g_behind);
}

int cmd_forvalues(int arg)
{
    return forvalues(kern_version < VERSION_MODERN);
}

int cmd_foreach(int arg)
{
    return foreach(kern_version < VERSION_MODERN);
}

