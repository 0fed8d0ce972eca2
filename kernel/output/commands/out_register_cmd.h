// The output commands' answers to the macro module's hooks.
#pragma once

void out_cmd_register_hooks();
