// The network layer's answers to the hooks of the output engine and the file
// services.
#pragma once

void net_register_hooks();
