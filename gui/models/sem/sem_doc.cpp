// The SEM Builder's documents: titles, Save, the close and exit questions,
// dropped files and the hooks through which the rest of the program reaches
// the SEM Builder windows.
#include "gui/models/sem/sem_doc.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/doeditor/doedit_settings.h"
#include "gui/models/menus/file_commands.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/sem/sem_signal.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/interp_hooks.h"

// Callbacks into the window layer, empty until it fills them. The code below tests each one before
// calling it: without choose_save_path a save that needs a path fails, without close_window
// documents stay listed, and without show_busy nothing happens.
semdoc_view g_semdoc_view;
// Preset to the real model functions, yet still tested for null before use, so the table can be
// replaced or emptied.
semdoc_signals g_semdoc_signals = {gui_sem_signal, gui_sem_save};

namespace {

struct semdoc_state {
    // The list owns its documents: semdoc_new adds them, semdoc_free and semdoc_reset delete them.
    std::vector<sem_doc*> docs;  // open documents, in the order they were made
    int untitled = 0;            // new documents made since start-up
};
semdoc_state g_semdocs;

// Compares the address before reading any field, and reads through c, the registry's own pointer.
// A stale wanted pointer is thus compared but not dereferenced.
graph_device_context* semdoc_live_visit(graph_device_context* c, void* wanted)
{
    return c == wanted && c->kind == 3 && c->has_window ? c : nullptr;
}

}  // namespace

// Null diagram, args and undo are sent as empty strings; name is passed as it is. Returns 1 when
// no signal function is set, otherwise that function's result.
int semdoc_signal(const char* diagram, const char* name, const char* args, const char* undo)
{
    if (!g_semdoc_signals.signal) return 1;
    return g_semdoc_signals.signal(diagram ? diagram : "", name, args ? args : "",
                                   undo ? undo : "");
}

sem_doc* semdoc_new(graph_device_context* record)
{
    auto* d = new sem_doc{record, "", "", SEMDOC_TOOL_SELECT, 1, nullptr};
    // The first document is "Untitled", the second "Untitled1", the third "Untitled2". The counter
    // doesn't go down when a document is freed, so a number is not reused until semdoc_reset.
    d->title = g_semdocs.untitled == 0 ? "Untitled" : "Untitled" + std::to_string(g_semdocs.untitled);
    g_semdocs.untitled++;
    g_semdocs.docs.push_back(d);
    return d;
}

// A pointer that is not in the list, null included, is ignored, so freeing a document twice does
// no harm as long as its address has not been given to a new one.
void semdoc_free(sem_doc* doc)
{
    for (size_t i = 0; i < g_semdocs.docs.size(); i++) {
        if (g_semdocs.docs[i] == doc) {
            g_semdocs.docs.erase(g_semdocs.docs.begin() + (long)i);
            delete doc;
            return;
        }
    }
}

int semdoc_count() { return (int)g_semdocs.docs.size(); }

sem_doc* semdoc_at(int i)
{
    return i >= 0 && i < (int)g_semdocs.docs.size() ? g_semdocs.docs[(size_t)i] : nullptr;
}

// Ask again after anything that may have closed the window; a result kept from earlier can point
// to a freed record.
graph_device_context* semdoc_record(const sem_doc* doc)
{
    // The graph layer frees a record when it closes the window (graph close,
    // discard): the document keeps only the pointer, so it asks the registry
    // whether the record is still there before using it.
    if (!doc || !doc->record) return nullptr;
    return gr_windows_foreach(semdoc_live_visit, doc->record);
}

void semdoc_reset()
{
    for (sem_doc* d : g_semdocs.docs) delete d;
    g_semdocs.docs.clear();
    g_semdocs.untitled = 0;
}

