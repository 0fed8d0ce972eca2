// The start-up update check: after the command given at start-up, at most
// once per update_interval days, the front end asks the "Check for Updates"
// question (a dialog over the main window, or on the terminal), and the
// check runs the report of update query.
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/files/files.h"
#include "net/update/update_cmd.h"
#include "net/update/update_site.h"

namespace {

// A command given at start that runs longer than this puts the check off.
enum { START_COMMAND_MAX_S = 10 };

}  // namespace

int upd_startup_prompt(bool batch, bool quiet_start, long long elapsed_ms)
{
    if (batch || quiet_start || !g_set.update_query) return 0;
    if (elapsed_ms / 1000 > START_COMMAND_MAX_S) return 0;
    // With no update site set nothing is checked.
    if (upd_current_site().empty()) return 0;
    const std::string today = upd_today();
    const double day = upd_date_value(today);
    const std::string last = upd_pref("update_prompt_date", "");
    if (!last.empty() && day - upd_date_value(last) < g_set.update_interval) return 0;
    if (g_set.update_prompt) {
        int always = g_set.update_prompt != 0;
        const int answer = gui_update_prompt(g_set.update_interval, &always);
        // The dialog's check box is the setting from now on.
        g_set.update_prompt = always ? 1 : 0;
        upd_pref_set("update_prompt", always ? "1" : "0");
        switch (answer) {
        case GUI_UPDATE_NEXT_TIME: return 0;
        case GUI_UPDATE_IN_DAYS: upd_pref_set("update_prompt_date", today); return 0;
        case GUI_UPDATE_DISABLE:
            g_set.update_query = 0;
            upd_pref_set("update_query", "0");
            return 0;
        default: break;
        }
    }
    const int32_t first_temp = g_tempname.file_counter;
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("Checking for updates...\n");
    std::string site;
    int rc = upd_site_option("", &site);
    if (!rc) rc = contact_update_site(site, false);
    if (rc) {
        if (rc != 610) {
            out_msg_class = OUT_TEXT;
            out_print_qmrk("unable to check for update; verify Internet settings are correct.\n");
        }
        file_erase_tempfiles(first_temp);
        return rc;
    }
    rc = upd_query_report(false, false);
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_qmrk("Click to {netpref_d:edit automatic update checking} preferences\n");
    file_erase_tempfiles(first_temp);
    upd_pref_set("update_prompt_date", today);
    upd_pref_set("update_query_date", today);
    return rc;
}
