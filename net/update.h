// Update level of the installed program.
#pragma once

// Writes the installed update level as a date text, or "(none)".
char* upd_installed_level(char* buf);