std::string semdoc_title(const sem_doc* doc)
{
    const graph_device_context* r = semdoc_record(doc);
    // With the record gone there is no name or modified flag to read, so the last title stored in
    // the document stands.
    if (!r) return doc ? doc->title : std::string();
    const char* star = r->sem_dirty ? "*" : "";
    // A saved, modified diagram named Graph reads "/tmp/m.qvsem (Graph)*"; one without a path
    // reads "Graph*".
    if (!doc->path.empty()) return doc->path + " (" + r->name + ")" + star;
    return std::string(r->name) + star;
}

// True means the title changed and the caller has something to redraw. The title is stored here,
// so a second call without a change in between returns false.
bool semdoc_update_title(sem_doc* doc)
{
    if (!doc) return false;
    std::string t = semdoc_title(doc);
    if (t == doc->title) return false;
    doc->title = t;
    return true;
}

bool semdoc_save_enabled(const sem_doc* doc)
{
    const graph_device_context* r = semdoc_record(doc);
    return r && r->sem_dirty;
}

void semdoc_titles(std::vector<std::string>* out)
{
    out->clear();
    for (sem_doc* d : g_semdocs.docs) {
        // Titles are refreshed first, since the name or modified flag may have changed since the
        // last update.
        semdoc_update_title(d);
        out->push_back(d->title);
    }
}

semdoc_estimates semdoc_estimates_pane(const graph_device_context* r)
{
    semdoc_estimates e{false, "", false};
    if (!r || r->sem_estimates == 0) return e;
    e.shown = true;
    // Hidden is tested before stale, so stale estimates that are hidden show as hidden and without
    // the icon.
    if (r->sem_estimates == 1) {
        e.text = "Estimates (hidden)";
    } else if (r->sem_estimates_stale) {
        e.text = "Estimates (stale)";
        e.icon = true;
    } else {
        e.text = "Estimates (showing)";
    }
    return e;
}

std::string semdoc_with_extension(const std::string& name)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // The dot has to come after the last slash to count as an extension: "my.dir/model" becomes
    // "my.dir/model.QVSEM", while "my.dir/model.x" is kept.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + ".QVSEM";
}

// Returns 1 when the save was sent and 0 when it was cancelled or failed. The modified flag is not
// touched here.
int gui_sem_doc_save(sem_doc* doc, int save_as)
{
    graph_device_context* r = semdoc_record(doc);
    if (!r) return 0;
    const std::string kept = doc->path;
    if (save_as || doc->path.empty()) {
        std::string chosen;
        const std::string proposed = doc->path.empty() ? std::string(r->name) : doc->path;
        if (!g_semdoc_view.choose_save_path || !g_semdoc_view.choose_save_path(doc, proposed, &chosen))
            return 0;
        chosen = semdoc_with_extension(chosen);
        // Checked after the extension is added, since that can push a name over the limit.
        // doc->path is still unchanged at this point.
        if (chosen.size() > SEMDOC_PATH_MAX) return 0;
        doc->path = chosen;
    }
    // The model writes the file; a Save that could not be sent keeps the
    // diagram modified and the path it had, so nothing counts as saved.
    if (!g_semdoc_signals.save || g_semdoc_signals.save(r, doc->path.c_str()) != 0) {
        doc->path = kept;
        return 0;
    }
    return 1;
}

std::string semdoc_close_question(const char* diagram)
{
    return std::string("You have not saved changes you have made to the SEM path diagram (") +
           diagram + ").\nDo you want to save changes before closing?";
}

std::string semdoc_close_caption(const char* diagram)
{
    return std::string("Save changes to (") + diagram + ")?";
}

// The close question of one diagram: 0 Cancel (or a cancelled save), 1 go
// on; *gave_up tells that No was the answer (the changes are not yet given up).
static int ask_save_modified(sem_doc* doc, bool* gave_up)
{
    *gave_up = false;
    graph_device_context* r = semdoc_record(doc);
    // A missing record gives the same 0 as Cancel, so callers that walk the list check
    // semdoc_record first; otherwise one dead document would stop the whole close.
    if (!r) return 0;
    if (!r->sem_dirty) return 1;
    const std::string text = semdoc_close_question(r->name);
    const std::string caption = semdoc_close_caption(r->name);
    const int answer = gui_message_box_ask(text.c_str(), caption.c_str(),
                                           GUI_BTN_YES | GUI_BTN_NO | GUI_BTN_CANCEL,
                                           GUI_ICON_WARNING);
    if (answer == GUI_ID_NO) {
        *gave_up = true;
        return 1;
    }
    // A cancelled or failed save returns 0 and so stops the close, which keeps the changes from
    // being lost.
    if (answer == GUI_ID_YES) return gui_sem_doc_save(doc, 0);
    return 0;
}

