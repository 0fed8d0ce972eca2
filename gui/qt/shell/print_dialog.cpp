// The windows' print dialog and the printer it starts from.
#include "gui/qt/shell/print_dialog.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/bridge.h"

const char* const kQtPrintNoPrinter = "could not initialize printer";

namespace {

// A print system without a destination leaves the printer on a file: the
// dialog then opens on "Print to File (PDF)" with a name in the current
// directory, which the user may change.
void point_at_a_file(QPrinter* p)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) return;
    p->setOutputFormat(QPrinter::PdfFormat);
    if (p->outputFileName().isEmpty())
        p->setOutputFileName(QDir::current().absoluteFilePath(QStringLiteral("orvex.pdf")));
}

}  // namespace

QPrinter* qt_print_printer()
{
    static QPrinter* printer = nullptr;
    if (!printer) {
        printer = new QPrinter(QPrinter::HighResolution);
        point_at_a_file(printer);
    }
    return printer;
}

bool qt_print_can_print(const QPrinter* printer)
{
    if (printer->outputFormat() == QPrinter::PdfFormat) return !printer->outputFileName().isEmpty();
    return printer->isValid() && !printer->printerName().isEmpty();
}

QWidget* qt_print_owner_window(QWidget* owner)
{
    return owner ? owner->window() : static_cast<QWidget*>(qt_frame());
}

int qt_print_modal_exec(QDialog* dialog, QWidget* window)
{
    QPointer<QWidget> had_keys = QApplication::focusWidget();
    qt_modal_set(window, true, true, true);
    const int answer = dialog->exec();
    qt_modal_set(window, false, true, true);
    // The windows the modal state disabled gave their keyboard away; it goes
    // back where it was.
    if (had_keys) {
        if (QWidget* w = had_keys->window()) w->activateWindow();
        had_keys->setFocus(Qt::OtherFocusReason);
    }
    return answer;
}

bool qt_print_dialog_run(QPrinter* printer, QWidget* owner,
                         const std::function<void(QPrintDialog*)>& setup)
{
    QWidget* window = qt_print_owner_window(owner);
    point_at_a_file(printer);
    bool chosen = false;
    {
        QPrintDialog dialog(printer, window);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        if (setup) setup(&dialog);
        chosen = qt_print_modal_exec(&dialog, window) == QDialog::Accepted;
    }
    if (!chosen) return false;
    if (!qt_print_can_print(printer)) {
        gui_message_box(0, kQtPrintNoPrinter, 0);
        return false;
    }
    return true;
}
