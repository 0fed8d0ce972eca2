// The property pane's rows and its remembered category states.
#include "gui/models/sem/sem_props.h"

void gui_sem_propsheet_add(sem_props* pane, const char* category, const char* caption,
                           const char* value, const char* description)
{
    if (!pane || !pane->has_window) return;
    const std::string cat = category ? category : "";
    semprop_category* found = nullptr;
    for (semprop_category& c : pane->categories)
        if (c.caption == cat) {
            found = &c;
            break;
        }
    if (!found) {
        auto it = pane->remembered.find(cat);
        const bool expanded = it == pane->remembered.end() || it->second == 1;
        pane->categories.push_back(semprop_category{cat, expanded, {}});
        found = &pane->categories.back();
        pane->remembered[cat] = expanded ? 1 : 0;
    }
    found->rows.push_back(semprop_row{caption ? caption : "", value ? value : "",
                                      description ? description : ""});
}

void gui_sem_propsheet_clear(sem_props* pane)
{
    if (!pane || !pane->has_window) return;
    pane->categories.clear();
}

void semprops_reset(sem_props* pane)
{
    if (!pane) return;
    gui_sem_propsheet_clear(pane);
    pane->remembered.clear();
}

void semprops_expand_changed(sem_props* pane, const std::string& caption, bool expanded)
{
    if (!pane) return;
    for (semprop_category& c : pane->categories)
        if (c.caption == caption) c.expanded = expanded;
    pane->remembered[caption] = expanded ? 1 : 0;
}
