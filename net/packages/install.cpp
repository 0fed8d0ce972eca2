// net install and net get: download every selected file of a package into
// temporary files, check them against the files already installed, then put
// them in place and record the package.
#include "net/packages/install.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/fileutil.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/files/textfile.h"
#include "net/packages/package.h"
#include "net/packages/site.h"
#include "net/packages/tracking.h"
#include "platform/fs.h"
#include "vima/library/vlib_index.h"
#include "net/http/net_hooks.h"

namespace {

// Suffixes of the names a file has beside its destination while it is put
// in place: the new copy, and the file it replaces until the end.
const char NEW_SUFFIX[] = ".orvex-new";
const char OLD_SUFFIX[] = ".orvex-old";
// Installed files are the user's to write and anyone's to read, as other
// files of the ado tree.
const int INSTALLED_FILE_MODE = 0644;

// One selected file during an installation.
struct staged_file {
    const net_package_file* file;  // the package's file
    std::string name;              // its installed name: lower-case base name
    std::string temp;              // the downloaded copy
    std::string dest;              // where it goes
    bool skip = false;             // the destination exists and is the same
};

// A file put in place: enough to undo it.
struct placed_file {
    std::string dest;    // the file put in place
    std::string backup;  // the file it replaced, "" when there was none
};

std::string lower(std::string s)
{
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

std::string base_name(const std::string& s)
{
    size_t p = s.find_last_of("/:\\");
    return p == std::string::npos ? s : s.substr(p + 1);
}

bool has_extension(const std::string& name, const char* ext)
{
    size_t n = strlen(ext);
    return name.size() > n && lower(name.substr(name.size() - n)) == ext;
}

void rule()
{
    out_print_qmrk("{.-}\n");
}

// Erases the temporary copies when the installation ends, however it ends.
struct temp_cleanup {
    std::vector<staged_file>* files;
    ~temp_cleanup()
    {
        for (const staged_file& f : *files)
            if (!f.temp.empty()) file_erase(f.temp.c_str());
    }
};

// Fetches one file into a temporary copy: 0 or a return code after its message.
int download(const std::string& site, staged_file* s)
{
    const std::string& source = s->file->source.empty() ? s->file->name : s->file->source;
    const std::string location = net_join(site, source);
    char tmp[FILE_NAME_BYTES];
    file_new_tempfile(tmp, sizeof tmp);
    s->temp = tmp;
    int rc = file_copy_url(location.c_str(), tmp, fo_nochecksum);
    if (rc) {
        out_msg_class = OUT_ERROR;
        out_qmrkf("could not copy {hilite:%s}\n", location.c_str());
        return rc;
    }
    if (path_is_url(site.c_str()) && (rc = net_verify_download(tmp, location)) != 0) return rc;
    if (path_is_text_kind(s->name.c_str())) {
        char text[FILE_NAME_BYTES];
        file_new_tempfile(text, sizeof text);
        rc = file_copytextfile(tmp, text);
        file_erase(tmp);
        s->temp = text;
        if (rc) return rc;
    }
    return 0;
}

// Compares two files byte by byte: 0 same, 1 different, or minus a return code.
int compare_files(const std::string& a, const std::string& b)
{
    int fa = file_open(a.c_str(), fo_quiet | fo_nourl);
    if (fa < 0) return fa;
    int fb = file_open(b.c_str(), fo_quiet | fo_nourl);
    if (fb < 0) {
        file_close(fa);
        return fb;
    }
    char ba[FILE_COPY_PIECE], bb[FILE_COPY_PIECE];
    int result = 0;
    while (result == 0) {
        unsigned long na = plat_read_full(fa, ba, sizeof ba);
        unsigned long nb = plat_read_full(fb, bb, sizeof bb);
        if (na != nb || memcmp(ba, bb, na) != 0) result = 1;
        if (na < sizeof ba) break;
    }
    file_close(fa);
    file_close(fb);
    return result;
}

// Undoes the files put in place, newest first.
void roll_back(std::vector<placed_file>* placed)
{
    for (auto it = placed->rbegin(); it != placed->rend(); ++it) {
        plat_unlink(it->dest.c_str());
        if (!it->backup.empty()) plat_rename(it->backup.c_str(), it->dest.c_str());
    }
    placed->clear();
}

// Keeps the files put in place: the replaced ones are erased.
void commit(std::vector<placed_file>* placed)
{
    for (const placed_file& p : *placed)
        if (!p.backup.empty()) plat_unlink(p.backup.c_str());
    placed->clear();
}

// Puts a copy in place: it is copied whole to a name beside its destination
// and renamed over it, the old file renamed aside first. 0 or a return code.
int put_in_place(const staged_file& s, std::vector<placed_file>* placed)
{
    const std::string fresh = s.dest + NEW_SUFFIX;
    plat_unlink(fresh.c_str());
    int rc = file_copy_local(s.temp.c_str(), fresh.c_str(), 0);
    if (rc) {
        plat_unlink(fresh.c_str());
        return rc;
    }
    placed_file p{s.dest, ""};
    if (plat_is_file(s.dest.c_str())) {
        p.backup = s.dest + OLD_SUFFIX;
        plat_unlink(p.backup.c_str());
        if (plat_rename(s.dest.c_str(), p.backup.c_str()) != 0) {
            plat_unlink(fresh.c_str());
            return file_msg_rc(s.dest.c_str(), 608);
        }
    }
    if (plat_rename(fresh.c_str(), s.dest.c_str()) != 0) {
        plat_unlink(fresh.c_str());
        if (!p.backup.empty()) plat_rename(p.backup.c_str(), s.dest.c_str());
        return file_msg_rc(s.dest.c_str(), 603);
    }
    plat_chmod(s.dest.c_str(), INSTALLED_FILE_MODE);
    placed->push_back(p);
    return 0;
}

// Creates a directory when missing and checks that it can be written: 0 or a return code.
int ready_dir(const std::string& dir)
{
    if (!plat_is_dir(dir.c_str())) file_mkdir(dir.c_str(), 0);
    return path_dir_writable(dir.c_str(), 1);
}

int report_conflicts(const std::vector<staged_file>& files, const std::string& shown, const net_install_opts& o)
{
    bool any = false;
    for (const staged_file& s : files) {
        if (s.skip || !plat_is_file(s.dest.c_str())) continue;
        if (!any) {
            out_msg_class = OUT_TEXT;
            out_newline();
            out_print_text(o.replace ? "the following files will be replaced:\n"
                                     : "the following files already exist and are different:\n");
            any = true;
        }
        if (o.replace) {
            out_msg_class = OUT_TEXT;
            out_qmrkf("    {hilite:%s}\n", s.dest.c_str());
        } else if (o.viewer) {
            out_qmrkf("    {ado dir, find(\"%s\"):%s}\n", s.name.c_str(), s.dest.c_str());
        } else {
            out_msg_class = OUT_ERROR;
            out_print_text(("    " + s.dest + "\n").c_str());
        }
    }
    if (!any || o.replace) return 0;
    out_msg_class = OUT_ERROR;
    out_newline();
    out_print_text("no files installed or copied\n");
    if (o.viewer) {
        out_msg_class = OUT_TEXT;
        out_newline();
        out_print_text("Possible things to do:\n\n");
        out_print_qmrk("1.  {back:Forget it}\n");
        out_print_text("    (best choice if any of the above files were written by you and just\n");
        out_print_text("    happen to have the same name or you do not want the originals changed)\n\n");
        out_qmrkf("2.  {ado dir, find(\"%s\"):Look for an already-installed package of the same name}\n",
                  shown.c_str());
        out_print_text("    (which you might then choose to uninstall)\n\n");
        out_print_text("3.  Search installed packages for the duplicate file(s) by clicking\n");
        out_print_text("    on the file names above\n\n");
        out_qmrkf("4.  {net install %s, replace:Force installation replacing already-installed files}\n",
                  shown.c_str());
        out_print_text("    (if this is an update, this would be a safe choice; you will end\n");
        out_print_text("    up with the original and the update apparently installed, but it\n");
        out_print_text("    doesn't matter; you can even uninstall the original later)\n");
    }
    return 602;
}

// Puts the installable files in place and records the package: 0 or a return code.
int install_files(net_package* pkg, std::vector<staged_file>& files, const std::string& ado)
{
    int rc = path_lock_dir(ado.c_str(), 0);
    if (rc) return rc;
    // Break waits until the files and the tracking file agree again.
    const int break_allowed = kern_set_break_enabled(0);
    out_msg_class = OUT_TEXT;
    out_print_text(("installing into " + ado + "...\n").c_str());
    std::vector<placed_file> placed;
    bool library = false;
    for (const staged_file& s : files) {
        if (!s.file->installable || s.skip) continue;
        if ((rc = put_in_place(s, &placed)) != 0) break;
        if (has_extension(s.name, ".vlib")) library = true;
    }
    // The package is recorded only once every file is in place.
    if (!rc) rc = net_track_add(pkg, ado);
    if (rc) roll_back(&placed);
    else commit(&placed);
    if (library) vlib_build_index();
    path_unlock_dir(ado.c_str());
    if (!rc) {
        out_msg_class = OUT_TEXT;
        out_print_text("installation complete.\n");
    }
    kern_set_break_enabled(break_allowed);
    return rc;
}

int copy_ancillary(std::vector<staged_file>& files, const std::string& other)
{
    out_msg_class = OUT_TEXT;
    out_newline();
    out_qmrkf("copying into {hilite:%s}...\n", other.empty() ? "current directory" : other.c_str());
    std::vector<placed_file> placed;
    for (const staged_file& s : files) {
        if (s.file->installable) continue;
        out_msg_class = OUT_TEXT;
        if (s.skip) {
            out_qmrkf("      skipping {hilite:%s} (already exists and the same)\n", s.name.c_str());
            continue;
        }
        out_qmrkf("      copying  {hilite:%s}\n", s.name.c_str());
        int rc = put_in_place(s, &placed);
        if (rc) {
            roll_back(&placed);
            return rc;
        }
    }
    commit(&placed);
    out_msg_class = OUT_TEXT;
    out_print_text("ancillary files successfully copied.\n");
    return 0;
}

}  // namespace

int net_verify_download(const std::string& copy, const std::string& url)
{
    int rc = checksum_verify_file_strict(copy.c_str(), url.c_str());
    if (rc == CKSUM_NO_SUMFILE) {
        if (!g_file_set.checksum) return 0;
        file_msg_standard((url + ".sum").c_str(), "I/O error on read");
        rc = 692;
    }
    if (rc == 0) return 0;
    out_msg_class = OUT_ERROR;
    out_print_text((url + " not copied\n").c_str());
    return rc;
}

int net_install(const std::string& site_in, const std::string& name, const net_install_opts& o)
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    if (o.viewer) {
        out_newline();
        rule();
        out_qmrkf("{hilite:%s}\n", o.get ? "copying of ancillary files" : "package installation");
        rule();
        out_newline();
        out_qmrkf("package name:  {hilite:%s}\n", name.c_str());
    }
    int rc = net_load_site(site_in, false);
    if (rc) return rc;
    const std::string site = g_net.site;
    if (o.viewer) out_qmrkf("        from:  {hilite:%s}\n\n", site.c_str());
    net_package pkg;
    if ((rc = net_read_package(&pkg, site, name)) != 0) return rc;
    const std::string shown = pkg.file.size() > 4 && pkg.file.compare(pkg.file.size() - 4, 4, ".pkg") == 0
                                  ? pkg.file.substr(0, pkg.file.size() - 4)
                                  : pkg.file;

