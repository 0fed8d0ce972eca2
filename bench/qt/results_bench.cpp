// The Results window under fast output, on the offscreen platform: lines of
// `display` output through the Results sink into a visible Results window,
// timed from the first line to the last painted, and then Page Down through
// everything the scroll-back ring holds, timed per page. Each figure is the
// median of the runs.
//
//   build/bench/orvex_qt_bench [lines] [runs]
//
// The lines come from a do-file with a `forvalues` loop of `display`, typed
// as `do` and run by the read-execute loop, as a user runs it.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/qt/results/results_view.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/output/scrollback.h"
#include "kernel/system/settings/settings.h"

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void bench_pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData(), 1);
    const long lines = argc > 1 ? atol(argv[1]) : 100000;
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    QApplication app(argc, argv);
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) return 1;
    set_reset_defaults();  // the settings a start-up gives (poll rate and time among them)
    g_set.more = 1;
    gui_frontend fe{};
    fe.results_sink = qt_results_sink;
    fe.pump = bench_pump;
    gui_shell_install(&fe);

    // The job a user would run: a loop of `display` in a do-file.
    QTemporaryDir dir;
    const std::string job = dir.filePath("output.do").toStdString();
    FILE* f = fopen(job.c_str(), "w");
    if (!f) return 1;
    fprintf(f, "forvalues i = 1/%ld {\n    display \"line `i' of the output, with some text to fill it\"\n}\n", lines);
    fclose(f);

    qt_results_view* view = qt_results_make(nullptr);
    view->resize(900, 700);
    view->show();
    QApplication::processEvents();
    text_pane* pane = view->pane();
    out_main_ctx->sink_data = pane;
    std::vector<double> output_s, page_ms;
    int pages = 0;
    for (int r = 0; r < runs; r++) {
        out_sb_destroy(pane->ring);
        gui_pane_init_results(pane, out_sb_create(gui_scrollbuf_load()));
        view->set_pane_font(view->fonts().variant[0]);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        // Typed as a command and run by the read-execute loop until the
        // queue is empty (the headless reader then ends the input).
        if (!gui_queue_push_line(("do \"" + job + "\"").c_str(), 0)) return 1;
        while (kern_next_line(0, 0) == 0)
            if (kern_exec_line() != 1) break;
        view->flush_paint();
        output_s.push_back(t.nsecsElapsed() / 1e9);
        std::string last;
        bool found = false;  // the last line of the loop, before the do-file's end
        for (int i = pane->line_count - 1; i >= pane->line_count - 5 && i >= 0 && !found; i--)
            found = gui_pane_line_text(pane, i, &last) && last.find("line " + std::to_string(lines) + " ") == 0;
        if (!found) {
            fprintf(stderr, "the last line is not the last one printed: %s\n", last.c_str());
            return 1;
        }

        gui_pane_scroll_to(0, pane);
        pane->follow_output = false;
        view->refresh();
        view->flush_paint();
        pages = 0;
        t.start();
        while (pane->top_line < pane->line_count - pane->rows) {
            view->scroll_request(PANE_PAGE_DOWN);
            view->flush_paint();
            pages++;
        }
        page_ms.push_back(pages ? t.nsecsElapsed() / 1e6 / pages : 0);
        pane->follow_output = true;
    }
    printf("%ld lines into the Results window: %.3f s (median of %d; %d paints)\n", lines, median(output_s), runs, view->paint_count());
    printf("Page Down through %d pages of the ring: %.3f ms a page (median of %d)\n", pages,
           median(page_ms), runs);
    delete view;
    return 0;
}
