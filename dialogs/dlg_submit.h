// Running and submitting dialog commands: the submission wrapper that runs a
// dialog program with the interpreter's tokenizer kept intact and reports a
// required field left empty, and the program's orvex statement, which runs
// the command assembled so far visibly, hidden at once or hidden through the
// type-ahead ring.
#pragma once

#include <cstddef>

#include "classes/cls_node.h"
#include "dialogs/dlg_program.h"

// Runs program (an array of lines) of resource into cmd (capacity cap),
// stopping at the first failing statement when stop is set; errname
// (DLG_PROG_NAME bytes) receives the name of the object that caused an
// error, and report shows the required-field message for code 101. The
// program's code.
int dlg_submit_command(char* cmd, int cap, cls_node* program, cls_node* resource, int stop,
                       char* errname, int report);
// The orvex statement, the tokenizer after its word: 0 or a code.
int dlg_prog_orvex(dlg_prog_ctx* ctx);
// The text of the required-field box for the object errname of resource into
// out (cap bytes); box_disabled: the box's window is disabled, so the text
// names the box first.
void dlg_required_text(cls_node* resource, const char* errname, bool box_disabled, char* out,
                       size_t cap);
// True while the Graph Editor or SEM Builder debug level is 3 or 4: hidden
// commands are then shown as typed ones.
bool dlg_editors_echo();
// The Graph Editor (sem 0) or SEM Builder (sem 1) debug level, 0 to 4.
int dlg_editor_debug_level(int sem);
