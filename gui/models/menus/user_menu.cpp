// The user-menu table and `window menu`.
#include "gui/models/menus/user_menu.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/interp/wintitle.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

umenu_view g_umenu_view;

namespace {

const char kMarkMenu[] = "PoPoUt";   // a menu or submenu
const char kMarkPopup[] = "PoPuP";   // a popup for track

// The program's own menus: what is appended to them goes to the User menu,
// and no new submenu takes their names.
const char* const kBuiltinNames[] = {
    "sysmenu", "qvFile", "qFile", "qvEdit", "Edit", "qvPrefs", "Prefs", "qvData",
    "qvGraphics", "qvStatistics", "qvWindow", "Window", "qvHelp", "qHelp", "qvImport",
    "qvExport"};

// The popups the menu-definition file reaches by name.
const char* const kSlotNames[] = {"qvData", "qvGraphics", "qvStatistics", "qvUser", "qvImport",
                                  "qvExport", "qvUserData", "qvUserGraphics",
                                  "qvUserStatistics", "qvFile", "qvEdit", "qvPrefs",
                                  "qvWindow", "qvHelp"};
enum { UMENU_SLOTS = sizeof kSlotNames / sizeof kSlotNames[0] };

// XEQ actions that stand for the main menu's own commands.
struct fixed_action {
    const char* action;
    int id;
};
const fixed_action kFixedActions[] = {
    {"XEQ savegr", 47},   {"XEQ use", 160},     {"XEQ save", 46},      {"XEQ saveas", 162},
    {"prgphdlg", 149},    {"XEQ printgr", 149}, {"XEQ printlog", 150}, {"XEQ printview", 150},
    {"XEQ exit", 142},    {"XEQ conhelp", 59},
};

struct umenu_state {
    std::vector<umenu_record> rec;  // the records in use
    int mark = 0;                   // count at the end of the last menu-bar build
    void* slot[UMENU_SLOTS] = {};   // the named popups
};
umenu_state g_umenu;

const char kSeps[] = " ";

bool is_menu_record(const umenu_record& r)
{
    return r.action == kMarkMenu || r.action == kMarkPopup;
}

bool is_builtin(const std::string& name)
{
    for (const char* b : kBuiltinNames)
        if (name == b) return true;
    return false;
}

// A token without its quote marker.
const char* tok_text(const char* t)
{
    return t[0] == '"' ? t + 1 : t;
}

// The caption as written: quotes removed, ampersands kept, at most 79 characters.
std::string clean_caption(const char* text)
{
    std::string out;
    for (const char* p = text; *p && out.size() < UMENU_NAME_MAX; p++)
        if (*p != '"') out += *p;
    return out;
}

int find_record(const std::string& name)
{
    for (int i = (int)g_umenu.rec.size() - 1; i >= 0; i--)
        if (g_umenu.rec[i].name == name) return i;
    return -1;
}

int print_not_found(const char* word)
{
    out_msg_class = OUT_ERROR;
    out_print_text(word);
    out_print_text(" not found");
    out_newline();
    out_msg_class = OUT_RESULT;
    return RC_NOT_FOUND;
}

int print_error(const std::string& text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text.c_str());
    out_newline();
    out_msg_class = OUT_RESULT;
    return rc;
}

void* user_menu()
{
    return umenu_named("qvUser");
}

// Finds a parent word: the User menu for `sysmenu` and for every built-in
// name; 0, or 111 after "word not found".
int find_parent(const char* word, void** menu)
{
    std::string name = umenu_clean_name(word);
    if (name_abbrev_match(word, "sysmenu", 7)) {
        *menu = user_menu();
        return 0;
    }
    int i = find_record(name);
    if (i < 0) return print_not_found(tok_text(word));
    *menu = is_builtin(name) ? user_menu() : g_umenu.rec[i].menu;
    return 0;
}

int add_record(void* menu, int id, const std::string& action, const std::string& name)
{
    int index = (int)g_umenu.rec.size();
    g_umenu.rec.push_back({menu, id < 0 ? UMENU_ID_BASE + index : id, 0, action, name});
    return index;
}

