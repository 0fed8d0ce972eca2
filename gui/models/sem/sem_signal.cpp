// Signal lines to the SEM Builder's diagram model.
#include "gui/models/sem/sem_signal.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/editor/ge_state.h"
#include "gui/models/sem/sem_hit.h"
#include "gui/models/sem/sem_hooks.h"
#include "gui/models/sem/sem_interact.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/system/settings/settings.h"
#include "vima/vm/value.h"

static void sem_notice(const char* text);

namespace {

// The diagram model every signal line calls, and what the builder says once
// when it is not there.
const char k_model_name[] = "sg__global";
const char k_model_missing[] =
    "The SEM Builder cannot draw, change or save path diagrams here: its diagram model, "
    "the Vima object sg__global that the SEM library makes, is not loaded, and Orvex does "
    "not ship that library. The window still shows, zooms, prints and copies what is drawn.";

struct sem_signal_state {
    bool told = false;  // the missing model was reported in this session
};
sem_signal_state g_sem_sig;

// True when the model is a structure or class instance: a line to it can run.
bool sem_model_loaded()
{
    const value_object* v = vm_find_global(k_model_name);
    return v && (v->eltype == VM_CLASS || v->eltype == VM_STRUCT);
}

// Without the model every line would fail in the interpreter; the user is
// told once what is missing and the line is not sent.
bool sem_model_ready()
{
    if (sem_model_loaded()) return true;
    if (!g_sem_sig.told) sem_notice(k_model_missing);
    g_sem_sig.told = true;
    return false;
}

void sem_default_sink(const char* line, int visible)
{
    if (sem_model_ready()) kern_type_command(line, visible);
}

void sem_default_alert(const char* text)
{
    kern_message_box(nullptr, 0, text, nullptr, nullptr, nullptr, 0);
}

void sem_default_notice(const char* text)
{
    kern_message_box(nullptr, 1, text, nullptr, nullptr, nullptr, 0);
}

// The interpreter expands `$` and backquote in every line it reads; a
// backslash before them keeps them as they are.
void sem_escape(const char* text, std::string* out)
{
    for (const char* p = text; *p; p++) {
        if (*p == '$' || *p == '`') out->push_back('\\');
        out->push_back(*p);
    }
}

// A backslash just before `$` or backquote cannot be kept through the
// expansion (the pair of backslashes collapses and the character after it
// is expanded), and a double quote followed by an apostrophe would end the
// compound quote.
bool sem_unsafe_arg(const char* text)
{
    for (const char* p = text; *p; p++) {
        if (p[0] == '"' && p[1] == '\'') return true;
        if (p[0] == '\\' && (p[1] == '$' || p[1] == '`')) return true;
    }
    return false;
}

bool sem_unsafe_plain(const char* text)
{
    return std::strchr(text, '"') || sem_unsafe_arg(text);
}

std::string sem_fmt_real(double x)
{
    char b[64];
    std::snprintf(b, sizeof b, "%lf", x);
    return b;
}

const char* sem_id_of(const sem_view_model* v) { return sem_diagram_id(v ? v->rec : nullptr); }

}  // namespace

// The hooks' entries, or the defaults while they are null.
static void sem_send(const char* line, int visible)
{
    (g_sem_hooks.signal_sink ? g_sem_hooks.signal_sink : sem_default_sink)(line, visible);
}

static void sem_alert(const char* text)
{
    (g_sem_hooks.signal_alert ? g_sem_hooks.signal_alert : sem_default_alert)(text);
}

static void sem_notice(const char* text)
{
    (g_sem_hooks.signal_notice ? g_sem_hooks.signal_notice : sem_default_notice)(text);
}

int sem_line_limit()
{
    if (kern_line_len > 0) return kern_line_len;
    return kern_line_length_for(g_set.maxvar > 0 ? g_set.maxvar : 5000);
}

int sem_signal_line(const char* id, const char* name, const char* args, const char* undo,
                    std::string* out, bool trim, bool check_multiple)
{
    out->clear();
    if (check_multiple && std::strstr(args, "<multiple>")) return SEM_SIG_MULTIPLE;
    const int limit = sem_line_limit();
    if ((long long)(std::strlen(id) + std::strlen(name) + std::strlen(args)) + 100 >= limit)
        return SEM_SIG_TOO_LONG;
    std::string a = args;
    if (trim) {
        const size_t b = a.find_first_not_of(' ');
        if (b == std::string::npos) a.clear();
        else a = a.substr(b, a.find_last_not_of(' ') - b + 1);
    }
    if (sem_unsafe_arg(a.c_str()) || sem_unsafe_plain(id) || sem_unsafe_plain(name) ||
        sem_unsafe_plain(undo))
        return SEM_SIG_QUOTE;
    std::string line = "vima: sg__global.signal(\"";
    sem_escape(id, &line);
    line += "\", \"";
    sem_escape(name, &line);
    line += "\", `\"";
    sem_escape(a.c_str(), &line);
    line += "\"', \"";
    sem_escape(undo, &line);
    line += "\")";
    if ((long long)line.size() >= limit) return SEM_SIG_TOO_LONG;
    *out = std::move(line);
    return SEM_SIG_OK;
}

