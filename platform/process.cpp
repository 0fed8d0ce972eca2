// Processes through posix_spawnp and waitpid, and the /proc file system.
#include "platform/process.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts child programs, collects the ones nobody waits for, and counts running copies of a
// program by walking /proc. Background starts go through plat_spawn and leave their process ids in
// one static list. That list shrinks when it is reaped, which also happens before each new
// background start. Both counting functions share one walk and differ only in the test they pass
// to it. plat_exec stands apart: on success it replaces this process and does not return.
extern char** environ;

int plat_spawn(const std::vector<std::string>& argv, int* pid, int* err)
{
    *pid = -1;
    *err = 0;
    if (argv.empty() || argv[0].empty()) {
        *err = ENOENT;
        return PLAT_SPAWN_NOT_FOUND;
    }
    std::vector<char*> args;
    // The pointers borrow argv's strings, so argv must stay unchanged until the spawn call
    // returns.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The child writes to the same descriptors, so text still buffered here would otherwise appear
    // after the child's output.
    fflush(stdout);
    fflush(stderr);
    pid_t child = -1;
    int rc = posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    if (rc == 0) {
        *pid = (int)child;
        return PLAT_SPAWN_OK;
    }
    *err = rc;
    if (rc == ENOENT || rc == ENOTDIR) return PLAT_SPAWN_NOT_FOUND;
    if (rc == ENOEXEC || rc == EACCES) {
        // A directory or a missing search permission is not "no program".
        struct stat st;
        // Only a name with a slash names one definite file; a bare name was searched along PATH.
        // For example "/tmp" is refused with EACCES, is found to be a directory and gives
        // PLAT_SPAWN_OTHER.
        if (argv[0].find('/') != std::string::npos && stat(argv[0].c_str(), &st) == 0 &&
            !S_ISREG(st.st_mode))
            return PLAT_SPAWN_OTHER;
        return PLAT_SPAWN_NOT_EXEC;
    }
    return PLAT_SPAWN_OTHER;
}

// Programs started in the background and not yet collected.
static std::vector<int> g_background;

int plat_spawn_background(const std::vector<std::string>& argv, int* pid, int* err)
{
    plat_reap_background();
    int rc = plat_spawn(argv, pid, err);
    if (rc == PLAT_SPAWN_OK) g_background.push_back(*pid);
    return rc;
}

int plat_reap_background()
{
    std::vector<int> running;
    // Only a result of 0 keeps an id; -1 drops it too, since an id that is no longer our child can
    // never be collected.
    for (int pid : g_background)
        if (plat_child_done(pid, nullptr) == 0) running.push_back(pid);
    g_background.swap(running);
    return (int)g_background.size();
}

int plat_child_done(int pid, int* status)
{
    int st = 0;
    pid_t r;
    do r = waitpid((pid_t)pid, &st, WNOHANG); while (r < 0 && errno == EINTR);
    if (r < 0) return -1;
    if (r == 0) return 0;
    // An exit code of 3 gives 3; a kill by signal 9 gives 128 + 9 = 137.
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    return 1;
}

// readlink of a /proc link into a string of any length.
static std::string read_link(const char* path)
{
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = readlink(path, buf.data(), buf.size());
        if (n < 0) return std::string();
        // readlink cuts a long target without an error, so a completely filled buffer may be
        // incomplete and is doubled, 256 to 512 and on.
        if ((size_t)n < buf.size()) {
            buf.resize((size_t)n);
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

int plat_process_id() { return (int)getpid(); }

// The value of one variable in the environment a process started with ("" when unset).
static std::string environ_value(const char* pid, const char* name)
{
    char file[64];
    snprintf(file, sizeof file, "/proc/%s/environ", pid);
    FILE* f = fopen(file, "rb");
    if (!f) return "";
    std::string all;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) all.append(buf, n);
    fclose(f);
    const std::string key = std::string(name) + "=";
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\0', at);
        const size_t stop = end == std::string::npos ? all.size() : end;
        // Matching only at the start of an entry, with the "=" included, keeps "DISPLAY" from
        // matching inside "WAYLAND_DISPLAY=...".
        if (all.compare(at, key.size(), key) == 0) return all.substr(at + key.size(), stop - at - key.size());
        at = stop + 1;
    }
    return "";
}

// The running processes whose program file (/proc/<pid>/exe) is path and
// that wanted (given the process id as text) accepts.
template <typename Wanted>
static int count_processes(const std::string& path, Wanted wanted)
{
    // read_link gives "" for a link it cannot read, so an empty path would match each such
    // process.
    if (path.empty()) return 0;
    DIR* d = opendir("/proc");
    if (!d) return 0;
    int count = 0;
    while (struct dirent* e = readdir(d)) {
        const char* p = e->d_name;
        if (*p < '1' || *p > '9') continue;
        bool digits = true;
        for (const char* q = p; *q; q++) digits = digits && *q >= '0' && *q <= '9';
        if (!digits) continue;
        char link[64];
        snprintf(link, sizeof link, "/proc/%s/exe", p);
        // Processes whose program file cannot be read (other users', unless
        // this one may read them) are skipped.
        if (read_link(link) == path && wanted(p)) count++;
    }
    closedir(d);
    return count;
}

// The caller counts itself when it runs from that file.
int plat_count_processes_of(const std::string& path)
{
    return count_processes(path, [](const char*) { return true; });
}

int plat_count_session_processes_of(const std::string& path, const std::string& display,
                                    const std::string& wayland_display)
{
    const uid_t me = getuid();
    return count_processes(path, [&](const char* pid) {
        char dir[64];
        snprintf(dir, sizeof dir, "/proc/%s", pid);
        struct stat st;
        // The owner is tested first, as environ_value gives "" both for an unset variable and for
        // an unreadable environment.
        return stat(dir, &st) == 0 && st.st_uid == me && environ_value(pid, "DISPLAY") == display &&
               environ_value(pid, "WAYLAND_DISPLAY") == wayland_display;
    });
}

int plat_exec(const std::string& path, const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    if (args.empty()) args.push_back(const_cast<char*>(path.c_str()));
    args.push_back(nullptr);
    // A successful exec discards the stdio buffers, and unflushed text with them.
    fflush(stdout);
    fflush(stderr);
    execv(path.c_str(), args.data());
    return errno;
}
