// The Variables Manager's preference manager.
#include "gui/models/varmanager/ve_prefs.h"

#include <cstring>
#include <string>

#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"

ve_window_ops g_ve_window;

namespace {

enum { VE_PLACEMENT_BYTES = 44 };

gui_rect ve_screen()
{
    if (g_ve_window.work_area) return g_ve_window.work_area();
    return {0, 0, 1024, 768};
}

}  // namespace

gui_rect gui_ve_default_rect(int w, int h)
{
    if (w >= 1024 || h >= 720) return {100, 100, 1000, 575};
    return {0, 0, 675, 400};
}

CVePrefManager::CVePrefManager() : CPrefManager("VariableManager") {}

void CVePrefManager::GetDefaultPlacement(gui_window_placement* out)
{
    const gui_rect s = ve_screen();
    const gui_rect r = gui_ve_default_rect(s.right - s.left, s.bottom - s.top);
    memset(out, 0, sizeof *out);
    out->length = VE_PLACEMENT_BYTES;
    out->show_cmd = 1;
    out->left = r.left;
    out->top = r.top;
    out->right = r.right;
    out->bottom = r.bottom;
}

void CVePrefManager::LoadPrefs()
{
    gui_window_placement def;
    GetDefaultPlacement(&def);
    LoadWindowPlacement(def, &current_, ve_screen());
    CopyLayoutFromSet();
    CopySectionFromSet();
    if (g_ve_window.apply_placement) {
        g_ve_window.apply_placement(current_);
        if (g_ve_window.load_layout) g_ve_window.load_layout();
    }
}

void CVePrefManager::SavePrefs()
{
    pref_batch batch;
    if (g_ve_window.get_placement) {
        g_ve_window.get_placement(&current_);
        current_.length = VE_PLACEMENT_BYTES;
    }
    static_assert(sizeof(gui_window_placement) == VE_PLACEMENT_BYTES, "the stored placement is 44 bytes");
    WriteBinary("WinPlacement", (const uint8_t*)&current_, VE_PLACEMENT_BYTES);
    if (g_ve_window.save_layout) g_ve_window.save_layout();
    CopyLayoutToSet();
    CopySectionToSet();
}

void CVePrefManager::ResetPrefs()
{
    DeleteSection();
    gui_reg_delete_tree("DockingPaneLayouts", GetLayoutName().c_str());
    LoadPrefs();
}

CVePrefManager* gui_ve_pref_manager()
{
    static CVePrefManager* m = new CVePrefManager;
    return m;
}
