// Checking, downloading and installing the ado files, the documentation and
// the utilities of an update. Downloads go into the component's area under
// ORVEX/.tmp and never touch installed files; the area's level file is
// written last, so an interrupted download is repeated by the next run.
#include "net/update/update_component.h"

#include <algorithm>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/data/fileutil.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/replace_file.h"
#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/files/textfile.h"
#include "kernel/system/zip.h"
#include "kernel/base/frontend/bridge.h"
#include "net/edition.h"
#include "net/packages/install.h"
#include "net/packages/package.h"
#include "net/update.h"
#include "net/update/update_site.h"
#include "platform/fs.h"
#include "net/http/net_hooks.h"


namespace {

// What differs between the three components.
struct component_desc {
    const char* files;      // "ado files" ...: the words of the progress lines
    const char* area;       // the download area's name under ORVEX/.tmp
    const char* archive;    // prefix of the whole-set archive, null for none
    const char* installed;  // the subject of the failed level-file message
};

const component_desc k_components[] = {
    {"ado files", "ado", "ado_", "ado update"},
    {"documentation files", "docs", nullptr, "documentation files"},
    {"utility files", "utilities", "util_", "utilities update"},
};

const char* const k_no_ado_level[] = {
    "The file stating the date (update level) of the base Orvex ado-files is",
    "missing or could not be opened or contains junk.  This is cause for concern",
    "because there is no way that should happen; the file was copied when Orvex was",
    "installed should never be changed after that.  Either",
    "",
    "    1) you have used -sysdir- during this session to change the directories",
    "       where Orvex thinks it is installed and have changed them incorrectly;",
    "       exit Orvex and try again.",
    "",
    "    2) Orvex is not installed correctly; fix or reinstall.",
    "",
    "    3) Orvex has become corrupted; find out why before reinstalling.",
};

// The archive name of a whole set is made from the source directory; one
// this long is refused.
enum { ARCHIVE_PATH_MAX = 482 };
// Permissions of installed files: readable by all; utilities also runnable.
enum { MODE_INSTALLED = 0644, MODE_PROGRAM = 0755 };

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

bool read_file(const std::string& path, std::string* bytes)
{
    int fd = plat_open(path.c_str(), PLAT_O_READ, 0);
    if (fd < 0) return false;
    bytes->clear();
    char buf[8192];
    long n;
    while ((n = plat_read(fd, buf, sizeof buf)) > 0) bytes->append(buf, (size_t)n);
    plat_close(fd);
    return n == 0;
}

std::string last_component(const std::string& name)
{
    return path_name_start(name.c_str());
}

std::string class_of(const upd_component_job& job)
{
    return job.cls.empty() ? NET_PLATFORM_CLASS : job.cls;
}

// The component's directory on the site.
std::string site_source(const upd_component_job& job)
{
    if (job.kind == UPD_ADO) return net_join(g_upd.location, "ado");
    if (job.kind == UPD_DOCS) return net_join(g_upd.location, "docs");
    return net_join(net_join(g_upd.location, class_of(job)), "utilities");
}

std::string installed_level(int kind)
{
    if (kind == UPD_DOCS) return upd_installed_docs();
    if (kind == UPD_UTILITIES) return upd_installed_utilities();
    char buf[64];
    return upd_installed_level(buf);
}

std::string available_level(const upd_component_job& job)
{
    if (job.kind == UPD_DOCS) return upd_available_docs();
    if (job.kind == UPD_UTILITIES) return upd_available_utilities(class_of(job).c_str());
    return upd_available_ado();
}

// The entries of a contents list newer than level, for this edition.
std::vector<upd_contents_entry> entries_of(const std::string& bytes, double level, bool url)
{
    std::vector<std::string> lines = net_text_lines(bytes, UPD_CONTENTS_LINE);
    std::vector<upd_contents_entry> out;
    size_t at = 0;
    upd_contents_entry e;
    while (upd_contents_next(lines, &at, level, url, &e)) out.push_back(e);
    return out;
}

// A contents list that names a file outside the component's directory is
// refused before anything of it is fetched.
int check_names(const std::vector<upd_contents_entry>& entries)
{
    for (const upd_contents_entry& e : entries) {
        for (const std::string* n : {&e.source, &e.target}) {
            if (upd_name_safe(*n)) continue;
            error_text("contents list names " + *n + ", which lies outside its directory; nothing installed\n");
            return 459;
        }
    }
    return 0;
}

// Removes the private extraction directory with whatever an archive put
// into it; links are removed, never followed.
void remove_private_tree(const std::string& dir)
{
    plat_dir* d = plat_dir_open(dir.c_str());
    if (!d) return;
    std::string name;
    int kind;
    while (plat_dir_next(d, &name, &kind)) {
        if (name == "." || name == "..") continue;
        const std::string path = net_join(dir, name);
        if (kind == PLAT_ENTRY_DIR && !plat_is_link(path.c_str())) remove_private_tree(path);
        else plat_unlink(path.c_str());
    }
    plat_dir_close(d);
    plat_rmdir(dir.c_str());
}

// A private extraction directory under the temporary directory.
std::string make_extraction_dir()
{
    std::string prefix = net_join(file_temp_dir(), "QVUP_");
    return plat_make_private_dir(prefix);
}

// Extracts every entry of an archive (or the one named) into dir.
int extract(const std::string& archive, const std::string& dir, const char* entry, bool detail)
{
    const std::string cwd = plat_getcwd();
    if (plat_chdir(dir.c_str()) != 0) return file_msg_rc(dir.c_str(), 601);
    gui_show_working_dir(dir.c_str());
    int rc = upd_extract_archive(archive, entry, detail);
    plat_chdir(cwd.c_str());
    gui_show_working_dir(cwd.c_str());
    if (rc) {
        error_text("error extracting contents from " + archive + "\n");
        return rc < 0 ? 691 : rc;
    }
    return 0;
}

// Writes bytes in place of any file under path, under a temporary name
// renamed into place when whole, so a failure keeps the earlier file: true,
// or false after the message. A mode other than -1 is the new file's.
bool write_whole(const std::string& path, const std::string& bytes, int mode = -1)
{
    replace_file rf;
    if (file_replace_open(&rf, path.c_str(), FILE_REPLACE_QUIET)) return false;
    if (mode >= 0) rf.mode = mode;
    if (plat_write_full(rf.fd, bytes.data(), bytes.size()) != bytes.size()) {
        file_replace_fail(&rf);
        return false;
    }
    return file_replace_commit(&rf) == 0;
}

// Copies a fetched file into the download area: text kinds with their line
// ends made LF, others byte for byte.
int copy_into_area(const std::string& from, const std::string& to)
{
    if (path_is_text_kind(to.c_str())) return file_copytextfile(from.c_str(), to.c_str());
    plat_unlink(to.c_str());
    return file_copy_url(from.c_str(), to.c_str(), fo_quiet | fo_nochecksum);
}

bool write_area_level(const std::string& area, const std::string& level)
{
    if (upd_write_level(net_join(area, "update"), level)) return true;
    error_text("failed to write date-tracking file\n");
    return false;
}

int download(const upd_component_job& job, double inst_day, const std::string& avail)
{
    const component_desc& d = k_components[job.kind];
    const std::string area = upd_component_area(job.kind, job.tmp_root);
    const bool url = path_is_url(g_upd.location.c_str());
    if (upd_date_value(upd_read_level(net_join(area, "update"))) >= upd_date_value(avail)) {
        if (job.detail) text(std::string(d.files) + " previously downloaded\n\n");
        return 0;
    }
    if (!job.detail) {
        upd_print_padded((std::string("downloading ") + d.files + " ...").c_str());
        out_flush_if_visible();
    }
    upd_rmdir_tree(area);
    int rc = upd_dir_ensure(job.tmp_root);
    if (!rc) rc = upd_dir_ensure(area);
    if (rc) return rc;

    // The list comes first: its names are checked before anything else is
    // fetched.
    std::string source = site_source(job);
    char list_copy[FILE_NAME_BYTES];
    file_new_tempfile(list_copy, sizeof list_copy);
    rc = upd_fetch_verified(net_join(source, "contents"), list_copy, false);
    std::string list;
    if (!rc && !read_file(list_copy, &list)) rc = 9610;
    file_erase(list_copy);
    if (rc) return rc;
    if ((rc = check_names(entries_of(list, 0, url))) != 0) return rc;
    if (job.detail) text(std::string("downloading ") + d.files + " to temporary area\n");

    const std::string xdir = make_extraction_dir();
    if (xdir.empty()) {
        error_text("could not create a private directory in " + std::string(file_temp_dir()) + "\n");
        return 603;
    }
    // A whole-set archive, when the site has one, replaces the single files.
    bool from_archive = false;
    if (d.archive) {
        std::string level = avail;
        level.erase(std::remove(level.begin(), level.end(), ' '), level.end());
        if (net_join(source, d.archive).size() >= ARCHIVE_PATH_MAX) {
            remove_private_tree(xdir);
            return rc_message(691);
        }
        const std::string name = d.archive + level + ".zip";
        const std::string src = net_join(source, name);
        const std::string copy = net_join(xdir, name);
        // An archive that cannot be copied is no error: the files are then
        // fetched one by one, without a message. One that was copied must
        // verify and extract.
        if (file_copy_url(src.c_str(), copy.c_str(), fo_quiet | fo_nochecksum) == 0) {
            rc = url ? net_verify_download(copy, src) : 0;
            if (!rc) rc = extract(copy, xdir, nullptr, job.detail);
            file_erase(copy.c_str());
            if (rc) {
                remove_private_tree(xdir);
                return rc;
            }
            from_archive = true;
            gui_poll();
        } else {
            file_erase(copy.c_str());
        }
    }
    // Names taken from the archive are file names, not parts of a URL.
    const std::vector<upd_contents_entry> entries = entries_of(list, inst_day, url && !from_archive);

    // Each file into a temporary copy, then into the area.
    std::vector<std::string> copies;
    // Zipped documentation files: fetched first, taken out of their
    // archives after the last fetch.
    struct zipped_doc {
        size_t k;             // the entry's temporary copy
        std::string archive;  // the fetched archive
        std::string member;   // the entry it holds
    };
    std::vector<zipped_doc> zipped_docs;
    auto drop_copies = [&copies, &zipped_docs]() {
        for (const std::string& c : copies) file_erase(c.c_str());
        for (const zipped_doc& z : zipped_docs) file_erase(z.archive.c_str());
    };
    for (const upd_contents_entry& e : entries) {
        if (job.detail) {
            out_msg_class = OUT_TEXT;
            out_qmrkf("    downloading {hilite:%s}\n", e.source.c_str());
            out_flush_if_visible();
        }
        char tmp[FILE_NAME_BYTES];
        file_new_tempfile(tmp, sizeof tmp);
        copies.push_back(tmp);
        if (from_archive) {
            rc = file_copy_url(net_join(xdir, e.source).c_str(), tmp, 0);
        } else if (job.kind == UPD_DOCS) {
            // A documentation file may come zipped as SOURCE.zip.
            const std::string zipped = net_join(source, e.source + ".zip");
            const bool is_zip = url ? file_url_info(zipped.c_str(), nullptr, 1) == 0 : plat_is_file(zipped.c_str());
            if (is_zip) {
                // Numbered, so that archives of files of the same name do not meet.
                const size_t k = copies.size() - 1;
                const std::string acopy = net_join(xdir, std::to_string(k) + "_" + last_component(e.source) + ".zip");
                rc = upd_fetch_verified(zipped, acopy, false);
                zipped_docs.push_back({k, acopy, last_component(e.target)});
            } else {
                rc = upd_fetch_verified(net_join(source, e.source), tmp, false);
            }
        } else {
            rc = upd_fetch_verified(net_join(source, e.source), tmp, false);
        }
        if (rc) {
            drop_copies();
            remove_private_tree(xdir);
            return rc;
        }
        gui_poll();
    }
    if (job.kind == UPD_DOCS && job.detail) text("    extracting files\n");
    for (const zipped_doc& z : zipped_docs) {
        rc = extract(z.archive, xdir, z.member.c_str(), job.detail);
        file_erase(z.archive.c_str());
        const std::string taken = net_join(xdir, z.member);
        if (!rc) rc = file_copy_url(taken.c_str(), copies[z.k].c_str(), 0);
        file_erase(taken.c_str());
        if (rc) {
            drop_copies();
            remove_private_tree(xdir);
            return rc;
        }
    }
    zipped_docs.clear();
    if (job.detail) text("    examining files\n");
    for (size_t k = 0; k < entries.size() && !rc; k++)
        rc = copy_into_area(copies[k], net_join(area, last_component(entries[k].target)));
    drop_copies();
    remove_private_tree(xdir);
    if (rc) return rc;
    if (!entries.empty()) {
        // The list and the level mark the download complete; the level last.
        if (!write_whole(net_join(area, ".contents"), list, PLAT_MODE_PRIVATE) || !write_area_level(area, avail)) return 603;
    }
    if (job.detail) text(std::string(d.files) + " successfully downloaded\n\n");
    else text("complete\n");
    return 0;
}

}  // namespace

