// The _gedi command: graph class code tells the Graph Editor of the current
// graph window what is selected, which toolbar fits it, what undo would do,
// and asks the window to repaint, rebuild its toolbar, fill its object
// browser or pop up its right-click menu.
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/commands/commands.h"
#include "graphics/commands/gedi_args_cmd.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_hooks.h"
#include "graphics/editor/ge_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"

namespace {

// Runs one editor subcommand per call: gedi_cmd echoes the line, reads the first word, finds the
// current graph window and hands it to the matching table entry. The handlers read their arguments
// in line order, store them in the window's ge_ fields and, where something must be shown, then
// call the frame, browser or menu functions. Many check the whole line before storing, so that a
// refused command leaves the window as it was; the flag and toolbar handlers store some values
// earlier. The debug level is global and needs no window.
enum {
    kGediDialogNameMax = 32,   // characters of a dialog name used
    kGediArgTextMax = 5400,    // characters of a dialog's argument text
    kGediQueueVisibleAt = 3    // debug level from which SetRightMenu is queued visibly
};

// ---- values ----

int ed_sub_mode(graph_device_context* w)
{
    ge_tok n = ge_next(GE_SEP_WORD);
    int mode = 0;
    // A missing word passes ge_read_level as 0, so the test against 1 is what refuses it. Accepted
    // modes are 1 to 6.
    if (!ge_read_level(n.text, 6, &mode) || mode < 1) return ge_not_allowed(n.text);
    if (const int rc = ge_check_rest()) return rc;
    w->ge_mode = mode;
    return 0;
}

int ed_sub_dragable(graph_device_context* w)
{
    std::string as_read;
    int v = 0;
    if (!ge_read_int(GE_SEP_WORD, &v, &as_read)) v = 0;  // a word that is no number reads as 0
    // The reader joins a sign to its digits, so -1 arrives as a number and is refused here under
    // its full text. A missing word has become 0 and is accepted.
    if (v < 0 || v > 3) return ge_not_allowed(as_read);
    if (const int rc = ge_check_rest()) return rc;
    w->ge_dragable = v;
    return 0;
}

// pending, dragging and recording: the flag is stored before the rest is checked.
int ed_sub_flag(uint8_t* flag)
{
    std::string as_read;
    double x = 0;
    // The number is truncated before it is compared with zero: 0.5 switches the flag off, while 1
    // and -1 switch it on.
    if (!ge_read_number(GE_SEP_NUMBER, &x, &as_read)) return ge_not_allowed(as_read);
    *flag = (uint8_t)(ge_trunc(x) != 0);
    return ge_check_rest();
}

int ed_sub_undo_redo(uint8_t* ok, char* text, size_t cap)
{
    std::string as_read;
    double x = 0;
    if (!ge_read_number(GE_SEP_NUMBER, &x, &as_read)) return ge_not_allowed(as_read);
    ge_tok t = ge_next(GE_SEP_WORD);
    if (const int rc = ge_check_rest()) return rc;
    // Checked before anything is stored, so the ok flag and its text change together or not at
    // all. The copy below cannot fail after this.
    if (t.text.size() >= cap) return RC_SYNTAX;
    *ok = (uint8_t)(ge_trunc(x) != 0);
    ge_copy_field(text, cap, t.text);
    return 0;
}

int ed_sub_transform(uint8_t* field)
{
    ge_tok t = ge_next(GE_SEP_WORD);
    // 0 stands for no match and is never stored.
    int v = t.text == "linear" ? 1 : t.text == "log" ? 2 : 0;
    if (!v) return ge_not_allowed(t.text);
    if (const int rc = ge_check_rest()) return rc;
    *field = (uint8_t)v;
    return 0;
}

// ---- selection ----

int ed_sub_extent(graph_device_context* w)
{
    ge_tok type = ge_next(GE_SEP_WORD);
    ge_tok path = ge_next(GE_SEP_WORD);
    // An empty path passes this test; the clearing case further down needs it.
    if (ge_path_names_nothing(path.text)) return ge_not_allowed(path.text);
    // The four values are collected locally, so a bad third number leaves the old extent of the
    // window whole.
    int box[4];
    for (int& v : box) {
        std::string as_read;
        double x = 0;
        if (!ge_read_number(GE_SEP_NUMBER, &x, &as_read)) return ge_not_allowed(as_read);
        v = ge_trunc(x);
    }
    if (const int rc = ge_check_rest()) return rc;
    // Both lengths are checked before the first copy, so type, code and path in the window always
    // belong together.
    if (type.text.size() >= sizeof w->ge_extent_type || path.text.size() >= sizeof w->ge_object)
        return RC_SYNTAX;
    ge_copy_field(w->ge_extent_type, sizeof w->ge_extent_type, type.text);
    w->ge_extent_code = gedi_object_code(type.text.c_str());
    ge_copy_field(w->ge_object, sizeof w->ge_object, path.text);
    std::memcpy(w->ge_extent, box, sizeof box);
    w->ge_extent_valid = 1;
    // An empty type with an empty path means that nothing is selected. The clearing has to follow
    // the stores above, which would otherwise mark the extent valid again.
    if (type.text.empty() && path.text.empty()) gedi_clear_extent(w);
    ge_frame_invalidate(w);
    if (ge_editor_active() && w->name[0]) {
        // The text around the name takes 14 characters and the terminator one more, so 16 extra
        // bytes are enough.
        char line[GR_NAME_BYTES + 16];
        std::snprintf(line, sizeof line, ".%s.SetRightMenu", w->name);
        // The command is queued rather than run here. For a window named Graph the line is
        // .Graph.SetRightMenu, and the last argument is 0 from debug level 3 on and 1 below it.
        gui_queue_push_line(line, g_ge.debug >= kGediQueueVisibleAt ? 0 : 1);
    }
    // Reached only on success; a refused extent leaves the dragging flag alone.
    w->ge_dragging = 0;
    return 0;
}

// The integers and numbers of plotextent and mlabelextent: false on the first
// token that fails its form.
bool ed_read_ints(int* const* outs, int n)
{
    // Outputs before the failing token are already written when this returns false, so callers
    // pass locals and copy them to the window only after all reads have succeeded.
    for (int i = 0; i < n; i++)
        if (!ge_read_int(GE_SEP_NUMBER, outs[i], nullptr)) return false;
    return true;
}

bool ed_read_numbers(double* const* outs, int n)
{
    for (int i = 0; i < n; i++)
        if (!ge_read_number(GE_SEP_NUMBER, outs[i], nullptr)) return false;
    return true;
}

// An optional integer: a missing or non-integer token counts as 0.
int ed_optional_int()
{
    int v = 0;
    // A token that is no integer is still consumed. Callers subtract 1 from the result, so a
    // missing observation ends up as -1.
    return ge_read_int(GE_SEP_NUMBER, &v, nullptr) ? v : 0;
}

int ed_sub_plotextent(graph_device_context* w)
{
    // The line holds a count, a type, serset, x and y, then a second x and y unless the count is
    // 1, then five numbers and an optional observation. The type comes second, between integers,
    // and is read with the word set.
    int n = 0, serset = 0, xvar = 0, yvar = 0, xvar2 = 0, yvar2 = 0;
    if (!ge_read_int(GE_SEP_NUMBER, &n, nullptr)) return RC_SYNTAX;
    ge_tok type = ge_next(GE_SEP_WORD);
    int* const firsts[] = {&serset, &xvar, &yvar};
    if (!ed_read_ints(firsts, 3)) return RC_SYNTAX;
    int* const seconds[] = {&xvar2, &yvar2};
    // With a count of 1 there is no second pair on the line. Reading one anyway would take the
    // offset and scale as variables.
    if (n != 1 && !ed_read_ints(seconds, 2)) return RC_SYNTAX;
    double xoff = 0, xscale = 0, yoff = 0, yscale = 0, size = 0;
    double* const nums[] = {&xoff, &xscale, &yoff, &yscale, &size};
    if (!ed_read_numbers(nums, 5)) return RC_SYNTAX;
    const int obs = ed_optional_int();
    if (type.text.size() >= sizeof w->ge_object) return RC_SYNTAX;
    ge_copy_field(w->ge_object, sizeof w->ge_object, type.text);
    const int code = gedi_object_code(type.text.c_str());
    // A type without a positive code falls back to code 2.
    w->ge_extent_code = code > 0 ? code : 2;
    w->ge_plot_serset = serset;
    // Observations and variables count from 1 on the line and from 0 in the window: observation 5
    // is stored as 4, and a missing one as -1.
    w->ge_plot_obs = obs - 1;
    w->ge_plot_xvar = xvar - 1;
    w->ge_plot_yvar = yvar - 1;
    // -1 says that there is no second pair, since 0 already means the first variable.
    w->ge_plot_xvar2 = n == 1 ? -1 : xvar2 - 1;
    w->ge_plot_yvar2 = n == 1 ? -1 : yvar2 - 1;
    w->ge_plot_xoffset = xoff;
    w->ge_plot_xscale = xscale;
    w->ge_plot_yoffset = yoff;
    w->ge_plot_yscale = yscale;
    w->ge_plot_marker_size = size;
    w->ge_extent_valid = 1;
    return 0;
}

int ed_sub_mlabelextent(graph_device_context* w)
{
    // The form decides what the line holds. Forms 3 and 4 carry a second variable pair. Forms 1
    // and 3 end with two sizes and an optional observation, forms 2 and 4 with one size and a
    // position variable.
    int form = 0, serset = 0, xvar = 0, yvar = 0, xvar2 = 0, yvar2 = 0, posvar = 0, obs = 0;
    int* const firsts[] = {&form, &serset, &xvar, &yvar};
    if (!ed_read_ints(firsts, 4)) return RC_SYNTAX;
    const bool range = form == 3 || form == 4;
    int* const seconds[] = {&xvar2, &yvar2};
    if (range && !ed_read_ints(seconds, 2)) return RC_SYNTAX;
    double xoff = 0, xscale = 0, yoff = 0, yscale = 0, size1 = 0, size2 = 0;
    double* const nums[] = {&xoff, &xscale, &yoff, &yscale};
    if (!ed_read_numbers(nums, 4)) return RC_SYNTAX;
    if (form == 1 || form == 3) {
        double* const sizes[] = {&size1, &size2};
        if (!ed_read_numbers(sizes, 2)) return RC_SYNTAX;
        obs = ed_optional_int();
    } else if (form == 2 || form == 4) {
        double* const sizes[] = {&size1};
        int* const pos[] = {&posvar};
        // The order of the two reads matters, as both take tokens from the same line: the size
        // stands before the position variable.
        if (!ed_read_numbers(sizes, 1) || !ed_read_ints(pos, 1)) return RC_SYNTAX;
    }
    ge_copy_field(w->ge_object, sizeof w->ge_object, "markerlabel");
    w->ge_extent_code = 7;
    w->ge_plot_serset = serset;
    w->ge_plot_xvar = xvar - 1;
    w->ge_plot_yvar = yvar - 1;
    w->ge_plot_xvar2 = range ? xvar2 - 1 : -1;
    w->ge_plot_yvar2 = range ? yvar2 - 1 : -1;
    w->ge_plot_xoffset = xoff;
    w->ge_plot_xscale = xscale;
    w->ge_plot_yoffset = yoff;
    w->ge_plot_yscale = yscale;
    w->ge_mlabel_size1 = size1;
    w->ge_mlabel_size2 = size2;
    // Forms that read no position variable leave it 0, which is stored as -1. The observation
    // below works the same way for forms 2 and 4.
    w->ge_mlabel_posvar = posvar - 1;
    w->ge_plot_obs = obs - 1;
    w->ge_extent_valid = 1;
    return 0;
}

int ed_sub_toolbar(graph_device_context* w)
{
    ge_tok type = ge_next(GE_SEP_WORD);
    std::string word = type.text;
    // The longer prefix has to be tried first: key_2_x also begins with key_, and the second
    // branch would leave 2_x as the type. The two key flags are never both set.
    if (word.compare(0, 6, "key_2_") == 0) {
        w->ge_key2 = 1;
        w->ge_key = 0;
        word.erase(0, 6);
    } else if (word.compare(0, 4, "key_") == 0) {
        w->ge_key = 1;
        w->ge_key2 = 0;
        word.erase(0, 4);
    } else {
        w->ge_key = w->ge_key2 = 0;
    }
    const int code = gedi_toolbar_code(word.c_str());
    // A refused type still sets the toolbar code to 0, and the key flags have been stored above by
    // then. The error names the word as typed, prefix included.
    if (code < 0) {
        w->ge_toolbar_code = 0;
        return ge_not_allowed(type.text);
    }
    // No path or index is read for this type. The stored path is emptied and the index set to -1
    // before the frame is told.
    if (word == "none") {
        ge_copy_field(w->ge_toolbar_type, sizeof w->ge_toolbar_type, "none");
        w->ge_toolbar_code = 0;
        w->ge_toolbar_path[0] = 0;
        w->ge_toolbar_index = -1;
        ge_frame_command(w, GE_CMD_TOOLBAR);
        return 0;
    }
    ge_tok path = ge_next(GE_SEP_NAME);
    if (!path.present || ge_path_names_nothing(path.text)) return ge_not_allowed(path.text);
    int index = -1;
    ge_tok next = ge_next(GE_SEP_NUMBER);
    // A missing index stays -1, a token that is no integer gives 0, and 3 gives 3.
    if (next.present && !ge_int_text(next.text, &index)) index = 0;
    if (const int rc = ge_check_rest()) return rc;
    // Only the key_ form shows the toolbar of the .view object below the path; the bare path is
    // kept separately in ge_key_path. The key_2_ form uses the path as it is.
    const std::string toolbar_path = w->ge_key ? path.text + ".view" : path.text;
    // All lengths are checked before the first copy, so type, code, path and index are replaced as
    // one set.
    if (word.size() >= sizeof w->ge_toolbar_type || toolbar_path.size() >= sizeof w->ge_toolbar_path ||
        (w->ge_key && path.text.size() >= sizeof w->ge_key_path))
        return RC_SYNTAX;
    if (w->ge_key) ge_copy_field(w->ge_key_path, sizeof w->ge_key_path, path.text);
    ge_copy_field(w->ge_toolbar_type, sizeof w->ge_toolbar_type, word);
    w->ge_toolbar_code = code;
    ge_copy_field(w->ge_toolbar_path, sizeof w->ge_toolbar_path, toolbar_path);
    w->ge_toolbar_index = index;
    // Sent last, so that the window's toolbar fields are complete when the frame is told.
    ge_frame_command(w, GE_CMD_TOOLBAR);
    return 0;
}

// ---- window commands ----

int ed_sub_pointonobject(graph_device_context* w)
{
    // The two coordinates are only checked for their form; the values are dropped and the frame
    // gets the bare command.
    for (int i = 0; i < 2; i++) {
        std::string as_read;
        double x = 0;
        if (!ge_read_number(GE_SEP_NUMBER, &x, &as_read)) return ge_not_allowed(as_read);
    }
    if (const int rc = ge_check_rest()) return rc;
    ge_frame_command(w, GE_CMD_POINT);
    return 0;
}

int ed_sub_show(graph_device_context* w)
{
    if (const int rc = ge_check_rest()) return rc;
    ge_frame_command(w, GE_CMD_SHOW);
    return 0;
}

int ed_sub_cursor(graph_device_context* w)
{
    ge_tok t = ge_next(GE_SEP_WORD);
    if (t.text == "busy") gedi_set_cursor(1, w);
    else if (t.text == "standard") gedi_set_cursor(0, w);
    else return RC_UNRECOGNIZED;
    return 0;
}

// A browser path ("." or an object path): 0 and the path, or the not-allowed error.
int ed_browser_path(std::string* out)
{
    ge_tok p = ge_next(GE_SEP_NAME);
    if (!p.present || !ge_browser_path_ok(p.text)) return ge_not_allowed(p.text);
    *out = p.text;
    return 0;
}

int ed_sub_browser(graph_device_context* w)
{
    const std::string op = ge_next(GE_SEP_WORD).text;
    std::string path;
    // The browser functions receive the window but no path, so append, modify, delete and selected
    // must store it here before they call them.
    auto keep_path = [&]() { ge_copy_field(w->ge_browser_path, sizeof w->ge_browser_path, path); };
    if (op == "append") {
        const std::string label = ge_next(GE_SEP_NAME).text;
        if (const int rc = ed_browser_path(&path)) return rc;
        int hidden = 0, locked = 0;
        // Both flags are read before the path is kept, so a bad flag leaves the previous path in
        // the window.
        if (!ge_read_int(GE_SEP_NUMBER, &hidden, nullptr) || !ge_read_int(GE_SEP_NUMBER, &locked, nullptr))
            return RC_SYNTAX;
        keep_path();
        ge_browser_append(w, label.c_str(), hidden, locked);
    } else if (op == "modify") {
        if (const int rc = ed_browser_path(&path)) return rc;
        ge_tok a = ge_next(GE_SEP_NAME);
        ge_tok b = ge_next(GE_SEP_NAME);
        // The middle word is optional, and a second token decides which form was given. After the
        // path, "a 1" gives what = a and value 1, while a lone "1" gives an empty what and value
        // 1.
        const std::string what = b.present ? a.text : "";
        const std::string value_text = b.present ? b.text : a.text;
        int value = 0;
        if (!ge_int_text(value_text, &value)) return RC_SYNTAX;
        keep_path();
        ge_browser_modify(w, what.c_str(), value);
    } else if (op == "delete" || op == "selected" || op == "altsel") {
        if (const int rc = ed_browser_path(&path)) return rc;
        // Only the path is checked for altsel; the stored path and the selection stay as they are.
        if (op == "altsel") return 0;
        keep_path();
        if (op == "delete") ge_browser_delete(w);
        else ge_browser_select(w);
    } else if (op == "reinit") {
        ge_browser_reinit(w);
    } else if (op == "refresh") {
        ge_browser_refresh(w);
    } else {
        return RC_UNRECOGNIZED;
    }
    return 0;
}

int ed_sub_rightmenu(graph_device_context* w)
{
    const std::string op = ge_next(GE_SEP_WORD).text;
    if (op == "clear") {
        ge_menu_clear(w);
    } else if (op == "add") {
        int n = 0;
        if (!ge_read_int(GE_SEP_NUMBER, &n, nullptr)) return RC_SYNTAX;
        const std::string label = ge_next(GE_SEP_NAME).text;
        const std::string text2 = ge_next(GE_SEP_NAME).text;
        const std::string text3 = ge_next(GE_SEP_NAME).text;
        // Items count from 1 on the line and from 0 in the call. Texts missing at the end of the
        // line are passed as empty strings.
        ge_menu_add(w, n - 1, label.c_str(), text2.c_str(), text3.c_str());
    } else if (op == "show") {
        ge_menu_show(w);
    } else {
        return RC_UNRECOGNIZED;
    }
    return 0;
}

int ed_sub_showdialog(graph_device_context* w)
{
    std::string dialog = ge_next(GE_SEP_WORD).text;
    // A long name is cut without an error.
    if (dialog.size() > kGediDialogNameMax) dialog.resize(kGediDialogNameMax);
    std::string args;
    if (const int rc = ed_browser_path(&args)) return rc;
    for (;;) {
        ge_tok t = ge_next(GE_SEP_WORD);
        // Words are added whole or not at all. With 5395 characters collected, a word of 5 would
        // make 5401 with its blank, so it and all later words are left out.
        if (!t.present || args.size() + 1 + t.text.size() > kGediArgTextMax) break;
        args += " " + t.text;
    }
    g_tok.pos += std::strlen(g_tok.pos);  // every word is consumed
    // The dialog belongs to the Graph Editor frame that shows the graph;
    // without one it gets the dialog engine's default parent.
    void* owner = g_ge_hooks.frame_window && w ? (void*)(uintptr_t)g_ge_hooks.frame_window(w) : nullptr;
    return ge_launch_dialog(dialog.c_str(), args.c_str(), owner);
}

int ed_sub_stopeditor(graph_device_context* w)
{
    // The dirty mark is cleared before the frame is told. The command sent is the same one that
    // starteditor sends.
    gdi_clear_graph_dirty(w);
    ge_frame_command(w, GE_CMD_EDITOR);
    return 0;
}

// A word is matched whole, without abbreviations. The window passed to run is never null, because
// gedi_cmd returns earlier when there is none.
struct gedi_sub {
    const char* word;
    int (*run)(graph_device_context* w);
};

// The debug subcommand is absent on purpose of order: gedi_cmd handles it before it looks for a
// window. Entries without captures can stand as plain function pointers.
const gedi_sub ed_k_subs[] = {
    {"browser", ed_sub_browser},
    {"dragable", ed_sub_dragable},
    {"extent", ed_sub_extent},
    {"gridinit", [](graph_device_context*) { return ge_check_rest(); }},
    {"mode", ed_sub_mode},
    {"plotextent", ed_sub_plotextent},
    {"mlabelextent", ed_sub_mlabelextent},
    {"pointonobject", ed_sub_pointonobject},
    {"pref", [](graph_device_context*) { return ge_pref("gedi_"); }},
    {"prefclear", [](graph_device_context*) { return ge_prefclear("gedi_"); }},
    {"redo", [](graph_device_context* w) { return ed_sub_undo_redo(&w->ge_redo_ok, w->ge_redo_text, sizeof w->ge_redo_text); }},
    {"rightmenu", ed_sub_rightmenu},
    {"show", ed_sub_show},
    {"showdialog", ed_sub_showdialog},
    {"starteditor", [](graph_device_context* w) { ge_frame_command(w, GE_CMD_EDITOR); return 0; }},
    {"stopeditor", ed_sub_stopeditor},
    {"toolbar", ed_sub_toolbar},
    {"cursor", ed_sub_cursor},
    {"pending", [](graph_device_context* w) { return ed_sub_flag(&w->ge_pending); }},
    {"dragging", [](graph_device_context* w) { return ed_sub_flag(&w->ge_dragging); }},
    {"recording", [](graph_device_context* w) { return ed_sub_flag(&w->ge_recording); }},
    {"undo", [](graph_device_context* w) { return ed_sub_undo_redo(&w->ge_undo_ok, w->ge_undo_text, sizeof w->ge_undo_text); }},
    {"xtransform", [](graph_device_context* w) { return ed_sub_transform(&w->ge_xtransform); }},
    {"ytransform", [](graph_device_context* w) { return ed_sub_transform(&w->ge_ytransform); }},
    {"dirtychanged", [](graph_device_context* w) { ge_frame_set_title(w); return 0; }},
};

int ed_sub_debug()
{
    ge_tok n = ge_next(GE_SEP_WORD);
    int level = 0;
    // A missing level reads as 0, so the bare word debug switches debugging off.
    if (!ge_read_level(n.text, 4, &level)) return ge_not_allowed(n.text);
    if (const int rc = ge_check_rest()) return rc;
    g_ge.debug = level;
    return 0;
}

}  // namespace

int gedi_cmd(int arg)
{
    (void)arg;
    // Uses the level in force before this line: a command that raises it from 0 to 4 is not echoed
    // itself, but the next one is.
    ge_echo_line(g_ge.debug);
    const std::string sub = ge_next(GE_SEP_WORD).text;
    if (sub == "debug") return ed_sub_debug();
    graph_device_context* w = gedi_current_window(false);
    // Without a graph window every subcommand but debug succeeds and does nothing, and its words
    // are not checked.
    if (!w) return 0;
    for (const gedi_sub& s : ed_k_subs)
        if (sub == s.word) return s.run(w);
    return RC_UNRECOGNIZED;
}