int add_submenu(void* parent, const char* word)
{
    std::string name = umenu_clean_name(word);
    if (is_builtin(name)) return 0;
    int found = find_record(name);
    if (found >= 0) {
        if (g_umenu_view.append_submenu)
            g_umenu_view.append_submenu(parent, g_umenu.rec[found].menu, name.c_str());
        return 0;
    }
    void* menu = g_umenu_view.create_menu ? g_umenu_view.create_menu(0) : nullptr;
    add_record(menu, -1, kMarkMenu, name);
    if (g_umenu_view.append_submenu)
        g_umenu_view.append_submenu(parent, menu, clean_caption(tok_text(word)).c_str());
    return 0;
}

int add_item(void* parent, const char* caption_word, const char* action_word)
{
    std::string caption = clean_caption(tok_text(caption_word));
    std::string action = tok_text(action_word);
    if (action.size() > UMENU_ACTION_MAX) action.resize(UMENU_ACTION_MAX);
    int index = (int)g_umenu.rec.size();
    int id = umenu_action_id(action.c_str(), index);
    add_record(parent, id, action, umenu_clean_name(caption_word));
    if (g_umenu_view.append_item) g_umenu_view.append_item(parent, id, caption.c_str());
    if (action.compare(0, 5, "CHECK") == 0) umenu_check(action.c_str(), index);
    return 0;
}

// ---- the subcommands ----

struct reader {
    tok_state ts{};
    const char* next() { return tok_next(&ts, kSeps); }
    // The next token copied (tokens are overwritten by the next read).
    std::string take() { return next(); }
    int end()
    {
        const char* w = next();
        return w[0] ? rc_not_allowed(tok_text(w)) : 0;
    }
};

int cmd_append(reader& r)
{
    std::string what = r.take();
    if (what.empty()) return rc_message(RC_SYNTAX);
    if (what == "submenu" || what == "popout") {
        std::string parent = r.take(), name = r.take();
        if (parent.empty() || name.empty()) return rc_message(RC_SYNTAX);
        if (int rc = r.end()) return rc;
        void* menu = nullptr;
        if (int rc = find_parent(parent.c_str(), &menu)) return rc;
        return add_submenu(menu, name.c_str());
    }
    if (what == "item" || what == "string") {
        std::string parent = r.take(), caption = r.take(), action = r.take();
        if (parent.empty() || caption.empty() || action.empty()) return rc_message(RC_SYNTAX);
        if (int rc = r.end()) return rc;
        void* menu = nullptr;
        if (int rc = find_parent(parent.c_str(), &menu)) return rc;
        return add_item(menu, caption.c_str(), action.c_str());
    }
    if (name_abbrev_match(what.c_str(), "separator", 3)) {
        std::string parent = r.take();
        if (parent.empty()) return rc_message(RC_SYNTAX);
        if (int rc = r.end()) return rc;
        void* menu = nullptr;
        if (int rc = find_parent(parent.c_str(), &menu)) return rc;
        if (g_umenu_view.append_separator) g_umenu_view.append_separator(menu);
        return 0;
    }
    return rc_not_allowed(tok_text(what.c_str()));
}

int cmd_create(reader& r, int popup)
{
    std::string name = r.take();
    if (name.empty()) return rc_message(RC_SYNTAX);
    if (int rc = r.end()) return rc;
    void* menu = g_umenu_view.create_menu ? g_umenu_view.create_menu(popup) : nullptr;
    add_record(menu, -1, popup ? kMarkPopup : kMarkMenu, umenu_clean_name(name.c_str()));
    return 0;
}

