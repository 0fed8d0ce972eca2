// Kernel life cycle: start-up stage by stage, profiles, the main loop, the exit.
#include "kernel/interp/kernel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/commands/serset.h"
#include "graphics/render/gdi/gr_windows.h"
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/data/dataset.h"
#include "kernel/data/post.h"
#include "kernel/data/preserve.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "vima/command/vima_state.h"
#include "kernel/interp/kern_open.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/interp/wintitle.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/interp/startup_env.h"
#include "kernel/system/files/tempfiles.h"
#include "net/update.h"
#include "net/update/update_cmd.h"
#include "platform/fs.h"
#include "platform/prefs.h"

int kern_stage = 0;
int kern_batch_kind = 0;
int kern_maxvar = MAXVAR_DEFAULT;
int kern_matsize = MATSIZE_DEFAULT;

// The fixed start-up messages, by index.
static const char* const kern_startup_texts[] = {
    "Invalid option in File-Properties", "Initialization failure.", "Allocation failure."};

// Start-up state that the exit and the batch end consult.
struct kern_state {
    uint8_t no_final_wait;  // /e or /i given
    uint8_t hidden;         // /i given
    uint8_t banner;         // logo and notes shown
    int batch_rc;           // return code of the batch job
    int saved_more;         // the `more` setting parked during start-up
    std::string profile;    // path of the profile being run
};
static kern_state g_kern;
// A command was given on the command line (it runs as the first typed line).
static bool g_kern_startup_command = false;

// Start-up sentinels: each must read as set at its first test, so the start-up
// runs once per process.
static double kern_sentinel1 = 0.01, kern_sentinel2 = 0.02, kern_sentinel3 = 0.01;
static double kern_sentinel_zero;

int kern_startup_switch(const char* text, kern_switches* sw)
{
    char letter = text[0];
    if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
    int n = 0;
    switch (letter) {
    case 'B': sw->batch = 1; return 0;
    case 'E': sw->batch = 1; sw->no_wait = 1; return 0;
    case 'S': sw->batch = 1; sw->qmrk_log = 1; return 0;
    case 'I': sw->batch = 1; sw->no_wait = 1; g_kern.hidden = 1; return 0;
    case 'Q': sw->banner = 0; return 0;
    case 'D':
        if (str_to_int(text + 1, &n) != 0 || n < MATSIZE_MIN || n > MATSIZE_MAX) return 1;
        kern_matsize = n;
        return 0;
    case 'V':
        if (str_to_int(text + 1, &n) != 0 || n < MAXVAR_MIN || n > MAXVAR_MAX) return 1;
        kern_maxvar = n;
        return 0;
    case 'O':
        if (str_to_int(text + 1, &n) != 0) return 1;
        return 0;
    case 'X': sw->ignored = 1; return 0;
    case 'W':
        if (strcmp(text, "webexec") == 0) sw->webexec = 1;
        return 0;
    default: return 5;
    }
}

int kern_startup_fail(int index)
{
    gui_startup_message(kern_startup_texts[index]);
    gui_startup_message(nullptr);
    return -1;
}

void kern_startup_note(const char* text, int* counter)
{
    char buf[600];
    snprintf(buf, sizeof buf, "     %2d.  %s\n", ++*counter, text);
    out_print_text(buf);
}

bool kern_is_switch(const char* arg)
{
    if (arg[0] == '-' && arg[1]) return true;
    return arg[0] == '/' && arg[1] && !strchr(arg + 1, '/');
}

static bool ends_with_nocase(const std::string& s, const char* suffix)
{
    size_t n = strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; i++) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The first command from the file arguments, by the first file's extension.
