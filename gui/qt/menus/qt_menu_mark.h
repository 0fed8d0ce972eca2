// The mark of a menu bar that has the keyboard. After Alt, or after Escape
// closed one of its menus (Window > Graph, Escape twice), the bar keeps the
// keyboard with one of its titles current, and the letters typed next open
// its menus; the toolkit's style draws a title as chosen only while its menu
// is open, so the bar showed no mark and the letters seemed to go nowhere.
#pragma once

class QMenuBar;

// Draws the bar's current title as chosen whenever the bar has the keyboard.
void qt_menu_bar_mark(QMenuBar* bar);
