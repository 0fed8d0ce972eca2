// Installed update level.
#include "net/update.h"

#include <cstdio>
#include <string>

#include "kernel/system/files.h"
#include "kernel/system/paths.h"
#include "kernel/system/textfile.h"

// The update level is the date recorded in the system directory's file
// "update.level" when an update has been installed; "(none)" otherwise.
char* upd_installed_level(char* buf)
{
    std::string f = std::string(path_system_dir()) + "update.level";
    snprintf(buf, 64, "%s", "(none)");
    int fd = file_open(f.c_str(), fo_quiet);
    if (fd < 0) return buf;
    text_file tf;
    file_text_init(&tf, fd, TEXT_MODE_READ);
    char line[64];
    if (file_text_read_line(line, sizeof line, &tf) > 0 && line[0]) snprintf(buf, 64, "%s", line);
    file_text_close(&tf);
    return buf;
}