static std::string kern_first_command(int argc, char** argv, int first, bool webexec)
{
    std::string joined;
    for (int i = first; i < argc; i++) {
        joined += argv[i];
        joined += ' ';
    }
    if (first >= argc || !argv[first][0]) return joined;
    std::string a = argv[first];
    auto has = [&](const char* ext) {
        return ends_with_nocase(a, ext) || ends_with_nocase(a, (std::string(ext) + "\"").c_str()) ||
               ends_with_nocase(a, (std::string(ext) + "\"'").c_str());
    };
    std::string prefix;
    if (has(".dta")) {
        prefix = "use ";
    } else if (has(".do")) {
        std::string v;
        prefix = pref_get("global", "edit_dofile_default", &v) && v != "0" && !v.empty()
                     ? "doedit " : "do ";
    } else if (has(".qmrk") || has(".qvhlp")) {
        prefix = "view ";
    } else if (ends_with_nocase(a, ".gph")) {
        prefix = "graph use ";
    } else if (ends_with_nocase(a, ".qvsem")) {
        prefix = "sembuilder ";
    }
    std::string cmd = prefix + joined;
    if (webexec && cmd.compare(0, 6, "orvex:") == 0) cmd.erase(0, 6);
    return cmd;
}

int kern_startup(int argc, char** argv)
{
    // Stage 1.
    kern_stage = 1;
    kern_batch_kind = 0;
    g_kern = kern_state{};
    kern_note_profile_ran(true, "");
    kern_note_profile_ran(false, "");
    kern_switches sw{};
    sw.banner = 1;
    set_reset_defaults();
    gui_install_break_handler();
    set_load_memory_prefs(&kern_maxvar, &kern_matsize);

    int i = 1;
    for (; i < argc && kern_is_switch(argv[i]); i++) {
        if (kern_startup_switch(argv[i] + 1, &sw) != 0) return kern_startup_fail(0);
    }
    g_set.maxvar = kern_maxvar;
    g_set.matsize = kern_matsize;

    // Stage 3.
    kern_stage = 3;
    set_load_startup_prefs();

    // Stage 4: the kernel's state, and the main output context with its sink
    // the front end's Results.
    kern_open_options opts{kern_maxvar, kern_matsize};
    if (int stage = kern_open(&opts)) return stage == 3 ? -1 : kern_startup_fail(stage);
    vima_init();
    output_context* ctx = out_main_ctx;
    g_kern.saved_more = g_set.more;
    g_set.more = 1;
    ctx->more_on = 0;
    kern_stage = 4;

    std::string cmd = kern_first_command(argc, argv, i, sw.webexec);
    int line_len = kern_line_length_for(kern_maxvar);
    if ((int)cmd.size() >= line_len) {
        // Longer than any command line: refused rather than cut.
        gui_startup_message("the command given on the command line is too long");
        gui_startup_message(nullptr);
        return -1;
    }
    if (!gui_queue_line_ok(cmd.c_str())) {
        // A file name holding a line break would run what follows the break
        // as commands of its own: the command is refused whole.
        gui_startup_message("the command given on the command line holds a line break or another control character");
        gui_startup_message(nullptr);
        return -1;
    }

    gui_poll();
    int sysrc = kern_find_system_dir();
    if (sysrc != 0) {
        gui_startup_message("cannot find Orvex directory");
        if (sysrc == 2) {
            char m[64];
            snprintf(m, sizeof m, "isorvex.%03d is missing", SYSDIR_MARKER_RELEASE);
            gui_startup_message(m);
        }
        gui_startup_message(nullptr);
        return -1;
    }

    // Stage 6: batch mode.
    kern_stage = 6;
    kern_batch_kind = sw.batch;
    std::string cmdbuf = cmd;
    if (sw.batch) {
        g_kern.no_final_wait = (uint8_t)sw.no_wait;
        // The front end rewrites the line in place, within line_len bytes; only
        // the text and its NUL need be set, not the whole buffer.
        std::unique_ptr<char[]> buf(new char[(size_t)line_len]);
        memcpy(buf.get(), cmd.c_str(), cmd.size() + 1);
        // A failure has been shown already.
        if (gui_batch_setup(sw.qmrk_log, buf.get(), line_len) != 0) return -1;
        cmdbuf = buf.get();
        gui_batch_mode = 1;
        if (!sw.banner) kern_batch_kind = 2;
    } else {
        gui_batch_mode = 0;
    }

    kern_stage = 8;
    gui_poll();
    kern_stage = 10;
    g_kern.banner = (uint8_t)sw.banner;
    if (sw.banner) kern_print_logo();

    gui_poll();
    kern_stage = 13;
    if (sw.banner) {
        int n = 0;
        char note[128];
        out_msg_class = OUT_TEXT;
        out_print_text("\nNotes:\n");
        snprintf(note, sizeof note, "(-v# option or -set maxvar-) %d maximum variables", kern_maxvar);
        kern_startup_note(note, &n);
        if (sw.batch) kern_startup_note("Orvex running in batch mode", &n);
        upd_startup_note(sw.batch, &n);
    }

    kern_stage = 14;
    kern_set_startup_globals();
    // Choosing the temporary directory claims this process's instance number.
    file_temp_dir();
    out_msg_class = OUT_RESULT;
    kern_stage = 17;
    kern_stage = 18;
    mem_startup_note();

    if (sw.batch || cmdbuf.empty() || cmdbuf.find_first_not_of(' ') == std::string::npos) {
        snprintf(kern_line_buf, (size_t)kern_line_len, "%s",
                 cmdbuf.find_first_not_of(' ') == std::string::npos ? "" : cmdbuf.c_str());
        kern_point_tok_at_line();
    } else {
        while (!cmdbuf.empty() && cmdbuf.back() == ' ') cmdbuf.pop_back();
        kern_type_command(cmdbuf.c_str(), 1);
        g_kern_startup_command = true;
    }

    g_set.more = g_kern.saved_more;
    ctx->more_on = g_set.more != 1;

    // The recorded level and memory tuning apply to batch jobs too.
    kern_stage = 19;
    set_load_startup_prefs2();
    if (kern_line_buf[0]) {
        out_newline();
        return 1;
    }
    return 0;
}

