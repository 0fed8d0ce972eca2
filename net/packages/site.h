// Download sites: the current site and its index file "orvex.toc", loading
// and showing a site, and the directories packages are installed into.
#pragma once

#include <string>
#include <vector>

enum {
    SITE_LINE_MAX = 200,      // longest index line read
    SITE_DESC_MAX = 50,       // description lines kept
    SITE_ENTRIES_MAX = 500,   // directories, packages and places kept
    SITE_POOL_BYTES = 49999,  // room for every text of the index
    SITE_NAME_MAX = 498,      // longest site name
    SITE_PAD = 18,            // column past a name where its description starts
    SITE_REMEMBERED = 20      // sites the Viewer remembers
};

// One directory (0), package (1) or place (2) of a site index.
struct site_entry {
    int kind;               // 0 directory, 1 package, 2 place
    std::string name;       // package or place name; the path of a directory
    std::string path;       // the location of a place
    std::string desc;       // description
};

// The index of the current site.
struct site_index {
    int version = 1;                  // format version (1 without a "v" line)
    bool off = false;                 // the site is switched off
    std::vector<std::string> desc;    // description lines; the first is the title
    std::vector<site_entry> entries;  // in the order read
    int pool_used = 0;                // bytes of text held
};

// The state of the net command.
struct net_state {
    std::string site;       // the current site ("" until one is set)
    bool loaded = false;    // the current site's index is in `index`
    site_index index;       // index of the current site
    std::string ado_dir;    // installation directory set by `net set ado` ("" for PLUS)
    std::string other_dir;  // directory of ancillary files ("" for the current one)
    std::string remembered[SITE_REMEMBERED];  // sites the Viewer went through
    int remembered_index = -1;               // the current one, -1 when none
};
extern net_state g_net;

// Empties the state (tests).
void net_reset();
// Checks and completes a site name (codewords, absolute path or URL): 0 or 198.
int net_check_site_name(const char* word, std::string* site);
// Loads a site when it is not the loaded one and shows it when asked: 0 or
// a return code; a failed load leaves the previous site current.
int net_load_site(const std::string& site, bool show);
// Parses index lines into an index: 0, or 610 after its message.
int net_parse_index(const std::vector<std::string>& lines, site_index* index);
// Shows the current site.
int net_show_site();
// The directory a relative move leads to: 0 or 198 (cd "..", "." and paths).
int net_cd_target(const std::string& current, const std::string& path, std::string* target);
// The installation directory: `net set ado`, else PLUS.
std::string net_ado_dir();
// Puts the current site into the remembered list (the Viewer's history):
// a site other than the remembered current one advances the index.
void net_remember_site();
// Makes remembered site n - 2 current (n >= 2); n <= 0 is returned as it
// is and 1 does nothing. The new index + 2, or n.
int net_select_site(int n);
// "from" and the current site in double quotes.
std::string net_from_note();
// Shows a help file of the current site ("display remote help file"): 0,
// the fetch's code, 601 or the Break code.
int net_remote_help(const char* name);
// Shows a file: "name [, asis qmrk help adopath]": 0 or a return code.
int view_file(const char* request);
