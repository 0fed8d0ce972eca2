// Command lines of the File and Log menus and of dropped files.
#include "gui/models/menus/file_commands.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "gui/models/sem/sem_doc.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/output/logs.h"
#include "kernel/system/files/files.h"

// Builds the command lines that the File and Log menus and dropped files hand to the interpreter;
// nothing is run here, the text goes back to the caller. A path passes fcmd_name_refused and then
// fcmd_quote, mostly by way of with_name, so a name that no quoting can carry gives FCMD_REFUSED
// instead of a line. The reason for a refusal is kept in g_fcmd_env until the next refusal
// replaces it, and fcmd_refused_text reads it from there. The log commands depend on the file's
// extension and the log's state as well.
fcmd_env g_fcmd_env;

// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what lets other files link to this text and to the constants below it.
const char kFcmdRefusedText[] =
    "The file name holds the characters \"' and cannot be used in a command.";
const char kFcmdControlText[] =
    "The file name holds a line break or another control character and cannot be used in a command.";
const char kFcmdDataChangedText[] =
    "Data in memory have changed since last save. Do you want to continue and lose unsaved "
    "data?";

const fcmd_choice_dialog kFcmdLogAppend = {
    "Logapnd", "Orvex Log Options", "Log file already exists:",
    {"&View existing file (read-only)", "&Append to existing file", "&Overwrite existing file"}};

