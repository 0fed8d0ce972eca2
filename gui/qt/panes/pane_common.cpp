// The panes' shared helpers.
#include "gui/qt/panes/pane_common.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

#include "kernel/base/frontend/bridge.h"
#include "gui/models/panes/varlist_model.h"

// Holds small helpers that stand on their own: list setup, two task boxes and a record of
// selection order. The boxes go through the bridge's gui_task_dialog. The record pairs a list of
// rows with a flag per row, and both must change together, since the flags decide what is added to
// and dropped from the list.
int pane_filter_delay_ms()
{
    return vl_filter_delay_ms();
}

void pane_setup_list_view(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->setWordWrap(false);
    QPalette pal = view->palette();
    // The Inactive group is set as well, or the selection would change colour when the view loses
    // focus.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, QColor(179, 200, 232));
        pal.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    view->setPalette(pal);
    QHeaderView* h = view->horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

bool pane_ask_yes_no(const char* title, const QString& text)
{
    // The task holds a bare pointer into these bytes, so they need a name that outlives the dialog
    // call.
    const QByteArray content = text.toUtf8();
    gui_task task = {title, nullptr, content.constData(), GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION,
                     0, 0};
    // Any answer other than Yes, such as closing the box, counts as No.
    return gui_task_dialog(&task) == GUI_ID_YES;
}

void pane_tell(const char* title, const QString& text, int icon)
{
    const QByteArray content = text.toUtf8();
    gui_task task = {title, nullptr, content.constData(), GUI_BTN_OK, icon, 0, 0};
    gui_task_dialog(&task);
}

void pane_selection_order::clear()
{
    order.clear();
    member.clear();
}

void pane_selection_order::apply(const QItemSelection& selected, const QItemSelection& deselected,
                                 const QItemSelectionModel* sm)
{
    if (!sm->hasSelection()) {
        clear();
        return;
    }
    bool removed = false;
    // A deselected range can name rows that are still selected, so the model is asked before a row
    // is dropped.
    for (const QItemSelectionRange& range : deselected)
        for (int r = range.top(); r <= range.bottom(); r++)
            if (r < (int)member.size() && member[r] && !sm->isRowSelected(r, QModelIndex())) {
                member[r] = 0;
                removed = true;
            }
    // Dropping comes before adding: with order 4, 1, 7, deselecting 1 and selecting 2 gives 4, 7,
    // 2.
    if (removed) order.erase(std::remove_if(order.begin(), order.end(), [this](int r) { return !member[r]; }),
                             order.end());
    for (const QItemSelectionRange& range : selected)
        for (int r = range.top(); r <= range.bottom(); r++) {
            if (r >= (int)member.size()) member.resize((size_t)r + 1, 0);
            if (!member[r]) {
                member[r] = 1;
                order.push_back(r);
            }
        }
}
