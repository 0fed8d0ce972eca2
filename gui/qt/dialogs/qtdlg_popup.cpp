// Tooltips and the variable-list popup. A tooltip record gives its text to
// the widget of the window it belongs to; the tip shows after 500 ms over the
// widget and stays 30 s. The popup is a Qt::Popup window holding a list of
// the layer's popup rows: its keys go to the layer's popup frame, which
// moves the highlight or hands them to the control's edit field, and a click
// on a row chooses it as the layer's click does.
// The dataset's header uses "slots" as a field name, which Qt's keyword
// macro would swallow (the precompiled header brings Qt in first).
#pragma push_macro("slots")
#undef slots
#include "kernel/data/dataset.h"
#pragma pop_macro("slots")

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include <unordered_map>

#include "dialogs/window/dlg_varpopup.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/qt/dialogs/qtdlg_views.h"

namespace {

enum { TIP_DELAY_MS = 500, TIP_DURATION_MS = 30000 };

struct owner_tip {
    dlgw_handle tip;  // the tooltip record that set it
    QString text;
};
std::unordered_map<dlgw_handle, owner_tip> g_tips;  // by the window the tip belongs to

// Shows a widget's tip after the delay while the mouse stays over it.
class tip_filter : public QObject {
public:
    tip_filter()
    {
        timer_.setSingleShot(true);
        timer_.setInterval(TIP_DELAY_MS);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* w = target_;
            if (!w || !w->isVisible() || w->toolTip().isEmpty() || !w->underMouse()) return;
            QToolTip::showText(QCursor::pos(), w->toolTip(), w, QRect(), TIP_DURATION_MS);
        });
    }
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::ToolTip: return true;  // the tip's own delay, not Qt's
        case QEvent::Enter:
            target_ = qobject_cast<QWidget*>(obj);
            timer_.start();
            return false;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
            timer_.stop();
            QToolTip::hideText();
            return false;
        default: return false;
        }
    }

private:
    QTimer timer_;
    QPointer<QWidget> target_;
};

tip_filter* tips()
{
    static tip_filter* f = new tip_filter();
    return f;
}

// ---- the popup ----

class popup_widget : public QFrame {
public:
    explicit popup_widget(dlgw_handle h) : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint), h_(h)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }

protected:
    void hideEvent(QHideEvent* e) override
    {
        QFrame::hideEvent(e);
        // Qt closed it (a click elsewhere): the layer's popup closes too.
        if (!g_qtdlg_quiet && dlgw_exists(h_) && dlgw_get(h_)->visible) {
            dlgw_send(h_, DLGW_M_CLOSE);
            dlgw_pump();
        }
    }
    void resizeEvent(QResizeEvent*) override
    {
        for (QWidget* c : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) c->setGeometry(contentsRect());
    }

private:
    dlgw_handle h_;
};

QPointer<QListWidget> g_poplist;
dlgw_handle g_poplist_h = 0;

// A click on a row of the popup list: the layer's press and release over
// that row, with the list scrolled so that the row is in its view.
class poplist_mouse : public QObject {
public:
    bool eventFilter(QObject*, QEvent* ev) override
    {
        // Only the buttons matter. The list is looked at after the event's
        // kind: the events of its viewport going away come while the list
        // is half destroyed and no longer a list.
        if (ev->type() != QEvent::MouseButtonPress && ev->type() != QEvent::MouseButtonRelease) return false;
        if (g_qtdlg_quiet || !g_poplist || !dlgw_exists(g_poplist_h)) return false;
        if (ev->type() == QEvent::MouseButtonPress) return true;
        auto* me = static_cast<QMouseEvent*>(ev);
        if (me->button() != Qt::LeftButton) return true;
        int row = g_poplist->indexAt(me->position().toPoint()).row();
        dlg_varinfo* v = dlg_varpopup_info();
        if (row < 0 || !v) return true;
        if (row < v->top || row >= v->top + std::max(1, v->page)) dlgw_send(g_poplist_h, DLGW_M_VSCROLL, DLGW_SB_THUMB, row);
        int rh = std::max(1, dlgw_font_height());
        int y = (row - v->top) * rh + rh / 2;
        dlgw_handle frame = dlg_varpopup_frame();
        dlgw_handle edit = (dlgw_handle)dlgw_prop(frame, "edit");
        dlgw_send(g_poplist_h, DLGW_M_LBUTTONDOWN, 2, y);
        if (dlgw_exists(g_poplist_h)) dlgw_send(g_poplist_h, DLGW_M_LBUTTONUP, 2, y);
        qtdlg_after_input(edit);
        qtdlg_poplist_refresh();
        return true;
    }
};

}  // namespace