namespace {

// The first two choices match those of kLogSuspended; only the third differs, as a running log can
// be suspended and a suspended one resumed.
const fcmd_choice_dialog kLogOn = {
    "Logup1", "Orvex Log Options", "Select action for current log:",
    {"&View snapshot of log file", "&Close log file", "&Suspend log file"}};
const fcmd_choice_dialog kLogSuspended = {
    "Logup2", "Orvex Log Options", "Select action for current log:",
    {"&View snapshot of log file", "&Close log file", "&Resume suspended log file"}};

// The same numbers as the menu ids that fcmd_log_change receives, so they must change together
// with the menu.
enum { LOG_ID_CLOSE = 93, LOG_ID_SUSPEND = 94, LOG_ID_RESUME = 95 };

// Joins word, quoted path and tail: "save", a.dta and ", replace" give `save "a.dta", replace`.
// The tail brings its own comma and blank. On a refusal *cmd keeps its old content, so callers
// must look at the result first.
int with_name(const char* word, const std::string& path, const char* tail, std::string* cmd)
{
    if (fcmd_name_refused(path)) return FCMD_REFUSED;
    *cmd = std::string(word) + " " + fcmd_quote(path) + tail;
    return FCMD_OK;
}

std::string lower(std::string s)
{
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// The extension of a path, lower case, a trailing quotation mark ignored.
std::string extension_of(const std::string& path)
{
    std::string p = path;
    if (!p.empty() && p.back() == '"') p.pop_back();
    size_t slash = p.rfind('/'), dot = p.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/log" has no extension, while
    // "/a.b/log.TXT" gives ".txt", dot included.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lower(p.substr(dot));
}

}  // namespace

bool fcmd_name_refused(const std::string& name)
{
    const int why = gui_quote_check(name);
    if (why == GUI_QUOTE_OK) return false;
    // Remembers which of the two rules the name broke, for fcmd_refused_text.
    g_fcmd_env.refused = why == GUI_QUOTE_CONTROL ? kFcmdControlText : kFcmdRefusedText;
    return true;
}

const char* fcmd_refused_text()
{
    // Before the first refusal the pointer is null, and the quote message stands in for it.
    return g_fcmd_env.refused ? g_fcmd_env.refused : kFcmdRefusedText;
}

std::string fcmd_quote(const std::string& name)
{
    // Without a quoting function the name is wrapped as it is, so a quotation mark inside it is
    // not taken care of here.
    if (g_fcmd_env.quote) return g_fcmd_env.quote(name);
    return "\"" + name + "\"";
}

int fcmd_use(const std::string& path, std::string* cmd)
{
    return with_name("use", path, ", clear", cmd);
}

int fcmd_save(const std::string& name, std::string* cmd)
{
    return with_name("save", name, ", replace", cmd);
}

int fcmd_save_as(const std::string& path, int filter, std::string* cmd)
{
    // Asked when the command is built, so ", replace" appears just for a file that exists at that
    // moment.
    const char* tail = file_exists(path.c_str()) ? ", replace" : "";
    return with_name(filter == 1 ? "saveold" : "save", path, tail, cmd);
}

int fcmd_do(const std::string& path, std::string* cmd)
{
    return with_name("do", path, "", cmd);
}

int fcmd_cd(const std::string& path, std::string* cmd)
{
    return with_name("cd", path, "", cmd);
}

int fcmd_insert_filename(const std::string& path, std::string* text)
{
    if (fcmd_name_refused(path)) return FCMD_REFUSED;
    *text = " " + fcmd_quote(path) + " ";
    return FCMD_OK;
}

const fcmd_choice_dialog& fcmd_log_options(int state)
{
    // Any state other than suspended gets the dialog for a running log, so a caller has to rule
    // out LOG_STATE_NONE itself.
    return state == LOG_STATE_SUSPENDED ? kLogSuspended : kLogOn;
}

int fcmd_view(const std::string& path, std::string* request)
{
    return with_name("view", path, "", request);
}

int fcmd_log_begin(const std::string& path, int filter, const std::string& option,
                   std::string* cmd)
{
    std::string p = path;
    // The extension decides whether the file name or the option text is completed. Without one,
    // the filter's own extension is added and no format option is needed.
    std::string ext = extension_of(p);
    std::string opt = option;
    if (ext.empty()) {
        p += filter == 1 ? ".log" : ".qmrk";
    } else {
        // A format is named where the extension alone would not say what the filter asked for.
        // Filter 0 with "a.txt" gives qmrk, filter 1 with "a.txt" gives text, and filter 2 leaves
        // .qmrk and .log as they are.
        const char* format = nullptr;
        if (filter == 0 && ext != ".qmrk") format = "qmrk";
        if (filter == 2 && ext != ".qmrk" && ext != ".log") format = "qmrk";
        if (filter == 1 && ext != ".log") format = "text";
        // The comma opens the option list once: an empty option becomes ", qmrk", while ", append"
        // becomes ", append qmrk".
        if (format) opt += std::string(opt.empty() ? ", " : " ") + format;
    }
    return with_name("log using", p, opt.c_str(), cmd);
}

int fcmd_log_change(int id, int state, std::string* cmd, std::string* error)
{
    // Both outputs are emptied first, because the final result is read from whether *error was
    // filled.
    cmd->clear();
    error->clear();
    switch (id) {
    case LOG_ID_CLOSE:
        if (state == LOG_STATE_NONE) *error = "There is no log to close";
        else *cmd = "log close";
        break;
    case LOG_ID_SUSPEND:
        if (state == LOG_STATE_NONE) *error = "There is no log to suspend";
        else if (state == LOG_STATE_SUSPENDED) *error = "Logging is already suspended";
        else *cmd = "log off";
        break;
    case LOG_ID_RESUME:
        if (state == LOG_STATE_NONE) *error = "There is no log to resume";
        else if (state == LOG_STATE_ON) *error = "Logging is not suspended";
        else *cmd = "log on";
        break;
    default:
        // An unknown id fails with both texts empty, so there is no message to show for it.
        return FCMD_ERROR;
    }
    return error->empty() ? FCMD_OK : FCMD_ERROR;
}

int fcmd_translate(const std::string& in, const std::string& out, int linesize, std::string* cmd,
                   std::string* error, int* field)
{
    // The first field that fails is the one reported. Both limits of the line width are allowed:
    // 40 and 255 pass, 39 and 256 do not.
    error->clear();
    if (in.empty()) {
        *error = "Must specify input file";
        *field = FCMD_TRANSLATE_INPUT;
    } else if (out.empty()) {
        *error = "Must specify output file";
        *field = FCMD_TRANSLATE_OUTPUT;
    } else if (linesize < FCMD_LINESIZE_MIN || linesize > FCMD_LINESIZE_MAX) {
        *error = "Line width must be between " + std::to_string(FCMD_LINESIZE_MIN) + " and " +
                 std::to_string(FCMD_LINESIZE_MAX);
        *field = FCMD_TRANSLATE_WIDTH;
    }
    if (!error->empty()) return FCMD_ERROR;
    // A refused name leaves *error empty and *field untouched; its message comes from
    // fcmd_refused_text. The || stops at the input name, so that one's reason is kept if both are
    // bad.
    if (fcmd_name_refused(in) || fcmd_name_refused(out)) return FCMD_REFUSED;
    *cmd = "translate " + fcmd_quote(in) + " " + fcmd_quote(out) + ", replace linesize(" +
           std::to_string(linesize) + ") translator(qmrk2log)";
    return FCMD_OK;
}

std::vector<std::string> fcmd_drop(const std::vector<std::string>& paths, bool shift, bool ctrl,
                                   bool data_changed, bool (*ask)(),
                                   std::vector<std::string>* refused)
{
    std::vector<std::string> lines;
    // Each file gives at most one line. An unknown extension is passed over silently and is not
    // reported as refused.
    for (const std::string& path : paths) {
        std::string ext = extension_of(path);
        const char* word = nullptr;
        const char* tail = "";
        if (ext == ".dta") {
            word = "use";
            if (data_changed) {
                // A "no", or a missing ask, ends the whole drop, but the lines collected so far
                // are still returned. The question comes up again for each further dataset.
                if (!ask || !ask()) break;
                // Without changed data the line is a plain `use "path"`, with no ", clear".
                tail = ", clear";
            }
        } else if (ext == ".do" || ext == ".ado" || ext == ".vima") {
            // Shift with Ctrl runs the file, Shift alone does it, and Ctrl alone opens it in the
            // editor like a plain drop.
            word = shift && ctrl ? "run" : shift ? "do" : "doedit";
        } else if (ext == ".qmrk" || ext == ".qvhlp" || ext == ".txt" || ext == ".log" ||
                   ext == ".qvbcal") {
            word = shift ? "doedit" : "view";
        } else if (ext == ".gph") {
            // as the graph frame opens it: the graph takes the place of
            // one of the same name
            word = "graph use";
            tail = ", replace";
        } else if (ext == ".qvsem") {
            word = "sembuilder";
        }
        if (!word) continue;
        std::string cmd;
        if (with_name(word, path, tail, &cmd) != FCMD_OK) {
            if (refused) refused->push_back(path);
            continue;
        }
        // Noted only after the name has passed, so a refused file is not recorded as opened.
        if (ext == ".qvsem") semdoc_note_opened(path);
        lines.push_back(cmd);
    }
    return lines;
}
