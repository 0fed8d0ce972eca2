// Files dropped on the Data Editor.
#include "gui/qt/dataeditor/de_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

#include "gui/models/dataeditor/de_commands.h"

// A drag is accepted for carrying URLs of any kind; the drop then passes on only local paths, in
// order.
void qt_de_drag_enter(QDragEnterEvent* e)
{
    if (e->mimeData() && e->mimeData()->hasUrls()) e->acceptProposedAction();
}

bool qt_de_drop(QDropEvent* e)
{
    const QMimeData* data = e->mimeData();
    if (!data || !data->hasUrls()) return false;
    std::vector<std::string> paths;
    // A drop of web links alone leaves the list empty, yet is still accepted and returns true.
    for (const QUrl& u : data->urls())
        if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
    de_drop_files(paths);
    e->acceptProposedAction();
    return true;
}