int kern_init_numeric_constants()
{
    int bad = 0;
    if (kern_sentinel1 == 0) bad = 1;
    kern_sentinel1 = 0;
    if (kern_sentinel2 == 0 || kern_sentinel_zero != 0) bad = 1;
    kern_sentinel2 = 0;
    if (kern_sentinel3 == 0) bad = 1;
    kern_sentinel3 = 0;
    if (bad) return 1;

    struct { const char* text; double* dest; } table[] = {
        {"1.0x+3ff", &kern_missing_dot},
        {"1.01ax+3ff", &kern_missing_z},
        {"1.0x+14d", &kern_reader_threshold},
        {"1.fffffffffffffX+3fe", &kern_max_double},
        {"-1.fffffffffffffX+3fe", &kern_min_double},
        {"-1.fffffffffffffX+3ff", &kern_most_negative},
        {"1.0000000000000X-3fe", &kern_min_normal},
        {"1.0X-34", &kern_epsdouble},
        {"1.0000000000001X-3ff", &kern_above_half_min},
        {"1.fffffeX+7e", &kern_maxfloat},
        {"-1.fffffeX+7e", &kern_minfloat},
        {"1.0X-17", &kern_epsfloat},
    };
    double f = 0;
    if (!num_parse_hexfloat("1.0x+7f", &f)) return 1;
    kern_missing_float = (float)f;
    for (auto& e : table)
        if (!num_parse_hexfloat(e.text, e.dest)) return 1;

    res_clear_r();
    for (double& slot : res_legacy) slot = kern_missing_dot;
    kern_two_pi = 6.283185307179586;
    kern_ln_two_pi = 1.8378770664093453;
    return 0;
}

bool kern_create_dataset()
{
    dataset* ds = ds_create(1);
    if (!ds) return true;
    if (ds_init(ds, kern_maxvar) != 0) {
        ds_free(ds);
        return true;
    }
    ds_set_noisy(ds, 1);
    return false;
}

