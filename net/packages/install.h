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
// Verifies a copy fetched from a URL against the checksum file beside it.
// A checksum file that is there and does not vouch for the copy refuses it
// whatever `set checksum` says (639, or 616 and 692 for one that cannot be
// read as such); a missing one refuses it only while `set checksum` is on
// (692 after "I/O error on read"), since a site that publishes no checksum
// files would otherwise offer nothing that can be installed. A refusal also
// prints "<url> not copied". 0 or the return code.
int net_verify_download(const std::string& copy, const std::string& url);
