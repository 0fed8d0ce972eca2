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
#include "kernel/output/translate_cmd.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/kernel.h"
#include "kernel/interp/line_plan.h"
#include "kernel/interp/member_programs.h"
#include "kernel/interp/programs.h"
#include "kernel/interp/vima_res_hooks.h"
#include "kernel/interp/vima_source.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/interp/wintitle.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/tsop.h"
#include "kernel/base/nobj.h"
#include "kernel/base/report.h"
#include "kernel/base/version.h"
#include "kernel/output/bcal.h"
#include "kernel/output/display_cmd.h"
#include "kernel/output/nobj_listing.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_directives.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/commands.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/files.h"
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
#include "kernel/base/prog_state.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_sys.h"
#include "kernel/interp/timer.h"
#include "kernel/interp/vb_data_hooks.h"
#include "kernel/system/settings.h"
#include "kernel/interp/startup_env.h"
#include "kernel/matrix/coef_refs.h"
#include "stats/anova/anova.h"
#include "kernel/expr/expr_hooks.h"
#include "dialogs/dlg_hooks.h"
#include "kernel/fv/fv_hooks.h"
#include "kernel/estimation/est_hooks.h"
#include "kernel/lang/lang_hooks.h"
#include "kernel/output/out_hooks.h"
#include "kernel/base/base_hooks.h"
#include "classes/cls_hooks.h"
#include "graphics/render/device/gr_hooks.h"
#include "kernel/data/ds_hooks.h"
#include "kernel/matrix/mat_hooks.h"
#include "kernel/system/sys_hooks.h"
#include "vima/builtins/vb_hooks.h"
#include "vima/vm/vm_hooks.h"
#include "kernel/interp/interp_hooks.h"
#include "vima/command/vima_hooks.h"
#include "classes/cls_hooks_cmd.h"
#include "kernel/data/ds_hooks_cmd.h"
#include "kernel/estimation/est_hooks_cmd.h"
#include "kernel/matrix/mat_hooks_cmd.h"
#include "kernel/output/out_hooks_cmd.h"
#include "kernel/system/sys_hooks_cmd.h"
#include "kernel/system/set_hooks.h"
#include "kernel/system/file_hooks.h"
#include "net/http/net_hooks.h"
#include "net/viewer/viewer_hooks.h"
#include "vima/compiler/vc_hooks.h"

// The graph layer's answers to the kernel's hooks: the gdi(), _gedi() and
// _sedi() macro functions, the end of a graph, closing graph windows, the
// jitter generator and the saving of the export option records with the
// settings.
static void kern_wire_graph_hooks()
{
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
    g_interp_hooks.gr_graph_end = [] { gr_graph_end(); };
    g_interp_hooks.gr_close_graph = gr_close_graph;
    g_sys_hooks.set_jitter = gr_random_pattern;
    g_sys_hooks.set_graph_export_prefs_save = gr_export_prefs_save;
    g_gr_hooks.user_move = gdi_moveto_user;
    g_gr_hooks.user_lineto = gdi_lineto_user;
    g_gr_hooks.user_line = gdi_line_user;
    g_out_cmd_hooks.tr_window_convert = gr_export_convert;
    g_gr_hooks.export_options_for = gr_export_options_of;
}

// The expression engine's hooks: the parser's contexts, the caller's version,
// macros, the by prefix, time-series operators and the serset store (the
// class system's references are set by kern_wire_class_hooks()).
static void expr_wire_hooks()
{
    g_expr_hooks.serset_value = ser_expr_value;
    g_expr_hooks.serset_string = ser_expr_string;
    g_expr_hooks.ctx_expr = parse_ctx_expr;
    g_expr_hooks.ctx_sample = parse_ctx_sample;
    g_expr_hooks.caller_version = kern_caller_version_value;
    g_expr_hooks.local_macro = macro_local_value;
    g_expr_hooks.by_state = by_state_value;
    g_expr_hooks.by_program = by_prog_called_by;
    g_expr_hooks.tsop_load = tsop_load_settings;
    g_expr_hooks.tsop_value = tsop_expr_value;
    g_expr_hooks.tsop_abbrev = tsop_abbrev_name;
}