    std::vector<staged_file> files;
    for (const net_package_file& f : pkg.files) {
        bool wanted = o.all || (o.get ? !f.installable : f.installable);
        if (wanted) files.push_back(staged_file{&f, lower(base_name(f.name)), "", "", false});
    }
    out_msg_class = OUT_TEXT;
    if (files.empty()) {
        out_printf("nothing to %s\n", o.get ? "copy" : "install");
        out_msg_class = saved;
        return 0;
    }
    out_print_text(("checking " + shown + " consistency and verifying not already installed...\n").c_str());
    temp_cleanup cleanup{&files};

    const std::string ado = net_ado_dir();
    const std::string other = g_net.other_dir;
    for (staged_file& s : files) {
        // A name starting with "~" would install into a letter folder "~"
        // that the tracking file's check takes for the home directory, so
        // it could never be uninstalled: it is refused here.
        if (s.name.empty() || s.name == "." || s.name == ".." || s.name[0] == '~') {
            out_msg_class = OUT_ERROR;
            out_print_text(("invalid file name " + s.file->name + " in package\n").c_str());
            out_print_text("(no action taken)\n");
            return 198;
        }
        char letter[8];
        path_letter_subdir(s.name.c_str(), letter);
        s.dest = s.file->installable ? net_join(net_join(ado, letter), s.name)
                                     : (other.empty() ? s.name : net_join(other, s.name));
    }

