// The reader of menu-definition files.
//
// Each line is one form: a comment (empty, or `*` first), a separator (a run
// of dashes), an item (caption and action), a submenu (caption, an optional
// tag and `{`), the `}` ending a block, an `#if` block for one system, or an
// `#include`. `#if UNIX` blocks are the ones used here; the blocks of the
// other systems are read, so that their syntax errors are still reported, and
// add nothing.
#include "gui/models/menus/mnu_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "gui/models/menus/user_menu.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/tokenizer.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/textfile.h"

namespace {

const char kMnuSeps[] = " \"`*{}[]";
const char kMainName[] = "orvex12";
const char kUsedSystem[] = "UNIX";

// The top-level tags that name the program's own popups.
const char* const kTopTags[] = {"qvData", "qvGraphics", "qvStatistics",
                                "qvUser", "qvImport",   "qvExport"};

enum { MNU_GO_ON = 0, MNU_END_BLOCK = 1, MNU_STOP = 2 };

struct mnu_loader {
    mnu_report_fn report;   // where message boxes go
    bool shown = false;     // the first ending or line report has been shown
    bool open_shown = false;  // an include's "could not open" has been shown
    bool failed = false;    // an error was reported
    int level = 0;          // include depth (the outermost file is 1)
};

struct mnu_reader {
    text_file tf{};
    std::string name;  // file name for reports
    int line = 0;      // line number
};

void box(mnu_loader& L, const std::string& text)
{
    if (L.report) {
        L.report(text.c_str());
        return;
    }
    gui_task task{};
    task.title = "Orvex";
    task.content = text.c_str();
    task.buttons = GUI_BTN_OK;
    task.icon = GUI_ICON_ERROR;
    gui_task_dialog(&task);
}

// A report about a line: the file, the line number and the message; only the
// first of a load is shown.
void line_report(mnu_loader& L, const mnu_reader& R, const char* message)
{
    L.failed = true;
    if (L.shown) return;
    L.shown = true;
    box(L, R.name + "\nline " + std::to_string(R.line) + "\n" + message);
}

std::vector<std::string> split_line(const char* text)
{
    std::vector<std::string> tokens;
    tok_state ts{};
    ts.pos = text;
    for (;;) {
        const char* t = tok_next(&ts, kMnuSeps);
        if (!t[0]) break;
        tokens.push_back(t);
    }
    return tokens;
}

const char* plain(const std::string& t)
{
    return t[0] == '"' ? t.c_str() + 1 : t.c_str();
}

// A caption or tag: reported and cut when it has 80 or more characters.
std::string cut_text(mnu_loader& L, const mnu_reader& R, const std::string& token,
                     const char* message)
{
    std::string text = plain(token);
    if (text.size() > MNU_DESC_MAX) {
        line_report(L, R, message);
        text.resize(MNU_DESC_MAX);
    }
    return text;
}

int parse_block(mnu_loader& L, mnu_reader& R, void* menu, bool active, bool outermost);

// Opens a file found along the ado-path: 0, 1 not found, 2 could not open.
int open_found(const char* base, mnu_reader& R, std::string* path)
{
    char found[FILE_NAME_BYTES];
    if (!path_find_on_adopath(found, base, "mnu", 1)) return 1;
    *path = found;
    int fd = file_open(found, fo_text | fo_quiet);
    if (fd < 0) return 2;
    file_text_init(&R.tf, fd, TEXT_MODE_READ);
    return 0;
}

int do_include(mnu_loader& L, mnu_reader& R, const std::vector<std::string>& tok, void* menu,
               bool active)
{
    size_t i = 1;
    bool bracketed = tok.size() > 1 && tok[1] == "[";
    if (bracketed) i++;
    if (i >= tok.size()) {
        line_report(L, R, "syntax error");
        return MNU_STOP;
    }
    std::string file = plain(tok[i++]);
    if (bracketed) {
        if (i >= tok.size() || tok[i] != "]") {
            line_report(L, R, "syntax error");
            return MNU_STOP;
        }
        i++;
    }
    if (i < tok.size()) {
        line_report(L, R, "syntax error");
        return MNU_STOP;
    }
    if (file.size() > MNU_INCLUDE_NAME_MAX) line_report(L, R, "include filename too long");
    if (L.level + 1 > MNU_INCLUDE_LEVELS) {
        line_report(L, R, "too may #includes");
        return MNU_STOP;
    }
    if (!active) return MNU_GO_ON;
    mnu_reader inner;
    inner.name = file + ".mnu";
    std::string path;
    int got = open_found(file.c_str(), inner, &path);
    if (got == 1) {
        if (!bracketed) {
            L.failed = true;
            box(L, "file\n" + inner.name + "\nnot found");
        }
        return MNU_GO_ON;
    }
    if (got == 2) {
        L.failed = true;
        if (!L.open_shown) box(L, "could not open\n" + path);
        L.open_shown = true;
        return MNU_GO_ON;
    }
    L.level++;
    int rc = parse_block(L, inner, menu, active, true);
    L.level--;
    file_text_close(&inner.tf);
    return rc == MNU_STOP ? MNU_STOP : MNU_GO_ON;
}

// One line of a block.
int parse_line(mnu_loader& L, mnu_reader& R, const char* text, void* menu, bool active,
               bool outermost)
{
    std::vector<std::string> tok = split_line(text);
    if (tok.empty() || tok[0] == "*") return MNU_GO_ON;
    const std::string& first = tok[0];

    if (first == "}") {
        if (tok.size() > 1) {
            line_report(L, R, "syntax error");
            return MNU_STOP;
        }
        if (outermost) {
            line_report(L, R, "unmatched braces");
            return MNU_STOP;
        }
        return MNU_END_BLOCK;
    }
    if (first.size() >= 2 && first[0] == '-' && first[1] == '-') {
        if (first.find_first_not_of('-') != std::string::npos || tok.size() > 1) {
            line_report(L, R, "syntax error");
            return MNU_STOP;
        }
        if (active && menu && g_umenu_view.append_separator) g_umenu_view.append_separator(menu);
        return MNU_GO_ON;
    }
    if (first == "#if") {
        if (tok.size() != 3 || tok[2] != "{" ||
            (tok[1] != "MACINTOSH" && tok[1] != "UNIX" && tok[1] != "WINDOWS")) {
            line_report(L, R, "syntax error");
            return MNU_STOP;
        }
        int rc = parse_block(L, R, menu, active && tok[1] == kUsedSystem, false);
        return rc == MNU_STOP ? MNU_STOP : MNU_GO_ON;
    }
    if (first == "#include") return do_include(L, R, tok, menu, active);

    bool submenu = false;
    for (const std::string& t : tok)
        if (t == "{") submenu = true;
    if (submenu) {
        std::string desc = cut_text(L, R, tok[0], "description too long");
        size_t i = 1;
        std::string tag;
        if (i < tok.size() && tok[i] != "{") tag = cut_text(L, R, tok[i++], "tag too long");
        bool good = i < tok.size() && tok[i] == "{" && i + 1 == tok.size();
        if (!good) line_report(L, R, "syntax error");
        void* inner = nullptr;
        bool inner_active = active && good;
        if (inner_active) {
            if (menu) {
                inner = umenu_add_popup(menu, tag.c_str(), desc.c_str());
            } else {
                bool known = false;
                for (const char* t : kTopTags) known = known || tag == t;
                inner = known ? umenu_named(tag.c_str()) : nullptr;
                if (!known) {
                    line_report(L, R, "addmenu failed");
                    inner_active = false;
                }
            }
        }
        int rc = parse_block(L, R, inner, inner_active, false);
        return rc == MNU_STOP ? MNU_STOP : MNU_GO_ON;
    }

    if (tok.size() != 2) {
        line_report(L, R, "syntax error");
        return MNU_STOP;
    }
    std::string desc = cut_text(L, R, tok[0], "description too long");
    std::string action = plain(tok[1]);
    if (action.size() > MNU_ACTION_MAX) {
        line_report(L, R, "action too long");
        action.resize(MNU_ACTION_MAX);
    }
    if (active) umenu_add_item(action.c_str(), desc.c_str(), menu);
    return MNU_GO_ON;
}

// Reads lines up to the end of the file or the `}` of the block.
int parse_block(mnu_loader& L, mnu_reader& R, void* menu, bool active, bool outermost)
{
    char buf[MNU_LINE_MAX + 2];
    for (;;) {
        int n = file_read_line_max(&R.tf, (int)sizeof buf, buf);
        if (n == 0) return MNU_GO_ON;  // the end closes every open block
        R.line++;
        if (n < 0) {
            L.failed = true;
            box(L, R.name + "\nI/O error");
            return MNU_STOP;
        }
        if (buf[n - 1] != '\n') {
            line_report(L, R, "line too long");
            return MNU_STOP;
        }
        buf[n - 1] = '\0';
        for (char* p = buf; *p; p++)
            if (*p == '\t') *p = ' ';
        int rc = parse_line(L, R, buf, menu, active, outermost);
        if (rc != MNU_GO_ON) return rc;
    }
}

int load_opened(mnu_loader& L, mnu_reader& R)
{
    L.level = 1;
    int rc = parse_block(L, R, nullptr, true, true);
    file_text_close(&R.tf);
    (void)rc;
    return L.failed ? 1 : 0;
}

}  // namespace

int mnu_load(mnu_report_fn report)
{
    mnu_loader L;
    L.report = report;
    mnu_reader R;
    R.name = std::string(kMainName) + ".mnu";
    std::string path;
    int got = open_found(kMainName, R, &path);
    // No definition file: the menus it fills stay empty, and nothing is said.
    // The file belongs to the library beside the program, which Orvex does
    // not ship, so its absence is the state of every fresh install; a box
    // saying so came after the toolbar's Customize and at no other build of
    // the bar. A file that is there and cannot be opened is still told.
    if (got == 1) return 0;
    if (got == 2) {
        box(L, "could not open\n" + path);
        return 1;
    }
    return load_opened(L, R);
}
