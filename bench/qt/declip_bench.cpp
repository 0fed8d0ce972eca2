// The Data Editor's copy and paste on the offscreen platform with the real
// interpreter, through the routines the grid calls: copying 100,000 x 10
// double cells (both clipboard forms built and put on the system clipboard,
// target 1.0 s) and pasting 100,000 rows of tab-separated text from the
// clipboard into new variables of an empty dataset (read, converted, the
// variables and observations created and every cell written, target 2.0 s).
// Medians of the runs (default 5, at least 3); the script bench/de_clipboard.py
// prints them beside a peer doing the same text work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/orvex_declip_bench [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "gui/models/dataeditor/de_prefs.h"
#include "gui/qt/dataeditor/de_clipboard.h"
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

enum { BENCH_OBS = 100000, BENCH_VARS = 10 };

static int run(const std::string& line) { return kern_exec_text(line.c_str()); }

static int make_data()
{
    int rc = run("clear");
    rc = rc ? rc : run("set obs " + std::to_string(BENCH_OBS));
    for (int v = 1; v <= BENCH_VARS && !rc; v++)
        rc = run("generate double x" + std::to_string(v) + " = _n * 1.25 + " + std::to_string(v) + " / 8");
    return rc;
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char runtime[] = "/tmp/orvex-bench-rt-XXXXXX";
    if (!mkdtemp(runtime)) return 1;
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    QApplication app(argc, argv);
    const int runs = std::max(3, argc > 1 ? atoi(argv[1]) : 5);
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) return 1;
    int failures = 0;

    if (make_data()) return 1;
    std::vector<int> vars;
    for (int v = 1; v <= BENCH_VARS; v++) vars.push_back(v);
    clip_block b;
    clip_block_from_selection(0, BENCH_OBS - 1, 0, BENCH_VARS - 1, vars.data(), BENCH_VARS, nullptr,
                              BENCH_OBS, &b);
    gui_de_pref_manager()->copy_names = 0;
    std::vector<double> copy_ms;
    for (int r = 0; r < runs; r++) {
        const auto t0 = bench_clock::now();
        if (!copy_to_clipboard(nullptr, b)) failures++;
        copy_ms.push_back(ms_since(t0));
    }
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    const QByteArray block = m ? m->data(CLIPB_MIME_TYPE) : QByteArray();
    if (block.size() != 12 + 197 * BENCH_VARS + BENCH_OBS * BENCH_VARS * 8) failures++;
    // The copied text (no names line) is what the paste reads back.
    const QString text = m ? m->text() : QString();
    std::printf("copy 100,000 x 10 cells: median %.1f ms (%d runs; target 1000 ms)\n", median(copy_ms), runs);

    std::vector<double> paste_ms;
    for (int r = 0; r < runs; r++) {
        if (run("clear")) return 1;
        QGuiApplication::clipboard()->setText(text);
        paste_target t{};
        t.ask_first_row = [](void*) { return 0; };
        const auto t0 = bench_clock::now();
        if (de_paste(nullptr, &t, true) != PASTE_DONE) failures++;
        paste_ms.push_back(ms_since(t0));
        if (ds_nobs() != BENCH_OBS || ds_nvars() != BENCH_VARS ||
            ds_get_num(BENCH_OBS, ds_current, BENCH_VARS) != BENCH_OBS * 1.25 + BENCH_VARS / 8.0)
            failures++;
    }
    std::printf("paste 100,000 rows of text into new variables: median %.1f ms (%d runs; target 2000 ms)\n",
                median(paste_ms), runs);
    kern_close();
    rmdir(runtime);
    if (failures) std::fprintf(stderr, "%d runs gave wrong results\n", failures);
    return failures ? 1 : 0;
}
