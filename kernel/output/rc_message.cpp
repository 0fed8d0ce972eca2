// Printing return codes: rc_message prints a code's standard message in the
// error class, and the short reporters print the common failures.
#include "kernel/output/rc_message.h"

#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "kernel/output/out_hooks.h"

// Prints the text that belongs to a return code and hands a code back, so a caller can report a
// failure and pass it up in one statement. rc_message and rc_message_prefixed share message_of,
// which looks the code up, picks the output class and adds advice for some limits. The small
// reporters join fixed wording with a name and return a fixed code. All of them work through the
// shared out_msg_class: the message_of routes and rc_numlist_message put the former class back,
// while the other reporters leave it at OUT_ERROR.
uint8_t rc_nobs_text_class = 0;

// ---- printing helpers ----

static void set_error_class()
{
    // This sets the class alone; the functions that go on to print QMRK markup also call
    // out_set_class_color.
    out_msg_class = OUT_ERROR;
}

// Prints a phrase with each "%s" replaced by the text; any other "%" is printed
// as it stands, so a phrase such as "%format" is never taken as a conversion.
static void print_phrase_with(int n, const char* text)
{
    const char* p = rc_phrase_text(n);
    const char* s;
    while ((s = strstr(p, "%s")) != nullptr) {
        // The stretch before a "%s" is copied here, so it has to be shorter than RC_TEXT_BYTES.
        char piece[RC_TEXT_BYTES];
        size_t len = (size_t)(s - p);
        memcpy(piece, p, len);
        piece[len] = '\0';
        out_print_text(piece);
        out_print_text(text ? text : "");
        // The search goes on behind the "%s" in the phrase, so a "%s" inside the inserted text is
        // never expanded. Every "%s" of the phrase receives the same text.
        p = s + 2;
    }
    out_print_text(p);
}

enum { MATSIZE_NO_ADVICE = 11000 };

static void print_matsize_too_small()
{
    out_print_text("too many variables or values");
    // From 11000 upwards the advice to raise matsize is left out; at 10999 it still appears. The
    // opening text has no line end, so both ways supply one.
    if (g_set.matsize >= MATSIZE_NO_ADVICE) {
        out_newline();
        return;
    }
    out_print_text(" (matsize too small)\n");
    out_set_class_color();
    out_print_qmrk("{p 4 4 2}\n"
                   "You can increase matsize using the\n"
                   "{cmd:set matsize} command; see help {help matsize}.\n"
                   "{p_end}\n");
}

// The body of rc_message; check_qmrk is clear when rc_message_prefixed has
// already put the context in QMRK mode and opened its paragraph.
static int message_of(int code, bool check_qmrk)
{
    // Code 0 is success and prints nothing.
    if (code == 0) return 0;
    uint8_t saved = out_msg_class;
    set_error_class();
    if (check_qmrk) out_ensure_qmrk();

    int result = code;
    // The text for 146 depends on the current setting, so it is built here ahead of the table
    // lookup. A code that is not in the table prints nothing and comes back unchanged.
    if (code == 146) {
        print_matsize_too_small();
    } else if (const rc_std_message* m = rc_standard_message(code)) {
        // The class is set before printing, since it decides how the text appears.
        if (m->kind == RC_MSG_TEXT || (m->kind == RC_MSG_NOOBS && rc_nobs_text_class))
            out_msg_class = OUT_TEXT;
        // Only this kind has its markup interpreted; the other kinds are printed literally.
        if (m->kind == RC_MSG_QMRK) {
            out_set_class_color();
            out_print_qmrk(m->text);
        } else {
            out_print_text(m->text);
        }
        // A table entry may replace the code: a result of 0 makes the caller see success, while a
        // negative one keeps the code. Callers should therefore pass up the returned value, not
        // the one they gave.
        if (m->result >= 0) result = m->result;
        // The advice for 900 to 903 comes through a hook that may be unset, and then only the
        // standard message appears.
        if (code >= 900 && code <= 903 && g_out_hooks.rc_limit_advice) g_out_hooks.rc_limit_advice(code);
        else if (code == 907) rc_maxvar_advice();
        else if (code == 908) rc_matsize_advice();
    }
    // The advice functions set the error class themselves, so the class is restored after them.
    out_msg_class = saved;
    return result;
}

