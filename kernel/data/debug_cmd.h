// The `debug` command: diagnostic sections about the kernel for developers.
//
//   debug [section | all | class [, top summary type(#)]]
#pragma once

// ---- services of other subsystems that the sections print ----
// (weak stand-ins in debug_cmd_pending.cpp while those subsystems are not
// built: Vima holds no objects and the class system none either)

// The listing of all Vima objects and of the free lists (section vima).
void vm_dump_objects();
// The class-system memory summary (section class); 0 or a return code.
int cls_memory_summary(int top, int summary, int type);
