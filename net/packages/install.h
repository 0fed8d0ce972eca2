// Package installation: net install puts a package's installable files into
// the ado directory and records it in the tracking file; net get copies its
// ancillary files into the other directory.
#pragma once

#include <string>

// What an installation takes.
struct net_install_opts {
    bool get = false;      // net get (ancillary files) instead of net install
    bool all = false;      // both kinds of files
    bool replace = false;  // existing files that differ are replaced
    bool force = false;    // every existing file counts as different
    bool viewer = false;   // the output goes to the Viewer
};

// Installs or gets package `name` (".pkg" already appended) of `site`:
// 0 or a return code after its message. Files are fetched into temporary
// files first; each is put in place through a temporary name beside its
// destination, and a failure removes what was placed, restores what was
// replaced and leaves the tracking file as it was.
int net_install(const std::string& site, const std::string& name, const net_install_opts& o);
// True for the file kinds that are code (.ado .class .dlg .idlg .mnu .vima
// .vlib .vo .plugin .do): fetched from a URL they are installed only when
// their checksum file verifies.
bool net_is_code_kind(const std::string& name);
// Verifies a copy of a URL that is about to be installed as code: 0, or 639
// after "<url> not copied" and the reason (a missing checksum file included).
int net_verify_code(const std::string& copy, const std::string& url);
