// The start-up environment (system global macros) and the memory sized by
// maxvar and matsize: the first allocation with its fallback to the defaults,
// the tracking list of named blocks, and the re-layout of `set maxvar`.
//
// The buffers sized by maxvar are the parsed varlist's two vectors
// (parse_lay_out_shared_lists), the by-variables (by_lay_out_vars), the
// command line with its Review ring (kern_review_init), the scratch stack
// (mem_scratch_init) and the type-ahead ring (gui_queue_alloc); their owners
// allocate them, this module decides when and for which maxvar, and tracks
// them. Macro expansion has no block of its own: it works in place in the
// command line, with work blocks from the scratch stack, which is sized for it.
#include "kernel/interp/startup_env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/base/alloc.h"
#include "kernel/interp/by_prefix.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/system/mem_track.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "platform/sysinfo.h"
#include "platform/fs.h"

namespace {

enum { MAXVAR_RC_FAILED = 5, MAXVAR_RC_MATSIZE = 6, LOCAL_KIND_LEVELS = 64,
       EXIT_REALLOC_FAILED = 900 };

// The start-up fallback.
struct mem_state {
    bool fallback;                     // start-up fell back to the defaults
    int wanted_maxvar;                 // maxvar asked for at start-up
    int wanted_matsize;                // matsize asked for at start-up
};
mem_state g_mem;

// Size of the scratch stack the scratch module lays out for a maxvar.
int64_t scratch_bytes_for(int maxvar)
{
    int64_t macro = mem_macro_limit_for(maxvar), line = kern_line_length_for(maxvar);
    int64_t block = line > macro ? line : macro;
    int64_t size = macro + 2 * line;
    if (4 * block > size) size = 4 * block;
    return size < (int64_t)SCRATCH_MIN_BYTES ? (int64_t)SCRATCH_MIN_BYTES : size;
}

// Allocates the buffers for g_set.maxvar through their owners and tracks
// them; false on failure (nothing left allocated).
bool setup_maxvar_buffers()
{
    mem_track_reset();
    if (kern_review_init()) return false;
    if (mem_scratch_init() != 0) {
        kern_review_free();
        return false;
    }
    // The type-ahead ring follows the command-line length; what it held is lost.
    const int lists = g_set.maxvar + 1;
    if (gui_queue_alloc() != 0 || !parse_lay_out_shared_lists() || !by_lay_out_vars(lists)) {
        kern_review_free();
        mem_scratch_free();
        return false;
    }
    mem_track_add(g_parse.vars, sizeof(int32_t) * (size_t)g_parse.list_cap, "vl_vr");
    mem_track_add(g_by.vars, sizeof(int32_t) * (size_t)g_by.cap, "by");
    mem_track_add(g_parse.ts_slots, sizeof(parse_ts_slot) * (size_t)g_parse.list_cap, "vl_rcp");
    mem_track_add(kern_line_buf, (size_t)kern_line_len, "console");
    mem_track_add(kern_review_block(), (size_t)kern_line_len + 1, "revbuf");
    mem_track_add(g_scratch.base, (size_t)(g_scratch.end - g_scratch.base), "achar");
    mem_track_add(g_ring.buffer, g_ring.capacity, "keyio");
    for (int i = 0; i < g_mem_track.count; i++) g_mem_track.maxvar_bytes += (int64_t)g_mem_track.track[i].size;
    return true;
}

// The buffers and the matsize work space for the settings in force: 0, 5 or 6.
int init_store()
{
    if (!setup_maxvar_buffers()) return MAXVAR_RC_FAILED;
    if (mem_set_matsize(g_set.matsize)) {
        kern_review_free();
        mem_scratch_free();
        mem_track_reset();
        return MAXVAR_RC_MATSIZE;
    }
    return 0;
}

void use_sizes(int maxvar, int matsize)
{
    g_set.maxvar = kern_maxvar = maxvar;
    g_set.matsize = kern_matsize = matsize;
}

// The name of a global or local macro longer than the macro length limit of
// a maxvar, or an empty text when none is.
std::string long_macro_for(int maxvar)
{
    size_t limit = (size_t)mem_macro_limit_for(maxvar);
    char name[NOBJ_NAME_MAX + 1];
    auto find = [limit, &name](int kind) -> bool {
        for (void* cur = nobj_next(nullptr, name, kind, nullptr); cur;
             cur = nobj_next(cur, name, kind, nullptr))
            if (strnlen((const char*)cur, limit) >= limit) return true;
        return false;
    };
    if (find(NK_GLOBAL)) return name;
    for (int level = 0; level < LOCAL_KIND_LEVELS; level++)
        if (find(NK_LOCAL_BASE + level)) return name;
    return std::string();
}

// Re-lays out the buffers and the empty dataset for g_set.maxvar; false on failure.
bool rebuild_for_maxvar(int old_kmax)
{
    if (!setup_maxvar_buffers()) return false;
    dataset* ds = ds_current;
    if (ds && ds->state == DS_RUNNING) {
        dsa_history_add(ds, DSH_NOISY, ds->noisy);
        ds_release_data(ds);
        bool ok = ds_init(ds, g_set.maxvar) == 0;
        if (!ok) ds_init(ds, old_kmax);
        dsa_history_add(ds, DSH_NOISY, ds->noisy);
        return ok;
    }
    return true;
}

}  // namespace

