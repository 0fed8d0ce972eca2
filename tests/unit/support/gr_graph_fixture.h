// A graph open on a fresh window context for renderer tests: begun at the
// size given (inches) on a white background, freed at the end of the scope.
#pragma once

#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gdi/gr_windows.h"

struct gr_test_graph {
    graph_device_context* c;  // the context drawn on
    // kind: 2 a graph window, 3 a SEM Builder window
    gr_test_graph(double w, double h, int kind = 2)
    {
        c = gr_context_new(kind);
        gr_current_context = c;
        c->callback = c->default_callback;
        c->callback_data = c->default_data;
        gr_begin_graph(c, 255, 255, 255, 0, 2, w, h, 0);
    }
    ~gr_test_graph()
    {
        gr_current_context = nullptr;
        gr_context_free(c);
    }
    gr_test_graph(const gr_test_graph&) = delete;
    gr_test_graph& operator=(const gr_test_graph&) = delete;
};
