// The Vima library's answers to the hooks of the system services and the machine.
#pragma once

void vlib_register_hooks();
