// Fuzz target of the preference file: every input is written as the
// preference file (its own configuration folder, set before the kernel
// opens), read again, and handed to every reader that takes its values at
// start-up: memory and start-up settings, printing, network, graph schemes
// and screen settings, the translators and the graph export records, a
// profile value in binary form, and the preference sets. One value is then
// written and read back: the file written from what was read must give it
// back unchanged. Any input may give defaults; none may crash, read out of
// bounds or leak.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_kernel.h"
#include "graphics/render/gprefs.h"
#include "graphics/render/gr_export_prefs.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/output/translator.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "platform/prefs.h"

namespace {

std::string g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_file = fuzz_own_pref_file("prefs_read");
    return g_file.empty() ? 1 : fuzz_open_kernel();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_write_file(g_file, data, size)) return 0;
    pref_reload();
    int maxvar = 0, matsize = 0;
    set_load_memory_prefs(&maxvar, &matsize);
    set_load_startup_prefs();
    set_load_startup_prefs2();
    set_prefs_load_print();
    set_network_load();
    gr_prefs_init();
    tr_prefs_load();
    gr_export_prefs_load();
    std::vector<uint8_t> bytes;
    gui_profile_get_binary("Graph", "Window", &bytes);
    gui_profile_get_int("Graph", "Width", 0);
    char buf[256];
    gui_pref_set_active("fz");
    gui_pref_get(sizeof buf, "Results", "Font", "", buf);
    gui_pref_set_active("");
    for (const std::string& s : pref_sections()) gui_pref_get(sizeof buf, s.c_str(), "", "", buf);

    // A value written beside what was read comes back as written.
    static const char k_value[] = "a=b\\n[c]\r\nd";
    if (pref_set("Fuzz", "key", k_value)) {
        pref_reload();
        std::string back;
        if (!pref_get("Fuzz", "key", &back) || back != k_value) __builtin_trap();
    }
    set_reset_defaults();
    fuzz_never_poll();
    res_clear_r();
    return 0;
}
