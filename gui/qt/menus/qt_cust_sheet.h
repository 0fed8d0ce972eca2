// The customise sheet of a frame's command bars, one for every frame: a
// Commands page (the categories of the frame's menus, "All Commands",
// "Built-in Menus", "New Menu"), a Toolbars page (the frame's bars, each
// shown or hidden, Reset), an Options page (ScreenTips, shortcut keys in
// them, large icons), and beside them the chosen bar's buttons, onto which
// commands are dragged and where they are put in order (Delete takes one
// off). OK applies all of it to the frame at once and keeps it in the
// frame's preference section; Cancel changes nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

#include "gui/models/menus/cust_sheet.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

// A frame's customisable bars and what the sheet made of them. The bars'
// own actions carry their command ids as data(); a command taken from a
// menu runs that menu item, found by its id when it is clicked.
class qt_cust_bars : public QObject {
    Q_OBJECT
public:
    // bars: the frame's bars the user may arrange, with the buttons they
    // hold now as their built-in ones.
    qt_cust_bars(QMainWindow* frame, cust_place place, const std::vector<QToolBar*>& bars);
    ~qt_cust_bars() override;

    // The kept layout and options applied (once the frame's menus exist).
    void restore();
    // Runs the sheet modally; true when it was closed with OK.
    bool open_sheet();
    // Runs after the sheet closed (either way): the main window rebuilds its
    // menu bar, the Data Editor reloads its own.
    void set_after_sheet(std::function<void()> fn) { after_sheet_ = std::move(fn); }
    // Gives the button of a command id the kind the frame wants for it (a
    // drop-down list of its own): run on the bars' buttons now and on every
    // button the bars are built with again (OK, Reset, the kept layout).
    void set_button_setup(std::function<void(QToolButton*, int id)> fn);
    // Gives every bar a context menu of the frame's bars with "Customize..."
    // after them (the main window has its own).
    void install_context_menus();

    // A bar whose showing the frame decides (the Graph Editor's tools show
    // while editing): the sheet arranges its buttons and leaves it shown or
    // hidden as it is.
    void keep_shown_state(QToolBar* tb);

    // Whether the Commands page offers the frame's menus under "Built-in
    // Menus" (the main window's does not).
    void offer_builtin_menus(bool on) { builtin_menus_ = on; }

    int bar_count() const { return (int)bars_.size(); }
    QToolBar* bar(int i) const;
    // The buttons a bar shows now, and its built-in ones.
    std::vector<cust_item> items(int bar) const;
    std::vector<cust_item> builtin(int bar) const;
    // Puts the buttons on the bar (unknown ids are left out).
    void apply(int bar, const std::vector<cust_item>& items);
    void apply_options(const cust_options& o);
    // The frame's menus and the bars' own commands as the sheet offers them.
    std::vector<cust_menu_item> menus() const;
    std::vector<cust_item> extra() const;
    // The caption of a command id: its menu item's, else its button's.
    QString caption_of(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct bar_state {
        QPointer<QToolBar> bar;
        std::vector<QPointer<QAction>> builtin;  // the built-in buttons, separators included
        std::vector<cust_item> items;            // what it shows now
        std::vector<QAction*> made;              // actions the sheet made for it
        QSize icons;                             // the icon size of small icons
        std::vector<int> popup_modes;            // the built-in buttons' drop-down kinds (-1: none)
        bool own_shown = false;                  // the frame shows and hides it
    };
    QAction* menu_action(int id) const;
    QAction* own_action(int bar, int id) const;
    QMenu* live_menu(const std::string& title) const;
    QAction* make_command(QToolBar* tb, int id);
    QAction* make_menu(QToolBar* tb, const cust_item& it);
    void watch_buttons(QToolBar* tb);
    void set_up_button(QToolBar* tb, QAction* a);
    cust_known known() const;
    std::string keys_of(QAction* a) const;
    void save_all();

    QMainWindow* frame_;
    cust_place place_;
    std::vector<bar_state> bars_;
    cust_options options_;
    std::function<void()> after_sheet_;
    std::function<void(QToolButton*, int)> button_setup_;
    bool builtin_menus_ = true;
};