int gui_sem_signal(const char* id, const char* name, const char* args, const char* undo)
{
    std::string line;
    const int rc = sem_signal_line(id ? id : "", name, args ? args : "", undo ? undo : "", &line);
    if (rc == SEM_SIG_QUOTE)
        sem_alert("The text cannot hold a double quote followed by an apostrophe, "
                           "nor a backslash before $ or `.");
    if (rc) return rc;
    sem_send(line.c_str(), g_ge.sem_debug >= 3);
    return 0;
}

int gui_sem_save(graph_device_context* rec, const char* path)
{
    if (!rec) return RC_NO_SCRATCH;
    std::string line;
    const int built = sem_signal_line(sem_diagram_id(rec), "Save", path ? path : "", "", &line,
                                      false, false);
    if (built) {
        // nothing was written: say so, and the diagram stays modified
        char text[160];
        std::snprintf(text, sizeof text, "The SEM path diagram (%s) was not saved: %s.",
                      sem_diagram_id(rec),
                      built == SEM_SIG_TOO_LONG ? "the file name is too long"
                                                : "the file name holds characters it cannot carry");
        sem_alert(text);
        return RC_NO_SCRATCH;
    }
    if (!sem_model_ready()) return RC_NO_SCRATCH;
    int rc = 0;
    if (!kern_run_command_now(line.c_str(), &rc, g_ge.sem_debug >= 3)) return 1;
    return rc;
}

void sem_signal_reset() { g_sem_sig = sem_signal_state{}; }

const char* sem_diagram_id(const graph_device_context* rec) { return rec ? rec->name : ""; }

const char* sem_composite_word(int tool)
{
    static const char* const k_words[] = {"measurement", "observed", "latent",
                                          "regression",  "mvreg",    "simultaneous"};
    if (tool < SEM_TOOL_MEASUREMENT || tool > SEM_TOOL_SIMULTANEOUS) return "";
    return k_words[tool - SEM_TOOL_MEASUREMENT];
}

void sem_add_node_points(const sem_view_model* v, int px, int py, int rx, int ry, int* x1,
                         int* y1, int* x2, int* y2)
{
    const int dx = rx - px, dy = ry - py;
    bool fit = true;
    int fx = rx, fy = ry;
    if ((dx != 0 && std::abs(dx) < 7) || (dy != 0 && std::abs(dy) < 7)) {
        fx = px;
        fy = py;
    } else if (dx != 0 && dy != 0) {
        fit = false;
    }
    *x1 = fx;
    *y1 = fy;
    *x2 = px;
    *y2 = py;
    if (!fit) return;
    const graph_device_context* r = v->rec;
    const bool latent = v->tool == SEM_TOOL_LATENT;
    const double dw = r ? std::trunc(latent ? r->sem_latent_width : r->sem_observed_width) : 0;
    const double dh = r ? std::trunc(latent ? r->sem_latent_height : r->sem_observed_height) : 0;
    const int w = sem_dev_to_px_len(v->canvas, dw), h = sem_dev_to_px_len(v->canvas, dh);
    const sem_rect& c = v->canvas.rect;
    if (*x1 < c.l) *x1 = *x2 = c.l;
    else if (*x1 > c.r - w) *x1 = *x2 = c.r - w;
    if (*y1 < c.t + h) *y1 = *y2 = c.t + h;
    else if (*y1 > c.b) *y1 = *y2 = c.b;
}

