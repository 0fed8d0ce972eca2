// Recent-files popups.
#include "gui/qt/shell/recent_menu.h"

#include <QAction>
#include <QMenu>

#include "gui/models/shell/recent_list.h"
#include "platform/fs.h"

// Rebuilds the popup from nothing on each call, with entries worked out against the current
// directory; clearing it also drops the earlier actions.
void qt_fill_recent_menu(QMenu* menu, const gui_recent_list& list, std::function<void(int id)> chosen)
{
    menu->clear();
    for (const gui_recent_item& item : gui_recent_menu(list, plat_getcwd())) {
        QAction* a = menu->addAction(QString::fromUtf8(item.text.c_str()));
        a->setData(item.id);
        a->setEnabled(item.enabled);
        // An empty chosen is never connected, since calling it would throw.
        if (item.enabled && chosen) {
            const int id = item.id;
            QObject::connect(a, &QAction::triggered, menu, [chosen, id] { chosen(id); });
        }
    }
}
