// The filter toolbar of the Review and Variables panes: the bar with its
// filter box, the Configure button and the "Filter Matching" submenu of
// that button's menu.
#pragma once

#include <functional>

class QMenu;
class QLineEdit;
class QToolBar;
class QWidget;

struct pane_filter_bar {
    QToolBar* bar;
    QLineEdit* edit;
};

// A fixed toolbar holding a filter box with the placeholder text; the
// caller adds it to its layout.
pane_filter_bar pane_make_filter_bar(QWidget* owner, const char* placeholder);
// Adds the "Configure" button, whose menu pops up at once, to the bar and
// returns that menu (the caller fills it when it is about to show).
QMenu* pane_add_config_button(QToolBar* bar);

// One match type of the submenu: its text and the pane's number for it.
struct pane_match_choice {
    const char* text;
    int type;
};
// The submenu's state and what its entries do.
struct pane_match_menu {
    const pane_match_choice* types;
    int type_count;
    int type;  // the type checked
    bool match_case, match_all;
    std::function<void(int)> set_type;
    std::function<void()> toggle_case, toggle_all;
};
// Adds "Filter Matching" to menu: the match types as a group with the
// current one checked, a separator, then "Match Case" and "Match All".
void pane_add_match_menu(QMenu* menu, const pane_match_menu& m);
