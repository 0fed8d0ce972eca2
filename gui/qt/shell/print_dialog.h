// The windows' print dialog: the printer their jobs start from, and the
// dialog shown over it for the Results, the Viewers, the graphs and the
// Do-file Editors.
#pragma once

#include <functional>

class QDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

// The printer the print dialogs start from, kept for the program's life so
// that the choices of one job stay for the next. Without a printer to print
// on (no print system, or no destination in it) it prints to a PDF file,
// which the dialog offers as "Print to File (PDF)".
QPrinter* qt_print_printer();
// Shows the print dialog over printer for owner's window (null: the main
// window). That window keeps its input while the program's other windows are
// in their modal state, so the dialog's controls work; however the dialog is
// closed (Print, Cancel, Escape, its title bar), the keyboard goes back to
// the widget that had it. setup adjusts the dialog before it shows. True when
// Print was chosen and the printer can print (else "could not initialize
// printer" says so in a message box).
bool qt_print_dialog_run(QPrinter* printer, QWidget* owner,
                         const std::function<void(QPrintDialog*)>& setup = nullptr);
// The printing dialogs' window: owner's top-level window, or the main window.
QWidget* qt_print_owner_window(QWidget* owner);
// Runs dialog, owned by window, in that window's modal state: the window
// keeps its input (a dialog owned by a window the modal state disables is
// disabled with it), and afterwards the keyboard goes back to the widget
// that had it. The dialog's exec() answer.
int qt_print_modal_exec(QDialog* dialog, QWidget* window);
// Whether printer has somewhere to print: a printer of the print system, or
// a file.
bool qt_print_can_print(const QPrinter* printer);
// The message of a printer that cannot be started.
extern const char* const kQtPrintNoPrinter;
