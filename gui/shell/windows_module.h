// The windowed front end as a loadable module beside the program: whether
// windows are wanted, and loading the module's entry points. The program
// itself links no toolkit library; a batch job or a console session never
// loads one.
#pragma once

// The module's file name, looked for in the folder of the running program
// only, and the name of the entry table it exports.
inline constexpr const char* GUI_WINDOWS_MODULE = "orvex_windows.so";
inline constexpr const char* GUI_WINDOWS_ENTRY = "orvex_windows_entry";

// The windowed front end's entry points.
struct gui_windows_entry {
    // Creates the application and the windows and installs their front-end
    // table: 0, or 1 when the display cannot be opened (the module has then
    // said why on standard error).
    int (*start)(int argc, char** argv);
    // Closes the windows and the application after the interpreter has ended.
    void (*stop)();
};

// The module defines the table under GUI_WINDOWS_ENTRY.
extern "C" const gui_windows_entry orvex_windows_entry;

// True when the command line and the environment ask for windows: a display
// (DISPLAY, WAYLAND_DISPLAY or an explicit QT_QPA_PLATFORM) and none of the
// batch switches -b, -e, -s, -i (the slash forms included).
bool gui_windows_wanted(int argc, char** argv);

// Loads the module from the program's own folder and finds its entry table.
// Null when either fails, after one line on standard error that names the
// module and the loader's reason. The module stays loaded to the end.
const gui_windows_entry* gui_windows_load();
