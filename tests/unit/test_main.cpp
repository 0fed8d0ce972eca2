// The unit tests' main: the console is the front end and the kernel is
// opened, as in the program; each fixture then sets up what it tests.
#include <gtest/gtest.h>

#include <cstdio>

#include "gui/console/console.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/settings.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    console_install();
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    if (int stage = kern_open(&opts)) {
        fprintf(stderr, "kern_open failed at stage %d\n", stage);
        return 1;
    }
    int rc = RUN_ALL_TESTS();
    kern_close();
    return rc;
}
