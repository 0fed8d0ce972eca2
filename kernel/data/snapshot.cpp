// snapshot: numbered, labelled copies of the dataset in temporary dataset
// files. Each has a record (a named object of kind 58 named by its number)
// holding the changed mark, S_FNDATE, the creation stamp and the label of the
// copy, followed by S_FN. Snapshots live until erased or until the program
// exits.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/preserve.h"
#include "kernel/data/vartab.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/numlist.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files.h"
#include "kernel/system/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/tempnames.h"
#include "platform/fs.h"

snapshot_state g_snapshot = {1, 0};

namespace {

enum {
    SNAPSHOT_KIND = NK_SNAPSHOT,
    SNAPSHOT_FILE_KIND = 'S',   // kind letter of the snapshot files' temporary names
    WORD_SHOWN = 39,            // characters of a bad number shown in its message
    LABEL_TYPED_MAX = SNAPSHOT_LABEL_MAX + 4,  // label() text as typed, quotes included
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

// The line of one snapshot: number, label and creation stamp.
void print_line(int number, const snapshot_head& head)
{
    char text[64];
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    snprintf(text, sizeof text, "{p 0 2}snapshot {res:%d} ", number);
    out_print_qmrk(text);
    if (head.label[0]) {
        out_print_qmrk("(");
        out_msg_class = OUT_RESULT;
        out_print_text(head.label);
        out_msg_class = OUT_TEXT;
        out_set_class_color();
        out_print_qmrk(") ");
    }
    out_print_qmrk("created at {res:");
    out_print_text(head.stamp);
    out_print_qmrk("}{p_end}\n");
}

// Reads the snapshot number of `label` and `restore`: 0 and *number, or a
// return code after its message.
int read_number(int* number)
{
    const char* word = tok_next(&g_tok, TOK_SEP_CMD);
    if (str_to_int(word, number) != 0) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_printf("'%.*s' found where integer expected\n", (int)WORD_SHOWN, word);
        return RC_INVALID_WORD;
    }
    if (*number < 1 || *number >= g_snapshot.next) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        if (g_snapshot.next == 1) out_print_text("no snapshots exist\n");
        else out_printf("snapshot number must be between 1 and %d\n", g_snapshot.next - 1);
        return RC_SYNTAX;
    }
    return 0;
}

bool at_end()
{
    return tok_next(&g_tok, TOK_SEP_CMD)[0] == '\0';
}

// Strips one pair of simple or compound double quotes around text, in place.
void strip_quotes(char* text)
{
    size_t n = strlen(text);
    if (n >= 2 && text[0] == '"' && text[n - 1] == '"') {
        memmove(text, text + 1, n - 2);
        text[n - 2] = '\0';
    } else if (n >= 4 && text[0] == '`' && text[1] == '"' && text[n - 2] == '"' &&
               text[n - 1] == '\'') {
        memmove(text, text + 2, n - 4);
        text[n - 4] = '\0';
    }
}

int snap_save()
{
    int rc = dscopy_parse_options_line();
    if (rc) return rc;
    char label[LABEL_TYPED_MAX + 1];
    if (!parse_opt_text_short(5, "label", &g_tok, &g_parse, label, (int)sizeof label))
        return SCRATCH_NO_BLOCK;
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    strip_quotes(label);
    if (strlen(label) > SNAPSHOT_LABEL_MAX) {
        print_error_text("option label() incorrectly specified\n");
        return RC_SYNTAX;
    }
    const int number = g_snapshot.next;
    if (number > SNAPSHOT_MAX) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_printf("no more than %d snapshots may be saved; erase some first\n", (int)SNAPSHOT_MAX);
        return RC_SYNTAX;
    }

    snapshot_head head{};
    static char fn[DSCOPY_FN_MAX + 1];
    head.changed = ds_change_counter;
    dscopy_read_origin(fn, head.fndate);
    snprintf(head.label, sizeof head.label, "%.*s", (int)SNAPSHOT_LABEL_MAX, label);
    if (!record_store(number, head, fn)) return RC_NO_MEMORY;

    char path[PATH_BYTES];
    snapshot_path(number, path, sizeof path);
    const int write_rc = dscopy_save(path);

    // The writer has set S_FNDATE to the new file's time stamp.
    char stamp[DSCOPY_STAMP_BYTES];
    ds_origin_get(DS_ORIGIN_DATE, stamp, sizeof stamp);
    snprintf(head.stamp, sizeof head.stamp, "%s", stamp);
    if (!record_write_head(number, head)) {
        print_error_text("could not resave snapshot header\n");
        return RC_INTERNAL;
    }
    dscopy_put_back(fn, head.fndate, head.changed);
    if (write_rc) {
        file_erase(path);
        nobj_free(record_find(number));
        return write_rc;
    }
    print_line(number, head);
    res_clear_r();
    res_set_r_scalar(number, "snapshot", -1);
    g_snapshot.next++;
    g_snapshot.list_changed = 1;
    return 0;
}

