// The services of other subsystems that the settings call (set_services.h):
// the hooks their owners set, and what stands in while a hook is unset (a
// unit test that wires no graph layer).
#include "kernel/system/set_services.h"

#include <string>

#include "kernel/output/output.h"
#include "kernel/system/sys_hooks.h"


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

// While the graph layer's hook is unset: a multiplicative congruential sequence.
static unsigned long long g_jitter_state = 1;

int set_jitter_next()
{
    if (g_sys_hooks.set_jitter) return g_sys_hooks.set_jitter();
    g_jitter_state = g_jitter_state * 16807ull % 2147483647ull;
    return (int)g_jitter_state;
}
