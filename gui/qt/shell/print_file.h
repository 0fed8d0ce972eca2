// A print job that the print dialog sends to a file ("Print to File", PDF)
// is written as every file of the windows is (gui/models/shell/file_save.h):
// the printer writes a temporary file beside the chosen one, which takes the
// chosen name only when the job ended well and the file is a whole PDF
// document; otherwise the old file stays as it was and a message names the
// path: a box for a print the user started from a menu, the Results'
// message of every writer (with its return code) for a command's print
// file. A job that goes to a printer is left alone.
#pragma once

#include <string>

#include "platform/fs.h"

class QPrinter;

// How a print file that could not be written is told.
enum qt_print_report {
    QT_PRINT_BOX,      // a message box (a print the user started from a menu)
    QT_PRINT_RESULTS,  // the writers' message in the Results and its code (a command)
};

class qt_print_file {
public:
    explicit qt_print_file(QPrinter* printer, qt_print_report report = QT_PRINT_BOX);
    ~qt_print_file();
    qt_print_file(const qt_print_file&) = delete;
    qt_print_file& operator=(const qt_print_file&) = delete;
    // False when the job goes to a file whose temporary file could not be made
    // (the message has been shown): the job is not started.
    bool ready() const { return ready_; }
    // Ends the job (job_ok: the painting went through): true when the file
    // is in place or the job went to a printer.
    bool finish(bool job_ok);
    // With QT_PRINT_RESULTS, the return code of a print file told as failed
    // (603, 608, 693 or 699), else 0.
    int rc() const { return rc_; }

private:
    // Tells that the file could not be written (why: the PLAT_ERR_* class).
    void say_failed(int why);

    QPrinter* printer_;
    qt_print_report report_;
    int rc_ = 0;
    bool to_file_ = false;  // the job writes a file
    bool ready_ = true;
    bool done_ = false;
    std::string target_;    // the file the user chose
    plat_replacing file_;
};
