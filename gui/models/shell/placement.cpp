// Placements, pane fonts and docking switches of the main window, kept in the
// preference store as text so that they read back on the next start.
#include "gui/models/shell/placement.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"

// Keeps window placements and switches in two globals and carries them, and font records, to and
// from the preference store as text. gui_placement_defaults fills the table first, and
// gui_placements_load then replaces the entries that have a complete record, so the order matters.
// The screens and automation members of g_gui_win must be set before loading, because the clamps
// and the graph tool frame's entry depend on them. Reading is tolerant: a missing or malformed
// value leaves the default or current one in place.
gui_window_state g_gui_win = {};
gui_window_switches g_gui_switches = {1, 0, 0, 0, 1, 1, 1, 0, 1};

static const char* const kPlaceSection = "Orvex";
static const char* const kMainName = "OrvexWin";

// Null means that the kind is out of range or has no record name.
const char* gui_placement_name(int kind)
{
    static const char* const names[GUI_PLACE_KINDS] = {
        "TextWin", nullptr, "CmdWin", "LogWin", "GphWin", "GphBroWin",
        nullptr, "DoeWin", nullptr, "RevWinNF", "VarWinNF", "TextWinf"};
    return kind >= 0 && kind < GUI_PLACE_KINDS ? names[kind] : nullptr;
}

gui_rect gui_virtual_screen(const std::vector<gui_rect>& screens)
{
    if (screens.empty()) return gui_rect{0, 0, 1024, 768};
    // Starting from a real screen keeps the origin out of the union unless a screen covers it.
    // Screens {0,0,1920,1080} and {-1280,0,0,1024} give {-1280,0,1920,1080}.
    gui_rect u = screens[0];
    for (const gui_rect& s : screens) {
        if (s.left < u.left) u.left = s.left;
        if (s.top < u.top) u.top = s.top;
        if (s.right > u.right) u.right = s.right;
        if (s.bottom > u.bottom) u.bottom = s.bottom;
    }
    return u;
}

// Placements come from the preference file, which may hold any integer:
// edges and sizes are added in 64 bits and the results brought back into
// the range of an int.
static int32_t fit_int(long long v)
{
    // Values out of range stop at the nearest limit instead of wrapping round to the other sign.
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

// Moves the window but never resizes it. The far edge is treated before the near one, so an
// oversized window shows its left and top: at x 0 with width 2000 on a screen from 0 to 1920, x
// becomes -80 and then 0.
void gui_placement_clamp(gui_placement* p, const gui_rect& s)
{
    if ((long long)p->x + p->width >= s.right) p->x = fit_int((long long)s.right - p->width);
    if (p->x < s.left) p->x = 0;
    if ((long long)p->y + p->height >= s.bottom) p->y = fit_int((long long)s.bottom - p->height);
    if (p->y < s.top) p->y = 0;
}

void gui_clamp_to_work_area(gui_window_placement* p, const gui_rect& screen)
{
    gui_rect s = screen;
    // A right and bottom of 0 are taken as a screen that is not known yet.
    if (s.right == 0 && s.bottom == 0) s = gui_rect{0, 0, 1024, 768};
    auto clamp_axis = [](int32_t* lo32, int32_t* hi32, int smin, int smax) {
        long long lo = *lo32, hi = *hi32;
        // Past the far edge the window slides back with its size kept: 1800 to 2100 on a screen
        // ending at 1920 becomes 1620 to 1920.
        if (hi > smax) {
            lo += smax - hi;
            hi = smax;
        }
        if (lo < smin) {
            // Unlike gui_placement_clamp, this can shrink the window: 0 to 2500 on a screen from 0
            // to 1920 first slides to -580 to 1920, then becomes 0 to 1920.
            const long long extent = hi - lo;
            hi = extent < smax ? extent : smax;
            lo = 0;
        }
        *lo32 = fit_int(lo);
        *hi32 = fit_int(hi);
    };
    clamp_axis(&p->left, &p->right, s.left, s.right);
    clamp_axis(&p->top, &p->bottom, s.top, s.bottom);
}

void gui_placement_shift(gui_window_placement* p, long long by)
{
    // Each edge stops at the int limits on its own, so the size is kept only while no edge reaches
    // one.
    for (int32_t* v : {&p->left, &p->top, &p->right, &p->bottom}) *v = fit_int(*v + by);
}

// Returns how many leading numbers were read; the values after them are untouched, so callers must
// check the count. "1,20,30" gives 3, and "1,,5" gives 1 because an empty field ends the reading.
int gui_placement_read(const char* name, int count, int* values)
{
    char buf[256];
    if (!gui_pref_get(sizeof buf, kPlaceSection, name, nullptr, buf)) return 0;
    int n = 0;
    const char* p = buf;
    while (n < count && *p && *p != ',') {
        char* end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p) break;
        // A long can be wider than an int, so the number is limited rather than cut.
        values[n++] = fit_int(v);
        p = end;
        if (*p != ',') break;
        p++;
    }
    return n;
}

