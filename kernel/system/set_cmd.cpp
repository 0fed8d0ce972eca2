// The `set` command: finding the setting's row, the shared value parsers, the
// `permanently` and `once` options, recording in the preference store, the
// messages every setting shares, and the rows whose handling is the same for
// many settings (on/off, numbers, word choices, texts, no-effect names).
#include "kernel/system/set_cmd.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/changes.h"
#include "kernel/base/names.h"
#include "kernel/expr/expr.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/files/files.h"
#include "kernel/system/set_table_cmd.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/set_services.h"
#include "platform/prefs.h"

namespace {


// Separators of the text word: blank, the quotes, semicolon, comma, the angle
// brackets, parentheses, equals sign, square and curly brackets and the bar.
const char kTextSeps[] = " \"'`;,<>()=[]{}|";

void text_class()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
}

// The on/off rows that read nothing after the word.
int run_onoff_only(const set_row* row)
{
    uint8_t v = 0;
    int rc = set_parse_onoff(&v, 1);
    if (rc) return rc;
    *(uint8_t*)row->field = v;
    // The hook takes no argument, so the field must already hold the new value when it runs.
    if (row->apply) row->apply();
    if (row->flags & SF_NETWORK) {
        rc = set_network_save();
        if (rc) return rc;
        // A zero code from the save does not by itself mean that something was written; the
        // recorded line is printed only when set_pref_recorded says so.
        if (set_pref_recorded()) set_echo_recorded(row->name);
    }
    return 0;
}

// The window settings: the word, then (per the row) `permanently`, recording
// and the preference-recorded line. The value is stored only once the options
// are known to be good.
int run_window_onoff(const set_row* row)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    uint8_t v;
    if (strcmp(w, "on") == 0) v = 1;
    else if (strcmp(w, "off") == 0) v = 0;
    else return rc_required("on or off");
    // The value is stored before the options are read: options that fail, or
    // a missing permanently where it is required, leave the new value.
    *(uint8_t*)row->field = v;
    int perm = 0;
    // Rows with SF_ALWAYS are recorded whatever follows the word, so their rest of line is dropped
    // unread and perm stays 0. For the others a bad option ends the command here, before anything
    // is recorded.
    if (!(row->flags & SF_ALWAYS)) {
        int rc = set_perm_check(&perm);
        if (rc) return rc;
    } else {
        set_consume_rest();
    }
    if ((row->flags & SF_PERM_REQUIRED) && !perm) return rc_required("permanently option");
    // In the console there is no window exit that saves these settings, so a
    // setting that reports itself recorded is written now.
    bool record = perm || (row->flags & (SF_ALWAYS | SF_ECHO));
    if (record) {
        int rc = set_pref_put_int(v, "set_w", row->name);
        if (rc) return rc;
    }
    if (record && !set_pref_recorded()) {
        // Not written: the note said so.
    } else if (row->flags & SF_PERM_REQUIRED) {
        // This row's line replaces the usual one, because the user must also be told that a
        // restart is needed.
        set_echo_line("({cmd:set xptheme} preference recorded; restart required to take effect)\n");
    } else if (!(row->flags & SF_ECHO_RECORDED) || record) {
        set_echo_recorded(row->name);
    }
    return 0;
}

// Runs the number rows. The checks come in a fixed order: the number itself, then what follows it,
// then the range. A line with both a bad option and an out-of-range number therefore reports the
// option. The field is written only after all three pass.
int run_number(const set_row* row)
{
    int v = 0;
    int rc = set_parse_number(&v);
    if (rc) return rc;
    int perm = 0;
    // The kind decides what may follow the number: SK_NUMBER_PERM reads options, SK_NUMBER_ONLY
    // wants nothing, and the remaining kind, SK_NUMBER_ALWAYS, ignores the rest.
    if (row->kind == SK_NUMBER_PERM) {
        if ((rc = set_perm_check(&perm)) != 0) return rc;
    } else if (row->kind == SK_NUMBER_ONLY) {
        if ((rc = set_rest_empty()) != 0) return rc;
    } else {
        set_consume_rest();
    }
    if ((rc = set_range(v, row->name, row->lo, row->hi)) != 0) return rc;
    *(int*)row->field = v;
    if (row->apply) row->apply();
    // A network row is saved through set_network_save alone; being tested first, it never also
    // goes through set_record_pref.
    if (row->flags & SF_NETWORK) {
        if ((rc = set_network_save()) != 0) return rc;
        if (set_pref_recorded()) set_echo_recorded(row->name);
    } else if (row->flags & SF_ECHO) {
        return set_record_pref(v, row->name);
    } else if (perm || row->kind == SK_NUMBER_ALWAYS) {
        return set_record_pref(v, row->name);
    }
    return 0;
}

