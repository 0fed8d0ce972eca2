// The macro module's and the syntax parser's upward hooks, one table filled at
// start-up by the registrations of the subsystems that provide them
// (kern_wire_hooks()); each entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"

struct lang_hooks {
    // The display interpreter over the rest of g_tok's line, its output going into
    // out (the macro length limit): the extended macro function display. Return code.
    int (*macro_display_run)(char* out);  // set by the display command; null: refused (199)
    // The properties() text of the program name, which is loaded from the
    // ado-path first when it is not defined yet: 0 with *props pointing at the
    // text (empty for a built-in command), or a return code after its message
    // (111 when there is no such program).
    int (*macro_program_properties)(const char* name, const char** props);  // set by the
    // Values that macro references read from other subsystems, each set by its
    // subsystem; while one is null its references expand to nothing.
    // `.path': an object's value as text, or null when there is none.
    const char* (*macro_class_value)(const char* path);  // set by the class system; null: empty
    // gdi(), _gedi(), _sedi(): graph-window values into out (the macro length limit).
    void (*macro_gdi_value)(char* out, const char* args);   // set by graphics; null: empty
    void (*macro_gedi_value)(char* out, const char* args);  // set by graphics; null: empty
    void (*macro_sedi_value)(char* out, const char* args);  // set by graphics; null: empty
    // `: serset ...`: reads the rest of the function from ts and writes its value
    // into out (cap bytes); 0 or a return code after its message. Set by the
    // serset store; null: "no serset in use" (198).
    int (*macro_serset)(tok_state* ts, char* out, int cap);
    // 1 while the running program was called by `by` (either mode): syntax then
    // refuses an in range.
    int (*parse_by_prog_called)();  // set by the by prefix; null: no program runs under by
};

extern lang_hooks g_lang_hooks;  // the entries, null until the wiring fills them
extern const hook_table lang_hook_table;  // their names and kinds, for the census