int gui_placement_save(const gui_placement& p, const char* name)
{
    char buf[96];
    // The order of the fields must match the one read_record expects. Five ints of at most 11
    // characters with four commas fit the buffer easily.
    snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d", p.state, p.x, p.y, p.width, p.height);
    return gui_pref_set(buf, kPlaceSection, name);
}

// The main window's record is ordered differently from the others: left, top, width, height, and
// the maximised flag last.
bool gui_placement_read_main(gui_rect* r, int* maximised)
{
    int v[5] = {0, 0, 0, 0, 0};
    int n = gui_placement_read(kMainName, 5, v);
    // The flag may be absent: "100,50,800,600" gives the edges 100, 50, 900, 650 and a window that
    // is not maximised. With fewer than four numbers neither output is written.
    if (n < 4) return false;
    *r = gui_rect{v[0], v[1], fit_int((long long)v[0] + v[2]), fit_int((long long)v[1] + v[3])};
    *maximised = n >= 5 ? v[4] : 0;
    return true;
}

int gui_placement_save_main(const gui_rect& r, int maximised)
{
    char buf[96];
    snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d", r.left, r.top, fit_int((long long)r.right - r.left),
             fit_int((long long)r.bottom - r.top), maximised);
    return gui_pref_set(buf, kPlaceSection, kMainName);
}

// The graph tool frame of an automation run stays off the screen.
static const gui_placement kAutomationGphBro = {1, -700, 63, 500, 466};

void gui_placement_defaults(int w, int h, int sw, int sh)
{
    gui_window_state& g = g_gui_win;
    g.large_screen = sw >= 1152 && sh >= 800;
    g.results_width = w;
    g.results_height = h;
    const bool large = g.large_screen;
    // The Results placement is an input here and is not set by this function, so the caller must
    // have filled it before.
    const gui_placement text = g.table[GUI_PLACE_TEXT];
    // This system counts as the newer desktop of the table.
    int mw = large ? w + 481 : w + 357;
    int mh = large ? h + 248 : h + 198 - (sh < 720 ? 100 : 0);
    // Centres the window, but keeps its corner on the screen when it is larger. For w 800 and h
    // 600 on 1920 by 1080, the size is 1281 by 848 and the corner 319, 116.
    int mx = (sw - mw) / 2, my = (sh - mh) / 2;
    g.main_rect = gui_rect{mx < 0 ? 0 : mx, my < 0 ? 0 : my, 0, 0};
    g.main_rect.right = g.main_rect.left + mw;
    g.main_rect.bottom = g.main_rect.top + mh;
    g.main_maximised = 0;
    // On a large screen Review and Variables share one column: a text height of 600 makes each 332
    // high, with Variables starting 333 below the top of Review.
    int half = (text.height + 64) / 2;
    // The left and top of -1 mark a frame that was never placed; read_record looks for this mark.
    g.table[GUI_PLACE_TEXTF] = {0, -1, -1, w, h};
    g.table[GUI_PLACE_CMD] = large ? gui_placement{1, text.x, text.y + h + 1, text.width, 63}
                                   : gui_placement{1, 138, 314, 495, 63};
    g.table[GUI_PLACE_REV] = large ? gui_placement{1, 1, text.y, 230, half}
                                   : gui_placement{1, 0, text.y, 170, 177};
    g.table[GUI_PLACE_VAR] = large ? gui_placement{1, 1, text.y + half + 1, 230, half}
                                   : gui_placement{1, 0, text.y + 177, 170, 198};
    g.table[GUI_PLACE_LOG] = {1, 145, 80, 488, 254};
    g.table[GUI_PLACE_GPH] = large ? gui_placement{1, 189, 63, 800, 587} : gui_placement{1, 145, 0, 600, 450};
    g.table[GUI_PLACE_GPHBRO] = g.automation ? kAutomationGphBro
                                : large      ? gui_placement{1, 189, 63, 500, 466}
                                             : gui_placement{1, 145, 0, 500, 466};
    g.table[GUI_PLACE_DOE] = large ? gui_placement{0, 15, 15, 750, sh >= 1024 ? 800 : 600}
                                   : gui_placement{0, 15, 15, 550, 500};
    g.table[GUI_PLACE_KIND8] = large ? gui_placement{1, 157, 0, 486, 322} : gui_placement{1, 145, 0, 488, 320};
}

