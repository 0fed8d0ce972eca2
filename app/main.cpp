// The orvex program: starts the windows when they are wanted (loading the
// windowed front end's module then) or installs the console front end,
// serves an automation client when started by one, takes the application's
// own switches from the command line and hands the rest to the interpreter.
#include <string>
#include <vector>

#include "gui/shell/automation_server.h"
#include "gui/console/console.h"
#include "gui/shell/startup_args.h"
#include "gui/shell/startup_windows.h"
#include "gui/shell/windows_module.h"
#include "platform/fs.h"
#include "kernel/interp/kernel.h"
#include "net/update/update_exe.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_ADDRESS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define ORVEX_ADDRESS_SANITIZER 1
#endif
#ifdef ORVEX_ADDRESS_SANITIZER
// The instrumented build: the leak checker's runtime of this toolchain
// misreads the bounds of a thread-local block that a library loaded with
// dlopen (the windows' module and the Qt it brings) gets from
// __tls_get_addr, and its scan at exit then faults. Untracked, those blocks
// are still scanned, reached through the thread's vector of thread-local
// blocks, itself a heap block. Options given in ASAN_OPTIONS still apply.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv)
{
    // An update that replaced the program starts the new one with the
    // arguments this one was given.
    const std::vector<std::string> original(argv, argv + argc);
    // A write past the file-size limit fails and is reported like a full
    // disk; the signal would end the session with its unsaved data.
    plat_ignore_file_size_signal();
#ifdef ORVEX_WINDOWED
    // Windows when there is a display and no batch switch; the console
    // program otherwise, and when the windows' module cannot be loaded or
    // the display cannot be opened. Only then is the toolkit loaded.
    const gui_windows_entry* windows = nullptr;
    if (gui_windows_wanted(argc, argv)) windows = gui_windows_load();
    const bool windowed = windows && windows->start(argc, argv) == 0;
    if (!windowed) console_install();
#else
    console_install();
#endif
    // Started by an automation client: serve its connection, or end with 1 without one.
    const int automation = auto_start(&argc, argv);
    if (automation < 0) return 1;
    // The main frame, its layout and preferences, then the window shows
    // (nothing at the console).
    gui_startup_windows(automation);
    gui_cmdline cl;
    gui_parse_cmdline(argc, argv, &cl);
    // Nothing is registered on this system: clients start the program themselves.
    if (cl.reg || cl.unreg) return 0;
    if (cl.use_registry_startin && !gui_has_document_argument(cl)) gui_apply_startdir();
    std::vector<char*> args;
    for (auto& a : cl.args) args.push_back(a.data());
    args.push_back(nullptr);
    const int status = kern_main((int)cl.args.size(), args.data());
#ifdef ORVEX_WINDOWED
    if (windowed) windows->stop();
#endif
    upd_relaunch_exec(original);
    return status;
}
