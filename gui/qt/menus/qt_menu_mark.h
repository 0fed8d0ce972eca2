// A menu bar's keyboard. After Alt alone the bar has the keyboard with one
// of its titles current, and the letters typed next open its menus; the
// toolkit's style draws a title as chosen only while its menu is open, so
// the bar showed no mark and the letters seemed to go nowhere. Escape that
// closes the last open menu of a bar (after a submenu's Escape, or at once)
// closes the menus and gives the keyboard back to the widget that had it
// before the menu opened, opened by a click or by Alt and a letter alike:
// the toolkit kept it in the bar, so the next typed line went to the menus.
#pragma once

class QMenuBar;

// Draws the bar's current title as chosen whenever the bar has the keyboard,
// and makes Escape from a menu of any bar give the keyboard back.
void qt_menu_bar_mark(QMenuBar* bar);
