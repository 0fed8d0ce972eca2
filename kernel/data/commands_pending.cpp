// Handlers of the dataset store and the data commands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/data/commands.h"


