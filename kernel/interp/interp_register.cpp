// The interpreter fills the hooks through which every floor below it reaches
// its programs, frames, input and command lines.
#include "kernel/interp/interp_register.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_class.h"
#include "classes/cls_hooks.h"
#include "classes/cls_hooks_cmd.h"
#include "classes/cls_node.h"
#include "classes/cls_services.h"
#include "classes/commands.h"
#include "dialogs/dlg_classes.h"
#include "dialogs/dlg_hooks.h"
#include "dialogs/dlg_parse.h"
#include "dialogs/dlg_table.h"
#include "dialogs/window/dlg_window.h"
#include "graphics/commands/gdi.h"
#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/commands/serset.h"
#include "graphics/editor/ge_macro.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/export_cmd.h"
#include "graphics/render/export_options.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/gprefs.h"
#include "graphics/render/gr_export_prefs.h"
#include "kernel/base/base_hooks.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/nobj.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/report.h"
#include "kernel/base/scratch.h"
#include "kernel/base/version.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/datatimer.h"
#include "kernel/data/debug_cmd.h"
#include "kernel/data/ds_hooks.h"
#include "kernel/data/ds_hooks_cmd.h"
#include "kernel/data/dta.h"
#include "kernel/data/fileutil.h"
#include "kernel/data/sort.h"
#include "kernel/data/vlab.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_hooks.h"
#include "kernel/estimation/est_hooks_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/expr_hooks.h"
#include "kernel/expr/expr_services.h"
#include "kernel/fv/fv_hooks.h"
#include "kernel/fv/fv_services.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/by_prefix.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/dofile_reader.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/interp_hooks.h"
#include "kernel/interp/kern_open.h"
#include "kernel/interp/kernel.h"
#include "kernel/interp/line_plan.h"
#include "kernel/interp/member_programs.h"
#include "kernel/interp/programs.h"
#include "kernel/interp/startup_env.h"
#include "kernel/interp/timer.h"
#include "kernel/interp/vb_data_hooks.h"
#include "kernel/interp/vima_res_hooks.h"
#include "kernel/interp/vima_source.h"
#include "kernel/interp/wintitle.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/lang_hooks.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/tsop.h"
#include "kernel/matrix/coef_refs.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/lapack_frame.h"
#include "kernel/matrix/mat_hooks.h"
#include "kernel/matrix/mat_hooks_cmd.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/bcal.h"
#include "kernel/output/commands/display_cmd.h"
#include "kernel/output/nobj_listing.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/out_hooks.h"
#include "kernel/output/commands/out_hooks_cmd.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_directives.h"
#include "kernel/output/rc_message.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/system/commands.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/files/file_hooks.h"
#include "kernel/system/filecmd.h"
#include "kernel/system/files/files.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/set_hooks.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/sys_hooks.h"
#include "kernel/system/sys_hooks_cmd.h"
#include "net/help/help.h"
#include "net/http/http_client.h"
#include "net/http/net_hooks.h"
#include "net/packages/tracking.h"
#include "net/update/update_component.h"
#include "net/viewer/viewer_hooks.h"
#include "stats/anova/anova.h"
#include "vima/builtins/vb_hooks.h"
#include "vima/builtins/vb_sys.h"
#include "vima/command/vima_hooks.h"
#include "vima/command/vima_sub.h"
#include "vima/compiler/vc_class.h"
#include "vima/compiler/vc_hooks.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/library/vlib_index.h"
#include "vima/library/vlib_search.h"
#include "vima/vm/vm_hooks.h"
#include "vima/vm/vm_lookup.h"
#include "vima/vm/vm_regs.h"