// The dialog engine's hooks: dialog files are read as do-files are.
static void dlg_wire_hooks()
{
    g_dlg_hooks.file_open = [](const char* path, int* rc) -> void* { return kern_textfile_open(path, rc); };
    g_dlg_hooks.file_read = [](void* f, char* buf, int cap, int* eof) {
        text_reader* r = (text_reader*)f;
        prog_dofile_read_line(buf, cap, r, 0, eof, 0);
        return *eof ? r->rc : 0;
    };
    g_dlg_hooks.file_close = [](void* f) { kern_textfile_close((text_reader*)f); };
    // Dialog programs run their commands as the windows do.
    g_dlg_hooks.run_command_now = kern_run_command_now;
    g_dlg_hooks.exec_text = kern_exec_text;
}

// The factor-variable layer's hooks: macros.
static void fv_wire_hooks()
{
    g_fv_hooks.macro_find = macro_find;
}

// The estimation results' hooks: global macros and command lines.
static void est_wire_hooks()
{
    g_est_hooks.global_find = macro_find;
    g_est_hooks.global_set_new = macro_set_new;
    g_est_hooks.run_line = kern_exec_text;
}

// The macro module's and the parser's hooks: display, program properties and
// the by prefix (the gdi() function is set by kern_wire_graph_hooks(), the class
// system's references by kern_wire_class_hooks()).
static void lang_wire_hooks()
{
    g_lang_hooks.parse_by_prog_called = by_prog_called_by;
    g_lang_hooks.macro_display_run = display_run;
    g_lang_hooks.macro_program_properties = prog_properties;
}

// The output engine's hooks: sorting, value labels, c() values, help
// aliases, the limit advice of the dataset store and the window conversions.
static void out_wire_hooks()
{
    g_out_hooks.rc_limit_advice = ds_limit_advice;
    g_out_hooks.bcal_sort_unique = sort_unique_ints;
    g_out_hooks.qmrk_alias = help_qmrk_alias;
    g_out_hooks.fmt_label_text = vlab_has_value;
    g_out_hooks.ccl_value = cret_version_value;
}

// The base floor's hooks: the no-memory report, the error printer and what the
// program store must forget when an object is freed.
static void base_wire_hooks()
{
    g_base_hooks.nobj_on_free = prog_on_free;
    g_base_hooks.nobj_on_no_memory = nobj_report_no_memory;
    g_base_hooks.error_printer = out_error_text;
}

// The class system's hooks: the interpreter's frames, programs and input (the
// member programs and the automatic loader are set by kern_wire_class_hooks()).
static void cls_wire_hooks()
{
    g_cls_hooks.temp_made = [] { g_frame.temp_objects = 1; };
    // Dialog windows hold objects in their user-data words: they go first.
    g_cls_hooks.clearing = dlgw_forget_all;
    g_cls_hooks.drop_programs = [](const char* class_name) { prog_drop(class_name); };
}

// The dataset store's hooks: the class system's profile store, the recent-files
// list and the class summary.
static void ds_wire_hooks()
{
    g_ds_hooks.profile_store = &cls_profile_store;
    g_ds_hooks.on_file_used = [](const char* path) {
        if (!kern_batch_kind) gui_recent_file_add(0, path);
    };
}

// The matrix store's hooks: the anova designs, command lines and programs.
static void mat_wire_hooks()
{
    g_mat_hooks.coef_anova_design_new = anova10_coef_design_new;
    g_mat_hooks.coef_anova_design_free = anova10_coef_design_free;
    g_mat_hooks.coef_manova10_design_new = manova10_coef_design_new;
    g_mat_hooks.coef_manova10_design_free = anova10_coef_design_free;
    g_mat_hooks.may_post = [](char letter) {
        return (letter == 'e' && prog_cur_class == PCLASS_E) || (letter == 'R' && prog_cur_class == PCLASS_R);
    };
}

