// Scripted dialogs and the file dialogs of the window command.
#include "gui/models/menus/script_dialog.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/macro.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

// Turns the text of dialog commands into a table of controls, shows that table as a modal window,
// and opens file dialogs. Control commands fill the table one line at a time, then the dialog
// command checks its title and box and hands over to the window through the hooks in
// `g_sdlg_view`. While the window runs it reads the table by index and reports clicks and edits
// back here. User input lives in macros, not in the table, so a button's command line can read and
// change it. The table is emptied when the dialog ends, so controls must be defined again before
// the next one.
sdlg_view g_sdlg_view;

namespace {

const char kSeps[] = " ";
const int kCentre = -100000;  // x or y given as "."

// The button fields are indexes into `ctl`, with -1 for none, so they must be reset whenever the
// table is cleared. The position fields outlive a dialog because the next one may reuse them.
struct sdlg_state {
    std::vector<sdlg_control> ctl;  // the control table
    int def = -1, help = -1, esc = -1;  // the default, help and escape buttons
    bool up = false;                // a dialog window is on the screen
    bool centre = true;             // the next "." position centres (the first dialog)
    int last_x = 0, last_y = 0;     // the last dialog's position
    int last_rc = 0;                // the code of the last button action
};
sdlg_state g_sd;

// Tokens keep their opening quote so that callers can tell quoted text from a bare word; this
// steps over it.
const char* plain(const char* t)
{
    return t[0] == '"' ? t + 1 : t;
}

// Labels and names as stored: no quotes, no single ampersands, 39 characters.
std::string clean(const char* text)
{
    // The limit counts kept characters, so dropped quotes and ampersands use up none of it. `Save
    // && E&xit` is stored as `Save & Exit`.
    std::string out;
    for (const char* p = plain(text); *p && out.size() < SDLG_TEXT_MAX; p++) {
        if (*p == '"') continue;
        if (*p == '&') {
            if (p[1] == '&') {
                out += '&';
                p++;
            }
            continue;
        }
        out += *p;
    }
    return out;
}

// Returns the code it is given, so that a caller can print and fail in one statement. The output
// class goes back to OUT_RESULT, whatever it was before.
int print_line(int cls, const std::string& text, int rc)
{
    out_msg_class = cls;
    out_print_text(text.c_str());
    out_newline();
    out_msg_class = OUT_RESULT;
    return rc;
}

// Reads words from text it does not own: the string behind `ts.pos` must outlive the reader.
// `take` gives an empty string at the end of the line, and `end` refuses any word left over.
struct reader {
    tok_state ts{};
    std::string take() { return tok_next(&ts, kSeps); }
    int end()
    {
        std::string w = take();
        return w.empty() ? 0 : rc_not_allowed(plain(w.c_str()));
    }
};

// An integer token: 0; missing 198; else "token not found" and 111.
int read_int(reader& r, int* out)
{
    std::string t = r.take();
    if (t.empty()) return rc_message(RC_SYNTAX);
    // A quoted number is refused like any other word, and `*out` is left untouched on failure.
    if (t[0] == '"' || parse_is_integer(t.c_str()) != NUM_SHAPE_OK)
        return print_line(OUT_ERROR, std::string(plain(t.c_str())) + " not found", RC_NOT_FOUND);
    *out = atoi(t.c_str());
    return 0;
}

int read_box(reader& r, sdlg_control* c)
{
    if (int rc = read_int(r, &c->x)) return rc;
    if (int rc = read_int(r, &c->y)) return rc;
    if (int rc = read_int(r, &c->w)) return rc;
    return read_int(r, &c->h);
}

// A macro name: up to its first blank, at most 32 characters, a valid name.
int read_name(reader& r, std::string* out)
{
    std::string t = r.take();
    if (t.empty()) return rc_message(RC_SYNTAX);
    // Cleaning comes first, so quotes and ampersands are gone before the name is cut and checked.
    std::string name = clean(t.c_str());
    size_t blank = name.find(' ');
    if (blank != std::string::npos) name.resize(blank);
    if (name.size() > NAME_MAX_LEN) name.resize(NAME_MAX_LEN);
    if (int rc = name_check(name.c_str(), 1)) return rc;
    *out = name;
    return 0;
}

int read_label(reader& r, std::string* out)
{
    std::string t = r.take();
    // The test is on the raw token, so a label that cleans to nothing, such as a lone `&`, is
    // accepted.
    if (t.empty()) return rc_message(RC_SYNTAX);
    *out = clean(t.c_str());
    return 0;
}

int already(const char* word)
{
    return print_line(OUT_ERROR, std::string(word) + " already defined", 110);
}

// The button flags arrive as arguments and are recorded only here, together with the control, so a
// line rejected halfway leaves the table and the button indexes as they were.
int add_control(const sdlg_control& c, int def, int help, int esc)
{
    int index = (int)g_sd.ctl.size();
    g_sd.ctl.push_back(c);
    if (def) g_sd.def = index;
    if (help) g_sd.help = index;
    if (esc) g_sd.esc = index;
    return 0;
}

// An undefined macro and an empty one both read as "".
std::string macro_text(const std::string& name)
{
    const char* v = name.empty() ? nullptr : macro_find(name.c_str());
    std::string s = v ? v : "";
    if (s.size() > SDLG_VALUE_MAX) s.resize(SDLG_VALUE_MAX);
    return s;
}

// The radio group holding control i: its first and last indexes.
void radio_group(int i, int* first, int* last)
{
    // Walks out from `i` in both directions, stopping at the begin and end controls or at the
    // edges of the table. With a begin at 2, a radio at 3 and an end at 4, any of the three gives
    // 2 and 4.
    int a = i;
    while (a > 0 && g_sd.ctl[(size_t)a].kind != SDLG_RADBEGIN) a--;
    int b = i;
    while (b + 1 < (int)g_sd.ctl.size() && g_sd.ctl[(size_t)b].kind != SDLG_RADEND) b++;
    *first = a;
    *last = b;
}

// Parses one whole control into a local record and stores it last, so an error anywhere adds
// nothing.
int parse_control(reader& r)
{
    std::string kind = r.take();
    if (kind.empty()) return rc_message(RC_SYNTAX);
    const char* k = kind.c_str();
    if (name_abbrev_match(k, "clear", 5)) {
        // Extra words are refused before anything is cleared.
        if (int rc = r.end()) return rc;
        g_sd.ctl.clear();
        g_sd.def = g_sd.help = g_sd.esc = -1;
        return 0;
    }
    sdlg_control c{};
    int def = 0, help = 0, esc = 0;
    if (name_abbrev_match(k, "check", 5) || name_abbrev_match(k, "radbegin", 8) ||
        name_abbrev_match(k, "radio", 5) || name_abbrev_match(k, "radend", 6)) {
        // Of the four words accepted here, only `check` has an h as its second letter.
        c.kind = k[1] == 'h' ? SDLG_CHECK : name_abbrev_match(k, "radbegin", 8) ? SDLG_RADBEGIN
                 : name_abbrev_match(k, "radend", 6)                           ? SDLG_RADEND
                                                                                : SDLG_RADIO;
        if (c.kind == SDLG_RADBEGIN || c.kind == SDLG_RADEND) c.extra |= SDLG_X_GROUP;
        if (int rc = read_label(r, &c.text)) return rc;
        if (int rc = read_box(r, &c)) return rc;
        if (int rc = read_name(r, &c.macro)) return rc;
        std::string side = r.take();
        // Text on the right is the default, so `right` is accepted but sets no flag.
        if (side == "left") c.extra |= SDLG_X_LEFTTEXT;
        else if (!side.empty() && side != "right") return rc_not_allowed(plain(side.c_str()));
        if (!side.empty())
            if (int rc = r.end()) return rc;
    } else if (name_abbrev_match(k, "button", 6)) {
        c.kind = SDLG_BUTTON;
        if (int rc = read_label(r, &c.text)) return rc;
        if (int rc = read_box(r, &c)) return rc;
        if (int rc = read_name(r, &c.macro)) return rc;
        for (std::string w = r.take(); !w.empty(); w = r.take()) {
            if (name_abbrev_match(w.c_str(), "default", 7)) {
                // Two tests are needed: the table knows the earlier buttons, while the local flag
                // catches the word given twice on this line.
                if (g_sd.def >= 0 || def) return already("default");
                def = 1;
                c.extra |= SDLG_X_DEFAULT;
            } else if (name_abbrev_match(w.c_str(), "help", 4)) {
                if (g_sd.help >= 0 || help) return already("help");
                help = 1;
            } else if (name_abbrev_match(w.c_str(), "escape", 6)) {
                if (g_sd.esc >= 0 || esc) return already("escape");
                esc = 1;
            } else {
                return rc_not_allowed(plain(w.c_str()));
            }
        }
    } else if (kind == "mcombo" || kind == "msimple" || kind == "scombo" || kind == "ssimple") {
        c.kind = kind == "mcombo" ? SDLG_MCOMBO : kind == "msimple" ? SDLG_MSIMPLE
                 : kind == "scombo" ? SDLG_SCOMBO : SDLG_SSIMPLE;
        // For the combo kinds `extra` holds the character that separates list items, a blank
        // unless `parse()` names another.
        c.extra = ' ';
        // Here `text` is not a label but the name of the macro that holds the list.
        if (int rc = read_name(r, &c.text)) return rc;
        if (int rc = read_box(r, &c)) return rc;
        if (int rc = read_name(r, &c.macro)) return rc;
        std::string opt = r.take();
        if (!opt.empty()) {
            // `parse(|)` has exactly eight characters: six up to the parenthesis, the separator at
            // index 6 and the closing parenthesis at 7.
            if (opt.size() != 8 || opt.compare(0, 6, "parse(") != 0 || opt[7] != ')')
                return rc_not_allowed(plain(opt.c_str()));
            // The cast keeps bytes above 127 from turning negative in the int; `sdlg_combo_items`
            // casts back to char before comparing.
            c.extra = (unsigned char)opt[6];
            if (int rc = r.end()) return rc;
        }
    } else if (name_abbrev_match(k, "edit", 4)) {
        c.kind = SDLG_EDIT;
        if (int rc = read_box(r, &c)) return rc;
        if (int rc = read_name(r, &c.macro)) return rc;
        // The options may come in either order; `maxlen` takes the next word as its number.
        for (std::string w = r.take(); !w.empty(); w = r.take()) {
            if (name_abbrev_match(w.c_str(), "maxlen", 6)) {
                if (int rc = read_int(r, &c.extra)) return rc;
            } else if (w == "password") {
                c.kind = SDLG_PASSWORD;
            } else {
                return rc_not_allowed(plain(w.c_str()));
            }
        }
    } else if (name_abbrev_match(k, "static", 6)) {
        c.kind = SDLG_STATIC;
        // Unlike the other kinds, the macro name comes before the box.
        if (int rc = read_name(r, &c.macro)) return rc;
        if (int rc = read_box(r, &c)) return rc;
        std::string style = r.take();
        if (!style.empty()) {
            struct st {
                const char* word;
                int code;
            };
            const st styles[] = {{"left", SDLG_ST_LEFT},           {"right", SDLG_ST_RIGHT},
                                 {"center", SDLG_ST_CENTER},       {"fill", SDLG_ST_FILL},
                                 {"blackframe", SDLG_ST_BLACKFRAME}, {"grayframe", SDLG_ST_GRAYFRAME},
                                 {"whiteframe", SDLG_ST_WHITEFRAME}};
            bool found = false;
            for (const st& s : styles)
                if (style == s.word) {
                    c.extra = s.code;
                    found = true;
                }
            if (!found) return rc_not_allowed(plain(style.c_str()));
            if (int rc = r.end()) return rc;
        }
    } else {
        return rc_not_allowed(plain(k));
    }
    // Checked after parsing, so a bad line reports its own error even when the table is full.
    if ((int)g_sd.ctl.size() >= SDLG_MAX_CONTROLS)
        return print_line(OUT_ERROR, "too many dialog controls", 1000);
    return add_control(c, def, help, esc);
}

}  // namespace

