// The Viewer's preference manager.
#include "gui/models/viewer/viewer_prefs.h"

#include "platform/prefs.h"

CViewerPrefManager::CViewerPrefManager() : CPrefManager("Viewer") {}

void CViewerPrefManager::GetDefaultPlacement(gui_window_placement* out)
{
    *out = gui_window_placement{};
    out->length = (int32_t)sizeof(gui_window_placement);
    out->show_cmd = 1;
    if (screen_width >= 1024 || screen_height >= 720) {
        out->left = 50, out->top = 50, out->right = 755, out->bottom = 775;
    } else {
        out->left = 0, out->top = 0, out->right = 600, out->bottom = 550;
    }
}

void CViewerPrefManager::LoadPrefs()
{
    gui_window_placement def;
    GetDefaultPlacement(&def);
    const gui_rect screen{0, 0, screen_width, screen_height};
    LoadWindowPlacement(def, &loaded_, screen);
    have_loaded_ = true;
    CopyLayoutFromSet();
    CopySectionFromSet();
}

void CViewerPrefManager::SavePrefs()
{
    pref_batch batch;
    gui_window_placement p;
    if (!current_placement || !current_placement(&p)) return;
    loaded_ = p;
    have_loaded_ = true;
    WriteBinary("WinPlacement", reinterpret_cast<const uint8_t*>(&p), sizeof p);
    CopyLayoutToSet();
    CopySectionToSet();
}

void CViewerPrefManager::ResetPrefs()
{
    DeleteSection();
    LoadPrefs();
}

gui_window_placement CViewerPrefManager::next_placement(int open_viewers)
{
    if (!have_loaded_) LoadPrefs();
    gui_window_placement p = loaded_;
    gui_placement_shift(&p, (long long)VIEWER_CASCADE * open_viewers);
    return p;
}

CViewerPrefManager* gui_viewer_pref_manager()
{
    static CViewerPrefManager* m = new CViewerPrefManager();
    return m;
}
