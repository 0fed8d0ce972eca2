// Files dropped on the Data Editor: each dataset (".dta", in any case) is
// used in the order of the drop; other files are ignored.
#pragma once

class QDragEnterEvent;
class QDropEvent;

// Accepts a drag that carries files.
void qt_de_drag_enter(QDragEnterEvent* e);
// Queues `use` of each dropped dataset; true when the drop carried files.
bool qt_de_drop(QDropEvent* e);
