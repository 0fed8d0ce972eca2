// Updating the executable: the archive orvex.zip of this edition's class
// directory on the site holds the new program as orvex.bin. The new file is
// written beside the program under a temporary name, made executable and
// flushed, and only then are the older copies renamed aside and the new one
// renamed into place; a failed step puts the previous program back.
#include "net/update/update_exe.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/output/output.h"
#include "kernel/system/filecmd.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/paths.h"
#include "net/edition.h"
#include "net/packages/package.h"
#include "net/update/update_component.h"
#include "net/update/update_site.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "net/http/net_hooks.h"

bool g_upd_relaunch = false;

namespace {

enum { RC_EXE_FILES = 695, BOX_INFO = 0, BOX_ERROR = 1, RELAUNCH_WAIT_MS = 2000, COPY_PIECE = 65536 };

void text(const std::string& s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s.c_str());
}

void error_text(const std::string& s)
{
    out_msg_class = OUT_ERROR;
    out_print_text(s.c_str());
}

std::string plural(const upd_exe_job& job)
{
    return job.justme ? "" : "s";
}

std::string area_of(const upd_exe_job& job)
{
    return net_join(job.tmp_root, "bins");
}

// The files of one executable: the program, its two older copies, its
// archive on the site and the new program inside that archive.
struct exe_names {
    std::string exe, old1, old2, archive, archived;
};

exe_names names_of(const upd_exe_job& job)
{
    if (job.name.empty() || job.name == NET_EXE_NAME)
        return {NET_EXE_NAME, NET_EXE_BACKUP1, NET_EXE_BACKUP2, NET_EXE_ARCHIVE, NET_EXE_ARCHIVED};
    // Another name: BASE.EXT gives BASE_old.EXT, BASE_old2.EXT, BASE.zip and BASE.bin.
    const size_t dot = job.name.rfind('.');
    const std::string base = dot == std::string::npos || dot == 0 ? job.name : job.name.substr(0, dot);
    const std::string ext = base.size() == job.name.size() ? "" : job.name.substr(dot);
    return {job.name, base + "_old" + ext, base + "_old2" + ext, base + ".zip", base + ".bin"};
}

std::string class_of(const upd_exe_job& job)
{
    return job.cls.empty() ? NET_PLATFORM_CLASS : job.cls;
}

// Fetches the edition's archive into the area and takes its entries out.
int fetch_archive(const upd_exe_job& job, const std::string& area)
{
    const exe_names n = names_of(job);
    const std::string src = net_join(net_join(g_upd.location, class_of(job)), n.archive);
    const std::string copy = net_join(area, n.archive);
    file_erase(copy.c_str());
    if (job.detail) {
        out_msg_class = OUT_TEXT;
        out_qmrkf("    downloading {hilite:%s}\n", n.exe.c_str());
    }
    // A quiet try, then one that reports.
    int rc = upd_fetch_verified(src, copy, true);
    if (rc && rc != 639) rc = upd_fetch_verified(src, copy, false);
    if (rc) return rc;
    const std::string cwd = plat_getcwd();
    if (plat_chdir(area.c_str()) != 0) return file_msg_rc(area.c_str(), 601);
    gui_show_working_dir(area.c_str());
    rc = upd_extract_archive(copy, nullptr, job.detail);
    plat_chdir(cwd.c_str());
    gui_show_working_dir(cwd.c_str());
    file_erase(copy.c_str());
    if (rc) {
        error_text("error extracting contents from " + copy + "\n");
        return rc == 601 ? 601 : 691;
    }
    return 0;
}

