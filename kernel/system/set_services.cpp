// The services of other subsystems that the settings call (set_services.h):
// the hooks their owners set and what stands in while they are not built.
#include "kernel/system/set_services.h"

#include <string>

#include "kernel/output/output.h"
#include "platform/fs.h"

bool (*set_vima_has_objects)() = nullptr;   // set by Vima; null: nothing held
void (*set_vima_idle_cleanup)() = nullptr;  // set by Vima; null: nothing to free
void (*set_vlib_build_index)() = nullptr;   // set by the Vima library loader; null: no index
int (*set_jitter_hook)() = nullptr;         // not built: graphs

namespace {

// The profiles run at start-up, written by the interpreter.
struct profile_state {
    std::string sysprofile;  // sysprofile.do run at start-up, or empty
    std::string profile;     // profile.do run at start-up, or empty
};
profile_state g_profiles;

}  // namespace

void kern_note_profile_ran(bool system, const char* path)
{
    (system ? g_profiles.sysprofile : g_profiles.profile) = path;
}

const char* kern_sysprofile_path()
{
    return g_profiles.sysprofile.c_str();
}

const char* kern_profile_path()
{
    return g_profiles.profile.c_str();
}

// The checks the foreign-data layer documents: a directory that exists, a
// library file that opens.
static int haver_bad_path(char* path, bool dll)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s is not a valid path.\n", path);
    if (dll) out_print_text("you must specify the full path and dll name\n");
    path[0] = '\0';
    return 601;
}

int haver_check_dir(char* path)  // not built: foreign data layer; its documented check
{
    if (!path[0] || plat_is_dir(path)) return 0;
    return haver_bad_path(path, false);
}

int haver_check_dll_path(char* path)  // not built: foreign data layer; its documented check
{
    if (plat_is_file(path)) return 0;
    return haver_bad_path(path, true);
}

// Without the graph layer: a multiplicative congruential sequence.
static unsigned long long g_jitter_state = 1;

int set_jitter_next()
{
    if (set_jitter_hook) return set_jitter_hook();
    g_jitter_state = g_jitter_state * 16807ull % 2147483647ull;
    return (int)g_jitter_state;
}
