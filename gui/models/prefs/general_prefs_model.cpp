// The General Preferences sheet's snapshot, network rules and "set_w" writes.
#include "gui/models/prefs/general_prefs_model.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/models/shell/placement.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/names.h"
#include "kernel/system/settings/settings.h"

namespace {

// Moves the sheet's values between the live state (g_set, g_gui_switches and two text panes) and a
// snapshot. gprefs_take has to run before any edit, because gprefs_restore writes that copy back
// and gprefs_write_set_w compares the live values with it to choose which preferences to store.
// Window options pass through the kOptions table, which ties one key to the places that hold the
// option. Panes come from gprefs_pane, which prefers a registered pane and otherwise builds one on
// first use.
text_pane* g_gprefs_panes[2] = {nullptr, nullptr};
// Set by gprefs_write_set_w and cleared nowhere here; once true, each later call writes both
// floating values even when they equal the snapshot.
bool g_gprefs_floating_applied = false;

// A pane of the sheet's own, its colours loaded from the preferences.
text_pane* gprefs_own_pane(int which)
{
    // Static storage keeps the returned pointer valid for the rest of the run, and each pane is
    // built only when first asked for.
    static text_pane own[2];
    static bool loaded[2] = {false, false};
    if (!loaded[which]) {
        loaded[which] = true;
        gui_pane_reset(&own[which]);
        own[which].kind = which == 0 ? PANE_RESULTS : PANE_VIEWER;
        snprintf(own[which].section, sizeof own[which].section, "%s", which == 0 ? "Results" : "Viewer");
        // Defaults fill every scheme first so the stored colours load over them, and the scheme is
        // applied last, once its colours are in place.
        for (int n = 0; n < PANE_SCHEMES; n++) gui_pane_scheme_defaults(&own[which], n);
        gui_pane_load_colours(&own[which]);
        gui_pane_apply_scheme(&own[which]);
    }
    return &own[which];
}

// The window options: the setting of `set` and the frame's switch.
struct gprefs_option {
    const char* key;
    uint8_t settings::*setting;        // null: only the frame's switch
    int gui_window_switches::*sw;
};
// dock_undockable has no setting, so its value lives in the switch alone. A new option also needs
// a snapshot field, a line in gprefs_take and gprefs_restore, and a place in gprefs_write_set_w.
const gprefs_option kOptions[] = {
    {"locksplitters", &settings::locksplitters, &gui_window_switches::locksplitters},
    {"pinnable", &settings::pinnable, &gui_window_switches::pinnable},
    {"dockable", &settings::dockable, &gui_window_switches::dockable},
    {"dockingguides", &settings::dockingguides, &gui_window_switches::dockingguides},
    {"floatwindows", &settings::floatwindows, &gui_window_switches::floatwindows},
    {"floatresults", &settings::floatresults, &gui_window_switches::floatresults},
    {"dock_undockable", nullptr, &gui_window_switches::dock_undockable},
};

const gprefs_option* gprefs_find_option(const char* key)
{
    for (const gprefs_option& o : kOptions)
        if (strcmp(o.key, key) == 0) return &o;
    return nullptr;
}

bool gprefs_reads_number(const std::string& text, long* out)
{
    // The shape of the whole text is checked first because strtol alone would read "80x" as 80. On
    // false *out is left untouched.
    if (text.empty() || parse_is_integer(text.c_str()) != NUM_SHAPE_OK) return false;
    *out = strtol(text.c_str(), nullptr, 10);
    return true;
}

void gprefs_write_int(const char* key, int value)
{
    char buf[16];
    snprintf(buf, sizeof buf, "%d", value);
    gui_pref_set(buf, "set_w", key);
}

}  // namespace

text_pane* gprefs_pane(int which)
{
    if (which < 0 || which > 1) return nullptr;
    // Setting a null pane brings back the sheet's own one, with the colours it was first loaded
    // with or has been given since.
    return g_gprefs_panes[which] ? g_gprefs_panes[which] : gprefs_own_pane(which);
}

void gprefs_set_pane(int which, text_pane* pane)
{
    // Only the pointer is kept, so the pane must outlive its registration; other indexes are
    // ignored.
    if (which >= 0 && which <= 1) g_gprefs_panes[which] = pane;
}

void gprefs_set_window_option(const char* key, int value)
{
    const gprefs_option* o = gprefs_find_option(key);
    if (!o) return;
    if (o->setting) g_set.*o->setting = (uint8_t)(value != 0);
    g_gui_switches.*o->sw = value != 0;
}

int gprefs_window_option(const char* key)
{
    const gprefs_option* o = gprefs_find_option(key);
    if (!o) return 0;
    // The setting wins where there is one, so a change made directly in g_set is seen here even if
    // the switch still differs.
    return o->setting ? g_set.*o->setting : g_gui_switches.*o->sw;
}