int snap_label()
{
    int number = 0;
    int rc = read_number(&number);
    if (rc) return rc;
    const char* t = tok_next(&g_tok, TOK_SEP_ARG);
    char text[TOK_MAX + 1];
    snprintf(text, sizeof text, "%s", t[0] == '"' ? t + 1 : t);
    if (!at_end()) return rc_message(RC_SYNTAX);
    const bool cut = strlen(text) > SNAPSHOT_LABEL_MAX;
    snapshot_head head{};
    if (!record_read(number, &head, nullptr)) return not_found(number);
    snprintf(head.label, sizeof head.label, "%.*s", (int)SNAPSHOT_LABEL_MAX, text);
    record_write_head(number, head);
    g_snapshot.list_changed = 1;
    if (cut) {
        out_msg_class = OUT_TEXT;
        out_printf("note: label truncated to %d characters\n", (int)SNAPSHOT_LABEL_MAX);
    }
    return 0;
}

int snap_restore()
{
    int number = 0;
    int rc = read_number(&number);
    if (rc) return rc;
    if (!at_end()) return rc_message(RC_SYNTAX);
    snapshot_head head{};
    if (!record_read(number, &head, nullptr)) return not_found(number);
    ds_origin_set(DS_ORIGIN_FN, "");
    ds_origin_set(DS_ORIGIN_DATE, "");
    ds_title_name[0] = '\0';
    ds_title_changed = 1;

    char path[PATH_BYTES];
    snapshot_path(number, path, sizeof path);
    rc = dscopy_load(path);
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
    g_snapshot.list_changed = 1;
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

// Reads `_all` (nothing may follow) or a list of existing snapshot numbers.
// 0 with *all set or the numbers in list, or a return code after its message.
int read_selection(bool* all, std::vector<int>* list)
{
    *all = false;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (strcmp(w, "_all") == 0) {
        if (!at_end()) return rc_message(RC_SYNTAX);
        *all = true;
        return 0;
    }
    tok_unget(&g_tok);
    list->assign(SNAPSHOT_MAX, 0);
    int n = numlist_ints_core(&g_tok, list->data(), 1, SNAPSHOT_MAX,
                              NUMLIST_LO_INCL | NUMLIST_HI_INCL, 1, SNAPSHOT_MAX, nullptr);
    if (n < 0) return rc_message(-n);
    list->resize((size_t)n);
    if (!at_end()) return rc_message(RC_SYNTAX);
    for (int number : *list)
        if (!record_find(number)) return not_found(number);
    return 0;
}

int snap_list()
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    const bool none = w[0] == '\0';
    tok_unget(&g_tok);
    bool all = none;
    std::vector<int> list;
    if (!none) {
        int rc = read_selection(&all, &list);
        if (rc) return rc;
    }
    snapshot_head head{};
    if (all) {
        for (int n = 1; n <= SNAPSHOT_MAX; n++)
            if (record_read(n, &head, nullptr)) print_line(n, head);
    } else {
        for (int n : list)
            if (record_read(n, &head, nullptr)) print_line(n, head);
    }
    return g_break.pending;
}

void erase_one(int number)
{
    char path[PATH_BYTES];
    snapshot_path(number, path, sizeof path);
    file_erase(path);
    nobj_free(record_find(number));
}

}  // namespace

int snapshot_list(int erase_all)
{
    bool all = erase_all != 0;
    std::vector<int> list;
    if (!all) {
        int rc = read_selection(&all, &list);
        if (rc) return rc;
    }
    if (all) {
        bool any = false;
        for (int n = 1; n <= SNAPSHOT_MAX; n++) {
            if (!record_find(n)) continue;
            erase_one(n);
            any = true;
        }
        g_snapshot.next = 1;
        if (any || !erase_all) g_snapshot.list_changed = 1;
        return 0;
    }
    for (size_t i = list.size(); i-- > 0;) {
        const int n = list[i];
        if (!record_find(n)) continue;  // listed twice
        erase_one(n);
        if (n == g_snapshot.next - 1) g_snapshot.next--;
    }
    g_snapshot.list_changed = 1;
    return 0;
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
    g_snapshot.list_changed = 1;
    return number;
}

int ds_cmd_snapshot(int arg)
{
    (void)arg;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (strcmp(w, "save") == 0) return snap_save();
    if (strcmp(w, "label") == 0) return snap_label();
    if (strcmp(w, "restore") == 0 || strcmp(w, "use") == 0) return snap_restore();
    if (strcmp(w, "list") == 0) return snap_list();
    if (strcmp(w, "erase") == 0) return snapshot_list(0);
    return rc_message(RC_SYNTAX);
}
