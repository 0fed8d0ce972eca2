// Results frame placements in the preference store.
#include "gui/models/results/results_frame.h"

#include <cstdio>
#include <cstdlib>

#include "kernel/base/frontend/prefs_sets.h"

namespace {

// Writes a placement as five comma-separated integers under a name and reads it back in the same
// field order, so both functions have to change together.
const char k_section[] = "Orvex";

}  // namespace

void gui_results_placement_read(const char* name, results_placement* p)
{
    char buf[128];
    if (!gui_pref_get(sizeof buf, k_section, name, "", buf) || !buf[0]) return;
    int* fields[5] = {&p->state, &p->x, &p->y, &p->width, &p->height};
    const char* s = buf;
    for (int i = 0; i < 5 && *s; i++) {
        char* end = nullptr;
        const long v = strtol(s, &end, 10);
        // Fields already read stay set: "1,20,x" changes state and x, then stops with y, width and
        // height as the caller left them.
        if (end == s) break;
        *fields[i] = (int)v;
        s = end;
        if (*s != ',') break;
        s++;
    }
}

void gui_results_placement_write(const char* name, const results_placement& p)
{
    char buf[128];
    snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d", p.state, p.x, p.y, p.width, p.height);
    gui_pref_set(buf, k_section, name);
}

void gui_results_save_frame(bool maximised, const results_placement& normal, int current_width,
                            int current_height)
{
    results_placement p = normal;
    // The flag argument decides the state, whatever normal.state holds.
    p.state = maximised ? 1 : 0;
    gui_results_placement_write("TextWin", p);
    if (maximised)
        gui_results_placement_write("TextWin2", results_placement{1, normal.x, normal.y, current_width, current_height});
}
