// The box of a dialog as a QDialog owned by the main frame, its pages as
// plain widgets and its tab control as a tab-pane frame with a QTabBar over
// it. The box's title-bar close, its moves and its first paint go back to
// the layer; Enter and Escape stay with the layer's default buttons.
#include <QCloseEvent>
#include <QDialog>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/frontend/bridge.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/qt/dialogs/qtdlg_views.h"

namespace {

class box_widget : public QDialog {
public:
    box_widget(dlgw_handle h, QWidget* owner, Qt::WindowFlags f) : QDialog(owner, f), h_(h) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The layer decides what the title-bar close does: Cancel, OK or a plain close.
        e->ignore();
        if (g_qtdlg_quiet || !dlgw_exists(h_)) return;
        dlgw_send(h_, DLGW_M_SYSCLOSE);
        dlgw_pump();
    }
    void reject() override {}  // Escape is the layer's Cancel key
    void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
    void moveEvent(QMoveEvent* e) override
    {
        QDialog::moveEvent(e);
        // The back end's own moves are quiet; any other is the user's (or the window manager's).
        if (g_qtdlg_quiet || !isVisible() || !dlgw_exists(h_)) return;
        dlgw_rect r = dlgw_rect_of(h_);
        QRect g = frameGeometry();
        r.x = g.x();
        r.y = g.y();
        qtdlg_quiet_scope quiet;
        dlgw_move(h_, r);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QDialog::paintEvent(e);
        if (noted_) return;
        noted_ = true;
        // After the paint of the whole box, its controls included.
        dlgw_handle h = h_;
        QTimer::singleShot(0, this, [h] { qtdlg_box_painted(h); });
    }

private:
    dlgw_handle h_;
    bool noted_ = false;
};

class page_widget : public QWidget {
public:
    page_widget(dlgw_handle h, QWidget* parent) : QWidget(parent), h_(h) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QWidget::paintEvent(e);
        if (qtdlg_tab_page_waiting() != h_) return;
        dlgw_handle h = h_;
        QTimer::singleShot(0, this, [h] { qtdlg_page_painted(h); });
    }

private:
    dlgw_handle h_;
};

// The tab control: the tab bar at the top and the pane's frame under it.
class tab_widget : public QWidget {
public:
    tab_widget(dlgw_handle h, QWidget* parent) : QWidget(parent), h_(h), bar_(new QTabBar(this))
    {
        bar_->setDrawBase(false);
        bar_->setExpanding(false);
        bar_->setUsesScrollButtons(true);
        qtdlg_adopt(bar_, h);
        QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
            if (g_qtdlg_quiet || index < 0 || !dlgw_exists(h_)) return;
            dlg_tab_user_select(h_, index);
            qtdlg_after_input(h_);
        });
    }
    QTabBar* bar() const { return bar_; }
    int bar_height() const { return bar_->count() ? bar_->sizeHint().height() : 0; }
    void lay_out()
    {
        bar_->setVisible(bar_->count() > 0);
        bar_->setGeometry(2, 0, std::max(0, width() - 4), bar_height());
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { lay_out(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(this);
        opt.rect = QRect(0, bar_height() ? bar_height() - 1 : 0, width(), height() - (bar_height() ? bar_height() - 1 : 0));
        opt.shape = QTabBar::RoundedNorth;
        opt.tabBarSize = bar_->sizeHint();
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
    }

private:
    dlgw_handle h_;
    QTabBar* bar_;
};

}  // namespace

