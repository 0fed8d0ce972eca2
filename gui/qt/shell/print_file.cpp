// Printing to a file through the replace routine.
#include "gui/qt/shell/print_file.h"

#include <QFile>
#include <QPrinter>

#include "kernel/base/frontend/bridge.h"
#include "platform/os.h"

namespace {

// The end of a PDF document: the printer writes it last, so a file that
// ends short of it (a full disk) is not a whole document.
bool whole_pdf(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly) || f.size() < 8) return false;
    const qint64 tail = f.size() < 1024 ? f.size() : 1024;
    if (!f.seek(f.size() - tail)) return false;
    return f.read(tail).contains("%%EOF");
}

void say_failed(const std::string& path, int why)
{
    std::string text = "Could not print to the file " + path + ".";
    if (why == PLAT_ERR_NOSPACE) text += "\ninsufficient disk space";
    gui_message_box(0, text.c_str(), 0);
}

}  // namespace

qt_print_file::qt_print_file(QPrinter* printer) : printer_(printer)
{
    if (printer_->outputFormat() != QPrinter::PdfFormat || printer_->outputFileName().isEmpty()) return;
    to_file_ = true;
    target_ = printer_->outputFileName().toStdString();
    int why = PLAT_ERR_OTHER;
    if (plat_replace_begin(target_.c_str(), &file_, &why) != 0) {
        say_failed(target_, why);
        ready_ = false;
        done_ = true;
        return;
    }
    printer_->setOutputFileName(QString::fromStdString(file_.tmp));
}

qt_print_file::~qt_print_file()
{
    if (!done_) finish(false);
}

bool qt_print_file::finish(bool job_ok)
{
    if (done_) return to_file_ ? false : job_ok;
    done_ = true;
    if (!to_file_) return job_ok;
    // The dialog shows the chosen name again next time.
    printer_->setOutputFileName(QString::fromStdString(target_));
    const bool whole = job_ok && whole_pdf(file_.tmp);
    int why = PLAT_ERR_OTHER;
    if (plat_replace_end(&file_, whole, &why) == 0) return true;
    if (job_ok) say_failed(target_, whole ? why : PLAT_ERR_OTHER);
    return false;
}
