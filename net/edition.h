// The names of this edition of the program that downloads and updates depend
// on: the platform words of package files and contents lists, the executable
// and its update archive, the release and the executable's own level.
// Changed here only.
#pragma once

static const char NET_PLATFORM_GENERIC[] = "LINUX";   // generic class (package g/G lines)
static const char NET_PLATFORM_CLASS[] = "linux_xq";  // edition class
static const char NET_EXE_NAME[] = "orvex";           // the executable's file name
static const char NET_EXE_ARCHIVE[] = "orvex.zip";    // update archive of the executable
static const char NET_EXE_ARCHIVED[] = "orvex.bin";   // the executable inside that archive
static const char NET_EXE_BACKUP1[] = "orvex_old";    // the executable before the last update
static const char NET_EXE_BACKUP2[] = "orvex_old2";   // the one before that
static const int NET_RELEASE = 1210;                  // release 12.1 times 100
static const char NET_RELEASE_TEXT[] = "12.1";        // the release as users read it
static const char NET_EXE_LEVEL[] = "18 Dec 2012";    // update level of the running executable
