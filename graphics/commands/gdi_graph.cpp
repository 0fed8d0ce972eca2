// Opening and closing graphs for the gdi command, the register reset and the
// gdi() macro function.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/commands/gdi.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "kernel/expr/expr.h"
#include "platform/fs.h"

namespace {

// Opens, resets and closes the graph held in gr_current_context, and answers macro-function words
// from that graph's state. Opening looks a context up by name, creates it if there is none, makes
// it current, begins the graph and then resets the drawing registers. Ending finishes the same
// context and leaves no current graph. The name used by most opening modes is kept outside, in a
// class string at this path.
const char k_current_graph[] = "._Gr_Global.current_graph";

}  // namespace

void gdi_clear_current_graph()
{
    cls_node* n = cls_find_path(k_current_graph);
    if (n) cls_set_string(n, "");
}

std::string gdi_current_graph_name()
{
    cls_node* n = cls_find_path(k_current_graph);
    if (!n) return "";
    int type = 0;
    cls_node_type(n, &type);
    if (type != CLS_T_STRING) return "";
    const char* s = cls_get_string(n);
    return s ? s : "";
}

int gdi_open_graph(int r, int g, int b, int usepens, int mode, double xsize, double ysize,
                   const char* name)
{
    // Mode 3 works on kind 3 and every other mode on kind 2; lookup and creation below must use
    // the same kind.
    const int kind = mode == 3 ? 3 : 2;
    // Modes 0 and 1 blank the stored name before it is read on the next line, so they open the
    // graph named "". Mode 2 keeps the stored name. Swapping the two lines would make mode 1
    // reopen the named graph.
    if (mode <= 1) gdi_clear_current_graph();
    const std::string current = mode == 3 ? std::string(name ? name : "") : gdi_current_graph_name();
    const char* nm = current.c_str();
    graph_device_context* c = gr_find_named(nm, kind);
    if (!c) {
        c = gr_context_new(kind);
        if (!c) return 909;
        std::snprintf(c->name, sizeof c->name, "%s", nm);
    }
    // Must be set before gdi_resetregs, which takes no argument and works on the current context.
    gr_current_context = c;
    c->st.no_record = 0;
    c->st.call_device = 1;
    std::snprintf(c->cwd, sizeof c->cwd, "%s", plat_getcwd().c_str());
    c->callback = c->default_callback;
    c->callback_data = c->default_data;
    gr_load_scheme(c);
    gr_device_start(c);
    c->st.force = 1;
    gr_begin_graph(c, r, g, b, usepens, mode == 0 ? 0 : kind, xsize, ysize, 0);
    gdi_resetregs();
    return 0;
}

// Runs with force on throughout. The pen, text and shade change calls each follow the registers of
// their own group, so a new register belongs above its group's call.
void gdi_resetregs()
{
    graph_device_context* c = gr_current_context;
    if (!c) return;
    c->st.force = 1;
    gr_set_double(c, GS_XALPHA, 0);
    gr_set_double(c, GS_XBETA, 1);
    gr_set_double(c, GS_YALPHA, 0);
    gr_set_double(c, GS_YBETA, 1);
    gr_set_double(c, GS_GBETA, 1);
    gr_set_byte(c, GS_XTRANSFORM, 1);
    gr_set_byte(c, GS_YTRANSFORM, 1);
    gr_set_double(c, GS_JITTER, 0 * c->st.gbeta);
    gr_set_double(c, GS_JITTERSEED, 0);
    gr_set_bounds(c, GS_XBOUNDS, 0, 1);
    gr_set_bounds(c, GS_YBOUNDS, 0, 1);
    gr_set_byte(c, GS_SYMBOL, 255);
    // Rounds to the nearest integer: a device distance of 12.4 gives 12 and 12.5 gives 13.
    gr_set_symbolsize(c, (int)std::floor(gr_user_to_device_dist(500.0 / 3) + 0.5));
    gr_set_byte(c, GS_PEN, 1);
    gr_set_rgb(c, GS_LINERGB, 255, 255, 255);
    gr_set_double(c, GS_LINEWIDTH, c->st.gbeta);
    gr_pen_change(c);
    gr_set_byte(c, GS_CONNECT_TYPE, 1);
    gr_set_byte(c, GS_CONNECT_MISSING, 0);
    gr_set_rgb(c, GS_TEXTRGB, 255, 255, 255);
    gr_set_double(c, GS_TEXTSIZE, 12);
    gr_set_short(c, GS_TEXTANGLE, 0);
    gr_set_byte(c, GS_TEXTHALIGN, 0);
    gr_set_byte(c, GS_TEXTVALIGN, 0);
    gr_set_textfont(c, "default");
    gr_text_change(c);
    gr_set_rgb(c, GS_SHADERGB, 255, 255, 255);
    gr_set_double(c, GS_SHADELEVEL, 100);
    gr_set_byte(c, GS_SHADEPATTERN, 99);
    gr_shade_change(c);
    // Also ends the force that gdi_open_graph switched on before gr_begin_graph.
    c->st.force = 0;
}