int sdlg_control_cmd(const char* args)
{
    // The window refers to controls by index, so the table must not change while it is up.
    if (g_sd.up)
        return print_line(OUT_ERROR, "You cannot define dialog controls while a dialog is on the screen",
                          RC_SYNTAX);
    std::string text = args ? args : "";
    reader r;
    r.ts.pos = text.c_str();
    return parse_control(r);
}

int sdlg_dialog_cmd(const char* args)
{
    std::string text = args ? args : "";
    reader r;
    r.ts.pos = text.c_str();
    std::string first = r.take();
    // The quote decides: a quoted "update" is a title, a bare one asks the open dialog to refresh.
    if (first[0] != '"' && !first.empty() && name_abbrev_match(first.c_str(), "update", 6)) {
        if (int rc = r.end()) return rc;
        if (!g_sd.up) return print_line(OUT_INPUT, "There is no dialog to update.", 651);
        if (g_sdlg_view.update) g_sdlg_view.update();
        return 0;
    }
    if (g_sd.up) return print_line(OUT_ERROR, "There is already a dialog on the screen", RC_SYNTAX);
    if (first.empty())
        return print_line(OUT_ERROR, "You must specify a title for the dialog", RC_SYNTAX);
    // The first character is taken as the opening quote.
    std::string title = first.substr(1);
    if (title.size() > SDLG_TITLE_MAX) title.resize(SDLG_TITLE_MAX);
    int xy[2];
    for (int& v : xy) {
        std::string t = r.take();
        if (t == ".") {
            v = kCentre;
            continue;
        }
        // Puts the word back so that `read_int` reads it and reports a missing or bad number
        // itself.
        tok_unget(&r.ts);
        if (int rc = read_int(r, &v)) return rc;
    }
    int w = 0, h = 0;
    if (int rc = read_int(r, &w)) return rc;
    if (int rc = read_int(r, &h)) return rc;
    if (int rc = r.end()) return rc;

    int bx = 8, by = 16, main_w = 0, main_h = 0;
    if (g_sdlg_view.base_units) g_sdlg_view.base_units(&bx, &by);
    if (g_sdlg_view.main_size) g_sdlg_view.main_size(&main_w, &main_h);
    // The pixel size serves only to centre; the window gets `w` and `h` unconverted. With the
    // fallback units 8 and 16, a 100 by 50 dialog counts as 160 by 100 pixels.
    int w_px = w * bx / 5, h_px = h * by / 8;
    int x = xy[0], y = xy[1];
    // Each coordinate is resolved on its own. In a main window 1000 pixels wide, a first dialog of
    // 160 lands at 420; a later "." repeats the last position.
    if (x == kCentre) x = g_sd.centre ? (main_w - w_px) / 2 : g_sd.last_x;
    if (y == kCentre) y = g_sd.centre ? (main_h - h_px) / 2 : g_sd.last_y;
    // Catches a dialog larger than the main window, and a main size left at 0 because no hook gave
    // one.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    g_sd.centre = false;
    g_sd.last_x = x;
    g_sd.last_y = y;
    // Cleared so that a dialog closed without a button returns 0 and not the previous dialog's
    // code.
    g_sd.last_rc = 0;
    g_sd.up = true;
    // The poll routine pumps nothing while the dialog's own loop runs.
    // The Command window is hidden while the dialog is up.
    int saved_lock = g_gui_poll.modal_lock;
    g_gui_poll.modal_lock = 2;
    gui_cmdwin_show(0);
    if (g_sdlg_view.run) g_sdlg_view.run(title.c_str(), x, y, w, h);
    gui_cmdwin_show(1);
    // The earlier value is put back, not 0, so a lock already held by a caller stays in force.
    g_gui_poll.modal_lock = saved_lock;
    g_sd.up = false;
    g_sd.ctl.clear();
    g_sd.def = g_sd.help = g_sd.esc = -1;

    // Results are set after the run because the buttons' command lines may have left their own. By
    // now `sdlg_closed` may have replaced the position chosen above.
    res_clear_r();
    res_set_r_scalar(g_sd.last_x < 0 ? 0 : g_sd.last_x, "x", RES_VISIBLE);
    res_set_r_scalar(g_sd.last_y < 0 ? 0 : g_sd.last_y, "y", RES_VISIBLE);
    return g_sd.last_rc;
}