int cmd_track(reader& r)
{
    std::string name = r.take();
    if (name.empty()) return rc_message(RC_SYNTAX);
    int i = find_record(umenu_clean_name(name.c_str()));
    if (i < 0) return print_not_found(tok_text(name.c_str()));
    const umenu_record& rec = g_umenu.rec[i];
    if (rec.action != kMarkPopup) return print_error(rec.name + " is not a popup menu.", 198);
    int xy[2];
    for (int& v : xy) {
        std::string t = r.take();
        if (t.empty()) return rc_message(RC_SYNTAX);
        if (t[0] == '"' || parse_is_integer(t.c_str()) != NUM_SHAPE_OK)
            return print_not_found(tok_text(t.c_str()));
        v = atoi(t.c_str());
    }
    std::string align = r.take();
    int how;
    if (align == "center") how = UMENU_ALIGN_CENTER;
    else if (align == "left") how = UMENU_ALIGN_LEFT;
    else if (align == "right") how = UMENU_ALIGN_RIGHT;
    else if (align.empty()) return rc_message(RC_SYNTAX);
    else return rc_not_allowed(tok_text(align.c_str()));
    if (int rc = r.end()) return rc;
    if (g_umenu_view.track) g_umenu_view.track(rec.menu, xy[0], xy[1], how);
    return 0;
}

int cmd_delete(reader& r)
{
    std::string name = r.take();
    if (name.empty()) return rc_message(RC_SYNTAX);
    if (int rc = r.end()) return rc;
    int i = find_record(umenu_clean_name(name.c_str()));
    if (i < 0) return print_not_found(tok_text(name.c_str()));
    for (int k = i; k < (int)g_umenu.rec.size(); k++)
        if (is_menu_record(g_umenu.rec[k]) && g_umenu.rec[k].menu && g_umenu_view.destroy_menu)
            g_umenu_view.destroy_menu(g_umenu.rec[k].menu);
    g_umenu.rec.resize((size_t)i);
    if (g_umenu.mark > i) g_umenu.mark = i;
    return 0;
}

int cmd_set(reader& r)
{
    std::string name = r.take();
    if (name.empty()) return rc_message(RC_SYNTAX);
    if (int rc = r.end()) return rc;
    if (!name_abbrev_match(name.c_str(), "sysmenu", 7)) {
        int i = find_record(umenu_clean_name(name.c_str()));
        if (i < 0) return print_not_found(tok_text(name.c_str()));
        const umenu_record& rec = g_umenu.rec[i];
        if (rec.action != kMarkMenu) return print_error(rec.name + " is not a menu.", 198);
        if (g_umenu_view.append_submenu)
            g_umenu_view.append_submenu(user_menu(), rec.menu, rec.name.c_str());
    }
    if (g_umenu_view.redraw_bar) g_umenu_view.redraw_bar();
    return 0;
}

int cmd_clear()
{
    for (int k = g_umenu.mark; k < (int)g_umenu.rec.size(); k++)
        if (is_menu_record(g_umenu.rec[k]) && g_umenu.rec[k].menu && g_umenu_view.destroy_menu)
            g_umenu_view.destroy_menu(g_umenu.rec[k].menu);
    if (g_umenu_view.clear_user_items) g_umenu_view.clear_user_items();
    return umenu_sysmenu();
}

// `window menu add_recentfiles`: the interpreter's routine reads the rest.
int cmd_add_recentfiles(const char* rest)
{
    tok_state saved = g_tok;
    std::string line = rest;
    g_tok = tok_state{};
    g_tok.pos = line.c_str();
    int rc = wmenu_add_recentfiles();
    g_tok = saved;
    return rc;
}

}  // namespace

void umenu_reset()
{
    g_umenu.rec.clear();
    g_umenu.mark = 0;
    for (void*& s : g_umenu.slot) s = nullptr;
}

int umenu_count()
{
    return (int)g_umenu.rec.size();
}

void umenu_set_mark()
{
    g_umenu.mark = (int)g_umenu.rec.size();
}

const umenu_record* umenu_record_at(int index)
{
    return index >= 0 && index < (int)g_umenu.rec.size() ? &g_umenu.rec[(size_t)index] : nullptr;
}

const umenu_record* umenu_record_for_id(int id)
{
    return umenu_record_at(id - UMENU_ID_BASE);
}

void umenu_register_bar(void* bar)
{
    add_record(bar, -1, kMarkMenu, "sysmenu");
}

