// Conditions and if blocks of dialog programs.
#include "dialogs/dlg_condition.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_values.h"
#include "kernel/base/busy.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/numlist.h"
#include "kernel/base/rc.h"
#include "kernel/data/vartab.h"
#include "kernel/output/output.h"

namespace {

// Evaluates the condition text of dialog programs and runs the if and else blocks that depend on
// it. dlg_prog_if finds where the condition ends, has it evaluated, then walks the lines up to the
// closing brace. evaluate splits the text at its operators and hands a piece without any to
// function_test or object_test; the latter passes member predicates on to member_test and its two
// comparison helpers. The return code and the truth are separate results, so a caller has to look
// at the code first. The shared ctx carries the tokenizer, the line number and the resource name.
enum {
    ARG_MAX = DLG_VALUE_TEXT_MAX,  // characters of a comparison argument read
    LITERAL_MAX = 169,             // characters of a quoted literal
    PATH_MAX_JOINED = 168,         // resource name, dot and argument together
    NUMLIST_MAX = 1600,            // numbers of an isnumlist() value
    RC_INCOMPATIBLE = 4027         // another object's value of the other type
};

bool blank(char c) { return c == ' ' || c == '\t'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Printed in the error class whatever the debug setting.
int always(const char* text, int rc)
{
    // The old class is put back at the end, so that output after this message keeps the class its
    // caller had set.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    out_msg_class = saved;
    return rc;
}

// The closing parenthesis that matches the one at s, or null before end.
const char* matching_paren(const char* s, const char* end)
{
    // Counts depth from the parenthesis at s, so "(a)(b)" gives the one after a and not the last.
    // evaluate uses this to tell one enclosing pair from two groups side by side.
    int depth = 0;
    for (const char* p = s; p < end; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')' && --depth == 0) return p;
    }
    return nullptr;
}

// The first c outside parentheses, or null.
const char* find_top(const char* s, const char* end, char c)
{
    // In "a(b|c)|d" the bar at index 3 has depth 1 and is passed over; the one at index 6 is
    // returned.
    int depth = 0;
    for (const char* p = s; p < end; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')') --depth;
        else if (*p == c && depth <= 0) return p;
    }
    return nullptr;
}

// A name of [s, end) made ready for lookup into out: 0, 9010 or 9011.
int condition_name(const char* s, const char* end, char* out)
{
    while (s < end && blank(*s)) ++s;
    while (end > s && blank(end[-1])) --end;
    // One leading dot is dropped, so ".x" and "x" are the same name. A dot alone becomes the empty
    // name and fails below.
    if (s < end && *s == '.') ++s;
    int n = (int)(end - s);
    if (n == 0) {
        dlg_prog_debug("name invalid (0 length)");
        return DLG_RC_NAME_EMPTY;
    }
    // A name of exactly DLG_PROG_NAME characters is already too long, since out also needs the
    // terminator.
    if (n >= DLG_PROG_NAME) {
        char name[DLG_PROG_NAME];
        snprintf(name, sizeof name, "%.*s", n, s);
        dlg_prog_debug("name |", name, "| too long");
        return DLG_RC_NAME_LONG;
    }
    memcpy(out, s, (size_t)n);
    out[n] = '\0';
    return 0;
}