QWidget* qtdlg_make_box(dlgw_window* w, QWidget* owner)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (w->style & DLGW_S_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
    if (w->style & DLGW_S_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    auto* box = new box_widget(w->handle, owner, f);
    box->setObjectName("dialogBox");
    box->setModal(false);
    box->setSizeGripEnabled(false);
    return box;
}

void qtdlg_sync_box(QWidget* wid, dlgw_window* w, int what)
{
    if (what & DLGW_C_TEXT) wid->setWindowTitle(qtdlg_qs(w->text));
    if (what & DLGW_C_GEOMETRY) {
        dlgw_rect c = dlgw_client_rect(w->handle);
        wid->setFixedSize(std::max(1, c.w), std::max(1, c.h));
        wid->move(w->rect.x, w->rect.y);
    }
    if (what & DLGW_C_ENABLED) wid->setEnabled(w->enabled);
    if (what & DLGW_C_VISIBLE) {
        if (!w->visible) {
            wid->hide();
        } else {
            // The default push button got its style after its widget was made.
            for (dlgw_handle c : w->children) {
                dlgw_window* cw = dlgw_get(c);
                if (auto* b = qobject_cast<QPushButton*>(qtdlg_widget(c))) b->setDefault(cw && (cw->style & DLGW_S_DEFPUSH));
            }
            // A modal box puts the main window in the modal state that its
            // OK or Cancel ends; the box itself is the window that keeps
            // the input (the other windows, its parent box among them, are
            // disabled, never the box).
            cls_node* res = dlg_window_object(w->handle);
            if (res && dlg_member_double("_dlg_modal", res) == 1 && !wid->property("dlgw_modal").toBool()) {
                wid->setProperty("dlgw_modal", true);
                gui_frame_set_modal(wid, 1);
            }
            // A child box stays in front of its parent box, also when the
            // main window owns it (a modal child): the window manager keeps
            // a window above the one it is transient for, while a click on
            // the parent box would otherwise raise that box over it.
            if (QWidget* parent = qtdlg_widget(dlg_box_parent_box(w->handle))) {
                wid->winId();  // its native window, told its parent before it is mapped
                if (wid->windowHandle() && parent->windowHandle())
                    wid->windowHandle()->setTransientParent(parent->windowHandle());
            }
            if (w->style & DLGW_S_MINIMIZED) wid->showMinimized();
            else wid->show();
            wid->raise();
            wid->activateWindow();
        }
    }
    if ((what & DLGW_C_ZORDER) && w->visible) wid->raise();
    if ((what & DLGW_C_FOCUS) && dlgw_focus() == w->handle && w->visible) wid->activateWindow();
}

QWidget* qtdlg_make_page(dlgw_window* w, QWidget* parent)
{
    auto* page = new page_widget(w->handle, parent);
    page->setObjectName("dialogPage");
    // The pages of the other tabs stay shown under the active one.
    page->setAutoFillBackground(true);
    page->setFocusPolicy(Qt::NoFocus);
    return page;
}

QWidget* qtdlg_make_tab(dlgw_window* w, QWidget* parent)
{
    auto* tab = new tab_widget(w->handle, parent);
    tab->setObjectName("dialogTabs");
    tab->setFocusPolicy(Qt::NoFocus);
    return tab;
}

void qtdlg_sync_tab(QWidget* wid, dlgw_window* w, int what)
{
    auto* tab = static_cast<tab_widget*>(wid);
    QTabBar* bar = tab->bar();
    if (what & (DLGW_C_ITEMS | DLGW_C_SELECTION)) {
        while (bar->count() > (int)w->tabs.size()) bar->removeTab(bar->count() - 1);
        for (size_t i = 0; i < w->tabs.size(); ++i) {
            QString t = qtdlg_qs(w->tabs[i].text);
            if ((int)i < bar->count()) {
                if (bar->tabText((int)i) != t) bar->setTabText((int)i, t);
            } else {
                bar->addTab(t);
            }
        }
        if (w->cursel >= 0 && w->cursel < bar->count() && bar->currentIndex() != w->cursel) {
            bar->setCurrentIndex(w->cursel);
            qtdlg_tab_switched(w->tabs[(size_t)w->cursel].data);
        }
        tab->lay_out();
    }
    if (what & DLGW_C_ENABLED) bar->setEnabled(w->enabled);
}
