// The interpreter's answers to the hooks of every floor below it, and the
// built-in classes it registers at start-up.
#pragma once

void interp_register_hooks();
