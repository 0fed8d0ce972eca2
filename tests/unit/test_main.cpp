// The unit tests' main: the console is the front end, as in the program.
#include <gtest/gtest.h>

#include "gui/shell/console/console.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    console_install();
    return RUN_ALL_TESTS();
}
