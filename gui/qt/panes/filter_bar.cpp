// The panes' filter toolbar and its matching submenu.
#include "gui/qt/panes/filter_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

// Builds the filter toolbar of a pane in steps: the bar with its text box first, then a button
// with an empty menu, then the matching submenu inside a menu the caller passes. The widgets are
// owned through their Qt parents, and the choices go back to the pane through callbacks.
pane_filter_bar pane_make_filter_bar(QWidget* owner, const char* placeholder)
{
    auto* bar = new QToolBar("Toolbar", owner);
    bar->setMovable(false);
    auto* edit = new QLineEdit(bar);
    edit->setPlaceholderText(placeholder);
    bar->addWidget(edit);
    return {bar, edit};
}

QMenu* pane_add_config_button(QToolBar* bar)
{
    auto* config = new QToolButton(bar);
    config->setText("Configure");
    config->setPopupMode(QToolButton::InstantPopup);
    config->setMenu(new QMenu(config));
    bar->addWidget(config);
    return config->menu();
}

// The check marks are a snapshot of m taken at this call. The callbacks are copied into the
// handlers, so m need not outlive it.
void pane_add_match_menu(QMenu* menu, const pane_match_menu& m)
{
    QMenu* match = menu->addMenu("Filter Matching");
    // An action group is exclusive by default, so checking one type unchecks the others.
    auto* group = new QActionGroup(match);
    for (int i = 0; i < m.type_count; i++) {
        QAction* a = match->addAction(m.types[i].text);
        a->setCheckable(true);
        a->setChecked(m.type == m.types[i].type);
        group->addAction(a);
        const int type = m.types[i].type;
        QObject::connect(a, &QAction::triggered, match, [set = m.set_type, type] { set(type); });
    }
    match->addSeparator();
    QAction* mc = match->addAction("Match Case");
    mc->setCheckable(true);
    mc->setChecked(m.match_case);
    QObject::connect(mc, &QAction::triggered, match, [f = m.toggle_case] { f(); });
    QAction* ma = match->addAction("Match All");
    ma->setCheckable(true);
    ma->setChecked(m.match_all);
    QObject::connect(ma, &QAction::triggered, match, [f = m.toggle_all] { f(); });
}
