// Fuzz target of the preference file as the windows read it: every input is
// written as the preference file (its own configuration folder), read again,
// and handed to the loaders of the windowed program's models, which need no
// toolkit: the main window's placements, switches and pane fonts, the recent
// lists, the layout sets, the Graph Editor layouts, the Do-file Editor's
// settings with its style records, and the managers of the Data Editor, the
// Variables Manager, the Viewer and the SEM Builder with their placement and
// font records. Every text read is then used as the windows use it (as a C
// string), every placement is clamped to a screen and turned into the
// rectangles the windows take, and every number is used as a size. Any input
// may give defaults; none may crash, read out of bounds, overflow or leak.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_kernel.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/doeditor/doedit_settings.h"
#include "gui/models/graph/editor_layouts.h"
#include "gui/models/sem/sem_prefs.h"
#include "gui/models/shell/layout_sets.h"
#include "gui/models/shell/placement.h"
#include "gui/models/shell/recent_list.h"
#include "gui/models/varmanager/ve_prefs.h"
#include "gui/models/viewer/viewer_prefs.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/results.h"
#include "platform/prefs.h"

namespace {

std::string g_file;
volatile size_t g_sink;  // keeps what is read from being optimised away

void sink(size_t v) { g_sink = g_sink + v; }

void use_text(const char* s) { sink(strlen(s)); }

// A placement record as a window takes it: its size and its corners.
void use_placement(const gui_window_placement& p)
{
    const gui_rect screen{0, 0, 1280, 1024};
    gui_window_placement c = p;
    gui_clamp_to_work_area(&c, screen);
    sink((size_t)((long long)c.right - c.left) + (size_t)((long long)c.bottom - c.top));
}

void use_manager(CPrefManager* m)
{
    m->LoadPrefs();
    use_placement(m->placement());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_file = fuzz_own_pref_file("gui_prefs");
    return g_file.empty() ? 1 : fuzz_open_kernel();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_write_file(g_file, data, size)) return 0;
    pref_reload();

    // The main window: placements of every kind, switches, pane fonts.
    g_gui_win.screens = gui_rect{0, 0, 1280, 1024};
    gui_placements_load();
    for (int k = 0; k < GUI_PLACE_KINDS; k++) {
        const gui_placement p = gui_placement_get(k);
        sink((size_t)((long long)p.x + p.width) + (size_t)((long long)p.y + p.height));
    }
    gui_rect main;
    int maximised = 0;
    if (gui_placement_read_main(&main, &maximised)) sink((size_t)main.right + (size_t)main.bottom);
    gui_switches_load();
    static const char* const panes[] = {"Results", "Command", "Review", "Variables", "Viewer", "Properties"};
    for (const char* pane : panes) {
        gui_font_record f{};
        if (gui_font_load(pane, &f) == 0) sink(gui_font_face_for_system(f.facename).size());
    }

    // Recent files, layout sets and the Graph Editor's layouts.
    gui_recent_list* dofiles = gui_recent_dofiles();
    gui_recent_read(dofiles);
    for (const gui_recent_item& it : gui_recent_menu(*dofiles, "/w")) use_text(it.text.c_str());
    gui_recent_list datasets = gui_recent_datasets();
    gui_recent_read(&datasets);
    sink(gui_recent_menu(datasets, "/w").size());
    for (const std::string& name : gui_pref_set_names()) {
        gui_layout lay;
        if (gui_layout_load(name.c_str(), &lay)) sink(lay.state.size());
        sink((size_t)gui_layout_choice(name.c_str(), 3));
    }
    for (bool edit : {false, true}) {
        const gel_layout l = gel_load(edit);
        sink((size_t)((long long)l.width + l.height));
    }

    // The Do-file Editor: every text field of its style records as the
    // windows use it, and its placement.
    doedit_settings s;
    s.section = "DoEditor";
    gui_doedit_load_settings(&s);
    for (const auto& r : s.styles) {
        use_text(r->name);
        sink(gui_font_face_for_system(r->face).size());
    }
    if (s.default_font) {
        use_text(s.default_font->name);
        sink(gui_font_face_for_system(s.default_font->face).size());
    }
    use_placement(s.placement);

    // The other windows' managers; the Data Editor's font record.
    CDePrefManager* de = gui_de_pref_manager();
    use_manager(de);
    sink(de_font_face(de->font).size() + (size_t)de_font_pixel_height(de->font));
    use_manager(gui_ve_pref_manager());
    CViewerPrefManager* viewer = gui_viewer_pref_manager();
    use_manager(viewer);
    use_placement(viewer->next_placement(3));
    CSEM_BuilderPrefManager* sem = gui_sem_pref_manager();
    use_manager(sem);
    for (const gui_window_placement& p : gui_sem_cascade_frames(sem->NextFramePlacement(), 3)) use_placement(p);

    gui_pref_set_active("");
    res_clear_r();
    return 0;
}
