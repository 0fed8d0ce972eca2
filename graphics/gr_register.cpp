// The graph layer fills the expression engine's serset references, the system
// services' serset files, jitter generator and saved export options, and the
// renderer's export option records.
#include "graphics/gr_register.h"

#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/export_options.h"
#include "graphics/render/gr_export_prefs.h"
#include "kernel/expr/expr_hooks.h"
#include "kernel/system/sys_hooks.h"

void gr_register_hooks()
{
    g_expr_hooks.serset_value = ser_expr_value;
    g_expr_hooks.serset_string = ser_expr_string;
    g_sys_hooks.file_serset_write = ser_write_file;
    g_sys_hooks.file_serset_read = ser_read_file;
    g_sys_hooks.set_jitter = gr_random_pattern;
    g_sys_hooks.set_graph_export_prefs_save = gr_export_prefs_save;
    g_gr_hooks.export_options_for = gr_export_options_of;
}