// D(), H(), Hcc() and default().
int function_test(dlg_prog_ctx* ctx, const char* s, const char* paren, const char* end,
                  uint8_t* truth)
{
    // Reading end[-1] is in range because the opening parenthesis lies before end.
    const char* close = end[-1] == ')' ? end - 1 : end;
    char name[DLG_PROG_NAME];
    int rc = condition_name(paren + 1, close, name);
    if (rc) return rc;
    int fn = (int)(paren - s);
    // The length is tested before the characters, so the word must match whole and in its exact
    // case: "Hcc" is known, "hcc" is not.
    bool is_d = fn == 1 && s[0] == 'D', is_h = fn == 1 && s[0] == 'H';
    bool is_hcc = fn == 3 && !memcmp(s, "Hcc", 3), is_default = fn == 7 && !memcmp(s, "default", 7);
    if (!is_d && !is_h && !is_hcc && !is_default) {
        char fname[DLG_PROG_NAME];
        snprintf(fname, sizeof fname, "%.*s", fn, s);
        dlg_prog_debug(fname, "() unrecognized");
        return DLG_RC_EXPR;
    }
    dlg_prog_objref ref;
    rc = dlg_prog_object(&ref, ctx, name, is_default ? 0 : 1, 0);
    if (rc) return rc;
    // Hcc asks whether the value text is exactly "custom". default is false for an unavailable
    // object, whatever its default state.
    if (is_d) *truth = ref.disabled;
    else if (is_h) *truth = ref.unavailable;
    else if (is_hcc) *truth = strcmp(dlg_prog_value_text(&ref), "custom") == 0;
    else *truth = !ref.unavailable && dlg_prog_is_default(&ref);
    return 0;
}

// P_NEQ does not reach the comparison helpers: member_test passes P_EQ instead and inverts the
// answer. The entries from P_VISIBLE on take no argument and are answered before one is read.
enum {
    P_EQ, P_NEQ, P_EQ_NOCASE, P_STARTS, P_ENDS, P_CONTAINS, P_LT, P_LE, P_GT, P_GE,
    P_VISIBLE, P_ENABLED, P_DEFAULT, P_VALIDNAME, P_VARNAME, P_NUMLIST
};
// The text includes the opening parenthesis, so "iseq(" cannot match the beginning of
// "iseqignorecase(". A predicate without an argument includes the closing one too.
struct predicate {
    const char* text;  // matched at the beginning of the predicate
    int op;            // P_*
};
// Short and long spellings share an operation, and matching minds the case. No entry is the
// beginning of another, so their order does not affect the match; a new entry should keep it that
// way.
const predicate k_predicates[] = {
    {"iseq(", P_EQ},
    {"isEqual(", P_EQ},
    {"equals(", P_EQ},
    {"isneq(", P_NEQ},
    {"isNotEqual(", P_NEQ},
    {"iseqignorecase(", P_EQ_NOCASE},
    {"isEqualIgnoreCase(", P_EQ_NOCASE},
    {"startswith(", P_STARTS},
    {"startsWith(", P_STARTS},
    {"endswith(", P_ENDS},
    {"endsWith(", P_ENDS},
    {"contains(", P_CONTAINS},
    {"islt(", P_LT},
    {"isLessThan(", P_LT},
    {"isle(", P_LE},
    {"isLessThanEqual(", P_LE},
    {"isgt(", P_GT},
    {"isGreaterThan(", P_GT},
    {"isge(", P_GE},
    {"isGreaterThanEqual(", P_GE},
    {"isvisible()", P_VISIBLE},
    {"isenabled()", P_ENABLED},
    {"isdefault()", P_DEFAULT},
    {"isvalidname()", P_VALIDNAME},
    {"isvarname()", P_VARNAME},
    {"isnumlist()", P_NUMLIST},
};

// Another object of the same dialog named by arg: 0 with *other (null when
// there is none), 111 or 198.
int other_object(dlg_prog_ctx* ctx, const char* arg, const dlg_prog_cached** other)
{
    // Null means the name was not asked for yet. A missing name is kept as an empty string, so
    // that the member is not looked up again for the next condition of this ctx.
    if (!ctx->rsrcname) {
        const char* r = dlg_member_string("_dlg_rsrcname", ctx->resource);
        ctx->rsrcname = r ? r : "";
    }
    const char* rname = ctx->rsrcname;
    if (!rname[0]) {
        dlg_prog_debug("resource name not found");
        return RC_NOT_FOUND;
    }
    size_t rn = strlen(rname), an = strlen(arg);
    // At the limit, 168 characters and the terminator fill path exactly.
    if (rn + 1 + an > PATH_MAX_JOINED) {
        dlg_prog_debug("Name too long");
        return RC_SYNTAX;
    }
    char path[PATH_MAX_JOINED + 1];
    memcpy(path, rname, rn);
    path[rn] = '.';
    memcpy(path + rn + 1, arg, an + 1);
    const dlg_prog_cached* c = dlg_prog_lookup(ctx, path, true);
    *other = c && c->object ? c : nullptr;
    // Finding no object is not an error at this level: compare_string then takes the argument as
    // plain text, while compare_number reports it.
    return 0;
}

