// The orvex program: installs the console front end and hands the command
// line to the interpreter.
#include "gui/shell/automation_server.h"
#include "gui/shell/console/console.h"
#include "kernel/interp/kernel.h"

int main(int argc, char** argv)
{
    console_install();
    // Started by an automation client: serve its connection, or end with 1 without one.
    if (auto_start(&argc, argv) < 0) return 1;
    return kern_main(argc, argv);
}
