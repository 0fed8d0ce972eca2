// The graph commands' answers to the graph renderer's and the output commands'
// hooks.
#pragma once

void gr_cmd_register_hooks();
