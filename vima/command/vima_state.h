// The vima command's state and its per-line driver: the command mode and
// input flags saved and restored around every `vima` command, the reading of
// block lines with the ": " and "> " prompts, the driver that compiles and
// runs the statements of one line one after the other, the kernel lines
// (`vima query`, `# set ...`) handed back to the interpreter, the skipping of
// a failed block through its `end`, and start-up and shut-down of the Vima
// run time.
#pragma once

#include <cstdint>

enum {
    VIMA_MODE_STATEMENT = 1,    // vima stmt
    VIMA_MODE_BLOCK = 2,        // vima (lines through `end`)
    VIMA_MODE_COLON = 3,        // vima: stmt
    VIMA_MODE_COLON_BLOCK = 4,  // vima: (lines through `end`, stops at the first failure)
    VIMA_PROMPT_BYTES = 12,     // prompt text with its NUL
    VIMA_SERIAL_START = 2,      // first statement serial
    VIMA_SERIAL_LIMIT = 2147483646   // the serial is renumbered on reaching this
};

// The command state beside g_vima (nesting, phase, serial of vm_regs.h).
struct vima_command_state {
    int32_t mode;                    // VIMA_MODE_* of the innermost command, 0 none
    uint8_t continuation;            // a statement may go on over further lines
    uint8_t in_block;                // a continuation line starting with `end` is an error
    int32_t error_code;              // code the error exit left for the running mode, 0 none
    char prompt[VIMA_PROMPT_BYTES];  // the prompt in force (". " at the top level)
};
extern vima_command_state g_vcmd;

// What one `vima` command (or one interpreter command run from Vima) saves
// and puts back.
struct vima_saved_state {
    int32_t nesting;                 // g_vima.nesting
    int32_t phase;                   // g_vima.phase
    int32_t mode;                    // g_vcmd.mode
    uint8_t continuation;            // g_vcmd.continuation
    uint8_t in_block;                // g_vcmd.in_block
    uint8_t strict;                  // the vimastrict setting
    uint8_t strict_cleared;          // vimastrict was turned off for an ado-file being loaded
    int32_t delimit;                 // the open do-file's delimiter mode
    char prompt[VIMA_PROMPT_BYTES];  // g_vcmd.prompt
};

// Thrown by vima_run_line when the compiler left through the error exit
// (a statement that needs more lines than it may read); the running mode
// catches it and ends with the code.
struct vima_jump {
    int code;  // the command error code (3000 or 612)
};

void vima_save_state(vima_saved_state* s);
// Puts the state back. The vimastrict setting goes back only when
// vima_clear_strict_for_ado turned it off: a `set vimastrict` run from Vima
// stays in force.
void vima_restore_state(const vima_saved_state* s);
// Turns vimastrict off while an ado-file is being loaded (code compiled for
// it is never strict), noting it in s.
void vima_clear_strict_for_ado(vima_saved_state* s);

// Compiles and runs the statements of the line (moved to the interpreter's
// line buffer first); a kernel line goes to vima_kernel_command. 0 or the
// first failing statement's code; with skip_rest_on_error the rest of the
// block is skipped after a failure, with close_banner the closing rule is
// printed then.
int vima_run_line(const char* line, int skip_rest_on_error, int close_banner);
// Whether the text after the command word of `vima text` names a subcommand
// (the word of the subcommand table followed by nothing, options or
// arguments) rather than starting a Vima statement.
bool vima_is_subcommand_text(const char* text);
// Runs a `vima <sub>`, `# <sub>` or `help` line as an interpreter command.
int vima_kernel_command(const char* line, int skip_first_token, int skip_rest_on_error,
                        int close_banner);
// The next line of a block with the prompt ": " (an empty line printed
// first when blank_line_first is set and input is typed): 0 for a line, 1
// when its first token is `end`, 2 at the end of input.
int vima_read_block_line(int blank_line_first);
// Reads and discards lines through the next `end` line; returns code.
int vima_skip_block(int code);
// The compiler's error exit: records code for the running mode, and at the
// end of input (612) prints its message. The mode leaves once the compiler
// has cleaned up.
void vima_eol_error(int code);
// Drops the compiler's scratch blocks and the pending line of this level.
void vima_drop_scratch();
// The Vima line reader behind g_vc_hooks.input_line.
int vima_input_line(int first_line, int line_break);

// Starts the statement serial again before it overflows: every run-time
// cache is cleared and autoloaded functions count as used longest ago.
void vima_renumber_serial();

// Start-up: the object store's pools, the library list from VIMALIB, the
// value stack, and the compiler's input and error-exit hooks. 0 always: a
// value stack that could not be had fails every statement later (9801).
int vima_init();
// Exit: frees the value stack.
void vima_shutdown();