std::string upd_component_area(int kind, const std::string& tmp_root)
{
    return net_join(tmp_root, k_components[kind].area);
}

std::string upd_component_target(int kind)
{
    if (kind == UPD_ADO) {
        const char* u = path_sysdir_get("UPDATES");
        return u ? u : "";
    }
    const char* orvex = path_sysdir_get("ORVEX");
    return net_join(orvex ? orvex : "", kind == UPD_DOCS ? "docs" : "utilities");
}

void upd_print_padded(const char* t)
{
    char buf[128];
    snprintf(buf, sizeof buf, "%-*s", (int)UPD_PAD, t);
    text(buf);
}

void upd_rmdir_tree(const std::string& dir)
{
    plat_dir* d = plat_dir_open(dir.c_str());
    if (!d) return;
    std::string name;
    int kind;
    while (plat_dir_next(d, &name, &kind)) {
        if (name == "." || name == "..") continue;
        if (kind == PLAT_ENTRY_FILE || plat_is_link(net_join(dir, name).c_str()))
            plat_unlink(net_join(dir, name).c_str());
    }
    plat_dir_close(d);
    plat_rmdir(dir.c_str());
}

int upd_dir_ensure(const std::string& dir)
{
    if (path_dir_writable(dir.c_str(), 0) == 0) return 0;
    file_mkdir(dir.c_str(), 0);
    return path_dir_writable(dir.c_str(), 1);
}