// ---- system global macros ----

bool kern_set_startup_globals()
{
    path_sysdirs_init();
    bool failed = path_system_dir()[0] == '\0';
    if (gui_batch_mode) macro_set_new("S_MODE", "batch");
    macro_set_new("S_level", "95");
    std::string machine = plat_machine();
    macro_set_new("S_MACH", machine == "x86_64" ? "PC (64-bit x86-64)" : machine.c_str());
    macro_set_new("S_OS", "Unix");
    macro_set_new("S_OSDTL", plat_os_detail().c_str());
    macro_set_new("S_FLAVOR", "Jublase");
    macro_set_new("S_OrvexXQ", "XQ");
    const char* ado = plat_getenv("S_ADO");
    // kern_open defined the default already: this replaces it.
    macro_set("S_ADO", ado && *ado ? ado : PATH_ADOPATH_DEFAULT);
    macro_set_new("F8", "use ");
    macro_set_new("F7", "save ");
    macro_set_new("F2", "describe;");
    macro_set_new("F1", "help advice;");
    return failed;
}

// ---- start-up memory ----

int mem_startup_alloc()
{
    g_mem.wanted_maxvar = g_set.maxvar;
    g_mem.wanted_matsize = g_set.matsize;
    g_mem.fallback = false;
    kern_maxvar = g_set.maxvar;
    kern_matsize = g_set.matsize;
    int rc = init_store();
    if (rc == 0) return 0;
    g_mem.fallback = true;
    use_sizes(MAXVAR_DEFAULT, MATSIZE_DEFAULT);
    if (g_mem.wanted_maxvar == MAXVAR_DEFAULT && g_mem.wanted_matsize == MATSIZE_DEFAULT) return rc;
    gui_startup_message("Could not initialize using set maxvar and");
    gui_startup_message("set matsize preferences and/or start-up options.");
    gui_startup_message("Operating System refused to provide the memory.");
    gui_startup_message("Trying again using defaults.");
    gui_startup_message(nullptr);
    return init_store();
}

void mem_startup_note()
{
    if (!g_mem.fallback) return;
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_qmrk("\n\nNote: Orvex has been initialized with{col 45}instead of\n"
                   "{col 13}{hline 25}{col 45}{hline 24}\n");
    out_qmrkf("{col 13}. set matsize %d{col 45}. set matsize %d\n", g_set.matsize,
              g_mem.wanted_matsize);
    out_qmrkf("{col 13}. set maxvar  %d{col 45}. set maxvar  %d\n\n", g_set.maxvar,
              g_mem.wanted_maxvar);
    out_print_qmrk("{txt}{p 7 7}\nbecause the operating system refused to provide\n"
                   "sufficient memory for the requested amounts.\n"
                   "Amounts are determined by your preferences and,\n"
                   "except on Mac OS 9, invocation options.\n"
                   "You may use the {cmd:set} command to reset\n"
                   "current amounts and, optionally, preferences.\n"
                   "Specify {cmd:set}'s {cmd:permanent} option\n"
                   "if you wish to change your preferences.\n"
                   "Your preferences are currently\n");
    out_qmrkf("{col 13}. set matsize %d, permanent\n",
              set_pref_get_int("matsize", "mem_xq_w", g_set.matsize));
    out_qmrkf("{col 13}. set maxvar  %d, permanent\n",
              set_pref_get_int("maxvar", "mem_xq_w", g_set.maxvar));
    out_print_qmrk("{txt}");
    out_msg_class = saved;
}

