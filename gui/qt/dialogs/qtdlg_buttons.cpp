// The button records of a dialog: push buttons (the standard buttons and the
// controls' own), check boxes, radio buttons, the pane buttons painted as
// pushed buttons, the colour control's swatch and the drop button of a
// variable-list control. A click is the layer's click; the widget then shows
// the check state the control's handler left in the record.
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "gui/qt/dialogs/qt_std_buttons.h"
#include "gui/qt/dialogs/qtdlg_views.h"

namespace {

// The colour control: a frame and, inside it, the colour of the control's value.
class swatch_button : public QAbstractButton {
public:
    swatch_button(dlgw_handle h, QWidget* parent) : QAbstractButton(parent), h_(h) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect().adjusted(0, 0, -1, -1);
        bool down = isDown();
        QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
        p.setPen(down ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(down ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        int rgb[3];
        const char* value = dlg_member_string("value", dlg_window_object(h_));
        if (!value || !dlg_color_parse(value, rgb)) return;
        QRect in = rect().adjusted(2, 2, -2, -2);
        if (down) {
            p.fillRect(in, palette().color(QPalette::Button));
            in.adjust(1, 1, 0, 0);
        }
        p.fillRect(in, QColor(rgb[0], rgb[1], rgb[2]));
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
            p.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }

private:
    dlgw_handle h_;
};

void click_to_layer(QAbstractButton* b, dlgw_handle h)
{
    QObject::connect(b, &QAbstractButton::clicked, b, [h] {
        if (g_qtdlg_quiet || !dlgw_exists(h)) return;
        dlgw_click(h);
        qtdlg_after_input(h);
    });
}

Qt::CheckState qt_check(int state)
{
    return state == DLGW_CHECK_ON ? Qt::Checked : state == DLGW_CHECK_MIXED ? Qt::PartiallyChecked : Qt::Unchecked;
}

}  // namespace

int qtdlg_button_form(dlgw_window* w)
{
    dlgw_window* p = (w->style & DLGW_S_CHILD) ? dlgw_get(w->parent) : nullptr;
    if (p && p->kind == DLGW_COMPOSITE) return QTDLG_DROP;
    if (p && p->kind == DLGW_BOX && w->id == DLGW_ID_TAB) {
        // Help, Reset and Copy once the box has marked them (the mark's flag
        // change then makes their own button in place of a plain one).
        bool themed = false;
        return dlg_small_button_id(w->handle, &themed) ? QTDLG_SMALL : QTDLG_PUSH;
    }
    switch (dlg_control_type(dlg_window_object(w->handle))) {
    case DLG_CHECKBOX: return QTDLG_CHECK;
    case DLG_RADIO: return (w->flags & DLGW_F_OWNERDRAW) ? QTDLG_PANE : QTDLG_RADIO;
    case DLG_COLOR: return QTDLG_SWATCH;
    }
    return QTDLG_PUSH;
}

// Help, Reset and Copy draw their pictures in the look of their state; a
// button the layer has not marked yet is a plain one until it is.
QWidget* make_small_std_button(QWidget* parent, dlgw_handle h)
{
    bool themed = false;
    int btnid = dlg_small_button_id(h, &themed);
    QAbstractButton* b = btnid ? qtdlg_std_button_new(parent, btnid, themed) : nullptr;
    if (!b) {
        auto* plain = new QPushButton(parent);
        plain->setAutoDefault(false);
        b = plain;
    }
    b->setToolTip(qtdlg_tooltip_of(h));
    return b;
}

QWidget* qtdlg_make_button(int form, dlgw_window* w, QWidget* parent)
{
    dlgw_handle h = w->handle;
    QAbstractButton* b = nullptr;
    switch (form) {
    case QTDLG_SMALL: b = static_cast<QAbstractButton*>(make_small_std_button(parent, h)); break;
    case QTDLG_CHECK: b = new QCheckBox(parent); break;
    case QTDLG_RADIO: {
        auto* r = new QRadioButton(parent);
        // The control's handler decides which button of a group is on.
        r->setAutoExclusive(false);
        b = r;
        break;
    }
    case QTDLG_PANE: {
        auto* pb = new QPushButton(parent);
        pb->setCheckable(true);
        pb->setAutoDefault(false);
        b = pb;
        break;
    }
    case QTDLG_SWATCH: b = new swatch_button(h, parent); break;
    case QTDLG_DROP: {
        auto* t = new QToolButton(parent);
        t->setArrowType(Qt::DownArrow);
        t->setAutoRaise(false);
        t->setFocusPolicy(Qt::NoFocus);
        // The drop button opens the popup on the press, as the layer's does.
        QObject::connect(t, &QToolButton::pressed, t, [h] {
            if (g_qtdlg_quiet || !dlgw_exists(h)) return;
            dlgw_send(h, DLGW_M_LBUTTONDOWN, 1, 1);
            qtdlg_after_input(h);
        });
        QObject::connect(t, &QToolButton::released, t, [h] {
            if (g_qtdlg_quiet || !dlgw_exists(h)) return;
            dlgw_send(h, DLGW_M_LBUTTONUP, 1, 1);
            qtdlg_after_input(h);
        });
        return t;
    }
    default: {
        auto* pb = new QPushButton(parent);
        pb->setAutoDefault(false);
        b = pb;
        break;
    }
    }
    click_to_layer(b, h);
    return b;
}

void qtdlg_sync_button(int form, QWidget* wid, dlgw_window* w, int what)
{
    auto* b = qobject_cast<QAbstractButton*>(wid);
    if (!b) return;
    if ((what & DLGW_C_TEXT) && form != QTDLG_SWATCH && form != QTDLG_DROP && form != QTDLG_SMALL)
        b->setText(qtdlg_qs(w->text));
    if (form == QTDLG_CHECK && (what & (DLGW_C_FLAGS | DLGW_C_CHECK))) {
        auto* c = static_cast<QCheckBox*>(b);
        c->setTristate((w->flags & DLGW_F_3STATE) != 0);
        c->setCheckState(qt_check(w->check));
        // Over the frame of its group-box form the box hides the frame's line.
        c->setAutoFillBackground(true);
    }
    if ((form == QTDLG_RADIO || form == QTDLG_PANE) && (what & DLGW_C_CHECK)) b->setChecked(w->check == DLGW_CHECK_ON);
    if (auto* pb = qobject_cast<QPushButton*>(b)) pb->setDefault((w->style & DLGW_S_DEFPUSH) != 0);
    if (what & (DLGW_C_REDRAW | DLGW_C_TEXT)) b->update();
}
