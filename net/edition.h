// The names of this edition of the program that downloads depend on: the
// platform words of package files and contents lists. Changed here only.
#pragma once

static const char NET_PLATFORM_GENERIC[] = "LINUX";   // generic class (package g/G lines)
static const char NET_PLATFORM_CLASS[] = "linux_xq";  // edition class
