// Temporary directory and instance number.
//
// Several running instances may share one temporary directory: each claims a
// number 0 .. 998 by creating the marker file of that number exclusively, so
// two processes starting together can never claim the same number, and the
// number is part of every temporary file name the instance makes. The
// instance holds a lock on its marker until it ends; a marker that nobody
// holds was left by an instance that ended without its clean-up (killed),
// and its number is taken over together with what that instance left.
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
    int marker_fd = -1;   // the marker held open, its lock with it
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

const char* const k_temp_suffixes[] = {".gph", ".tif", ".eps", ".wmf", nullptr};

// Whether a name in the temporary directory is a temporary file of the
// instance whose two name digits are inst2: "QV", a kind letter, the two
// digits, six base-34 digits and ".tmp", alone or followed by one of the
// suffixes of temporaries opened at once.
static bool of_instance(const std::string& name, const char* inst2)
{
    const size_t base = 3 + 2 + TEMP_NAME_DIGITS + 4;
    if (name.size() < base || name[0] != 'Q' || name[1] != 'V') return false;
    if (name.size() > base) {
        bool ours = false;
        for (const char* const* sfx = k_temp_suffixes; *sfx && !ours; sfx++) ours = name.compare(base, std::string::npos, *sfx) == 0;
        if (!ours) return false;
    }
    const char kind = name[2];
    if (!(kind == '_' || (kind >= 'A' && kind <= 'Z') || (kind >= 'a' && kind <= 'z'))) return false;
    if (name[3] != inst2[0] || name[4] != inst2[1]) return false;
    for (int i = 0; i < TEMP_NAME_DIGITS; i++)
        if (!strchr(k_base34, name[5 + i]) || name[5 + i] == 0) return false;
    return name.compare(5 + TEMP_NAME_DIGITS, 4, ".tmp") == 0;
}

// Erases what an instance that ended without its clean-up left in the
// directory: its temporary files of every kind, its marker aside.
static void erase_left_by(int instance, const std::string& marker)
{
    char name[FILE_NAME_BYTES];
    temp_name_format(name, sizeof name, nullptr, TEMP_MARKER_KIND, instance, 0);
    const char inst2[2] = {name[3], name[4]};
    plat_dir* d = plat_dir_open(g_temp.dir.c_str());
    if (!d) return;
    std::string entry;
    int kind = 0;
    while (plat_dir_next(d, &entry, &kind)) {
        if (!of_instance(entry, inst2)) continue;
        const std::string path = g_temp.dir + "/" + entry;
        if (path != marker && plat_is_file(path.c_str())) plat_unlink(path.c_str());
    }
    plat_dir_close(d);
}

// The claim made: the marker is held until the end of the run.
static bool claimed(int fd, const char* name)
{
    g_temp.claimed = true;
    g_temp.marker = name;
    g_temp.marker_fd = fd;
    if (!g_temp.exit_hook) {
        g_temp.exit_hook = true;
        atexit(exit_cleanup);
    }
    return true;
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
            if (plat_is_link(name) || plat_file_size(name) >= 0) {
                // Held by a running instance: try the next number. Nobody
                // holds it: its instance ended without its clean-up, and the
                // number is taken over.
                int held = plat_open_unheld(name);
                if (held < 0) continue;
                erase_left_by(s, name);
                return claimed(held, name);
            }
            // The instance holding it ended between the create and the check:
            // the number is tried again. A create that keeps failing on a free
            // name means markers cannot be made here.
            if (++vanished > TEMP_VANISHED_TRIES) return false;
            s--;
            continue;
        }
        // Another instance starting took the new marker for a left one
        // before this one locked it: it is that instance's now.
        if (!plat_try_lock(fd)) {
            plat_close(fd);
            continue;
        }
        char byte = 1;
        if (plat_write(fd, &byte, 1) != 1) {
            plat_unlink(name);
            plat_close(fd);
            return false;
        }
        return claimed(fd, name);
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
    const bool named = g_tempname.named;
    file_erase_tempfiles(0);
    // And whatever else of this instance's names is left: the temporaries
    // opened at once with a suffix, which the numbered erase above does not
    // know by name. Every such file carries a name made by file_temp_name, so
    // a run that made none has nothing to look for (and a large shared
    // directory is not read at every exit).
    if (g_temp.claimed && named) erase_left_by(file_temp_instance_number(), g_temp.marker);
    g_tempname.named = false;
    // The marker goes while it is still held, so that no instance starting
    // meanwhile takes it over.
    if (g_temp.claimed) plat_unlink(g_temp.marker.c_str());
    if (g_temp.marker_fd >= 0) plat_close(g_temp.marker_fd);
    g_temp.marker_fd = -1;
    g_temp.chosen = false;
    g_temp.claimed = false;
    g_temp.marker.clear();
}