int rc_message(int code)
{
    return message_of(code, true);
}

int rc_message_prefixed(const char* name, int code, int colon)
{
    // With no name there is nothing to prefix, and the plain message does.
    if (!name || !*name) return rc_message(code);
    uint8_t saved = out_msg_class;
    set_error_class();
    out_ensure_qmrk();
    out_set_class_color();
    // This paragraph stays open across the message, which makes name and text flow as one. It is
    // closed below even when the code has no message.
    out_print_qmrk("{p 0 4 2}\n");
    out_print_text(name);
    if (colon) out_print_text(":");
    out_print_qmrk(" ");
    // False keeps message_of from checking the mode again inside the open paragraph. On return it
    // restores the error class set here, so the caller's own class is put back at the end.
    int result = message_of(code, false);
    out_print_qmrk("{p_end}\n");
    out_msg_class = saved;
    return result;
}

// ---- reporters ----

int rc_phrase_message(const char* text, int n, int code)
{
    // The code is not looked up: the caller chooses phrase and code independently.
    set_error_class();
    print_phrase_with(n, text);
    return code;
}

int rc_not_allowed(const char* text)
{
    return rc_phrase_message(text, RC_PH_NOT_ALLOWED, 101);
}

int rc_required(const char* text)
{
    return rc_phrase_message(text, RC_PH_REQUIRED, 100);
}

// rc_invalid("varname") prints "invalid varname" and returns 198; a null text leaves just "invalid
// ".
int rc_invalid(const char* text)
{
    set_error_class();
    out_print_text("invalid ");
    out_print_text(text ? text : "");
    out_newline();
    return 198;
}

// The name, a blank, "not found" and a line end.
static void print_not_found(const char* name)
{
    out_print_text(name ? name : "");
    out_print_text(" not found");
    out_newline();
}

int rc_not_found(const char* name)
{
    set_error_class();
    out_ensure_qmrk();
    print_not_found(name);
    return 111;
}

// Shared body of the reporters that name the kind of thing: "matrix" and "A" print "matrix A not
// found".
static int kind_not_found(const char* kind, const char* name)
{
    set_error_class();
    out_ensure_qmrk();
    out_print_text(kind);
    out_print_text(" ");
    print_not_found(name);
    return 111;
}

int rc_matrix_not_found(const char* name)
{
    return kind_not_found("matrix", name);
}

int rc_variable_not_found(const char* name)
{
    return kind_not_found("variable", name);
}

int rc_regressor_not_found(const char* name)
{
    return kind_not_found("regressor", name);
}

// Returns 111 like the other names, unlike rc_equation_not_found, which returns 303.
int rc_equation_name_not_found(const char* name)
{
    return kind_not_found("equation", name);
}

int rc_equation_not_found(const char* name)
{
    set_error_class();
    out_print_text("equation ");
    // Without a name the message closes up to "equation not found", with no double blank.
    if (name && *name) {
        out_print_text(name);
        out_print_text(" ");
    }
    out_print_text("not found");
    out_newline();
    return 303;
}

int rc_macro_not_found(const char* name)
{
    set_error_class();
    out_ensure_qmrk();
    // A leading underscore marks a local macro and is not shown: "_x" is reported as `x', and "x"
    // as $x. A null name takes the global branch.
    if (name && name[0] == '_') {
        out_print_text("local macro `");
        out_print_text(name + 1);
        out_print_text("' not found");
        out_newline();
    } else {
        out_print_text("global macro $");
        print_not_found(name);
    }
    return 111;
}

