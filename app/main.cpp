// The orvex program: hands the command line to the interpreter.
#include "kernel/interp/kernel.h"

int main(int argc, char** argv)
{
    return kern_main(argc, argv);
}
