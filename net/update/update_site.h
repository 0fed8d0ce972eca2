// Update sites: the index "orvex.upd" that points to this release's update
// location, the level files that date each component (ado files,
// documentation, utilities, executable), the contents lists, and the state
// that remembers the current site while the program runs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

enum {
    UPD_SITE_MAX = 127,      // longest site text
    UPD_INDEX_LINE = 128,    // index lines are read up to this
    UPD_LEVEL_BYTES = 80,    // bytes of a level file that are read
    UPD_LEVEL_MAX = 20,      // a level text is shorter than this
    UPD_CONTENTS_LINE = 80,  // contents lines are read up to this
    UPD_REPLY_BYTES = 512    // bytes of a site query's reply that are read
};

// The update site in use.
struct upd_state {
    std::string site;      // current update site ("" until set: the "update" address of the preferences)
    std::string location;  // this release's update location, "" until a site was contacted
    bool contacted = false;  // a site was accepted
};
extern upd_state g_upd;

// The current update site: the one contacted or set, else the preferences'
// "update" address; "" when there is none.
std::string upd_current_site();
// Resolves a site text (ORVEX, a leading double quote, a relative path):
// 0, or 198 after its message when the result has 128 characters or more.
int upd_resolve_site(const std::string& text, std::string* site);
// Reads an index's lines for this release: 0 with the location field, 696
// for OFF (when off_counts), 610 when no line matches.
int upd_parse_index(const std::string& bytes, bool off_counts, std::string* field);
// Reads the index of a site and makes it the current site and location:
// 0 or a return code (messages unless quiet).
int contact_update_site(const std::string& site, bool quiet);
// A level text from a level file's first bytes; "(none)" for none.
std::string upd_level_text(const std::string& bytes);
// The level of a level file (a path or URL): "(none)" when it cannot be read.
std::string upd_read_level(const std::string& path);
// A level's day number; 0 when it does not convert.
double upd_date_value(const std::string& level);
// Today as "DD Mon CCYY".
std::string upd_today();
// Installed levels: documentation and utilities (ORVEX/docs, ORVEX/utilities).
std::string upd_installed_docs(std::string* dir = nullptr);
std::string upd_installed_utilities(std::string* dir = nullptr);
// Available levels under the current location; each is kept as its source
// date in the preferences ("set_w") when it differs from the stored one.
std::string upd_available_ado();
std::string upd_available_docs();
std::string upd_available_utilities(const char* cls);
std::string upd_available_exe(const char* cls);
// A preference of the section "set_w" ("(none)" or "" defaults as given).
std::string upd_pref(const char* key, const char* dflt);
void upd_pref_set(const char* key, const std::string& value);
// One entry of a contents list.
struct upd_contents_entry {
    std::string level;   // the level at which the file last changed
    std::string source;  // its name under the component's directory
    std::string target;  // the name it is installed under
};
// The next entry of a contents list (lines from *at on) newer than level
// for this edition: true with it, false at the end. In a URL location "#"
// in a source name becomes "%23".
bool upd_contents_next(const std::vector<std::string>& lines, size_t* at, double level, bool url,
                       upd_contents_entry* e);
