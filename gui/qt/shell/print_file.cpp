// Printing to a file through the replace routine.
#include "gui/qt/shell/print_file.h"

#include <QFile>
#include <QPrinter>

#include "kernel/base/frontend/bridge.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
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

}  // namespace

void qt_print_file::say_failed(int why)
{
    if (report_ == QT_PRINT_BOX) {
        std::string text = "Could not print to the file " + target_ + ".";
        if (why == PLAT_ERR_NOSPACE) text += "\ninsufficient disk space";
        gui_message_box(0, text.c_str(), 0);
        return;
    }
    // As every writer of a file says it: a file that cannot be begun is
    // read-only (608) or cannot be made there (603); one that was written
    // but could not be put in place met a full device (699) or another
    // failure of the write (693).
    const char* name = target_.c_str();
    if (why == PLAT_ERR_NOSPACE) rc_ = file_msg_rc(name, 699);
    else if (!ready_) rc_ = file_msg_rc(name, why == PLAT_ERR_ACCESS ? 608 : 603);
    else rc_ = file_msg_rc(name, 693);
}

qt_print_file::qt_print_file(QPrinter* printer, qt_print_report report) : printer_(printer), report_(report)
{
    if (printer_->outputFormat() != QPrinter::PdfFormat || printer_->outputFileName().isEmpty()) return;
    to_file_ = true;
    target_ = printer_->outputFileName().toStdString();
    int why = PLAT_ERR_OTHER;
    if (plat_replace_begin(target_.c_str(), &file_, &why) != 0) {
        ready_ = false;
        say_failed(why);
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
    if (job_ok) say_failed(whole ? why : PLAT_ERR_OTHER);
    return false;
}
