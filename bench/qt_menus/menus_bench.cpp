// Opening the Edit menu with the user-menu table full (1,250 records), on
// the offscreen platform: the time from the request to open the popup until
// it is shown with its items enabled, median of the runs (default 9).
//
//   QT_QPA_PLATFORM=offscreen build/bench/qt_menus/orvex_qt_menus_bench [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "gui/models/menus/user_menu.h"
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/shell/main_frame.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings/settings.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char runtime[] = "/tmp/orvex-bench-XXXXXX";
    if (!mkdtemp(runtime)) return 1;
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    int runs = argc > 1 ? atoi(argv[1]) : 9;
    QApplication app(argc, argv);
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) return 1;
    macro_set("S_ADO", runtime);  // no menu-definition file

    qt_main_frame frame;
    qt_menus_build(&frame);
    frame.show();
    // Submenus and items until the table is full.
    for (int i = 0; umenu_count() < UMENU_LIMIT; i++) {
        std::string line = i % 10 == 0
            ? "append submenu sysmenu \"Sub" + std::to_string(i) + "\""
            : "append item sysmenu \"Item " + std::to_string(i) + "\" \"display " +
                  std::to_string(i) + "\"";
        if (umenu_window_cmd(line.c_str())) return 1;
    }
    QApplication::processEvents();

    // The Edit menu (the target) and, for comparison, the User menu that
    // holds the records.
    for (const char* name : {"qvEdit", "qvUser"}) {
        QMenu* menu = qt_menus_named(name);
        std::vector<double> ms;
        for (int r = 0; r < runs; r++) {
            auto t0 = std::chrono::steady_clock::now();
            menu->popup(frame.mapToGlobal(QPoint(40, 30)));
            while (!menu->isVisible()) QApplication::processEvents();
            QApplication::processEvents();
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            menu->hide();
            QApplication::processEvents();
        }
        std::sort(ms.begin(), ms.end());
        printf("user records %d; %s menu open: median %.3f ms, min %.3f ms, max %.3f ms (%d runs)\n",
               umenu_count(), name + 2, ms[ms.size() / 2], ms.front(), ms.back(), runs);
    }
    kern_close();
    rmdir(runtime);
    return 0;
}
