// Writing a window's file through the replace routine.
#include "gui/models/shell/file_save.h"

#include "platform/fs.h"
#include "platform/os.h"

gui_save_result gui_save_file(const std::string& path, const std::function<bool(int fd)>& write)
{
    plat_replacing r;
    int why = PLAT_ERR_OTHER;
    if (plat_replace_begin(path.c_str(), &r, &why) != 0) return {GUI_SAVE_OPEN, why};
    plat_take_write_error();
    const bool ok = write(r.fd);
    // The writer may print its own message after the failed write, which can
    // change the system's last error: the failed write's own class counts.
    const int full_why = plat_take_write_error();
    const int write_why = ok ? PLAT_ERR_OTHER : full_why >= 0 ? full_why : plat_last_error();
    if (plat_replace_end(&r, ok, &why) != 0) return {GUI_SAVE_WRITE, ok ? why : write_why};
    return {GUI_SAVE_OK, PLAT_ERR_OTHER};
}

gui_save_result gui_save_bytes(const std::string& path, const void* data, size_t n)
{
    return gui_save_file(path, [&](int fd) { return plat_write_full(fd, data, (unsigned long)n) == n; });
}
