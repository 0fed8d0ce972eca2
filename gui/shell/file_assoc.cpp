// File associations through xdg-mime, started with an argument vector.
#include "gui/shell/file_assoc.h"

#include <string>
#include <vector>

#include "kernel/system/files/paths.h"
#include "platform/fs.h"
#include "platform/process.h"

// The program's file types, as system/orvex-mime.xml names them.
static const char* const kAssocTypes[] = {"application/x-orvex-data", "application/x-orvex-graph",
                                          "application/x-orvex-qmrk", "application/x-orvex-do"};

// Runs xdg-mime with the arguments and waits: false when it could not be started.
static bool run_xdg_mime(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"xdg-mime"};
    argv.insert(argv.end(), args.begin(), args.end());
    int pid = -1, err = 0;
    if (plat_spawn(argv, &pid, &err) != PLAT_SPAWN_OK) return false;
    while (plat_child_done(pid, nullptr) == 0) {
        // The tool takes well under a second; check it ten times a second.
        plat_sleep_ms(100);
    }
    return true;
}

int gui_reset_file_assoc()
{
    // The type definitions ship in the system directory.
    if (!*path_system_dir() && kern_find_system_dir() != 0) return 0;
    std::string xml = std::string(path_system_dir()) + "orvex-mime.xml";
    if (!run_xdg_mime({"install", "--mode", "user", xml})) return 0;
    std::vector<std::string> args{"default", "orvex.desktop"};
    for (const char* t : kAssocTypes) args.push_back(t);
    run_xdg_mime(args);
    return 1;
}
