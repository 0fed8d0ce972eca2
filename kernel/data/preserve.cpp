// preserve and restore: one copy of the dataset in a temporary dataset file,
// brought back by `restore` or by the interpreter when the do-file or program
// that preserved ends. Beside the file a record (a named object of kind 16
// named by the preserve number) keeps what writing and reading the file
// change in passing: the changed mark, S_FN and S_FNDATE.
//
// The copy is never given up before it has been read back: a restore whose
// load fails keeps the file, the record and the active preserve, so that
// `restore` can be tried again; at the end of a program the copy then becomes
// a snapshot instead of being lost with the program's temporary files.
#include "kernel/data/preserve.h"

#include <cstdio>
#include <cstring>

#include "kernel/data/dataset.h"
#include "kernel/data/dta.h"
#include "kernel/data/vartab.h"
#include "kernel/base/changes.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/tempnames.h"

namespace {

enum {
    PRESERVE_KIND = NK_EST_PRESERVE,  // named-object kind of the preserve record
    LOAD_TRIES = 2
};

// Head of the preserve record; the value of S_FN follows it, NUL-terminated.
struct preserve_head {
    int32_t changed;                   // changed mark at preserve time
    uint8_t written;                   // the data were written to the file
    uint8_t written_copy;              // the same flag again
    char fndate[DSCOPY_STAMP_BYTES];   // S_FNDATE at preserve time
};
static_assert(sizeof(preserve_head) == 24, "the preserve record head is 24 bytes");

const char kLoadFailed[] =
    "unable to restore data due to insufficient memory; try {cmd:discard} first\n";

// The preserve's temporary file: the `tempfile` name that followed the preserve number.
void preserve_path(int32_t number, char* out, size_t size)
{
    file_tempfile_after(number, out, size);
    path_absolute(out);
}

// Copies record number into head and fn; false when it is missing.
bool record_read(int32_t number, preserve_head* head, char* fn)
{
    const char* obj = (const char*)dscopy_record_find(PRESERVE_KIND, number);
    if (!obj) return false;
    memcpy(head, obj, sizeof *head);
    head->fndate[DSCOPY_STAMP_BYTES - 1] = '\0';
    snprintf(fn, DSCOPY_FN_MAX + 1, "%s", obj + sizeof *head);
    return true;
}

void record_drop(int32_t number)
{
    nobj_free(dscopy_record_find(PRESERVE_KIND, number));
}

void print_error(const char* qmrk)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_set_class_color();
    out_print_qmrk(qmrk);
}

}  // namespace

// ---- shared with the snapshot file ----

void dscopy_read_origin(char* fn, char* fndate)
{
    ds_origin_get(DS_ORIGIN_FN, fn, DSCOPY_FN_MAX + 1);
    ds_origin_get(DS_ORIGIN_DATE, fndate, DSCOPY_STAMP_BYTES);
}

void dscopy_put_back(const char* fn, const char* fndate, int32_t changed)
{
    ds_origin_set(DS_ORIGIN_FN, fn);
    ds_origin_set(DS_ORIGIN_DATE, fndate);
    // The title keeps what fits of the file name.
    snprintf(ds_title_name, sizeof ds_title_name, "%.*s", (int)sizeof ds_title_name - 1, fn);
    ds_title_changed = 1;
    ds_change_counter = changed;
}

int dscopy_save(const char* path)
{
    const uint8_t saved = out_threshold;
    if (out_threshold < OUT_LEVEL_QUIET) out_threshold = OUT_LEVEL_QUIET;
    int rc = dta_save_guarded(path, 1, 1, 1, 0, 1);
    out_threshold = saved;
    return rc;
}

int dscopy_load(const char* path)
{
    const uint8_t saved = out_threshold;
    out_threshold = OUT_LEVEL_CAPTURE;
    ds_clear(1);
    int rc = dta_restore_guarded(path, 1, 1, nullptr);
    out_threshold = saved;
    if (rc == 0) chg_mark(CHG_DATA_LOADED);
    return rc;
}

void* dscopy_record_find(int kind, int32_t number)
{
    char name[16];
    snprintf(name, sizeof name, "%d", number);
    return nobj_find_quiet(name, kind);
}

