// The orvex program: installs the console front end and hands the command
// line to the interpreter.
#include "gui/shell/console/console.h"
#include "kernel/interp/kernel.h"

int main(int argc, char** argv)
{
    console_install();
    return kern_main(argc, argv);
}
