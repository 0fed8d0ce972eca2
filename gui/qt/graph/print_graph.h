// Printing a graph window's graph: the print dialog, then the graph drawn as
// the printer settings print it on the printer or the PDF file chosen.
#pragma once

class QPrinter;
class QWidget;
struct graph_device_context;

// Prints the complete graph of c after the print dialog owned by owner's
// window; nothing when the dialog is cancelled.
void qt_print_graph(graph_device_context* c, QWidget* owner);
// The print job of that graph on a chosen printer: true when it printed.
bool qt_print_graph_job(graph_device_context* c, QPrinter* printer);
