// The small standard buttons of dialog boxes (Help, Reset and Copy) on Qt:
// 20-pixel push buttons that paint themselves in the look the dialog engine
// chooses for their state (dlg_button_look_of), with their picture at (2, 2).
// Themed buttons are drawn by the widget's style, which stands in for the
// visual-styles theme here; classic ones get the classic frames and pictures.
#pragma once

#include <QPixmap>
#include <QPushButton>

#include "dialogs/dlg_theme.h"

class qtdlg_std_button : public QPushButton {
    Q_OBJECT
public:
    qtdlg_std_button(QWidget* parent, int btnid, bool themed);
    int btnid() const;
    bool themed() const;
    // The look the button is drawn in now: pressed while held down, hot while
    // the mouse is over it, focused while it has the focus.
    dlg_button_look look() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    int btnid_;        // DLG_BTNID_*
    bool themed_;      // drawn by the style with the themed picture
    bool over_ = false;  // the mouse is over the button
};

// Makes the button btnid (DLG_BTNID_*: Help, Reset, Copy) as a child of
// parent; themed tells whether the layer's record is themed. The caller sets
// its tooltip and geometry. Null for an unknown btnid.
QAbstractButton* qtdlg_std_button_new(QWidget* parent, int btnid, bool themed = true);
// A button's picture (DLG_BMP_*) as the program draws it, on a transparent
// background: 16 x 16, the pages 15 x 15; a null pixmap for an unknown one.
QPixmap qtdlg_std_picture(int bitmap);