int rc_name_error(const char* name, int which)
{
    set_error_class();
    bool named = name && *name;
    // These three cases put the name in front of the wording, as in "x invalid varname". Cases 3
    // to 5 place the name themselves, so printing it here would double it.
    if ((which == 1 || which == 2 || which == 6) && named) rc_print_word(name);
    switch (which) {
    case 1: {
        // The buffer lives in this block, so rc_invalid has to print the word before the block
        // ends.
        char word[RC_TEXT_BYTES];
        return rc_invalid(rc_phrase(word, RC_PH_NAME));
    }
    case 2:
        return rc_invalid("varname");
    case 6:
        out_print_text(rc_legacy_entry(RC_LT_NOT_LABELED));
        return 182;
    case 3:
        return rc_phrase_message(name, RC_PH_ALREADY_DEFINED, 110);
    case 4:
        return rc_phrase_message(name, RC_PH_AMBIGUOUS, 111);
    case 5:
        print_not_found(name);
        return 111;
    default:
        // An unknown case number is itself reported, and 9202 is returned whatever rc_message
        // gives back.
        rc_message(9202);
        return 9202;
    }
}

enum { RC_PREFIX_SHORT = 30 };

void rc_print_prefix(const char* text)
{
    // Nothing is printed for a missing text and the class is left alone, which is why the callers
    // set the class again afterwards.
    if (!text || !*text) return;
    set_error_class();
    out_print_text(text);
    // A text of up to 29 characters shares its line with the message; from 30 on the message
    // starts on a new line.
    if (strlen(text) < RC_PREFIX_SHORT) out_print_text(":  ");
    else out_newline();
}

int rc_operator_too_long(const char* text)
{
    rc_print_prefix(text);
    set_error_class();
    out_print_text("operator too long\n");
    return 1000;
}

int rc_operator_invalid(const char* text)
{
    rc_print_prefix(text);
    set_error_class();
    out_print_text("operator invalid\n");
    return 198;
}

// The trailing blank lets the next text follow on the same line.
void rc_print_word(const char* text)
{
    set_error_class();
    out_print_text(text ? text : "");
    out_print_text(" ");
}

int rc_quotes_unbalanced()
{
    set_error_class();
    out_print_text("quotes unbalanced\n");
    return 198;
}

// Codes outside 121-127 print nothing and come back unchanged, so that a caller
// passing up another failure (out of memory, Break) never turns it into success.
int rc_numlist_message(int number, int code)
{
    if (code < 121 || code > 127) return code;
    uint8_t saved = out_msg_class;
    set_error_class();
    out_ensure_qmrk();
    out_set_class_color();
    // A nonzero number selects the wording for a single number. Code 125 then reads "invalid
    // number, outside of allowed range", otherwise "invalid numlist has elements outside of
    // allowed range".
    const char* has = "invalid numlist has ";
    switch (code) {
    case 121:
        out_print_text(number ? "invalid number" : "invalid numlist");
        out_newline();
        break;
    case 122:
        if (number) out_print_text("number required\n");
        else { out_print_text(has); out_print_text("too few elements\n"); }
        break;
    case 123:
        if (number) out_print_text("single number required\n");
        else { out_print_text(has); out_print_text("too many elements\n"); }
        break;
    case 124:
        // Order concerns only a list, so number plays no part in this case.
        out_print_text(has);
        out_print_text("elements out of order\n");
        break;
    case 125:
        if (number) out_print_text("invalid number, ");
        else { out_print_text(has); out_print_text("elements "); }
        out_print_text("outside of allowed range\n");
        break;
    case 126:
        if (number) { out_print_text("invalid number, "); out_print_text("noninteger value\n"); }
        else { out_print_text(has); out_print_text("noninteger elements\n"); }
        break;
    case 127:
        if (number) { out_print_text("invalid number, "); out_print_text("missing not allowed\n"); }
        else { out_print_text(has); out_print_text("missing values\n"); }
        break;
    }
    out_msg_class = saved;
    return code;
}

enum { FWE_SHOWN_HEAD = 20, FWE_SHOWN_TAIL = 3 };

