// List boxes as QListWidget (single selection, or several rows for the
// multi-selection lists) and combo boxes as QComboBox (editable for the
// drop-down form and the simple one, a plain list for the drop-down list).
// A click on a row and an item picked from a combo box's list are the
// layer's (dlgw_list_click, dlgw_combo_pick); the widgets then show the
// rows, selection and text the record holds.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/qt/dialogs/qtdlg_views.h"

namespace {

class combo_widget : public QComboBox {
public:
    combo_widget(dlgw_handle h, QWidget* parent) : QComboBox(parent), h_(h) {}
    void showPopup() override
    {
        QComboBox::showPopup();
        if (!g_qtdlg_quiet && dlgw_exists(h_)) dlgw_combo_drop(h_, true);
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (!g_qtdlg_quiet && dlgw_exists(h_)) dlgw_combo_drop(h_, false);
    }

private:
    dlgw_handle h_;
};

void fill_rows(QListWidget* list, dlgw_window* w)
{
    list->clear();
    for (const std::string& s : w->items) list->addItem(qtdlg_qs(s));
}

void fill_rows(QComboBox* combo, dlgw_window* w)
{
    combo->clear();
    for (const std::string& s : w->items) combo->addItem(qtdlg_qs(s));
}

// The combo box's field shows its edit record's text, whatever the row.
void combo_field_from_record(QComboBox* combo, dlgw_window* w)
{
    dlgw_handle edit = (dlgw_handle)dlgw_prop(w->handle, "edit");
    if (!combo->isEditable() || !edit || !dlgw_exists(edit)) return;
    QString t = qtdlg_qs(dlgw_text(edit));
    if (combo->lineEdit()->text() != t) combo->lineEdit()->setText(t);
}

// A simple combo box: its field (a child record of its own) at the top and
// the list of its rows always shown below.
class simple_combo_widget : public QWidget {
public:
    simple_combo_widget(dlgw_handle h, QWidget* parent) : QWidget(parent), h_(h), list_(new QListWidget(this))
    {
        list_->setUniformItemSizes(true);
        list_->setFocusPolicy(Qt::NoFocus);
        qtdlg_adopt(list_->viewport(), h);
    }
    QListWidget* list() const { return list_; }
    void lay_out()
    {
        // Below the field: its record's height, else the field's usual 20 units.
        dlgw_handle edit = (dlgw_handle)dlgw_prop(h_, "edit");
        int top = edit && dlgw_exists(edit) ? dlgw_rect_of(edit).h : 20;
        list_->setGeometry(0, top, width(), std::max(0, height() - top));
    }

protected:
    void resizeEvent(QResizeEvent*) override { lay_out(); }

private:
    dlgw_handle h_;
    QListWidget* list_;
};

}  // namespace

QWidget* qtdlg_make_simple_combo(dlgw_window* w, QWidget* parent) { return new simple_combo_widget(w->handle, parent); }

void qtdlg_sync_simple_combo(QWidget* wid, dlgw_window* w, int what)
{
    auto* c = static_cast<simple_combo_widget*>(wid);
    QListWidget* list = c->list();
    if ((what & DLGW_C_ITEMS) || list->count() != (int)w->items.size()) fill_rows(list, w);
    if (what & (DLGW_C_SELECTION | DLGW_C_ITEMS)) {
        list->clearSelection();
        if (w->cursel >= 0 && w->cursel < list->count()) {
            list->setCurrentRow(w->cursel);
            list->scrollToItem(list->item(w->cursel));
        }
    }
    c->lay_out();
}

QWidget* qtdlg_make_list(dlgw_window* w, QWidget* parent)
{
    dlgw_handle h = w->handle;
    auto* list = new QListWidget(parent);
    list->setUniformItemSizes(true);
    qtdlg_adopt(list->viewport(), h);
    // The keys that move a single selection choose that row, as a click would.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [h](int row) {
        if (g_qtdlg_quiet || row < 0 || !dlgw_exists(h)) return;
        if ((dlgw_flags(h) & DLGW_F_MULTISEL) || dlgw_item_cursel(h) == row) return;
        dlgw_list_click(h, row);
        qtdlg_after_input(h);
    });
    return list;
}

