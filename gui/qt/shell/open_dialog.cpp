// The Open dialog of the main window.
#include "gui/qt/shell/open_dialog.h"

#include <QFileDialog>
#include <QStringList>
#include <string>

#include "gui/models/sem/sem_doc.h"
#include "gui/shell/open_file.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/vartab.h"
#include "platform/fs.h"

// The Open dialog's filter in Qt's form: "Name (patterns)" per line.
static QString qt_filter()
{
    QStringList parts = QString(GUI_OPEN_FILTER).split('|');
    QStringList names;
    // Fields alternate between name and pattern, and only the names are kept: "A (*.a)|*.a||"
    // splits into four fields, of which i = 0 is taken and the empty one at i = 2 is skipped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty()) names << parts[i];
    return names.join(";;");
}

static const char* ask_with_dialog(QWidget* owner)
{
    // Static, so the pointer returned stays valid after the call, until the next one changes the
    // string.
    static std::string chosen;
    QFileDialog dlg(owner, QObject::tr("Open"), QString(), qt_filter());
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setObjectName("OrvexOpenDialog");
    // Without this, Cancel would return the file chosen last time.
    chosen.clear();
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        chosen = dlg.selectedFiles().first().toStdString();
    return chosen.c_str();
}

bool qt_file_open(QWidget* owner, const char* (*ask)(QWidget* owner))
{
    if (ds_change_counter > 0 && !gui_confirm_lose_data()) return false;
    // The dialog may wander; the working directory stays where it was.
    const std::string cwd = plat_getcwd();
    // With no directory to come back to, the dialog is not shown at all.
    if (cwd.empty()) return false;
    gui_frame_set_modal(owner, 1);
    std::string file = (ask ? ask : ask_with_dialog)(owner);
    gui_frame_set_modal(owner, 0);
    plat_chdir(cwd.c_str());
    // Cancel is tested only here, once the modal state has ended and the directory is restored.
    if (file.empty()) return false;
    std::string line, message;
    const int kind = gui_open_kind(file);
    if (!gui_open_command(kind, file, &line, &message)) {
        gui_message_box(0, message.c_str(), 0);
        return false;
    }
    if (!gui_queue_push_line(line.c_str(), 0)) return false;
    // Noted only after the queue has taken the line, so a refused command leaves no note.
    if (kind == GUI_OPEN_SEM) semdoc_note_opened(file);
    return true;
}
