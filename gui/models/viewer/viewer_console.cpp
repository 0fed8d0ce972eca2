// Viewer requests without windows: the console program prints the page that
// a Viewer would show through the current output, so `help topic` and
// `view file.log` work at a terminal.
#include <string>

#include "gui/models/viewer/viewer_link.h"
#include "gui/models/viewer/viewer_model.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/settings/settings.h"
#include "net/commands.h"
#include "net/help/help.h"
#include "net/packages/site.h"

int gui_viewer_console_request(const char* request, int kind)
{
    std::string text = request ? request : "";
    std::string marker, window;
    vlink_cut_marker(&text, &marker, &window);
    if (kind < 0) {
        if (vlink_trim(text).empty()) return 0;
        kind = gui_link_kind(&text, kind == VLK_PARSE_FILE);
    }
    const int32_t first_temp = g_tempname.file_counter;
    const uint8_t saved_class = out_msg_class;
    out_msg_class = OUT_TEXT;
    int rc = 0;
    switch (kind) {
    case VLK_HELP:
        // An unknown topic shows what a search for it finds. A topic found
        // is paged as chelp pages it, so that "b" at --more-- goes back.
        if (help_lookup(text.c_str(), true) == 0) {
            if (g_set.loghelp) help_lookup(text.c_str(), false);
            else help_show_paged(text.c_str());
            break;
        }
        [[fallthrough]];
    case VLK_SEARCH: {
        const int n = search_viewer_request(text.c_str());
        if (n == -601 || n == 0) {
            out_msg_class = OUT_ERROR;
            out_print_text(n == -601 ? "Could not find orvex.key file."
                                     : ("No entries found for search on \"" + text + "\".").c_str());
            out_newline();
        }
        break;
    }
    case VLK_ADORM: case VLK_ADO:
        ado_viewer_request(text.c_str(), kind == VLK_ADORM ? 3 : 1, 0);
        break;
    case VLK_NEWS: text = "news"; [[fallthrough]];
    case VLK_NET: net_viewer_request(text.c_str(), 0, nullptr); break;
    case VLK_UPDATE: upd_viewer_request(text.c_str()); break;
    case VLK_RNETHELP: net_remote_help(text.c_str()); break;
    case VLK_VIEW: view_file(text.c_str()); break;
    default:
        // Dialogs, the browser, manuals and command links need windows.
        rc_message(RC_IRRELEVANT);
        break;
    }
    file_erase_tempfiles(first_temp);
    out_msg_class = saved_class;
    return rc;
}