void gdi_end_graph()
{
    gr_graph7_closed();  // whatever ends the graph ends an old-style graph too
    graph_device_context* c = gr_current_context;
    if (!c) return;
    // Both switches return to their opening values before the final update, in case drawing had
    // turned recording or device calls off.
    c->st.no_record = 0;
    c->st.call_device = 1;
    gr_update(c);
    gr_end(c);
    gr_device_end(c);
    gr_current_context = nullptr;
}

// The recording file is closed only after the graph has ended. Its code is the one returned, since
// gdi_end_graph gives none.
int gr_graph_end()
{
    gdi_end_graph();
    return gr_rec_close_file();
}

namespace {

void num_text(double v, char* out, size_t cap)
{
    char buf[64];
    expr_format_number(v, buf, sizeof buf);
    std::snprintf(out, cap, "%s", buf);
}

const char* transform_word(int t) { return t == 1 ? "linear" : t == 2 ? "ln" : "unknown"; }

}  // namespace

void gdi_macro_value(const char* word, char* out, size_t cap)
{
    // A word that matches nothing below leaves this empty text, so cap must be at least 1.
    out[0] = 0;
    graph_device_context* c = gr_current_context;
    // Answered before the test for a current graph, because it asks for a context of its own.
    if (std::strcmp(word, "topwindow") == 0) {
        graph_device_context* top = gr_find_context(1);
        if (top) std::snprintf(out, cap, "%s", top->name);
        return;
    }
    // Without a current graph every other word yields "1", even an unknown one.
    if (!c) {
        std::snprintf(out, cap, "1");
        return;
    }
    const gr_draw_state& s = c->st;
    struct dword {
        const char* word;
        double value;
    };
    const dword nums[] = {{"xalpha", s.xalpha},   {"xbeta", s.xbeta},       {"yalpha", s.yalpha},
                          {"ybeta", s.ybeta},     {"gbeta", s.gbeta},       {"jitterseed", s.jitterseed},
                          {"xmetric", s.width},   {"ymetric", s.height},    {"xsize", (double)s.xextent},
                          {"ysize", (double)s.yextent},
                          {"xcur", (double)c->rec.cur_x}, {"ycur", (double)c->rec.cur_y},
                          {"x0text", (double)c->rec.text_box[0]}, {"y0text", (double)c->rec.text_box[1]},
                          {"x1text", (double)c->rec.text_box[2]}, {"y1text", (double)c->rec.text_box[3]},
                          {"xreverse", s.xlo > s.xhi ? 1.0 : 0.0}, {"yreverse", s.ylo > s.yhi ? 1.0 : 0.0}};
    for (const dword& d : nums) {
        if (std::strcmp(word, d.word) == 0) {
            num_text(d.value, out, cap);
            return;
        }
    }
    // Kept out of the table, whose values are all computed on each call, so that gr_random_pattern
    // runs only when asked for.
    if (std::strcmp(word, "newjitterseed") == 0) num_text(gr_random_pattern(), out, cap);
    else if (std::strcmp(word, "xtransform") == 0) std::snprintf(out, cap, "%s", transform_word(s.xtransform));
    else if (std::strcmp(word, "ytransform") == 0) std::snprintf(out, cap, "%s", transform_word(s.ytransform));
    else if (std::strcmp(word, "maybedraw") == 0) std::snprintf(out, cap, "%s", s.call_device ? "yes" : "no");
    else if (std::strcmp(word, "record") == 0) std::snprintf(out, cap, "%s", s.no_record ? "no" : "yes");
}
