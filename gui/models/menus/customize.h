// The main window's Customize dialog without a toolkit: the commands it
// offers (every menu item and tool bar button, grouped by the caption of
// their top-level menu) and the tool bar's buttons in the order the user
// gave them, kept in the preferences.
#pragma once

#include <string>
#include <vector>

// One command the dialog offers: its id, its category (the top-level menu's
// caption without "&") and its caption (without "&" and the accelerator).
struct cust_command {
    int id;
    std::string category;
    std::string caption;
};

// The caption as the dialog shows it: "&" removed ("&&" kept as one "&"),
// and the text from a tab on (the accelerator) dropped.
std::string cust_plain_caption(const std::string& caption);
// Adds a command to the list unless its id is there already (or is 0).
void cust_add_command(std::vector<cust_command>* list, int id, const std::string& category,
                      const std::string& caption);

// The tool bar's buttons: command ids in order, 0 for a separator, written
// as "160,46,0,79" under "ToolbarButtons" of the preference section
// "OrvexWindow".
std::string cust_toolbar_text(const std::vector<int>& ids);
// The ids of such a text; false (and nothing) when it holds anything else.
bool cust_toolbar_parse(const std::string& text, std::vector<int>* ids);
// The stored buttons: false when none are stored (the built-in bar then).
bool cust_toolbar_load(std::vector<int>* ids);
// Stores the buttons: 0, or the preference store's failure code.
int cust_toolbar_save(const std::vector<int>& ids);
// Forgets the stored buttons (the built-in bar comes back).
int cust_toolbar_reset();