void umenu_register_popup(void* popup, const char* name, void* parent, const char* caption)
{
    if (g_umenu_view.append_submenu) g_umenu_view.append_submenu(parent, popup, caption);
    add_record(popup, -1, kMarkMenu, name);
    for (int i = 0; i < UMENU_SLOTS; i++)
        if (strcmp(kSlotNames[i], name) == 0) g_umenu.slot[i] = popup;
}

void* umenu_named(const char* name)
{
    for (int i = 0; i < UMENU_SLOTS; i++)
        if (strcmp(kSlotNames[i], name) == 0) return g_umenu.slot[i];
    return nullptr;
}

void* umenu_add_popup(void* parent, const char* name, const char* caption)
{
    void* menu = g_umenu_view.create_menu ? g_umenu_view.create_menu(0) : nullptr;
    add_record(menu, -1, kMarkMenu, name ? name : "");
    if (parent && g_umenu_view.append_submenu) g_umenu_view.append_submenu(parent, menu, caption);
    return menu;
}

void umenu_add_item(const char* action, const char* caption, void* parent)
{
    int index = (int)g_umenu.rec.size();
    add_record(parent, UMENU_ID_BASE + index, action, umenu_clean_name(caption));
    // An item outside every submenu is recorded but shown in no menu.
    if (parent && g_umenu_view.append_item)
        g_umenu_view.append_item(parent, UMENU_ID_BASE + index, caption);
}

int umenu_window_cmd(const char* args)
{
    reader r;
    std::string text = args ? args : "";
    r.ts.pos = text.c_str();
    std::string sub = r.take();
    if (sub.empty()) return rc_message(RC_SYNTAX);
    if (name_abbrev_match(sub.c_str(), "add_recentfiles", 15)) return cmd_add_recentfiles(r.ts.pos);
    if (name_abbrev_match(sub.c_str(), "clear", 5)) {
        if (int rc = r.end()) return rc;
        return cmd_clear();
    }
    if ((int)g_umenu.rec.size() >= UMENU_LIMIT) {
        out_msg_class = OUT_ERROR;
        out_print_text(("too many menus (limit of " + std::to_string(UMENU_LIMIT) + ")").c_str());
        out_newline();
        out_msg_class = OUT_RESULT;
        return 1000;
    }
    if (name_abbrev_match(sub.c_str(), "append", 6)) return cmd_append(r);
    if (sub == "popout" || sub == "create") return cmd_create(r, 0);
    if (name_abbrev_match(sub.c_str(), "popup", 5)) return cmd_create(r, 1);
    if (name_abbrev_match(sub.c_str(), "track", 5)) return cmd_track(r);
    if (name_abbrev_match(sub.c_str(), "delete", 6)) return cmd_delete(r);
    if (sub == "refresh") {
        if (int rc = r.end()) return rc;
        if (g_umenu_view.refresh_bar) g_umenu_view.refresh_bar();
        return 0;
    }
    if (name_abbrev_match(sub.c_str(), "set", 3)) return cmd_set(r);
    return rc_not_allowed(tok_text(sub.c_str()));
}

int umenu_sysmenu()
{
    g_umenu.rec.clear();
    g_umenu.mark = 0;
    if (g_umenu_view.rebuild_bar) g_umenu_view.rebuild_bar();
    return 0;
}

std::string umenu_clean_name(const char* text)
{
    std::string out;
    const char* p = text[0] == '"' ? text + 1 : text;
    for (; *p && out.size() < UMENU_NAME_MAX; p++) {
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

int umenu_action_id(const char* action, int index)
{
    for (const fixed_action& f : kFixedActions)
        if (strcmp(action, f.action) == 0) return f.id;
    return UMENU_ID_BASE + index;
}

void umenu_check(const char* action, int index)
{
    std::string name = strlen(action) > 6 ? action + 6 : "";
    size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
    name = a == std::string::npos ? "" : name.substr(a, b - a + 1);
    if (name.empty()) return;
    const char* value = macro_find(name.c_str());
    bool was_one = value && strcmp(value, "1") == 0;
    macro_set(name.c_str(), was_one ? "0" : "1");
    if (g_umenu_view.set_checked) g_umenu_view.set_checked(UMENU_ID_BASE + index, was_one ? 0 : 1);
}
