// The SEM Builder's property pane, free of any toolkit: read-only rows grouped
// under categories as the model adds them (`_sedi propsheet_add`), and the
// pane's own memory of which categories the user collapsed, kept by caption
// across clears until `propsheet_reset`.
#pragma once

#include <map>
#include <string>
#include <vector>

struct semprop_row {
    std::string caption;      // the row's name
    std::string value;        // its value text
    std::string description;  // shown in the help area when the row is selected
};

struct semprop_category {
    std::string caption;           // compared byte for byte
    bool expanded;                 // shown expanded
    std::vector<semprop_row> rows; // in the order added
};

struct sem_props {
    bool has_window = false;                // the pane's window exists (first shown)
    std::vector<semprop_category> categories;  // in the order first added
    std::map<std::string, int> remembered;  // caption: 1 expanded, 0 collapsed
};

// Adds a row under the category (made, expanded or collapsed as remembered,
// when it is new). Nothing while the pane has no window.
void gui_sem_propsheet_add(sem_props* pane, const char* category, const char* caption,
                           const char* value, const char* description);
// Removes every category and row; the remembered states stay.
void gui_sem_propsheet_clear(sem_props* pane);
// Clears and forgets the remembered states.
void semprops_reset(sem_props* pane);
// The user expanded (1) or collapsed (0) the category of that caption.
void semprops_expand_changed(sem_props* pane, const std::string& caption, bool expanded);
