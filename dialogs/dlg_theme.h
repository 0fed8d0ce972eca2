// Themed standard buttons of dialog boxes: the guarded calls of the
// visual-styles functions, and how the small Help, Reset and Copy buttons of
// a box are drawn in each of their states, with a theme and without one.
//
// This platform has no visual-styles library, so the theme functions are
// never loaded: opening a theme gives no handle and the guarded calls answer
// DLG_THEME_NOT_LOADED without calling anything. A windowed back end whose
// own style stands in for the theme asks dlg_button_look for the themed look
// directly.
#pragma once

#include <cstdint>

#include "dialogs/window/dlg_window.h"

// Which small standard button a themed button is (its "btnid" property).
enum { DLG_BTNID_RESET = 4, DLG_BTNID_HELP = 5, DLG_BTNID_COPY = 6 };

// The buttons' pictures (bitmap resources of the program): themed and classic.
enum {
    DLG_BMP_HELP_THEMED = 114,   // a circle with a question mark
    DLG_BMP_RESET_THEMED = 115,  // a circle with the letter R
    DLG_BMP_COPY_THEMED = 116,   // two overlapping pages
    DLG_BMP_RESET = 111,         // classic: a circle with the letter R
    DLG_BMP_COPY = 159,          // classic: two overlapping pages
    DLG_BMP_HELP = 161,          // classic: a circle with a question mark
};

// The states a themed push button is drawn in.
enum { DLG_PBS_NORMAL = 1, DLG_PBS_HOT = 2, DLG_PBS_PRESSED = 3, DLG_PBS_DEFAULTED = 5 };

// The answer of a guarded theme call whose function was not loaded.
enum { DLG_THEME_NOT_LOADED = 50 };

typedef uint64_t dlg_theme;  // a theme handle; 0 is none

// Opens the theme of a window class list ("Button") for a window: none
// while the theme functions are not loaded.
dlg_theme dlg_theme_open(dlgw_handle h, const char* classes);
// Closes a theme handle; DLG_THEME_NOT_LOADED while the function is not loaded.
int dlg_theme_close(dlg_theme theme);

// The picture of a small standard button (DLG_BMP_*), 0 for an unknown btnid.
int dlg_button_bitmap(int btnid, bool themed);
// The size of a picture: 16 x 16, the pages 15 x 15 (0 x 0 for an unknown one).
void dlg_button_bitmap_size(int bitmap, int* w, int* h);

// Frames of the classic look.
enum { DLG_FRAME_PUSH = 1, DLG_FRAME_SHADOW = 2 };

// How one small standard button is drawn.
struct dlg_button_look {
    int bitmap;          // the picture (DLG_BMP_*), 0 for none
    int pic_x, pic_y;    // where the picture's top-left corner goes (item coordinates)
    int pic_w, pic_h;    // the picture's size
    int themed;          // 1: the theme draws its push-button part over the item rectangle
    int state;           // themed: the part's state (DLG_PBS_*)
    int black_frame;     // classic: a one-pixel black frame round the item rectangle
    dlgw_rect face;      // classic: the rectangle filled with the button face colour
    int frame;           // classic: DLG_FRAME_SHADOW (selected) or DLG_FRAME_PUSH round face
    int frame_hot;       // classic: the push-button frame is drawn hot (mouse over)
    int focus_rect;      // classic: 1 when a focus rectangle is drawn
    dlgw_rect focus;     // classic: the focus rectangle, 3 pixels inside the item rectangle
};

// The look of button btnid over the item rectangle rect: with a theme, state
// 3 when selected, else 2 when the mouse is over it, else 5 when focused,
// else 1; without one, the classic frames.
dlg_button_look dlg_button_look_of(int btnid, bool theme, bool selected, bool mouse_over, bool focused,
                                   dlgw_rect rect);

// Which small standard button a record is: its btnid (DLG_BTNID_*), from the
// "btnid" of a themed button or the "bitmap" of a classic bitmap button, with
// *themed telling which of the two it is; 0 for any other window.
int dlg_small_button_id(dlgw_handle h, bool* themed);
