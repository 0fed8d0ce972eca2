// The SEM Builder's Context Bar as Qt widgets: the controls of the layout the
// model chose (gui/models/sem/sem_context_bar.h), each named "sembar_<id>",
// whose Enter, choice or click goes back to the model.
#pragma once

class QToolBar;
class qt_sem_frame;

// Removes every control of the bar and adds those of the frame's diagram's
// layout (layout 0 without a diagram).
void gui_sem_build_context_bar(qt_sem_frame* frame, QToolBar* bar);
// The small pictures of the bar and the tools (resource numbers 324-331, the
// tool commands 40100-40111), drawn here.
class QIcon;
QIcon qt_sem_icon(int id, int w, int h);
