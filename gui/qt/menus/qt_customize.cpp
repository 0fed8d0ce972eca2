// The main window's Customize: the shared sheet on the main window's bar;
// afterwards the menu bar is built again (in batch mode there is none, and
// the refusal's message is printed).
#include "gui/qt/menus/qt_customize.h"

#include "gui/qt/menus/qt_cust_sheet.h"
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/shell/main_frame.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/output/rc_message.h"

void qt_customize_open()
{
    qt_main_frame* f = qt_frame();
    if (!f || !f->command_bars()) return;
    f->command_bars()->open_sheet();
    if (gui_batch_mode) rc_message(8002);
    else qt_menus_rebuild_bar();
}
