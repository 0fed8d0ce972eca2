// Building the main frame's Review, Variables and Properties panes.
#include "gui/qt/panes/panes_parts.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTreeView>

#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/panes/review_pane.h"
#include "gui/qt/panes/variables_pane.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"

static QPointer<qt_review_pane> g_review_pane;
static QPointer<qt_variables_pane> g_variables_pane;
static QPointer<qt_properties_pane> g_properties_pane;

namespace {
// Escape in the main window's Properties pane, while the pane is unlocked
// for editing, sends the keyboard back to the Command window and goes no
// further; locked, the pane keeps the key. An open in-place editor gets
// its own Escape first, which closes it.
class props_escape : public QObject {
public:
    explicit props_escape(qt_properties_pane* pane) : QObject(pane), pane_(pane) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
            !pane_->locked()) {
            gui_focus_command_window();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    qt_properties_pane* pane_;
};
}  // namespace

// The reader's return code of the command recorded last goes to its row.
static void review_rc(int rc)
{
    if (g_review_pane) g_review_pane->set_last_return_code(rc);
}

void qt_panes_build(qt_main_frame* frame)
{
    auto* review = new qt_review_pane;
    auto* vars = new qt_variables_pane;
    auto* props = new qt_properties_pane(true);
    vars->set_properties(props);
    props->set_variables_pane(vars);
    frame->set_pane_part(QT_PANE_REVIEW, review);
    frame->set_pane_part(QT_PANE_VARIABLES, vars);
    frame->set_pane_part(QT_PANE_PROPERTIES, props);
    props->view()->installEventFilter(new props_escape(props));
    g_review_pane = review;
    g_variables_pane = vars;
    g_properties_pane = props;
    g_qt_frontend.review_rc = review_rc;
    vars->refresh_after_command();
}

qt_review_pane* qt_review() { return g_review_pane; }
qt_variables_pane* qt_variables() { return g_variables_pane; }
qt_properties_pane* qt_properties() { return g_properties_pane; }