int sdlg_file_cmd(int save, const char* args)
{
    std::string text = args ? args : "";
    reader r;
    r.ts.pos = text.c_str();
    std::string name;
    if (int rc = read_name(r, &name)) return rc;
    std::string title = r.take();
    if (title.empty()) return rc_message(RC_SYNTAX);
    std::string filter = r.take();
    if (filter.empty()) return rc_message(RC_SYNTAX);
    std::string ext = plain(r.take().c_str());
    if (ext.size() > NAME_MAX_LEN) ext.resize(NAME_MAX_LEN);
    if (int rc = r.end()) return rc;
    title = plain(title.c_str());
    if (title.size() > 498) title.resize(498);

    // "description|pattern|description|pattern..."
    std::vector<std::string> filters;
    std::string f = plain(filter.c_str()), piece;
    // An empty piece between two bars is kept, so descriptions and patterns stay paired; a
    // trailing bar adds none. `Text|*.txt|All|*` gives four entries.
    for (char ch : f) {
        if (ch == '|') {
            filters.push_back(piece);
            piece.clear();
        } else {
            piece += ch;
        }
    }
    if (!piece.empty()) filters.push_back(piece);

    // Kept outside `g_sd`, so `sdlg_reset` does not forget it.
    static std::string last_dir;  // where the last of these dialogs ended
    std::string initial = macro_text(name), path, dir = last_dir;
    bool ok = g_sdlg_view.file_dialog &&
              g_sdlg_view.file_dialog(save, title.c_str(), filters, ext.c_str(), initial.c_str(),
                                      &dir, &path);
    // Remembered even when the user cancels, as long as the dialog reported a directory.
    if (!dir.empty()) last_dir = dir;
    if (!ok) {
        // Dropping the macro keeps its old value, offered as the initial name, from being taken
        // for a choice. With no file dialog hook the command ends the same way.
        macro_drop(name.c_str());
        return SDLG_CANCELLED;
    }
    macro_set(name.c_str(), path.c_str());
    return 0;
}

