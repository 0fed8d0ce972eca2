// Themed standard buttons: the guarded theme calls and the look of the
// Help, Reset and Copy buttons in each state.
#include "dialogs/dlg_theme.h"

namespace {

// The pictures of each button: btnid, themed, classic.
const struct {
    int btnid, themed, classic;
} k_theme_pictures[] = {
    {DLG_BTNID_RESET, DLG_BMP_RESET_THEMED, DLG_BMP_RESET},
    {DLG_BTNID_HELP, DLG_BMP_HELP_THEMED, DLG_BMP_HELP},
    {DLG_BTNID_COPY, DLG_BMP_COPY_THEMED, DLG_BMP_COPY},
};

enum { THEME_PICTURE_AT = 2, THEME_FOCUS_INSET = 3 };

dlgw_rect theme_inset(dlgw_rect r, int d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }

}  // namespace

// No visual-styles library exists on this platform, so none of the theme
// functions is ever loaded: no handle, and closing one does nothing.
dlg_theme dlg_theme_open(dlgw_handle, const char*) { return 0; }

int dlg_theme_close(dlg_theme) { return DLG_THEME_NOT_LOADED; }

int dlg_button_bitmap(int btnid, bool themed)
{
    for (const auto& p : k_theme_pictures)
        if (p.btnid == btnid) return themed ? p.themed : p.classic;
    return 0;
}

void dlg_button_bitmap_size(int bitmap, int* w, int* h)
{
    switch (bitmap) {
    case DLG_BMP_COPY_THEMED:
    case DLG_BMP_COPY: *w = *h = 15; return;
    case DLG_BMP_HELP_THEMED:
    case DLG_BMP_RESET_THEMED:
    case DLG_BMP_RESET:
    case DLG_BMP_HELP: *w = *h = 16; return;
    }
    *w = *h = 0;
}

dlg_button_look dlg_button_look_of(int btnid, bool theme, bool selected, bool mouse_over, bool focused,
                                   dlgw_rect rect)
{
    dlg_button_look k = {};
    k.bitmap = dlg_button_bitmap(btnid, theme);
    dlg_button_bitmap_size(k.bitmap, &k.pic_w, &k.pic_h);
    k.pic_x = rect.x + THEME_PICTURE_AT;
    k.pic_y = rect.y + THEME_PICTURE_AT;
    if (theme) {
        k.themed = 1;
        k.state = selected ? DLG_PBS_PRESSED : mouse_over ? DLG_PBS_HOT : focused ? DLG_PBS_DEFAULTED : DLG_PBS_NORMAL;
        return k;
    }
    // The focused button is framed in black and the face sits inside it.
    k.black_frame = focused;
    k.face = focused ? theme_inset(rect, 1) : rect;
    k.frame = selected ? DLG_FRAME_SHADOW : DLG_FRAME_PUSH;
    k.frame_hot = !selected && mouse_over;
    // The system has no setting that hides focus rectangles here.
    k.focus_rect = focused;
    if (focused) k.focus = theme_inset(rect, THEME_FOCUS_INSET);
    return k;
}

int dlg_small_button_id(dlgw_handle h, bool* themed)
{
    bool found = false;
    int btnid = (int)dlgw_prop(h, "btnid", &found);
    if (found && dlg_button_bitmap(btnid, true)) {
        *themed = true;
        return btnid;
    }
    int bitmap = (int)dlgw_prop(h, "bitmap", &found);
    for (const auto& p : k_theme_pictures)
        if (found && p.classic == bitmap) {
            *themed = false;
            return p.btnid;
        }
    *themed = false;
    return 0;
}
