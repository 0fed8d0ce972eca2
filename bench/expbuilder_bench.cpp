// The Expression builder opened from an expression field's button with
// 10,000 variables in memory, on the headless back end: the builder's
// windows made and its tree filled, the Variables category chosen (10,000
// list rows and the first one described), then Cancel, the window destroyed
// and the field's onchange run. No command of the language opens the
// builder, so this driver clicks the button as a user does.
//   build/bench/orvex_bench --benchmark_filter=expbuilder
// Target: at most 0.1 s for one opening.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/expbuilder_items.h"
#include "dialogs/expbuilder_window.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { VARIABLES = 10000 };

const char k_dialog[] =
    "VERSION 12.1\nPOSITION . . 400 200\nOK ok1\nCANCEL can1\n"
    "DIALOG main\nBEGIN\n  EXP ex 10 10 300 ., label(Create...) onchange(script changed)\nEND\n"
    "SCRIPT PREINIT\nBEGIN\n  create STRING log\nEND\n"
    "SCRIPT changed\nBEGIN\n  log.setvalue \"c\"\nEND\n";

dlgw_handle g_button;
int g_rows;  // rows the Variables list showed in the last opening

void setup()
{
    static bool done = false;
    if (done) return;
    done = true;
    set_reset_defaults();
    kern_open_options opts{VARIABLES + 100, 0};
    if (kern_open(&opts)) std::abort();
    if (kern_dispatch_line("quietly set obs 1")) std::abort();
    for (int i = 1; i <= VARIABLES; ++i)
        if (var_add(("v" + std::to_string(i)).c_str(), ST_DOUBLE)) std::abort();
    char dir[] = "/tmp/orvex_expbbench_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    std::ofstream(std::string(dir) + "/expb.dlg") << k_dialog;
    macro_set("S_ADO", dir);
    dlg_resource res;
    res.fname = "expb";
    res.instname = "expb_dlg";
    if (dlg_load(&res, 0, 0, 0, "") || dlg_show("expb_dlg", 0, nullptr, 0)) std::abort();
    g_button = dlg_blob_handle("cwnd", cls_follow(cls_find_path("expb_dlg.main.ex")));
    std::string rm = std::string("rm -rf ") + dir;
    (void)!system(rm.c_str());
}

// The user's part while the builder is up: Variables, then Cancel.
void choose_variables(dlgw_handle window, const volatile uint8_t*)
{
    const dlgw_handle tree = dlgw_child_by_id(window, EXPB_ID_TREE);
    for (int r = 0; r < dlgw_item_count(tree); ++r)
        if (dlgw_tree_data(tree, r) == EXPB_VARIABLES) dlgw_tree_select(tree, r);
    g_rows = dlgw_item_count(dlgw_child_by_id(window, EXPB_ID_LIST));
    dlgw_click(dlgw_child_by_id(window, EXPB_ID_CANCEL));
}

void BM_expbuilder_open_variables(benchmark::State& state)
{
    setup();
    g_dlgw_hooks.modal_loop = choose_variables;
    for (auto _ : state) {
        g_rows = 0;
        dlgw_click(g_button);
        if (g_rows != VARIABLES) state.SkipWithError("the Variables list is not complete");
    }
    g_dlgw_hooks.modal_loop = nullptr;
}
BENCHMARK(BM_expbuilder_open_variables)->Unit(benchmark::kMillisecond);

}  // namespace
