// The `debug` command: diagnostic sections about the kernel for developers.
//
//   debug [section | all | class [, top summary type(#)]]
#pragma once

// The class-system memory summary (section class): 0 or a return code. Set
// by the class system; null: the section shows its heading only.
extern int (*debug_class_summary)(int top, int summary, int type);
