// The static controls: texts as QLabel (aligned as the control says, the
// letter after a "&" their mnemonic), the hyperlink as a label drawn as a
// link, group boxes and the frame of a check box's group-box form as
// QGroupBox, etched frames as QFrame, and the frame of a variable-list
// control drawn like a field, holding its edit and its drop button.
#include <QGroupBox>
#include <QLabel>

#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "gui/qt/dialogs/qtdlg_views.h"

namespace {

Qt::Alignment alignment_of(dlgw_handle h)
{
    double a = dlg_member_double("align", dlg_window_object(h));
    Qt::Alignment horiz = a == 1 ? Qt::AlignHCenter : a == 2 ? Qt::AlignRight : Qt::AlignLeft;
    return horiz | Qt::AlignTop;
}

QString link_text(const std::string& text)
{
    return "<a href=\"#\">" + qtdlg_qs(text).toHtmlEscaped() + "</a>";
}

}  // namespace

int qtdlg_static_form(dlgw_window* w)
{
    if (w->cls == "Button") return QTDLG_GROUP;
    switch (dlg_control_type(dlg_window_object(w->handle))) {
    case DLG_HLINK: return QTDLG_LINK;
    case DLG_FRAME: return QTDLG_FRAME;
    }
    return QTDLG_LABEL;
}

QWidget* qtdlg_make_static(int form, dlgw_window* w, QWidget* parent)
{
    // A group box or a frame is made before the controls it surrounds and
    // so lies over them: the pointer passes through it, so that a click on
    // a control inside is that control's, and a click on the frame alone
    // reaches the page under it.
    switch (form) {
    case QTDLG_GROUP: {
        auto* g = new QGroupBox(parent);
        g->setFocusPolicy(Qt::NoFocus);
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case QTDLG_FRAME: {
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        return f;
    }
    case QTDLG_COMPOSITE: {
        auto* f = new QFrame(parent);
        f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        f->setAutoFillBackground(true);
        f->setBackgroundRole(QPalette::Base);
        return f;
    }
    }
    auto* l = new QLabel(parent);
    l->setFocusPolicy(Qt::NoFocus);
    if (form == QTDLG_LINK) {
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        l->setCursor(Qt::PointingHandCursor);
    } else {
        l->setTextFormat(Qt::PlainText);
        // A group box's caption is drawn over the frame's top line.
        dlgw_window* p = (w->style & DLGW_S_CHILD) ? dlgw_get(w->parent) : nullptr;
        if (p && dlgw_prop(w->handle, "groupbox")) l->setAutoFillBackground(true);
    }
    return l;
}

void qtdlg_sync_static(int form, QWidget* wid, dlgw_window* w, int what)
{
    if (!(what & (DLGW_C_TEXT | DLGW_C_REDRAW))) return;
    switch (form) {
    case QTDLG_GROUP: static_cast<QGroupBox*>(wid)->setTitle(qtdlg_qs(w->text)); return;
    case QTDLG_LINK: {
        auto* l = static_cast<QLabel*>(wid);
        l->setText(link_text(w->text));
        l->setAlignment(alignment_of(w->handle));
        return;
    }
    case QTDLG_LABEL: {
        auto* l = static_cast<QLabel*>(wid);
        l->setText(qtdlg_qs(w->text));
        // A text with "&" shows its mnemonic letter underlined (and "&&" as
        // one "&"); the label is its own buddy, so that its shortcut reaches
        // the input filter, which focuses the control after it.
        l->setBuddy(w->text.find('&') != std::string::npos ? l : nullptr);
        l->setAlignment(alignment_of(w->handle));
        if (dlgw_prop(w->handle, "groupbox")) l->setAutoFillBackground(true);
        return;
    }
    }
    wid->update();
}
