// Printing a text pane or a file through QPrinter (a printer, or a PDF
// file): the print dialog, the Output Settings and Printer Preferences
// dialogs, and the page device that the paged text engine draws through.
#pragma once

#include <QString>

#include "net/viewer/print_scheme.h"

enum { QT_PRINT_POINTS = 10 };  // the printer font's size when a job names none

class QPrinter;
class QWidget;
struct text_pane;

// Prints a pane with the print dialog (offering "Selection" when the pane
// has one) and the Output Settings dialog; nothing when either is cancelled.
void qt_print_pane(text_pane* pane, QWidget* parent);
// The print job on a chosen printer: the selected lines only when
// selection_only and the pane has a selection, else every line held. With
// an owner the progress box "Printing" shows meanwhile, and its Cancel stops
// the lines that follow. 0, or nonzero when the printer could not be started.
int qt_print_pane_job(text_pane* pane, QPrinter* printer, print_scheme* rec, bool selection_only,
                      QWidget* progress_owner = nullptr, int point_size = QT_PRINT_POINTS);
// Prints the open file fd on the printer, read from where it stands to its
// end, as plain text or as QMRK: 0, or nonzero when a read fails, Break
// stops it or the printer cannot be started (a job to a file then leaves no
// file).
int qt_print_file_job(int fd, bool plain_text, QPrinter* printer, print_scheme* rec,
                      int point_size = QT_PRINT_POINTS);
// The dialogs: 0 on OK, -1 on Cancel (the record is then as it was).
int qt_print_settings_dialog(print_scheme* rec, QWidget* parent);
int qt_print_prefs_dialog(print_scheme* rec, QWidget* parent);
