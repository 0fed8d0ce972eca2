// The Viewer windows open, found through the Viewer's panes: the window of
// the current page first (the one a request without a name goes to), then
// the others in the order of their pages.
#pragma once

#include <QList>

#include "gui/models/viewer/viewer_model.h"
#include "gui/qt/viewer/viewer_window.h"

inline QList<qt_viewer_frame*> viewer_frames()
{
    QList<qt_viewer_frame*> out;
    auto add = [&out](viewer_pane* p) {
        if (p && p->view) {
            qt_viewer_frame* f = static_cast<qt_viewer_view*>(p->view)->frame();
            if (!out.contains(f)) out << f;
        }
    };
    add(gui_viewer_active_pane());
    for (viewer_pane* p : gui_viewer_panes()) add(p);
    return out;
}
