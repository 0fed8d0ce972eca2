// The panes' speed on the offscreen platform, driving the real panes over
// the interpreter's stores: the Variables pane's refresh after a command
// with 10,000 variables in memory (target 50 ms), and a Review filter over
// 32,000 entries (target 20 ms). Each figure is the median of the runs,
// from the end of the command (or the filter's change) to the view painted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include "gui/console/console.h"
#include "gui/qt/panes/review_pane.h"
#include "gui/qt/panes/variables_pane.h"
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

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
    QApplication app(argc, argv);
    console_install();
    set_reset_defaults();
    kern_open_options opts{32767, 0};
    if (kern_open(&opts)) return 1;

    // 10,000 variables, then commands that each add one more.
    qt_variables_pane vars;
    vars.resize(400, 800);
    vars.show();
    kern_exec_text("set obs 100");
    for (int i = 1; i <= 10000; i++) kern_exec_text(("generate byte v" + std::to_string(i) + " = 1").c_str());
    app.processEvents();
    std::vector<double> refresh;
    for (int r = 0; r < runs; r++) {
        kern_exec_text(("generate byte w" + std::to_string(r) + " = 1").c_str());
        const auto t0 = bench_clock::now();
        app.processEvents();
        vars.view()->viewport()->repaint();
        refresh.push_back(ms_since(t0));
    }
    printf("variables pane refresh, %d variables: median %.2f ms (target 50 ms), runs %d\n",
           vars.table()->rowCount(), median(refresh), runs);

    // 32,000 entries in the Review, then filters that change what shows.
    g_set.reventries = 32000;
    qt_review_pane review;
    review.resize(400, 800);
    review.show();
    review.set_limit(32000);
    review_model* m = review.model();
    for (int i = 1; i <= 32000; i++) {
        const std::string cmd = (i % 3 ? "regress y x" : "summarize price") + std::to_string(i);
        m->ops.rv_add_command(m, cmd.c_str());
    }
    review.refresh_from_model();
    review.show_filter_bar(true);
    app.processEvents();
    std::vector<double> filter;
    const char* texts[] = {"reg", "summ", "price 1", ""};
    for (int r = 0; r < runs; r++) {
        const auto t0 = bench_clock::now();
        review.apply_filter(texts[r % 4]);
        review.view()->viewport()->repaint();
        filter.push_back(ms_since(t0));
    }
    printf("review filter, %d entries: median %.2f ms (target 20 ms), runs %d\n", m->ops.rv_entry_count(m),
           median(filter), runs);
    kern_close();
    return 0;
}