// Runs the integer rows, which are never recorded here. The bits of row->flags from bit 8 up are
// the SET_INT_ flags of set_parse_int, so a row that allows zero carries SET_INT_ZERO (8) as 8 <<
// 8 = 2048.
int run_int_only(const set_row* row)
{
    int v = 0, parsed = 0;
    // parsed is not read afterwards. Passing a destination is what turns on the 16-bit ceiling, so
    // with a null pointer 40000 would get as far as the row's own range check instead of giving
    // 1000.
    int rc = set_parse_int(&parsed, row->flags >> 8, &v);
    if (rc) return rc;
    if ((rc = set_range(v, row->name, row->lo, row->hi)) != 0) return rc;
    *(int*)row->field = v;
    if (row->apply) row->apply();
    return 0;
}

// Runs the rows that choose one of a list of words. The list ends at an entry with a null word.
// Codes must lie in 0 to 255: -1 marks "no match" here, and the field is a single byte.
int run_words(const set_row* row)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    int code = -1;
    // The first match wins, so where an abbreviation fits two entries their order in the table
    // decides. A min of 0 asks for the exact word.
    for (const set_word* c = row->words; c->word && code < 0; c++) {
        bool match = c->min ? name_abbrev_match(w, c->word, c->min) != 0 : strcmp(w, c->word) == 0;
        if (match) code = c->code;
    }
    if (code < 0) {
        if (row->flags & SF_BAD_FOUND) return rc_found_where_expected(1, w, row->text, 0);
        if (row->flags & SF_BAD_REQUIRED) return rc_required(row->text);
        return rc_message(RC_SYNTAX);
    }
    int perm = 0;
    // The options are checked before the store, so a bad option leaves the old choice in the
    // field.
    int rc = set_perm_check(&perm);
    if (rc) return rc;
    *(uint8_t*)row->field = (uint8_t)code;
    if (row->apply) row->apply();
    return perm ? set_record_pref(code, row->name) : 0;
}

// Runs the text rows. Here row->hi is not an upper limit of a value but the size in bytes of the
// field's buffer; a text of hi characters or more is cut to hi - 1.
int run_text(const set_row* row)
{
    char text[SET_TEXT_WORD_MAX + 1];
    int rc = set_parse_text(text, sizeof text);
    if (rc) return rc;
    if ((rc = set_rest_empty()) != 0) return rc;
    snprintf((char*)row->field, (size_t)row->hi, "%s", text);
    if (row->flags & SF_NETWORK) {
        if ((rc = set_network_save()) != 0) return rc;
        if (!set_pref_recorded()) return 0;
    }
    set_echo_recorded(row->name);
    return 0;
}

// Hands a row to the routine for its kind. Only a SK_SPECIAL handler also gets the word as typed.
// The no-effect kinds swallow the rest of the line and return 0, so their old arguments raise no
// error.
int run_row(const set_row* row, const char* typed)
{
    switch (row->kind) {
    case SK_SPECIAL: return row->handler(row, typed);
    case SK_ONOFF_PERM: return set_onoff_perm(row->name, (uint8_t*)row->field);
    case SK_ONOFF_RECORDED: return set_onoff_recorded(row->name, (uint8_t*)row->field);
    case SK_ONOFF_ONLY: return run_onoff_only(row);
    case SK_ONOFF_WINDOW: return run_window_onoff(row);
    case SK_NUMBER_PERM:
    case SK_NUMBER_ALWAYS:
    case SK_NUMBER_ONLY: return run_number(row);
    case SK_INT_ONLY: return run_int_only(row);
    case SK_WORDS_PERM: return run_words(row);
    case SK_TEXT_ONLY: return run_text(row);
    case SK_OBSOLETE: set_consume_rest(); return set_msg_obsolete(row->name);
    case SK_IRRELEVANT: set_consume_rest(); return set_msg_irrelevant(row->name);
    case SK_NO_LONGER:
        set_consume_rest();
        out_print_text("This feature is no longer available.\n");
        return 0;
    default: return rc_message(RC_SYNTAX);
    }
}

}  // namespace