// The system services' hooks: the serset and class files, the memory layout,
// results and settings that need Vima.
static void sys_wire_hooks()
{
    g_sys_hooks.file_serset_write = ser_write_file;
    g_sys_hooks.file_serset_read = ser_read_file;
    g_sys_hooks.file_class_node = cls_service_path_node;
    g_sys_hooks.file_class_text = cls_service_node_text;
    g_sys_hooks.set_vlib_build_index = vlib_build_index;
    g_sys_hooks.set_vima_has_objects = vima_holds_objects;
    g_sys_hooks.set_vima_idle_cleanup = [] {
        if (vima_nothing_held()) vima_clear_all();
    };
    g_sys_hooks.res_local_kind = [] { return (int)g_macro.local_kind; };
    // The memory sized by maxvar and matsize, re-laid out by `set`.
    g_sys_hooks.mem_maxvar_relayout = set_maxvar_relayout;
    g_sys_hooks.mem_matsize_change = mem_set_matsize;
}

// The Vima built-ins' hooks: the profiling timers (macros, commands and parsing
// are set by vima_res_wire_hooks() and vb_data_wire_hooks()).
static void vb_wire_hooks()
{
    g_vb_hooks.la_timer = [](int t, int on) { on ? cmd_timer_on(t) : cmd_timer_off(t); };
    g_vb_hooks.timer_clear = cmd_timer_clear;
    g_vb_hooks.timer_on = cmd_timer_on;
    g_vb_hooks.timer_off = cmd_timer_off;
    g_vb_hooks.timer_value = cmd_timer_value;
}

// The Vima machine's hooks: autoloading from libraries.
static void vm_wire_hooks()
{
    g_vm_hooks.autoload = vima_autoload_object;
}

// The interpreter's hooks: the class system, the graph windows, dialogs,
// sersets and Vima as frames and `clear` reach them.
static void interp_wire_hooks()
{
    g_interp_hooks.ser_clear_all = [](int slot) { ser_discard(slot); };
    // The class system.
    g_interp_hooks.cls_release = cls_service_release;
    g_interp_hooks.cls_clear_all = cls_clear_all;
    g_interp_hooks.cls_release_temp_named = cls_drop_temporaries;
    g_interp_hooks.cls_node_double = cls_service_node_double;
    g_interp_hooks.cls_node_string = cls_service_node_string;
    g_interp_hooks.dlg_close_all = dlg_close_all;
    // Vima: what `discard` and dropped ado-files free.
    g_interp_hooks.vima_drop_loaded = vima_drop_loaded;
    g_interp_hooks.vima_drop_ado_functions = vima_drop_ado_functions;
}

// The vima command's hooks set here: the SEM Builder and the programs of
// ado-files (its input and dispatcher are set by vima_wire_interp_hooks()).
static void vima_wire_hooks()
{
    g_vima_hooks.drop_ado_programs = prog_drop_autoloaded;
    g_vima_hooks.sem_builder_open = [] { return g_interp_hooks.gr_sem_builder_open ? g_interp_hooks.gr_sem_builder_open() : 0; };
}

// The class commands' hooks: input lines, programs, exit and dispatch.
static void cls_cmd_wire_hooks()
{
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
}

// The data commands' hooks: `clear programs`, `clear vima` and the class summary.
static void ds_cmd_wire_hooks()
{
    g_ds_cmd_hooks.debug_class_summary = cls_service_debug_summary;
    // `clear programs` drops them as `program drop _all` does.
    g_ds_cmd_hooks.clear_programs = [] { return kern_exec_text("program drop _all"); };
    g_ds_cmd_hooks.clear_vima = [] {
        vima_clear_all();
        return 0;
    };
}

// The estimation commands' hooks: macros.
static void est_cmd_wire_hooks()
{
    // estimation
    g_est_cmd_hooks.macro_define = macro_define_cmd;
}

// The matrix commands' hooks: command lines and programs.
static void mat_cmd_wire_hooks()
{
    // matrices, factor variables, expressions and Vima
    g_mat_cmd_hooks.run_line = kern_exec_text;
    g_mat_cmd_hooks.program_defined = [](const char* name) { return prog_find(name, 1, nullptr) != nullptr; };
    // view runs its ado-level helper
    g_viewer_hooks.exec_text = kern_exec_text;
}