bool upd_write_level(const std::string& path, const std::string& level)
{
    return write_whole(path, level + "\r\n");
}

bool upd_name_safe(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '~' || name.find('\\') != std::string::npos) return false;
    size_t at = 0;
    while (at <= name.size()) {
        size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        if (name.compare(at, end - at, "..") == 0 && end - at == 2) return false;
        at = end + 1;
    }
    return true;
}

int upd_extract_archive(const std::string& archive, const char* entry, bool detail)
{
    // Only the detailed form lists the entries; a refused entry is always named.
    const uint8_t threshold = out_threshold;
    if (!detail && out_threshold < OUT_ERROR) out_threshold = OUT_ERROR;
    zip_job job;
    int rc = zip_job_init(&job);
    if (!rc) rc = zip_set_name(&job, archive.c_str());
    if (!rc) rc = zip_open_archive(&job, 0, entry);
    zip_job_free(&job);
    out_threshold = threshold;
    return rc;
}

int upd_fetch_verified(const std::string& src, const std::string& dst, bool quiet)
{
    plat_unlink(dst.c_str());
    if (!path_is_url(src.c_str()))
        return file_copy_url_checked(src.c_str(), dst.c_str(), quiet ? fo_quiet : 0);
    int rc = file_copy_url(src.c_str(), dst.c_str(), fo_nochecksum | (quiet ? fo_quiet : 0));
    if (rc) return rc;
    rc = net_verify_download(dst, src);
    if (rc) file_erase(dst.c_str());
    return rc;
}