int gui_sem_doc_save_modified(sem_doc* doc)
{
    bool gave_up = false;
    if (!ask_save_modified(doc, &gave_up)) return 0;
    // The flag is cleared once No has been answered, so the changes count as given up from here
    // on.
    if (gave_up) semdoc_record(doc)->sem_dirty = 0;
    return 1;
}

int semdoc_ask_all()
{
    // Asks without closing and leaves the flags alone after a No: if a later diagram is cancelled,
    // the earlier ones are still marked modified. gui_sem_discard_all is the step that gives the
    // changes up.
    for (sem_doc* d : g_semdocs.docs) {
        bool gave_up = false;
        if (semdoc_record(d) && !ask_save_modified(d, &gave_up)) return 0;
    }
    return 1;
}

// Must run while the record is still alive, before the window is closed, because the signal needs
// its name. Nothing is sent while g_ge.sem_cert is set.
void semdoc_send_exit(sem_doc* doc)
{
    graph_device_context* r = semdoc_record(doc);
    if (!r || g_ge.sem_cert) return;
    semdoc_signal(r->name, "Exit", "", "");
}

int semdoc_close_all()
{
    // Closing a window frees its document, so the walk always takes the first.
    size_t skipped = 0;
    // skipped counts documents at the front that stay listed, and is also the index of the next
    // one to handle. With three documents of which the first has no record, skipped becomes 1 and
    // the other two are closed in turn at index 1.
    while (skipped < g_semdocs.docs.size()) {
        sem_doc* d = g_semdocs.docs[skipped];
        if (!semdoc_record(d)) {  // its diagram is gone already
            skipped++;
            continue;
        }
        // A Cancel ends the walk here; windows closed before it stay closed.
        if (!gui_sem_doc_save_modified(d)) return 0;
        semdoc_send_exit(d);
        const size_t before = g_semdocs.docs.size();
        if (g_semdoc_view.close_window) g_semdoc_view.close_window(d);
        // The list length tells whether the close freed the document. Without this step a document
        // that stays would be handled again forever.
        if (g_semdocs.docs.size() == before) skipped++;  // no window layer: it stays listed
    }
    return 1;
}

int semdoc_dirty_count()
{
    int n = 0;
    for (sem_doc* d : g_semdocs.docs) {
        const graph_device_context* r = semdoc_record(d);
        if (r && r->sem_dirty) n++;
    }
    return n;
}

std::string semdoc_exit_instruction(int n)
{
    if (n == 1) return "You have an SEM diagram with unsaved changes.";
    char buf[96];
    std::snprintf(buf, sizeof buf, "You have %d SEM diagrams with unsaved changes.", n);
    return buf;
}

int gui_sem_confirm_exit()
{
    const int n = semdoc_dirty_count();
    // Nothing unsaved means no dialog, and the exit goes ahead.
    if (n == 0) return 1;
    const std::string instruction = semdoc_exit_instruction(n);
    gui_task t{};
    t.title = "Orvex";
    t.instruction = instruction.c_str();
    t.content = "Exit anyway losing unsaved changes?";
    t.buttons = GUI_BTN_YES | GUI_BTN_CANCEL;
    t.icon = GUI_ICON_WARNING;
    // Enter keeps the program and the unsaved diagrams.
    t.default_id = GUI_ID_CANCEL;
    // Any answer other than Yes, such as closing the dialog, keeps the program running.
    return gui_task_dialog(&t) == GUI_ID_YES ? 1 : 0;
}

