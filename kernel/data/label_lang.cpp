// Label languages. All state lives in characteristics (see label_lang.h);
// every read of it first repairs a missing or damaged current language and
// list, so the rest of the code may assume a sane state.

#include "kernel/data/label_lang.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"

namespace {

const char kDta[] = "_dta";
const char kCurrentChar[] = "_lang_c";
const char kListChar[] = "_lang_list";
const char kDefault[] = "default";
// Worst case for the joined list: 100 * (33 + 1) + 8 = 3408 bytes, enough for every row of
// lang_names at full width plus a separator each.
constexpr int kListTextBytes = LANG_MAX * (LANG_NAME_BYTES + 1) + 8;

void text_class()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
}

void result_class()
{
    out_msg_class = OUT_RESULT;
    out_set_class_color();
}

// "language <name>" followed by tail, in the error class.
int language_error(const char* name, const char* tail, int rc)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text("language ");
    out_print_text(name);
    out_print_text(tail);
    out_newline();
    return rc;
}

// "(language <name> now current language)".
void announce_current(const char* name)
{
    text_class();
    out_print_text("(language ");
    result_class();
    out_print_text(name);
    text_class();
    out_print_text(" now current language)");
    out_newline();
}

// Replaces the whole stored list. An empty list is written as "default", because lang_join
// substitutes that name.
int write_list(const lang_names* names)
{
    char text[kListTextBytes];
    return char_set(kDta, kListChar, lang_join(text, names));
}

// qsort callback. The elements are whole LANG_NAME_BYTES rows, so the element pointers can be read
// directly as strings.
int compare_names(const void* a, const void* b)
{
    return strcmp((const char*)a, (const char*)b);
}

dataset* data() { return ds_current; }

}  // namespace

// A null name counts as invalid. The 24-character limit is stricter than what the buffers hold:
// with the 8-character "_lang_v_" prefix, the longest characteristic name is 32 characters.
int lang_name_check(const char* name, int noisy)
{
    if (name && strlen(name) <= LANG_NAME_MAX && name_check(name, 0) == 0) return 0;
    return noisy ? rc_invalid_name(name) : RC_SYNTAX;
}

// Current name and list are reset as a pair even when one of them is present, so the two agree.
// With _lang_c "fr" but no list, "fr" is replaced by "default" too.
void lang_ensure()
{
    if (char_text(kCurrentChar, kDta) && char_text(kListChar, kDta)) return;
    char_set(kDta, kCurrentChar, kDefault);
    char_set(kDta, kListChar, kDefault);
}

// Goes further than lang_ensure, which tests presence alone: a current name that fails
// lang_name_check also resets both characteristics. The call can therefore rewrite the list, so
// callers that change the list read the current name first.
char* lang_current(char* dest)
{
    lang_ensure();
    const char* t = char_text(kCurrentChar, kDta);
    while (t && *t == ' ') t++;
    if (!t || lang_name_check(t, 0)) {
        char_set(kDta, kCurrentChar, kDefault);
        char_set(kDta, kListChar, kDefault);
        // The constant is used from here on, since t may point into the text that was just
        // replaced.
        t = kDefault;
    }
    snprintf(dest, LANG_NAME_BYTES, "%s", t);
    return dest;
}

bool lang_is_current(const char* name)
{
    char cur[LANG_NAME_BYTES];
    return strcmp(lang_current(cur), name) == 0;
}

// Invalid or overlong words are skipped without an error and stay in the characteristic until the
// list is next written back. The result can be 0 when no word is valid.
int lang_parse_list(lang_names* out)
{
    out->count = 0;
    lang_ensure();
    const char* p = char_text(kListChar, kDta);
    // Counts words read, not names accepted, so out->count cannot pass LANG_MAX however many words
    // the text has.
    for (int words = 0; p && *p && words < LANG_MAX; words++) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* end = p;
        while (*end && *end != ' ') end++;
        size_t len = (size_t)(end - p);
        // Guards the copy into word, terminator included; the tighter 24-character rule is applied
        // by lang_name_check afterwards.
        if (len < LANG_NAME_BYTES) {
            char word[LANG_NAME_BYTES];
            memcpy(word, p, len);
            word[len] = '\0';
            if (lang_name_check(word, 0) == 0) memcpy(out->name[out->count++], word, len + 1);
        }
        p = end;
    }
    return out->count;
}

