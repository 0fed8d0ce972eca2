// Update level of the installed program.
#pragma once

// Writes the installed update level as a date text, or "(none)".
char* upd_installed_level(char* buf);
// The start-up note "New update available" (numbered by *counter) when the
// last seen available ado level is newer than the installed one; nothing in
// batch mode.
void upd_startup_note(bool batch, int* counter);
