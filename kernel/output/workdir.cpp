// The working directory: read back after every change, printed by pwd and cd.
#include "kernel/output/workdir.h"

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/changes.h"
#include "kernel/output/output.h"
#include "platform/fs.h"
#include "platform/process.h"

static const char kRefused[] = "Linux refuses to provide that information\n";

static int print_refused()
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_print_text(kRefused);
    out_msg_class = saved;
    return GUI_DIR_REFUSED;
}

bool gui_get_cwd(std::string* out)
{
    *out = plat_getcwd();
    return !out->empty();
}

int gui_change_dir(int quiet, const char* path)
{
    if (!path || !*path) return GUI_DIR_UNCHANGED;
    std::string dir = path;
    if (dir == "~" || dir.compare(0, 2, "~/") == 0) {
        std::string home = plat_home_dir();
        if (!home.empty() && home.back() == '/') home.pop_back();
        dir = home + dir.substr(1);
    }
    if (plat_chdir(dir.c_str()) != 0) {
        if (!quiet) {
            uint8_t saved = out_msg_class;
            out_msg_class = OUT_ERROR;
            out_print_text("unable to change to ");
            out_print_text(path);
            out_print_text("\n");
            out_msg_class = saved;
        }
        return GUI_DIR_UNCHANGED;
    }
    std::string now;
    gui_get_cwd(&now);
    gui_show_working_dir(now.c_str());
    chg_mark(CHG_WORKDIR);
    if (!quiet) {
        out_print_text(now.c_str());
        out_print_text("\n");
    }
    return 0;
}

int gui_print_cwd()
{
    std::string now;
    if (!gui_get_cwd(&now)) return print_refused();
    out_print_text(now.c_str());
    out_print_text("\n");
    return 0;
}
