// Dialog resource: the plain description of one .dlg file (its statements,
// dialogs, controls, scripts, lists and programs) that the parser fills, the
// dump prints and the instantiation turns into class-system objects. It lives
// for one load only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum {
    DLG_NOT_GIVEN = 40000,       // a position value that was written "."
    DLG_NAME_MAX = 32,           // names of dialogs, controls, blocks and instances
    DLG_MAX_DIALOGS = 25,        // DIALOG blocks per file
    DLG_MAX_CONTROLS = 500,      // controls per DIALOG block
    DLG_MAX_SCRIPTS = 1000,      // SCRIPT blocks per file
    DLG_MAX_SCRIPT_LINES = 200,  // lines per SCRIPT
    DLG_SCRIPT_LINE_MAX = 178,   // characters per script line
    DLG_MAX_LISTS = 300,         // LIST blocks per file
    DLG_MAX_LIST_ITEMS = 150,    // items per LIST
    DLG_LIST_ITEM_MAX = 127,     // characters per list item
    DLG_MAX_PROGRAMS = 1000,     // PROGRAM blocks per file
    DLG_MAX_PROGRAM_LINES = 500, // lines per PROGRAM
    DLG_PROGRAM_LINE_MAX = 5000, // characters per program line
    DLG_MAX_OPEN_FILES = 10,     // the dialog file and its nested includes
    DLG_VERSION_MIN = 100,       // lowest coded VERSION accepted
    DLG_VERSION_MAX = 1210       // highest coded VERSION accepted
};

// Control type codes; the class of each is dlg_control_class().
enum {
    DLG_CHECKBOX = 1, DLG_BUTTON = 2, DLG_HLINK = 3, DLG_TEXT = 4, DLG_RADIO = 5,
    DLG_GROUPBOX = 6, DLG_EDIT = 7, DLG_LISTBOX = 8, DLG_COMBOBOX = 9, DLG_COLOR = 10,
    DLG_VARLIST = 11, DLG_SPINNER = 12, DLG_BROWSE = 13, DLG_EXP = 14, DLG_FRAME = 15,
    DLG_TEXTBOX = 19
};

// Standard buttons, in resource order.
enum { DLG_BTN_OK, DLG_BTN_CANCEL, DLG_BTN_SUBMIT, DLG_BTN_RESET, DLG_BTN_HELP, DLG_BTN_COPY,
       DLG_NBUTTONS };

struct dlg_position {
    int32_t x, y, w, h;  // layout units; DLG_NOT_GIVEN where "." was written
};

struct dlg_std_button {
    std::string name;     // member that holds the button
    std::string label;    // button text
    std::string uaction;  // user action (HELP: the view text with its suffix)
    std::string target;   // receiver of the assembled command
};

// One control statement. Fields a statement does not take keep their defaults.
struct dlg_control {
    int type = 0;                 // DLG_* type code
    std::string name;             // member name inside its dialog
    dlg_position pos = {};        // position as read
    std::string label, error, dflt, option, tooltip;  // the common options
    int nomemory = 0;             // 1: forget the value on every load
    int groupbox = 0;             // CHECKBOX groupbox flag
    std::string onclickon, onclickoff;  // CHECKBOX, RADIO actions
    std::string onpush;           // BUTTON, HLINK action
    int align = 0;                // HLINK, TEXT, TEXTBOX: 0 left, 1 center, 2 right
    int loc = 2;                  // RADIO: 1 first, 2 middle, 3 last
    int panebutton = 0;           // RADIO panebutton flag
    std::string onclick, onchange, onreturnkey;  // EDIT (onchange also others)
    int max = -1;                 // EDIT max, -1 none
    int numonly = 0, password = 0;  // EDIT flags
    std::string contents, values; // LISTBOX, COMBOBOX list specifications
    std::string ondblclick, onselchange, onselchangelist;  // list actions
    int multiselect = 0;          // LISTBOX 1, 0 or 11 (not given); BROWSE 0/1
    int dropdown = 0, dropdownlist = 0, append = 0;  // COMBOBOX flags
    int allowcat = 0, allowts = 0, fv = 0, ts = 0, fvanova = 0, varname = 0;  // VARLIST flags
    int vtype = 0;                // VARLIST: 0 any, 1 numeric, 2 string
    std::string dlg_name;         // VARLIST: its dialog's name (filled by instantiation)
    int ctl_index = 0;            // VARLIST: its index in the dialog (filled by instantiation)
    int smin = 0, smax = 100;     // SPINNER bounds
    double buttonwidth = 75;      // BROWSE, EXP
    std::string dialogtitle;      // BROWSE, EXP
    int save = 0, directory = 0;  // BROWSE flags
    std::string filter, defext;   // BROWSE
    int parameter = 0;            // EXP parameter flag
};

struct dlg_dialog {
    std::string name;                   // member name of the tab
    std::string title;                  // title (or label)
    std::string tabtitle;               // tab caption
    std::vector<dlg_control> controls;  // in file order
};

// A SCRIPT, LIST or PROGRAM block.
struct dlg_block {
    std::string name;                // member name of the array
    std::vector<std::string> lines;  // lines or items, trimmed
};

struct dlg_resource {
    std::string fname;        // dialog (file) name
    std::string instname;     // name of the global object that will hold it
    int state = 1;            // parser state (1 to 10)
    int version = 0;          // coded VERSION
    std::vector<dlg_dialog> dialogs;   // complete DIALOG blocks
    std::vector<dlg_block> scripts;    // complete SCRIPT blocks
    std::vector<dlg_block> lists;      // complete LIST blocks
    std::vector<dlg_block> programs;   // complete PROGRAM blocks
    dlg_position pos = {};             // POSITION
    uint8_t pos_seen = 0;              // POSITION read
    uint8_t btn_declared[DLG_NBUTTONS] = {};  // standard buttons declared
    dlg_std_button buttons[DLG_NBUTTONS];     // their records
    uint8_t synchronous_only = 0;      // SYNCHRONOUS_ONLY seen
    uint8_t modal = 0;                 // MODAL seen
    uint8_t child = 0;                 // loaded as a child dialog
    uint8_t allow_submit = 0;          // a child keeps SUBMIT
    uint8_t allow_copy = 0;            // a child keeps COPY
    uint8_t vl_child = 0;              // the child of a variable-list control
};

// Empties the resource so it can take the next load (names and counts cleared).
void dlg_release_resource(dlg_resource* res);
// Clears counts and the flags the parser sets, before a parse.
void dlg_load_request_reset(dlg_resource* res);
// The class of a control type ("d_checkbox" ...), or null for an unknown code.
const char* dlg_control_class(int type);
// The type code of a class name, 0 when it is no control class.
int dlg_control_type_of_class(const char* class_name);