int download(const upd_exe_job& job, const std::string& avail)
{
    const std::string area = area_of(job);
    if (upd_date_value(upd_read_level(net_join(area, "update"))) >= upd_date_value(avail)) {
        if (job.detail) text("executable file" + plural(job) + " previously downloaded\n\n");
        return 0;
    }
    int rc = upd_dir_ensure(job.tmp_root);
    if (rc) return rc;
    if (!job.detail) {
        upd_print_padded("downloading executable files ...");
        out_flush_if_visible();
    }
    upd_rmdir_tree(area);
    if ((rc = upd_dir_ensure(area)) != 0) return rc;
    if (job.detail) text("downloading executable file" + plural(job) + " to temporary area\n");
    // One edition runs on this platform: the running one.
    if ((rc = fetch_archive(job, area)) != 0) return rc;
    if (!upd_write_level(net_join(area, "update"), avail)) {
        error_text("failed to write date-tracking file\n");
        return 603;
    }
    if (job.detail) text("executable file" + plural(job) + " successfully downloaded\n\n");
    else text("complete\n");
    return 0;
}

// Writes the new program beside the old one under a name of its own, mode
// 0755, flushed to the disk: the temporary name, or "" after its message.
std::string write_beside(const std::string& from, const std::string& dir, const exe_names& n)
{
    const std::string tmp = net_join(dir, "." + n.exe + ".new");
    plat_unlink(tmp.c_str());
    int in = plat_open(from.c_str(), PLAT_O_READ, 0);
    int out = plat_open(tmp.c_str(), PLAT_O_WRITE | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW, 0755);
    bool ok = in >= 0 && out >= 0;
    std::vector<char> buf(COPY_PIECE);
    while (ok) {
        long n = plat_read(in, buf.data(), buf.size());
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (plat_write_full(out, buf.data(), (unsigned long)n) != (unsigned long)n) ok = false;
    }
    if (out >= 0 && plat_fsync(out) != 0) ok = false;
    if (out >= 0 && plat_close(out) != 0) ok = false;
    if (in >= 0) plat_close(in);
    if (ok && plat_chmod(tmp.c_str(), 0755) != 0) ok = false;
    if (ok) return tmp;
    plat_unlink(tmp.c_str());
    error_text("\nCould not copy " + n.archived + " to " + n.exe + "\n");
    return "";
}

int could_not_move(const std::string& from, const std::string& to)
{
    error_text("\nCould not move " + from + " to " + to + "\n");
    return RC_EXE_FILES;
}

// Replaces DIR/orvex by AREA/orvex.bin, the older copies renamed aside.
int replace_exe(const std::string& dir, const std::string& area, const exe_names& n)
{
    const std::string fresh = net_join(area, n.archived);
    const std::string exe = net_join(dir, n.exe);
    const std::string old1 = net_join(dir, n.old1);
    const std::string old2 = net_join(dir, n.old2);
    if (!plat_is_file(fresh.c_str())) {
        error_text("\nMissing download file.\n" + fresh + " does not exist.\n");
        return RC_EXE_FILES;
    }
    const std::string tmp = write_beside(fresh, dir, n);
    if (tmp.empty()) return RC_EXE_FILES;
    plat_unlink(old2.c_str());
    if (plat_is_file(old1.c_str()) && plat_rename(old1.c_str(), old2.c_str()) != 0) {
        plat_unlink(tmp.c_str());
        return could_not_move(n.old1, n.old2);
    }
    plat_unlink(old1.c_str());
    if (plat_is_file(exe.c_str()) && plat_rename(exe.c_str(), old1.c_str()) != 0) {
        plat_unlink(tmp.c_str());
        return could_not_move(n.exe, n.old1);
    }
    if (plat_rename(tmp.c_str(), exe.c_str()) != 0) {
        // The previous program goes back so that the installation still runs.
        plat_unlink(tmp.c_str());
        plat_rename(old1.c_str(), exe.c_str());
        error_text("\nCould not copy " + n.archived + " to " + n.exe + "\n");
        return RC_EXE_FILES;
    }
    plat_unlink(old2.c_str());
    plat_unlink(old1.c_str());
    return 0;
}

void report(const std::string& message, const char* title, bool silent)
{
    if (silent) {
        out_newline();
        error_text(message + "\n");
        out_newline();
        return;
    }
    gui_message_box(BOX_ERROR, (std::string(title) + "\n" + message).c_str(), 0);
}

}  // namespace

