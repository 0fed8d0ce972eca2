// The program's command line: the application's own switches are taken out,
// every other argument is kept for the interpreter (names holding a blank put
// in quotes unless -NoAutoQuote came first), and files are opened by kind.
#pragma once

#include <string>
#include <vector>

#include "kernel/base/frontend/utilities.h"

// The parsed command line.
struct gui_cmdline {
    std::vector<std::string> args;  // kept arguments; args[0] is the program's name
    int legacy_up = 0;              // -LegacyUp
    int no_uac_update = 0;          // -NoUACUpdate
    int finish_network_update = 0;  // -FinishNetworkUpdate
    int no_auto_quote = 0;          // -NoAutoQuote: later arguments are kept as they are
    int use_registry_startin = 0;   // -UseRegistryStartin: start in the stored directory
    int embedding = 0;              // -Embedding
    int automation = 0;             // -Automation
    int reg = 0;                    // -Regserver or -Register
    int unreg = 0;                  // -Unregserver or -Unregister
};

// Parses argv; switches are written with '-' or, when they hold no further
// '/', with '/', and compared without regard to case.
void gui_parse_cmdline(int argc, char** argv, gui_cmdline* out);
// True when a kept argument names a .dta, .do, .gph, .qmrk or .qvhlp file.
bool gui_has_document_argument(const gui_cmdline& cl);
// True when the name ends in ".ext", or in ".ext" followed by a closing quote
// (plain or compound) or a blank; letters compared without regard to case.
bool gui_file_has_extension(const char* name, const char* ext);
// The stored start-up directory of the user's preference file and of the
// machine-wide one ($XDG_CONFIG_DIRS, else /etc/xdg, then orvex/orvex12.prefs):
// 1 and the directory, or 0.
int gui_startdir_user(std::string* dir);
int gui_startdir_machine(std::string* dir);
// Changes to the stored start-up directory (the user's, else the machine's)
// when one is stored; a directory that cannot be entered is ignored.
void gui_apply_startdir();
