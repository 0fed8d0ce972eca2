// The line source of the Vima statement reader.
#include "kernel/interp/vima_source.h"

#include "gui/shell/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/programs.h"

int vima_next_source_line(int mode, int size)
{
    (void)size;
    if (!kern_line_buf) return 1;
    kern_line_buf[0] = '\0';
    // Lines of a stored program come from the program store, which keeps no
    // lines yet: a running program supplies none.
    if (prog_running && mode == 4) return 1;
    int end;
    if (!frame_dofile_open() || mode < 3) {
        if (!frame_dofile_open() && gui_batch_mode && mode == 1) return 1;
        end = gui_read_line(kern_line_buf, kern_line_len, 0, 1);
    } else {
        if (g_break.pending) return 1;
        end = gui_read_line(kern_line_buf, kern_line_len, 1, 1);
    }
    return end ? 1 : 0;
}
