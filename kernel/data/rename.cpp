// Renaming a variable: it takes a new name, and its variable label, its
// characteristics and the dataset's time-series settings that name it go
// along. The `rename` command reads its line in rename_cmd.cpp.
#include <cstring>

#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/changes.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"

namespace {

enum {
    TS_TEXT_MAX = 65  // characters of a time-series characteristic compared with the old name
};

// The time-series characteristics of _dta that hold a variable's name.
const char* const kTsChars[] = {"_TStvar", "_TSpanel"};

}  // namespace

static int rename_var(int v, const char* newname);

int var_rename(int v, const char* newname)
{
    // The proof variable added and dropped again is not told: only the rename.
    chg_pause();
    int rc = rename_var(v, newname);
    chg_resume();
    if (rc == 0 && chg_listeners) chg_note(CHG_VAR_RENAMED, v, v, 0, 0, newname);
    return rc;
}

static int rename_var(int v, const char* newname)
{
    dataset* ds = ds_current;
    char old[DS_NAME_BYTES];
    memcpy(old, ds->names[v - 1], DS_NAME_BYTES);

    // Adding a variable of the new name applies every naming rule; it is
    // removed again once the name is proved.
    int rc = var_add(newname, ST_BYTE);
    if (rc) return rc;
    const int proof = ds->k;
    ds_note_var_changed(v);
    ds_note_var_changed(proof);

    if (void* label = nobj_find_quiet(old, NK_VAR_LABEL)) nobj_rename(label, newname);
    while (void* ch = nobj_find_quiet(old, NK_CHAR)) nobj_rename(ch, newname);
    for (const char* name : kTsChars) {
        char text[TS_TEXT_MAX + 1];
        char_get(name, text, sizeof text, "_dta");
        if (strcmp(text, old) == 0) char_set("_dta", name, newname);
    }

    ds_set_k(ds, proof - 1);
    memset(ds->names[v - 1], 0, DS_NAME_BYTES);
    strncpy(ds->names[v - 1], newname, DS_NAME_BYTES - 1);
    return 0;
}
