// Where the X server has a top-level window of the program. Qt keeps its own
// idea of a window's place from the window manager's notifications; a window
// made top-level while the manager is still framing it (a dock pane floated)
// can be left with the frame's corner, (0, 0), as its place while it shows
// elsewhere. A drag by such a window's own title then does not move it, and a
// place saved from it is wrong.
#pragma once

class QPoint;
class QWidget;

// The screen place of the inside of top-level window w as the X server has
// it, into *at; false when it cannot be asked (not on X, w not a shown window).
bool qt_x_window_origin(QWidget* w, QPoint* at);
// Gives Qt the server's place of top-level window w when Qt's idea differs.
void qt_x_sync_place(QWidget* w);