void upd_remove_tmp(const std::string& tmp_root)
{
    for (const component_desc& d : k_components) upd_rmdir_tree(net_join(tmp_root, d.area));
    upd_rmdir_tree(net_join(tmp_root, "bins"));
    plat_rmdir(tmp_root.c_str());
}

int upd_component_check(const upd_component_job& job, bool check_only, bool* needed)
{
    const component_desc& d = k_components[job.kind];
    *needed = false;
    int rc = contact_update_site(job.site, !job.detail);
    if (rc) return rc;
    if (!check_only && job.detail) text(std::string("checking ") + d.files + "\n");
    double inst = job.force ? 1 : upd_date_value(installed_level(job.kind));
    if (job.kind == UPD_ADO && inst <= 0) {
        out_newline();
        for (const char* line : k_no_ado_level) text(std::string(line) + "\n");
        return file_msg_rc(nullptr, 601);
    }
    const std::string avail = available_level(job);
    if (inst >= upd_date_value(avail)) {
        if (!check_only && job.detail) text(std::string(d.files) + " are already up to date\n\n");
        return 0;
    }
    *needed = true;
    if (check_only) return 0;
    if ((rc = path_lock_dir(job.target.c_str(), 1)) != 0) return rc;
    rc = download(job, inst, avail);
    path_unlock_dir(job.target.c_str());
    return rc;
}

