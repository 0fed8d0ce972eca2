// Installed update level.
#include "net/update.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/system/paths.h"

// The update level is the date recorded in the system directory's file
// "update.level" when an update has been installed; "(none)" otherwise.
char* upd_installed_level(char* buf)
{
    std::string f = std::string(path_system_dir()) + "update.level";
    strcpy(buf, "(none)");
    FILE* fp = fopen(f.c_str(), "r");
    if (!fp) return buf;
    char line[64];
    if (fgets(line, sizeof line, fp)) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0]) snprintf(buf, 64, "%s", line);
    }
    fclose(fp);
    return buf;
}