void interp_register_hooks()
{
    // The base floor: what the program store must forget when an object is freed.
    g_base_hooks.nobj_on_free = prog_on_free;
    nobj_free_heard_kinds |= PROG_FREE_HEARD;

    // The dataset store: the recent-files list of the windows.
    g_ds_hooks.on_file_used = [](const char* path) {
        if (!kern_batch_kind) gui_recent_file_add(0, path);
    };

    // The expression engine: the caller's version and the by prefix.
    g_expr_hooks.caller_version = kern_caller_version_value;
    g_expr_hooks.by_state = by_state_value;
    g_expr_hooks.by_program = by_prog_called_by;

    // The matrix store: whether the running program may post e() or r().
    g_mat_hooks.may_post = [](char letter) {
        return (letter == 'e' && prog_cur_class == PCLASS_E) || (letter == 'R' && prog_cur_class == PCLASS_R);
    };

    // The estimation results: command lines.
    g_est_hooks.run_line = kern_exec_text;

    // The system services: the memory sized by maxvar and matsize, re-laid
    // out by `set`.
    g_sys_hooks.mem_maxvar_relayout = set_maxvar_relayout;
    g_sys_hooks.mem_matsize_change = mem_set_matsize;

    // The class system: the interpreter's frames and programs.
    g_cls_hooks.temp_made = [] { g_frame.temp_objects = 1; };
    g_cls_hooks.drop_programs = [](const char* class_name) { prog_drop(class_name); };

    // The Vima compiler: the ado-file context of Vima code. While Vima runs,
    // the context of the running function (a function private to an ado-file
    // finds its siblings); otherwise the source of the code the interpreter
    // is loading or running, so functions an ado-file defines are private to
    // it.
    g_vc_hooks.program_context = [] {
        if (g_vima.phase == VIMA_PHASE_RUN) {
            const char* c = vm_running_context();
            return c ? c : "";
        }
        return (const char*)prog_cur_source;
    };

    // The Vima built-ins: the profiling timers.
    g_vb_hooks.la_timer = [](int t, int on) { on ? cmd_timer_on(t) : cmd_timer_off(t); };
    g_vb_hooks.timer_clear = cmd_timer_clear;
    g_vb_hooks.timer_on = cmd_timer_on;
    g_vb_hooks.timer_off = cmd_timer_off;
    g_vb_hooks.timer_value = cmd_timer_value;

    // The network layer: the programs of ado-files, and what `discard` frees.
    g_net_hooks.upd_discard_state = [] {
        prog_drop_autoloaded();
        if (g_interp_hooks.cls_clear_all) g_interp_hooks.cls_clear_all();
    };
    // Installing and uninstalling packages drops the programs of ado-files.
    g_net_hooks.drop_ado_programs = prog_drop_autoloaded;

    // The macro module and the parser: the by prefix and program properties,
    // and the gdi(), _gedi() and _sedi() macro functions of the graph layer.
    g_lang_hooks.parse_by_prog_called = by_prog_called_by;
    g_lang_hooks.macro_program_properties = prog_properties;
    g_lang_hooks.macro_gdi_value = [](char* out, const char* args) {
        char word[64];
        while (*args == ' ') args++;
        std::snprintf(word, sizeof word, "%s", args);
        for (size_t n = std::strlen(word); n && word[n - 1] == ' ';) word[--n] = 0;
        gdi_macro_value(word, out, 256);
    };
    g_lang_hooks.macro_gedi_value = [](char* out, const char* args) {
        gedi_macro_value(args, out, (size_t)mem_macro_limit());
    };
    g_lang_hooks.macro_sedi_value = [](char* out, const char* args) {
        sedi_macro_value(args, out, (size_t)mem_macro_limit());
    };

    // The dialog engine: dialog files are read as do-files are, and dialog
    // programs run their commands as the windows do.
    g_dlg_hooks.file_open = [](const char* path, int* rc) -> void* { return kern_textfile_open(path, rc); };
    g_dlg_hooks.file_read = [](void* f, char* buf, int cap, int* eof) {
        text_reader* r = (text_reader*)f;
        prog_dofile_read_line(buf, cap, r, 0, eof, 0);
        return *eof ? r->rc : 0;
    };
    g_dlg_hooks.file_close = [](void* f) { kern_textfile_close((text_reader*)f); };
    g_dlg_hooks.run_command_now = kern_run_command_now;
    g_dlg_hooks.exec_text = kern_exec_text;

    // The class commands: input lines, programs, exit and dispatch.
    // Definition blocks read the lines that follow from the current input.
    g_cls_cmd_hooks.next_input_line = [](char* buf, int cap) {
        if (kern_next_line(1, 0)) return 1;
        snprintf(buf, (size_t)cap, "%s", kern_line_buf);
        return 0;
    };
    g_cls_cmd_hooks.skipping = [] { return blk_executing == 0; };
    // Typing a class's name runs the library program _a_cls_msg with it; the
    // class's programs go with the class.
    g_cls_cmd_hooks.define_name_program = [](const char* class_name) {
        char v[48], version[64], call[80];
        snprintf(version, sizeof version, "version %s", macro_fmt_g(kern_version / 100.0, 11, v));
        snprintf(call, sizeof call, "_a_cls_msg %s", class_name);
        const char* lines[] = {version, call};
        return prog_define_lines(class_name, lines, 2);
    };
    g_cls_cmd_hooks.exit_cmd = cls_exit;
    g_cls_cmd_hooks.pgmdir = prog_names_of_source;
    g_cls_cmd_hooks.run_command = kern_dispatch_line;

    // The data commands: the class summary of `debug`, and `clear programs`,
    // which drops them as `program drop _all` does.
    g_ds_cmd_hooks.debug_class_summary = cls_service_debug_summary;
    g_ds_cmd_hooks.clear_programs = [] { return kern_exec_text("program drop _all"); };

    // The estimation, matrix and system commands: macros, command lines and
    // programs; `view` runs its ado-level helper.
    g_est_cmd_hooks.macro_define = macro_define_cmd;
    g_mat_cmd_hooks.run_line = kern_exec_text;
    g_mat_cmd_hooks.program_defined = [](const char* name) { return prog_find(name, 1, nullptr) != nullptr; };
    g_mat_cmd_hooks.post = ereturn_post;
    g_mat_cmd_hooks.repost = ereturn_repost;
    g_viewer_hooks.exec_text = kern_exec_text;
    g_sys_cmd_hooks.res_macro_define = macro_define_cmd;

    // The vima command: the SEM Builder and the programs of ado-files.
    g_vima_hooks.drop_ado_programs = prog_drop_autoloaded;
    g_vima_hooks.sem_builder_open = [] { return g_interp_hooks.gr_sem_builder_open ? g_interp_hooks.gr_sem_builder_open() : 0; };

    // The interpreter's own table: the class system, the graph windows,
    // dialogs, sersets and Vima as frames and `clear` reach them.
    g_interp_hooks.ser_clear_all = [](int slot) { ser_discard(slot); };
    g_interp_hooks.cls_release = cls_service_release;
    g_interp_hooks.cls_clear_all = cls_clear_all;
    g_interp_hooks.cls_release_temp_named = cls_drop_temporaries;
    g_interp_hooks.dlg_close_all = dlg_close_all;
    // Vima: what `discard` and dropped ado-files free.
    g_interp_hooks.vima_drop_loaded = vima_drop_loaded;
    g_interp_hooks.vima_drop_ado_functions = vima_drop_ado_functions;
    g_interp_hooks.gr_graph_end = [] { gr_graph_end(); };
    g_interp_hooks.gr_close_graph = gr_close_graph;

    // Member programs, class files run by the automatic loader as ado-files
    // are, and class references in macros and expressions; then the dialog
    // engine's built-in classes, registered after the class styles.
    kern_wire_class_hooks();
    dlg_register_classes();

    // The vima command's input, dispatcher and interpreter state, and the
    // built-ins' macro expansion, command lines and parsing.
    vima_wire_interp_hooks();
    vima_res_wire_hooks();
    vb_data_wire_hooks();
}
