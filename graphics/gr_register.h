// The graph layer's answers to the hooks of the floors below it.
#pragma once

void gr_register_hooks();
