// Results frame placements in the preference store.
#include "gui/models/results/results_frame.h"

#include <cstdio>
#include <cstdlib>

#include "kernel/base/frontend/prefs_sets.h"

namespace {

const char k_section[] = "Orvex";

enum { BUILTIN_COLUMNS = 80, BUILTIN_ROWS = 25 };

}  // namespace

results_placement gui_results_builtin_placement(int char_width, int line_height, int extra_width,
                                                int extra_height)
{
    return results_placement{1, 0, 0, BUILTIN_COLUMNS * char_width + extra_width,
                             BUILTIN_ROWS * line_height + extra_height};
}

void gui_results_placement_read(const char* name, results_placement* p)
{
    char buf[128];
    if (!gui_pref_get(sizeof buf, k_section, name, "", buf) || !buf[0]) return;
    int* fields[5] = {&p->state, &p->x, &p->y, &p->width, &p->height};
    const char* s = buf;
    for (int i = 0; i < 5 && *s; i++) {
        char* end = nullptr;
        const long v = strtol(s, &end, 10);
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
    p.state = maximised ? 1 : 0;
    gui_results_placement_write("TextWin", p);
    if (maximised)
        gui_results_placement_write("TextWin2", results_placement{1, normal.x, normal.y, current_width, current_height});
}