int incompatible()
{
    dlg_prog_debug("Incompatible types");
    return RC_INCOMPATIBLE;
}

// Tests whether v begins with lit, folding A to Z alone. An empty literal fits at the start of any
// text, so startswith("") is true. The lengths are passed in, so the same test serves equality,
// endings and contained text.
bool starts_nocase(const char* v, size_t vn, const char* lit, size_t ln)
{
    if (vn < ln) return false;
    for (size_t i = 0; i < ln; ++i)
        if (lower(v[i]) != lower(lit[i])) return false;
    return true;
}

// Compares the object's text with the argument, which is read in three ways: a quoted literal if
// it holds a double quote anywhere, else the value of another object, else the characters as they
// stand.
int compare_string(dlg_prog_ctx* ctx, const dlg_prog_objref* ref, int op, char* arg,
                   uint8_t* truth)
{
    const char* lit = arg;
    char quoted[LITERAL_MAX + 1];
    if (const char* q = strchr(arg, '"')) {
        // The copy has room for 169 characters including the closing quote, so a text of up to 168
        // characters fits.
        snprintf(quoted, sizeof quoted, "%s", q + 1);
        size_t n = strlen(quoted);
        // The closing quote must be the very last character; a blank between it and the
        // parenthesis is refused.
        if (n == 0 || quoted[n - 1] != '"') return always("Quotes do not match", RC_SYNTAX);
        quoted[n - 1] = '\0';
        lit = quoted;
    } else {
        const dlg_prog_cached* other = nullptr;
        int rc = other_object(ctx, arg, &other);
        if (rc) return rc;
        if (other) {
            // An object that exists but holds a number is an error, not a reason to fall back to
            // the plain text.
            if (!other->value || cls_type(other->value) != CLS_T_STRING) return incompatible();
            lit = cls_get_string(other->value);
        }
    }
    const char* v = dlg_prog_value_text(ref);
    size_t vn = strlen(v), ln = strlen(lit);
    // The order is that of the characters, not of numbers: "10" is less than "9" because '1' comes
    // before '9'.
    int cmp = strcmp(v, lit);
    switch (op) {
    case P_EQ: *truth = cmp == 0; break;
    case P_LT: *truth = cmp < 0; break;
    case P_LE: *truth = cmp <= 0; break;
    case P_GT: *truth = cmp > 0; break;
    case P_GE: *truth = cmp >= 0; break;
    // Equal lengths and a matching beginning together mean that the whole texts are equal.
    case P_EQ_NOCASE: *truth = vn == ln && starts_nocase(v, vn, lit, ln); break;
    case P_STARTS: *truth = starts_nocase(v, vn, lit, ln); break;
    // The length test has to come first, or the start of the tail would lie before the value: for
    // "report.txt" and "txt" the comparison starts at 10 - 3 = 7.
    case P_ENDS: *truth = vn >= ln && starts_nocase(v + vn - ln, ln, lit, ln); break;
    case P_CONTAINS: {
        // Only the place of the first character equal to the literal's first is tried.
        const char* at = ln ? (const char*)memchr(v, lit[0], vn) : nullptr;
        *truth = at && starts_nocase(at, vn - (size_t)(at - v), lit, ln);
        break;
    }
    }
    return 0;
}

