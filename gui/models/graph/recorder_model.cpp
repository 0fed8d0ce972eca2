// The graph recorder's paths, play list, lines and end of a recording.
#include "gui/models/graph/recorder_model.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <climits>
#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/models/shell/placement.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"
#include "platform/os.h"

namespace {

const char kGrecEnding[] = ".grec";

bool default_yes_no(const char* l1, const char* l2, const char* l3, const char* l4)
{
    return g_gedi_io.message_box && g_gedi_io.message_box(3, l1, l2, l3, l4) == 0;
}

void default_error(const char* caption, const std::string& text)
{
    if (g_gedi_io.message_box) g_gedi_io.message_box(0, caption, text.c_str(), "", "");
}

// The graph object's .recorder holds at least one recorded edit.
bool default_has_recording(const char* graph)
{
    std::string path = std::string(".") + graph + ".recorder";
    cls_node* n = cls_follow(cls_find_path(path.c_str()));
    if (!n) return false;
    int type = 0;
    cls_node_type(n, &type);
    return type == CLS_T_ARRAY && cls_array_maxdex(n) >= 0;
}

std::string without_ending(const std::string& name)
{
    return rec_has_grec_ending(name) ? name.substr(0, name.size() - 5) : name;
}

std::string strip_slashes(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

rec_ui g_rec_ui = {nullptr, default_yes_no, default_error, default_has_recording};
void rec_ui_reset() { g_rec_ui = {nullptr, default_yes_no, default_error, default_has_recording}; }

rec_last g_rec_last;
rec_list g_rec_list;

std::string rec_folder()
{
    const char* personal = path_sysdir_get("PERSONAL");
    if (!personal) return std::string();
    char out[PATH_MAX + 8];
    path_join(out, personal, "grec");
    return out;
}

bool rec_has_grec_ending(const std::string& name)
{
    if (name.size() < 5) return false;
    const std::string end = name.substr(name.size() - 5);
    for (int i = 0; i < 5; i++)
        if (std::tolower((unsigned char)end[i]) != kGrecEnding[i]) return false;
    return true;
}

rec_target rec_resolve_name(const std::string& typed, const std::string& folder)
{
    rec_target t;
    std::string name = typed;
    if (!rec_has_grec_ending(name)) name += kGrecEnding;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        // A path: kept whole; in the recordings folder it is listed by name.
        t.path = name;
        t.shown = name;
        const std::string dir = strip_slashes(slash == 0 ? "/" : name.substr(0, slash));
        if (dir == strip_slashes(folder)) {
            t.last.name = without_ending(name.substr(slash + 1));
            t.last.index = 0;
        } else {
            t.last.name = name;
            t.last.index = -1;
        }
        return t;
    }
    t.path = folder + "/" + name;
    t.shown = without_ending(name);
    t.last.name = t.shown;
    t.last.index = 0;
    return t;
}

bool rec_fill_list(const std::string& folder, rec_list* list)
{
    list->names.clear();
    list->paths.clear();
    plat_dir* d = plat_dir_open(folder.c_str());
    if (!d) return false;
    std::string entry;
    int kind = 0;
    while (plat_dir_next(d, &entry, &kind)) {
        if (entry.empty() || entry[0] == '.' || kind == PLAT_ENTRY_DIR) continue;
        const size_t dot = entry.rfind('.');
        const std::string ext = dot == std::string::npos ? entry : entry.substr(dot + 1);
        if (ext.size() != 4) continue;
        bool grec = true;
        for (int i = 0; i < 4; i++)
            if (std::tolower((unsigned char)ext[i]) != kGrecEnding[i + 1]) grec = false;
        if (!grec) continue;
        list->names.push_back(dot == std::string::npos ? entry : entry.substr(0, dot));
        list->paths.push_back(folder + "/" + entry);
    }
    plat_dir_close(d);
    return true;
}

std::vector<rec_entry> rec_play_entries(const std::string& folder, rec_list* list, rec_last* last)
{
    std::vector<rec_entry> out;
    out.push_back(rec_entry{REC_CMD_BROWSE, "Browse...", "", true});
    if (!rec_fill_list(folder, list)) return out;
    if (last->index != -1) {
        int found = -1;
        for (size_t i = 0; i < list->names.size(); i++)
            if (list->names[i] == last->name) {
                found = (int)i;
                break;
            }
        if (found >= 0) last->index = found;
        else last->name.clear();
    }
    if (!last->name.empty())
        out.push_back(rec_entry{REC_CMD_PLAY_LAST, "Last Recording (" + last->name + ")", "", true});
    for (size_t n = 0; n < list->names.size(); n++)
        out.push_back(rec_entry{REC_CMD_FIRST + (int)n, list->names[n], list->paths[n], n == 0});
    return out;
}

std::string rec_line_end(const char* graph, const std::string& path)
{
    std::string s = gedi_line_member(graph, "RecorderEnd");
    if (s.empty() || path.empty()) return s;
    const std::string q = gui_quote_file_name(path);
    return q.empty() ? std::string() : s + " " + q;
}

std::string rec_line_play(const char* graph, const std::string& path)
{
    std::string s = gedi_line_member(graph, "RecorderPlay");
    if (s.empty() || path.empty()) return std::string();
    const std::string q = gui_quote_file_name(path);
    return q.empty() ? std::string() : s + " " + q;
}

int rec_save_recording(graph_device_context* w)
{
    if (!w || !w->name[0]) return 1;
    const int echo = gedi_echo();
    if (!g_rec_ui.has_recording || !g_rec_ui.has_recording(w->name)) {
        gedi_queue_line(rec_line_end(w->name, ""), echo);
        w->ge_recording = 0;
        return 1;
    }
    const std::string folder = rec_folder();
    if (!folder.empty()) file_mkdir_all(folder.c_str(), 0);
    std::string typed;
    const std::string title = std::string("Save Graph Recording (") + w->name + ")";
    if (!g_rec_ui.ask_name || !g_rec_ui.ask_name(title, &typed) || typed.empty()) {
        if (g_rec_ui.ask_yes_no &&
            g_rec_ui.ask_yes_no("The recording has not been saved.",
                                "Do you want to stop recording anyway?", " ",
                                "Note: Choosing \"Yes\" will cause the recording to be discarded.")) {
            gedi_queue_line(rec_line_end(w->name, ""), echo);
            w->ge_recording = 0;
            return 1;
        }
        return 0;
    }
    const rec_target t = rec_resolve_name(typed, folder);
    if (file_exists(t.path.c_str())) {
        const std::string l1 = "\"" + t.shown + "\" already exists.";
        // Not replacing keeps the recording going, so it is not lost.
        if (!g_rec_ui.ask_yes_no ||
            !g_rec_ui.ask_yes_no(l1.c_str(), " ", "Do you want to replace it?", ""))
            return 0;
    }
    // A name no command can carry: the recording goes on, nothing is lost.
    if (gui_quote_check(t.path) != GUI_QUOTE_OK) {
        if (g_rec_ui.error) g_rec_ui.error("Error Saving Recording", gui_quote_refusal_text(t.path, "file name"));
        return 0;
    }
    const std::string line = rec_line_end(w->name, t.path);
    int rc = 0;
    const bool ran = !line.empty() && gedi_run_line(line, echo, &rc);
    if (ran && rc == 0) {
        w->ge_recording = 0;
        w->ge_recording_paused = 0;
        g_rec_last = t.last;
        return 1;
    }
    // Not run (no line for the graph, a busy interpreter) counts as failed.
    if (!ran && rc == 0) rc = line.empty() ? 198 : 1;
    if (g_rec_ui.error)
        g_rec_ui.error("Error Saving Recording", "An error occurred while saving the graph recording\n" +
                                                     t.path + "\n\nError: " + std::to_string(rc));
    return 0;
}

static bool rec_play(graph_device_context* w, const std::string& path)
{
    if (!w || !w->name[0]) return false;
    // A recording whose name would split the play line is refused with a message.
    if (gui_quote_check(path) != GUI_QUOTE_OK) {
        if (g_rec_ui.error) g_rec_ui.error("Orvex", gui_quote_refusal_text(path, "file name"));
        return false;
    }
    return gedi_queue_line(rec_line_play(w->name, path), gedi_echo());
}

// The list is read again, so the name is looked up where it is now; a
// recording whose file has gone is forgotten.
bool rec_play_last(graph_device_context* w)
{
    if (!w || g_rec_last.name.empty()) return false;
    if (g_rec_last.index == -1) return rec_play(w, g_rec_last.name);
    rec_fill_list(rec_folder(), &g_rec_list);
    for (size_t i = 0; i < g_rec_list.names.size(); i++) {
        if (g_rec_list.names[i] == g_rec_last.name) {
            g_rec_last.index = (int)i;
            return rec_play(w, g_rec_list.paths[i]);
        }
    }
    g_rec_last = rec_last{};
    return false;
}

bool rec_play_entry(graph_device_context* w, int n)
{
    if (!w || n < 0 || n >= (int)g_rec_list.paths.size()) return false;
    g_rec_last.name = g_rec_list.names[n];
    g_rec_last.index = n;
    return rec_play(w, g_rec_list.paths[n]);
}

bool rec_play_path(graph_device_context* w, const std::string& path)
{
    if (!w || path.empty()) return false;
    g_rec_last.name = path;
    g_rec_last.index = -1;
    return rec_play(w, path);
}

void rec_command(graph_device_context* w, int editing, int id)
{
    if (!w) return;
    switch (id) {
    case REC_CMD_TOGGLE:
        if (!editing) return;
        if (w->ge_recording) rec_save_recording(w);
        else w->ge_recording = 1;
        break;
    case REC_CMD_BEGIN:
        if (editing && !w->ge_recording) w->ge_recording = 1;
        break;
    case REC_CMD_END:
        if (editing) rec_save_recording(w);
        break;
    case REC_CMD_PAUSE_TOGGLE:
        if (editing) w->ge_recording_paused = !w->ge_recording_paused;
        break;
    case REC_CMD_PAUSE:
        if (editing && w->ge_recording) w->ge_recording_paused = 1;
        break;
    case REC_CMD_UNPAUSE:
        if (editing && w->ge_recording && w->ge_recording_paused) w->ge_recording_paused = 0;
        break;
    case REC_CMD_PLAY_LAST:
    case REC_CMD_PLAY:
        rec_play_last(w);
        break;
    default:
        if (id >= REC_CMD_FIRST && id <= REC_CMD_LAST) rec_play_entry(w, id - REC_CMD_FIRST);
        break;
    }
}

rec_state rec_update(const graph_device_context* w, int editing, int id)
{
    const bool rec = w && w->ge_recording, paused = w && w->ge_recording_paused;
    const bool ed = w && editing;
    switch (id) {
    case REC_CMD_TOGGLE:
        return {ed, rec, rec ? "End Recording" : "Start Recording"};
    case REC_CMD_PAUSE_TOGGLE:
        return {ed && rec, paused, paused ? "Unpause Recording" : "Pause Recording"};
    case REC_CMD_BEGIN: return {ed && !rec, false, ""};
    case REC_CMD_END: return {ed && rec, false, ""};
    case REC_CMD_PAUSE: return {ed && rec && !paused, false, ""};
    case REC_CMD_UNPAUSE: return {ed && rec && paused, false, ""};
    case REC_CMD_PLAY_LAST:
    case REC_CMD_PLAY: return {ed && !rec, false, "Play Recording"};
    default: return {false, false, ""};
    }
}

void gedi_save_editor_placement(int x, int y, int width, int height, int editing)
{
    gui_placement& gph = g_gui_win.table[GUI_PLACE_GPH];
    gui_placement& bro = g_gui_win.table[GUI_PLACE_GPHBRO];
    gph.x = bro.x = (int16_t)x;
    gph.y = bro.y = (int16_t)y;
    gui_placement& mode = editing ? gph : bro;
    mode.state = 1;
    mode.width = (int16_t)width;
    mode.height = (int16_t)height;
    if (g_rec_last.name.empty()) return;
    gui_pref_set(g_rec_last.name.c_str(), "set_w", "last_recording");
    gui_pref_set(std::to_string(g_rec_last.index).c_str(), "set_w", "last_recording_index");
}

void rec_load_last()
{
    char name[4096], index[32];
    gui_pref_get((int)sizeof name, "set_w", "last_recording", "", name);
    gui_pref_get((int)sizeof index, "set_w", "last_recording_index", "-1", index);
    g_rec_last.name = name;
    g_rec_last.index = std::atoi(index);
    if (g_rec_last.name.empty()) g_rec_last.index = -1;
}
