// view and _view. `view ...` runs "_view_helper ..." (an ado program that
// reads the options and calls _view); `_view [request]` asks the Viewer of
// the front end for the page: "contents" when nothing follows, else the
// request with an unknown first word taken as a file or address to view.
// Batch mode has no Viewer: _view prints nothing and gives 0.
#include "net/viewer/view_cmd.h"

#include <string>

#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "net/viewer/viewer_hooks.h"

namespace {

enum { VIEW_KIND_HELP = 12, VIEW_KIND_PARSE_FILE = -2 };

// The rest of the command line, blanks trimmed at both ends; the line is used up.
std::string view_rest()
{
    std::string s = g_tok.pos ? g_tok.pos : "";
    if (g_tok.pos) g_tok.pos += s.size();
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

int net_cmd_view(int arg)
{
    (void)arg;
    const std::string line = "_view_helper " + view_rest();
    if (!g_viewer_hooks.exec_text) return rc_message(RC_UNRECOGNIZED);
    return g_viewer_hooks.exec_text(line.c_str());
}

int net_cmd__view(int arg)
{
    (void)arg;
    const std::string rest = view_rest();
    // The code of an ignored batch request prints nothing here.
    if (gui_batch_mode) return 0;
    if (g_viewer_hooks.active && g_viewer_hooks.active()) {
        const uint8_t saved = out_msg_class;
        out_msg_class = OUT_INPUT;
        out_print_text("help system busy -- cannot complete request");
        out_newline();
        out_msg_class = saved;
        return 0;
    }
    if (!g_viewer_hooks.request) {
        rc_message(RC_IRRELEVANT);
        return 0;
    }
    // The link handler refuses some requests while a command runs; this
    // one is the command, so the interpreter counts as idle meanwhile.
    const uint8_t busy = g_busy.busy;
    g_busy.busy = 0;
    if (rest.empty()) g_viewer_hooks.request("contents", VIEW_KIND_HELP);
    else g_viewer_hooks.request(rest.c_str(), VIEW_KIND_PARSE_FILE);
    g_busy.busy = busy;
    return 0;
}
