// The .dta dataset file: writer, readers and the guarded entry points.
#pragma once

// Writes the current dataset to path (".dta" already added, path absolute):
// replace allows overwriting; label writes value labels (orphans also those
// no variable uses); oldformat writes release 113; all keeps the
// estimation-sample marker. 0 or a return code after its message.
int dta_save_guarded(const char* path, int replace, int label, int orphans, int oldformat, int all);
// Loads the whole file path into memory (clear: changed data may be lost;
// label: read value labels; ifin: an if condition or in range of the parse
// context applies). 0 or a return code after its message.
int dta_restore_guarded(const char* path, int clear, int label, int ifin);
