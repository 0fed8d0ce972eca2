// Buttons of the Variables Manager's windows: a properties panel's button by
// its control (VARPROP_C_*), and a dialog's push button by its caption.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

inline QPushButton* panel_button(const QWidget* panel, int control)
{
    return panel->findChild<QPushButton*>(QString("control%1").arg(control));
}

inline QPushButton* button_of(const QWidget& w, const char* caption)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(caption)) return b;
    return nullptr;
}