int sdlg_count()
{
    return (int)g_sd.ctl.size();
}

const sdlg_control* sdlg_at(int i)
{
    // The pointer goes into the table and is valid only until a control is added or the table is
    // cleared.
    return i >= 0 && i < (int)g_sd.ctl.size() ? &g_sd.ctl[(size_t)i] : nullptr;
}

int sdlg_default_button()
{
    return g_sd.def;
}

int sdlg_help_button()
{
    return g_sd.help;
}

int sdlg_escape_button()
{
    return g_sd.esc;
}

bool sdlg_is_up()
{
    return g_sd.up;
}

void sdlg_reset()
{
    // The next dialog placed with "." is centred again, as the first one was.
    g_sd = sdlg_state{};
}

bool sdlg_check_state(int i)
{
    std::string v = macro_text(g_sd.ctl[(size_t)i].macro);
    // Only the first character counts: empty and `0` are off, and so is `01`, while other text is
    // on.
    return !v.empty() && v[0] != '0';
}

void sdlg_check_click(int i)
{
    macro_set(g_sd.ctl[(size_t)i].macro.c_str(), sdlg_check_state(i) ? "0" : "1");
}

// Makes the group's macro hold a usable choice before the buttons are drawn. The macro is that of
// the begin control, and choices count from 1. In a group of three, `7` becomes 3, while empty or
// non-numeric text becomes 1; the result is written back.
int sdlg_radio_init(int first)
{
    int a, b;
    radio_group(first, &a, &b);
    const std::string& name = g_sd.ctl[(size_t)a].macro;
    std::string v = macro_text(name);
    size_t s = v.find_first_not_of(' ');
    v = s == std::string::npos ? "" : v.substr(s);
    int n = b - a + 1;
    int pick = 1;
    if (!v.empty() && parse_is_integer(v.c_str()) == NUM_SHAPE_OK) pick = atoi(v.c_str());
    if (pick < 1) pick = 1;
    if (pick > n) pick = n;
    macro_set(name.c_str(), std::to_string(pick).c_str());
    return pick;
}

