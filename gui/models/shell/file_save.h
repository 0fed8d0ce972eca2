// The one way the windows write a file: through the replace routine of every
// writer of the program (platform/fs.h, plat_replace_begin and _end). The
// new contents go to a temporary file beside the target, every write is
// checked, the file is forced to the disk and closed with checks, and only
// then renamed over the target, which keeps its mode; a failure at any step
// leaves the old file whole and no temporary file behind.
#pragma once

#include <functional>
#include <string>

// Where a save failed.
enum {
    GUI_SAVE_OK = 0,
    GUI_SAVE_OPEN = 1,   // the temporary file could not be made (or the target is read-only, a folder)
    GUI_SAVE_WRITE = 2,  // a write, the flush, the close or the rename failed
};

struct gui_save_result {
    int stage;  // GUI_SAVE_*
    int why;    // PLAT_ERR_* class of the failure (PLAT_ERR_NOSPACE for a full disk)
};

// Replaces path whole with what write puts on the descriptor it is given;
// write returns false when it could not write everything.
gui_save_result gui_save_file(const std::string& path, const std::function<bool(int fd)>& write);
// The same for bytes held in memory.
gui_save_result gui_save_bytes(const std::string& path, const void* data, size_t n);
