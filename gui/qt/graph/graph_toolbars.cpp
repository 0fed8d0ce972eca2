// The Graph Editor's tool bar class.
#include "gui/qt/graph/graph_toolbars.h"

#include <QAction>

qt_ge_toolbar::qt_ge_toolbar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    // the buttons' tool tips show on hover (Qt's tool bars do that for
    // actions with a tool tip); the bar keeps its place, it is not floated
    setFloatable(false);
    setIconSize(QSize(24, 24));
}
