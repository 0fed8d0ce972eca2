// The command lines that the File and Log menus and dropped files give the
// interpreter. Every file name is quoted by the shell's rule (the windowed
// front end sets fcmd_env.quote to gui_quote_file_name), and a name holding
// the closing compound quote `"'`, which no quoting can carry, or a line
// break or another control character, which would split the line, is refused.
#pragma once

#include <string>
#include <vector>

struct fcmd_env {
    // Quotes a file name for a command line; null: plain double quotes.
    std::string (*quote)(const std::string& name);
    const char* refused;  // the message of the name refused last (a text below)
};
extern fcmd_env g_fcmd_env;

enum { FCMD_OK = 0, FCMD_REFUSED = 1, FCMD_ERROR = 2 };

// The messages shown for a refused name: one holding "', one holding a
// control character.
extern const char kFcmdRefusedText[];
extern const char kFcmdControlText[];
// The data-changed warning of Open, New and a dropped dataset.
extern const char kFcmdDataChangedText[];

// True when no quoting can carry the name into a command line; the message
// for it is then fcmd_refused_text().
bool fcmd_name_refused(const std::string& name);
const char* fcmd_refused_text();
// The quoted name (the caller has checked it is not refused).
std::string fcmd_quote(const std::string& name);

// File > Open: `use "path", clear`.
int fcmd_use(const std::string& path, std::string* cmd);
// File > Save: `save "name", replace`.
int fcmd_save(const std::string& name, std::string* cmd);
// File > Save As: `save` (filter 0) or `saveold` (filter 1) and the path,
// with `, replace` when the file exists.
int fcmd_save_as(const std::string& path, int filter, std::string* cmd);
// File > Do: `do "path"`; Change Working Directory: `cd "path"`.
int fcmd_do(const std::string& path, std::string* cmd);
int fcmd_cd(const std::string& path, std::string* cmd);
// File > Filename...: the text typed into the Command window, a blank, the
// quoted path and a blank.
int fcmd_insert_filename(const std::string& path, std::string* text);

// Log > Begin: the chosen path, the filter (0 formatted log, 1 log, 2 all
// files) and the option text for an existing file (", append", ", replace"
// or empty).
int fcmd_log_begin(const std::string& path, int filter, const std::string& option,
                   std::string* cmd);
// The three-choice dialogs of the Log menu, the first choice preselected:
// "Logapnd" asks what Begin does with an existing file (view it, append to
// it, overwrite it); "Logup1" (log on) and "Logup2" (log suspended) ask what
// the Log toolbar button does with the open log (view a snapshot, close it,
// suspend or resume it).
struct fcmd_choice_dialog {
    const char* name;
    const char* caption;
    const char* text;
    const char* choices[3];
};
extern const fcmd_choice_dialog kFcmdLogAppend;
// Logup1 or Logup2 for the unnamed log's state (LOG_STATE_ON or _SUSPENDED).
const fcmd_choice_dialog& fcmd_log_options(int state);
// The Viewer request that shows a file: `view "path"`.
int fcmd_view(const std::string& path, std::string* request);
// Log > Close (93), Suspend (94) and Resume (95) for the unnamed log's state
// (LOG_STATE_*): FCMD_OK with the command, or FCMD_ERROR with the message.
int fcmd_log_change(int id, int state, std::string* cmd, std::string* error);
// File > Log > Translate: the fields of the Translate dialog checked ("Must
// specify input file", "Must specify output file", the line-width range):
// FCMD_ERROR with the message, which keeps the dialog open, and in *field
// the dialog's control the message is about (FCMD_TRANSLATE_*), where the
// keyboard goes for the correction; else the command.
enum { FCMD_LINESIZE_MIN = 40, FCMD_LINESIZE_MAX = 255 };
enum { FCMD_TRANSLATE_INPUT = 1001, FCMD_TRANSLATE_OUTPUT = 1002, FCMD_TRANSLATE_WIDTH = 1003 };
int fcmd_translate(const std::string& in, const std::string& out, int linesize,
                   std::string* cmd, std::string* error, int* field);

// Dropped files, in the order of the drop. For a dataset while the data have
// changed, ask() decides (false: this file and the ones after it are left).
// Refused names are skipped and reported in *refused.
std::vector<std::string> fcmd_drop(const std::vector<std::string>& paths, bool shift, bool ctrl,
                                   bool data_changed, bool (*ask)(),
                                   std::vector<std::string>* refused);