void gprefs_take(gprefs_snapshot* s)
{
    s->httpproxy = g_set.httpproxy;
    s->httpproxyauth = g_set.httpproxyauth;
    s->httpproxyport = g_set.httpproxyport;
    s->httpproxyhost = g_set.httpproxyhost;
    s->httpproxyuser = g_set.httpproxyuser;
    s->httpproxypw = g_set.httpproxypw;
    s->update_query = g_set.update_query;
    s->update_prompt = g_set.update_prompt;
    s->update_interval = g_set.update_interval;
    s->scrollbufsize = g_set.scrollbufsize;
    s->locksplitters = gprefs_window_option("locksplitters");
    s->pinnable = gprefs_window_option("pinnable");
    s->dockable = gprefs_window_option("dockable");
    s->dockingguides = gprefs_window_option("dockingguides");
    s->floatwindows = gprefs_window_option("floatwindows");
    s->floatresults = gprefs_window_option("floatresults");
    s->dock_undockable = gprefs_window_option("dock_undockable");
    for (int p = 0; p < 2; p++) {
        const text_pane* pane = gprefs_pane(p);
        s->panes[p].scheme = pane->scheme;
        s->panes[p].line_gap = pane->line_gap;
        // Copies just the custom schemes, from PANE_CUSTOM_FIRST to the last; the size comes from
        // the snapshot's array, which must keep the layout of the pane's.
        memcpy(s->panes[p].custom, pane->schemes[PANE_CUSTOM_FIRST], sizeof s->panes[p].custom);
    }
}

void gprefs_restore(const gprefs_snapshot& s)
{
    g_set.httpproxy = (uint8_t)s.httpproxy;
    g_set.httpproxyauth = (uint8_t)s.httpproxyauth;
    g_set.httpproxyport = s.httpproxyport;
    snprintf(g_set.httpproxyhost, sizeof g_set.httpproxyhost, "%s", s.httpproxyhost.c_str());
    snprintf(g_set.httpproxyuser, sizeof g_set.httpproxyuser, "%s", s.httpproxyuser.c_str());
    snprintf(g_set.httpproxypw, sizeof g_set.httpproxypw, "%s", s.httpproxypw.c_str());
    g_set.update_query = (uint8_t)s.update_query;
    g_set.update_prompt = (uint8_t)s.update_prompt;
    g_set.update_interval = s.update_interval;
    g_set.scrollbufsize = s.scrollbufsize;
    gprefs_set_window_option("locksplitters", s.locksplitters);
    gprefs_set_window_option("pinnable", s.pinnable);
    gprefs_set_window_option("dockable", s.dockable);
    gprefs_set_window_option("dockingguides", s.dockingguides);
    gprefs_set_window_option("floatwindows", s.floatwindows);
    gprefs_set_window_option("floatresults", s.floatresults);
    gprefs_set_window_option("dock_undockable", s.dock_undockable);
    for (int p = 0; p < 2; p++) {
        text_pane* pane = gprefs_pane(p);
        pane->scheme = s.panes[p].scheme;
        pane->line_gap = s.panes[p].line_gap;
        memcpy(pane->schemes[PANE_CUSTOM_FIRST], s.panes[p].custom, sizeof s.panes[p].custom);
        // Runs after the scheme index and the custom colours are back, so that what gets applied
        // is the restored scheme.
        gui_pane_apply_scheme(pane);
    }
}

int gprefs_interval(const std::string& text)
{
    long n = 0;
    // "0" and "180" are kept, while "181", "-1" and an empty text all give 7.
    if (!gprefs_reads_number(text, &n) || n < 0 || n > GPREFS_INTERVAL_MAX) return GPREFS_INTERVAL_DEFAULT;
    return (int)n;
}

void gprefs_network_apply(const gprefs_network_page& p)
{
    g_set.httpproxy = p.proxy;
    g_set.httpproxyauth = p.auth;
    if (!p.user.empty()) snprintf(g_set.httpproxyuser, sizeof g_set.httpproxyuser, "%s", p.user.c_str());
    if (!p.password.empty()) snprintf(g_set.httpproxypw, sizeof g_set.httpproxypw, "%s", p.password.c_str());
    if (!p.host.empty())
        snprintf(g_set.httpproxyhost, sizeof g_set.httpproxyhost, "%s", p.host.substr(0, GPREFS_HOST_MAX).c_str());
    long port = 0;
    if (gprefs_reads_number(p.port, &port)) g_set.httpproxyport = (int)port;
    g_set.update_query = p.update_query;
    g_set.update_prompt = p.update_prompt;
    g_set.update_interval = gprefs_interval(p.interval);
}

int gprefs_write_set_w(const gprefs_snapshot& before)
{
    int written = 0;
    // The live values are read here, so edits must be applied before the call. The snapshot isn't
    // updated: a second call with the same one writes the same differences again.
    const struct {
        const char* key;
        int now, was;
    } rows[] = {
        {"update_query", g_set.update_query, before.update_query},
        {"update_prompt", g_set.update_prompt, before.update_prompt},
        {"update_interval", g_set.update_interval, before.update_interval},
        {"locksplitters", gprefs_window_option("locksplitters"), before.locksplitters},
        {"dockingguides", gprefs_window_option("dockingguides"), before.dockingguides},
        {"dockable", gprefs_window_option("dockable"), before.dockable},
        {"pinnable", gprefs_window_option("pinnable"), before.pinnable},
        {"dock_undockable", gprefs_window_option("dock_undockable"), before.dock_undockable},
    };
    for (const auto& r : rows)
        if (r.now != r.was) {
            gprefs_write_int(r.key, r.now);
            written++;
        }
    const int fw = gprefs_window_option("floatwindows"), fr = gprefs_window_option("floatresults");
    // The two floating options go out as a pair: changing just floatwindows from 0 to 1 writes
    // both and adds 2 to the count.
    if (fw != before.floatwindows || fr != before.floatresults || g_gprefs_floating_applied) {
        gprefs_write_int("floatwindows", fw);
        gprefs_write_int("floatresults", fr);
        g_gprefs_floating_applied = true;
        written += 2;
    }
    return written;
}

bool gprefs_floating_applied()
{
    return g_gprefs_floating_applied;
}
