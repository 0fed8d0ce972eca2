// The SEM Builder view's hit tests on the offscreen platform, over a diagram
// of 500 objects drawn through the interpreter's gdi commands into a SEM
// window (250 filled nodes in a grid with 250 paths between neighbours):
// a click's press with the Pointer (the hit test of a 3 x 3 square and the
// selection it makes) on a node, on a path and on empty canvas, and a
// rubber band over the whole canvas (every object selected by its whole
// box). Target 5 ms a hit test. Medians of the runs (default 9, at least 3).
//
//   QT_QPA_PLATFORM=offscreen build/bench/orvex_sem_hit_bench [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/sem/sem_hooks.h"
#include "gui/models/sem/sem_signal.h"
#include "gui/qt/sem/sem_view.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/settings/settings.h"

using bench_clock = std::chrono::steady_clock;

static double ms_since(bench_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

enum { BENCH_COLS = 25, BENCH_ROWS = 10 };  // 250 nodes, 250 paths

static int run(const std::string& line) { return kern_exec_text(line.c_str()); }

// The diagram: nodes of 800 x 600 device units on a 1,280 x 1,500 grid, a
// path from every node to its right neighbour (the last column's to the
// node below), drawn as the model draws one.
static int draw_diagram()
{
    int rc = run("gdi init 20 10 255 255 255, sem name(bench)");
    for (const char* l : {"gdi linergb = 0 0 0", "gdi penchange", "gdi shadergb = 220 220 220",
                          "gdi shadepattern = pattern10", "gdi shadechange"})
        rc = rc ? rc : run(l);
    auto x_of = [](int c) { return 400 + c * 1280; };
    auto y_of = [](int r) { return 800 + r * 1500; };
    for (int r = 0; r < BENCH_ROWS && !rc; r++)
        for (int c = 0; c < BENCH_COLS && !rc; c++) {
            char l[128];
            rc = run("gdi objectbgn rectangle");
            std::snprintf(l, sizeof l, "gdi rectangle %d %d %d %d", x_of(c), y_of(r), x_of(c) + 800, y_of(r) + 600);
            rc = rc ? rc : run(l);
            rc = rc ? rc : run("gdi objectend");
        }
    for (int n = 0; n < BENCH_ROWS * BENCH_COLS && !rc; n++) {
        const int r = n / BENCH_COLS, c = n % BENCH_COLS;
        const int to = c + 1 < BENCH_COLS ? n + 1 : (n + BENCH_COLS) % (BENCH_ROWS * BENCH_COLS);
        char l[128];
        std::snprintf(l, sizeof l, "gdi objectbgn line %d %d", n, to);
        rc = run(l);
        if (c + 1 < BENCH_COLS)
            std::snprintf(l, sizeof l, "gdi line %d %d %d %d", x_of(c) + 800, y_of(r) + 300, x_of(c + 1), y_of(r) + 300);
        else
            std::snprintf(l, sizeof l, "gdi line %d %d %d %d", x_of(c) + 400, y_of(r), x_of(c) + 400, y_of((r + BENCH_ROWS - 1) % BENCH_ROWS) + 600);
        rc = rc ? rc : run(l);
        rc = rc ? rc : run("gdi objectend");
    }
    return rc ? rc : run("gdi end");
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char runtime[] = "/tmp/orvex-bench-XXXXXX";
    if (!mkdtemp(runtime)) return 1;
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    QApplication app(argc, argv);
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) return 1;
    gui_sem_view_install();
    // the signals the clicks send are counted, not run
    static int sent = 0;
    g_sem_hooks.signal_sink = [](const char*, int) { sent++; };
    g_set.graphics = 1;
    if (draw_diagram()) return 1;
    graph_device_context* rec = gr_find_named("bench", 3);
    if (!rec) return 1;
    SemView view(rec);
    view.resize(1400, 800);
    view.show();
    view.viewport()->grab();
    sem_view_model* m = view.model();
    if (m->objects.size() != 500) {
        std::fprintf(stderr, "%zu objects drawn, 500 wanted\n", m->objects.size());
        return 1;
    }
    const sem_canvas& c = m->canvas;
    if (!rec->graph_complete) return 1;
    auto px = [&](int x, int y) {
        return QPoint(sem_dev_to_px_x(c, x), sem_dev_to_px_y(c, y));
    };
    // the middle of the node in column 12 of row 5, of the path right of it,
    // and of the empty space below it
    const QPoint node = px(400 + 12 * 1280 + 400, 800 + 5 * 1500 + 300);
    const QPoint path = px(400 + 12 * 1280 + 800 + 240, 800 + 5 * 1500 + 300);
    const QPoint empty = px(400 + 12 * 1280 + 400, 800 + 5 * 1500 + 1000);
    struct target {
        const char* what;
        QPoint at;
        int want;  // the object a click selects, -1 none
    };
    const target targets[] = {{"a node", node, 5 * BENCH_COLS + 12},
                              {"a path", path, 250 + 5 * BENCH_COLS + 12},
                              {"empty canvas", empty, -1}};
    int failures = 0;
    if (getenv("SEM_BENCH_DEBUG")) {
        std::fprintf(stderr, "objects %zu spilled %d mode %d canvas %d %d %d %d node %d,%d hit %d\n", m->objects.size(), rec->list.spilled, rec->list.mode, c.rect.l, c.rect.t, c.rect.r, c.rect.b, node.x(), node.y(), gui_sem_object_at(m, node.x(), node.y()));
        const gr_sem_object* o = gui_sem_object(m, 5 * BENCH_COLS + 12);
        if (o) std::fprintf(stderr, "obj ext %d %d %d %d off %d\n", o->extent.l, o->extent.t, o->extent.r, o->extent.b, o->offset);
    }
    for (const target& t : targets) {
        std::vector<double> ms;
        for (int r = 0; r < runs; r++) {
            gui_sem_set_selection(m, {});
            const auto t0 = bench_clock::now();
            QTest::mousePress(view.viewport(), Qt::LeftButton, {}, t.at);
            ms.push_back(ms_since(t0));
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, t.at);
            const int got = m->selection.empty() ? -1 : *m->selection.begin();
            if (got != t.want || (t.want >= 0 && m->selection.size() != 1)) {
                failures++;
                if (getenv("SEM_BENCH_DEBUG")) std::fprintf(stderr, "%s: got %d, sent %d\n", t.what, got, sent);
            }
        }
        std::printf("hit test, click on %s: median %.3f ms (%d runs; target 5 ms)\n", t.what, median(ms), runs);
    }
    {
        std::vector<double> ms;
        for (int r = 0; r < runs; r++) {
            const auto t0 = bench_clock::now();
            const std::set<int> all = gui_sem_objects_in_rect(m, {c.rect.l, c.rect.t, c.rect.r, c.rect.b});
            ms.push_back(ms_since(t0));
            if (all.size() != 500) failures++;
        }
        std::printf("rubber band over all 500 objects: median %.3f ms (%d runs)\n", median(ms), runs);
    }
    {
        // a band across a row of nodes and paths: every box crossed is drawn and looked at
        std::vector<double> ms;
        const QPoint a = px(0, 800 + 5 * 1500 + 300), b = px(rec->st.xextent, 800 + 5 * 1500 + 350);
        for (int r = 0; r < runs; r++) {
            const auto t0 = bench_clock::now();
            const std::set<int> row = gui_sem_objects_in_rect(m, {a.x(), b.y() - 2, b.x(), a.y() + 2});
            ms.push_back(ms_since(t0));
            if (row.size() < 49) {
                failures++;
                if (getenv("SEM_BENCH_DEBUG")) std::fprintf(stderr, "band %d,%d %d,%d: %zu\n", a.x(), a.y(), b.x(), b.y(), row.size());
            }
        }
        std::printf("rubber band through a row (pixel tests of 50 objects): median %.3f ms (%d runs)\n",
                    median(ms), runs);
    }
    kern_close();
    rmdir(runtime);
    if (failures) std::fprintf(stderr, "%d hit tests found other objects than wanted\n", failures);
    return failures ? 1 : 0;
}
