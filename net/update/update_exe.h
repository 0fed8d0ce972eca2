// The executable component of an update: its check and download into
// ORVEX/.tmp/bins, its installation beside the running program, the checks
// that must pass before it is replaced, and the relaunch that starts the new
// program at the orderly exit.
#pragma once

#include <string>
#include <vector>

// What the executable's check, download and installation are given.
struct upd_exe_job {
    bool detail = false;   // detailed progress messages
    bool justme = false;   // only the running edition (the one edition here)
    bool force = false;    // the installed level counts as day 1
    std::string site;      // the update site (re-read by the check)
    std::string target;    // the directory of the executable (ORVEX)
    std::string tmp_root;  // ORVEX/.tmp
    std::string cls;       // class directory on the site; "": this edition's
    std::string name;      // the executable's file name; "": this edition's
};

// Set once an update asked for the new program to be started at the
// orderly exit.
extern bool g_upd_relaunch;

// Compares the executable level with the site's; unless check_only,
// downloads a newer one with the target directory locked. *needed tells
// whether the site's level is newer. 0 or a return code.
int upd_exe_check(const upd_exe_job& job, bool check_only, bool* needed);
// Installs the downloaded executable: 0 or a return code (695 and its
// message when a file cannot be moved or copied).
int upd_exe_install(const upd_exe_job& job);
// Before executables are replaced: the running program must be ORVEX/orvex
// (else 2101) and no other copy of it may run (else 2102). The text is
// printed when silent, else shown in a message box.
int upd_binary_check(bool replacing, bool silent);
// The number of running processes of the program path counted as the
// binary check counts them, and whether one of them is this process: the
// message of the check for that count, empty when it passes.
std::string upd_instance_message(const std::string& name, int count, bool is_self);
// Asks for the new program at the orderly exit: the message (unless silent),
// two seconds' wait, the relaunch flag and the command "exit" queued.
void upd_relaunch(bool silent);
// Replaces the process by ORVEX/orvex with the given arguments when a
// relaunch was asked for; returns only when none was or the start failed.
void upd_relaunch_exec(const std::vector<std::string>& args);
