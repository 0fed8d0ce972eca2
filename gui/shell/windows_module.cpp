// Whether windows are wanted, and loading the windowed front end's module
// from the folder of the running program. The module's place is never taken
// from the environment, the current folder or the loader's search path: the
// program runs only the windows built beside it.
#include "gui/shell/windows_module.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "kernel/interp/kernel.h"
#include "platform/dl.h"
#include "platform/fs.h"

// One of the batch switches, read as the interpreter reads its start-up
// switches.
static bool is_batch_switch(const char* arg)
{
    if (!kern_is_switch(arg)) return false;
    const int c = std::tolower((unsigned char)arg[1]);
    return c == 'b' || c == 'e' || c == 's' || c == 'i';
}

bool gui_windows_wanted(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (is_batch_switch(argv[i])) return false;
    auto set = [](const char* name) {
        const char* v = plat_getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

static void say_no_windows(const std::string& module, const std::string& why)
{
    fprintf(stderr, "Orvex: the windowed front end %s cannot be loaded (%s); the console program runs instead\n",
            module.c_str(), why.c_str());
}

const gui_windows_entry* gui_windows_load()
{
    std::string module;
    if (!plat_program_path(&module)) {
        say_no_windows(GUI_WINDOWS_MODULE, "the program's own folder is unknown");
        return nullptr;
    }
    module.erase(module.rfind('/') + 1);
    module += GUI_WINDOWS_MODULE;
    void* lib = plat_dl_open(module.c_str());
    if (!lib) {
        std::string why = plat_dl_error();
        say_no_windows(module, why.empty() ? "no reason given" : why);
        return nullptr;
    }
    auto entry = (const gui_windows_entry*)plat_dl_sym(lib, GUI_WINDOWS_ENTRY);
    if (!entry || !entry->start || !entry->stop) {
        std::string why = plat_dl_error();
        if (why.empty()) why = std::string("no entry ") + GUI_WINDOWS_ENTRY;
        say_no_windows(module, why);
        plat_dl_close(lib);
        return nullptr;
    }
    return entry;
}