int lang_list_sorted(lang_names* out)
{
    lang_parse_list(out);
    qsort(out->name, (size_t)out->count, sizeof out->name[0], compare_names);
    return out->count;
}

// dest must hold the full list, as no size is passed; kListTextBytes is the size used here.
char* lang_join(char* dest, const lang_names* names)
{
    if (names->count == 0) return strcpy(dest, kDefault);
    char* p = dest;
    for (int i = 0; i < names->count; i++) {
        if (i) *p++ = ' ';
        size_t n = strlen(names->name[i]);
        memcpy(p, names->name[i], n);
        p += n;
    }
    *p = '\0';
    return dest;
}

// Exact, case-sensitive match; gives the 0-based row, or -1 when the name is absent.
int lang_index(const lang_names* names, const char* name)
{
    for (int i = 0; i < names->count; i++)
        if (strcmp(names->name[i], name) == 0) return i;
    return -1;
}

bool lang_exists(const char* name)
{
    lang_names names;
    lang_parse_list(&names);
    return lang_index(&names, name) >= 0;
}

// Going through the sorted list makes the choice independent of storage order: with "fr de en" and
// name "de", the result is "en".
bool lang_other(char* dest, const char* name)
{
    lang_names names;
    lang_list_sorted(&names);
    for (int i = 0; i < names.count; i++) {
        if (strcmp(names.name[i], name) != 0) {
            snprintf(dest, LANG_NAME_BYTES, "%s", names.name[i]);
            return true;
        }
    }
    return false;
}

// Sorting happens before the append, so the new name ends up last: "fr en" plus "de" is stored as
// "en fr de". A name already present leaves the stored text untouched.
int lang_add(const char* name)
{
    lang_names names;
    lang_list_sorted(&names);
    if (lang_index(&names, name) >= 0) return 0;
    if (names.count >= LANG_MAX) return RC_LIMIT;
    snprintf(names.name[names.count++], LANG_NAME_BYTES, "%s", name);
    return write_list(&names);
}

bool lang_remove(const char* name)
{
    lang_names names;
    lang_parse_list(&names);
    int i = lang_index(&names, name);
    if (i < 0) return false;
    // Closes the gap by moving the rows after i down one. With 3 names and i = 0, two rows move;
    // for the last row the size is 0.
    memmove(names.name[i], names.name[i + 1], sizeof names.name[0] * (size_t)(names.count - i - 1));
    names.count--;
    write_list(&names);
    return true;
}

void lang_rename_in_list(const char* old_name, const char* new_name)
{
    lang_names names;
    lang_parse_list(&names);
    int i = lang_index(&names, old_name);
    if (i < 0) return;
    snprintf(names.name[i], LANG_NAME_BYTES, "%s", new_name);
    write_list(&names);
}

// Both builders cut at LANG_CHAR_BYTES, which fits the 8-character prefix, a 32-character name and
// the terminator: 8 + 32 + 1 = 41.
char* lang_v_charname(char* dest, const char* language)
{
    snprintf(dest, LANG_CHAR_BYTES, "_lang_v_%s", language);
    return dest;
}

char* lang_l_charname(char* dest, const char* language)
{
    snprintf(dest, LANG_CHAR_BYTES, "_lang_l_%s", language);
    return dest;
}

// Writes characteristics and leaves the live labels as they are, so a failure part way loses none
// of them. Variables are numbered from 1 for var_label_get but from 0 in the dataset arrays.
int lang_store(const char* language)
{
    dataset* ds = data();
    if (!ds) return 0;
    char vname[LANG_CHAR_BYTES], lname[LANG_CHAR_BYTES];
    lang_v_charname(vname, language);
    lang_l_charname(lname, language);
    char label[VAR_LABEL_MAX + 1];
    for (int v = 1; v <= ds->k; v++) {
        int rc = char_set(ds->names[v - 1], vname, var_label_get(v, label));
        if (!rc) rc = char_set(ds->names[v - 1], lname, ds->vlnames[v - 1]);
        if (rc) return rc;
    }
    return char_set(kDta, vname, ds->label);
}

