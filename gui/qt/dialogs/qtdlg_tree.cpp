// Tree windows as QTreeWidget: the record's rows (each under its parent row,
// kept in display order) are the tree's items, and a row the user selects is
// selected through the layer (dlgw_tree_select), which tells the tree's parent.
#include <QHeaderView>
#include <QTreeWidget>

#include <vector>

#include "gui/qt/dialogs/qtdlg_views.h"

namespace {

// The tree's items kept in the record's row order.
class tree_widget : public QTreeWidget {
public:
    explicit tree_widget(QWidget* parent) : QTreeWidget(parent) {}
    std::vector<QTreeWidgetItem*> rows;  // row index -> item
    int row_of(QTreeWidgetItem* it) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == it) return (int)i;
        return -1;
    }
};

void rebuild(tree_widget* t, dlgw_window* w)
{
    t->clear();
    t->rows.clear();
    for (size_t i = 0; i < w->items.size(); ++i) {
        int parent = dlgw_tree_parent(w->handle, (int)i);
        QTreeWidgetItem* it = parent >= 0 && parent < (int)t->rows.size() ? new QTreeWidgetItem(t->rows[(size_t)parent])
                                                                        : new QTreeWidgetItem(t);
        it->setText(0, qtdlg_qs(w->items[i]));
        t->rows.push_back(it);
    }
}

void select_from_record(tree_widget* t, dlgw_window* w)
{
    QTreeWidgetItem* it = w->cursel >= 0 && w->cursel < (int)t->rows.size() ? t->rows[(size_t)w->cursel] : nullptr;
    if (t->currentItem() != it) t->setCurrentItem(it);
    if (!it) t->clearSelection();
}

}  // namespace

QWidget* qtdlg_make_tree(dlgw_window* w, QWidget* parent)
{
    auto* t = new tree_widget(parent);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    // A row wider than the tree is shown whole, the tree scrolling sideways.
    t->setTextElideMode(Qt::ElideNone);
    t->header()->setStretchLastSection(false);
    t->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    qtdlg_adopt(t->viewport(), w->handle);
    dlgw_handle h = w->handle;
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [t, h](QTreeWidgetItem* cur, QTreeWidgetItem*) {
        if (g_qtdlg_quiet || !dlgw_exists(h)) return;
        int row = t->row_of(cur);
        if (row == dlgw_item_cursel(h)) return;
        dlgw_tree_select(h, row);
        qtdlg_after_input(h);
    });
    return t;
}

void qtdlg_sync_tree(QWidget* wid, dlgw_window* w, int what)
{
    auto* t = static_cast<tree_widget*>(wid);
    if ((what & DLGW_C_ITEMS) || t->rows.size() != w->items.size()) rebuild(t, w);
    if (what & (DLGW_C_SELECTION | DLGW_C_ITEMS)) select_from_record(t, w);
}

void qtdlg_tree_item(QWidget* wid, dlgw_window* w, int op, int index)
{
    auto* t = static_cast<tree_widget*>(wid);
    if (op == DLGW_I_ADD && index >= 0 && index < (int)w->items.size() && t->rows.size() + 1 == w->items.size()) {
        // A new row is the last child of its parent row.
        int parent = dlgw_tree_parent(w->handle, index);
        QTreeWidgetItem* it = parent >= 0 && parent < (int)t->rows.size() ? new QTreeWidgetItem(t->rows[(size_t)parent])
                                                                        : new QTreeWidgetItem(t);
        it->setText(0, qtdlg_qs(w->items[(size_t)index]));
        t->rows.insert(t->rows.begin() + index, it);
    } else {
        rebuild(t, w);
    }
    select_from_record(t, w);
}