gui_placement gui_placement_get(int kind)
{
    // Returned before the clamp, which could bring its left edge of -700 back into view.
    if (kind == GUI_PLACE_GPHBRO && g_gui_win.automation) return kAutomationGphBro;
    gui_placement p = kind >= 0 && kind < GUI_PLACE_KINDS ? g_gui_win.table[kind] : gui_placement{};
    // Only the copy is clamped, so the table keeps the stored position even when it does not fit
    // the present screens.
    gui_placement_clamp(&p, g_gui_win.screens);
    return p;
}

static void read_record(int kind, bool clamp)
{
    int v[5];
    // An incomplete record is ignored as a whole, so the table never mixes stored and default
    // numbers in one entry.
    if (gui_placement_read(gui_placement_name(kind), 5, v) < 5) return;
    gui_placement p = {v[0], v[1], v[2], v[3], v[4]};
    // The floating Results frame's record says "never placed" with a left
    // and top below 0 (as its default does): it keeps that mark, so that
    // the frame first opens where the Results child frame stands, not at
    // the screen's corner.
    const bool unplaced = kind == GUI_PLACE_TEXTF && p.x < 0 && p.y < 0;
    if (clamp && !unplaced) gui_placement_clamp(&p, g_gui_win.screens);
    g_gui_win.table[kind] = p;
}

void gui_placements_load()
{
    gui_rect r;
    int maxed = 0;
    if (gui_placement_read_main(&r, &maxed)) {
        // Wrapped as a placement only to reuse the clamp; the state of 1 is a filler and is not
        // stored.
        gui_placement p = {1, r.left, r.top, fit_int((long long)r.right - r.left),
                           fit_int((long long)r.bottom - r.top)};
        gui_placement_clamp(&p, g_gui_win.screens);
        g_gui_win.main_rect =
            gui_rect{p.x, p.y, fit_int((long long)p.x + p.width), fit_int((long long)p.y + p.height)};
        g_gui_win.main_maximised = maxed;
    }
    // The entries loaded without a clamp are still clamped whenever gui_placement_get hands them
    // out.
    read_record(GUI_PLACE_TEXT, false);
    read_record(GUI_PLACE_TEXTF, true);
    read_record(GUI_PLACE_CMD, false);
    read_record(GUI_PLACE_REV, false);
    read_record(GUI_PLACE_VAR, false);
    read_record(GUI_PLACE_LOG, false);
    read_record(GUI_PLACE_GPH, true);
    if (g_gui_win.automation) g_gui_win.table[GUI_PLACE_GPHBRO] = kAutomationGphBro;
    else read_record(GUI_PLACE_GPHBRO, true);
    read_record(GUI_PLACE_DOE, true);
}

void gui_placements_save()
{
    pref_batch batch;
    gui_placement_save_main(g_gui_win.main_rect, g_gui_win.main_maximised);
    static const int kinds[] = {GUI_PLACE_TEXTF, GUI_PLACE_CMD, GUI_PLACE_REV, GUI_PLACE_VAR,
                                GUI_PLACE_LOG,   GUI_PLACE_GPH, GUI_PLACE_GPHBRO, GUI_PLACE_DOE};
    for (int k : kinds) {
        // The fixed automation placement is not written, so the user's own record survives such a
        // run.
        if (k == GUI_PLACE_GPHBRO && g_gui_win.automation) continue;
        gui_placement_save(g_gui_win.table[k], gui_placement_name(k));
    }
}

// ---- switches ----

struct switch_row {
    const char* key;
    int gui_window_switches::*field;
};
// Load and save both walk this table, so one row gives a switch its key in both directions.
// doublebuffer and barflag are handled apart from it.
static const switch_row kSwitches[] = {
    {"locksplitters", &gui_window_switches::locksplitters},
    {"dockingguides", &gui_window_switches::dockingguides},
    {"dockable", &gui_window_switches::dockable},
    {"pinnable", &gui_window_switches::pinnable},
    {"floatwindows", &gui_window_switches::floatwindows},
    {"dock_undockable", &gui_window_switches::dock_undockable},
    {"floatresults", &gui_window_switches::floatresults},
};

static bool read_int(const char* section, const char* key, int* out)
{
    char buf[64];
    if (!gui_pref_get(sizeof buf, section, key, nullptr, buf)) return false;
    char* end = nullptr;
    long v = strtol(buf, &end, 10);
    // The whole text must be a number: "12x" and an empty text are refused, and out keeps its
    // value, which callers use as the default.
    if (end == buf || *end) return false;
    *out = (int)v;
    return true;
}

