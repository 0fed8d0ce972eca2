// The `snapshot` command: save [, label()], label #, restore #, list
// [_all | numlist] and erase _all | numlist, over the copies of snapshot.cpp.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/commands.h"
#include "kernel/data/preserve.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/numlist_expand.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Reads the subcommand word, then the rest of the line from the shared tokenizer, and calls the
// snapshot store only when that line has proved well formed. Numbers are checked in two ways:
// label and restore take one number tested against g_snapshot.next, while list and erase take a
// selection whose every number must have a record. Only save goes through the options parser; the
// others read word by word and use at_end to refuse anything left over.
enum {
    WORD_SHOWN = 39,            // characters of a bad number shown in its message
    LABEL_TYPED_MAX = SNAPSHOT_LABEL_MAX + 4,  // label() text as typed, quotes included
};

int not_found(int number)
{
    char name[32];
    snprintf(name, sizeof name, "snapshot %d", number);
    return rc_not_found(name);
}

// The line of one snapshot: number, label and creation stamp.
void print_line(int number, const snapshot_info& head)
{
    char text[64];
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    snprintf(text, sizeof text, "{p 0 2}snapshot {res:%d} ", number);
    out_print_qmrk(text);
    if (head.label[0]) {
        out_print_qmrk("(");
        out_msg_class = OUT_RESULT;
        // The label goes through the plain text call rather than the markup one, so braces typed
        // by the user stay out of the markup string.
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
    // next is one past the highest number in use: when it is 4, numbers 1 to 3 pass. An erased
    // number below it passes too, and is caught later when the record is looked up.
    if (*number < 1 || *number >= g_snapshot.next) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        if (g_snapshot.next == 1) out_print_text("no snapshots exist\n");
        else out_printf("snapshot number must be between 1 and %d\n", g_snapshot.next - 1);
        return RC_SYNTAX;
    }
    return 0;
}

// This consumes a word, so call it only after everything wanted has been read.
bool at_end()
{
    return tok_next(&g_tok, TOK_SEP_CMD)[0] == '\0';
}

// Strips one pair of simple or compound double quotes around text, in place.
void strip_quotes(char* text)
{
    size_t n = strlen(text);
    // The length test keeps a lone quote from counting as both ends. For "ab" with its quotes n is
    // 4: two characters move down and the NUL goes to index 2.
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
    int rc = ds_parse_options_only();
    if (rc) return rc;
    char label[LABEL_TYPED_MAX + 1];
    if (!parse_opt_text_short(5, "label", &g_tok, &g_parse, label, (int)sizeof label))
        return SCRATCH_NO_BLOCK;
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    strip_quotes(label);
    // Measured after the quotes are gone, so they do not count. A label too long is refused here,
    // whereas snap_label stores it cut and prints a note.
    if (strlen(label) > SNAPSHOT_LABEL_MAX) {
        out_msg_class = OUT_ERROR;
        out_ensure_qmrk();
        out_print_text("option label() incorrectly specified\n");
        return RC_SYNTAX;
    }
    const int number = snapshot_save(label);
    // snapshot_save returns either the new number or a negated return code.
    if (number < 0) return -number;
    snapshot_info info{};
    // The creation stamp is set while the copy is saved, so it is read back from the record.
    snapshot_info_of(number, &info);
    print_line(number, info);
    res_clear_r();
    res_set_r_scalar(number, "snapshot", -1);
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
    // Tested before the label is stored, so a line with extra words changes nothing.
    if (!at_end()) return rc_message(RC_SYNTAX);
    rc = snapshot_set_label(number, text);
    if (rc) return rc;
    if (strlen(text) > SNAPSHOT_LABEL_MAX) {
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
    return snapshot_restore(number);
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
    // Room for the largest count allowed; the vector is cut to the count returned below.
    list->assign(SNAPSHOT_MAX, 0);
    int n = numlist_ints_core(&g_tok, list->data(), 1, SNAPSHOT_MAX,
                              NUMLIST_LO_INCL | NUMLIST_HI_INCL, 1, SNAPSHOT_MAX, nullptr);
    if (n < 0) return rc_message(-n);
    list->resize((size_t)n);
    if (!at_end()) return rc_message(RC_SYNTAX);
    // All numbers are checked before the caller acts: if 9 does not exist, erase 1 9 leaves
    // snapshot 1 in place. A number listed twice passes; snapshot_erase skips the repeat.
    for (int number : *list)
        if (!snapshot_info_of(number, nullptr)) return not_found(number);
    return 0;
}

int snap_list()
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    const bool none = w[0] == '\0';
    tok_unget(&g_tok);
    // A bare list means all. It bypasses read_selection, which would look for a number.
    bool all = none;
    std::vector<int> list;
    if (!none) {
        int rc = read_selection(&all, &list);
        if (rc) return rc;
    }
    snapshot_info info{};
    if (all) {
        // Erased snapshots leave gaps in the numbering, so numbers without a record are passed
        // over.
        for (int n = 1; n <= SNAPSHOT_MAX; n++)
            if (snapshot_info_of(n, &info)) print_line(n, info);
    } else {
        for (int n : list)
            if (snapshot_info_of(n, &info)) print_line(n, info);
    }
    // The loops above do not test for Break themselves; a pending one becomes the return code.
    return g_break.pending;
}

// snapshot erase _all | numlist
int snap_erase()
{
    bool all = false;
    std::vector<int> list;
    int rc = read_selection(&all, &list);
    if (rc) return rc;
    // Erasing all starts the numbering again at 1. A list is erased from its end, and next drops
    // only when the highest number goes: with three snapshots, 2 3 brings next from 4 to 2.
    if (all) snapshot_erase_all(0);
    else snapshot_erase(list.data(), (int)list.size());
    return 0;
}

}  // namespace

int ds_cmd_snapshot(int arg)
{
    (void)arg;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (strcmp(w, "save") == 0) return snap_save();
    if (strcmp(w, "label") == 0) return snap_label();
    if (strcmp(w, "restore") == 0 || strcmp(w, "use") == 0) return snap_restore();
    if (strcmp(w, "list") == 0) return snap_list();
    if (strcmp(w, "erase") == 0) return snap_erase();
    // Subcommands must be spelled in full, so a shortened or absent word ends here.
    return rc_message(RC_SYNTAX);
}