// The system commands' hooks: macros.
static void sys_cmd_wire_hooks()
{
    g_sys_cmd_hooks.res_macro_define = macro_define_cmd;
}

// The file services' hooks: checksums and the HTTP client for URLs.
static void file_wire_hooks()
{
    g_file_hooks.verify_checksum = checksum_verify_file;
    // URLs reach the HTTP client.
    g_file_hooks.http_get = http_get_to_file;
    g_file_hooks.http_head = http_get_head;
    g_file_hooks.http_error = http_error;
}

// The settings' hooks: global macros.
static void set_wire_hooks()
{
    g_set_hooks.global_macro = [](const char* name, const char* value) { macro_set(name, value); };
}

// The network layer's hooks: the programs of ado-files, and what `discard` frees.
static void net_wire_hooks()
{
    g_net_hooks.upd_discard_state = [] {
        prog_drop_autoloaded();
        if (g_interp_hooks.cls_clear_all) g_interp_hooks.cls_clear_all();
    };
    // Installing and uninstalling packages drops the programs of ado-files.
    g_net_hooks.drop_ado_programs = prog_drop_autoloaded;
}

// The Vima compiler's hooks: the ado-file context of Vima code.
static void vc_wire_hooks()
{
    // The ado-file context of Vima code: while Vima runs, the context of the
    // running function (a function private to an ado-file finds its
    // siblings); otherwise the source of the code the interpreter is loading
    // or running, so functions an ado-file defines are private to it.
    g_vc_hooks.program_context = [] {
        if (g_vima.phase == VIMA_PHASE_RUN) {
            const char* c = vm_running_context();
            return c ? c : "";
        }
        return (const char*)prog_cur_source;
    };
}

void kern_wire_hooks()
{
    // The tables of the floors from the ground up.
    base_wire_hooks();
    set_wire_hooks();
    out_wire_hooks();
    file_wire_hooks();
    ds_wire_hooks();
    expr_wire_hooks();
    fv_wire_hooks();
    mat_wire_hooks();
    est_wire_hooks();
    sys_wire_hooks();
    cls_wire_hooks();
    vm_wire_hooks();
    vc_wire_hooks();
    vb_wire_hooks();
    net_wire_hooks();
    lang_wire_hooks();
    dlg_wire_hooks();
    cls_cmd_wire_hooks();
    ds_cmd_wire_hooks();
    est_cmd_wire_hooks();
    mat_cmd_wire_hooks();
    sys_cmd_wire_hooks();
    vima_wire_hooks();
    interp_wire_hooks();
    kern_wire_graph_hooks();

    // A class file is run by the automatic loader, as an ado-file is.
    kern_wire_class_hooks();

    // The dialog engine: its built-in classes, and dialog files read as do-files are.
    dlg_register_classes();

    // The vima command's input, dispatcher and interpreter state.
    vima_wire_interp_hooks();
    vima_res_wire_hooks();
    // Vima struct and class definitions in the compiler and the machine.
    vc_class_wire_hooks();
    vb_data_wire_hooks();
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
    ctx->page_length = g_set.pagesize;
    ctx->width = g_set.linesize < 40 ? 40 : g_set.linesize > 255 ? 255 : g_set.linesize;

    if (mem_startup_alloc() != 0 || kern_create_dataset()) return 2;
    if (!g_cls.sentinel && cls_init() != 0) return 2;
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

void kern_set_args(const char* args)
{
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", args);
    kern_point_tok_at_line();
    parse_ctx_reset_flags(&g_parse);
}

int kern_dispatch_line(const char* line)
{
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", line);
    kern_point_tok_at_line();
    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    return cmd_dispatch();
}

int kern_run_handler(cmd_handler handler, int arg, const char* args)
{
    kern_set_args(args);
    ds_kept_vars = ds_nvars();
    return handler(arg);
}
