// The main frame and its default arrangement: Command at the bottom, Review
// on the left, Variables on the right with Properties below it, Results in
// the middle.
#include "gui/qt/shell/main_frame.h"

#include <QDockWidget>
#include <QLabel>

static qt_main_frame* g_frame = nullptr;

qt_main_frame* qt_frame() { return g_frame; }

static QDockWidget* make_pane(qt_main_frame* frame, int id, const char* title)
{
    auto* dock = new QDockWidget(QObject::tr(title), frame);
    dock->setObjectName(QString::number(id));
    return dock;
}

qt_main_frame::qt_main_frame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("OrvexMainFrame");
    command_ = make_pane(this, QT_PANE_COMMAND, "Command");
    review_ = make_pane(this, QT_PANE_REVIEW, "Review");
    variables_ = make_pane(this, QT_PANE_VARIABLES, "Variables");
    properties_ = make_pane(this, QT_PANE_PROPERTIES, "Properties");
    addDockWidget(Qt::BottomDockWidgetArea, command_);
    addDockWidget(Qt::LeftDockWidgetArea, review_);
    addDockWidget(Qt::RightDockWidgetArea, variables_);
    splitDockWidget(variables_, properties_, Qt::Vertical);
    // The bottom area spans the width under the side panes.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    resize(1024, 720);
    g_frame = this;
}

QDockWidget* qt_main_frame::pane(int id) const
{
    switch (id) {
    case QT_PANE_COMMAND: return command_;
    case QT_PANE_REVIEW: return review_;
    case QT_PANE_VARIABLES: return variables_;
    case QT_PANE_PROPERTIES: return properties_;
    default: return nullptr;
    }
}

void qt_main_frame::set_central_part(QWidget* w) { setCentralWidget(w); }

void qt_main_frame::set_pane_part(int id, QWidget* w)
{
    if (QDockWidget* dock = pane(id)) dock->setWidget(w);
}
