// Printing Do-file Editor documents through the component's printer: Print,
// Print Preview and Page Setup, and Show File in Viewer.
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <Qsci/qsciprinter.h>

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
    int from = -1, to = -1;
    if (selection && hasSelectedText()) {
        // The selection prints as the whole lines it touches; a selection
        // ending at the start of a line leaves that line out.
        const long a = SendScintilla(SCI_GETSELECTIONSTART), b = SendScintilla(SCI_GETSELECTIONEND);
        from = (int)SendScintilla(SCI_LINEFROMPOSITION, a);
        to = (int)SendScintilla(SCI_LINEFROMPOSITION, b);
        if (to > from && SendScintilla(SCI_POSITIONFROMLINE, to) == b) to--;
    }
    // The page shows the text as the editor colours it, on white paper.
    printer->setWrapMode(QsciScintilla::WrapWord);
    SendScintilla(SCI_SETPRINTCOLOURMODE, SC_PRINT_COLOURONWHITE);
    return printer->printRange(this, from, to) != 0;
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
    p->setDocName(QString::fromLatin1(v->title().c_str()));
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