void qtdlg_tooltip_changed(dlgw_window* tip)
{
    dlgw_handle owner = tip->parent;
    bool found = false;
    int64_t tool = dlgw_prop(tip->handle, "tool", &found);
    QString text = found && tool == 0 ? QString() : qtdlg_qs(tip->text);
    auto it = g_tips.find(owner);
    // An emptied tooltip takes its tip away only when it is the one shown.
    if (text.isEmpty() && (it == g_tips.end() || it->second.tip != tip->handle)) return;
    g_tips[owner] = {tip->handle, text};
    if (QWidget* w = qtdlg_widget(owner)) qtdlg_tooltip_apply(w, owner);
}

void qtdlg_tooltip_gone(dlgw_handle tip)
{
    for (auto it = g_tips.begin(); it != g_tips.end(); ++it)
        if (it->second.tip == tip) {
            dlgw_handle owner = it->first;
            g_tips.erase(it);
            if (QWidget* w = qtdlg_widget(owner)) w->setToolTip(QString());
            return;
        }
}

QString qtdlg_tooltip_of(dlgw_handle owner)
{
    auto it = g_tips.find(owner);
    return it == g_tips.end() ? QString() : it->second.text;
}

void qtdlg_tooltip_apply(QWidget* wid, dlgw_handle owner)
{
    QString text = qtdlg_tooltip_of(owner);
    if (text.isEmpty() && wid->toolTip().isEmpty()) return;
    wid->setToolTip(text);
    wid->setToolTipDuration(TIP_DURATION_MS);
    if (!wid->property("dlgw_tip_filter").toBool()) {
        wid->setProperty("dlgw_tip_filter", true);
        wid->installEventFilter(tips());
    }
}

QWidget* qtdlg_make_popup(dlgw_window* w)
{
    auto* p = new popup_widget(w->handle);
    p->setObjectName("variablePopup");
    return p;
}

QWidget* qtdlg_make_poplist(dlgw_window* w, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName("variablePopupList");
    list->setFrameStyle(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setFocusPolicy(Qt::StrongFocus);
    static poplist_mouse* mouse = new poplist_mouse();
    list->viewport()->installEventFilter(mouse);
    g_poplist = list;
    g_poplist_h = w->handle;
    return list;
}

void qtdlg_sync_popup(QWidget* wid, dlgw_window* w, int what)
{
    if (what & DLGW_C_GEOMETRY) wid->setGeometry(w->rect.x, w->rect.y, w->rect.w, w->rect.h);
    if (what & DLGW_C_VISIBLE) {
        if (w->visible) {
            qtdlg_poplist_refresh();
            wid->show();
            if (g_poplist) g_poplist->setFocus(Qt::PopupFocusReason);
        } else {
            wid->hide();
        }
    }
}

void qtdlg_poplist_refresh()
{
    // Only a shown popup has rows (and asking while it is made would make it again).
    if (!g_poplist || !dlgw_is_visible(g_poplist_h)) return;
    dlg_varinfo* v = dlg_varpopup_info();
    if (!v) return;
    qtdlg_quiet_scope quiet;
    QStringList names;
    for (int i = 0; i < v->count; ++i) {
        int var = v->items[i];
        names << (ds_current && var >= 1 && var <= ds_nvars() ? QString::fromUtf8(ds_current->names[var - 1]) : QString());
    }
    bool same = g_poplist->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i) same = g_poplist->item(i)->text() == names[i];
    if (!same) {
        g_poplist->clear();
        g_poplist->addItems(names);
        // Rows as high as the layer counts them, so that its pages are the list's.
        int rh = std::max(1, dlgw_font_height());
        for (int i = 0; i < g_poplist->count(); ++i) g_poplist->item(i)->setSizeHint(QSize(0, rh));
    }
    int row = v->highlight - 1;
    if (row >= 0 && row < g_poplist->count()) {
        g_poplist->setCurrentRow(row);
        g_poplist->scrollToItem(g_poplist->item(row));
    } else {
        g_poplist->setCurrentRow(-1);
    }
}
