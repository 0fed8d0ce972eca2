// The one place that knows every part of the main frame: each module's
// creation routine is called here, in the order the parts depend on.
#include "gui/qt/shell/qt_parts.h"

#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/dataeditor/excel_import_dlg.h"
#include "gui/qt/dataeditor/haver_import_dlg.h"
#include "gui/qt/dialogs/qt_choosers.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/qt/doeditor/qt_doeditor.h"
#include "gui/qt/graph/editor_bars.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/results/print_translate.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/panes/panes_parts.h"
#include "gui/qt/prefs/general_prefs.h"
#include "gui/qt/sem/sem_doc.h"
#include "gui/qt/sem/sem_view.h"
#include "gui/qt/shell/graph_clipboard.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/varmanager/varmanager_window.h"
#include "gui/qt/viewer/viewer_window.h"

// Builds the program's window parts one after another, with no result looked at, so each call has
// to be able to rely on those above it. The Results and Command windows, the panes and the menus
// are built on the frame first, and qt_frame_connect_parts then joins them to it. The calls below
// that take no frame, so they get nothing from here and depend only on their place in the order.
void qt_frame_build_parts(qt_main_frame* frame)
{
    qt_results_create(frame);
    qt_print_translate_install();
    qt_command_create(frame);
    qt_panes_build(frame);
    qt_menus_build(frame);
    // Has to stay below the four calls that build on the frame, because it joins what they made.
    qt_frame_connect_parts(frame);
    qt_graph_clipboard_install();
    qt_dlg_choosers_install();
    qtdlg_install();
    qt_graph_windows_install();
    qt_varmanager_install();
    qt_prefs_create();
    gui_sem_view_install();
    qt_sem_install();
    qt_viewer_create();
    qt_doedit_install();
    qt_graph_editor_install();
    qt_import_excel_install();
    qt_haver_import_install();
    qt_data_editor_install();
}
