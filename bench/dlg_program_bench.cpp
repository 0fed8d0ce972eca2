// Dialog programs through the interpreter of dialog programs alone (the
// engine; bench/dialog_program.py times the same through the program):
//   - a PROGRAM of 200 statements over a box of 200 controls assembled into
//     its command. Target: at most 2 ms per run.
//   - 1,000,000 condition evaluations (iseq, contains, H), as if blocks of a
//     program. Target: at most 1 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/dlg_program.h"
#include "dialogs/dlg_table.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings/settings.h"

namespace {

// Builds the text of one dialog box, loads it through the dialog launcher and times the
// interpretation of its two programs. box_text writes the controls and programs; setup_box puts
// them in a temporary file, loads the box once and leaves it in g_box. Both benchmarks call
// setup_box first, fetch their program from that shared box and run it into a local command
// buffer.
enum { CONTROLS = 200, STATEMENTS = 200, CONDITIONS_PER_LINE = 30, IF_BLOCKS = 166 };

// A box of 200 controls (edits, check boxes and spinners over 4 tabs) with
// two programs: "command" of 200 statements and "conds" of if blocks.
std::string box_text()
{
    std::string t = "VERSION 12.1\nPOSITION . . 600 500\nOK ok1\nSUBMIT sub1\n";
    for (int tab = 0; tab < 4; ++tab) {
        t += "DIALOG t" + std::to_string(tab) + ", tabtitle(\"Tab\")\nBEGIN\n";
        // The same 50 names recur on each tab, so the programs must name a control by its path,
        // such as t1.s9.
        for (int i = 0; i < CONTROLS / 4; ++i) {
            std::string n = std::to_string(i);
            if (i % 4 == 0) t += "  CHECKBOX c" + n + " 10 10 100 20, label(C) option(opt" + n + ")\n";
            else if (i % 4 == 1) t += "  SPINNER s" + n + " 10 10 60 20, min(1) max(99) default(5) option(lev" + n + ")\n";
            else t += "  EDIT e" + n + " 10 10 200 20, label(E) default(literal banana) option(ed" + n + ")\n";
        }
        t += "END\n";
    }
    t += "PROGRAM command\nBEGIN\n  put \"summarize \"\n";
    // n counts the statements written, put being the first. The loop stops at 198, leaving
    // endoptions and END as the last two lines; 196 of the 200 controls are used, so tab never
    // wraps at these sizes.
    int n = 1;
    for (int tab = 0; n < STATEMENTS - 2; tab = (tab + 1) % 4)
        for (int i = 0; i < CONTROLS / 4 && n < STATEMENTS - 2; ++i, ++n) {
            std::string path = "t" + std::to_string(tab) + ".";
            if (i % 4 == 0) t += "  option " + path + "c" + std::to_string(i) + "\n";
            else if (i % 4 == 1) t += "  optionarg /hidedefault " + path + "s" + std::to_string(i) + "\n";
            else if (i % 4 == 2) t += "  varlist [" + path + "e" + std::to_string(i) + "]\n";
            else t += "  optionarg /oquoted " + path + "e" + std::to_string(i) + "\n";
            // The 60th control, t1.s9, is followed by beginoptions, which counts as a statement
            // too, so n goes from 60 to 62. The endoptions after the loop relies on n reaching 60.
            if (n == 60) {
                t += "  beginoptions\n";
                ++n;
            }
        }
    t += "  endoptions\nEND\n";
    t += "PROGRAM conds\nBEGIN\n";
    for (int b = 0; b < IF_BLOCKS; ++b) {
        t += "  if ";
        for (int k = 0; k < CONDITIONS_PER_LINE; ++k) {
            // 2 + 4 * (k % 10) runs from 2 to 38 and is always 2 modulo 4, so it names an edit: k
            // = 13 gives t1.e14.
            std::string e = "t" + std::to_string(k % 4) + ".e" + std::to_string(2 + 4 * (k % 10));
            if (k) t += " & ";
            if (k % 3 == 0) t += e + ".iseq(\"banana\")";
            else if (k % 3 == 1) t += e + ".contains(na)";
            else t += "!H(" + e + ")";
        }
        t += " {\n    put \"x\"\n  }\n";
    }
    t += "END\n";
    return t;
}

cls_node* g_box;

void setup_box()
{
    static bool done = false;
    if (done) return;
    done = true;
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) std::abort();
    char dir[] = "/tmp/orvex_dlgbench_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // dlg_load reads it. Its base name must match res.fname.
    std::ofstream(std::string(dir) + "/bench.dlg") << box_text();
    macro_set("S_ADO", dir);
    dlg_resource res;
    res.fname = "bench";
    res.instname = "bench_dlg";
    if (dlg_load(&res, 0, 0, 0, "")) std::abort();
    g_box = cls_follow(cls_find_path("bench_dlg"));
    std::string rm = std::string("rm -rf ") + dir;
    (void)!system(rm.c_str());
}

void BM_program_200_statements(benchmark::State& state)
{
    setup_box();
    // Looked up before the loop, so only the interpretation is timed.
    cls_node* program = cls_follow(cls_member_node(g_box, "command"));
    char cmd[DLG_PROG_BUF], err[DLG_PROG_NAME];
    for (auto _ : state) {
        int rc = dlg_prog_interpret(cmd, DLG_PROG_BUF, program, g_box, 1, err);
        if (rc) state.SkipWithError("program failed");
        benchmark::DoNotOptimize(cmd[0]);
    }
}
BENCHMARK(BM_program_200_statements)->Unit(benchmark::kMicrosecond);

// One run evaluates IF_BLOCKS x CONDITIONS_PER_LINE conditions (4,980).
void BM_conditions_million(benchmark::State& state)
{
    setup_box();
    cls_node* program = cls_follow(cls_member_node(g_box, "conds"));
    char cmd[DLG_PROG_BUF], err[DLG_PROG_NAME];
    // 1000000 / 4980 is 200, and the extra run lifts the total from 996,000 to 1,000,980
    // conditions per timed iteration.
    const int runs = 1000000 / (IF_BLOCKS * CONDITIONS_PER_LINE) + 1;
    for (auto _ : state) {
        for (int r = 0; r < runs; ++r)
            if (dlg_prog_interpret(cmd, DLG_PROG_BUF, program, g_box, 1, err)) state.SkipWithError("failed");
        benchmark::DoNotOptimize(cmd[0]);
    }
    state.counters["conditions"] = (double)runs * IF_BLOCKS * CONDITIONS_PER_LINE;
}
BENCHMARK(BM_conditions_million)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
