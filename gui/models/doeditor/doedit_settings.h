// The one settings record of every Do-file Editor window: editing options,
// the default font, one style record per coloured style of the lexer and the
// window placement, kept in the preference section "DoEditor" (styles in
// "DoEditor/Style") with the style and placement records as their exact
// 108-byte and 44-byte layouts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/models/shell/placement.h"
#include "gui/models/shell/recent_list.h"

enum {
    DOEDIT_STYLE_BYTES = 108,  // a stored style record
    DOEDIT_STYLE_NAME = 36,    // bytes of its name field
    DOEDIT_FACE_NAME = 32,     // bytes of its face-name field
    DOEDIT_DEFAULT_STYLE = 32, // the component's default style
    DOEDIT_WEIGHT_BOLD = 700,
    DOEDIT_WEIGHT_NORMAL = 400,
    DOEDIT_TAB_MIN = 1,
    DOEDIT_TAB_MAX = 64
};

// One style record, byte for byte as stored (little-endian).
#pragma pack(push, 1)
struct doedit_style {
    int32_t style;                   // style number
    char name[DOEDIT_STYLE_NAME];    // record name ("Keywords" ...), NUL-terminated
    uint32_t fore;                   // text colour 0x00BBGGRR
    uint32_t back;                   // background colour 0x00BBGGRR
    int32_t height;                  // font size in points
    int32_t width;                   // unused, 0
    int32_t escapement;              // 0
    int32_t orientation;             // 0
    int32_t weight;                  // 700 bold, 400 normal (0 in the default font)
    uint8_t italic;                  // 0 or 1
    uint8_t underline;               // 0
    uint8_t strike_out;              // 0
    uint8_t charset;
    uint8_t out_precision;
    uint8_t clip_precision;
    uint8_t quality;
    uint8_t pitch_family;
    char face[DOEDIT_FACE_NAME];     // face name, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(doedit_style) == DOEDIT_STYLE_BYTES, "a style record is 108 bytes");

struct doedit_settings {
    int tab_width;         // "TabWidth", 4
    int caret_style;       // "CaretStyle": 0 line, 1 block
    int auto_indent;       // "AutoIndent", 1
    int syntax_colour;     // "SyntaxColour", 1
    int line_numbers;      // "ShowLineNo", 1
    int margin;            // "Margin" (selection margin), 1
    int fold;              // "FoldCode", 1
    int auto_save;         // "AutoSave" (save before do/run), 0
    std::unique_ptr<doedit_style> default_font;          // "DEFAULTFONT"
    std::vector<std::unique_ptr<doedit_style>> styles;   // "Style%d" in the Style subsection
    std::string section;   // the section used by loading and saving ("DoEditor")
    gui_window_placement placement;  // "OldSize" (the record), "OldState" (its show state)
};

// The record: on first use it is made with the defaults and read from "DoEditor".
doedit_settings* gui_doedit_settings();
// Reading and writing from and to the record's current section.
void gui_doedit_load_settings(doedit_settings* s);
void gui_doedit_save_settings(doedit_settings* s);
void gui_doedit_set_section(doedit_settings* s, const char* section);
// Rebuilds the style records from the stored values (deleting the stored ones
// first when delete_first is set, so the defaults take over).
void gui_doedit_load_styles(doedit_settings* s, int delete_first);
// Deletes the section "DoEditor" with all below it.
void gui_doedit_delete_settings();
// Resets the normal rectangle to the default placement when it leaves the work area.
void gui_doedit_clamp_placement(doedit_settings* s);
// The work area the placement is clamped to (the desktop's; a 1,024 by 768
// screen until a front end sets it).
void gui_doedit_set_work_area(const gui_rect& r);

// The default records: the default font and the style record of list entry
// k (0 to 18) of the default table; the number of entries.
doedit_style doedit_default_font();
doedit_style doedit_default_style(int k);
// The default placement's normal rectangle.
gui_rect doedit_default_rect();

// Preference sets: the section of the Do-file Editor inside set name.
std::string doedit_set_section(const char* name);
// Saves to, or loads from, the set (loading then leaves the record's section
// "DoEditor" again; the caller applies the settings to the open views).
void gui_doedit_save_set(const char* name);
void gui_doedit_load_set(const char* name);

// The list of recently used editor files that the Do-file Editor's Recent
// menu shows (section "Recent_DoEditor", 16 entries, commands 60006 on); SEM
// path diagrams opened in the SEM Builder join it too.
extern gui_recent_list g_doedit_recent;
