// A graph printed from its window: the picture the printer translation draws
// (the printing flag, the printer's scheme, size and margins) placed on the
// page of the printer or PDF file chosen in the print dialog.
#include "gui/qt/graph/print_graph.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "graphics/render/gdi/gr_print.h"
#include "gui/qt/graph/graph_windows.h"
#include "gui/qt/shell/print_dialog.h"
#include "gui/qt/shell/print_file.h"
#include "kernel/base/frontend/bridge.h"

bool qt_print_graph_job(graph_device_context* c, QPrinter* printer)
{
    gr_printed_graph g;
    if (gr_print_picture(c, &g) != 0) return false;
    const gr_raster& pic = g.picture;
    if (pic.w <= 0 || pic.h <= 0 || pic.px.size() < (size_t)pic.w * (size_t)pic.h * 3) return false;
    printer->setDocName(QStringLiteral("Orvex graph"));
    qt_print_file out(printer);
    if (!out.ready()) return false;
    // the margins are the printer settings', from the paper's edge
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer)) {
        out.finish(false);
        gui_message_box(0, kQtPrintNoPrinter, 0);
        return false;
    }
    const QImage image(pic.px.data(), pic.w, pic.h, pic.w * 3, QImage::Format_RGB888);
    const double res = printer->resolution();
    painter.drawImage(QRectF(g.lmargin * res, g.tmargin * res, g.width_in * res, g.height_in * res),
                      image);
    const bool ok = painter.end();
    return out.finish(ok);
}

void qt_print_graph(graph_device_context* c, QWidget* owner)
{
    QPrinter* printer = qt_print_printer();
    const bool chosen = qt_print_dialog_run(printer, owner, [](QPrintDialog* dialog) {
        dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    });
    // the graph may have gone while the dialog showed
    if (!chosen || !qt_graph_alive(c)) return;
    if (!qt_print_graph_job(c, printer)) gui_message_box(0, "The graph could not be printed.", 0);
}
