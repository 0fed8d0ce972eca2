// The executor's steps around a line of a loop's pass run as one step, read
// in line by the roads that run such lines (kern_exec_pass_line in
// exec.cpp, and line_plan_pass_lines, which runs a clean pass's plans
// without a call for each line's steps): one text for both.
#pragma once

#include "kernel/base/busy.h"
#include "kernel/base/changes.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/line_plan.h"
#include "kernel/output/output.h"

// Lines being executed, one inside another: a line of a do-file or a program
// runs inside the line that called it.
extern int kern_exec_depth;

// The end of a line begun by counting it in kern_exec_depth. The changes a
// command made are told to the listeners once, when the outermost line
// ends: a do-file or a program is one notification however many lines it
// runs, and the windows redraw once rather than after every line of a loop.
// Each prompt, and each command a front end runs, comes after an outermost
// line, so a listener has heard of every change before the next line is
// read.
inline void kern_exec_line_ended()
{
    if (--kern_exec_depth == 0) chg_flush();
}

// A pass's line met while the session is ending: the exit confirmed, the
// line left as read; 0, the go-on result.
int kern_pass_line_exiting(const line_plan_pass* pass, int i);
// What a pass's line does after its plan (plan, the code so far in rc), as
// every line's road does it (exec.cpp): the go-on result.
int kern_pass_line_leave_general(int plan, int rc);

// Before line i of a pass is run by its plan (line_plan_pass_run): false,
// the line not run, when the session is ending.
[[gnu::always_inline]] inline bool kern_pass_line_enter(const line_plan_pass* pass, int i)
{
    kern_exec_depth++;
    if (g_busy.exiting) return kern_pass_line_exiting(pass, i) != 0;
    g_busy.exit_requested = 0;
    kern_last_rc = 0;
    return true;
}

// After the plan of a pass's line gave plan with the code rc: the go-on
// result, 2 when the plan only set a macro or a scalar. Such a line left
// the data checks after the command standing (unless a downsize waits for
// its time) and, with no exit asked for, only its code and the message
// class to set.
[[gnu::always_inline]] inline int kern_pass_line_leave(int plan, int rc)
{
    if (plan == LINE_PLAN_RAN_MACRO && !g_busy.exit_requested && !(ds_current && ds_current->dn_pending)) {
        kern_last_rc = rc;
        out_msg_class = OUT_INPUT;
        kern_exec_line_ended();
        return 2;
    }
    return kern_pass_line_leave_general(plan, rc);
}