// Overwrites the live labels, so whatever must survive has to be parked with lang_store
// beforehand. A missing characteristic becomes an empty label, which clears anything left from the
// previous language.
void lang_restore(const char* language)
{
    dataset* ds = data();
    if (!ds) return;
    char vname[LANG_CHAR_BYTES], lname[LANG_CHAR_BYTES];
    lang_v_charname(vname, language);
    lang_l_charname(lname, language);
    for (int v = 1; v <= ds->k; v++) {
        const char* owner = ds->names[v - 1];
        const char* label = char_text(vname, owner);
        var_label_set(v, label ? label : "");
        const char* vl = char_text(lname, owner);
        // A name too long for the field is treated as no value label instead of being cut, since a
        // cut name could match a different label.
        if (vl && strlen(vl) < DS_NAME_BYTES) strcpy(ds->vlnames[v - 1], vl);
        else ds->vlnames[v - 1][0] = '\0';
    }
    const char* dl = char_text(vname, kDta);
    if (dl && strlen(dl) < DS_LABEL_BYTES) strcpy(ds->label, dl);
    else ds->label[0] = '\0';
    chg_mark_name(CHG_VALUE_LABELS, nullptr);
    chg_mark(CHG_DATA_LABEL);
}

void lang_drop_stored(const char* language)
{
    char vname[LANG_CHAR_BYTES], lname[LANG_CHAR_BYTES];
    lang_v_charname(vname, language);
    lang_l_charname(lname, language);
    dataset* ds = data();
    for (int v = 1; ds && v <= ds->k; v++) {
        // Null text deletes the characteristic.
        char_set(ds->names[v - 1], vname, nullptr);
        char_set(ds->names[v - 1], lname, nullptr);
    }
    char_set(kDta, vname, nullptr);
}

void labels_clear_all()
{
    dataset* ds = data();
    if (ds) {
        for (int v = 1; v <= ds->k; v++) {
            var_label_set(v, "");
            ds->vlnames[v - 1][0] = '\0';
        }
        ds->label[0] = '\0';
    }
    chg_mark_name(CHG_VALUE_LABELS, nullptr);
    chg_mark(CHG_DATA_LABEL);
}

int lang_note_current(const char* name)
{
    return char_set(kDta, kCurrentChar, name);
}

// With copy set, the live labels simply stay and become the new language's starting point;
// otherwise they are cleared after being parked under the old one.
int lang_new(const char* name, int copy)
{
    if (lang_exists(name)) return language_error(name, " already exists", RC_ALREADY_DEFINED);
    char cur[LANG_NAME_BYTES];
    lang_current(cur);
    // Added before anything is parked, so reaching the language limit leaves the labels untouched.
    // cur is read earlier because lang_current may reset the list, which would discard the added
    // name.
    int rc = lang_add(name);
    if (rc == RC_LIMIT) {
        out_print_error("cannot create new language; too many languages\n");
        return rc;
    }
    if (!rc) rc = lang_store(cur);
    if (rc) return rc;
    // Clears leftovers parked under this name; the current language's labels are the live ones and
    // must have no parked copy.
    lang_drop_stored(name);
    rc = lang_note_current(name);
    if (rc) return rc;
    if (!copy) labels_clear_all();
    announce_current(name);
    return 0;
}

// No labels need moving: the current language is live, so changing its name in the list and in
// _lang_c is enough.
int lang_rename(const char* name)
{
    if (lang_exists(name)) return language_error(name, " already exists", RC_ALREADY_DEFINED);
    char old[LANG_NAME_BYTES];
    lang_current(old);
    lang_rename_in_list(old, name);
    int rc = lang_note_current(name);
    if (rc) return rc;
    lang_drop_stored(name);
    text_class();
    out_print_text("(language ");
    result_class();
    out_print_text(old);
    text_class();
    out_print_text(" renamed ");
    result_class();
    out_print_text(name);
    text_class();
    out_print_text(")");
    out_newline();
    return 0;
}

