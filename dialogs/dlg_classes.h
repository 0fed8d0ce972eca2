// The built-in classes of the dialog engine (d_*) and odbc__info, declared
// on first use instead of being read from class files.
#pragma once

// The class system's declaration hook: 0 when name is not a built-in class,
// -1 when it has been declared (now or before), or a return code.
int dlg_builtin_class_decl(const char* name);