int compare_number(dlg_prog_ctx* ctx, const dlg_prog_objref* ref, int op, char* arg,
                   uint8_t* truth)
{
    // Refused before anything else, so a quoted number is not taken for an object name.
    if (strchr(arg, '"')) return always("Numeric literal illegally quoted", RC_SYNTAX);
    char* a = arg;
    while (blank(*a)) ++a;
    // The trailing blanks are cut in the caller's buffer itself, which is why arg is not const
    // here.
    size_t n = strlen(a);
    while (n > 0 && blank(a[n - 1])) a[--n] = '\0';
    double x = MISSING_DOT;
    // A nonzero result means that the text is no number, so it is tried as the name of another
    // object.
    if (str_to_double(a, &x, 1)) {
        const dlg_prog_cached* other = nullptr;
        int rc = other_object(ctx, a, &other);
        if (rc) return rc;
        // Unlike text, a name that is neither a number nor an object leaves nothing to compare
        // with.
        if (!other) {
            dlg_prog_debug(a, " -- object not found");
            return RC_NOT_FOUND;
        }
        if (!other->value || cls_type(other->value) != CLS_T_DOUBLE) return incompatible();
        x = cls_get_double(other->value);
    }
    double v = dlg_prog_value_num(ref);
    switch (op) {
    case P_EQ: *truth = v == x; break;
    case P_LT: *truth = v < x; break;
    case P_LE: *truth = v <= x; break;
    case P_GT: *truth = v > x; break;
    case P_GE: *truth = v >= x; break;
    default: *truth = 0; break;  // the text tests are false for numbers
    }
    return 0;
}

// The value member of a predicate that needs one: null after the message and *rc.
cls_node* value_member(const dlg_prog_objref* ref, const char* what, int* rc)
{
    cls_node* v = ref->value;
    if (!v) {
        dlg_prog_debug("Unable to evaluate ", what);
        *rc = RC_NOT_FOUND;
    }
    return v;
}

// Blanks around the name are ignored but one inside it is not: " ab " is tested as "ab", while "a
// b" fails. The length is checked before the copy, which keeps it within name.
bool valid_name_value(const char* v)
{
    int n = (int)strlen(v);
    while (n > 0 && blank(*v)) ++v, --n;
    while (n > 0 && blank(v[n - 1])) --n;
    if (n == 0 || n > NAME_MAX_LEN) return false;
    char name[NAME_MAX_LEN + 1];
    memcpy(name, v, (size_t)n);
    name[n] = '\0';
    return !strchr(name, ' ') && name_valid(name) && name_reserved_rc(name) == 0;
}

