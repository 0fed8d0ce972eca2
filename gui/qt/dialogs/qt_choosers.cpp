// Qt's own file and colour dialogs as the dialog window layer's choosers.
// The file chooser opens where the browse control says (its remembered
// folder) without touching the program's working directory; the colour
// chooser offers the custom colours the dialog engine keeps for the process.
#include "gui/qt/dialogs/qt_choosers.h"

#include <algorithm>

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "dialogs/window/dlgw_hooks.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/utilities.h"

namespace {

enum { CUSTOM_COLORS = 16 };  // custom colours the engine keeps

// The words of a pattern list ("*.a;*.b" or "*.a *.b") as Qt's blank-separated
// list; "*.*", every name where names have an extension, is "*" here, where
// a name need not have one.
QString qt_patterns(const QString& list)
{
    QStringList words;
    for (QString w : list.split(QRegularExpression("[; ]"), Qt::SkipEmptyParts))
        words << (w == "*.*" ? QString("*") : w);
    words.removeDuplicates();
    return words.isEmpty() ? QString("*") : words.join(' ');
}

// One pair as a Qt name filter: the text with the patterns in parentheses.
// A text that already ends with its patterns in parentheses keeps them once.
QString name_filter(QString text, const QString& pattern)
{
    QString pat = qt_patterns(pattern);
    text = text.trimmed();
    if (text.isEmpty()) return pat + " (" + pat + ")";
    int open = text.lastIndexOf('(');
    if (text.endsWith(')') && open >= 0 && qt_patterns(text.mid(open + 1, text.size() - open - 2)) == pat)
        text = text.left(open).trimmed();
    return text + " (" + pat + ")";
}

// The folder a file chooser opens in: the start folder, or the folder of a
// start path that names a file; the working directory when none is given.
QString start_folder(const char* start)
{
    if (!start || !*start) return QDir::currentPath();
    QFileInfo info(QString::fromUtf8(start));
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void refuse_location(const QString& bad)
{
    std::string text = "The folder you selected, \"" + bad.toStdString() +
                       "\", can not be mapped to a local or network directory.";
    gui_message_box_ask(text.c_str(), "Orvex", GUI_BTN_OK, GUI_ICON_WARNING);
}

bool choose_files(const dlgw_file_request* req, std::vector<std::string>* chosen)
{
    QFileDialog dlg(qt_dlg_choosers_owner(req->owner));
    dlg.setObjectName("OrvexFileDialog");
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (req->directory) {
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
    } else if (req->save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The field only names the file: the command that writes it is the
        // one that asks about replacing it.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dlg.setFileMode(req->multiselect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (req->title && *req->title) dlg.setWindowTitle(QString::fromUtf8(req->title));
    if (!req->directory) {
        QStringList filters = qt_dlg_choosers_name_filters(req->filter);
        if (!filters.isEmpty()) dlg.setNameFilters(filters);
        // Qt adds it to a typed name that has no extension of its own.
        if (req->defext && *req->defext) dlg.setDefaultSuffix(QString::fromUtf8(req->defext));
    }
    dlg.setDirectory(start_folder(req->start_dir));
    // While the folder chooser is up the owner's panes take no input.
    if (req->directory) gui_frame_enable_owner_panes(&dlg, 1);
    bool ok = dlg.exec() == QDialog::Accepted;
    if (req->directory) gui_frame_enable_owner_panes(&dlg, 0);
    if (!ok) return false;
    QList<QUrl> urls = dlg.selectedUrls();
    if (req->max_files > 0 && urls.size() > req->max_files) urls = urls.mid(0, req->max_files);
    QString bad;
    std::vector<std::string> paths;
    if (!qt_dlg_choosers_local_paths(urls, &paths, &bad)) {
        refuse_location(bad);
        return false;
    }
    if (paths.empty()) return false;
    *chosen = std::move(paths);
    return true;
}

// The engine keeps the custom colours as COLORREF words: red in the low
// byte, then green, then blue.
QColor from_colorref(uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

uint32_t to_colorref(const QColor& c)
{
    return (uint32_t)c.red() | (uint32_t)c.green() << 8 | (uint32_t)c.blue() << 16;
}

bool choose_color(dlgw_handle owner, int rgb[3], uint32_t custom[CUSTOM_COLORS])
{
    int n = std::min((int)CUSTOM_COLORS, QColorDialog::customCount());
    for (int i = 0; i < n; ++i) QColorDialog::setCustomColor(i, from_colorref(custom[i]));
    QColorDialog dlg(QColor(rgb[0], rgb[1], rgb[2]), qt_dlg_choosers_owner(owner));
    dlg.setObjectName("OrvexColorDialog");
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    bool ok = dlg.exec() == QDialog::Accepted;
    // Custom colours added in the dialog stay, confirmed or not, so the next
    // chooser of any dialog offers them.
    for (int i = 0; i < n; ++i) custom[i] = to_colorref(QColorDialog::customColor(i));
    if (!ok) return false;
    QColor c = dlg.selectedColor();
    rgb[0] = c.red();
    rgb[1] = c.green();
    rgb[2] = c.blue();
    return true;
}

}  // namespace

QWidget* qt_dlg_choosers_owner(dlgw_handle)
{
    // The box's own widget once dialog boxes have widgets on screen; until
    // then the window the click came from is the active one.
    if (QWidget* w = QApplication::activeWindow()) return w;
    return qt_frame();
}

QStringList qt_dlg_choosers_name_filters(const char* filter)
{
    QStringList out;
    if (!filter || !*filter) return out;
    QStringList parts = QString::fromUtf8(filter).split('|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        if (i + 1 == parts.size() && parts[i].trimmed().isEmpty()) break;  // a trailing "|"
        out << name_filter(parts[i], i + 1 < parts.size() ? parts[i + 1] : QString());
    }
    return out;
}

bool qt_dlg_choosers_local_paths(const QList<QUrl>& urls, std::vector<std::string>* paths, QString* bad)
{
    paths->clear();
    for (const QUrl& url : urls) {
        QString local = url.isLocalFile() ? url.toLocalFile() : QString();
        if (local.isEmpty()) {
            *bad = url.toDisplayString();
            paths->clear();
            return false;
        }
        paths->push_back(QDir::cleanPath(QFileInfo(local).absoluteFilePath()).toStdString());
    }
    return true;
}

void qt_dlg_choosers_install()
{
    g_dlgw_hooks.choose_files = choose_files;
    g_dlgw_hooks.choose_color = choose_color;
}