int upd_component_install(const upd_component_job& job)
{
    const component_desc& d = k_components[job.kind];
    const std::string area = upd_component_area(job.kind, job.tmp_root);
    const double level = job.force ? 1 : upd_date_value(installed_level(job.kind));
    const std::string downloaded = upd_read_level(net_join(area, "update"));
    if (upd_date_value(downloaded) <= 0) return 0;
    if (job.detail) text(std::string("installing ") + d.files + "\n");
    else upd_print_padded((std::string("installing ") + d.files + " ...").c_str());
    out_flush_if_visible();
    gui_poll();
    if (g_net_hooks.upd_discard_state) g_net_hooks.upd_discard_state();
    if (job.detail) text("    verifying " + job.target + " is writeable\n");
    int rc = upd_dir_ensure(job.target);
    if (rc) return rc;
    if (job.lettered) {
        std::vector<std::string> subs = {"style", "_"};
        for (char c = 'a'; c <= 'z'; c++) subs.push_back(std::string(1, c));
        for (char c = '0'; c <= '9'; c++) subs.push_back(std::string(1, c));
        for (const std::string& s : subs)
            if ((rc = upd_dir_ensure(net_join(job.target, s))) != 0) return rc;
    }
    if (job.detail) text(std::string("    copying ") + d.files + " to " + job.target + "\n");
    std::string list;
    if (!read_file(net_join(area, ".contents"), &list)) return 9610;
    const std::vector<upd_contents_entry> entries = entries_of(list, level, false);
    if ((rc = check_names(entries)) != 0) return rc;
    if (job.kind == UPD_DOCS) {
        // A document another program holds open is not replaced under it.
        for (const upd_contents_entry& e : entries) {
            const std::string dst = net_join(job.target, last_component(e.target));
            if (!plat_file_write_locked(dst.c_str())) continue;
            out_newline();
            out_msg_class = OUT_TEXT;
            out_qmrkf("{error:%s is locked.}", dst.c_str());
            out_print_qmrk("{p}Perhaps the file is open in a PDF viewer on your system.  Resolve the problem and "
                           "update again.{p_end}\n");
            return 608;
        }
    }
    for (const upd_contents_entry& e : entries) {
        const std::string name = last_component(e.target);
        std::string dir = job.target;
        if (job.lettered) {
            char sub[16];
            path_letter_subdir(name.c_str(), sub);
            const unsigned char c = (unsigned char)sub[0];
            if (sub[1] || c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) dir = net_join(dir, sub);
        }
        const std::string dst = net_join(dir, name);
        // The installed file is replaced only by a whole copy.
        rc = file_copy_url_checked(net_join(area, name).c_str(), dst.c_str(), fo_nochecksum | fo_replace | fo_quiet);
        if (rc) return rc;
        // Installed files serve every user of the installation, as the
        // shipped ones do; utilities are programs.
        plat_chmod(dst.c_str(), job.kind == UPD_UTILITIES ? MODE_PROGRAM : MODE_INSTALLED);
        if (dir != job.target) plat_unlink(net_join(job.target, name).c_str());
        gui_poll();
    }
    if (job.detail) text("    setting last date updated\n");
    if (!upd_write_level(net_join(job.target, "update"), downloaded)) {
        if (!job.detail) text("error\n");
        error_text(std::string(d.installed) + " installed but could not rewrite date-tracking file\n");
        return 603;
    }
    if (job.detail) text(std::string(d.files) + " successfully installed.\n\n");
    else text("complete\n");
    out_flush_if_visible();
    upd_rmdir_tree(area);
    return 0;
}
