// The version in force.
#include "kernel/interp/version.h"

int kern_version = VERSION_DEFAULT;
