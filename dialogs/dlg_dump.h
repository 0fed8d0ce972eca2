// Readable dump of a parsed dialog resource, for dialog authors.
#pragma once

#include "dialogs/dlg_resource.h"

// Prints every record of the resource to the Results, field by field.
void dlg_dump_resource(const dlg_resource* res);
