// The tool bar class of the Graph Editor: the "Tool Modes" bar, whose
// buttons show their tool tips on hover.
#pragma once

#include <QString>
#include <QToolBar>

class qt_ge_toolbar : public QToolBar {
    Q_OBJECT
public:
    explicit qt_ge_toolbar(const QString& title, QWidget* parent = nullptr);
};