void qtdlg_sync_list(QWidget* wid, dlgw_window* w, int what)
{
    auto* list = static_cast<QListWidget*>(wid);
    if (what & DLGW_C_FLAGS)
        list->setSelectionMode((w->flags & DLGW_F_MULTISEL) ? QAbstractItemView::ExtendedSelection
                                                             : QAbstractItemView::SingleSelection);
    if ((what & DLGW_C_ITEMS) || list->count() != (int)w->items.size()) fill_rows(list, w);
    if (what & (DLGW_C_SELECTION | DLGW_C_ITEMS | DLGW_C_FLAGS)) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(dlgw_item_is_selected(w->handle, i));
        if (w->cursel >= 0 && w->cursel < list->count()) {
            list->setCurrentRow(w->cursel, QItemSelectionModel::NoUpdate);
            list->scrollToItem(list->item(w->cursel));
        }
    }
}

QWidget* qtdlg_make_combo(dlgw_window* w, QWidget* parent)
{
    dlgw_handle h = w->handle;
    auto* combo = new combo_widget(h, parent);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditable(!(w->flags & DLGW_F_DROPLIST));
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [h](int index) {
        if (g_qtdlg_quiet || !dlgw_exists(h)) return;
        dlgw_combo_pick(h, index);
        qtdlg_after_input(h);
        if (dlgw_exists(h)) qtdlg_after_input((dlgw_handle)dlgw_prop(h, "edit"));
    });
    return combo;
}

QWidget* qtdlg_combo_line_edit(QWidget* combo)
{
    auto* c = qobject_cast<QComboBox*>(combo);
    if (!c) return nullptr;
    if (!c->isEditable()) c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    return c->lineEdit();
}

void qtdlg_sync_combo(QWidget* wid, dlgw_window* w, int what)
{
    auto* combo = static_cast<QComboBox*>(wid);
    if (what & DLGW_C_FLAGS) {
        bool editable = !(w->flags & DLGW_F_DROPLIST);
        if (combo->isEditable() != editable) {
            combo->setEditable(editable);
            if (editable) qtdlg_combo_line_edit(combo);
        }
    }
    if ((what & DLGW_C_ITEMS) || combo->count() != (int)w->items.size()) fill_rows(combo, w);
    if (what & (DLGW_C_SELECTION | DLGW_C_ITEMS | DLGW_C_FLAGS)) {
        if (combo->currentIndex() != w->cursel) combo->setCurrentIndex(w->cursel);
        combo_field_from_record(combo, w);
    }
    if (what & DLGW_C_REDRAW) {
        bool open = dlgw_combo_dropped(w->handle);
        if (!open && combo->view() && combo->view()->isVisible()) combo->hidePopup();
    }
}

void qtdlg_list_item(int form, QWidget* wid, dlgw_window* w, int op, int index)
{
    if (form == QTDLG_LIST) {
        auto* list = static_cast<QListWidget*>(wid);
        if (op == DLGW_I_CLEAR) list->clear();
        else if (op == DLGW_I_ADD && index >= 0 && index < (int)w->items.size())
            list->insertItem(index, qtdlg_qs(w->items[(size_t)index]));
        else if (op == DLGW_I_DELETE && index >= 0 && index < list->count()) delete list->takeItem(index);
        return;
    }
    auto* combo = static_cast<QComboBox*>(wid);
    if (op == DLGW_I_CLEAR) combo->clear();
    else if (op == DLGW_I_ADD && index >= 0 && index < (int)w->items.size())
        combo->insertItem(index, qtdlg_qs(w->items[(size_t)index]));
    else if (op == DLGW_I_DELETE && index >= 0 && index < combo->count()) combo->removeItem(index);
    // Qt may have moved the field's text or the current row: the record decides.
    if (combo->currentIndex() != w->cursel) combo->setCurrentIndex(w->cursel);
    combo_field_from_record(combo, w);
}
