// A top-level window placed whole on a screen. Placements come from the
// preference file, from a cascade 30 pixels on from the window before, from
// the window manager, or from a size the window takes after it was placed
// (a graph window grows to its graph's size once shown): any of them could
// put a window's bottom or right edge past the screen, where the user
// cannot reach its edges, and later windows placed from it opened there too.
#pragma once

class QRect;
class QWidget;

// The place of a window's inside (as setGeometry takes it) that keeps the
// whole window, its frame of the given widths included, in the area: moved
// up and left where it passes the area's bottom and right edges, down and
// right where it starts above or left of it, and made smaller where it is
// larger than the area.
QRect qt_fit_inside(const QRect& inside, int frame_left, int frame_top, int frame_right, int frame_bottom,
                    const QRect& area);
// Moves (and where it must, shrinks) a top-level window so that the whole
// of it lies in the available area of the screen that holds its middle (the
// primary screen when none does). Its frame's widths are the window
// manager's once it has framed the window, else those of another framed
// window of the program. A maximised or full-screen window is left alone,
// and so is every window off an X desktop.
void qt_fit_on_screen(QWidget* w);
// From now on every top-level window of the program (not its dialogs,
// menus and tips) is fitted whenever it is shown, and while it has not yet
// been taken by the user (activated) also whenever it is moved or resized:
// at once when the program placed it, once the window manager has placed
// it otherwise.
void qt_screen_fit_install();