// ---- the command ----

int sys_cmd_set(int arg)
{
    (void)arg;
    if (g_expr_pos.by_running) return rc_message(RC_BY);
    char typed[TOK_MAX + 1];
    snprintf(typed, sizeof typed, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    // A bare `set` shows the settings instead of failing.
    if (!typed[0]) return sys_cmd_query(0);
    const set_row* row = set_find_row(typed);
    if (!row) {
        out_msg_class = OUT_ERROR;
        out_printf("-set %s- not allowed; '%s' not recognized\n", typed, typed);
        return RC_UNRECOGNIZED;
    }
    // The settings are plain fields of g_set; their one writer for `set` is
    // the row run here, so the change is told here.
    const int rc = run_row(row, typed);
    // The change is marked under the row's own name, not the typed word, and only when the row
    // returned 0. The no-effect rows return 0 too and are marked as well.
    if (rc == 0) chg_mark_name(CHG_SETTINGS, row->name);
    return rc;
}

// ---- tokenizer helpers ----

int set_rest_options(parse_ctx* ctx, tok_state* tok)
{
    *ctx = parse_ctx{};
    // The rest is parsed through the caller's tok, not g_tok. It must be fetched before
    // set_consume_rest moves g_tok to the end of the line, which happens whether or not the parse
    // succeeded.
    int rc = parse_options_only(ctx, tok, set_rest_text());
    set_consume_rest();
    // After a setting's value only a comma and options may follow: a word
    // there is refused with the parser's message ("varlist not allowed",
    // "if not allowed" ...) as invalid syntax, not as an element of a
    // command's syntax that this command lacks.
    return rc == RC_NOT_ALLOWED ? RC_SYNTAX : rc;
}

// The unread part of the line, never null. When a word was pushed back, pos already lies past it,
// so the text has to begin at start for that word to be included.
const char* set_rest_text()
{
    if (g_tok.pushed && g_tok.start) return g_tok.start;
    return g_tok.pos ? g_tok.pos : "";
}

// Moves to the terminating NUL. pushed is cleared too, or the next tok_next would still hand out
// the pushed-back word.
void set_consume_rest()
{
    if (!g_tok.pos) return;
    g_tok.pos += strlen(g_tok.pos);
    g_tok.pushed = 0;
}

// The class is set first because out_set_class_color takes no argument and works from the current
// class.
void set_error_qmrk(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_set_class_color();
    out_print_qmrk(text);
}

void set_echo_line(const char* qmrk_text)
{
    text_class();
    out_print_qmrk(qmrk_text);
}

// ---- parsers ----

int set_parse_onoff(uint8_t* dest, int rest_empty)
{
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return rc_required("on or off");
    uint8_t v;
    if (strcmp(w, "on") == 0) v = 1;
    else if (strcmp(w, "off") == 0) v = 0;
    else return rc_found_where_expected(1, w, "on or off", 0);
    // This check comes before the store, so with rest_empty a line such as "on foo" leaves *dest
    // as it was.
    if (rest_empty) {
        int rc = set_rest_empty();
        if (rc) return rc;
    }
    *dest = v;
    return 0;
}

// Converts and checks one word without touching the tokenizer. *value and *dest are written only
// when every check has passed.
int set_int_from_word(const char* word, int* dest, int flags, int* value)
{
    if (!word[0]) return rc_message(RC_SYNTAX);
    int v = 0;
    // A quoted word arrives with its opening quote still on it. It is refused even if it holds
    // digits, and the message leaves the quote out.
    if (word[0] == '"' || str_to_int(word, &v) != 0) {
        out_msg_class = OUT_ERROR;
        out_printf("'%s' found where integer expected\n", word[0] == '"' ? word + 1 : word);
        return RC_SYNTAX;
    }
    if ((v < 0 && !(flags & SET_INT_NEGATIVE)) || (v == 0 && !(flags & SET_INT_ZERO)))
        return rc_message(RC_SYNTAX);
    // The largest value accepted is 32766, since 32767 itself gives 1000. On the negative side,
    // -32768 still passes when SET_INT_NEGATIVE is set.
    if (dest && !(flags & SET_INT_NO16) && (v >= 32767 || v < -32768)) return rc_message(1000);
    *value = v;
    if (dest) *dest = v;
    return 0;
}

// Reads one word and converts it. The word is copied because set_rest_empty reads another token
// before the second conversion uses it.
int set_parse_int(int* dest, int flags, int* value)
{
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    int v = 0;
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (flags & SET_INT_REST_EMPTY) {
        // The number is checked first, then what follows it.
        int probe = 0;
        // This first pass leaves the ceiling out. For "40000 foo" the complaint is therefore about
        // foo, and 1000 comes only when nothing follows the number.
        int rc = set_int_from_word(w, nullptr, flags | SET_INT_NO16, &probe);
        if (rc) return rc;
        if ((rc = set_rest_empty()) != 0) return rc;
    }
    int rc = set_int_from_word(w, dest, flags, &v);
    if (rc) return rc;
    *value = v;
    return 0;
}

// Zero and negative numbers pass, and there is no 16-bit ceiling; limits are left to the caller,
// as run_number does with set_range. *value is untouched on failure.
int set_parse_number(int* value)
{
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, PARSE_SEP_WORD));
    int v = 0;
    if (!w[0] || w[0] == '"' || str_to_int(w, &v) != 0)
        return rc_found_where_expected(0, w[0] == '"' ? w + 1 : w, "number", 0);
    *value = v;
    return 0;
}