    // Download: nothing is installed unless every file arrives whole.
    for (staged_file& s : files) {
        poll_step();
        if (g_break.pending) return g_break.pending;
        rc = download(site, &s);
        if (!rc && g_break.pending) rc = g_break.pending;
        if (rc) {
            out_msg_class = OUT_ERROR;
            out_print_text("(no action taken)\n");
            return rc;
        }
    }

    // Conflicts with files already there.
    for (staged_file& s : files) {
        if (!plat_is_file(s.dest.c_str()) || o.force) continue;
        int same = compare_files(s.dest, s.temp);
        if (same < 0) {
            file_msg_rc(s.dest.c_str(), -same);
            out_msg_class = OUT_ERROR;
            out_print_text("(no action taken)\n");
            return -same;
        }
        s.skip = same == 0;
    }
    net_install_opts eff = o;
    if (o.force) eff.replace = true;
    if ((rc = report_conflicts(files, shown, eff)) != 0) return rc;

    bool any_install = false, any_anc = false, all_skip = true;
    for (const staged_file& s : files) {
        (s.file->installable ? any_install : any_anc) = true;
        if (!s.skip) all_skip = false;
    }
    out_msg_class = OUT_TEXT;
    if (all_skip) {
        out_print_text("all files already exist and are up to date.\n");
        out_msg_class = saved;
        return 0;
    }
    if (any_install) {
        char parent[PATH_BYTES];
        path_split(nullptr, parent, ado.c_str());
        if (parent[0] && (rc = ready_dir(parent)) != 0) return rc;
        if ((rc = ready_dir(ado)) != 0) return rc;
        for (const staged_file& s : files) {
            if (!s.file->installable) continue;
            char letter[8];
            path_letter_subdir(s.name.c_str(), letter);
            if ((rc = ready_dir(net_join(ado, letter))) != 0) return rc;
        }
    }
    if (any_anc && (rc = path_dir_writable(other.empty() ? "." : other.c_str(), 1)) != 0) return rc;
    if (g_net_hooks.drop_ado_programs) g_net_hooks.drop_ado_programs();

    if (any_install) {
        // The tracking entry lists every installable file of the selection.
        net_package entry = pkg;
        entry.files.clear();
        for (const staged_file& s : files) {
            if (!s.file->installable) continue;
            char letter[8];
            path_letter_subdir(s.name.c_str(), letter);
            entry.files.push_back({std::string(letter) + "/" + s.name, "", 1, 0});
        }
        if ((rc = install_files(&entry, files, ado)) != 0) return rc;
    }
    if (any_anc && (rc = copy_ancillary(files, other)) != 0) return rc;
    if (o.viewer) rule();
    out_msg_class = saved;
    return 0;
}