// One side of "found where ... expected": "nothing" for no text (never quoted),
// otherwise the text, in single quotes when asked.
static void print_fwe_text(const char* text, int quote, bool shorten)
{
    // Returning before the first quote keeps the word for a missing text from looking like
    // something that was typed.
    if (!text || !*text) {
        out_print_text(rc_phrase_text(RC_PH_NOTHING));
        return;
    }
    if (quote) out_print_text("'");
    size_t len = strlen(text);
    // A text of 40 characters is shown as its first 20, three dots and its last 3. Since the
    // length is over 20 here, the tail cannot start before the text, and the 26 characters plus
    // the null byte fill the buffer exactly.
    if (shorten && len > FWE_SHOWN_HEAD) {
        char shown[FWE_SHOWN_HEAD + 3 + FWE_SHOWN_TAIL + 1];
        memcpy(shown, text, FWE_SHOWN_HEAD);
        memcpy(shown + FWE_SHOWN_HEAD, "...", 3);
        memcpy(shown + FWE_SHOWN_HEAD + 3, text + len - FWE_SHOWN_TAIL, FWE_SHOWN_TAIL);
        shown[sizeof shown - 1] = '\0';
        out_print_text(shown);
    } else {
        out_print_text(text);
    }
    if (quote) out_print_text("'");
}

int rc_found_where_expected(int quote_found, const char* found, const char* expected,
                            int quote_expected)
{
    set_error_class();
    out_ensure_qmrk();
    out_set_class_color();
    out_print_qmrk("{p}\n");
    // Only the found text is shortened; the expected one is printed in full.
    print_fwe_text(found, quote_found, true);
    out_newline();
    out_print_text("found where\n");
    print_fwe_text(expected, quote_expected, false);
    out_newline();
    out_print_text("expected\n");
    out_print_qmrk("{p_end}\n");
    return 198;
}

// The three advice paragraphs after "maxvar too small" or "matsize too small";
// the first paragraph's opening lines and the setting's name differ.
static void print_limit_advice(const char* first_lines, const char* setting, int value)
{
    set_error_class();
    out_set_class_color();
    out_print_qmrk("{p 4 4 2}\n");
    // The opening lines have to stop at "too many" with a line end, because the next line
    // completes the sentence with "variables."
    out_print_qmrk(first_lines);
    out_qmrkf("variables.  You need to increase %s; it is currently\n", setting);
    out_qmrkf("%d.\n", value);
    // The setting's name serves as both command argument and help topic, so it must be valid as
    // each.
    out_qmrkf("Use {cmd:set %s}; see help {help %s}.\n", setting, setting);
    out_print_qmrk("{p_end}\n");
    // Every paragraph is ended before the next one opens, and this line end sets them apart.
    out_newline();
    out_print_qmrk("{p 4 4 2}\n"
                   "If you are using {help fvvarlist:factor variables} and\n"
                   "included an interaction that has lots of missing cells,\n");
    out_qmrkf("either increase %s or {cmd:set emptycells drop} to\n", setting);
    out_print_qmrk("reduce the required matrix size; see help\n"
                   "{help set emptycells}.\n"
                   "{p_end}\n");
    out_newline();
    out_print_qmrk("{p 4 4 2}\n"
                   "If you are using {help fvvarlist:factor variables}, you\n"
                   "might have accidentally treated a continuous variable as\n"
                   "a categorical, resulting in lots of categories.\n"
                   "Use the {cmd:c.} operator on such variables.\n"
                   "{p_end}\n");
}

void rc_maxvar_advice()
{
    // The value is read at the time of the call, so the text shows the limit now in force.
    print_limit_advice("You have attempted to use an interaction with too many \n"
                       "levels or attempted to fit a model with too many\n",
                       "maxvar", g_set.maxvar);
}

void rc_matsize_advice()
{
    print_limit_advice("You have attempted to create a matrix with too many rows\n"
                       "or columns or attempted to fit a model with too many\n",
                       "matsize", g_set.matsize);
}

int cmd_not_built(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_print_text("command ");
    // Passed on without the null test that other reporters make, so callers have to give a real
    // name.
    out_print_text(name);
    out_print_text(" is not available in this build");
    out_newline();
    return RC_UNRECOGNIZED;
}
