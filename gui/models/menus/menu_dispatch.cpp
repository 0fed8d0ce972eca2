// The main menu's dispatcher, its enabling rules and `window manage`.
#include "gui/models/menus/menu_dispatch.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dlg_launch.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/menus/script_dialog.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/user_menu.h"
#include "gui/models/shell/layout_sets.h"
#include "gui/models/viewer/viewer_model.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/macro.h"
#include "kernel/system/files/paths.h"
#include "kernel/output/output.h"

// Routes menu ids, user menu actions and `window manage` requests to the callbacks in
// g_menu_targets and g_gui_tools, or to command lines queued for the interpreter. mdsp_command
// carries out an id, and mdsp_enabled decides from the same callbacks, the lock and the state of
// data and selection whether the id is available; the two switches have to be kept in step. User
// menu ids go on to mdsp_user_action, which chooses by the action's first word between a built-in
// step, a dialog, a check mark and a command line. wmgr_execute serves the requests of `window
// manage` and returns a return code. Callbacks are tested before use, so a front end may leave
// some of them unset.
gui_menu_targets g_menu_targets;
gui_tool_windows g_gui_tools;

namespace {

const char kResetAssocQuestion[] =
    "Do you want to reset filetypes\nassociated with Orvex (.dta, .do, .gph, .qmrk)?";
const char kResetAssocDone[] = "File associations reset.";
const char kResetAssocFailed[] = "Error resetting file associations.";

// The pane numbers are the ones show_pane and close_pane receive. The _MAX values are lengths in
// bytes at which text from a user menu action is cut, not refused.
enum {
    PANE_COMMAND = 60001, PANE_REVIEW = 60002, PANE_VARIABLES = 60003, PANE_PROPERTIES = 60042,
    DB_NAME_MAX = 31, DB_MESSAGE_MAX = 502, MACSAVE_MAX = 5399, ACTION_MAX = 503
};

bool layout_id(int id)
{
    // Both ends of the ranges count. The single id for a new preference set belongs here too,
    // because layout_command handles all of these.
    return (id >= MID_LAYOUT_FIRST && id <= MID_LAYOUT_LAST) || id == MID_NEW_PREF_SET ||
           (id >= MID_PREF_SET_FIRST && id <= MID_PREF_SET_LAST);
}

bool recent_id(int id)
{
    return id >= MID_RECENT_FIRST && id <= MID_RECENT_LAST;
}

// The items that a modal box locks are locked too while a Graph Editor
// edits (its frame stands in for the other windows then).
bool locked()
{
    return g_gui_poll.modal_lock != 0 || ge_editor_active();
}

// The Help menu's web pages and the About box's links: each opens the
// address kept under its key in the "Sites" preferences, which is empty
// until the user sets it; then the item says so instead.
struct web_page {
    int id;
    const char* title;
    const char* key;
};
// The same ids are written out as case labels in mdsp_command and mdsp_enabled. A new page needs
// its row here and its number in both switches.
const web_page kWebPages[] = {
    {127, "Main Website", "website"}, {128, "User Support", "support"},
    {129, "Frequently Asked Questions", "faq"}, {83, "Blog", "blog"},
    {84, "Journal", "journalpage"}, {85, "Publishing", "publishing"},
};

const web_page* web_page_of(int id)
{
    // Gives null for an id without a row.
    for (const web_page& w : kWebPages)
        if (w.id == id) return &w;
    return nullptr;
}


template <typename F>
void call(F f)
{
    // An unset callback makes the command do nothing, and whatever the callback returns is
    // dropped.
    if (f) f();
}

int pane_of(int kind)
{
    // Tells only Review and Variables apart: any other kind would come out as Variables, so
    // callers pass just these two.
    return kind == GUI_WK_REVIEW ? PANE_REVIEW : PANE_VARIABLES;
}

// `__WORD(` ... `)` in an action: false when the word is there without its
// parentheses; the argument (cut to max) in *out.
bool db_argument(const std::string& text, const char* word, size_t max, std::string* out)
{
    out->clear();
    size_t at = text.find(word);
    // A missing word is no error: the result is true with *out empty.
    if (at == std::string::npos) return true;
    size_t open = at + strlen(word);
    // The parenthesis must follow the word directly. In "x, __NAME(r1)" open lands on "(" and *out
    // becomes "r1"; "__NAME (r1)" is rejected.
    if (open >= text.size() || text[open] != '(') return false;
    // The first ")" ends the argument, so the argument itself cannot contain one.
    size_t close = text.find(')', open + 1);
    if (close == std::string::npos) return false;
    *out = text.substr(open + 1, close - open - 1);
    if (out->size() > max) out->resize(max);
    return true;
}

std::string trim(const std::string& s)
{
    // Only blanks are removed, not tabs. A text that is empty or all blanks gives "", which also
    // keeps npos out of the substr.
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

void macsave(const std::string& rest)
{
    // Takes a macro name and the rest of the text as its value: ` F1 "help me"` sets F1 to `help
    // me`. A name alone sets an empty value.
    std::string r = trim(rest);
    size_t blank = r.find(' ');
    std::string name = r.substr(0, blank);
    std::string value = blank == std::string::npos ? "" : trim(r.substr(blank));
    if (name.empty()) return;
    if (!value.empty() && value[0] == '"') {
        // An opening quotation mark needs a closing one, or nothing is stored. The length test
        // keeps a lone mark from counting as both.
        if (value.size() < 2 || value.back() != '"') return;
        value = value.substr(1, value.size() - 2);
    }
    // Cut after the quotation marks are gone, so the limit applies to the value alone.
    if (value.size() > MACSAVE_MAX) value.resize(MACSAVE_MAX);
    macro_set(name.c_str(), value.c_str());
}

// Edit > Preferences > Reset File Associations: asked first, and the outcome told.
void reset_file_assoc()
{
    const gui_menu_targets& t = g_menu_targets;
    if (!t.reset_file_assoc) return;
    if (gui_message_box_ask(kResetAssocQuestion, nullptr, GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION) !=
        GUI_ID_YES)
        return;
    // Zero means success; any other result shows the failure box.
    if (t.reset_file_assoc() == 0)
        gui_message_box_ask(kResetAssocDone, nullptr, GUI_BTN_OK, GUI_ICON_INFO);
    else
        gui_message_box_ask(kResetAssocFailed, nullptr, GUI_BTN_OK, GUI_ICON_ERROR);
}

// A graph or SEM Builder window is open.
bool graph_window_open()
{
    std::vector<std::string> graphs, sems;
    // With no graph_titles callback both lists stay empty, and the answer is that no window is
    // open.
    if (g_gui_tools.graph_titles) g_gui_tools.graph_titles(&graphs, &sems);
    return !graphs.empty() || !sems.empty();
}

}  // namespace

void mdsp_open_site(const char* title, const char* key)
{
    std::string address;
    // With an address set, the browser callback gets it, and without that callback nothing
    // happens. The message below is just for an address that is not set.
    if (path_site_address(key, &address)) {
        if (g_viewer_front.browser) g_viewer_front.browser(address.c_str());
        return;
    }
    // Kept in a named string because task.content merely points into it; the string must live
    // until gui_task_dialog returns.
    const std::string text = std::string("No site is set for ") + title + ": its address is the preference \"" +
                             key + "\" of the section \"Sites\".";
    // The braces clear the fields that are not assigned below.
    gui_task task{};
    task.title = "Orvex";
    task.content = text.c_str();
    task.buttons = GUI_BTN_OK;
    task.icon = GUI_ICON_INFO;
    gui_task_dialog(&task);
}

bool mdsp_parse_db(const std::string& action, std::string* dialog, std::string* name,
                   std::string* message)
{
    // Skips the leading "DB ", so the caller must have checked for it; substr throws on an action
    // shorter than three characters. "DB regress, __MESSAGE(hi) __NAME(r1)" gives the dialog
    // "regress", the message "hi" and the name "r1".
    std::string text = action.substr(3);
    size_t comma = text.find(',');
    *dialog = trim(text.substr(0, comma));
    name->clear();
    message->clear();
    // Without a comma there are no arguments, and *dialog holds the whole trimmed text.
    if (comma == std::string::npos) return true;
    // False means one of the words lacks its parentheses. *dialog is filled by then, so callers
    // must go by the result and not by the outputs.
    return db_argument(text, "__MESSAGE", DB_MESSAGE_MAX, message) &&
           db_argument(text, "__NAME", DB_NAME_MAX, name);
}

void mdsp_xeq(const std::string& action)
{
    // Drops "XEQ" and the blank after it; an action with nothing more gives an empty word, which
    // matches no branch.
    std::string w = action.size() > 4 ? action.substr(4) : "";
    // These are prefix tests, so their order counts: "saveas" also begins with "save" and has to
    // be tried first. The last word, newgprefs, must match exactly, and an unknown word does
    // nothing.
    if (w.compare(0, 7, "macsave") == 0) macsave(w.substr(7));
    else if (w.compare(0, 3, "use") == 0) call(g_menu_targets.open_data);
    else if (w.compare(0, 6, "saveas") == 0) call(g_menu_targets.save_data_as);
    else if (w.compare(0, 4, "save") == 0) call(g_menu_targets.save_data);
    else if (w.compare(0, 5, "about") == 0) call(g_menu_targets.about);
    else if (w.compare(0, 4, "exit") == 0) call(g_menu_targets.close_main);
    else if (w == "newgprefs") call(g_gui_tools.prefs_graph);
}

void mdsp_user_action(int index)
{
    const umenu_record* rec = umenu_record_at(index);
    // No record at this index means nothing to do.
    if (!rec) return;
    const std::string& a = rec->action;
    if (a.compare(0, 3, "XEQ") == 0) {
        mdsp_xeq(a);
    } else if (a.compare(0, 3, "DB ") == 0) {
        std::string dialog, name, message;
        // The program's own dialogs (import_excel_dlg ...) open by name, as
        // from a Viewer link; any other name is a .dlg dialog.
        if (mdsp_parse_db(a, &dialog, &name, &message) && dlg_named_dialog(dialog.c_str()) != 0) {
            // Reached only if the parse succeeded and dlg_named_dialog did not return 0. A failure
            // of the launch is reported under the dialog's name.
            int rc = dlg_launch(name.c_str(), dialog.c_str(), message.c_str(), nullptr, 0);
            if (rc) dlg_invoke_error(dialog.c_str(), rc);
        }
    } else if (a.compare(0, 5, "CHECK") == 0) {
        // The index goes along with the action text, so the check mark can be tied to its menu
        // record.
        umenu_check(a.c_str(), index);
    } else {
        // Runs hidden: no echo and no Review entry.
        std::string line = a.size() > ACTION_MAX ? a.substr(0, ACTION_MAX) : a;
        // Only this branch cuts the action, at 503 bytes. The line is queued and not run at once,
        // so its effects cannot be relied on when this returns.
        gui_queue_push_line(line.c_str(), 1);
    }
}

// The id ranges are tried before the switch: user items, then layouts, then recent files. The
// enabling rules are not consulted here; a caller that wants them asks mdsp_enabled first.
void mdsp_command(int id)
{
    if (id >= MID_USER_FIRST && id <= MID_USER_LAST) {
        const umenu_record* rec = umenu_record_for_id(id);
        // A fixed XEQ action carries the main command's id, so a user id
        // always names its own record.
        if (rec) mdsp_user_action(id - MID_USER_FIRST);
        return;
    }
    gui_menu_targets& t = g_menu_targets;
    if (layout_id(id)) {
        // The result of layout_command is dropped here, while wmgr_execute returns it to the
        // command.
        if (t.layout_command) t.layout_command(id);
        return;
    }
    if (recent_id(id)) {
        if (t.open_recent) t.open_recent(id);
        return;
    }
    switch (id) {
    case MID_SAVE: call(t.save_data); break;
    case MID_SAVE_AS: call(t.save_data_as); break;
    case MID_OPEN: call(t.open_data); break;
    case MID_DO: call(t.do_dialog); break;
    case MID_FILENAME: call(t.insert_filename); break;
    case MID_CHDIR: call(t.change_dir); break;
    case MID_LOG_BUTTON: case MID_LOG_BEGIN: case MID_LOG_CLOSE: case MID_LOG_SUSPEND:
    case MID_LOG_RESUME: case MID_LOG_TRANSLATE:
        // One callback serves the whole Log menu and tells the items apart by the id.
        if (t.log_menu) t.log_menu(id);
        break;
    case MID_RESULTS_FRONT: case MID_RESULTS: call(t.results_forward); break;
    case MID_COMMAND: if (t.show_pane) t.show_pane(PANE_COMMAND); break;
    case MID_REVIEW: if (t.show_pane) t.show_pane(PANE_REVIEW); break;
    case MID_VARIABLES: if (t.show_pane) t.show_pane(PANE_VARIABLES); break;
    case MID_PROPERTIES: if (t.show_pane) t.show_pane(PANE_PROPERTIES); break;
    case MID_NEXT_PANE: case MID_PREV_PANE:
        // True moves to the next pane, false to the previous one.
        if (t.next_pane) t.next_pane(id == MID_NEXT_PANE);
        break;
    case MID_EDIT_DATA: case MID_BROWSE_DATA:
        // The argument is true for browsing. Without an editor callback the matching command is
        // queued instead, which is why mdsp_enabled needs no callback for these two ids.
        if (g_gui_tools.data_editor_open) g_gui_tools.data_editor_open(id == MID_BROWSE_DATA);
        else gui_queue_push_line(id == MID_EDIT_DATA ? "edit" : "browse", 1);
        break;
    case MID_DATA_EDITOR:
        if (g_gui_tools.data_editor_show) g_gui_tools.data_editor_show();
        break;
    case 127: case 128: case 129: case 83: case 84: case 85: {
        const web_page* w = web_page_of(id);
        // Used without a null test, so each id in this case list must have its row in kWebPages.
        mdsp_open_site(w->title, w->key);
        break;
    }
    // Just sets the flag that ends the wait; the waiting code has to notice it.
    case MID_CLEAR_MORE: g_key_wait.wait_interrupted = 1; break;
    case MID_BREAK: gui_signal_break(); break;
    // Queued with 0 where the other lines in this switch pass 1, so this command is not asked to
    // run hidden.
    case MID_UPDATE_QUERY: gui_queue_push_line("update query", 0); break;
    case MID_COPY: call(t.copy); break;
    case MID_COPY_TABLE: call(t.copy_table); break;
    case MID_COPY_HTML: call(t.copy_html); break;
    case MID_COPY_PICTURE: call(t.copy_picture); break;
    case MID_PASTE: call(t.paste); break;
    case MID_TABLE_OPTIONS: call(t.table_copy_options); break;
    case MID_FIND: call(t.find); break;
    case MID_FIND_NEXT: if (t.find_next) t.find_next(0); break;
    case MID_EXIT: call(t.close_main); break;
    case MID_ABOUT: call(t.about); break;
    case MID_CUSTOMIZE: call(t.customize); break;
    case MID_PRINT_MENU: call(t.print_results); break;
    case MID_PRINT_GRAPH:
        if (g_gui_tools.graph_print) g_gui_tools.graph_print(nullptr);
        break;
    case MID_TOP_GRAPH:
        if (g_gui_tools.graph_forward) g_gui_tools.graph_forward(nullptr);
        break;
    // The empty name stands for no particular graph, the same value wmgr_execute passes when a
    // request has no name.
    case MID_CLOSE_GRAPH: gr_close_graph(""); break;
    case MID_VARMANAGE: case MID_VARMANAGE_BUTTON: gui_queue_push_line("varmanage", 1); break;
    case MID_NEW_DOEDIT: case MID_DOEDIT_BUTTON:
        if (g_gui_tools.doedit_new) g_gui_tools.doedit_new(nullptr);
        break;
    // A missing graph_forward and one that returns false are treated alike: both lead on to
    // sem_pick.
    case MID_GRAPH_BUTTON:
        // The graph window, or without one the first SEM Builder.
        if ((!g_gui_tools.graph_forward || !g_gui_tools.graph_forward(nullptr)) && g_gui_tools.sem_pick)
            g_gui_tools.sem_pick(0);
        break;
    case MID_SAVE_GRAPH: case MID_SAVE_GRAPH_AS:
        if (g_gui_tools.graph_save) g_gui_tools.graph_save(id == MID_SAVE_GRAPH_AS);
        break;
    case MID_NEW_VIEWER: case MID_VIEWER_BUTTON:
        // The tool bar button is passed on under the menu item's id, so help_command has one id to
        // handle for both. viewer_new is the fallback when help_command is unset.
        if (g_gui_tools.help_command) g_gui_tools.help_command(MID_NEW_VIEWER);
        else if (g_gui_tools.viewer_new) g_gui_tools.viewer_new("viewer");
        break;
    case MID_VIEW: case MID_LOG_VIEW: case MID_EXAMPLES: case 117: case 119: case 120: case 121:
    case 122: case 123: case 125: case 126:
        // These items arrive at help_command with their own id, which tells it what to show.
        if (g_gui_tools.help_command) g_gui_tools.help_command(id);
        break;
    case MID_PREFS_GENERAL: call(g_gui_tools.prefs_general); break;
    case MID_PREFS_GRAPH: call(g_gui_tools.prefs_graph); break;
    case MID_RESET_ASSOC: reset_file_assoc(); break;
    // An id that nobody handles is ignored.
    default: break;
    }
}

// Gives other code the same lock test that mdsp_enabled applies.
bool mdsp_locked() { return locked(); }

// Works in two steps. The first switch holds the items that stay available under a lock or weigh
// it themselves; then the lock greys whatever is left; the second switch sees only unlocked items.
// Moving a case between the switches therefore changes its behaviour under a modal box: Find stays
// enabled there, Open does not.
bool mdsp_enabled(int id)
{
    const gui_menu_targets& t = g_menu_targets;
    const gui_tool_windows& w = g_gui_tools;
    // False as well when the front end supplies no has_selection, which greys the copy items that
    // depend on it.
    bool selection = t.has_selection && t.has_selection();
    switch (id) {
    // Greyed when there are no observations.
    case MID_SAVE: return t.save_data && !locked() && ds_nobs() > 0;
    case MID_SAVE_AS: return t.save_data_as && !locked() && ds_nobs() > 0;
    case MID_COPY:
    case MID_PASTE: {
        // Over a dialog's edit field the field decides.
        if (const dlgw_handle edit = dlg_edit_menu_target()) {
            dlg_menu_items items;
            // Set before dlg_edit_menu_init is called, which then gets the structure to work on;
            // copy and paste are read from it afterwards.
            items.main_edit = true;
            dlg_edit_menu_init(edit, &items);
            return id == MID_COPY ? items.copy : items.paste;
        }
        // Copy copies the Results selection: grayed without one.
        return id == MID_COPY ? t.copy != nullptr && selection : t.paste != nullptr;
    }
    // Needs both the callback and a selection in Results, like the two copy items after it.
    case MID_COPY_TABLE: return t.copy_table && selection;
    case MID_COPY_HTML: return t.copy_html && selection;
    case MID_COPY_PICTURE: return t.copy_picture && selection;
    case MID_TABLE_OPTIONS: return t.table_copy_options != nullptr;
    case MID_FIND: return t.find != nullptr;
    case MID_FIND_NEXT: return t.find_next != nullptr;
    case MID_PRINT_MENU: return t.print_results != nullptr;
    case MID_RESULTS: case MID_RESULTS_FRONT: return t.results_forward != nullptr;
    // Unlike the Command, Review and Variables items below, these three ignore the lock.
    case MID_PROPERTIES: case MID_NEXT_PANE: case MID_PREV_PANE:
        return (id == MID_PROPERTIES ? (bool)t.show_pane : (bool)t.next_pane);
    case MID_COMMAND: case MID_REVIEW: case MID_VARIABLES: return t.show_pane && !locked();
    // Enabled only while a running command waits for a key; either condition alone is not enough.
    case MID_CLEAR_MORE: return g_key_wait.key_wait && g_busy.busy;
    // Must come before the lock test, so that a break is possible even while a modal box is up.
    case MID_BREAK: return true;
    // Exit stays enabled under a modal box; the close then says what to end first.
    case MID_EXIT: return t.close_main != nullptr;
    default: break;
    }
    // From here on a lock greys everything, user menu items included.
    if (locked()) return false;
    // The whole range counts as enabled without looking for a record; mdsp_command ignores an id
    // that has none.
    if (id >= MID_USER_FIRST && id <= MID_USER_LAST) return true;
    if (layout_id(id)) return t.layout_command != nullptr;
    if (recent_id(id)) return t.open_recent != nullptr;
    switch (id) {
    case MID_OPEN: return t.open_data != nullptr;
    case MID_DO: return t.do_dialog != nullptr;
    // Filename writes into the Command window: not while a command runs.
    case MID_FILENAME: return t.insert_filename != nullptr && !g_busy.busy;
    case MID_CHDIR: return t.change_dir != nullptr;
    case MID_LOG_BUTTON: case MID_LOG_BEGIN: case MID_LOG_CLOSE: case MID_LOG_SUSPEND:
    case MID_LOG_RESUME: case MID_LOG_TRANSLATE: return t.log_menu != nullptr;
    case MID_ABOUT: return t.about != nullptr;
    case MID_CUSTOMIZE: return t.customize != nullptr;
    case MID_RESET_ASSOC: return t.reset_file_assoc != nullptr;
    case MID_DATA_EDITOR: return w.data_editor_show != nullptr;
    case MID_NEW_DOEDIT: case MID_DOEDIT_BUTTON: return w.doedit_new != nullptr;
    case MID_NEW_VIEWER: case MID_VIEWER_BUTTON:
        return w.viewer_new != nullptr || w.help_command != nullptr;
    // Asks for an open graph or SEM Builder window as well, while MID_TOP_GRAPH below is content
    // with the callback.
    case MID_GRAPH_BUTTON: return w.graph_forward != nullptr && graph_window_open();
    case MID_SAVE_GRAPH: case MID_SAVE_GRAPH_AS: return w.graph_save != nullptr;
    case MID_VIEW: case MID_LOG_VIEW: case MID_EXAMPLES: case 117: case 119: case 120: case 121:
    case 122: case 123: case 125: case 126:
        return w.help_command != nullptr;
    case MID_TOP_GRAPH: return w.graph_forward != nullptr;
    case MID_PRINT_GRAPH: return w.graph_print != nullptr;
    case MID_PREFS_GENERAL: return w.prefs_general != nullptr;
    case MID_PREFS_GRAPH: return w.prefs_graph != nullptr;
    // No callback is needed for these: they queue a command line, call gr_close_graph directly or,
    // for the web pages, can at least say that no address is set.
    case MID_EDIT_DATA: case MID_BROWSE_DATA: case MID_VARMANAGE: case MID_VARMANAGE_BUTTON:
    case MID_UPDATE_QUERY: case MID_CLOSE_GRAPH:
    case 127: case 128: case 129: case 83: case 84: case 85:
        return true;
    default: return false;  // the actions of later windows (Help, Viewer requests ...)
    }
}

// Returns 0 for success, RC_SYNTAX for a bad preference set name, or the code of the preference
// and layout callbacks. A missing callback also counts as success, so a request the front end does
// not support passes silently.
int wmgr_execute(const gui_window_request* req)
{
    gui_menu_targets& t = g_menu_targets;
    gui_tool_windows& w = g_gui_tools;
    // May be null when the request names no window. The graph close and the name check below turn
    // null into ""; the other calls receive the pointer as it is.
    const char* name = req->name;
    switch (req->action) {
    case GUI_WM_CLOSE:
        switch (req->kind) {
        case GUI_WK_GRAPH: gr_close_graph(name ? name : ""); break;
        case GUI_WK_VIEWER: if (w.viewer_close) w.viewer_close(name); break;
        case GUI_WK_REVIEW: case GUI_WK_VARIABLES:
            if (t.close_pane) t.close_pane(pane_of(req->kind));
            break;
        // The name plays no part here: the last Do-file Editor is the one closed, and likewise the
        // one brought forward further down.
        case GUI_WK_DOEDITOR: if (w.doedit_close_last) w.doedit_close_last(); break;
        default: break;
        }
        return 0;
    case GUI_WM_RENAME:
        gr_rename_graph(name, req->name2);
        return 0;
    case GUI_WM_FORWARD:
        switch (req->kind) {
        case GUI_WK_RESULTS: call(t.results_forward); break;
        case GUI_WK_GRAPH: if (w.graph_forward) w.graph_forward(name); break;
        case GUI_WK_REVIEW: case GUI_WK_VARIABLES:
            if (t.show_pane) t.show_pane(pane_of(req->kind));
            break;
        case GUI_WK_VIEWER: if (w.viewer_forward) w.viewer_forward(name); break;
        case GUI_WK_DIALOG:
            // Needs a scripted dialog that is up as well as the callback; otherwise the request
            // has no effect.
            if (g_sdlg_view.forward && sdlg_is_up()) g_sdlg_view.forward();
            break;
        case GUI_WK_DOEDITOR: if (w.doedit_forward_last) w.doedit_forward_last(); break;
        default: break;
        }
        return 0;
    case GUI_WM_MINIMIZE: gui_show_main(GUI_SHOW_MINIMISE); return 0;
    case GUI_WM_RESTORE: gui_show_main(GUI_SHOW_RESTORE); return 0;
    case GUI_WM_MAINTITLE:
        // The front end's set_caption takes over completely when present; gui_set_main_title is
        // only the fallback.
        if (t.set_caption) t.set_caption(req->text);
        else gui_set_main_title(req->text);
        return 0;
    case GUI_WM_UPDATE_VARIABLES: call(t.update_variables); return 0;
    case GUI_WM_PREFS_LOAD: case GUI_WM_PREFS_SAVE: {
        // A name the New Preference Set dialog refuses is refused here too,
        // before anything is read or written.
        std::string why1, why2;
        // An empty or missing name is put to the same test, and the two parts of the reason are
        // joined by a blank into one error line.
        if (!gui_pref_set_name_valid(name ? name : "", &why1, &why2)) {
            // The message class is shared by all output, so it is set back to OUT_RESULT after the
            // line; otherwise later results would be printed as errors.
            out_msg_class = OUT_ERROR;
            out_print_text((why1 + " " + why2).c_str());
            out_newline();
            out_msg_class = OUT_RESULT;
            return RC_SYNTAX;
        }
        if (req->action == GUI_WM_PREFS_LOAD) return t.prefs_load_set ? t.prefs_load_set(name) : 0;
        return t.prefs_save_set ? t.prefs_save_set(name) : 0;
    }
    // The layout comes from the request, and the callback's code becomes the command's return
    // code.
    case GUI_WM_LAYOUT: return t.layout_command ? t.layout_command(req->layout) : 0;
    case GUI_WM_PRINT: case GUI_WM_PRINTGR:
        // Only graphs and viewers can be printed this way; any other kind returns 0 without doing
        // anything.
        if (req->kind == GUI_WK_GRAPH && w.graph_print) w.graph_print(name);
        if (req->kind == GUI_WK_VIEWER && w.viewer_print) w.viewer_print(name);
        return 0;
    case GUI_WM_POSITION: case GUI_WM_SIZE: case GUI_WM_PLOTAREA:
        // One callback serves position, size and plot area, so it is given the action too. Results
        // and the Viewer get just the four numbers, whichever of the three was asked for.
        if (req->kind == GUI_WK_GRAPH && w.graph_place)
            w.graph_place(req->action, req->x, req->y, req->w, req->h);
        if (req->kind == GUI_WK_RESULTS && t.results_place)
            t.results_place(req->x, req->y, req->w, req->h);
        if (req->kind == GUI_WK_VIEWER && w.viewer_place)
            w.viewer_place(req->x, req->y, req->w, req->h);
        return 0;
    case GUI_WM_ASSOCIATE:
        // Unlike the menu item, this asks no question first. A failure is printed as an error, yet
        // the return code stays 0, so a calling program carries on.
        if (t.reset_file_assoc && t.reset_file_assoc() != 0) {
            out_msg_class = OUT_ERROR;
            out_print_text("file associations failed to reset");
            out_newline();
            out_msg_class = OUT_RESULT;
        }
        return 0;
    default: return 0;
    }
}