int upd_exe_check(const upd_exe_job& job, bool check_only, bool* needed)
{
    *needed = false;
    int rc = contact_update_site(job.site, !job.detail);
    if (rc) return rc;
    const double inst = job.force ? 1 : upd_date_value(NET_EXE_LEVEL);
    const std::string avail = upd_available_exe(class_of(job).c_str());
    if (inst >= upd_date_value(avail)) {
        if (!check_only && job.detail) text("executable files are up to date\n\n");
        return 0;
    }
    *needed = true;
    if (check_only) return 0;
    if ((rc = path_lock_dir(job.target.c_str(), 0)) != 0) return rc;
    rc = download(job, avail);
    path_unlock_dir(job.target.c_str());
    return rc;
}

int upd_exe_install(const upd_exe_job& job)
{
    const std::string area = area_of(job);
    if (upd_date_value(upd_read_level(net_join(area, "update"))) <= 0) return 0;
    int rc = path_dir_writable(job.target.c_str(), 1);
    if (rc) return rc;
    if (job.detail) text("installing executable files\n");
    else upd_print_padded("installing executable files ...");
    out_flush_if_visible();
    gui_poll();
    if (g_net_hooks.upd_discard_state) g_net_hooks.upd_discard_state();
    if (job.detail) {
        text("    verifying \"" + job.target + "\" is writeable\n");
        text("    copying executable files to \"" + job.target + "\"\n");
    }
    if ((rc = replace_exe(job.target, area, names_of(job))) != 0) return rc;
    upd_rmdir_tree(area);
    if (job.detail) text("executable files successfully installed.\n\n");
    else text("complete\n");
    out_flush_if_visible();
    return 0;
}

std::string upd_instance_message(const std::string& name, int count, bool is_self)
{
    const std::string q = "\"" + name + "\"";
    if (is_self && count >= 2)
        return "Another running instance of " + q + " has been detected.  All other instances of " + q +
               " must be closed before this update can be applied. \n\nClose all other instances of Orvex and try again.";
    if (!is_self && count >= 1)
        return "A running instance of " + q + " has been detected.  All instances of " + q +
               " must be closed before this update can be applied. \n\nClose all other instances of Orvex and try again.";
    return "";
}

int upd_binary_check(bool replacing, bool silent)
{
    // Both names as /proc gives them: links in the ORVEX directory's path
    // resolved.
    const char* dir = path_sysdir_get("ORVEX");
    const std::string exe = plat_resolved_path(net_join(dir ? dir : "", NET_EXE_NAME).c_str());
    std::string self;
    if (!plat_program_path(&self)) self = "";
    if (replacing && self != exe) {
        report("Incorrect executable name.\n\nThe current executable is \"" + self + "\", however it should be \"" +
                   NET_EXE_NAME +
                   "\". This is usually caused by someone renaming the executable file.  Correct the problem and "
                   "try again.",
               "Incorrect process name", silent);
        return 2101;
    }
    const std::string message = upd_instance_message(NET_EXE_NAME, plat_count_processes_of(exe), self == exe);
    if (message.empty()) return 0;
    report(message, "Orvex", silent);
    return 2102;
}

void upd_relaunch(bool silent)
{
    if (!silent)
        gui_message_box(BOX_INFO,
                        "The update installed successfully.  Click \"OK\" to close Orvex and launch the updated "
                        "version.",
                        0);
    gui_sleep(RELAUNCH_WAIT_MS);
    g_upd_relaunch = true;
    gui_queue_push_line("exit", 0);
}

void upd_relaunch_exec(const std::vector<std::string>& args)
{
    if (!g_upd_relaunch) return;
    const char* dir = path_sysdir_get("ORVEX");
    const std::string exe = net_join(dir ? dir : "", NET_EXE_NAME);
    // The new program replaces this process, so what the exit would do at
    // the end is done now: open files are closed and this instance's
    // temporary files and marker are erased.
    file_close_all_handles();
    file_temp_release();
    int err = plat_exec(exe, args);
    char line[64];
    snprintf(line, sizeof line, " could not be started (error %d)\n", err);
    plat_term_puts(PLAT_STDERR, ("Orvex: " + exe + line).c_str());
}
