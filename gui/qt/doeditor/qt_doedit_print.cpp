// Printing Do-file Editor documents through the component's printer: Print,
// Print Preview and Page Setup, and Show File in Viewer.
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <Qsci/qsciprinter.h>

#include <algorithm>

#include "gui/models/shell/modal_state.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/shell/print_dialog.h"
#include "gui/qt/shell/print_file.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"
#include "net/viewer/viewer_hooks.h"

namespace {

using sci = QsciScintillaBase;

// The Viewer request kind that parses its first word, an unknown word being
// a file: the kind `view` passes on.
const int kViewParseFile = -2;

}  // namespace

bool qt_doedit_view::print_to(QsciPrinter* printer, bool selection)
{
    // The page shows the text as the editor colours it, on white paper.
    printer->setWrapMode(QsciScintilla::WrapWord);
    SendScintilla(SCI_SETPRINTCOLOURMODE, SC_PRINT_COLOURONWHITE);
    if (!selection || !hasSelectedText()) return printer->printRange(this) != 0;
    // The selection prints as the whole lines it touches; a selection
    // ending at the start of a line leaves that line out.
    const long a = SendScintilla(SCI_GETSELECTIONSTART), b = SendScintilla(SCI_GETSELECTIONEND);
    const long first = SendScintilla(SCI_LINEFROMPOSITION, a);
    long last = SendScintilla(SCI_LINEFROMPOSITION, b);
    if (last > first && SendScintilla(SCI_POSITIONFROMLINE, last) == b) last--;
    // The component's range printing of lines F to L stops at the start of
    // line L+1 and so prints that line too; the pages are formatted here up
    // to the end of line L instead (the last position the component prints
    // is on the line of the range's end).
    const long from = SendScintilla(SCI_POSITIONFROMLINE, first);
    const long to = SendScintilla(SCI_GETLINEENDPOSITION, last);
    QPainter painter(printer);
    if (!painter.isActive()) return false;
    SendScintilla(SCI_SETPRINTMAGNIFICATION, printer->magnification());
    SendScintilla(SCI_SETPRINTWRAPMODE, printer->wrapMode());
    const QRect page(0, 0, painter.device()->width(), painter.device()->height());
    const int page_from = printer->fromPage(), page_to = printer->toPage();
    // A printer that cannot make copies itself gets each copy's pages in turn.
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
    bool new_page = false;
    for (int copy = 0; copy < copies; copy++) {
        long pos = from;
        for (int n = 1; n == 1 || pos < to; n++) {
            if (page_to > 0 && page_to < n) break;
            const bool render = page_from == 0 || page_from <= n;
            if (render && new_page && !printer->newPage()) return false;
            new_page = new_page || render;
            QRect area = page;
            printer->formatPage(painter, render, area, n);
            const long next = SendScintilla(SCI_FORMATRANGE, render, &painter, area, pos, to);
            if (next <= pos) break;
            pos = next;
        }
    }
    return true;
}

QsciPrinter* qt_doedit_frame::printer()
{
    if (!printer_) printer_ = std::make_unique<QsciPrinter>(QPrinter::HighResolution);
    return printer_.get();
}

void qt_doedit_frame::print_dialog()
{
    qt_doedit_view* v = active_view();
    if (!v) return;
    QsciPrinter* p = printer();
    p->setDocName(QString::fromUtf8(v->title().c_str()));
    // With text selected the dialog starts on Selection instead of All.
    const bool sel = v->hasSelectedText();
    p->setPrintRange(sel ? QPrinter::Selection : QPrinter::AllPages);
    const bool ok = qt_print_dialog_run(p, this, [sel](QPrintDialog* dlg) {
        dlg->setObjectName("DoEditorPrintDialog");
        dlg->setOption(QAbstractPrintDialog::PrintSelection, sel);
    });
    if (!ok) return;
    qt_print_file out(p);
    if (!out.ready()) return;
    const bool printed = v->print_to(p, static_cast<QPrinter*>(p)->printRange() == QPrinter::Selection);
    if (!printed) gui_message_box(0, "The document could not be printed.", 0);
    out.finish(printed);
}

void qt_doedit_frame::print_preview()
{
    qt_doedit_view* v = active_view();
    if (!v) return;
    QsciPrinter* p = printer();
    p->setPrintRange(QPrinter::AllPages);
    QPrintPreviewDialog dlg(p, this);
    dlg.setObjectName("DoEditorPrintPreview");
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this,
            [v, p](QPrinter*) { v->print_to(p, false); });
    qt_print_modal_exec(&dlg, this);
}

void qt_doedit_frame::page_setup()
{
    QPageSetupDialog dlg(printer(), this);
    dlg.setObjectName("DoEditorPageSetup");
    qt_print_modal_exec(&dlg, this);
}

void qt_doedit_frame::show_in_viewer()
{
    qt_doedit_view* v = active_view();
    if (!v) return;
    qt_modal_set(this, true, true, false);
    if (!do_file_save(v)) {
        gui_task t{};
        t.owner = this;
        t.title = "Error";
        t.content = "File must be saved before viewing in viewer!";
        t.buttons = GUI_BTN_OK;
        t.icon = GUI_ICON_ERROR;
        gui_task_dialog(&t);
        qt_modal_set(this, false, true, false);
        return;
    }
    qt_modal_set(this, false, true, false);
    // The request `view "path"` makes: the file in the current Viewer, or a
    // new one when none is open.
    const std::string file = v->path().toStdString();
    const std::string quoted = gui_quote_file_name(file);
    if (quoted.empty()) {
        gui_message_box(0, gui_quote_refusal_text(file, "file name").c_str(), 0);
        return;
    }
    if (g_viewer_hooks.request) g_viewer_hooks.request(quoted.c_str(), kViewParseFile);
}