bool dscopy_record_store(int kind, int32_t number, const void* head, size_t head_size, const char* fn)
{
    char name[16];
    snprintf(name, sizeof name, "%d", number);
    nobj_free(nobj_find_quiet(name, kind));
    const size_t fn_len = strlen(fn);
    const int size = (int)(head_size + fn_len + 1);
    void* obj = nobj_create(name, kind, size, size);
    if (!obj) return false;
    memcpy(obj, head, head_size);
    memcpy((char*)obj + head_size, fn, fn_len + 1);
    return true;
}

// ---- preserve and restore ----

preserve_state g_preserve = {-1};

int preserve_save(int changed_only)
{
    if (g_preserve.mark != -1) return rc_message(RC_ALREADY_PRESERVED);

    preserve_head head{};
    static char fn[DSCOPY_FN_MAX + 1];
    head.changed = ds_change_counter;
    head.written = head.written_copy = changed_only ? 0 : 1;
    dscopy_read_origin(fn, head.fndate);

    // The preserve takes the shared temporary-file counter: its value numbers
    // the preserve, the advanced value the file.
    const int32_t number = g_tempname.file_counter;
    if (!dscopy_record_store(PRESERVE_KIND, number, &head, sizeof head, fn)) return RC_NO_MEMORY;
    char path[PATH_BYTES];
    file_new_tempfile(path, sizeof path);
    path_absolute(path);

    int rc = 0;
    if (!changed_only) rc = dscopy_save(path);
    g_preserve.mark = number;
    dscopy_put_back(fn, head.fndate, head.changed);
    if (rc) {
        file_erase(path);
        record_drop(number);
        g_preserve.mark = -1;
    }
    return rc;
}

int preserve_restore(int not_flag, int keep, int automatic, int exiting)
{
    const int32_t number = g_preserve.mark;
    if (number == -1) return automatic ? 0 : rc_message(RC_NOTHING_TO_RESTORE);
    chg_data_moved();  // whatever was kept from the data in memory no longer stands

    char path[PATH_BYTES];
    preserve_path(number, path, sizeof path);
    if (automatic && (exiting || !ds_current)) {
        // The frames of an exiting program unwind after the data are gone.
        file_erase(path);
        record_drop(number);
        g_preserve.mark = -1;
        return 0;
    }
    preserve_head head{};
    static char fn[DSCOPY_FN_MAX + 1];
    const bool have_record = record_read(number, &head, fn);
    if (!have_record) {
        // Without its record the copy is still restored when its file exists;
        // the origin it came from is unknown, so the data count as changed.
        print_error("the record of the preserved data was not found; "
                    "the data's file name and date cannot be put back\n");
        head = preserve_head{};
        head.changed = 1;
        head.written = file_exists(path) ? 1 : 0;
        fn[0] = '\0';
    }

    if (!not_flag) {
        ds_origin_set(DS_ORIGIN_FN, "");
        ds_origin_set(DS_ORIGIN_DATE, "");
        ds_title_name[0] = '\0';
        ds_title_changed = 1;
    }
    int rc = 0;
    if (!not_flag && head.written) {
        for (int i = 0; i < LOAD_TRIES; i++) {
            rc = dscopy_load(path);
            if (rc == 0) break;
        }
        if (rc) {
            print_error(kLoadFailed);
            out_ctx_flush(out_current_ctx);
            ds_clear(1);
        }
        ds_note_vars_added(ds_nvars());
    }
    if (rc) {
        // The copy stays: the preserve remains active for another `restore`,
        // and a program that ends hands it over to a snapshot.
        if (automatic) {
            int snap = snapshot_adopt(path, head.changed, head.fndate, fn,
                                      "preserved data not restored");
            if (snap > 0) {
                if (have_record) record_drop(number);
                g_preserve.mark = -1;
                out_msg_class = OUT_ERROR;
                out_printf("the preserved data are kept as snapshot %d\n", snap);
            }
        } else {
            out_msg_class = OUT_TEXT;
            out_print_qmrk("(the preserved data are kept; {cmd:restore} may be tried again)\n");
        }
        return rc;
    }
    if (!not_flag) dscopy_put_back(fn, head.fndate, head.changed);
    if (!keep) {
        if (head.written) file_erase(path);
        if (have_record) record_drop(number);
        g_preserve.mark = -1;
    }
    return have_record ? 0 : RC_INTERNAL;
}
