// Named scalars: numbers and strings kept under names.
#include "kernel/system/scalars.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

// A numeric scalar has value word 0; a string scalar its text length plus one.
static bool is_string_obj(void* obj, int value)
{
    return obj && value != 0;
}

bool res_scalar_exists(const char* name, bool* is_string)
{
    int value = 0;
    void* obj = nobj_find(name, NK_SCALAR, &value);
    if (!obj) return false;
    if (is_string) *is_string = is_string_obj(obj, value);
    return true;
}

static int scalar_not_found(int noisy, const char* name)
{
    if (!noisy) return RC_NOT_FOUND;
    char cut[NOBJ_NAME_MAX + 1];
    snprintf(cut, sizeof cut, "%s", name);
    out_msg_class = OUT_ERROR;
    out_print_text("scalar ");
    return rc_not_found(cut);
}

int res_scalar_get(int noisy, const char* name, double* out)
{
    int value = 0;
    void* obj = nobj_find(name, NK_SCALAR, &value);
    if (!obj) return scalar_not_found(noisy, name);
    if (value != 0) return noisy ? rc_message(109) : 109;
    memcpy(out, obj, sizeof *out);
    return 0;
}

int res_scalar_get_string(char* dest, int noisy, const char* name)
{
    dest[0] = '\0';
    int value = 0;
    void* obj = nobj_find(name, NK_SCALAR, &value);
    if (!obj) return scalar_not_found(noisy, name);
    if (value == 0) return noisy ? rc_message(109) : 109;
    memcpy(dest, obj, (size_t)value);
    return 0;
}

// Drops a matrix of the name with its row and column stripes.
static void drop_matrix_of_name(const char* name)
{
    void* m = nobj_find_quiet(name, NK_MATRIX);
    if (!m) return;
    nobj_free(m);
    stripe_delete(name, NK_MATRIX_ROWS);
    stripe_delete(name, NK_MATRIX_COLS);
}

// The numeric scalar last set: a loop that sets the same scalar on every
// pass finds it here while the named-object store's serial stands still.
struct set_memo {
    char name[NOBJ_NAME_MAX + 1];  // its name; empty: none
    void* obj;                     // its object
    uint64_t serial;               // nobj_serial() when it was found
};
static set_memo g_set_memo;

int res_scalar_set(const char* name, double value)
{
    set_memo& m = g_set_memo;
    bool same = m.name[0] && m.serial == nobj_serial() && nobj_head(m.obj)->value == 0;
    // Names are short: a byte loop settles them sooner than a library call.
    if (same) {
        int i = 0;
        while (m.name[i] && m.name[i] == name[i]) i++;
        same = m.name[i] == name[i];
    }
    if (same) {
        memcpy(m.obj, &value, sizeof value);
        return 0;
    }
    int word = 0;
    void* obj = nobj_find(name, NK_SCALAR, &word);
    if (obj && word == 0 && strlen(name) <= NOBJ_NAME_MAX) {
        memcpy(obj, &value, sizeof value);
        memcpy(m.name, name, strlen(name) + 1);
        m.obj = obj;
        m.serial = nobj_serial();
        return 0;
    }
    if (obj && word == 0) {
        memcpy(obj, &value, sizeof value);
        return 0;
    }
    if (obj) nobj_free(obj);
    else drop_matrix_of_name(name);
    return nobj_create_copy_untagged(name, NK_SCALAR, 0, (int)sizeof value, &value) ? 0 : RC_NO_MEMORY;
}

int res_scalar_set_string(const char* name, const char* text)
{
    int size = (int)strlen(text) + 1;
    int word = 0;
    void* obj = nobj_find(name, NK_SCALAR, &word);
    if (obj && word == size) {
        memcpy(obj, text, (size_t)size);
        return 0;
    }
    if (obj) nobj_free(obj);
    else drop_matrix_of_name(name);
    return nobj_create_copy_untagged(name, NK_SCALAR, size, size, text) ? 0 : RC_NO_MEMORY;
}