// Deleting the current language first makes another one live. The deleted labels are overwritten
// by lang_restore without being parked.
int lang_delete(const char* name)
{
    if (!lang_exists(name)) return language_error(name, " not defined", RC_NOT_FOUND);
    if (lang_is_current(name)) {
        char other[LANG_NAME_BYTES];
        if (!lang_other(other, name)) {
            out_msg_class = OUT_ERROR;
            out_ensure_qmrk();
            out_print_text("language ");
            out_print_text(name);
            out_print_text(" is the only language defined;");
            out_print_text(" it may not be deleted");
            out_newline();
            return RC_OUT_OF_CONTEXT;
        }
        lang_restore(other);
        lang_drop_stored(other);
        int rc = lang_note_current(other);
        if (rc) return rc;
        announce_current(other);
    }
    lang_remove(name);
    lang_drop_stored(name);
    return 0;
}

int lang_select(const char* name)
{
    char cur[LANG_NAME_BYTES];
    lang_current(cur);
    if (strcmp(cur, name) == 0) {
        text_class();
        out_print_text("(");
        result_class();
        out_print_text(name);
        text_class();
        out_print_text(" already current language)");
        out_newline();
        return 0;
    }
    if (!lang_exists(name)) return language_error(name, " not defined", RC_NOT_FOUND);
    // Parking must precede lang_restore, which overwrites the live labels. Going from "en" to "fr"
    // leaves parked copies for "en" and none for "fr".
    int rc = lang_store(cur);
    if (rc) return rc;
    lang_restore(name);
    lang_drop_stored(name);
    return lang_note_current(name);
}

// Besides the printed text, leaves r(k), r(language) and r(languages) for the caller.
int lang_report()
{
    res_clear_r();
    char cur[LANG_NAME_BYTES];
    lang_current(cur);
    lang_names names;
    lang_list_sorted(&names);

    out_newline();
    text_class();
    out_print_qmrk("{title:Language for variable and value labels}\n\n");
    if (names.count <= 1) {
        out_print_qmrk("{p 4 4 2}In this dataset, value and variable labels "
                       "have been defined in only one language:  ");
        result_class();
        // Falls back to the current name when the list holds no valid word.
        out_print_text(names.count ? names.name[0] : cur);
        text_class();
        out_print_qmrk("{p_end}\n");
    } else {
        out_print_text("    Available languages:\n");
        result_class();
        for (int i = 0; i < names.count; i++) {
            out_print_text("            ");
            out_print_text(names.name[i]);
            // Stops at a nonzero code from out_newline, before any r() result is set.
            if (int rc = out_newline()) return rc;
        }
        out_newline();
        text_class();
        out_print_qmrk("{col 5}Currently set is:{col 37}");
        result_class();
        out_print_text(". label language ");
        out_print_text(cur);
        out_print_text("\n\n");
        text_class();
        out_print_qmrk("{col 5}To select different language:{col 37}");
        result_class();
        out_print_qmrk(". label language <{it:name}>");
    }
    out_newline();
    text_class();
    out_print_qmrk("{col 5}To create new language:{col 37}");
    result_class();
    out_print_qmrk(". label language <{it:name}>, new\n");
    text_class();
    out_print_qmrk("{col 5}To rename current language:{col 37}");
    result_class();
    out_print_qmrk(". label language <{it:name}>, rename\n");

    res_set_r_scalar((double)names.count, "k", RES_VISIBLE);
    if (cur[0]) res_set_r_macro("language", cur, RES_VISIBLE);
    // Joined by hand because lang_join would turn an empty list into "default"; here r(languages)
    // is left unset and r(k) is 0.
    char joined[kListTextBytes];
    joined[0] = '\0';
    for (int i = 0; i < names.count; i++) {
        if (i) strcat(joined, " ");
        strcat(joined, names.name[i]);
    }
    if (joined[0]) res_set_r_macro("languages", joined, RES_VISIBLE);
    return g_break.pending;
}