// Splits the text into an object path and a predicate at the last dot before the last opening
// parenthesis. "a.b.iseq(x.y)" gives the path "a.b" and the predicate "iseq("; the dot of the
// argument lies behind the parenthesis and does not count.
int member_test(dlg_prog_ctx* ctx, const char* s, const char* end, uint8_t* truth, int lookup_rc)
{
    const char* lp = nullptr;
    for (const char* p = s; p < end; ++p)
        if (*p == '(') lp = p;
    const char* dot = nullptr;
    for (const char* p = s; lp && p < lp; ++p)
        if (*p == '.') dot = p;
    // Without such a dot this is no member test, and the caller's own lookup code becomes the
    // result.
    if (!dot) return lookup_rc;
    char path[DLG_PROG_NAME];
    int rc = condition_name(s, dot, path);
    if (rc) return rc;
    dlg_prog_objref ref;
    rc = dlg_prog_object(&ref, ctx, path, 0, 0);
    if (rc) return rc;
    const char* pred = dot + 1;
    size_t pn = (size_t)(end - pred);
    const predicate* found = nullptr;
    for (const predicate& p : k_predicates) {
        size_t n = strlen(p.text);
        if (pn >= n && !memcmp(pred, p.text, n)) {
            found = &p;
            break;
        }
    }
    if (!found) {
        char text[DLG_PROG_NAME];
        // The message shows the predicate up to and including its parenthesis, without the
        // argument.
        snprintf(text, sizeof text, "%.*s", (int)(lp - pred + 1), pred);
        dlg_prog_debug(text, " Invalid dialog member program");
        return RC_SYNTAX;
    }
    switch (found->op) {
    case P_VISIBLE: {
        // Visibility comes from the member hidden, not from ref. The number 1 means hidden;
        // another number or another type counts as visible, and a missing member is an error.
        cls_node* h = cls_follow(cls_member_node(ref.object, "hidden"));
        if (!h) {
            dlg_prog_debug("Unable to evaluate isvisible()");
            return RC_NOT_FOUND;
        }
        *truth = !(cls_type(h) == CLS_T_DOUBLE && cls_get_double(h) == 1);
        return 0;
    }
    case P_ENABLED: *truth = !ref.disabled; return 0;
    case P_DEFAULT: *truth = dlg_prog_is_default(&ref); return 0;
    case P_VALIDNAME: case P_VARNAME: case P_NUMLIST: {
        cls_node* v = value_member(&ref, found->text, &rc);
        if (!v) return rc;
        // A value that is not a string gives a different outcome in each case: true for
        // isvalidname(), false for isvarname() and an error code for isnumlist().
        bool is_str = cls_type(v) == CLS_T_STRING;
        if (found->op == P_VALIDNAME) {
            *truth = !is_str || valid_name_value(cls_get_string(v));
        } else if (found->op == P_VARNAME) {
            *truth = is_str && var_find_exact(cls_get_string(v)) > 0;
        } else {
            if (!is_str) return RC_SYNTAX;
            // The numbers read are not used; the answer is whether the result is above zero.
            double values[NUMLIST_MAX];
            tok_state work;
            tok_begin(&work, "");
            *truth = numlist_reals(values, 1, NUMLIST_MAX, MISSING_DOT, MISSING_DOT,
                                   cls_get_string(v), nullptr, 0, &work) > 0;
        }
        return 0;
    }
    }
    // A comparison: the argument runs to the closing parenthesis at the end.
    const char* a = pred + strlen(found->text);
    size_t an = (size_t)(end - a);
    // The cut keeps the copy within arg. The copy must end in a closing parenthesis, which is then
    // removed: "abc") becomes "abc" with its quotes still on.
    if (an > ARG_MAX) an = ARG_MAX;
    char arg[ARG_MAX + 1];
    memcpy(arg, a, an);
    arg[an] = '\0';
    if (an == 0 || arg[an - 1] != ')') return always("Parenthesis do not balance", RC_SYNTAX);
    arg[an - 1] = '\0';
    // Not equal is worked out as equal and inverted at the end, so the helpers need no case for
    // it.
    int op = found->op == P_NEQ ? P_EQ : found->op;
    if (ref.kind == DLG_KIND_STR) rc = compare_string(ctx, &ref, op, arg, truth);
    else if (ref.kind == DLG_KIND_NUM) rc = compare_number(ctx, &ref, op, arg, truth);
    else *truth = 0;
    // An error is not inverted, and neither is an object without a value kind: for that one both
    // iseq and isneq are false.
    if (!rc && found->op == P_NEQ && ref.kind != DLG_KIND_NONE) *truth = !*truth;
    return rc;
}

