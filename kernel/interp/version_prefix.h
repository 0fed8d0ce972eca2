// The `version` command and its prefix form (the version in force itself is
// kernel/base/version.h).
#pragma once

#include "kernel/base/version.h"

// Runs the command after the colon under version v with the modern flag.
int version_run(int v, int modern);

int cmd_version(int arg);
