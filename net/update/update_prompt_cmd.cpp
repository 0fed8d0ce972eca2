// The start-up update check: after the command given at start-up, at most
// once per update_interval days, the user is asked (on the terminal) whether
// to check the update site now, and the check runs the report of update
// query. Without a terminal the question counts as "check next time".
#include <cstdio>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/files/files.h"
#include "net/update/update_cmd.h"
#include "net/update/update_site.h"
#include "platform/terminal.h"

namespace {

// The answers of the question, numbered as the dialog numbers them.
enum { CHECK_NOW = 0, CHECK_NEXT_TIME = 1, CHECK_IN_DAYS = 2, CHECK_NEVER = 3 };
// A command given at start that runs longer than this puts the check off.
enum { START_COMMAND_MAX_S = 10 };

void err_puts(const std::string& s)
{
    plat_term_puts(PLAT_STDERR, s.c_str());
    plat_term_flush(PLAT_STDERR);
}

// The console form of the "Check for Updates" dialog: the choices on
// standard error, one key read from the terminal.
int ask_on_terminal()
{
    if (!gui_stdin_is_tty() || !plat_isatty(PLAT_STDERR)) return CHECK_NEXT_TIME;
    const int days = g_set.update_interval;
    char line[160];
    std::string text = "Check for Updates\n";
    snprintf(line, sizeof line, "It has been %d days since you last checked for updates.  Would you like to check now?\n",
             days);
    text += line;
    text += "  1  Check for updates now\n  2  Check next time Orvex is launched\n";
    snprintf(line, sizeof line, "  3  Check in %d days\n", days);
    text += line;
    text += "  4  Disable automatic update checking\n";
    text += std::string("  p  Always prompt before checking for updates: ") + (g_set.update_prompt ? "on" : "off") +
            " (p changes it)\nChoice [1]: ";
    err_puts(text);
    for (;;) {
        int c = plat_read_key(PLAT_STDIN);
        if (c == 'p' || c == 'P') {
            g_set.update_prompt = !g_set.update_prompt;
            upd_pref_set("update_prompt", g_set.update_prompt ? "1" : "0");
            err_puts(std::string("\nAlways prompt: ") + (g_set.update_prompt ? "on" : "off") + "\nChoice [1]: ");
            continue;
        }
        err_puts("\n");
        if (c == '2') return CHECK_NEXT_TIME;
        if (c == '3') return CHECK_IN_DAYS;
        if (c == '4') return CHECK_NEVER;
        return CHECK_NOW;
    }
}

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
        switch (ask_on_terminal()) {
        case CHECK_NEXT_TIME: return 0;
        case CHECK_IN_DAYS: upd_pref_set("update_prompt_date", today); return 0;
        case CHECK_NEVER:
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
