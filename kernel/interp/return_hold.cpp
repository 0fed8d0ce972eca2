// `_return hold | restore | drop | dir`: r() results set aside under a name.
//
// The r() results live in seven named-object kinds (scalars, macros, matrices,
// matrix row and column names, and their stripe parts). A held set in slot i
// keeps each of them in a kind of its own in 5691-5760, so `hold` and a plain
// `restore` move whole kind lists; `restore, hold` copies the objects back and
// keeps the set.
#include "kernel/interp/return_hold.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/interp/commands.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"

uint8_t return_temp_held = 0;

namespace {

enum { R_KINDS = 7 };

// The r() kinds and, for each, the first kind of its ten hold slots.
const int k_r_kind[R_KINDS] = {NK_R_SCALAR, NK_R_MACRO,     NK_R_MATRIX,   NK_R_ROWS,
                               NK_R_COLS,   NK_R_ROW_PARTS, NK_R_COL_PARTS};
const int k_slot_base[R_KINDS] = {NK_RETURN_HOLD_BASE + 10, NK_RETURN_HOLD_BASE,
                                  NK_RETURN_HOLD_BASE + 20, NK_RETURN_HOLD_BASE + 30,
                                  NK_RETURN_HOLD_BASE + 40, NK_RETURN_HOLD_BASE + 50,
                                  NK_RETURN_HOLD_BASE + 60};

int slot_kind(int j, int slot) { return k_slot_base[j] + slot; }

// "_return <name><text>" in the error class; returns code.
int report(const char* name, const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text("_return ");
    out_print_text(name);
    out_print_text(text);
    out_newline();
    return code;
}

// Reads the set's name: 0, or 198 after the invalid-name message. With
// allow_all the word _all is taken as it is.
int read_name(char* name, bool allow_all)
{
    snprintf(name, NOBJ_NAME_MAX + 2, "%.*s", NOBJ_NAME_MAX + 1, tok_next(&g_tok, TOK_SEP_CMD));
    if (allow_all && strcmp(name, "_all") == 0) return 0;
    return name_check(g_tok.token, 1);
}

// 0 when the line is used up, else the standard 198.
int expect_end()
{
    return tok_next(&g_tok, TOK_SEP_CMD)[0] ? rc_message(RC_SYNTAX) : 0;
}

// Frees every object of the set's slot kinds and the set's record.
void drop_set(void* rec)
{
    int slot = nobj_head(rec)->value;
    for (int j = 0; j < R_KINDS; j++) nobj_free_kind(slot_kind(j, slot));
    nobj_free(rec);
}

// Recomputes the r()-present flags after objects came back into r().
void note_r_objects()
{
    r_state_flags = 0;
    for (int k : k_r_kind)
        if (nobj_next(nullptr, nullptr, k, nullptr)) r_state_flags = RES_R_OBJECTS;
}

int do_hold()
{
    char name[NOBJ_NAME_MAX + 2];
    int rc = read_name(name, false);
    if (!rc) rc = expect_end();
    if (rc) return rc;
    if (nobj_find_quiet(name, NK_RETURN_HOLD)) return report(name, " already exists", RC_ALREADY_DEFINED);

    bool used[RETURN_HOLD_SLOTS] = {};
    int v = 0;
    for (void* o = nobj_next(nullptr, nullptr, NK_RETURN_HOLD, &v); o;
         o = nobj_next(o, nullptr, NK_RETURN_HOLD, &v))
        if (v >= 0 && v < RETURN_HOLD_SLOTS) used[v] = true;
    int slot = 0;
    while (slot < RETURN_HOLD_SLOTS && used[slot]) slot++;
    if (slot == RETURN_HOLD_SLOTS) {
        out_msg_class = OUT_ERROR;
        out_print_text("too many _returns held");
        out_newline();
        return RC_LIMIT;
    }

    void* rec = nobj_create(name, NK_RETURN_HOLD, slot, 0);
    if (!rec) return RC_NO_MEMORY;
    // The scalars kept in the fixed table become objects so that they move too.
    if (r_state_flags & RES_R_TABLE_IN_USE) {
        rc = res_r_table_to_objects();
        if (rc) {
            nobj_free(rec);
            return rc;
        }
    }
    if (file_is_tempname(name, 0)) return_temp_held = 1;
    for (int j = 0; j < R_KINDS; j++) nobj_move_kind(k_r_kind[j], slot_kind(j, slot));
    r_state_flags = 0;
    return 0;
}

// Re-creates every object of the set in the r() kinds; 950 when one cannot be made.
int copy_back(int slot)
{
    char oname[NOBJ_NAME_MAX + 1];
    for (int j = 0; j < R_KINDS; j++) {
        for (void* o = nobj_next(nullptr, oname, slot_kind(j, slot), nullptr); o;
             o = nobj_next(o, oname, slot_kind(j, slot), nullptr)) {
            nobj_header* h = nobj_head(o);
            if (!nobj_create_copy(oname, k_r_kind[j], h->value, h->size, h->tag1, h->tag2, o))
                return RC_NO_MEMORY;
        }
    }
    return 0;
}

int do_restore()
{
    char name[NOBJ_NAME_MAX + 2];
    int rc = read_name(name, false);
    if (rc) return rc;
    bool keep = false;
    const char* t = tok_next(&g_tok, TOK_SEP_CMD);
    if (t[0] == ',') {
        parse_ctx ctx{};
        rc = parse_options(&ctx, &g_tok);
        if (rc) return rc;
        keep = parse_opt_flag(&g_tok, &ctx, "hold", 1, 0) == 1;
        rc = parse_opts_unused(&g_tok, &ctx);
        if (rc) return rc;
        rc = expect_end();
    } else if (t[0]) {
        rc = rc_message(RC_SYNTAX);
    }
    if (rc) return rc;

    int slot = 0;
    void* rec = nobj_find(name, NK_RETURN_HOLD, &slot);
    if (!rec) return report(name, " not found", RC_NOT_FOUND);
    res_clear_r_force();
    if (keep) {
        rc = copy_back(slot);
        if (rc) {
            res_clear_r_force();
            return rc;
        }
    } else {
        for (int j = 0; j < R_KINDS; j++) nobj_move_kind(slot_kind(j, slot), k_r_kind[j]);
        nobj_free(rec);
    }
    note_r_objects();
    return 0;
}

int do_drop()
{
    char name[NOBJ_NAME_MAX + 2];
    int rc = read_name(name, true);
    if (!rc) rc = expect_end();
    if (rc) return rc;
    if (strcmp(name, "_all") == 0) {
        return_drop_all_holds();
        return 0;
    }
    void* rec = nobj_find_quiet(name, NK_RETURN_HOLD);
    if (!rec) return report(name, " not found", RC_NOT_FOUND);
    drop_set(rec);
    return 0;
}

int do_dir()
{
    int rc = expect_end();
    if (rc) return rc;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_RETURN_HOLD, nullptr); o;
         o = nobj_next(o, name, NK_RETURN_HOLD, nullptr)) {
        out_msg_class = OUT_TEXT;
        out_print_text(name);
        rc = out_newline();
        if (rc) return rc;
    }
    return 0;
}

}  // namespace

void return_drop_all_holds()
{
    while (void* o = nobj_next(nullptr, nullptr, NK_RETURN_HOLD, nullptr)) drop_set(o);
}

void return_drop_temp_holds(int32_t counter)
{
    std::vector<void*> doomed;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_RETURN_HOLD, nullptr); o;
         o = nobj_next(o, name, NK_RETURN_HOLD, nullptr))
        if (file_is_tempname(name, counter)) doomed.push_back(o);
    for (void* o : doomed) drop_set(o);
}

int cmd_return_internal(int arg)
{
    (void)arg;
    char sub[TOK_MAX + 1];
    snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (strcmp(sub, "hold") == 0) return do_hold();
    if (name_abbrev_match(sub, "restore", 3)) return do_restore();
    if (strcmp(sub, "drop") == 0) return do_drop();
    if (strcmp(sub, "dir") == 0) return do_dir();
    return rc_message(RC_SYNTAX);
}
