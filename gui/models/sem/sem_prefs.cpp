// The SEM Builder's preference manager.
#include "gui/models/sem/sem_prefs.h"

#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"

// Keeps one stored window placement from which frames are positioned, and reaches the open frames
// only through this table of callbacks. Its pointers start out null, and each is tested before
// use, so the manager also works with no window layer attached. Loading cascades the open frames
// from the stored placement, while saving reads it back from the first frame.
semprefs_view g_semprefs_view;

namespace {

gui_rect semprefs_work_area()
{
    if (g_semprefs_view.work_area) return g_semprefs_view.work_area();
    // Without a callback the virtual screen is used, but only if it has a positive size; otherwise
    // 1024 by 768.
    const gui_rect& s = g_gui_win.screens;
    if (s.right > s.left && s.bottom > s.top) return s;
    return gui_rect{0, 0, 1024, 768};
}

std::vector<void*> semprefs_frames()
{
    std::vector<void*> f;
    if (g_semprefs_view.frames) g_semprefs_view.frames(&f);
    return f;
}

gui_window_placement semprefs_moved(gui_window_placement p, int by)
{
    gui_placement_shift(&p, by);
    return p;
}

}  // namespace

gui_window_placement semprefs_default_placement(int w, int h)
{
    gui_window_placement p{};
    p.length = (int32_t)sizeof p;
    p.flags = 0;
    p.show_cmd = 1;  // a normal window
    // Either dimension is enough: 1000 by 720 gets the large frame, 1000 by 719 the small one.
    if (w >= 1024 || h >= 720) {
        p.left = 50, p.top = 50, p.right = 950, p.bottom = 620;
    } else {
        p.left = 0, p.top = 0, p.right = 804, p.bottom = 510;
    }
    return p;
}

std::vector<gui_window_placement> gui_sem_cascade_frames(const gui_window_placement& p, int n)
{
    std::vector<gui_window_placement> out;
    // Frame 0 keeps p itself, frame 1 moves by 30, frame 2 by 60; n of 0 gives an empty list.
    for (int i = 0; i < n; i++) out.push_back(semprefs_moved(p, i * SEMPREFS_CASCADE));
    return out;
}

CSEM_BuilderPrefManager::CSEM_BuilderPrefManager() : CPrefManager("SEM_Builder") {}

void CSEM_BuilderPrefManager::GetDefaultPlacement(gui_window_placement* out)
{
    const gui_rect a = semprefs_work_area();
    *out = semprefs_default_placement(a.right - a.left, a.bottom - a.top);
}

void CSEM_BuilderPrefManager::LoadPrefs()
{
    gui_window_placement def{};
    GetDefaultPlacement(&def);
    LoadWindowPlacement(def, &stored_, semprefs_work_area());
    if (const char* set = gui_pref_active(); set && *set) {
        CopyLayoutFromSet();
        CopySectionFromSet();
    }
    const std::vector<void*> frames = semprefs_frames();
    const std::vector<gui_window_placement> places = gui_sem_cascade_frames(stored_, (int)frames.size());
    for (size_t i = 0; i < frames.size(); i++)
        if (g_semprefs_view.apply_placement) g_semprefs_view.apply_placement(frames[i], places[i]);
    // The docking layout is loaded into the first frame only.
    if (!frames.empty() && g_semprefs_view.load_layout) g_semprefs_view.load_layout(frames[0]);
}

void CSEM_BuilderPrefManager::SavePrefs()
{
    pref_batch batch;
    const std::vector<void*> frames = semprefs_frames();
    // With no frame open, the placement in memory is written unchanged.
    if (!frames.empty() && g_semprefs_view.read_placement)
        g_semprefs_view.read_placement(frames[0], &stored_);
    WriteBinary("WinPlacement", (const uint8_t*)&stored_, sizeof stored_);
    if (!frames.empty() && g_semprefs_view.save_layout) g_semprefs_view.save_layout(frames[0]);
    // The copies to the set come last so that they follow the writes above.
    CopySectionToSet();
    CopyLayoutToSet();
}

void CSEM_BuilderPrefManager::ResetPrefs()
{
    DeleteSection();
    gui_reg_delete_tree("DockingPaneLayouts", GetLayoutName().c_str());
    LoadPrefs();
}

gui_window_placement CSEM_BuilderPrefManager::NextFramePlacement()
{
    gui_clamp_to_work_area(&stored_, semprefs_work_area());
    // The shifted placement is stored before the copy is clamped, so stored_ may pass the work
    // area's edge until the next call clamps it. If clamping changes nothing, a left of 50 yields
    // 80, then 110.
    stored_ = semprefs_moved(stored_, SEMPREFS_CASCADE);
    gui_window_placement p = stored_;
    gui_clamp_to_work_area(&p, semprefs_work_area());
    return p;
}

CSEM_BuilderPrefManager* gui_sem_pref_manager()
{
    // Preferences load once, during the first call, so callbacks set later miss that load.
    static CSEM_BuilderPrefManager* manager = [] {
        auto* m = new CSEM_BuilderPrefManager();
        m->LoadPrefs();
        return m;
    }();
    return manager;
}
