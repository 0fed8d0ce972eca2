// The SEM Builder preferences' view of the frames: their placements in the
// 44-byte form, their docking layout and toolbars as Qt saves them, and the
// screen's work area.
#include <QGuiApplication>
#include <QScreen>

#include "gui/models/sem/sem_prefs.h"
#include "gui/qt/sem/sem_doc.h"

void qt_sem_prefs_install();

namespace {

qt_sem_frame* sem_prefs_frame(void* f) { return static_cast<qt_sem_frame*>(f); }

void sem_prefs_frames(std::vector<void*>* out)
{
    for (qt_sem_frame* f : qt_sem_frames()) out->push_back(f);
}

void sem_prefs_load_layout(void* frame)
{
    CSEM_BuilderPrefManager* m = gui_sem_pref_manager();
    std::vector<uint8_t> state;
    if (!m->LoadLayout(&state) && !m->LoadDefaultLayout(&state)) return;
    sem_prefs_frame(frame)->restoreState(QByteArray((const char*)state.data(), (int)state.size()));
}

void sem_prefs_save_layout(void* frame)
{
    // Qt keeps the docking layout and the toolbars in one state.
    const QByteArray state = sem_prefs_frame(frame)->saveState();
    gui_sem_pref_manager()->SaveLayout(std::vector<uint8_t>(state.begin(), state.end()));
}

gui_rect sem_prefs_work_area()
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return gui_rect{0, 0, 1024, 768};
    const QRect a = s->availableGeometry();
    return gui_rect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

}  // namespace

void qt_sem_prefs_install()
{
    g_semprefs_view.frames = sem_prefs_frames;
    g_semprefs_view.read_placement = [](void* f, gui_window_placement* out) {
        *out = sem_prefs_frame(f)->read_placement();
    };
    g_semprefs_view.apply_placement = [](void* f, const gui_window_placement& p) {
        sem_prefs_frame(f)->apply_placement(p);
    };
    g_semprefs_view.load_layout = sem_prefs_load_layout;
    g_semprefs_view.save_layout = sem_prefs_save_layout;
    g_semprefs_view.work_area = sem_prefs_work_area;
}