void gui_switches_load()
{
    gui_window_switches& s = g_gui_switches;
    if (!read_int("set_w", "doublebuffer", &s.doublebuffer)) s.doublebuffer = 1;
    for (const switch_row& r : kSwitches) read_int("set_w", r.key, &(s.*r.field));
    char buf[16];
    if (gui_pref_get(sizeof buf, "Table", "Barflag", nullptr, buf)) {
        // "RmAll" and any unknown text give 1; without the key barflag stays as it is.
        s.barflag = !strcmp(buf, "RmNone") ? 2 : !strcmp(buf, "RmSel") ? 3 : 1;
    }
}

int gui_switches_save()
{
    pref_batch batch;
    // Entry 0 is a filler, so that barflag 1 to 3 can index the names directly.
    static const char* const bars[] = {"RmAll", "RmAll", "RmNone", "RmSel"};
    const gui_window_switches& s = g_gui_switches;
    int rc = gui_pref_set(bars[s.barflag >= 1 && s.barflag <= 3 ? s.barflag : 1], "Table", "Barflag");
    char buf[16];
    for (const switch_row& r : kSwitches) {
        snprintf(buf, sizeof buf, "%d", s.*r.field);
        // A failed key does not stop the rest from being written; the last error is the one
        // returned.
        if (int e = gui_pref_set(buf, "set_w", r.key)) rc = e;
    }
    if (!batch.end() && rc == 0) rc = GUI_PREF_WRITE_FAILED;
    return rc;
}

// Resets just the switches listed in kSwitches and writes nothing to the store.
void gui_switches_reset()
{
    gui_window_switches& s = g_gui_switches;
    s.floatwindows = 0;
    s.floatresults = 0;
    s.locksplitters = 0;
    s.dockingguides = 1;
    s.dockable = 1;
    s.pinnable = 1;
    s.dock_undockable = 0;
}

// ---- fonts ----

gui_font_record gui_font_default()
{
    return gui_font_record{"Terminal", 53, 0, 0, 0, 1, 0, 0, 0, 300, 0, 0, 10, -12};
}

struct font_key {
    const char* key;
    int gui_font_record::*field;
};
static const font_key kFontKeys[] = {
    {"Pitchandfamily", &gui_font_record::pitch_family}, {"Quality", &gui_font_record::quality},
    {"Clipprecision", &gui_font_record::clip_precision}, {"Outprecision", &gui_font_record::out_precision},
    {"Charset", &gui_font_record::charset},              {"Strikeout", &gui_font_record::strikeout},
    {"Underline", &gui_font_record::underline},          {"Italic", &gui_font_record::italic},
    {"Weight", &gui_font_record::weight},                {"Orientation", &gui_font_record::orientation},
    {"Escapement", &gui_font_record::escapement},        {"Width", &gui_font_record::width},
    {"Height", &gui_font_record::height},
};

int gui_font_save(const char* section, const gui_font_record& f)
{
    pref_batch batch;
    // gui_font_load takes a section as a font only when it finds this marker.
    int rc = gui_pref_set("Exists", section, "Exists");
    if (int e = gui_pref_set(f.facename.c_str(), section, "Facename")) rc = e;
    char buf[16];
    for (const font_key& k : kFontKeys) {
        snprintf(buf, sizeof buf, "%d", f.*k.field);
        if (int e = gui_pref_set(buf, section, k.key)) rc = e;
    }
    if (!batch.end() && rc == 0) rc = GUI_PREF_WRITE_FAILED;
    return rc;
}

int gui_font_load(const char* section, gui_font_record* f)
{
    char buf[128];
    // Without the marker f is left untouched and 1 is returned.
    if (!gui_pref_get(sizeof buf, section, "Exists", "NotExists", buf) || strcmp(buf, "Exists") != 0)
        return 1;
    gui_font_record d = gui_font_default();
    f->facename = gui_pref_get(sizeof buf, section, "Facename", d.facename.c_str(), buf);
    for (const font_key& k : kFontKeys) {
        // Starting from the default gives a missing or malformed number a usable value.
        int v = d.*k.field;
        read_int(section, k.key, &v);
        f->*k.field = v;
    }
    return 0;
}

int gui_pane_font_preset_points(int preset, bool large)
{
    switch (preset) {
    case 1: return large ? 12 : 11;
    case 2: return large ? 15 : 12;
    default: return large ? 10 : 8;
    }
}

std::string gui_font_face_for_system(const std::string& face)
{
    // The face of gui_font_default, "Terminal", is among those replaced. The comparison is exact,
    // so a face spelled in another case is returned unchanged.
    if (face == "Courier New" || face == "Terminal" || face.empty()) return "Liberation Mono";
    return face;
}
