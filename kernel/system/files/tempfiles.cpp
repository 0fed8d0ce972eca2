// Temporary directory and instance number.
//
// Several running instances may share one temporary directory: each claims a
// number 0 .. 998 by creating the marker file of that number exclusively, so
// two processes starting together can never claim the same number, and the
// number is part of every temporary file name the instance makes.
#include "kernel/system/files/tempfiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/system/files/files.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"

// The chosen directory and the claimed instance.
struct temp_state {
    bool chosen;          // the directory has been chosen
    bool claimed;         // the marker of the instance number was created
    bool exit_hook;       // the clean-up at exit is registered
    int instance;         // instance number (the last one tried when none was claimed)
    std::string dir;      // the directory, without a trailing '/'
    std::string marker;   // path of the instance marker
};
static temp_state g_temp;

static const char k_base34[] = "0123456789abcdefghijklmnopqrstuvwx";

char* temp_name_format(char* out, size_t size, const char* dir, int kind, int instance, int number)
{
    char digits[2 * TEMP_NAME_DIGITS + 1];
    unsigned inst = (unsigned)(instance < 0 ? 0 : instance);
    unsigned num = (unsigned)(number < 0 ? 0 : number);
    for (int i = TEMP_NAME_DIGITS - 1; i >= 0; i--) {
        digits[i] = k_base34[inst % 34];
        inst /= 34;
        digits[TEMP_NAME_DIGITS + i] = k_base34[num % 34];
        num /= 34;
    }
    digits[2 * TEMP_NAME_DIGITS] = '\0';
    // Only the last two instance digits are part of the name.
    const char* inst2 = digits + TEMP_NAME_DIGITS - 2;
    if (dir) snprintf(out, size, "%s/QV%c%.2s%s.tmp", dir, kind, inst2, digits + TEMP_NAME_DIGITS);
    else snprintf(out, size, "QV%c%.2s%s.tmp", kind, inst2, digits + TEMP_NAME_DIGITS);
    return out;
}

static void exit_cleanup()
{
    file_temp_release();
}

bool file_temp_instance()
{
    char name[FILE_NAME_BYTES];
    int vanished = 0;
    for (int s = 0; s < TEMP_INSTANCES; s++) {
        g_temp.instance = s;
        temp_name_format(name, sizeof name, g_temp.dir.c_str(), TEMP_MARKER_KIND, s, 0);
        int fd = plat_open(name, PLAT_O_WRITE | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                           PLAT_MODE_PRIVATE);
        if (fd < 0) {
            // Taken by another instance: try the next number.
            if (plat_is_link(name) || plat_file_size(name) >= 0) continue;
            // The instance holding it ended between the create and the check:
            // the number is tried again. A create that keeps failing on a free
            // name means markers cannot be made here.
            if (++vanished > TEMP_VANISHED_TRIES) return false;
            s--;
            continue;
        }
        char byte = 1;
        bool ok = plat_write(fd, &byte, 1) == 1;
        if (plat_close(fd) != 0) ok = false;
        if (!ok) {
            plat_unlink(name);
            return false;
        }
        g_temp.claimed = true;
        g_temp.marker = name;
        if (!g_temp.exit_hook) {
            g_temp.exit_hook = true;
            atexit(exit_cleanup);
        }
        return true;
    }
    return false;
}

// Points the state at a directory and claims an instance there.
static bool try_dir(const std::string& dir)
{
    g_temp.dir = dir;
    return file_temp_instance();
}

const char* file_temp_dir()
{
    if (g_temp.chosen) return g_temp.dir.c_str();
    g_temp.chosen = true;
    g_temp.claimed = false;
    const char* env = plat_getenv("ORVEXTMP");
    if (!env) env = plat_getenv("TMPDIR");
    if (env) {
        while (*env == ' ') env++;
        std::string d(env, strnlen(env, TEMP_DIR_MAX));
        while (!d.empty() && d.back() == ' ') d.pop_back();
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        if (!d.empty() && try_dir(d)) return g_temp.dir.c_str();
    }
    if (try_dir("/tmp")) return g_temp.dir.c_str();
    std::string cwd = plat_getcwd();
    if (!cwd.empty() && try_dir(cwd)) return g_temp.dir.c_str();
    g_temp.dir = "/tmp";
    return g_temp.dir.c_str();
}

const char* file_temp_dir_if_chosen()
{
    return g_temp.chosen ? g_temp.dir.c_str() : nullptr;
}

int file_temp_instance_number()
{
    return g_temp.instance;
}

char* file_tempfile_after(int counter, char* out, size_t size)
{
    int next = counter >= TEMPFILE_WRAP ? 1 : counter + 1;
    file_temp_name(out, size, TEMPFILE_KIND, next, 0);
    return out;
}

void file_temp_release()
{
    if (!g_temp.chosen) return;
    file_erase_tempfiles(0);
    if (g_temp.claimed) plat_unlink(g_temp.marker.c_str());
    g_temp.chosen = false;
    g_temp.claimed = false;
    g_temp.marker.clear();
}
