// The Data Editor's preferences: placement, grid font, the colours of string
// and value-labelled cells, the copy options and the three questions the
// user may choose not to be asked again, in the preference section
// "DataEditor". One manager per process; the General Preferences sheet
// edits it before and while a Data Editor is open.
#pragma once

#include <cstdint>
#include <string>

#include "gui/models/shell/pref_manager.h"

enum {
    DE_FONT_BYTES = 60,                 // the stored font record
    DE_FONT_FACE_AT = 28,               // offset of its 32-byte face-name field
    DE_STRING_COLOUR = 160,             // default colour of string cells (0x00BBGGRR)
    DE_VLABEL_COLOUR = 0xA00000,        // default colour of value-labelled cells
    DE_FONT_PIXELS_DEFAULT = 11,        // the grid font's pixel height when the record gives none
    DE_FONT_PIXELS_MAX = 1000           // the largest pixel height taken from the record
};

// The grid font's pixel height from a font record: its height field in
// either sign, DE_FONT_PIXELS_DEFAULT when that is 0 or larger than
// DE_FONT_PIXELS_MAX (the record comes from the preference file and may
// hold any value).
int de_font_pixel_height(const uint8_t font[DE_FONT_BYTES]);
// Its face name: the 32-byte field up to its first NUL, or all 32 bytes.
std::string de_font_face(const uint8_t font[DE_FONT_BYTES]);

class CDePrefManager : public CPrefManager {
public:
    CDePrefManager();
    void GetDefaultPlacement(gui_window_placement* out) override;
    void LoadPrefs() override;
    void SavePrefs() override;
    void ResetPrefs() override;

    // The screen the default placement is measured on (the windows set it).
    void set_screen(int width, int height);
    // The font at 8 points for a screen of dpi pixels per logical inch.
    static void default_font(int dpi, uint8_t font[DE_FONT_BYTES]);

    uint8_t font[DE_FONT_BYTES];  // the grid's font record ("EditLogFont")
    uint32_t string_colour;       // "StringColor"
    uint32_t vlabel_colour;       // "ValueLabelColor"
    int copy_names;               // "CopyVariableNames": include names when copying
    int copy_vlabels;             // "CopyVLabel": copy value labels instead of numbers

private:
    int screen_w_ = 1280, screen_h_ = 1024;
};

// The process's manager, created and loaded on first use.
CDePrefManager* gui_de_pref_manager();

// The three no-warn keys, kept in the base section.
extern const char DE_KEY_EDIT_MODE[];    // "EditModeNoWarn"
extern const char DE_KEY_PASTE_FILTER[]; // "PasteFilterNoWarn"
extern const char DE_KEY_MOUSE_NAV[];    // "MouseNavNoWarn"

// The questions: GUI_ID_YES at once when the key is set; a ticked "Do not
// show this message in the future" stores the key whatever the answer. Each
// box belongs to the owner (the Data Editor's window, so that it shows over
// the editor and hands the keyboard back to it; null: the main window).
int gui_de_ask_leave_browse(void* owner);
int gui_de_ask_paste_filtered(void* owner);
int gui_de_ask_apply_cell(void* owner);
