// snapshot: numbered, labelled copies of the dataset in temporary dataset
// files. Each has a record (a named object of kind 58 named by its number)
// holding the changed mark, S_FNDATE, the creation stamp and the label of the
// copy, followed by S_FN. Snapshots live until erased or until the program
// exits. The `snapshot` command reads its line in snapshot_cmd.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/data/dataset.h"
#include "kernel/data/preserve.h"
#include "kernel/data/vartab.h"
#include "kernel/base/changes.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"

snapshot_state g_snapshot = {1};

namespace {

enum {
    SNAPSHOT_KIND = NK_SNAPSHOT,
    SNAPSHOT_FILE_KIND = 'S',   // kind letter of the snapshot files' temporary names
};

// Head of the snapshot record; the value of S_FN follows it, NUL-terminated.
struct snapshot_head {
    int32_t changed;                      // changed mark at save time
    char fndate[DSCOPY_STAMP_BYTES];      // S_FNDATE at save time
    char stamp[DSCOPY_STAMP_BYTES];       // time stamp of the snapshot's file
    char label[SNAPSHOT_LABEL_MAX + 1];   // the label
    char unused[3];
};
static_assert(sizeof(snapshot_head) == 124, "the snapshot record head is 124 bytes");

void* record_find(int number)
{
    return dscopy_record_find(SNAPSHOT_KIND, number);
}

bool record_store(int number, const snapshot_head& head, const char* fn)
{
    return dscopy_record_store(SNAPSHOT_KIND, number, &head, sizeof head, fn);
}

// Copies the head of record number (and S_FN when fn is given); false when missing.
bool record_read(int number, snapshot_head* head, char* fn)
{
    const char* obj = (const char*)record_find(number);
    if (!obj) return false;
    memcpy(head, obj, sizeof *head);
    head->fndate[DSCOPY_STAMP_BYTES - 1] = '\0';
    head->stamp[DSCOPY_STAMP_BYTES - 1] = '\0';
    head->label[SNAPSHOT_LABEL_MAX] = '\0';
    if (fn) snprintf(fn, DSCOPY_FN_MAX + 1, "%s", obj + sizeof *head);
    return true;
}

// Writes the head back into an existing record; false when it has vanished.
bool record_write_head(int number, const snapshot_head& head)
{
    void* obj = record_find(number);
    if (!obj) return false;
    memcpy(obj, &head, sizeof head);
    return true;
}

void snapshot_path(int number, char* out, size_t size)
{
    file_temp_name(out, size, SNAPSHOT_FILE_KIND, number, 0);
    path_absolute(out);
}

void print_error_text(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text(text);
}

int not_found(int number)
{
    char name[32];
    snprintf(name, sizeof name, "snapshot %d", number);
    return rc_not_found(name);
}

void erase_one(int number)
{
    char path[PATH_BYTES];
    snapshot_path(number, path, sizeof path);
    file_erase(path);
    nobj_free(record_find(number));
}

}  // namespace

int snapshot_save(const char* label)
{
    const int number = g_snapshot.next;
    if (number > SNAPSHOT_MAX) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_printf("no more than %d snapshots may be saved; erase some first\n", (int)SNAPSHOT_MAX);
        return -RC_SYNTAX;
    }

    snapshot_head head{};
    static char fn[DSCOPY_FN_MAX + 1];
    head.changed = ds_change_counter;
    dscopy_read_origin(fn, head.fndate);
    snprintf(head.label, sizeof head.label, "%.*s", (int)SNAPSHOT_LABEL_MAX, label);
    if (!record_store(number, head, fn)) return -RC_NO_MEMORY;

    char path[PATH_BYTES];
    snapshot_path(number, path, sizeof path);
    const int write_rc = dscopy_save(path);

    // The writer has set S_FNDATE to the new file's time stamp.
    char stamp[DSCOPY_STAMP_BYTES];
    ds_origin_get(DS_ORIGIN_DATE, stamp, sizeof stamp);
    snprintf(head.stamp, sizeof head.stamp, "%s", stamp);
    if (!record_write_head(number, head)) {
        print_error_text("could not resave snapshot header\n");
        return -RC_INTERNAL;
    }
    dscopy_put_back(fn, head.fndate, head.changed);
    if (write_rc) {
        file_erase(path);
        nobj_free(record_find(number));
        return -write_rc;
    }
    g_snapshot.next++;
    chg_mark(CHG_SNAPSHOTS);
    return number;
}

