// The built-in classes of the dialog engine (d_*), declared on first use
// instead of being read from class files, with their native member programs.
#pragma once

// Registers the dialog classes with the class system (once, at kernel open).
void dlg_register_classes();
