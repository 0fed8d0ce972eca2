// The dialog engine's answers to the class system's hooks.
#pragma once

void dlg_register_hooks();