bool snapshot_info_of(int number, snapshot_info* info)
{
    snapshot_head head{};
    if (!record_read(number, &head, nullptr)) return false;
    if (info) {
        memcpy(info->label, head.label, sizeof info->label);
        memcpy(info->stamp, head.stamp, sizeof info->stamp);
    }
    return true;
}

bool snapshot_source_of(int number, char* fn, size_t size)
{
    static char whole[DSCOPY_FN_MAX + 1];
    snapshot_head head{};
    if (!record_read(number, &head, whole)) return false;
    if (size) snprintf(fn, size, "%s", whole);
    return true;
}

int snapshot_set_label(int number, const char* label)
{
    snapshot_head head{};
    if (!record_read(number, &head, nullptr)) return not_found(number);
    snprintf(head.label, sizeof head.label, "%.*s", (int)SNAPSHOT_LABEL_MAX, label);
    record_write_head(number, head);
    chg_mark(CHG_SNAPSHOTS);
    return 0;
}

int snapshot_restore(int number)
{
    snapshot_head head{};
    if (!record_read(number, &head, nullptr)) return not_found(number);
    ds_origin_set(DS_ORIGIN_FN, "");
    ds_origin_set(DS_ORIGIN_DATE, "");
    ds_title_name[0] = '\0';
    ds_title_changed = 1;

    char path[PATH_BYTES];
    snapshot_path(number, path, sizeof path);
    int rc = dscopy_load(path);
    if (rc) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_set_class_color();
        out_print_qmrk("unable to restore snapshot due to insufficient memory; "
                       "try {cmd:discard} first\n");
        out_ctx_flush(out_current_ctx);
        ds_clear(1);
    }
    ds_note_vars_added(ds_nvars());
    chg_mark(CHG_SNAPSHOTS);
    // A failed load leaves the data empty: the snapshot's origin is not put back.
    if (rc) return rc;

    static char fn[DSCOPY_FN_MAX + 1];
    if (!record_read(number, &head, fn)) {
        print_error_text("could not restore snapshot header\n");
        return RC_INTERNAL;
    }
    dscopy_put_back(fn, head.fndate, head.changed);
    return 0;
}

void snapshot_erase(const int* numbers, int n)
{
    for (int i = n; i-- > 0;) {
        const int number = numbers[i];
        if (!record_find(number)) continue;  // listed twice
        erase_one(number);
        if (number == g_snapshot.next - 1) g_snapshot.next--;
    }
    chg_mark(CHG_SNAPSHOTS);
}

void snapshot_erase_all(int at_exit)
{
    // Walk the records themselves rather than look up every possible number:
    // exit runs this, and almost always no snapshot exists.
    bool any = false;
    for (nobj_header* h = nobj_kind_first(SNAPSHOT_KIND); h;) {
        nobj_header* next = h->knext;
        const int n = atoi(h->name);
        if (n >= 1 && n <= SNAPSHOT_MAX) {
            erase_one(n);
            any = true;
        }
        h = next;
    }
    g_snapshot.next = 1;
    if (any || !at_exit) chg_mark(CHG_SNAPSHOTS);
}

int snapshot_adopt(const char* path, int32_t changed, const char* fndate, const char* fn,
                   const char* label)
{
    const int number = g_snapshot.next;
    if (number > SNAPSHOT_MAX) return -RC_SYNTAX;
    char dest[PATH_BYTES];
    snapshot_path(number, dest, sizeof dest);
    if (plat_rename(path, dest) != 0) return -RC_INTERNAL;
    snapshot_head head{};
    head.changed = changed;
    snprintf(head.fndate, sizeof head.fndate, "%s", fndate);
    dta_time_stamp(head.stamp);
    snprintf(head.label, sizeof head.label, "%.*s", (int)SNAPSHOT_LABEL_MAX, label);
    if (!record_store(number, head, fn)) {
        plat_rename(dest, path);
        return -RC_NO_MEMORY;
    }
    g_snapshot.next++;
    chg_mark(CHG_SNAPSHOTS);
    return number;
}
