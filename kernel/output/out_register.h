// The output engine's answers to the hooks of the floors below it.
#pragma once

void out_register_hooks();
