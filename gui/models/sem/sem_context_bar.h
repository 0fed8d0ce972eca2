// The SEM Builder's Context Bar, free of any toolkit: which controls the bar
// holds for the layout the model chose (`_sedi toolbar`, kept in the record's
// sem_toolbar_code), what each control starts with (values the model put in
// .__SEMG.dbsettings), and the signal a control's Enter or click sends.
#pragma once

#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"

// Control ids.
enum {
    SEMBAR_VARIABLE = 10000, SEMBAR_PROPERTIES = 10001, SEMBAR_NAME = 10003,
    SEMBAR_ROT_MEAS_LEFT = 10004, SEMBAR_ROT_MEAS_RIGHT = 10005,
    SEMBAR_ROTATE_LEFT = 10006, SEMBAR_ROTATE_RIGHT = 10007,
    SEMBAR_CNS_CONS = 10008, SEMBAR_CNS = 10009, SEMBAR_CNS_MEAN = 10010, SEMBAR_CNS_VAR = 10011,
    SEMBAR_MIRROR = 10012, SEMBAR_SIZE = 10014, SEMBAR_LABEL = 10023,
    SEMBAR_ERROR_LABEL = -1,  // the "  Error:" label has no id
    SEMBAR_EMPTY_LABEL = -2   // the empty label of layout 0
};

enum sembar_kind {
    SEMBAR_K_LABEL = 0,     // a label
    SEMBAR_K_EDIT = 1,      // an edit box, its caption shown
    SEMBAR_K_COMBO = 2,     // an editable combo box, its caption shown
    SEMBAR_K_ICON_EDIT = 3, // an edit box showing an icon in place of its caption
    SEMBAR_K_BUTTON = 4,    // a button showing its caption
    SEMBAR_K_ICON_BUTTON = 5  // a button showing only its icon
};

// One control of the bar as the window makes it.
struct sembar_control {
    int id;                         // SEMBAR_* id
    int kind;                       // sembar_kind
    std::string caption;            // caption ("  Name:"), empty for none
    std::string tip;                // tooltip and description, empty for none
    int extra_width;                // width after the caption (120 or 60, times the
                                    // screen scale); 120 for an icon edit: its whole width
    int icon;                       // resource number of its icon, 0 for none
    std::string text;               // initial text
    std::vector<std::string> list;  // combo box list
};

// The controls of a layout (0-9, see _sedi toolbar), read from the class
// system and the dataset now.
std::vector<sembar_control> sembar_layout(int layout);
// Which constraint boxes a variable layout gets from .__SEMG.dbsettings.isexog:
// 1 mean and variance, 0 intercept, -1 none.
int sembar_exog_kind();
// A name the Variable box may start with: at most 32 characters, a letter or
// "_" first, none of the 30 characters the model's names refuse (a blank is
// allowed here).
bool sembar_valid_name(const std::string& name);
// The string at a class-system path ("" when the path names nothing or no string).
std::string sembar_string_at(const char* path);
// The elements of the array at a path (non-strings as empty entries): false
// when the path names no array.
bool sembar_array_strings(const char* path, std::vector<std::string>* out);

// A control's command: Enter in a box (with its text) or a click, for the
// diagram of record, through the setters of gui/models/sem/sem_names.h for
// the boxes. Returns 0, or nonzero when there was no record or no such control.
int sembar_command(int id, graph_device_context* record, const std::string& text);