void gui_sem_discard_all()
{
    // The flags are cleared for the whole list before the first window closes, so that no diagram
    // still counts as modified while the windows go.
    for (sem_doc* d : g_semdocs.docs)
        if (graph_device_context* r = semdoc_record(d)) r->sem_dirty = 0;
    size_t skipped = 0;
    while (skipped < g_semdocs.docs.size()) {
        sem_doc* d = g_semdocs.docs[skipped];
        semdoc_send_exit(d);
        const size_t before = g_semdocs.docs.size();
        if (g_semdoc_view.close_window) g_semdoc_view.close_window(d);
        // Same walk as in semdoc_close_all but without questions: a document that stays listed is
        // stepped over so the loop ends.
        if (g_semdocs.docs.size() == before) skipped++;
    }
}

void gui_sem_set_busy_all(int busy)
{
    if (g_semdoc_view.show_busy) g_semdoc_view.show_busy(busy ? 1 : 0);
}

bool semdoc_drop_line(const std::string& path, std::string* line, bool* refused)
{
    static const char k_ext[] = ".qvsem";
    const size_t n = sizeof k_ext - 1;
    std::string name = path;
    // Drops one trailing quote, which would otherwise hide the extension.
    if (!name.empty() && name.back() == '"') name.pop_back();
    if (name.size() < n) return false;
    // Compares the last six characters without regard to case, so "a.QVSEM" and "a.qvsem" both
    // match. The length test above keeps the index from going below zero.
    for (size_t i = 0; i < n; i++)
        if (std::tolower((unsigned char)name[name.size() - n + i]) != k_ext[i]) return false;
    if (fcmd_name_refused(name)) {
        // Set but not reset here, so a caller can pass one flag through many calls and learn
        // whether any name was refused. A file with another extension returns false without
        // setting it.
        if (refused) *refused = true;
        return false;
    }
    *line = "sembuilder " + fcmd_quote(name);
    return true;
}

int semdoc_queue_drops(const std::vector<std::string>& paths)
{
    int queued = 0;
    bool refused = false;
    for (const std::string& p : paths) {
        std::string line;
        if (!semdoc_drop_line(p, &line, &refused)) continue;
        // A line that did not fit in the queue is neither counted nor noted as opened; the loop
        // goes on with the next file.
        if (!gui_queue_push_line(line.c_str(), 0)) continue;  // a full ring beeps
        semdoc_note_opened(p);
        queued++;
    }
    // Shown after the loop, so several refused names give one message.
    if (refused) gui_message_box(0, fcmd_refused_text(), 0);
    return queued;
}

void semdoc_note_opened(const std::string& path) { gui_recent_add(&g_doedit_recent, path); }

namespace {

void semdoc_open_tool(const char* file)
{
    std::string line = "sembuilder";
    // A null or empty file queues the bare command; otherwise the quoted name follows it. A
    // refused name queues nothing.
    if (file && *file) {
        if (fcmd_name_refused(file)) return;
        line += " " + fcmd_quote(file);
    }
    gui_queue_push_line(line.c_str(), 0);  // a full ring beeps
}

}  // namespace

// Connects the rest of the program to the functions above; the lambdas just adapt return types.
// sem_ask_all and sem_close_asked work as a pair: the first asks and changes no flags on a No, the
// second closes without asking and discards what is unsaved, so it belongs after a successful ask.
void semdoc_install_hooks()
{
    g_gui_hooks.sem_close_all = [] { return semdoc_close_all() != 0; };
    g_interp_hooks.gui_sem_confirm_exit = gui_sem_confirm_exit;
    g_interp_hooks.gr_sem_builder_open = [] { return semdoc_count() > 0 ? 1 : 0; };
    g_gui_tools.sem_builder_open = semdoc_open_tool;
    g_gui_tools.sem_titles = semdoc_titles;
    g_gui_tools.sem_ask_all = semdoc_ask_all;
    g_gui_tools.sem_close_asked = gui_sem_discard_all;
}
