// Processes: starting programs with an argument vector (no shell in between),
// waiting for them, and finding the running copies of a program.
#pragma once

#include <string>
#include <vector>

// Why a program could not be started.
enum {
    PLAT_SPAWN_OK = 0,         // started
    PLAT_SPAWN_NOT_FOUND = 1,  // no such file, or not found along PATH
    PLAT_SPAWN_NOT_EXEC = 2,   // the file exists but is no program this system can run
    PLAT_SPAWN_OTHER = 3       // any other failure (the system's error number in *err)
};

// Starts argv[0] (searched along PATH when it holds no '/') with the arguments,
// inheriting the standard streams, the environment and the working directory.
// PLAT_SPAWN_OK and the process id in *pid, or one of the failures above with the
// system's error number in *err.
int plat_spawn(const std::vector<std::string>& argv, int* pid, int* err);
// As plat_spawn, for a program nobody waits for: the process is remembered and
// reaped by plat_reap_background once it has ended.
int plat_spawn_background(const std::vector<std::string>& argv, int* pid, int* err);
// Collects the background programs that have ended; the number still running.
int plat_reap_background();
// Whether the child has ended: 1 (and its exit status, 128 + signal when killed,
// in *status when not null), 0 while it runs, -1 when it is no child of ours.
int plat_child_done(int pid, int* status);
// The id of this process.
int plat_process_id();
// Number of running processes whose program file (/proc/<pid>/exe) is path.
int plat_count_processes_of(const std::string& path);
// Those of them that run as this user on one desktop session: their
// environment's DISPLAY and WAYLAND_DISPLAY (empty when unset) are the ones
// given.
int plat_count_session_processes_of(const std::string& path, const std::string& display,
                                    const std::string& wayland_display);
// Replaces the running program by the program at path with the arguments
// (argv[0] first), no shell in between; returns only on failure, with the
// system's error number.
int plat_exec(const std::string& path, const std::vector<std::string>& argv);
