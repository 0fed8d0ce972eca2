// Printing a text pane or a file through QPrinter (a printer, or a PDF
// file): the print dialog, the Output Settings and Printer Preferences
// dialogs, and the page device that the paged text engine draws through.
#pragma once

#include <QString>

#include "gui/qt/shell/print_file.h"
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
// A print file that cannot be written is told as report says; with
// QT_PRINT_RESULTS the result is then the code told (603, 608, 693, 699).
int qt_print_pane_job(text_pane* pane, QPrinter* printer, print_scheme* rec, bool selection_only,
                      QWidget* progress_owner = nullptr, int point_size = QT_PRINT_POINTS,
                      qt_print_report report = QT_PRINT_BOX);
// Prints the open file fd on the printer, read from where it stands to its
// end, as plain text or as QMRK: 0, or nonzero when a read fails, Break
// stops it or the printer cannot be started (a job to a file then leaves no
// file). A print file is told as qt_print_pane_job tells it.
int qt_print_file_job(int fd, bool plain_text, QPrinter* printer, print_scheme* rec,
                      int point_size = QT_PRINT_POINTS, qt_print_report report = QT_PRINT_BOX);
// The dialogs: 0 on OK, -1 on Cancel (the record is then as it was).
int qt_print_settings_dialog(print_scheme* rec, QWidget* parent);
int qt_print_prefs_dialog(print_scheme* rec, QWidget* parent);
