// The translate command in the windowed program: Results and Viewer panes as
// its sources, and the text-pane print engine for its printer translators
// (txt2prn, log2prn, qmrk2prn, Results2prn, Viewer2prn). Those print on the
// default printer without a dialog, or into the print file the command
// names; without a printer they say so.
#include "gui/qt/results/print_translate.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "gui/models/viewer/viewer_model.h"
#include "gui/qt/results/results_print.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/print_dialog.h"
#include "kernel/base/breakctl.h"
#include "kernel/output/commands/out_hooks_cmd.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/output.h"
#include "kernel/output/translator.h"
#include "net/viewer/text_pane.h"

namespace {

enum { ERROR_NO_PRINTER = 3, ERROR_SENDING = 4 };  // tr_error's codes

void* pane_find(int results, const char* name, int* first, int* count)
{
    text_pane* pane = nullptr;
    if (results) {
        if (qt_results_view* v = qt_results()) pane = v->pane();
    } else {
        viewer_pane* vp = name && name[0] ? gui_find_viewer_pane(name) : gui_viewer_active_pane();
        if (vp && vp->view) pane = &vp->pane;
    }
    if (!pane) return nullptr;
    *first = gui_pane_lowest(pane);
    *count = pane->line_count;
    return pane;
}

const line_record* pane_line(void* pane, int index)
{
    return gui_pane_record(static_cast<text_pane*>(pane), index);
}

// The translator's print settings as a print job's record: its switches,
// texts, margins and colour schemes (those without schemes print in the
// monochrome one).
print_scheme job_record(const translator_settings* s)
{
    print_scheme rec;
    gui_print_scheme_init(&rec);
    rec.do_logo = s->logo != 0;
    rec.do_header = s->header != 0;
    rec.do_lines = s->cmdnumber != 0;
    rec.header = s->headertext;
    rec.name = s->user;
    rec.project = s->projecttext;
    rec.left_inches = s->lmargin;
    rec.right_inches = s->rmargin;
    rec.top_inches = s->tmargin;
    rec.bottom_inches = s->bmargin;
    for (int n = 0; n < PRINT_SCHEMES && n < TR_SCHEMES; n++)
        for (int slot = 0; slot < PANE_SLOTS && slot < TR_STYLES; slot++) {
            const tr_style_entry& e = s->schemes[n].e[slot];
            scheme_style& st = rec.schemes[n][slot];
            st.red = e.red, st.green = e.green, st.blue = e.blue;
            st.bold = e.bold != 0, st.underline = e.underline != 0;
        }
    rec.scheme = s->has_schemes && s->scheme >= 0 && s->scheme < PRINT_SCHEMES ? s->scheme : 0;
    return rec;
}

int print_error(int code)
{
    out_msg_class = OUT_ERROR;
    return tr_error(code);
}

int print_text(const translator_settings* s, void* pane, int in, int plain)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Orvex output"));
    if (s->print_file[0]) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromUtf8(s->print_file));
    } else {
        const QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (def.isNull()) return print_error(ERROR_NO_PRINTER);
        printer.setPrinterName(def.printerName());
    }
    if (!qt_print_can_print(&printer)) return print_error(ERROR_NO_PRINTER);
    print_scheme rec = job_record(s);
    const int points = s->fontsize > 0 ? s->fontsize : QT_PRINT_POINTS;
    // A print file that cannot be written is told as every writer tells
    // it, in the Results with its code: a do-file goes on (no box waits).
    const int rc = pane ? qt_print_pane_job(static_cast<text_pane*>(pane), &printer, &rec, false,
                                            nullptr, points, QT_PRINT_RESULTS)
                        : qt_print_file_job(in, plain != 0, &printer, &rec, points, QT_PRINT_RESULTS);
    if (g_break.pending) return g_break.pending;
    if (rc > 1) return rc;  // told already
    return rc ? print_error(ERROR_SENDING) : 0;
}

}  // namespace

void qt_print_translate_install()
{
    g_out_cmd_hooks.tr_pane_find = pane_find;
    g_out_cmd_hooks.tr_pane_line = pane_line;
    g_out_cmd_hooks.tr_print = print_text;
}
