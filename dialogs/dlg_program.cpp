// The dialog program interpreter: the run of a program, the appending rule,
// object lookup and the statements other than if and orvex.
#include "dialogs/dlg_program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_buttons.h"
#include "dialogs/dlg_core.h"
#include "dialogs/dlg_condition.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/dlg_submit.h"
#include "kernel/base/convert.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/settings/settings.h"

// Builds a command by running a dialog program line by line. dlg_prog_interpret sets up the
// context and passes lines to dlg_prog_run, which looks up the first word in k_statements and
// calls its handler. Handlers resolve names through dlg_prog_object and add text with append_n to
// the buffer that ctx->cur and ctx->len select. dlg_prog_record takes the resulting codes and
// decides whether the run ends, and dlg_prog_complete joins command and options. Object nodes are
// cached in the context, so the cache must be dropped after a statement that may change objects.
const char DLG_PROG_SEPS[] = " |&()[]{}";

namespace {

enum { FILE_NAME_MAX = 498 };  // characters of a repfile value taken as the file name

const char k_t_str[] = "T_STR";
const char k_t_num[] = "T_NUM";

// Switches the message class for one line and puts the old one back, so output that follows keeps
// the class its caller had chosen. b and c may be null.
void print_line(uint8_t cls, const char* a, const char* b, const char* c)
{
    uint8_t saved = out_msg_class;
    out_msg_class = cls;
    out_print_text(a);
    if (b) out_print_text(b);
    if (c) out_print_text(c);
    out_newline();
    out_msg_class = saved;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// The span of text without its blanks at both ends.
void trim_span(const char** s, int* n)
{
    while (*n > 0 && blank(**s)) ++*s, --*n;
    while (*n > 0 && blank((*s)[*n - 1])) --*n;
}

// Appends n characters to the current buffer and keeps one blank at the seam, however many either
// side had. A blank there forces the separator even with before 0: "regress  " plus " mpg" gives
// "regress mpg". Nothing is written to the buffer on failure.
int append_n(dlg_prog_ctx* ctx, const char* text, int n, int before, int after)
{
    // Tested before text is read. st_optionarg relies on this when it passes a length larger than
    // its text just to get this code and message.
    if (n >= ctx->cap) {
        if (g_set.debug) {
            char msg[80];
            snprintf(msg, sizeof msg, "addtocmd: len=%d >= pd->cmdlen=%d", n, ctx->cap);
            print_line(OUT_ERROR, msg, nullptr, nullptr);
        }
        return DLG_RC_PIECE;
    }
    char* b = ctx->cur;
    int m = *ctx->len;
    while (m > 0 && b[m - 1] == ' ') --m;
    // The buffer ended in blanks, so the caller's choice is overridden and one of them is kept.
    if (m < *ctx->len) before = 1;
    int lead = 0;
    while (lead < n && text[lead] == ' ') ++lead;
    if (lead) before = 1;
    text += lead;
    n -= lead;
    // An empty buffer, or one holding only blanks, starts with the text itself and no blank in
    // front.
    if (m == 0) before = 0;
    before = before ? 1 : 0;
    after = after ? 1 : 0;
    // Uses >= so that one byte remains for the terminator. With cap 10, a total of 9 characters
    // fits and 10 is refused.
    if (m + before + n + after >= ctx->cap) {
        dlg_prog_debug("resulting command too long");
        return DLG_RC_TYPE;
    }
    if (before) b[m++] = ' ';
    memmove(b + m, text, (size_t)n);
    m += n;
    if (after) b[m++] = ' ';
    b[m] = '\0';
    *ctx->len = m;
    return 0;
}

// Drops the blanks at both ends of text, where append_n itself drops only the leading ones and
// keeps those at the end.
int append_trimmed(dlg_prog_ctx* ctx, const char* text, int before, int after)
{
    int n = (int)strlen(text);
    trim_span(&text, &n);
    return append_n(ctx, text, n, before, after);
}

// "N not type T_..." (debug) and 9003.
int not_type(const char* name, const char* type)
{
    dlg_prog_debug(name, " not type ", type);
    return DLG_RC_TYPE;
}

int syntax_error()
{
    dlg_prog_debug("program syntax error");
    return DLG_RC_SYNTAX;
}

int nothing_follows(dlg_prog_ctx* ctx)
{
    // Reads a token to find out, so a statement calls this only after taking all its own
    // arguments.
    return tok_next(&ctx->tok, DLG_PROG_SEPS)[0] ? syntax_error() : 0;
}

int nothing_found()
{
    dlg_prog_debug("nothing found where <ename> expected");
    return DLG_RC_NO_NAME;
}

// Records the object a failure is about. dlg_prog_record later copies it to recorded_err or clears
// it, so it has to be set before the handler returns.
void set_errname(dlg_prog_ctx* ctx, const char* name)
{
    snprintf(ctx->errname, sizeof ctx->errname, "%s", name);
}

// A name token made ready for lookup: one leading dot and the blanks around dropped.
int prepare_name(const char* tok, char* out)
{
    while (blank(*tok)) ++tok;
    // Only one dot goes, so ".main.x" becomes "main.x" while the dots inside the path stay.
    if (*tok == '.') ++tok;
    size_t n = strlen(tok);
    if (n == 0) {
        dlg_prog_debug("name invalid (0 length)");
        return DLG_RC_NAME_EMPTY;
    }
    // Measured before the blanks at the end are cut, so the copy and its terminator fit in out,
    // which must hold DLG_PROG_NAME bytes.
    if (n >= DLG_PROG_NAME) {
        dlg_prog_debug("name |", tok, "| too long");
        return DLG_RC_NAME_LONG;
    }
    while (n > 0 && blank(tok[n - 1])) --n;
    memcpy(out, tok, n);
    out[n] = '\0';
    return 0;
}

// Looks ahead without moving the tokenizer. This lets an object that is itself named "or" or
// "radio" still be used when no parenthesis follows.
bool opens_paren(const dlg_prog_ctx* ctx)
{
    const char* p = ctx->tok.pos;
    while (p && blank(*p)) ++p;
    return p && *p == '(';
}

// Leaves a reference that contributes nothing: with kind DLG_KIND_NONE and no object or value, the
// text accessors give "" and the numeric one gives missing.
void reset_ref(dlg_prog_objref* ref, const char* name)
{
    ref->kind = DLG_KIND_NONE;
    ref->type = 0;
    ref->object = nullptr;
    snprintf(ref->name, sizeof ref->name, "%s", name);
    ref->unavailable = 0;
    ref->disabled = 0;
    ref->value = nullptr;
}

// or(a b ...): the first available string object with a value.
int or_form(dlg_prog_ctx* ctx, dlg_prog_objref* ref, int allow_none)
{
    tok_next(&ctx->tok, DLG_PROG_SEPS);  // the parenthesis
    bool any = false, picked = false;
    dlg_prog_objref one;
    while (true) {
        const char* t = tok_next(&ctx->tok, DLG_PROG_SEPS);
        if (!t[0] || !strcmp(t, ")")) break;
        char name[DLG_PROG_NAME];
        int rc = prepare_name(t, name);
        if (!rc) rc = dlg_prog_object(&one, ctx, name, allow_none, 0);
        if (rc) return rc;
        any = true;
        // Unavailable objects are passed over before the type check, so a hidden control of
        // another kind causes no error here.
        if (one.unavailable) continue;
        if (one.kind != DLG_KIND_STR) return not_type(one.name, k_t_str);
        // Tracks the latest candidate until one has a value; after that *ref stays fixed while the
        // remaining names are still looked up and checked.
        if (!picked) *ref = one;
        const char* v = dlg_prog_value_text(&one);
        int n = (int)strlen(v);
        trim_span(&v, &n);
        if (n > 0 && !picked) picked = true;
    }
    if (!any) return nothing_found();
    // No candidate had a value, so the last object named is returned, even if it is unavailable.
    // The caller then sees an empty or unavailable object and applies its own rule.
    if (!picked) *ref = one;
    return 0;
}

// radio(prefix s1 s2 ...): the first available object prefix.sN whose value is 1.
int radio_form(dlg_prog_ctx* ctx, dlg_prog_objref* ref, int allow_none)
{
    tok_next(&ctx->tok, DLG_PROG_SEPS);  // the parenthesis
    char prefix[DLG_PROG_NAME];
    const char* t = tok_next(&ctx->tok, DLG_PROG_SEPS);
    if (!t[0] || !strcmp(t, ")") || strlen(t) >= DLG_PROG_NAME) return DLG_RC_EXPR;
    // Drops one leading dot, as prepare_name does, because this prefix does not pass through that
    // function.
    snprintf(prefix, sizeof prefix, "%s", t[0] == '.' ? t + 1 : t);
    // Set before the search, so that with no button on the caller gets 0 and a reference of no
    // kind instead of an error.
    reset_ref(ref, prefix);
    bool picked = false;
    while (true) {
        t = tok_next(&ctx->tok, DLG_PROG_SEPS);
        if (!t[0] || !strcmp(t, ")")) break;
        char name[DLG_PROG_NAME];
        // Counts the joining dot, and >= leaves room for the terminator. The prefix "main" and the
        // name "rb1" make "main.rb1", 8 characters.
        if (strlen(prefix) + 1 + strlen(t) >= DLG_PROG_NAME) return DLG_RC_EXPR;
        size_t pn = strlen(prefix);
        memcpy(name, prefix, pn);
        name[pn] = '.';
        snprintf(name + pn + 1, sizeof name - pn - 1, "%s", t);
        // The rest is still read after a match, because the tokenizer must end up behind the
        // closing parenthesis for the statement to go on.
        if (picked) continue;
        dlg_prog_objref one;
        int rc = dlg_prog_object(&one, ctx, name, allow_none, ctx->weight);
        // Inside a weight statement a button that does not exist is skipped, and the lookup above
        // was made quiet for it. Elsewhere the same code ends the search.
        if (rc == DLG_RC_NOT_FOUND && ctx->weight) continue;
        if (rc) return rc;
        if (one.unavailable) continue;
        if (one.kind != DLG_KIND_NUM) return not_type(one.name, k_t_num);
        if (dlg_prog_value_num(&one) == 1) {
            *ref = one;
            picked = true;
        }
    }
    return 0;
}

// The object of a name token already read (or of its or() and radio() form).
int object_of_token(dlg_prog_ctx* ctx, const char* tok, dlg_prog_objref* ref, int allow_none)
{
    // The two words are special only with a parenthesis after them; the first letter is enough to
    // tell them apart here.
    if ((!strcmp(tok, "or") || !strcmp(tok, "radio")) && opens_paren(ctx))
        return tok[0] == 'o' ? or_form(ctx, ref, allow_none) : radio_form(ctx, ref, allow_none);
    char name[DLG_PROG_NAME];
    int rc = prepare_name(tok, name);
    return rc ? rc : dlg_prog_object(ref, ctx, name, allow_none, 0);
}

// The next object of the line: 0 with *got false when the line is used up.
int next_object(dlg_prog_ctx* ctx, dlg_prog_objref* ref, int allow_none, bool* got)
{
    const char* t = tok_next(&ctx->tok, DLG_PROG_SEPS);
    *got = t[0] != '\0';
    return *got ? object_of_token(ctx, t, ref, allow_none) : 0;
}

// The next object, which must be there.
int required_object(dlg_prog_ctx* ctx, dlg_prog_objref* ref, int allow_none)
{
    bool got = false;
    int rc = next_object(ctx, ref, allow_none, &got);
    return got ? rc : nothing_found();
}

// *v points into the object's own text, which may go on with blanks after the n characters, so use
// the pair and not *v as a string.
void value_span(const dlg_prog_objref* ref, const char** v, int* n)
{
    *v = dlg_prog_value_text(ref);
    *n = (int)strlen(*v);
    trim_span(v, n);
}

// A number formatted by fmt, its blanks dropped, into out (FMT_RESULT_BYTES).
void format_number(const char* fmt, double x, char* out)
{
    char buf[FMT_RESULT_BYTES];
    // A format with a width pads its result, so 5 under %9.0g comes with blanks in front; trimming
    // leaves "5", which fits inside an option's parentheses.
    fmt_number_to_buffer(fmt, x, buf);
    const char* s = buf;
    int n = (int)strlen(buf);
    trim_span(&s, &n);
    memcpy(out, s, (size_t)n);
    out[n] = '\0';
}

// Called before a format is stored, so that format_number later works with one that fmt_parse has
// accepted.
int check_format(const char* fmt)
{
    if (fmt_parse(fmt, FMT_MODE_NUMERIC, nullptr)) {
        dlg_prog_debug("bad %fmt");
        return DLG_RC_FORMAT;
    }
    return 0;
}

// ---- statements ----

int st_allowxi(dlg_prog_ctx* ctx)
{
    int rc = nothing_follows(ctx);
    // Set only when the line was well formed. The flag allows st_varlist to switch on xi by itself
    // when a value contains a term starting with "i.".
    if (!rc) ctx->allowxi = 1;
    return rc;
}

int st_xi(dlg_prog_ctx* ctx)
{
    int rc = nothing_follows(ctx);
    if (!rc) ctx->xi = 1;
    return rc;
}

int st_beginoptions(dlg_prog_ctx* ctx)
{
    int rc = nothing_follows(ctx);
    if (rc) return rc;
    if (ctx->cur == ctx->opts) {
        dlg_prog_debug("beginoptions cannot be nested", nullptr, nullptr, true);
        return DLG_RC_NAME_EMPTY;
    }
    // cur and len must change together, since append_n writes through one and updates the other.
    // Until endoptions, text goes to the options buffer.
    ctx->cur = ctx->opts;
    ctx->len = &ctx->opt_len;
    return 0;
}

int st_endoptions(dlg_prog_ctx* ctx)
{
    int rc = nothing_follows(ctx);
    if (rc) return rc;
    if (ctx->cur == ctx->cmd) {
        dlg_prog_debug("too many endoptions", nullptr, nullptr, true);
        return DLG_RC_ENDOPTIONS;
    }
    ctx->cur = ctx->cmd;
    ctx->len = &ctx->cmd_len;
    return 0;
}

int alt_missing(const char* name)
{
    dlg_prog_debug(name, ": alt text not defined");
    return DLG_RC_NO_ALT;
}

// option and hoption (hidden objects included).
int st_option(dlg_prog_ctx* ctx, bool h)
{
    while (true) {
        dlg_prog_objref ref;
        bool got = false;
        int rc = next_object(ctx, &ref, 0, &got);
        if (!got) return 0;
        if (rc) return rc;
        // The kind is checked before availability, so an object of the wrong kind fails even while
        // it is hidden or disabled.
        if (ref.kind != DLG_KIND_NUM) return not_type(ref.name, k_t_num);
        // The h forms skip only disabled objects, so a hidden but enabled one still adds its
        // option.
        if (h ? ref.disabled : ref.unavailable) continue;
        const char* alt = dlg_prog_alt_text(&ref);
        // Checked before the value, so a control without altvalue fails even when it is off, not
        // just once somebody selects it.
        if (!alt[0]) return alt_missing(ref.name);
        if (dlg_prog_value_num(&ref) == 1 && strcmp(alt, "NONE") != 0) {
            rc = append_n(ctx, alt, (int)strlen(alt), 1, 1);
            if (rc) return rc;
        }
    }
}

enum { ARG_ASIS = 1, ARG_QUOTED = 2, ARG_OQUOTED = 3 };

// The quoted argument of a string value (v, n trimmed) into out (room for
// 2n + 5): its length, or -1 after the message when the value cannot be
// quoted. A value holding the closing compound quote would end the quoting
// early and turn the rest into command text, so it is refused. The value of a
// file chooser is a name from the file system: its $ and ` are escaped so
// that the macro expansion of the delivered command leaves it as it is.
int quote_argument(const dlg_prog_objref* ref, const char* v, int n, int mode, char* out)
{
    // Chooses the quoting: a value with a double quote inside needs compound quotes. The text my
    // file gives "my file", and x"y gives `"x"y"'.
    bool dq = memchr(v, '"', (size_t)n) != nullptr;
    // Stops one short of n because two neighbouring characters are compared, and v need not end at
    // n.
    for (int i = 0; i + 1 < n; ++i)
        if (v[i] == '"' && v[i + 1] == '\'') {
            print_line(OUT_ERROR, ref->name, ": value holds \"' and cannot be quoted", nullptr);
            return -1;
        }
    // ARG_OQUOTED quotes only where needed: price stays as it is, but a blank or a double quote in
    // the value turns quoting on.
    bool quote = mode == ARG_QUOTED || dq || memchr(v, ' ', (size_t)n) != nullptr;
    bool escape = ref->type == DLG_BROWSE;
    int k = 0;
    if (quote) {
        if (dq) out[k++] = '`';
        out[k++] = '"';
    }
    for (int i = 0; i < n; ++i) {
        // Adds at most one character per input character. With up to four quoting characters and
        // the terminator this gives the 2n + 5 bytes asked for: a$b becomes a\$b.
        if (escape && (v[i] == '$' || v[i] == '`')) out[k++] = '\\';
        out[k++] = v[i];
    }
    if (quote) {
        out[k++] = '"';
        if (dq) out[k++] = '\'';
    }
    out[k] = '\0';
    return k;
}

// optionarg and hoptionarg.
int st_optionarg(dlg_prog_ctx* ctx, bool h)
{
    while (true) {
        // The modifiers are declared inside the loop and so hold for one object. In "%5.2f x y"
        // the format applies to x, and y gets the default.
        bool hidedefault = false;
        int mode = 0;
        char fmt[FMT_RESULT_BYTES] = "";
        const char* t;
        // The modifiers before one object name.
        while (true) {
            t = tok_next(&ctx->tok, DLG_PROG_SEPS);
            if (!t[0]) return 0;
            if (!strcmp(t, "/hidedefault")) {
                hidedefault = true;
            } else if (!strcmp(t, "/asis") || !strcmp(t, "/quoted") || !strcmp(t, "/oquoted")) {
                // fmt[0] also serves as the mark that a format was given, so a second prefix or a
                // prefix after a format is refused. /hidedefault is separate and combines with
                // either.
                if (mode || fmt[0]) {
                    dlg_prog_debug("multiple /prefixes on -optionarg- not allowed", nullptr, nullptr,
                                   true);
                    return DLG_RC_TWO_PREFIXES;
                }
                mode = t[1] == 'a' ? ARG_ASIS : t[1] == 'q' ? ARG_QUOTED : ARG_OQUOTED;
            } else if (t[0] == '%') {
                if (mode || fmt[0]) {
                    dlg_prog_debug("%fmt following /prefix or %fmt not allowed", nullptr, nullptr,
                                   true);
                    return DLG_RC_FMT_AFTER;
                }
                int rc = check_format(t);
                if (rc) return rc;
                snprintf(fmt, sizeof fmt, "%s", t);
            } else if (t[0] == '/') {
                dlg_prog_debug("invalid /prefix ", t, nullptr, true);
                return DLG_RC_PREFIX;
            } else {
                break;
            }
        }
        dlg_prog_objref ref;
        int rc = object_of_token(ctx, t, &ref, 0);
        if (rc) return rc;
        // Comes before the kind checks, so an object left out here is not reported for its kind,
        // unlike in st_option.
        if (h ? ref.disabled : ref.unavailable) continue;
        if (fmt[0] && ref.kind != DLG_KIND_NUM) return not_type(ref.name, k_t_num);
        if (mode && ref.kind != DLG_KIND_STR) return not_type(ref.name, k_t_str);
        if (hidedefault && dlg_prog_is_default(&ref)) continue;
        // Sized for quote_argument: n is below ctx->cap, which is at most DLG_PROG_BUF, so 2n + 5
        // bytes fit.
        char arg[2 * DLG_PROG_BUF + 8];
        int n = 0;
        if (ref.kind == DLG_KIND_NUM) {
            format_number(fmt[0] ? fmt : "%9.0g", dlg_prog_value_num(&ref), arg);
            n = (int)strlen(arg);
        } else if (ref.kind == DLG_KIND_STR) {
            const char* v;
            value_span(&ref, &v, &n);
            if (n >= ctx->cap) return append_n(ctx, v, n, 1, 1);  // 9004 with its message
            if (n > 0 && (mode == ARG_QUOTED || mode == ARG_OQUOTED)) {
                n = quote_argument(&ref, v, n, mode, arg);
                if (n < 0) return DLG_RC_TYPE;
            } else {
                memcpy(arg, v, (size_t)n);
                arg[n] = '\0';
            }
        }
        // Catches empty strings and objects that are neither number nor string, so that no option
        // with empty parentheses is produced.
        if (n == 0) continue;
        const char* alt = dlg_prog_alt_text(&ref);
        if (!alt[0]) return alt_missing(ref.name);
        int alen = (int)strlen(alt);
        // Two more characters for the parentheses. The call reports the excess length and returns
        // before touching arg, whose text is shorter than the length passed.
        if (alen + n + 2 >= ctx->cap) return append_n(ctx, arg, alen + n + 2, 1, 1);
        char piece[DLG_PROG_BUF];
        memcpy(piece, alt, (size_t)alen);
        piece[alen] = '(';
        // Together with the lines around it this joins name and argument: altvalue title and the
        // argument "my graph" in quotes become title("my graph").
        memcpy(piece + alen + 1, arg, (size_t)n);
        piece[alen + 1 + n] = ')';
        rc = append_n(ctx, piece, alen + n + 2, 1, 1);
        if (rc) return rc;
    }
}

bool valid_program_name(const char* name)
{
    return name_valid(name);
}

// One pass of put over the rest of the line: checking (append false) or
// appending. *blocked is set when the checking pass meets an unavailable
// object not marked /hidden.
int put_pass(dlg_prog_ctx* ctx, bool append, bool* blocked)
{
    char fmt[FMT_RESULT_BYTES] = "";
    while (true) {
        const char* t = tok_next(&ctx->tok, DLG_PROG_SEPS);
        if (!t[0]) return 0;
        if (t[0] == '"') {
            if (append) {
                // A quoted token still carries its opening quote, which t + 1 skips. before and
                // after are 0 because the program text supplies its own blanks.
                int rc = append_n(ctx, t + 1, (int)strlen(t + 1), 0, 0);
                if (rc) return rc;
            }
            continue;
        }
        if (t[0] == '%') {
            int rc = check_format(t);
            if (rc) return rc;
            snprintf(fmt, sizeof fmt, "%s", t);
            continue;
        }
        bool hidden = false, on = false;
        if (t[0] == '/') {
            if (!strcmp(t, "/hidden")) {
                hidden = true;
            } else if (!strcmp(t, "/on")) {
                on = true;
            } else if (!strcmp(t, "/program")) {
                t = tok_next(&ctx->tok, DLG_PROG_SEPS);
                if (!t[0]) return nothing_found();
                if (!valid_program_name(t)) {
                    dlg_prog_debug("/program ", t, " invalid name");
                    return DLG_RC_NAME_LONG;
                }
                // The checking pass only validates the name, so the other program runs once and
                // not twice for one put.
                if (!append) continue;
                char name[DLG_PROG_NAME];
                snprintf(name, sizeof name, "%s", t);
                char sub[DLG_PROG_BUF];
                int rc = dlg_call_program(name, ctx->resource, sub, ctx->errname);
                // That program can run statements which change controls, so nodes cached before
                // the call must not be used afterwards.
                dlg_prog_forget(ctx);  // the other program may have changed objects
                if (rc) return rc;
                rc = append_n(ctx, sub, (int)strlen(sub), 0, 0);
                if (rc) return rc;
                continue;
            } else {
                print_line(OUT_ERROR, t, ": invalid /cmd", nullptr);
                return DLG_RC_PUT_CMD;
            }
            // The token after /hidden or /on is taken as the object name, so the two cannot be
            // combined for one object.
            t = tok_next(&ctx->tok, DLG_PROG_SEPS);
            if (!t[0]) return nothing_found();
        }
        dlg_prog_objref ref;
        int rc = object_of_token(ctx, t, &ref, 1);
        if (rc) return rc;
        if (on && ref.kind != DLG_KIND_NUM) return not_type(ref.name, k_t_num);
        // Nothing is appended in this pass. Scanning goes on after a blocked object, so an error
        // later in the line is still found.
        if (!append) {
            if (ref.unavailable && !hidden) *blocked = true;
            continue;
        }
        if (on) {
            if (dlg_prog_value_num(&ref) != 1) continue;
            const char* alt = dlg_prog_alt_text(&ref);
            if (!alt[0]) return alt_missing(ref.name);
            rc = append_n(ctx, alt, (int)strlen(alt), 0, 0);
        } else if (ref.kind == DLG_KIND_STR) {
            const char* v = dlg_prog_value_text(&ref);
            rc = append_n(ctx, v, (int)strlen(v), 0, 0);
        } else if (ref.kind == DLG_KIND_NUM) {
            char num[FMT_RESULT_BYTES];
            format_number(fmt[0] ? fmt : "%10.0g", dlg_prog_value_num(&ref), num);
            // A format given in put is used up by the first number after it; later numbers go back
            // to %10.0g.
            fmt[0] = '\0';
            rc = append_n(ctx, num, (int)strlen(num), 0, 0);
        }
        if (rc) return rc;
    }
}

int st_put(dlg_prog_ctx* ctx)
{
    tok_state start;
    // The position is saved because the line is read twice. The first pass decides whether
    // anything is to be added at all.
    tok_save(&ctx->tok, &start);
    bool blocked = false;
    int rc = put_pass(ctx, false, &blocked);
    // One unavailable object without /hidden suppresses the whole statement, its literal text
    // included, and the result is still 0.
    if (rc || blocked) return rc;
    tok_restore(&ctx->tok, &start);
    return put_pass(ctx, true, &blocked);
}

// True when some token of the value begins with "i.".
bool has_xi_term(const char* v)
{
    tok_state t;
    tok_begin(&t, v);
    for (const char* w = tok_next(&t, DLG_PROG_SEPS); w[0]; w = tok_next(&t, DLG_PROG_SEPS))
        if (w[0] == 'i' && w[1] == '.') return true;
    return false;
}

int st_varlist(dlg_prog_ctx* ctx)
{
    // Holds the code of an object that failed while the rest of the line is processed. Valid
    // variables after it are still appended, and the code is returned at the end.
    int result = 0;
    while (true) {
        const char* t = tok_next(&ctx->tok, DLG_PROG_SEPS);
        if (!t[0]) return result;
        bool optional = false;
        char name[DLG_PROG_NAME];
        int rc;
        // Brackets mark an optional entry: "varlist y [x]" demands a value for y but accepts an
        // empty or hidden x.
        if (!strcmp(t, "[")) {
            optional = true;
            t = tok_next(&ctx->tok, DLG_PROG_SEPS);
            if (!t[0] || !strcmp(t, "]")) return nothing_found();
            rc = prepare_name(t, name);
            if (rc) return rc;
            if (strcmp(tok_next(&ctx->tok, DLG_PROG_SEPS), "]") != 0) {
                dlg_prog_debug("missing ] in varlist");
                return DLG_RC_BRACKET;
            }
        }
        dlg_prog_objref ref;
        // A bracketed entry is looked up directly, so the or() and radio() forms work only outside
        // brackets.
        rc = optional ? dlg_prog_object(&ref, ctx, name, 1, 0) : object_of_token(ctx, t, &ref, 1);
        if (rc) return rc;
        if (ref.kind != DLG_KIND_STR) {
            dlg_prog_debug("Non T_STR object in varlist");
            set_errname(ctx, ref.name);
            result = DLG_RC_NOT_STRING;
            continue;
        }
        if (ref.unavailable) {
            if (!optional) {
                dlg_prog_debug("hidden object not optional in varlist");
                set_errname(ctx, ref.name);
                // Keeps a code already held from an earlier object, whereas a later object that is
                // not a string replaces it.
                if (!result) result = DLG_RC_HIDDEN;
            }
            continue;
        }
        const char* v;
        int n;
        value_span(&ref, &v, &n);
        if (n == 0) {
            if (optional) continue;
            dlg_prog_debug("object not optional in varlist");
            set_errname(ctx, ref.name);
            // An empty required value ends the statement at once, unlike the two failures above,
            // which let the line go on.
            return DLG_RC_REQUIRED;
        }
        // Works only after allowxi. With the value "i.rep mpg" the flag makes dlg_prog_complete
        // put xi: in front of the command.
        if (ctx->allowxi && has_xi_term(dlg_prog_value_text(&ref))) ctx->xi = 1;
        rc = append_n(ctx, v, n, 1, 1);
        if (rc) return rc;
    }
}

int st_require(dlg_prog_ctx* ctx)
{
    bool first = true;
    while (true) {
        dlg_prog_objref ref;
        bool got = false;
        int rc = next_object(ctx, &ref, 1, &got);
        // got is false at the end of the line, which is an error only when no object was named at
        // all.
        if (!got) return first ? nothing_found() : 0;
        first = false;
        if (rc) return rc;
        // A control the user cannot reach is not demanded, so hidden or disabled ones pass even
        // when empty.
        if (ref.unavailable) continue;
        if (ref.kind == DLG_KIND_STR) {
            const char* v;
            int n;
            value_span(&ref, &v, &n);
            if (n == 0) {
                dlg_prog_debug("object is required");
                set_errname(ctx, ref.name);
                return DLG_RC_REQUIRED;
            }
        } else if (ref.kind != DLG_KIND_NUM) {
            dlg_prog_debug("object ", ref.name, " not of known type");
            return DLG_RC_KIND;
        }
    }
}

// One string object and nothing after it: 0 with *skip set when the object
// is unavailable or its value empty.
int single_string(dlg_prog_ctx* ctx, dlg_prog_objref* ref, bool* skip)
{
    const char* t = tok_next(&ctx->tok, DLG_PROG_SEPS);
    if (!t[0]) return nothing_found();
    char name[DLG_PROG_NAME];
    int rc = prepare_name(t, name);
    if (rc) return rc;
    // Since a single plain name is expected, an or() form is a syntax error here: its parenthesis
    // already counts as something following.
    rc = nothing_follows(ctx);
    if (!rc) rc = dlg_prog_object(ref, ctx, name, 1, 0);
    if (rc) return rc;
    if (ref->kind != DLG_KIND_STR) return not_type(ref->name, k_t_str);
    const char* v;
    int n;
    value_span(ref, &v, &n);
    *skip = ref->unavailable || n == 0;
    return 0;
}

int st_ifexp(dlg_prog_ctx* ctx)
{
    dlg_prog_objref ref;
    bool skip = false;
    int rc = single_string(ctx, &ref, &skip);
    // An unavailable or empty condition adds nothing, so the word "if" does not appear without an
    // expression.
    if (rc || skip) return rc;
    rc = append_n(ctx, "if", 2, 1, 1);
    return rc ? rc : append_trimmed(ctx, dlg_prog_value_text(&ref), 1, 1);
}

int st_by(dlg_prog_ctx* ctx, bool sort)
{
    dlg_prog_objref ref;
    bool skip = false;
    int rc = single_string(ctx, &ref, &skip);
    if (rc || skip) return rc;
    rc = append_n(ctx, "by", 2, 1, 1);
    if (!rc) rc = append_trimmed(ctx, dlg_prog_value_text(&ref), 1, 0);
    if (!rc && sort) rc = append_n(ctx, ", sort", 6, 0, 1);
    // The value x gives "by x: " without sort and "by x, sort : " with it. The colon needs no
    // blank in the first case because the value was appended without one.
    if (!rc) rc = append_n(ctx, ":", 1, sort ? 1 : 0, 1);
    return rc;
}

// The value of an inrange object: 0 with *x, 9007 or 200.
int inrange_value(dlg_prog_ctx* ctx, const dlg_prog_objref* ref, double* x)
{
    if (ref->kind != DLG_KIND_NUM) {
        dlg_prog_debug("inrange control not T_NUM");
        set_errname(ctx, ref->name);
        return DLG_RC_INRANGE;
    }
    *x = ref->unavailable ? MISSING_DOT : dlg_prog_value_num(ref);
    // Keeps the later conversion to int in st_inrange defined, since that covers only the 32-bit
    // range.
    if (!is_missing(*x) && (*x < -2147483648.0 || *x > 2147483647.0)) {
        dlg_prog_debug("invalid value in inrange control");
        return DLG_RC_RANGE;
    }
    return 0;
}

int st_inrange(dlg_prog_ctx* ctx)
{
    dlg_prog_objref r1, r2;
    int rc = required_object(ctx, &r1, 1);
    if (!rc) rc = required_object(ctx, &r2, 1);
    if (!rc) rc = nothing_follows(ctx);
    double b = 0, c = 0;
    if (!rc) rc = inrange_value(ctx, &r1, &b);
    if (!rc) rc = inrange_value(ctx, &r2, &c);
    if (rc) return rc;
    // Both bounds absent, or a range from 1 to the last observation, would select all the data, so
    // no text is added.
    if ((is_missing(b) && is_missing(c)) || (b == 1 && c == (double)ds_nobs())) return 0;
    // A lone second bound moves to the first place: with b missing and c 5 the result is "in 5".
    if (is_missing(b)) {
        b = c;
        c = MISSING_DOT;
    }
    // Equal bounds collapse to a single number: 7 and 7 give "in 7", while 1 and 20 give "in
    // 1/20".
    if (c == b) c = MISSING_DOT;
    char text[40];
    if (is_missing(c)) snprintf(text, sizeof text, "in %d", (int)b);
    else snprintf(text, sizeof text, "in %d/%d", (int)b, (int)c);
    return append_n(ctx, text, (int)strlen(text), 1, 1);
}

int weight_body(dlg_prog_ctx* ctx)
{
    dlg_prog_objref kind, expr;
    int rc = required_object(ctx, &kind, 1);
    if (!rc) rc = required_object(ctx, &expr, 1);
    if (!rc) rc = nothing_follows(ctx);
    if (rc) return rc;
    if (kind.unavailable || expr.unavailable) return 0;
    if (expr.kind != DLG_KIND_STR) return not_type(expr.name, k_t_str);
    const char* type = dlg_prog_alt_text(&kind);
    int tn = (int)strlen(type);
    trim_span(&type, &tn);
    // No weight type means no text. This also covers a radio() form with no button on, whose
    // reference has no object and hence an empty alternate text.
    if (tn == 0 || (tn == 4 && !memcmp(type, "NONE", 4))) return 0;
    // The pieces are joined without blanks in between: type fweight and expression pop give
    // "[fweight=pop] ".
    rc = append_n(ctx, "[", 1, 1, 0);
    if (!rc) rc = append_n(ctx, type, tn, 0, 0);
    if (!rc) rc = append_n(ctx, "=", 1, 0, 0);
    if (!rc) {
        const char* v = dlg_prog_value_text(&expr);
        rc = append_n(ctx, v, (int)strlen(v), 0, 0);
    }
    if (!rc) rc = append_n(ctx, "]", 1, 0, 1);
    return rc;
}

int st_weight(dlg_prog_ctx* ctx)
{
    // Tells radio_form to pass over buttons that do not exist. weight_body has several returns, so
    // it is wrapped here to make sure the flag is cleared after each of them.
    ctx->weight = 1;
    int rc = weight_body(ctx);
    ctx->weight = 0;
    return rc;
}

int st_repdata(dlg_prog_ctx* ctx, bool modified)
{
    int rc = nothing_follows(ctx);
    if (rc) return rc;
    // The modified form asks only when there are unsaved changes; the plain form asks as soon as
    // there are observations or variables.
    if (modified) {
        if (ds_change_counter > 0 && !gui_confirm_lose_data()) {
            dlg_prog_debug("Data have been modified");
            return DLG_RC_DECLINED;
        }
    } else if (ds_nobs() > 0 || ds_nvars() > 0) {
        if (!gui_confirm_overwrite_data()) {
            dlg_prog_debug("Data in memory");
            return DLG_RC_DECLINED;
        }
    }
    return 0;
}

int st_repfile(dlg_prog_ctx* ctx)
{
    const char* t = tok_next(&ctx->tok, DLG_PROG_SEPS);
    // /hidden is recognised only as the first word and then holds for the whole line, unlike in
    // put, where it belongs to one object.
    bool hidden = !strcmp(t, "/hidden");
    if (hidden) t = tok_next(&ctx->tok, DLG_PROG_SEPS);
    for (; t[0]; t = tok_next(&ctx->tok, DLG_PROG_SEPS)) {
        dlg_prog_objref ref;
        int rc = object_of_token(ctx, t, &ref, 1);
        if (rc) return rc;
        if (ref.kind != DLG_KIND_STR) {
            dlg_prog_debug("Non T_STR object in repfile");
            set_errname(ctx, ref.name);
            return DLG_RC_NOT_STRING;
        }
        if (ref.unavailable && !hidden) continue;
        const char* v = dlg_prog_value_text(&ref);
        if (!v[0]) continue;
        char file[(int)FILE_NAME_MAX + (int)DLG_PROG_BUF + 2];
        // Copies at most FILE_NAME_MAX characters; the rest of the array leaves room for an
        // extension.
        snprintf(file, FILE_NAME_MAX + 1, "%s", v);
        // The extension is looked for in the last component of the path.
        const char* base = strrchr(file, '/');
        // A dot in a folder name does not count: "a.b/out" with defext txt is checked as
        // "a.b/out.txt", while "out.log" stays as it is.
        if (!strchr(base ? base : file, '.')) {
            const char* ext = dlg_member_string("defext", ref.object);
            if (!ext) dlg_prog_debug("object ", ref.name, ".defext not found");
            else snprintf(file + strlen(file), sizeof file - strlen(file), ".%s", ext);
        }
        if (file_exists(file)) {
            char question[sizeof file + 64];
            snprintf(question, sizeof question, "%s already exists.\nDo you want to replace it?",
                     file);
            // Any answer other than yes stops the statement, so closing the box does not count as
            // consent.
            if (gui_message_box_ask(question, nullptr, GUI_BTN_YES | GUI_BTN_NO,
                                    GUI_ICON_QUESTION) != GUI_ID_YES) {
                dlg_prog_debug("file already exists");
                return DLG_RC_DECLINED;
            }
        }
    }
    return 0;
}

void empty_buffer(char* buf, int32_t* len)
{
    buf[0] = '\0';
    *len = 0;
}

int st_clear(dlg_prog_ctx* ctx)
{
    char word[TOK_MAX + 1];
    // Copied because nothing_follows reads another token before the word is compared.
    snprintf(word, sizeof word, "%s", tok_next(&ctx->tok, DLG_PROG_SEPS));
    if (word[0]) {
        int rc = nothing_follows(ctx);
        if (rc) return rc;
    }
    if (!word[0]) {
        empty_buffer(ctx->cmd, &ctx->cmd_len);
        empty_buffer(ctx->opts, &ctx->opt_len);
    } else if (!strcmp(word, "cmdstring")) {
        empty_buffer(ctx->cmd, &ctx->cmd_len);
    } else if (!strcmp(word, "optstring")) {
        empty_buffer(ctx->opts, &ctx->opt_len);
        // Returns before the flags are reset: emptying the options alone keeps xi and allowxi,
        // since they concern the command.
        return 0;
    } else if (!strcmp(word, "curstring")) {
        empty_buffer(ctx->cur, ctx->len);
    } else {
        return DLG_RC_SYNTAX;
    }
    ctx->xi = ctx->allowxi = 0;
    return 0;
}

int st_close(dlg_prog_ctx* ctx)
{
    dlg_cancel_pressed(ctx->resource);
    return 0;
}

int st_call(dlg_prog_ctx* ctx)
{
    // The rest of the line goes on as raw text, with its quotes and separators intact, because
    // splitting it is left to the action.
    const char* p = ctx->tok.pos ? ctx->tok.pos : "";
    while (blank(*p)) ++p;
    return dlg_dispatch_action(ctx->resource, p) ? 0 : DLG_RC_CALL;
}

int st_exit(dlg_prog_ctx* ctx)
{
    const char* t = tok_next(&ctx->tok, DLG_PROG_SEPS);
    // A plain exit and "exit 0" both give DLG_PROG_EXIT, because 0 from a handler means go on with
    // the next line.
    if (!t[0]) return DLG_PROG_EXIT;
    int n = 0;
    if (parse_is_integer(t) != 0 || str_to_int(t, &n) != 0) return DLG_RC_SYNTAX;
    if (tok_next(&ctx->tok, DLG_PROG_SEPS)[0]) return DLG_RC_SYNTAX;
    return n ? n : DLG_PROG_EXIT;
}

// The kinds of the window stopbox: the message box kind and the answer that
// stops the program.
struct stopbox_kind {
    const char* name;  // the kind word
    int min;           // its shortest abbreviation
    int box;           // message box kind (0 error, 1 information, 3 question)
};
// Abort and again need two letters, so a lone "a" matches neither and at most one row fits a given
// word.
const stopbox_kind k_stopbox[] = {
    {"stop", 1, 0}, {"note", 1, 1}, {"cont", 1, 3}, {"rusure", 1, 3}, {"abort", 2, 0},
    {"again", 2, 3},
};

int st_stopbox(dlg_prog_ctx* ctx)
{
    // Tested before the arguments are read, so without ctx->stop even a malformed stopbox passes.
    if (!ctx->stop) return 0;
    const char* t = tok_next(&ctx->tok, TOK_SEP_CMD);
    const stopbox_kind* kind = nullptr;
    for (const stopbox_kind& k : k_stopbox)
        if (t[0] && name_abbrev_match(t, k.name, k.min)) kind = &k;
    if (!kind) return syntax_error();
    // Room for four tokens of full length, the three line breaks between them and the terminator.
    char text[4 * (TOK_MAX + 1) + 4] = "";
    for (int i = 0; i < 4; ++i) {
        t = tok_next(&ctx->tok, TOK_SEP_CMD);
        if (!t[0]) break;
        if (i) strcat(text, "\n");
        strcat(text, t[0] == '"' ? t + 1 : t);
    }
    // A batch job shows nothing and goes on.
    if (gui_batch_mode) return 0;
    int answer = gui_message_box(kind->box, text, 0);
    if (kind->box == 0) answer = 1;  // a stop or abort box always stops
    return answer == 0 ? 0 : DLG_RC_STOPBOX;
}

int st_orvex(dlg_prog_ctx* ctx) { return dlg_prog_orvex(ctx); }
int st_if(dlg_prog_ctx* ctx) { return dlg_prog_if(ctx, 1); }

int st_hoption(dlg_prog_ctx* c) { return st_option(c, true); }
int st_option1(dlg_prog_ctx* c) { return st_option(c, false); }
int st_hoptionarg(dlg_prog_ctx* c) { return st_optionarg(c, true); }
int st_optionarg1(dlg_prog_ctx* c) { return st_optionarg(c, false); }
int st_by1(dlg_prog_ctx* c) { return st_by(c, false); }
int st_bysort(dlg_prog_ctx* c) { return st_by(c, true); }
int st_repdata1(dlg_prog_ctx* c) { return st_repdata(c, false); }
int st_repmdata(dlg_prog_ctx* c) { return st_repdata(c, true); }

// Ties a statement word to its handler. A handler returns 0 to go on, or a code that
// dlg_prog_record judges.
struct statement {
    const char* word;              // matched exactly
    int (*run)(dlg_prog_ctx* ctx); // the statement, the tokenizer after its word
    // When set, dlg_prog_run drops the cached nodes after the statement. A new statement that can
    // run an action or show a box needs true here, or later lines may use outdated nodes.
    bool changes;                  // may change objects (runs actions, commands or boxes)
};
const statement k_statements[] = {
    {"put", st_put, false},           {"option", st_option1, false},       {"optionarg", st_optionarg1, false},
    {"if", st_if, false},             {"varlist", st_varlist, false},      {"beginoptions", st_beginoptions, false},
    {"endoptions", st_endoptions, false}, {"hoption", st_hoption, false},  {"hoptionarg", st_hoptionarg, false},
    {"require", st_require, false},   {"ifexp", st_ifexp, false},          {"by", st_by1, false},
    {"bysort", st_bysort, false},     {"inrange", st_inrange, false},      {"weight", st_weight, false},
    {"allowxi", st_allowxi, false},   {"xi", st_xi, false},                {"repdata", st_repdata1, true},
    {"repmdata", st_repmdata, true}, {"repfile", st_repfile, true},      {"clear", st_clear, false},
    {"close", st_close, true},       {"call", st_call, true},            {"exit", st_exit, false},
    {"stopbox", st_stopbox, true},   {"orvex", st_orvex, true},
};

}  // namespace

// Prints only with the debug setting on, so normally just the return code tells of a failure.
// current_class keeps the message class in force instead of the error class.
void dlg_prog_debug(const char* a, const char* b, const char* c, bool current_class)
{
    if (g_set.debug) print_line(current_class ? out_msg_class : (uint8_t)OUT_ERROR, a, b, c);
}

// Clears the count, not the entries. References filled earlier still hold their node pointers, so
// they must not be used after this either.
void dlg_prog_forget(dlg_prog_ctx* ctx)
{
    ctx->ncached = ctx->next_cached = 0;
    ctx->rsrcname = nullptr;
}

// Finds an object and its value, disabled and hidden nodes, from the cache if possible. The result
// points into the cache and may be overwritten by a later lookup once the cache is full, so copy
// what is needed.
const dlg_prog_cached* dlg_prog_lookup(dlg_prog_ctx* ctx, const char* path, bool global)
{
    for (int i = 0; i < ctx->ncached; ++i) {
        const dlg_prog_cached& c = ctx->cache[i];
        // Global names are stored with a leading \1, so the same path looked up globally and
        // relative to the resource takes two separate entries.
        if ((c.name[0] == '\1') == global && !strcmp(c.name + (global ? 1 : 0), path)) return &c;
    }
    cls_node* obj = global ? cls_find_path(path) : path[0] ? cls_find_relative(ctx->resource, path) : nullptr;
    obj = cls_follow(obj);
    // A relative miss is not cached and is looked up again next time, while a global miss is
    // stored with a null object. Callers asking for a global name must therefore test object.
    if (!obj && !global) return nullptr;
    // Slots fill in order, then are replaced in rotation, starting again with the first.
    int slot = ctx->ncached < DLG_PROG_CACHE ? ctx->ncached++ : ctx->next_cached++ % DLG_PROG_CACHE;
    dlg_prog_cached& c = ctx->cache[slot];
    snprintf(c.name, sizeof c.name, "%s%s", global ? "\1" : "", path);
    c.object = obj;
    c.type = obj ? dlg_control_type(obj) : 0;
    c.value = obj ? cls_follow(cls_member_node(obj, "value")) : nullptr;
    c.disabled = obj ? cls_follow(cls_member_node(obj, "disabled")) : nullptr;
    c.hidden = obj ? cls_follow(cls_member_node(obj, "hidden")) : nullptr;
    return &c;
}

namespace {

// The node is read at each call, so a change of its value is seen even when the node itself came
// from the cache.
bool is_one(cls_node* n) { return n && cls_type(n) == CLS_T_DOUBLE && cls_get_double(n) == 1; }

}  // namespace

// Resolves a name into *ref. allow_none accepts controls that have no value to give, which put and
// require need for availability tests, and quiet suppresses the debug messages. The reference is
// reset first, so it is defined even on failure.
int dlg_prog_object(dlg_prog_objref* ref, dlg_prog_ctx* ctx, const char* name, int allow_none,
                    int quiet)
{
    reset_ref(ref, name);
    const dlg_prog_cached* c = dlg_prog_lookup(ctx, name, false);
    if (!c) {
        if (!quiet) dlg_prog_debug("object ", name, " not found");
        return DLG_RC_NOT_FOUND;
    }
    ref->object = c->object;
    ref->type = c->type;
    ref->value = c->value;
    switch (ref->type) {
    case 1: case 5: case 12: case 16: case 18: ref->kind = DLG_KIND_NUM; break;
    case 4: case 7: case 8: case 9: case 10: case 11: case 13: case 14: case 17:
        ref->kind = DLG_KIND_STR;
        break;
    case 2: case 6: case 15:
        if (!allow_none) {
            if (!quiet) dlg_prog_debug("object ", name, " unable to be used in this context");
            return DLG_RC_KIND;
        }
        break;
    case 0:
        if (!quiet) dlg_prog_debug("object ", name, " not of known type");
        return DLG_RC_KIND;
    default: break;  // hyperlinks, text boxes: nothing to contribute
    }
    ref->disabled = is_one(c->disabled);
    // unavailable covers both states while disabled is kept on its own, which is what the h
    // statements test.
    ref->unavailable = ref->disabled || is_one(c->hidden);
    return 0;
}

const char* dlg_prog_value_text(const dlg_prog_objref* ref)
{
    return ref->value && cls_type(ref->value) == CLS_T_STRING ? cls_get_string(ref->value) : "";
}

// Gives "" both for a missing object and for a missing altvalue, so callers test the first
// character and not the pointer.
const char* dlg_prog_alt_text(const dlg_prog_objref* ref)
{
    const char* s = ref->object ? dlg_member_string("altvalue", ref->object) : nullptr;
    return s ? s : "";
}

// A value that is absent or not a double gives missing, which compares unequal to 1, so such a
// control counts as off.
double dlg_prog_value_num(const dlg_prog_objref* ref)
{
    return ref->value && cls_type(ref->value) == CLS_T_DOUBLE ? cls_get_double(ref->value) : MISSING_DOT;
}

// Needs a stored default of the same type as the value; without one the answer is false and
// /hidedefault leaves the option in.
bool dlg_prog_is_default(const dlg_prog_objref* ref)
{
    if (!ref->object) return false;
    cls_node* d = cls_follow(cls_member_node(ref->object, "defaultval"));
    if (!d) return false;
    if (ref->kind == DLG_KIND_STR)
        return cls_type(d) == CLS_T_STRING && ref->value && cls_type(ref->value) == CLS_T_STRING &&
               !strcmp(cls_get_string(d), cls_get_string(ref->value));
    if (ref->kind == DLG_KIND_NUM)
        return cls_type(d) == CLS_T_DOUBLE && cls_get_double(d) == dlg_prog_value_num(ref);
    return false;
}

// Merges one statement's code into the result of the run and returns true when the run must end.
bool dlg_prog_record(dlg_prog_ctx* ctx, int rc)
{
    // A chain ended below this program (depth limit, Break) ends it too.
    if (g_dlg_chain.end_rc) {
        ctx->recorded_rc = g_dlg_chain.end_rc;
        memcpy(ctx->recorded_err, ctx->errname, sizeof ctx->errname);
        return true;
    }
    if (rc == 0) {
        ctx->errname[0] = '\0';
        return false;
    }
    // The first code below 9000 is kept: after 111, a later 198 changes nothing. Codes from 9000
    // up replace it, and an exit resets the result to 0.
    if (ctx->recorded_rc != 0 && rc < 9000) {
        if (rc == DLG_PROG_EXIT) {
            ctx->recorded_rc = 0;
            memcpy(ctx->recorded_err, ctx->errname, sizeof ctx->errname);
        } else {
            ctx->errname[0] = '\0';
        }
    } else {
        ctx->recorded_rc = rc == DLG_PROG_EXIT ? 0 : rc;
        memcpy(ctx->recorded_err, ctx->errname, sizeof ctx->errname);
    }
    // Codes from 9000 up and an exit end the run in every case; other positive codes do so only
    // when ctx->stop is set.
    return rc >= 9000 || rc == DLG_PROG_EXIT || (rc > 0 && ctx->stop);
}

int dlg_prog_complete(dlg_prog_ctx* ctx)
{
    // Selects the command buffer again, in case the program ended without endoptions.
    ctx->cur = ctx->cmd;
    ctx->len = &ctx->cmd_len;
    if (ctx->xi) {
        char saved[DLG_PROG_BUF];
        // The command is set aside because the prefix is written over its start; cmd_len + 1 takes
        // the terminator along. "regress y i.x" becomes "xi: regress y i.x".
        memcpy(saved, ctx->cmd, (size_t)ctx->cmd_len + 1);
        memcpy(ctx->cmd, "xi:", 4);
        ctx->cmd_len = 3;
        dlg_prog_record(ctx, append_n(ctx, saved, (int)strlen(saved), 1, 0));
    }
    if (ctx->opt_len > 0) {
        while (ctx->cmd_len > 0 && ctx->cmd[ctx->cmd_len - 1] == ' ') ctx->cmd[--ctx->cmd_len] = '\0';
        dlg_prog_record(ctx, append_n(ctx, ",", 1, 0, 1));
        dlg_prog_record(ctx, append_n(ctx, ctx->opts, ctx->opt_len, 1, 0));
    }
    return ctx->recorded_rc;
}

void dlg_prog_read_line(dlg_prog_ctx* ctx, int i)
{
    cls_node* e = cls_follow(cls_array_element(ctx->program, i));
    // An element that is absent or not a string reads as an empty line, which dlg_prog_run skips.
    const char* s = e && cls_type(e) == CLS_T_STRING ? cls_get_string(e) : "";
    snprintf(ctx->linebuf, sizeof ctx->linebuf, "%s", s);
    tok_begin(&ctx->tok, ctx->linebuf);
}

int dlg_prog_run(dlg_prog_ctx* ctx, int execute)
{
    dlg_prog_read_line(ctx, ctx->line);
    if (g_set.debug) print_line(OUT_TEXT, ">> ", ctx->linebuf, nullptr);
    const char* w = tok_next(&ctx->tok, DLG_PROG_SEPS);
    // In a part that is not executed only if is followed, so that nested blocks are still
    // recognised; other statements are passed over unchecked.
    if (!execute) return strcmp(w, "if") == 0 ? dlg_prog_if(ctx, 0) : 0;
    // Polled before each executed line, so a chain that has been ended stops this program before
    // it has further effects.
    if (int end = dlg_chain_poll()) return end;
    if (!w[0] || w[0] == '*') return 0;
    for (const statement& s : k_statements)
        if (!strcmp(s.word, w)) {
            int rc = s.run(ctx);
            // Done for failures too, because the statement may have changed objects before it
            // returned its code.
            if (s.changes) dlg_prog_forget(ctx);
            return rc;
        }
    dlg_prog_debug("invalid cmd");
    return DLG_RC_INVALID_CMD;
}

int dlg_prog_interpret(char* cmd, int cap, cls_node* program, cls_node* resource, int stop,
                       char* errname)
{
    dlg_prog_ctx ctx;
    // The smaller of the two limits holds, since the local buffers in the handlers have
    // DLG_PROG_BUF bytes.
    ctx.cap = cap < DLG_PROG_BUF ? cap : DLG_PROG_BUF;
    ctx.cmd = cmd;
    ctx.cur = cmd;
    ctx.len = &ctx.cmd_len;
    ctx.program = cls_follow(program);
    ctx.resource = cls_follow(resource);
    ctx.stop = stop ? 1 : 0;
    ctx.errname[0] = ctx.recorded_err[0] = '\0';
    ctx.opts[0] = '\0';
    ctx.cmd_len = ctx.opt_len = 0;
    ctx.recorded_rc = ctx.last_cmd_rc = 0;
    ctx.line = 0;
    // Anything but an array counts as a program of no lines and yields an empty command. maxdex is
    // the highest index, hence the + 1.
    ctx.nlines = ctx.program && cls_type(ctx.program) == CLS_T_ARRAY
                     ? cls_array_maxdex(ctx.program) + 1
                     : 0;
    ctx.xi = ctx.allowxi = ctx.weight = 0;
    ctx.ncached = ctx.next_cached = 0;
    ctx.rsrcname = nullptr;
    ctx.linebuf[0] = '\0';
    tok_begin(&ctx.tok, ctx.linebuf);
    if (cap > 0) cmd[0] = '\0';
    if (ctx.cap <= 0) return DLG_RC_PIECE;
    // The counter lives in the context, so code working on ctx can see and move the current line.
    for (ctx.line = 0; ctx.line < ctx.nlines; ++ctx.line) {
        // An early end skips dlg_prog_complete: cmd keeps what was appended so far, without the
        // xi: prefix or the collected options, even after a plain exit.
        if (dlg_prog_record(&ctx, dlg_prog_run(&ctx, 1))) {
            memcpy(errname, ctx.recorded_err, sizeof ctx.recorded_err);
            return ctx.recorded_rc;
        }
    }
    dlg_prog_complete(&ctx);
    while (ctx.cmd_len > 0 && cmd[ctx.cmd_len - 1] == ' ') cmd[--ctx.cmd_len] = '\0';
    // Copies the full fixed size, so the caller's errname must have at least as many bytes as
    // recorded_err.
    memcpy(errname, ctx.recorded_err, sizeof ctx.recorded_err);
    return ctx.recorded_rc;
}
