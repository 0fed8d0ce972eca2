// Opening and closing the kernel, and running one handler as the dispatcher
// does.
#include "kernel/interp/kern_open.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_class.h"
#include "graphics/commands/serset.h"
#include "graphics/render/gprefs.h"
#include "kernel/system/filecmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/editor/ge_macro.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/export_cmd.h"
#include "graphics/render/export_options.h"
#include "graphics/render/gr_export_prefs.h"
#include "graphics/render/gdi/gr_windows.h"
#include "classes/cls_node.h"
#include "classes/commands.h"
#include "classes/cls_services.h"
#include "dialogs/dlg_classes.h"
#include "dialogs/dlg_parse.h"
#include "dialogs/dlg_table.h"
#include "dialogs/window/dlg_window.h"
#include "kernel/interp/dofile_reader.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/scratch.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/datatimer.h"
#include "kernel/data/debug_cmd.h"
#include "kernel/data/dta.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/data/fileutil.h"
#include "kernel/data/sort.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr_services.h"
#include "kernel/fv/fv_services.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/by_prefix.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/kernel.h"
#include "kernel/interp/line_plan.h"
#include "kernel/interp/member_programs.h"
#include "kernel/interp/programs.h"
#include "kernel/interp/vima_source.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/interp/wintitle.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/system/files/paths.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/tsop.h"
#include "kernel/base/nobj.h"
#include "kernel/base/report.h"
#include "kernel/base/version.h"
#include "kernel/output/bcal.h"
#include "kernel/output/commands/display_cmd.h"
#include "kernel/output/nobj_listing.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_directives.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/commands.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/files/files.h"
#include "net/help/help.h"
#include "net/http/http_client.h"
#include "net/packages/tracking.h"
#include "net/update/update_component.h"
#include "kernel/system/set_services.h"
#include "vima/compiler/vc_class.h"
#include "vima/library/vlib_index.h"
#include "vima/library/vlib_search.h"
#include "vima/command/vima_sub.h"
#include "vima/vm/vm_lookup.h"
#include "vima/vm/vm_regs.h"
#include "vima/compiler/vc_stmt.h"
#include "kernel/output/out_register.h"
#include "kernel/data/ds_register.h"
#include "kernel/system/sys_register.h"
#include "stats/stats_register.h"
#include "classes/cls_register.h"
#include "graphics/gr_register.h"
#include "vima/vm/vm_register.h"
#include "vima/compiler/vc_register.h"
#include "vima/library/vlib_register.h"
#include "net/net_register.h"
#include "kernel/lang/lang_register.h"
#include "dialogs/dlg_register.h"
#include "vima/command/vima_register.h"
#include "foreign/foreign_register.h"
#include "kernel/output/commands/out_register_cmd.h"
#include "kernel/interp/interp_register.h"
#include "kernel/base/prog_state.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_sys.h"
#include "kernel/interp/timer.h"
#include "kernel/system/settings/settings.h"
#include "kernel/interp/startup_env.h"
#include "kernel/matrix/coef_refs.h"
#include "stats/anova/anova.h"

// The hooks through which lower floors reach higher ones: each subsystem
// fills the tables of the floors below it with its own functions, ground
// first. No two registrations set the same entry.
void kern_wire_hooks()
{
    out_register_hooks();
    ds_register_hooks();
    sys_register_hooks();
    lang_register_hooks();
    out_cmd_register_hooks();
    stats_register_hooks();
    cls_register_hooks();
    gr_register_hooks();
    foreign_register_hooks();
    vm_register_hooks();
    vc_register_hooks();
    vlib_register_hooks();
    net_register_hooks();
    dlg_register_hooks();
    vima_register_hooks();
    interp_register_hooks();
}

int kern_open(const kern_open_options* opts)
{
    kern_wire_hooks();
    if (opts && opts->maxvar) g_set.maxvar = opts->maxvar;
    if (opts && opts->matsize) g_set.matsize = opts->matsize;
    // The floating-point checks run once per process.
    static bool constants_ready = false;
    if (!constants_ready) {
        if (kern_init_numeric_constants() != 0) return 1;
        constants_ready = true;
    }
    gr_prefs_init();  // graph schemes and screen settings, stored ones over the defaults
    line_plan_startup();

    output_context* ctx = out_ctx_create(0);
    if (!ctx) return 3;
    out_main_ctx = out_current_ctx = ctx;
    ctx->sink = gui_results_sink;
    // Titles in the Results and its logs are underlined rather than ruled,
    // and {cmdab} underlines the abbreviation.
    ctx->underline_mode = 1;
    ctx->page_length = g_set.pagesize;
    ctx->width = g_set.linesize < 40 ? 40 : g_set.linesize > 255 ? 255 : g_set.linesize;

    if (mem_startup_alloc() != 0 || kern_create_dataset()) return 2;
    if (!g_cls.sentinel && cls_init() != 0) return 2;
    // An open kernel finds ado-files along the default path; start-up puts the
    // environment's S_ADO in its place when one is named.
    macro_set_new("S_ADO", PATH_ADOPATH_DEFAULT);
    return 0;
}

void kern_close()
{
    if (ds_current) {
        ds_free(ds_current);
        ds_current = nullptr;
    }
    macro_reset();
    res_reset_all();
    parse_ctx_free(&g_parse);
    g_parse = parse_ctx{};
    if (out_main_ctx) {
        out_ctx_close(out_main_ctx);
        if (out_current_ctx == out_main_ctx) out_current_ctx = nullptr;
        out_main_ctx = nullptr;
    }
}

int kern_dispatch_line(const char* line)
{
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", line);
    kern_point_tok_at_line();
    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    return cmd_dispatch();
}
