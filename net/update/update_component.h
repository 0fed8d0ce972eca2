// The three file-set components of an update (ado files, documentation,
// utilities): the check of installed against available levels, the download
// of the changed files into the component's area under ORVEX/.tmp, and the
// installation from there into place. Everything fetched from a URL update
// site is checked against its checksum file as net install checks a
// package's files (net_verify_download).
#pragma once

#include <string>
#include <vector>

enum {
    UPD_ADO = 0,        // ado files: UPDATES, lettered subdirectories
    UPD_DOCS = 1,       // documentation: ORVEX/docs, each file plain or zipped
    UPD_UTILITIES = 2,  // utilities of this edition: ORVEX/utilities
    UPD_PAD = 38        // progress lines are padded to this width
};

// What one component's check, download and installation are given.
struct upd_component_job {
    int kind = UPD_ADO;     // UPD_ADO, UPD_DOCS or UPD_UTILITIES
    bool detail = false;    // detailed progress messages
    std::string site;       // the update site (re-read by the check)
    std::string target;     // the directory the component is installed into
    std::string tmp_root;   // ORVEX/.tmp, the root of the download areas
    bool force = false;     // the installed level counts as day 1
    bool lettered = false;  // ado files go into letter subdirectories
    std::string cls;        // class directory of the utilities on the site; "": this edition's
};

// Checks the component's levels; unless check_only, downloads a newer level
// into its area with the target directory locked. *needed tells whether
// the available level is newer. 0 or a return code after its message.
int upd_component_check(const upd_component_job& job, bool check_only, bool* needed);
// Installs what the component's area holds into the target directory and
// writes the target's level file last: 0 or a return code.
int upd_component_install(const upd_component_job& job);
// The directory of a component's download area under the root.
std::string upd_component_area(int kind, const std::string& tmp_root);
// The target directory of a component: UPDATES, ORVEX/docs, ORVEX/utilities.
std::string upd_component_target(int kind);

// Erases every file directly in a directory and removes it.
void upd_rmdir_tree(const std::string& dir);
// Succeeds when the directory is writable, else creates it and tests again:
// 0 or 603 after the standard message.
int upd_dir_ensure(const std::string& dir);
// Writes a level file (the level and CR LF): true when written.
bool upd_write_level(const std::string& path, const std::string& level);
// True when a name of a contents list stays below its directory: not empty,
// not absolute, no ".." component.
bool upd_name_safe(const std::string& name);
// Fetches src (a path or URL) into dst. A copy from a URL is refused by a
// checksum file beside it that does not match, and while `set checksum` is
// on also when it has none ("<src> not copied"); a local copy follows set
// checksum.
// quiet: a failure of the copy itself prints nothing. 0 or a return code.
int upd_fetch_verified(const std::string& src, const std::string& dst, bool quiet);
// Extracts every entry of an archive (or the one named) into the current
// directory; the entries are listed only in detail mode, while a refused
// unsafe entry is always named. 0 or the zip layer's code.
int upd_extract_archive(const std::string& archive, const char* entry, bool detail);
// The four download areas and ORVEX/.tmp itself are removed.
void upd_remove_tmp(const std::string& tmp_root);
// Prints a progress text padded with blanks to UPD_PAD characters.
void upd_print_padded(const char* text);
