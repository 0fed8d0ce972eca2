// Small window-management rules that do not need a toolkit: mouse-wheel
// lines and keeping a window on the virtual screen.
#pragma once

struct wnd_rect {
    int left, top, right, bottom;  // right and bottom exclusive
};

// Lines to scroll for a wheel delta: delta / 40, toward zero (positive: up).
int wnd_wheel_lines(int delta);
// Moves a window lying wholly off the screen so that its nearest edge lies on
// the screen's edge, horizontally and then vertically; a window with any
// part on the screen stays. Returns the new rectangle.
wnd_rect wnd_show_on_screen(wnd_rect window, wnd_rect screen);
