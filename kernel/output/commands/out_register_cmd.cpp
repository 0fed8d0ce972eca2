// The display command runs the macro module's display directives.
#include "kernel/output/commands/out_register_cmd.h"

#include "kernel/lang/lang_hooks.h"
#include "kernel/output/commands/display_cmd.h"

void out_cmd_register_hooks()
{
    g_lang_hooks.macro_display_run = display_run;
}
