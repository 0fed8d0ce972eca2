// The version in force: held as version times 100 (1210 by default). The
// `version` command and its prefix form set it for the running frame.
#pragma once

#include <cstdint>

enum {
    VERSION_DEFAULT = 1210,  // this release, 12.1
    VERSION_MIN = 100,       // the oldest version that can be set
    VERSION_MODERN = 800,    // modern rules (missing values, block forms) from here on
    VERSION_TMPFILES = 310,  // frames erase their temporary files from here on
    VERSION_RC_TOO_NEW = 9   // code of a version this release cannot run
};

extern int kern_version;          // version in force, times 100
extern uint8_t kern_modern_missing;  // 1: version 8 rules for missing values apply

// Writes a version number as `version` prints it (12.1, 9.25, 8.0) into buf (16 bytes).
char* version_text(int v, char* buf);
// Reads a version number text (8, 10, 7.0, 12.1, 9.25) into *v: 0, or 198.
int version_parse(const char* text, int* v);
