// The lines to graph objects, their limit check and their sending.
#include "gui/models/graph/editor_calls.h"

#include <cstring>
#include <string>
#include "classes/cls_access.h"
#include "classes/cls_node.h"

#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_state.h"
#include "kernel/base/busy.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/system/settings/settings.h"

namespace {

// Adapts kern_message_box to the four-line shape of the g_gedi_io table, filling in a null first
// argument and a 0 last one.
int gedi_kernel_box(int kind, const char* l1, const char* l2, const char* l3, const char* l4)
{
    return kern_message_box(nullptr, kind, l1, l2, l3, l4, 0);
}

const char* gedi_name(const graph_device_context* w) { return w ? w->name : ""; }
// Width and height read the record without a null check, unlike gedi_name, so callers must test w
// first. They are plain differences of the rectangle's edges: left 100 and right 740 give 640.
int gedi_width(const graph_device_context* w) { return w->rect_r - w->rect_l; }
int gedi_height(const graph_device_context* w) { return w->rect_b - w->rect_t; }

std::string gedi_join(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const std::string& p : parts) s += p;
    return s;
}

std::string gedi_numbers(int a, int b, int c, int d)
{
    return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
           std::to_string(d);
}

const char* const kGediBusyStart[3] = {
    "The Graph Editor cannot be started at this time because Orvex is busy.",
    "Wait until Orvex has completed the current command",
    "and make sure all \"more\" conditions have been cleared.",
};

}  // namespace

const char* const kGediInternalError[3] = {
    "An internal error has occurred (error #w1210).",
    " ",
    "Please report this error code, with what you were doing, to the Orvex developers.",
};

// All traffic to the kernel and the user goes through this table, so replacing an entry redirects
// every sender here. The wait-cursor entry starts out null, and each entry is tested before it is
// called.
gedi_io g_gedi_io = {kern_type_command, kern_run_command_now, gedi_kernel_box, nullptr};

// Must list the same defaults as the initializer above, or a reset would leave a different table
// than start-up does.
void gedi_io_reset() { g_gedi_io = {kern_type_command, kern_run_command_now, gedi_kernel_box, nullptr}; }

// The longest line that may be sent. The kernel's own length wins once it is positive; until then
// the length is worked out from the maxvar setting, with 5000 standing in when that is not
// positive.
int gedi_line_limit()
{
    if (kern_line_len > 0) return kern_line_len;
    return kern_line_length_for(g_set.maxvar > 0 ? g_set.maxvar : 5000);
}

int gedi_echo() { return g_ge.debug >= 3 ? 1 : 0; }

// The one gate for both ways of sending. An empty line is how the builders below report a missing
// graph name, so it is refused here; a line of exactly the limit still passes.
static bool gedi_line_ok(const std::string& line)
{
    return !line.empty() && (int)line.size() <= gedi_line_limit();
}

// True means the line was handed over for typing, not that it has run or succeeded.
bool gedi_queue_line(const std::string& line, int echo)
{
    if (!gedi_line_ok(line) || !g_gedi_io.type_command) return false;
    g_gedi_io.type_command(line.c_str(), echo ? 1 : 0);
    return true;
}

// Runs the line before returning. The result says whether it could be run at all; the command's
// own return code comes back separately through rc.
bool gedi_run_line(const std::string& line, int echo, int* rc)
{
    int code = 0;
    // Cleared before the checks, so a caller that gets false reads 0 rather than an old value.
    if (rc) *rc = 0;
    if (!gedi_line_ok(line) || !g_gedi_io.run_now) return false;
    if (!g_gedi_io.run_now(line.c_str(), &code, echo ? 1 : 0)) return false;
    if (rc) *rc = code;
    return true;
}

// Graph "G" and member "ButtonUp" give ".G.ButtonUp". A null or empty graph gives an empty string,
// which the other builders pass on unchanged instead of adding arguments to it.
std::string gedi_line_member(const char* graph, const char* member)
{
    if (!graph || !graph[0]) return std::string();
    return gedi_join({".", graph, ".", member});
}

// The last word of a left click is empty: the line ends with a blank.
std::string gedi_line_left_click(const char* graph, int x, int y, int w, int h)
{
    // For graph "G", a click at 10, 20 in a 640 by 480 window gives ".G.LeftClick 10 20 640 480 ":
    // position first, then size.
    std::string s = gedi_line_member(graph, "LeftClick");
    return s.empty() ? s : s + " " + gedi_numbers(x, y, w, h) + " ";
}

std::string gedi_line_button_up(const char* graph, int x, int y, int w, int h)
{
    std::string s = gedi_line_member(graph, "ButtonUp");
    return s.empty() ? s : s + " " + gedi_numbers(x, y, w, h);
}

std::string gedi_line_right_click(const char* graph, int x, int y, int w, int h)
{
    std::string s = gedi_line_member(graph, "RightClick");
    return s.empty() ? s : s + " " + gedi_numbers(x, y, w, h);
}

std::string gedi_line_browser_right_click(const char* graph, const char* path)
{
    // Uses the same member as a right click in the graph window, but with a path in place of the
    // four numbers.
    std::string s = gedi_line_member(graph, "RightClick");
    return s.empty() ? s : s + " " + (path ? path : "");
}

// The root's path "." is sent as an empty argument.
std::string gedi_line_browser_select(const char* graph, const char* path)
{
    std::string s = gedi_line_member(graph, "BrowserSelect");
    if (s.empty()) return s;
    std::string p = path ? path : "";
    if (p == ".") p.clear();
    return s + " " + p;
}

