// Defined programs: lookup by name and source.
#include "kernel/interp/programs.h"

#include <cstring>

#include "kernel/interp/nobj.h"

char prog_cur_source[33] = "";
const char* prog_running = nullptr;
void* prog_found = nullptr;
uint8_t prog_cur_class = 0;

void* prog_find(const char* name, int mode, const char* source)
{
    (void)source;
    prog_found = nobj_find(name, NK_PROGRAM, nullptr);
    if (!prog_found && mode == PROG_FIND_EITHER) prog_found = nobj_find(name, NK_PLUGIN, nullptr);
    return prog_found;
}

void prog_drop_autoloaded()
{
    // Programs record the ado-file that defined them; until programs can be
    // defined there is nothing loaded to drop.
}
