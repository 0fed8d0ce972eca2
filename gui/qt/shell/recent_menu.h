// A recent-files popup filled from a recent-file list: numbered entries
// whose actions carry their command ids, or one disabled "None".
#pragma once

#include <functional>

class QMenu;
struct gui_recent_list;

// Empties the menu and fills it; choosing an entry calls chosen with its id.
void qt_fill_recent_menu(QMenu* menu, const gui_recent_list& list, std::function<void(int id)> chosen);
