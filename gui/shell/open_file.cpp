// The kinds and command lines of File > Open.
#include "gui/shell/open_file.h"

#include <strings.h>

#include "gui/shell/startup_args.h"
#include "kernel/base/frontend/utilities.h"

// Opening a file takes two stages: one function turns the extension into a kind, and the other
// uses that kind as an index into its command formats. The kind numbers and the order of the
// formats must therefore change together.
const char* const GUI_OPEN_FILTER =
    "Orvex Data (*.dta)|*.dta|Orvex Graph (*.gph)|*.gph|SEM Path Diagram (*.qvsem)|*.qvsem|"
    "Do Files (*.do;*.ado)|*.do; *.ado|Dictionary (*.dct)|*.dct|Help Files (*.qvhlp;*.hlp)|*.qvhlp; *.hlp|"
    "QMRK Files (*.qmrk)|*.qmrk|VIMA Files (*.vima)|*.vima|All Files (*.*)|*.*||";

int gui_open_kind(const std::string& path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: in /a.b/data the dot is at 2 and the
    // slash at 4, so kind 1 results.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 1;
    const char* ext = path.c_str() + dot + 1;
    struct row {
        const char* ext;
        int kind;
    };
    static const row table[] = {{"dta", 1},  {"gph", 2},  {"qvsem", 4}, {"do", 0},   {"ado", 0},
                                {"dct", 0},  {"vima", 0}, {"qvhlp", 3}, {"hlp", 3},  {"qmrk", 3}};
    for (const row& r : table)
        if (strcasecmp(ext, r.ext) == 0) return r.kind;
    return 1;
}

bool gui_open_command(int kind, const std::string& path, std::string* line, std::string* message)
{
    static const char* const formats[] = {"doedit %s", "use %s, clear", "graph use %s, replace", "view %s",
                                          "sembuilder %s"};
    line->clear();
    switch (gui_quote_check(path)) {
    case GUI_QUOTE_CLOSING:
        *message = "the file name " + path + " holds \"' and cannot be given to a command";
        return false;
    case GUI_QUOTE_CONTROL:
        *message = gui_quote_refusal_text(path, "file name");
        return false;
    }
    // An unknown kind fails with line empty and message left as the caller had it.
    if (kind < 0 || kind > 4) return false;
    *line = formats[kind];
    // The search runs before the name goes in, so a %s inside the path stays literal.
    line->replace(line->find("%s"), 2, gui_quote_file_name(path));
    return true;
}
