// The system services' answers to the output engine's hooks.
#pragma once

void sys_register_hooks();