void kern_print_logo()
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_RESULT;
    out_print_qmrk(
        "{res}"
        "  ___  ___ __   __ ___ __  __\n"
        " / _ \\| _ \\\\ \\ / /| __|\\ \\/ /   (R)\n"
        "| (_) |   / \\ V / | _|  >  <\n"
        " \\___/|_|_\\  \\_/  |___|/_/\\_\\   12.1   Copyright 1985-2026 Orvex Project\n"
        "                                Statistics/Data Analysis\n"
        "                                XQ edition for Linux\n"
        "                                Orvex Project, see README.md for contact\n");
    out_msg_class = saved;
}

void kern_title_lines(char* title, char* revision)
{
    sprintf(title, "Orvex/XQ %d.%d for Linux (64-bit x86-64)", KERN_RELEASE_MAJOR,
            KERN_RELEASE_MINOR);
    char level[64];
    upd_installed_level(level);
    sprintf(revision, "Revision %s", level);
}

int cmd_about(int arg)
{
    (void)arg;
    char title[128], revision[128];
    kern_title_lines(title, revision);
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text(title);
    out_newline();
    out_print_text(revision);
    out_newline();
    out_print_text("Copyright 1985-2026 Orvex Project");
    out_newline();
    unsigned long total = 0, avail = 0;
    if (plat_memory_kb(&total, &avail)) {
        char num[32];
        out_newline();
        out_print_text("Total physical memory: ");
        out_msg_class = OUT_RESULT;
        snprintf(num, sizeof num, "%lu", total);
        out_printf("%*s%s KB\n", 15 - (int)strlen(num), "", num);
        out_msg_class = OUT_TEXT;
        out_print_text("Available physical memory: ");
        out_msg_class = OUT_RESULT;
        snprintf(num, sizeof num, "%lu", avail);
        out_printf("%*s%s KB\n", 11 - (int)strlen(num), "", num);
        out_msg_class = OUT_TEXT;
        out_newline();
    }
    return 0;
}

static void kern_run_startup_profile(const char* file, int pending)
{
    char path[PATH_MAX_LEN];
    snprintf(path, sizeof path, "%s", file);
    bool found = path_find_startup_file(path, 1);
    if (!found) found = path_find_on_adopath(path, file, "", 0);
    if (!found) {
        snprintf(path, sizeof path, "%s", file);
        found = gui_find_in_program_dir(path, sizeof path);
    }
    if (!found) return;
    g_kern.profile = path;
    kern_note_profile_ran(strcmp(file, "sysprofile.do") == 0, path);
    if (pending) {
        int len = (int)strlen(kern_line_buf) + 1;
        nobj_create_copy_untagged("0", NK_PROFILE_LINE, len, len, kern_line_buf);
    }
    out_newline();
    out_msg_class = OUT_TEXT;
    out_printf("running %s ...\n", path);
    // The path goes to the frame as data, never on the line: a folder's name
    // holding backquotes, `$` or quotes would otherwise be expanded or cut
    // and another file run, or none.
    snprintf(kern_line_buf, (size_t)kern_line_len, "run");
    prog_file_handover = path;
    kern_point_tok_at_line();
    kern_exec_line();
    prog_file_handover = nullptr;
    kern_point_tok_at_line();
    if (pending) {
        void* saved = nobj_find("0", NK_PROFILE_LINE, nullptr);
        if (saved) {
            snprintf(kern_line_buf, (size_t)kern_line_len, "%s", (const char*)saved);
            nobj_free(saved);
        } else {
            kern_line_buf[0] = '\0';
        }
        kern_point_tok_at_line();
    }
    out_newline();
    g_kern.profile.clear();
}

void kern_run_sysprofile(int pending)
{
    kern_run_startup_profile("sysprofile.do", pending);
}

void kern_run_profile(int pending)
{
    kern_run_startup_profile("profile.do", pending);
}

