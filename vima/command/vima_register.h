// The vima command's answers to the hooks of the floors below it.
#pragma once

void vima_register_hooks();
