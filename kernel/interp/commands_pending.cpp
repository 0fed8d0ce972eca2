// Handlers of the command interpreter that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/interp/commands.h"