int set_parse_text(char* dest, int size)
{
    char* w = tok_next(&g_tok, kTextSeps);
    const char* text = w[0] == '"' ? w + 1 : w;
    // Both limits count the text without its leading quote. With a 500-byte buffer the longest
    // text accepted is 498 characters, and the copy below never cuts one short.
    if (strlen(text) >= SET_TEXT_WORD_MAX || (int)strlen(text) >= size)
        return rc_message(RC_SYNTAX);
    snprintf(dest, (size_t)size, "%s", text);
    return 0;
}

// Reads one more word to see whether the line has ended. If not, the whole rest is consumed before
// the message, and a comma is reported as options not being allowed instead of as a stray word.
int set_rest_empty()
{
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return 0;
    set_consume_rest();
    if (strcmp(w, ",") == 0) return rc_not_allowed("options");
    return rc_found_where_expected(1, w[0] == '"' ? w + 1 : w, nullptr, 0);
}

// The minimum of 4 accepts "perm" but not "per". *perm is set before leftover options are refused,
// so callers must test the return code before using it.
int set_perm_check(int* perm)
{
    parse_ctx ctx;
    tok_state tok;
    int rc = set_rest_options(&ctx, &tok);
    if (rc) return rc;
    *perm = parse_opt_find(&tok, &ctx, "permanently", 4, 0) ? 1 : 0;
    return parse_opts_unused(&tok, &ctx);
}

int set_once_check(int* perm, int* once)
{
    parse_ctx ctx;
    tok_state tok;
    int rc = set_rest_options(&ctx, &tok);
    if (rc) return rc;
    *perm = parse_opt_find(&tok, &ctx, "permanently", 4, 0) ? 1 : 0;
    *once = parse_opt_find(&tok, &ctx, "once", 4, 0) ? 1 : 0;
    // Both options have to be looked up before this call, which refuses whatever option is left
    // over.
    if ((rc = parse_opts_unused(&tok, &ctx)) != 0) return rc;
    if (*perm && *once) {
        set_error_qmrk("options {bf:permanent} and {bf:once} may not be combined\n");
        return RC_SYNTAX;
    }
    return 0;
}

int set_range(int value, const char* name, int lo, int hi)
{
    // The callee takes the upper bound before the lower one, the reverse of this function's own
    // order.
    return parse_check_int_range(value, name, hi, lo);
}