// ---- set maxvar and set matsize ----

// The named objects are separate blocks of the kernel allocator that do not
// depend on maxvar, so they stay where they are (a round trip through a file
// would reverse the order of each kind list, so that an older object of a
// name would shadow a newer one, and would move objects that other modules
// point at). Only the buffers sized by maxvar are laid out again; each new
// size is asked of the system before the old buffers are given up, so that a
// refusal leaves everything as it was.
int set_maxvar_relayout(int maxvar)
{
    res_clear_r();
    for (double& slot : res_legacy) slot = kern_missing_dot;
    if (maxvar < MAXVAR_MIN) maxvar = MAXVAR_MIN;
    if (maxvar > MAXVAR_MAX) maxvar = MAXVAR_MAX;
    int old = g_set.maxvar;
    if (maxvar == old) return 0;
    // Scratch blocks in use would be moved under their holders.
    if (g_scratch.base && g_scratch.top != g_scratch.base) return MAXVAR_RC_FAILED;
    // A smaller maxvar must not cost a macro its value: refuse instead.
    if (maxvar < old) {
        std::string name = long_macro_for(maxvar);
        if (!name.empty()) {
            out_msg_class = OUT_ERROR;
            out_printf("macro %s is longer than maxvar %d allows; maxvar not changed\n",
                       name.c_str(), maxvar);
            return MAXVAR_RC_LONG_MACRO;
        }
    }

    size_t line = (size_t)kern_line_length_for(maxvar);
    void* probe_line = mem_alloc(line);
    void* probe_review = mem_alloc(line + 1);
    void* probe_scratch = mem_alloc((size_t)scratch_bytes_for(maxvar));
    void* probe_lists = mem_alloc((sizeof(int32_t) * 2 + sizeof(parse_ts_slot)) * (size_t)(maxvar + 1));
    bool refused = !probe_line || !probe_review || !probe_scratch || !probe_lists;
    mem_free(probe_line);
    mem_free(probe_review);
    mem_free(probe_scratch);
    mem_free(probe_lists);
    if (refused) return MAXVAR_RC_FAILED;

    // The command line being executed moves to the new buffer with the
    // tokenizer's place in it.
    std::string text = kern_line_buf ? kern_line_buf : "";
    const char* base = kern_line_buf;
    auto offset = [base](const char* p) -> long {
        return base && p && p >= base && p <= base + strlen(base) ? p - base : -1;
    };
    long pos = offset(g_tok.pos), start = offset(g_tok.start);

    int result = 0;
    g_set.maxvar = kern_maxvar = maxvar;
    if (!rebuild_for_maxvar(old)) {
        g_set.maxvar = kern_maxvar = old;
        result = MAXVAR_RC_FAILED;
        if (!rebuild_for_maxvar(old)) {
            gui_startup_message("Memory reallocation failed");
            gui_startup_message(nullptr);
            kern_exit(EXIT_REALLOC_FAILED);
            exit(EXIT_REALLOC_FAILED & 255);
        }
    }
    if (text.size() >= (size_t)kern_line_len) text.resize((size_t)kern_line_len - 1);
    memcpy(kern_line_buf, text.c_str(), text.size() + 1);
    auto place = [](long off) -> const char* {
        if (off < 0) return nullptr;
        size_t len = strlen(kern_line_buf);
        return kern_line_buf + ((size_t)off < len ? (size_t)off : len);
    };
    if (pos >= 0) g_tok.pos = place(pos);
    if (start >= 0) g_tok.start = place(start);
    return result;
}

bool mem_set_matsize(int matsize)
{
    int64_t bytes = (int64_t)matsize * (matsize + 11) * 8;
    void* p = mem_alloc((size_t)(bytes > 0 ? bytes : 1));
    if (!p) return true;
    mem_free(p);
    g_mem_track.matsize_bytes = bytes;
    g_set.matsize = kern_matsize = matsize;
    return false;
}
