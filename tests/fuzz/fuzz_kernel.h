// What every fuzz target does first: pin what the kernel learns of the
// machine and the clock, open the kernel without a front end (the output goes
// nowhere), never poll, and cap the observations an input may declare so that
// it stays within the fuzzer's memory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "kernel/data/dataset.h"
#include "kernel/data/ds_hooks.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings/settings.h"
#include "platform/os.h"
#include "platform/prefs.h"

// The system's table with the clock, the user, the machine and the times of
// files pinned: the values the kernel reads from them reach the fuzzer's
// comparison tables and decide branches (the width of a date, the number of
// processors), so a walk would differ from day to day and machine to machine.
// The monotonic clocks move 1 ms a reading, so anything waiting for time to
// pass still ends.
namespace fuzz_os {
constexpr long long FIXED_TIME = 1577880000;  // 1 Jan 2020 12:00:00 UTC
inline long long g_ticks_ns = 0;
inline long long ticks_ns() { return g_ticks_ns += 1000000; }
inline long long time_now() { return FIXED_TIME + g_ticks_ns / 1000000000; }
inline void local_time(long long seconds, plat_tm* out)
{
    // As UTC, whatever the machine's time zone.
    long long days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) rest += 86400, days--;
    out->hour = (int)(rest / 3600);
    out->minute = (int)(rest / 60 % 60);
    out->second = (int)(rest % 60);
    // Civil date of a day number (days since 1 Jan 1970).
    long long z = days + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097, yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    out->day = (int)(doy - (153 * mp + 2) / 5 + 1);
    out->month = (int)(mp < 10 ? mp + 3 : mp - 9);
    out->year = (int)(yoe + era * 400 + (out->month <= 2));
}
inline int stat(const char* path, int follow_links, plat_stat* st)
{
    int rc = plat_os_system_table.stat(path, follow_links, st);
    if (rc == 0) st->mtime = FIXED_TIME;
    return rc;
}
inline int copy_out(char* buf, size_t size, const char* s)
{
    if (snprintf(buf, size, "%s", s) >= (int)size) return -1;
    return 0;
}
inline int user_name(char* buf, size_t size) { return copy_out(buf, size, "fuzz"); }
// The program's file, in the walk's own directory when the fuzz stage gives
// it one: the build tree's path differs from machine to machine.
inline int program_path(char* buf, size_t size)
{
    const char* own = getenv("ORVEX_FUZZ_DIR");
    if (!own || !*own) return plat_os_system_table.program_path(buf, size);
    if (snprintf(buf, size, "%s/orvex", own) >= (int)size) return -1;
    return 0;
}
inline int os_name(char* buf, size_t size, int detail) { return copy_out(buf, size, detail ? "Linux 6.1.0 x86_64" : "x86_64"); }
inline int processors() { return 2; }
// One processor to work on, so that no job is split over worker threads:
// threads side by side bump the coverage counters in an order of their
// timing, and the walk would not repeat.
inline int usable_processors() { return 1; }
inline int memory_kb(unsigned long* total, unsigned long* avail)
{
    *total = 8UL << 20;
    *avail = 4UL << 20;
    return 0;
}
inline void install()
{
    static plat_os table = plat_os_system_table;
    table.ticks_ns = ticks_ns;
    table.coarse_ticks_ns = ticks_ns;
    table.time_now = time_now;
    table.local_time = local_time;
    table.stat = stat;
    table.user_name = user_name;
    table.program_path = program_path;
    table.os_name = os_name;
    table.processors = processors;
    table.usable_processors = usable_processors;
    table.memory_kb = memory_kb;
    // The walks' files are thrown away: flushing each replaced file to the
    // device would only make the walk wait on the disk.
    table.fsync = [](int) { return 0; };
    plat_os_in_force = &table;
    // The dataset store reads its clock directly.
    g_ds_hooks.clock = []() -> int64_t { return ticks_ns() / 1000000; };
}
}  // namespace fuzz_os

// Steps between two polls while fuzzing: more than any input runs, and ten
// times it (the inner loops' rate, which the kernel keeps in an int) still
// fits an int.
constexpr int FUZZ_POLLRATE = 100000000;

// Neither the step count nor the clock ever calls the front end, so no walk
// depends on the machine's speed. The inner rate is derived as the kernel
// derives it whenever it reads the start-up settings again.
inline void fuzz_never_poll()
{
    g_set.pollrate = FUZZ_POLLRATE;
    set_apply_pollrate();
    g_set.polltime_ms = 1 << 30;
}

// 0, or 1 when the kernel could not be opened.
inline int fuzz_open_kernel()
{
    fuzz_os::install();
    set_reset_defaults();
    fuzz_never_poll();
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) return 1;
    macro_level_enter();
    ds_current->N_max = 1000000;
    return 0;
}

// A path of this process's own in the temporary directory. The fuzz stage
// gives each walk a directory of its own, the same on every machine, in
// ORVEX_FUZZ_DIR: the path is then $ORVEX_FUZZ_DIR/orvex_<name><suffix>,
// the same bytes in every run (the path reaches the fuzzer's comparison
// tables, so a process number in it would change the walk). Run by hand, the
// path is $TMPDIR/orvex_<name>_<pid><suffix>, so that walks side by side
// never share a file.
inline std::string fuzz_temp_path(const char* name, const char* suffix)
{
    const char* own = getenv("ORVEX_FUZZ_DIR");
    if (own && *own) return std::string(own) + "/orvex_" + name + suffix;
    const char* tmp = getenv("TMPDIR");
    char pid[16];
    snprintf(pid, sizeof pid, "%07d", (int)getpid());
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/orvex_" + name + "_" + pid + suffix;
}

// Makes the directory fuzz_temp_path(name, "") and makes it the kernel's
// working directory, so that the files an input names and the files written
// for it stay there (the current directory is on the ado-path). The
// directory's path, or "" when it could not be made.
inline std::string fuzz_enter_temp_dir(const char* name)
{
    std::string dir = fuzz_temp_path(name, "");
    if (kern_dispatch_line(("mkdir \"" + dir + "\"").c_str()) && access(dir.c_str(), F_OK) != 0) return "";
    if (kern_dispatch_line(("cd \"" + dir + "\"").c_str())) return "";
    return dir;
}

// Points the preference store at a configuration folder of the walk's own,
// fuzz_temp_path(name, "") (made now), before the kernel opens: the
// preference file's path, or "" when the folder could not be made.
inline std::string fuzz_own_pref_file(const char* name)
{
    const std::string home = fuzz_temp_path(name, "");
    std::error_code ec;
    std::filesystem::create_directories(home + "/orvex", ec);
    if (ec) return "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    return pref_file_path();
}

// Writes an input's bytes to a file: true when the whole input was written.
inline bool fuzz_write_file(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}