void sdlg_radio_click(int i)
{
    int a, b;
    radio_group(i, &a, &b);
    // With the group starting at 2, a click on control 4 stores 3.
    macro_set(g_sd.ctl[(size_t)a].macro.c_str(), std::to_string(i - a + 1).c_str());
}

std::string sdlg_value(int i)
{
    return macro_text(g_sd.ctl[(size_t)i].macro);
}

std::vector<std::string> sdlg_combo_items(int i)
{
    const sdlg_control& c = g_sd.ctl[(size_t)i];
    std::string list = macro_text(c.text);
    std::vector<std::string> items;
    if (list.empty()) return items;
    std::string piece;
    for (char ch : list) {
        // Two separators in a row give an empty item: with `|`, the list `a||b` has three items.
        if (ch == (char)c.extra) {
            items.push_back(piece);
            piece.clear();
        } else {
            piece += ch;
        }
    }
    if (!piece.empty()) items.push_back(piece);  // a trailing separator adds none
    return items;
}

std::string sdlg_combo_set(int i, const std::string& text, int chosen)
{
    const sdlg_control& c = g_sd.ctl[(size_t)i];
    std::string value = text;
    // In the two m kinds a pick from the list is added to what is there: `x` then `y` gives `x y`,
    // and picking `x` again while the value is just `x` changes nothing. Typed text replaces the
    // value.
    if (chosen && (c.kind == SDLG_MCOMBO || c.kind == SDLG_MSIMPLE)) {
        std::string old = macro_text(c.macro);
        if (!old.empty() && old != text) value = old + " " + text;
        else if (!old.empty()) value = old;
    }
    if (value.size() > SDLG_EDIT_MAX) value.resize(SDLG_EDIT_MAX);
    macro_set(c.macro.c_str(), value.c_str());
    // Returns the value as stored, after joining and cutting, so the caller can show the same
    // text.
    return value;
}

void sdlg_edit_changed(int i, const std::string& text)
{
    std::string v = text.size() > SDLG_EDIT_MAX ? text.substr(0, SDLG_EDIT_MAX) : text;
    macro_set(g_sd.ctl[(size_t)i].macro.c_str(), v.c_str());
}

int sdlg_button(int i)
{
    // The macro holds the command line to run, copied first because that command may change the
    // macro.
    std::string line = macro_text(g_sd.ctl[(size_t)i].macro);
    int rc = kern_exec_text(line.c_str());
    g_sd.last_rc = rc;
    // The command may have changed macros that the controls show, so the window refreshes before
    // any closing.
    if (g_sdlg_view.update) g_sdlg_view.update();
    // A code in the closing range ends the dialog; any other leaves it up. Either way the last
    // code becomes the dialog command's return value.
    if (rc >= SDLG_CLOSE_LOW && rc <= SDLG_CLOSE_HIGH && g_sdlg_view.close) g_sdlg_view.close();
    return rc;
}

// Must be called before the view's `run` returns, since `r(x)` and `r(y)` are set from these
// values right after it.
void sdlg_closed(int x, int y)
{
    g_sd.last_x = x;
    g_sd.last_y = y;
}
