// The docking rules of the windows' panes; see dock_rules.h.
#include "gui/models/shell/dock_rules.h"

// Answers from the switches and the pane's state alone and changes nothing, so a caller can ask
// before or after the fact; an action number outside the enum is allowed by both functions.
bool gui_dock_allowed(int action, const gui_window_switches& s, bool floats, bool auto_hidden)
{
    switch (action) {
    case GUI_DOCK_FLOAT: return floats || (s.dockable && s.dock_undockable);
    case GUI_DOCK_DOCK: return s.dockable || (s.pinnable && auto_hidden);
    case GUI_DOCK_ATTACH: return s.dockable != 0;
    case GUI_DOCK_PIN: return s.pinnable != 0;
    default: return true;
    }
}

bool gui_tool_dock_allowed(int action, int dockable, bool hidden)
{
    if (action == GUI_DOCK_DOCK || action == GUI_DOCK_ATTACH) return dockable || hidden;
    return true;
}