// ---- recording ----

void set_echo_recorded(const char* name)
{
    // The fixed text takes 33 characters, so names of up to 62 fit; a longer one would lose the
    // end of the line, newline included.
    char line[96];
    snprintf(line, sizeof line, "({cmd:set %s} preference recorded)\n", name);
    set_echo_line(line);
}

// Success (0) also covers the case where nothing was written. The recorded line is then left out.
int set_record_pref(int value, const char* name)
{
    int rc = set_pref_put_int(value, "set_w", name);
    if (rc) return rc;
    if (set_pref_recorded()) set_echo_recorded(name);
    return 0;
}

// The value goes to the store as text because an unsigned value above 2147483647 does not fit the
// int that set_pref_put_int takes. The largest, 4294967295, has 10 digits and fits the buffer.
int set_record_pref_uint(uint32_t value, const char* name)
{
    char text[16];
    snprintf(text, sizeof text, "%u", value);
    int rc = set_pref_put_text(text, "set_w", name);
    if (rc) return rc;
    if (set_pref_recorded()) set_echo_recorded(name);
    return 0;
}

// key is the entry written in the store and name is what the message shows; they may differ.
int set_record_pref_text(const char* text, const char* key, const char* name)
{
    int rc = set_pref_put_text(text, "set_w", key);
    if (rc) return rc;
    if (set_pref_recorded()) set_echo_recorded(name);
    return 0;
}

// The word is read with rest_empty 0 so that ", permanently" stays for set_perm_check. *dest
// changes only once the options are good, but a failed write afterwards leaves the new value in
// place.
int set_onoff_perm(const char* name, uint8_t* dest)
{
    uint8_t v = 0;
    int rc = set_parse_onoff(&v, 0);
    if (rc) return rc;
    int perm = 0;
    if ((rc = set_perm_check(&perm)) != 0) return rc;
    *dest = v;
    return perm ? set_record_pref(v, name) : 0;
}

// Whatever follows the word is dropped without a check, so "on, foo" is accepted as "on".
int set_onoff_recorded(const char* name, uint8_t* dest)
{
    uint8_t v = 0;
    int rc = set_parse_onoff(&v, 0);
    if (rc) return rc;
    set_consume_rest();
    *dest = v;
    return set_record_pref(v, name);
}

// ---- messages ----

int set_msg_obsolete(const char* name)
{
    out_msg_class = OUT_TEXT;
    out_printf("(-set %s- is irrelvant nowadays)\n", name);
    return 0;
}

int set_msg_irrelevant(const char* name)
{
    out_msg_class = OUT_TEXT;
    out_printf("(-set %s- irrelevant in this version of Orvex)\n", name);
    return 0;
}

// Explains why a setting cannot be changed. A nonempty system profile path puts the freeze down to
// the administrator; otherwise it is put down to the user's own `once`. The user's profile is
// named only when its path is known.
int set_frozen_message(const char* name)
{
    rc_message(791);
    const char* sys = kern_sysprofile_path();
    const char* user = kern_profile_path();
    out_msg_class = OUT_ERROR;
    out_set_class_color();
    // Opens a paragraph that the {p_end} at the end closes, so every branch between must print
    // only text belonging inside it.
    out_print_qmrk("{p 4 4 2}\n");
    if (sys && sys[0]) {
        out_print_qmrk("Assuming that you are not playing with\n{bf:set}'s {bf:once} option,\n");
        if (user && user[0]) out_qmrkf("perhaps in file\n\"%s\",\n", user);
        out_qmrkf("your system administrator froze the\n{bf:%s}\nsetting at its current value.\n"
                  "Contact your system administrator if you need to\nchange this setting.\n"
                  "The system profile your administrator created is\n\"%s\".\n",
                  name, sys);
    } else {
        out_qmrkf("You requested that\n{bf:%s}\nnot be resettable.  You did this\n"
                  "by specifying {bf:set} with the {bf:once}\n",
                  name);
        if (user && user[0]) out_qmrkf("option, perhaps in file\n\"%s\".\n", user);
        else out_print_qmrk("option.\n");
    }
    out_print_qmrk("{p_end}\n");
    return 791;
}
