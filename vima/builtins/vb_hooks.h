// The Vima built-ins' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_cmspec.h"
#include "vima/builtins/vb_data.h"
#include "vima/builtins/vb_res.h"
#include "vima/builtins/vb_sys.h"

struct vb_hooks {
    // Parses text into ctx (made by parse_ctx_init, its fv_names set) with the
    // standard syntax: a factor-variable term list with contrast operators,
    // '/' between terms when slash is set, then options; if, in, =exp, using
    // and weights refused. Reads the options of the kind (CMSPEC_*) into *out
    // and reports an option nobody took (198). 0 or a code after its message.
    // Null: 199, no list is understood.
    int (*cmspec_parse)(parse_ctx* ctx, const char* text, int kind, int slash,
    cmspec_options* out);
    // Frees what the parse hook gave ctx. Null: nothing to free.
    void (*cmspec_free)(parse_ctx* ctx);
    // ---- services of higher floors (set in kern_wire_hooks) ----
    // Parses varlist text into ctx->fv (reset: start a new list). 0 or a return
    // code after its message. Null: 199, no varlist text is understood.
    int (*varlist_parse)(parse_ctx* ctx, const char* text, int reset);
    // Parses text with the standard command syntax into ctx (only a varlist is
    // admitted by its flags). 0 or a return code after its message. Null: 199.
    int (*command_parse)(parse_ctx* ctx, const char* text);
    // The variable whose tsrevar characteristic holds exactly text, or 0.
    // Null: none is found.
    int (*tsrevar_find)(const char* text);
    // Starts (on 1) or stops (on 0) timer t of the timer command; set by the
    // interpreter, which owns the timers; null: no timers.
    void (*la_timer)(int t, int on);
    // ---- the interpreter's services (set in kern_wire_hooks) ----
    // Value of a macro by its stored name ("_x" a local of the current level);
    // null when undefined. Unset: no macros are found.
    const char* (*macro_find)(const char* stored);
    // Stores (or with "" drops) a macro: 0 or 950. Unset: 950.
    int (*macro_set)(const char* stored, const char* text);
    // Expands the macros of buf (capacity cap) in place: 0 or a return code
    // after its message. Unset: the text stays as it is.
    int (*macro_expand)(char* buf, int cap);
    // Runs the line in kern_line_buf as a command at the current level (the
    // per-command reset, the dispatch and the drop of uncommitted variables);
    // its return code. Unset: 199 after the not-available message.
    int (*run_command)();
    // Renumbers the statement serial when it reaches its limit. Unset: the
    // serial stays at its limit.
    void (*renumber_serial)();
    // ---- the interpreter's timers (set in kern_wire_hooks) ----
    // Timer n (1 .. 100), or -1 for every timer.
    void (*timer_clear)(int n);
    void (*timer_on)(int n);
    void (*timer_off)(int n);
    // Seconds accumulated and number of starts of timer n.
    void (*timer_value)(int n, double* seconds, double* count);
};

extern vb_hooks g_vb_hooks;  // the entries, null until the wiring fills them
extern const hook_table vb_hook_table;  // their names and kinds, for the census