void gui_sem_signal_add(sem_view_model* v, int px, int py, int rx, int ry, int start_node,
                        int end_node)
{
    if (!v || !v->rec) return;
    const sem_canvas& c = v->canvas;
    std::string a;
    switch (v->tool) {
    case SEM_TOOL_OBSERVED:
    case SEM_TOOL_LATENT: {
        int x1, y1, x2, y2;
        sem_add_node_points(v, px, py, rx, ry, &x1, &y1, &x2, &y2);
        a = sem_fmt_real(sem_px_to_dev_x(c, x1)) + " " + sem_fmt_real(sem_px_to_dev_y(c, y1)) +
            " " + sem_fmt_real(sem_px_to_dev_x(c, x2)) + " " + sem_fmt_real(sem_px_to_dev_y(c, y2));
        if (v->tool == SEM_TOOL_OBSERVED)
            gui_sem_signal(sem_id_of(v), "AddObserved", a.c_str(), "Add observed variable");
        else gui_sem_signal(sem_id_of(v), "AddLatent", a.c_str(), "Add latent variable");
        return;
    }
    case SEM_TOOL_PATH:
    case SEM_TOOL_COV:
        // the end point first, then the start point, then the two nodes
        a = sem_fmt_real(sem_px_to_dev_x(c, rx)) + " " + sem_fmt_real(sem_px_to_dev_y(c, ry)) +
            " " + sem_fmt_real(sem_px_to_dev_x(c, px)) + " " + sem_fmt_real(sem_px_to_dev_y(c, py)) +
            " " + std::to_string(start_node) + " " + std::to_string(end_node);
        if (v->tool == SEM_TOOL_PATH) gui_sem_signal(sem_id_of(v), "AddPath", a.c_str(), "Add path");
        else gui_sem_signal(sem_id_of(v), "AddCov", a.c_str(), "Add covariance");
        return;
    default: return;
    }
}

void gui_sem_signal_add_composite(sem_view_model* v, int x, int y)
{
    if (!v || !v->rec) return;
    const std::string a = std::string(sem_composite_word(v->tool)) + " " +
                          sem_fmt_real(sem_px_to_dev_x(v->canvas, x)) + " " +
                          sem_fmt_real(sem_px_to_dev_y(v->canvas, y));
    gui_sem_signal(sem_id_of(v), "AddComposite", a.c_str(), "add composite");
}

void gui_sem_signal_moved_by(sem_view_model* v, double dx, double dy)
{
    if (!v || !v->rec) return;
    const std::string a = sem_fmt_real(dx) + " " + sem_fmt_real(dy);
    gui_sem_signal(sem_id_of(v), "MovedBy", a.c_str(), "move selection");
}

void gui_sem_signal_scale(sem_view_model* v, int handle, double ax, double ay, double fx,
                          double fy)
{
    if (!v || !v->rec) return;
    const std::string a = std::string(sem_anchor_name(handle)) + " " + sem_fmt_real(ax) + " " +
                          sem_fmt_real(ay) + " " + sem_fmt_real(fx) + " " + sem_fmt_real(fy);
    gui_sem_signal(sem_id_of(v), "Scale", a.c_str(), "scale selection");
}

void gui_sem_signal_edit_bezier(sem_view_model* v, const double* px, const double* py)
{
    if (!v || !v->rec) return;
    // p0 start, p1 the moved control point, p3 the end (device units)
    const double cx = px[3] - px[0], cy = py[3] - py[0];
    const double ax = px[1] - px[0], ay = py[1] - py[0];
    const double chord = std::hypot(cx, cy);
    double len = 0, deg = 0;
    if (chord > 0) {
        const double t = std::atan2(ay, ax) - std::atan2(cy, cx);
        len = std::fabs(std::cos(t)) * std::hypot(ax, ay) / chord;
        deg = t * 180 / M_PI;
    }
    const std::string a = "1 " + sem_fmt_real(len) + " " + sem_fmt_real(deg);
    gui_sem_signal(sem_id_of(v), "EditBezier", a.c_str(), "change covariance curvature");
}

void gui_sem_signal_move_endpoint(sem_view_model* v, int end, double angle)
{
    if (!v || !v->rec) return;
    const std::string a = std::to_string(end) + " " + sem_fmt_real(angle);
    gui_sem_signal(sem_id_of(v), "MoveEndpoint", a.c_str(), "move attachment point");
}

void gui_sem_signal_select_id(sem_view_model* v, const char* text)
{
    if (!v || !v->rec) return;
    gui_sem_signal(sem_id_of(v), "Selected", text, "select objects");
}

void gui_sem_signal_selection(sem_view_model* v, const std::set<int>& sel)
{
    if (!v || !v->rec) return;
    const int limit = sem_line_limit();
    std::string a;
    for (int n : sel) {
        const std::string more = " " + std::to_string(n);
        if ((int)(a.size() + more.size()) >= limit) break;
        a += more;
    }
    gui_sem_signal_select_id(v, a.c_str());
}