void kern_exit(int code)
{
    // A session ended by a hang-up or SIGTERM has stopped its commands; the
    // exit's own steps run whole.
    if (g_break.ending) {
        g_break.ending = 0;
        kern_clear_break();
    }
    if (kern_stage >= 4 && out_main_ctx) out_ctx_flush(out_main_ctx);
    frame_close_all();
    post_close_all();  // open podazazo files receive their waiting rows
    snapshot_erase_all(1);  // every snapshot file is erased at exit
    ser_clear_all();        // and every serset's file
    gr_close_all_windows(); // graph windows and their back buffers
    // The printer and translator settings are kept in the preference store,
    // once, after a completed start-up.
    static bool prefs_saved = false;
    if (kern_stage >= 4 && !prefs_saved) {
        prefs_saved = true;
        set_prefs_save_print();
    }
    if (ds_current) ds_free(ds_current);
    vima_shutdown();
    mem_scratch_free();
    if (!g_busy.exiting) {
        g_busy.exiting = 1;
        if (code == 900) {
            if (out_main_ctx) out_ctx_flush(out_main_ctx);
            exit(900 & 255);
        }
    }
}

void kern_exit_from_gui()
{
    kern_exit(0);
    gui_batch_close_log();
    exit(0);
}

int kern_message_box(void* owner, int kind, const char* l1, const char* l2, const char* l3,
                     const char* l4, int topmost)
{
    if (kind < 0 || kind > 5) return 2;
    std::string text = l1 ? l1 : "";
    for (const char* l : {l2, l3, l4}) {
        if (!l || !*l) break;
        text += "\n";
        text += l;
    }
    if (text.size() >= 2028) text.resize(2027);
    // The box belongs to the window that asked for it.
    gui_frame_set_modal(owner, 1);
    int answer = gui_message_box(kind, text.c_str(), topmost);
    gui_frame_set_modal(owner, 0);
    return answer;
}

int kern_exit_status()
{
    int rc = g_kern.batch_rc;
    if (rc < 0) return 255;
    return rc > 255 ? 255 : rc;
}

int kern_main(int argc, char** argv)
{
    // The start-up update check follows the command given at start-up (the
    // first line run), or comes before the first line without one.
    long long first_ms = 0;
    bool prompt_due = true;
    auto startup_prompt = [&]() {
        prompt_due = false;
        // Not for a program started by an automation client (its connection
        // is the watched descriptor).
        if (g_gui_input_watch.fd >= 0) return;
        upd_startup_prompt(gui_batch_mode != 0, !g_kern.banner, plat_ticks_ms() - first_ms);
    };
    memset(&g_tok, 0, sizeof g_tok);
    path_set_program_dir(argc > 0 ? argv[0] : nullptr);
    int r = kern_startup(argc, argv);
    if (r < 0) {
        kern_exit(0);
        gui_batch_close_log();
        return 255;
    }
    kern_run_sysprofile(r > 0);
    kern_run_profile(r > 0);

    if (r > 0) {
        if (kern_batch_kind != 2) {
            out_msg_class = OUT_COMMAND;
            out_print_plain_raw(". ");
            out_print_plain_raw(kern_line_buf);
            out_newline();
        }
        kern_point_tok_at_line();
        kern_exec_line();
        g_kern.batch_rc = kern_last_rc;
    }
    if (kern_batch_kind) {
        kern_exit(0);
        gui_batch_close_log();
        return kern_exit_status();
    }
    out_newline();
    if (!g_kern_startup_command) {
        first_ms = plat_ticks_ms();
        startup_prompt();
    }
    while (!g_busy.exiting) {
        g_busy.executing = 0;
        gui_sync_title(1);
        if (kern_next_line(0, 0) != 0) break;
        g_busy.executing = 1;
        if (prompt_due) first_ms = plat_ticks_ms();
        const int more = kern_exec_line();
        if (prompt_due) startup_prompt();
        if (more != 1) break;
    }
    g_busy.executing = 0;
    kern_exit(0);
    return 0;
}
