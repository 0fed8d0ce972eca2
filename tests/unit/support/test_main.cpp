// The unit tests' main: the console is the front end and the kernel is
// opened, as in the program; each fixture then sets up what it tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "gui/console/console.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/settings/settings.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Preferences go to a folder of this run's own, so that tests running
    // side by side, or the preferences of the person running them, never
    // see each other's.
    char config[] = "/tmp/orvex-unit-XXXXXX";
    if (!mkdtemp(config)) return 1;
    setenv("XDG_CONFIG_HOME", config, 1);
    console_install();
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    if (int stage = kern_open(&opts)) {
        fprintf(stderr, "kern_open failed at stage %d\n", stage);
        return 1;
    }
    int rc = RUN_ALL_TESTS();
    kern_close();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
    return rc;
}
