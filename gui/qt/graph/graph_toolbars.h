// The tool bar and control classes of the Graph Editor: the "Tool Modes"
// bar, whose buttons show their tool tips on hover, and the button and combo
// box of the "Object properties" bar, each keeping the style or member word
// it edits.
#pragma once

#include <QComboBox>
#include <QString>
#include <QToolBar>
#include <QToolButton>

class qt_ge_toolbar : public QToolBar {
    Q_OBJECT
public:
    explicit qt_ge_toolbar(const QString& title, QWidget* parent = nullptr);
};

class qt_ge_control_button : public QToolButton {
    Q_OBJECT
public:
    explicit qt_ge_control_button(QWidget* parent = nullptr) : QToolButton(parent) {}
    QString word;  // the style or member word the button edits
};

class qt_ge_control_combo : public QComboBox {
    Q_OBJECT
public:
    explicit qt_ge_control_combo(QWidget* parent = nullptr) : QComboBox(parent) {}
    QString word;  // the style or member word the combo box edits
};
