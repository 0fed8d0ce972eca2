// The dataset commands of the File menus, shared by the main window and the
// Data Editor: New, Open, Save and Save As ask their questions and show
// their file dialogs over the owner, then give the command line. With a
// line to fill the caller submits it its own way; with none it is queued
// (echoed) at once. And the file dialog of these and the File and Log
// menus' other commands, for which tests hand in a stand-in.
#pragma once

#include <QStringList>

#include <string>

class QWidget;

// What a file dialog is asked for.
struct qt_file_request {
    bool save;            // a Save dialog (a name that need not exist), else Open
    const char* title;    // the window title
    QStringList filters;  // name filters, "Text (*.ext)", the first chosen at start
    const char* ext;      // extension added to a name typed without one, or null
    const char* accept;   // the text of the OK button, or null for the dialog's own
    bool confirm;         // a Save dialog asks before replacing an existing file
    const char* start = nullptr;  // the name it opens on (a path: in its folder), or null
};
// A stand-in for Qt's file dialog (tests): the chosen path (empty: Cancel)
// and in *filter the index of the chosen filter.
using qt_file_chooser = std::string (*)(QWidget* owner, const qt_file_request& req, int* filter);
// The chosen path (empty on Cancel) through choose, or Qt's dialog when it is
// null; *filter (when given) the chosen filter.
std::string qt_file_choose(QWidget* owner, const qt_file_request& req, int* filter = nullptr,
                           qt_file_chooser choose = nullptr);

// New: after the data-loss question (asked only when the data changed),
// `clear`. Open: the same question, then the Open dialog for datasets,
// whose OK button says "Clear Current Data and Use New Data" when the data
// changed, else "Use New Data"; `use "path", clear`. Save As: the dialog
// "Save Orvex Data File"; `save` or `saveold` (second filter), the path and
// ", replace" for an existing file. Save: with a current file name ($S_FN)
// the question "Overwrite existing file?", then `save "name", replace`;
// without one it runs Save As with no line, so that Save As queues its line.
// A name no quoting can carry is refused with a message. True when *line
// was filled (or, with a null line, the line was queued).
// The file dialogs are choose's when it is given.
bool gui_file_new_dta(QWidget* owner, std::string* line);
bool gui_file_open_dta(QWidget* owner, std::string* line, qt_file_chooser choose = nullptr);
bool gui_file_save_dta(QWidget* owner, std::string* line, qt_file_chooser choose = nullptr);
bool gui_file_save_as_dta(QWidget* owner, std::string* line, qt_file_chooser choose = nullptr);
