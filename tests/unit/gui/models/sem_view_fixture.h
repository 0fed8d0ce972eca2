// A small SEM Builder diagram drawn into a SEM window for the view models'
// tests: a view model registered for the window (so the renderer hands it
// one object per objectbgn ... objectend) and five objects whose places are
// known, with every signal the view sends kept as its line.
#pragma once

#include <string>
#include <vector>

#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/sem/sem_hooks.h"
#include "gui/models/sem/sem_hit.h"
#include "gui/models/sem/sem_signal.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/gr_graph_fixture.h"

inline std::vector<std::string>& sem_sent_lines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Objects of the diagram, by number.
enum { SEM_FX_NODE_A = 0, SEM_FX_OVAL_B = 1, SEM_FX_PATH = 2, SEM_FX_NODE_C = 3, SEM_FX_TEXT = 4,
       SEM_FX_CURVE = 5 };

struct sem_test_diagram {
    uint8_t graphics;
    sem_signal_sink sink;
    sem_signal_alert alert;
    std::vector<std::string> alerts;
    bool curve_ = false;
    gr_test_graph* g = nullptr;
    sem_view_model* v = nullptr;
    static sem_test_diagram*& current()
    {
        static sem_test_diagram* d = nullptr;
        return d;
    }

    // curve: a sixth object, a covariance curve from A to B below them
    explicit sem_test_diagram(bool curve = false) : curve_(curve)
    {
        graphics = g_set.graphics;
        g_set.graphics = 1;
        sink = g_sem_hooks.signal_sink;
        alert = g_sem_hooks.signal_alert;
        sem_sent_lines().clear();
        current() = this;
        g_sem_hooks.signal_sink = [](const char* line, int) { sem_sent_lines().push_back(line); };
        g_sem_hooks.signal_alert = [](const char* text) { current()->alerts.push_back(text); };
        g_gr_hooks.gui_sem_add_object = gui_sem_add_object;
        g = new gr_test_graph(6, 4, 3);
        std::snprintf(g->c->name, sizeof g->c->name, "d1");
        v = gui_sem_model_new(g->c);
        draw();
        sem_canvas& c = v->canvas;
        c.rect = {0, 0, g->c->rect_r, g->c->rect_b};
        c.xextent = g->c->st.xextent;
        c.yextent = g->c->st.yextent;
        c.client_w = c.rect.r + 40;
        c.client_h = c.rect.b + 40;
        c.zoom = 100;
        v->rec->sem_observed_width = X(0.1);
        v->rec->sem_observed_height = Y(0.1);
    }
    ~sem_test_diagram()
    {
        gui_sem_model_free(v);
        delete g;
        g_gr_hooks.gui_sem_add_object = nullptr;
        g_sem_hooks.signal_sink = sink;
        g_sem_hooks.signal_alert = alert;
        g_set.graphics = graphics;
        current() = nullptr;
    }
    sem_test_diagram(const sem_test_diagram&) = delete;
    sem_test_diagram& operator=(const sem_test_diagram&) = delete;

    int X(double f) const { return (int)(f * g->c->st.xextent); }
    int Y(double f) const { return (int)(f * g->c->st.yextent); }
    // Window pixels of a device fraction.
    int px(double f) const { return gr_device_to_window_x(g->c, X(f)); }
    int py(double f) const { return gr_device_to_window_y(g->c, Y(f)); }

    void draw()
    {
        graph_device_context* c = g->c;
        gr_set_double(c, GS_LINEWIDTH, 1);
        gr_pen_change(c);
        gr_set_rgb(c, GS_SHADERGB, 200, 200, 200);
        gr_set_byte(c, GS_SHADEPATTERN, 9);
        gr_shade_change(c);
        gr_object_begin(c, 3, -1, -1);  // A: a filled rectangle
        gr_rectangle(c, X(0.1), Y(0.6), X(0.3), Y(0.8));
        gr_object_end(c);
        gr_object_begin(c, 4, -1, -1);  // B: a filled oval
        gr_oval(c, X(0.6), Y(0.6), X(0.8), Y(0.8));
        gr_object_end(c);
        gr_object_begin(c, 1, 0, 1);  // a thin path from A to B
        gr_line(c, X(0.3), Y(0.7), X(0.55), Y(0.7));
        gr_object_end(c);
        gr_object_begin(c, 3, -1, -1);  // C: overlaps the top right of A
        gr_rectangle(c, X(0.25), Y(0.75), X(0.4), Y(0.9));
        gr_object_end(c);
        gr_object_begin(c, 5, -1, -1);  // a text block
        gr_text(c, X(0.5), Y(0.3), "Text block", false);
        gr_object_end(c);
        if (curve_) {
            gr_object_begin(c, 2, 0, 1);
            const int32_t p[8] = {X(0.2), Y(0.6), X(0.3), Y(0.45), X(0.6), Y(0.45), X(0.7), Y(0.6)};
            gr_bezier(c, p);
            gr_object_end(c);
        }
        gr_end(c);
    }
};
