// The graph layer fills the expression engine's serset references, the macro
// module's `: serset`, the system services' serset files, jitter generator and
// saved export options, the renderer's export option records and drawing in
// user coordinates, and the translate command's conversion of graph windows.
#include "graphics/gr_register.h"

#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/commands/serset.h"
#include "graphics/commands/serset_macro.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/export_cmd.h"
#include "graphics/render/export_options.h"
#include "graphics/render/gr_export_prefs.h"
#include "kernel/expr/expr_hooks.h"
#include "kernel/lang/lang_hooks.h"
#include "kernel/output/commands/out_hooks_cmd.h"
#include "kernel/system/sys_hooks.h"

void gr_register_hooks()
{
    g_expr_hooks.serset_value = ser_expr_value;
    g_expr_hooks.serset_string = ser_expr_string;
    g_lang_hooks.macro_serset = ser_macro_function;
    g_sys_hooks.file_serset_write = ser_write_file;
    g_sys_hooks.file_serset_read = ser_read_file;
    g_sys_hooks.set_jitter = gr_random_pattern;
    g_sys_hooks.set_graph_export_prefs_save = gr_export_prefs_save;
    g_gr_hooks.export_options_for = gr_export_options_of;
    g_gr_hooks.user_move = gdi_moveto_user;
    g_gr_hooks.user_lineto = gdi_lineto_user;
    g_gr_hooks.user_line = gdi_line_user;
    g_out_cmd_hooks.tr_window_convert = gr_export_convert;
}
