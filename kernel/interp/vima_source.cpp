// The interpreter's services to the vima command.
#include "kernel/interp/vima_source.h"

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/busy.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/programs.h"
#include "kernel/interp/trace.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_res.h"
#include "vima/command/vima_state.h"
#include "vima/builtins/vb_hooks.h"
#include "vima/command/vima_hooks.h"

int vima_next_source_line()
{
    if (!kern_line_buf) return 1;
    if (prog_running) {
        // A line Vima takes from the running program is traced as the
        // interpreter's own lines are.
        if (prog_next_stored_line(kern_line_buf, kern_line_len)) return 1;
        if (g_set.trace) prog_trace_line(0);
        return 0;
    }
    if (frame_dofile_open() && g_break.pending) return 1;
    uint8_t busy = g_busy.busy;
    g_busy.busy = 0;
    int end = gui_read_line(kern_line_buf, kern_line_len, GUI_READ_FROM_FILE, 1);
    while (g_busy.busy) gui_poll_if_input();
    g_busy.busy = busy;
    if (end) kern_line_buf[0] = '\0';
    return end ? 1 : 0;
}

void vima_wire_interp_hooks()
{
    g_vima_hooks.read_raw_line = vima_next_source_line;
    g_vima_hooks.dispatch = [](const char* word) {
        cmd_set_word(word);
        return cmd_dispatch();
    };
    g_vima_hooks.skipping = [] { return blk_executing == 0; };
    g_vima_hooks.dofile_open = frame_dofile_open;
    g_vima_hooks.loading_ado = [] { return cmd_autoload_depth > 0; };
    g_vima_hooks.delimit = [](int mode) {
        int old = frame_dofile_open() ? (int)g_frame.delimit : 0;
        if (mode >= 0 && frame_dofile_open() && mode != old) frame_set_delimit(mode);
        return old;
    };
}