std::string gedi_line_dimensions(const char* graph, int w, int h)
{
    std::string s = gedi_line_member(graph, "Dimensions");
    return s.empty() ? s : s + " " + std::to_string(w) + " " + std::to_string(h);
}

std::string gedi_line_object_dialog(const char* path)
{
    return std::string("gr_ed_db ") + (path ? path : "");
}

// True also when there is no record or name, since nothing was asked for. False is kept for a line
// that could not be run at once, after the busy box has been shown.
bool gedi_open_editor(graph_device_context* w, int echo)
{
    if (!w || !w->name[0]) return true;
    std::string line = gedi_line_member(w->name, "OpenEditor");
    // With an editor already active, or any debug level set, the line is only queued, so neither
    // the wait cursor nor the busy box comes into play.
    if (ge_editor_active() || g_ge.debug != 0) {
        gedi_queue_line(line, echo);
        return true;
    }
    if (g_gedi_io.wait_cursor) g_gedi_io.wait_cursor(1);
    // The null rc drops the command's return code: an OpenEditor that ran but reported an error
    // still counts as started.
    bool ran = gedi_run_line(line, echo, nullptr);
    if (g_gedi_io.wait_cursor) g_gedi_io.wait_cursor(0);
    if (ran) return true;
    if (g_gedi_io.message_box)
        g_gedi_io.message_box(0, kGediBusyStart[0], kGediBusyStart[1], kGediBusyStart[2], "");
    return false;
}

// True means that a switch to this graph was requested, whatever came of it; false means there was
// nothing to do.
bool gedi_follow_graph(graph_device_context* w, int echo)
{
    if (!w || !w->name[0]) return false;
    cls_node* n = cls_follow(cls_find_path("._Gr_Global.edit_graph"));
    // The editor is already on this graph, so no second OpenEditor is sent. A missing or
    // non-string edit_graph falls through and opens it.
    if (n && cls_type(n) == CLS_T_STRING && !strcmp(cls_get_string(n), w->name)) return false;
    gedi_open_editor(w, echo);
    return true;
}

static void gedi_send(const std::string& line, int echo, int at_once)
{
    if (at_once) gedi_run_line(line, echo, nullptr);
    else gedi_queue_line(line, echo);
}

void gedi_left_click(graph_device_context* w, int width, int height, int x, int y, int echo,
                     int at_once)
{
    if (!w || !w->name[0]) return;
    gedi_send(gedi_line_left_click(w->name, x, y, width, height), echo, at_once);
}

void gedi_button_up(graph_device_context* w, int width, int height, int x, int y, int echo,
                    int at_once)
{
    if (!w || !w->name[0]) return;
    gedi_send(gedi_line_button_up(w->name, x, y, width, height), echo, at_once);
}

void gedi_right_click(graph_device_context* w, int width, int height, int x, int y, int echo)
{
    if (!w || !w->name[0]) return;
    gedi_queue_line(gedi_line_right_click(w->name, x, y, width, height), echo);
}

void gedi_browser_right_click(graph_device_context* w, const char* path, int echo)
{
    // Run at once, whereas a browser selection is queued.
    if (!w || !w->name[0]) return;
    gedi_run_line(gedi_line_browser_right_click(w->name, path), echo, nullptr);
}

void gedi_browser_select(graph_device_context* w, const char* path, int echo)
{
    if (!w || !w->name[0]) return;
    gedi_queue_line(gedi_line_browser_select(w->name, path), echo);
}

void gedi_dimensions(graph_device_context* w, int width, int height, int echo)
{
    if (!w || !w->name[0]) return;
    gedi_queue_line(gedi_line_dimensions(w->name, width, height), echo);
}

void gedi_object_dialog(const char* path, int echo)
{
    gedi_queue_line(gedi_line_object_dialog(path), echo);
}

void gedi_send_left_click(graph_device_context* w, int x, int y)
{
    if (!w) return;
    // Set before the call because the final 1 runs the line immediately, so anything reading the
    // flag during that run already sees it.
    w->ge_pending = 1;
    gedi_left_click(w, gedi_width(w), gedi_height(w), x, y, gedi_echo(), 1);
}

void gedi_send_left_click_at(int x, int y, graph_device_context* w)
{
    if (!w) return;
    w->ge_pending = 1;
    gedi_send_left_click(w, x, y);
}

void gedi_send_button_up(graph_device_context* w, int x, int y, int run_now)
{
    if (!w) return;
    gedi_button_up(w, gedi_width(w), gedi_height(w), x, y, gedi_echo(), run_now);
}

void gedi_send_right_click(graph_device_context* w, int x, int y)
{
    if (!w) return;
    gedi_right_click(w, gedi_width(w), gedi_height(w), x, y, gedi_echo());
}

void gedi_send_double_click(graph_device_context* w)
{
    if (!w || !w->name[0]) return;
    gedi_queue_line(gedi_line_member(gedi_name(w), "DoubleClick"), gedi_echo());
}

void gedi_send_browser_open(graph_device_context* w)
{
    if (!w || !w->name[0]) return;
    gedi_queue_line(gedi_line_member(gedi_name(w), "BrowserOpen"), gedi_echo());
}

// Called repeatedly; true once the record has stayed busy while the interpreter was idle for four
// ticks in a row.
bool gedi_watchdog_tick(graph_device_context* w, int interp_busy)
{
    if (!w) return false;
    if (w->ge_busy && !interp_busy) w->ge_busy_ticks++;
    else w->ge_busy_ticks = 0;
    if (w->ge_busy_ticks < 4) return false;
    gedi_set_cursor(0, w);
    if (g_gedi_io.message_box)
        g_gedi_io.message_box(0, kGediInternalError[0], kGediInternalError[1],
                              kGediInternalError[2], "");
    return true;
}