// Answers a condition without operators: one of two reserved words, an object alone, or a member
// test. The reserved words are compared before the lookup, so an object named _rc or _qvbusy is
// not reached by its bare name.
int object_test(dlg_prog_ctx* ctx, const char* s, const char* end, uint8_t* truth)
{
    // The name part (before the argument of a member test) is a name of the dialog.
    const char* lp = (const char*)memchr(s, '(', (size_t)(end - s));
    const char* name_end = lp ? lp : end;
    // Without a parenthesis name_end is end, so this limit also protects the copy into name
    // further down.
    if (name_end - s >= DLG_PROG_NAME) {
        char text[DLG_PROG_NAME];
        snprintf(text, sizeof text, "%.*s", (int)(name_end - s), s);
        dlg_prog_debug("name ", text, "too long");
        return DLG_RC_EXPR;
    }
    int n = (int)(end - s);
    if (n == 3 && !memcmp(s, "_rc", 3)) {
        *truth = ctx->last_cmd_rc != 0;
        return 0;
    }
    if (n == 7 && !memcmp(s, "_qvbusy", 7)) {
        *truth = g_busy.busy != 0;
        return 0;
    }
    // This code stands if the text has a parenthesis but proves to be no member test.
    int rc = DLG_RC_NOT_FOUND;
    if (!lp) {
        char name[DLG_PROG_NAME];
        memcpy(name, s, (size_t)n);
        name[n] = '\0';
        dlg_prog_objref ref;
        rc = dlg_prog_object(&ref, ctx, name[0] == '.' ? name + 1 : name, 1, 1);
        if (!rc) {
            // An object alone is true if it holds something: a text that is not empty, or a number
            // that is neither 0 nor missing. The text "0" is therefore true and the number 0
            // false.
            if (ref.kind == DLG_KIND_STR) {
                *truth = dlg_prog_value_text(&ref)[0] != '\0';
            } else if (ref.kind == DLG_KIND_NUM) {
                double v = dlg_prog_value_num(&ref);
                *truth = v != 0 && !is_missing(v);
            } else {
                *truth = 0;
            }
            return 0;
        }
    }
    // Also reached after a failed lookup; with no parenthesis in the text, member_test hands rc
    // straight back.
    return member_test(ctx, s, end, truth, rc);
}

}  // namespace

namespace {

// no_bar: the text is known to hold no | outside parentheses (a part split
// off at the first & of a text without one), so it is not looked for again.
int evaluate(dlg_prog_ctx* ctx, const char* s, const char* end, uint8_t* truth, bool no_bar)
{
    *truth = 0;
    while (s < end && blank(*s)) ++s;
    while (end > s && blank(end[-1])) --end;
    // An empty operand ends here, such as the right side of "a &" or the inside of "()".
    if (s >= end) return DLG_RC_EXPR;
    // The pair is removed if it encloses the whole text; in "(a)|(b)" the first one closes at
    // index 2, so the text is split at the bar instead. Bars from inside now stand at the top,
    // hence false for no_bar.
    if (*s == '(' && matching_paren(s, end) == end - 1) return evaluate(ctx, s + 1, end - 1, truth, false);
    // The bar is tried first, so & binds tighter: "a|b&c" is split into "a" and "b&c".
    for (char op : {'|', '&'}) {
        if (op == '|' && no_bar) continue;
        if (const char* at = find_top(s, end, op)) {
            uint8_t a = 0, b = 0;
            int ra = evaluate(ctx, s, at, &a, true);
            // More bars may follow the first one, so they are looked for again on the right. At an
            // & they have already been ruled out.
            int rb = evaluate(ctx, at + 1, end, &b, op == '&');
            // Both sides are evaluated even if the left one settles the answer, so an error on the
            // right is still reported. With two errors the left one is returned.
            if (ra || rb) return ra ? ra : rb;
            *truth = op == '|' ? (a || b) : (a && b);
            return 0;
        }
    }
    // Tested after the split, so a negation covers its own operand alone: "!a&b" means (!a)&b.
    if (*s == '!' || *s == '~') {
        uint8_t a = 0;
        int rc = evaluate(ctx, s + 1, end, &a, no_bar);
        *truth = !a;
        return rc;
    }
    const char* paren = (const char*)memchr(s, '(', (size_t)(end - s));
    if (paren && paren > s) {
        bool letters = true;
        for (const char* p = s; p < paren; ++p)
            if (!letter(*p)) letters = false;
        // Letters alone before the parenthesis mean a function, as in "D(x)"; the dot in "x.iseq("
        // sends the text to object_test.
        if (letters) return function_test(ctx, s, paren, end, truth);
    }
    return object_test(ctx, s, end, truth);
}

}  // namespace

