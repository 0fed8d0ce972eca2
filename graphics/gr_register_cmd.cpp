// The graph commands fill the renderer's drawing in user coordinates and the
// translate command's conversion of graph windows.
#include "graphics/gr_register_cmd.h"

#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/export_cmd.h"
#include "kernel/output/out_hooks_cmd.h"

void gr_cmd_register_hooks()
{
    g_gr_hooks.user_move = gdi_moveto_user;
    g_gr_hooks.user_lineto = gdi_lineto_user;
    g_gr_hooks.user_line = gdi_line_user;
    g_out_cmd_hooks.tr_window_convert = gr_export_convert;
}
