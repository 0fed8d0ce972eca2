// Window-management rules.
#include "gui/models/menus/window_routines.h"

// Integer rules for wheel scrolling and window placement that keep no state.
int wnd_wheel_lines(int delta)
{
    return delta / 40;  // C++ division rounds toward zero
}

wnd_rect wnd_show_on_screen(wnd_rect w, wnd_rect s)
{
    // Touching edges count as off: a window spanning 1920 to 2000 on a screen ending at 1920 moves
    // to 1840 to 1920, its width kept.
    bool off = w.right <= s.left || w.left >= s.right || w.bottom <= s.top || w.top >= s.bottom;
    if (!off) return w;
    int width = w.right - w.left, height = w.bottom - w.top;
    if (w.left >= s.right) {
        w.right = s.right;
        w.left = w.right - width;
    } else if (w.right <= s.left) {
        w.left = s.left;
        w.right = w.left + width;
    }
    if (w.top >= s.bottom) {
        w.bottom = s.bottom;
        w.top = w.bottom - height;
    } else if (w.bottom <= s.top) {
        w.top = s.top;
        w.bottom = w.top + height;
    }
    return w;
}