int dlg_prog_condition(dlg_prog_ctx* ctx, const char* s, const char* end, uint8_t* truth)
{
    return evaluate(ctx, s, end, truth, false);
}

namespace {

int expression_error()
{
    dlg_prog_debug("expression error");
    return DLG_RC_EXPR;
}

// The opening brace after the condition or after else, and nothing behind it.
int open_brace(dlg_prog_ctx* ctx)
{
    if (strcmp(tok_next(&ctx->tok, DLG_PROG_SEPS), "{") != 0) return expression_error();
    if (tok_next(&ctx->tok, DLG_PROG_SEPS)[0]) {
        dlg_prog_debug("program syntax error");
        return DLG_RC_SYNTAX;
    }
    return 0;
}

}  // namespace

// A block that is skipped is walked line by line just like one that runs, with 0 passed to
// dlg_prog_run, because its closing brace has to be found either way.
int dlg_prog_if(dlg_prog_ctx* ctx, int execute)
{
    const char* s = ctx->tok.pos ? ctx->tok.pos : "";
    while (blank(*s)) ++s;
    const char* line_end = s + strlen(s);
    while (line_end > s && blank(line_end[-1])) --line_end;
    const char* end;
    // A condition that opens with a parenthesis ends at the matching one, and something must
    // follow it on the line.
    if (*s == '(') {
        const char* close = matching_paren(s, line_end);
        if (!close) return expression_error();
        end = close + 1;
        const char* after = end;
        while (blank(*after)) ++after;
        if (!*after) return expression_error();
    } else {
        if (line_end == s) return expression_error();
        // Without parentheses the last character that is not blank is taken for the brace, and the
        // condition is all that precedes it. open_brace checks afterwards that it really is one.
        end = line_end - 1;
    }
    uint8_t truth = 0;
    int rc = dlg_prog_condition(ctx, s, end, &truth);
    // While lines are skipped, an object that is not found is tolerated. Other failures stop the
    // program even there, and they are reported as an expression error whatever their own code
    // was.
    if (rc && !(execute == 0 && rc == DLG_RC_NOT_FOUND)) return expression_error();
    tok_begin(&ctx->tok, end);
    rc = open_brace(ctx);
    if (rc) return rc;
    uint8_t run = execute && truth;
    bool in_else = false;
    while (true) {
        if (++ctx->line >= ctx->nlines) {
            dlg_prog_debug("unexpected end-of-lines");
            return DLG_RC_END;
        }
        dlg_prog_read_line(ctx, ctx->line);
        if (!strcmp(tok_next(&ctx->tok, DLG_PROG_SEPS), "}")) {
            // An else is looked for once, and not after the last line; the brace that closes the
            // else ends the statement.
            if (in_else || ctx->line + 1 >= ctx->nlines) return 0;
            // The next line is read without moving ctx->line. If it is no else, the statement
            // returns with ctx->line still on its closing brace.
            dlg_prog_read_line(ctx, ctx->line + 1);
            if (strcmp(tok_next(&ctx->tok, DLG_PROG_SEPS), "else") != 0) return 0;
            ++ctx->line;
            rc = open_brace(ctx);
            if (rc) return rc;
            in_else = true;
            // Inside a skipped block the else is skipped too, whatever the truth was.
            run = execute ? !truth : 0;
            continue;
        }
        rc = dlg_prog_run(ctx, run);
        if (rc == 0) continue;
        if (rc == DLG_PROG_EXIT) return rc;
        // dlg_prog_record decides whether the error ends the block; if it returns 0, the loop goes
        // on with the next line.
        if (dlg_prog_record(ctx, rc)) return rc;
    }
}
