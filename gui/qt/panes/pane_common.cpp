// The panes' shared helpers.
#include "gui/qt/panes/pane_common.h"

#include "kernel/base/frontend/bridge.h"
#include "gui/models/panes/varlist_model.h"

int pane_filter_delay_ms()
{
    return vl_filter_delay_ms();
}

bool pane_ask_yes_no(const char* title, const QString& text)
{
    const QByteArray content = text.toUtf8();
    gui_task task = {title, nullptr, content.constData(), GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION,
                     0, 0};
    return gui_task_dialog(&task) == GUI_ID_YES;
}

void pane_tell(const char* title, const QString& text, int icon)
{
    const QByteArray content = text.toUtf8();
    gui_task task = {title, nullptr, content.constData(), GUI_BTN_OK, icon, 0, 0};
    gui_task_dialog(&task);
}
