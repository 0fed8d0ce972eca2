// Business calendar files (.qvbcal): reading the file line by line, the
// commands version, purpose, dateformat, range, centerdate and the three omit
// forms with their from/to spans and and/if clauses, every message of the
// loader, and handing what was read to the calendar builder.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/bcal.h"
#include "kernel/output/dates.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/textfile.h"
#include "kernel/output/out_hooks.h"


namespace {

enum {
    // Versions are kept times 100 so that they compare as whole numbers: "12" becomes 1200 and
    // "12.1" becomes 1210, the two accepted ends.
    VERSION_MIN = 1200,     // version 12 .. 12.10 (times 100)
    VERSION_MAX = 1210,
    OFFSETS_MAX = 100,      // +/- values of an and clause
    YEARS_MAX = 100,        // years of an if clause
    OFFSET_LIMIT = 31,      // |offset| and |n| of dowinmonth
    // Size of the buffer in omit_date; a partial date that would not fit once its year is filled
    // in is refused there.
    PARTDATE_BYTES = 52,    // a partial date completed with its year
    OMIT_GROWTH = 8192,     // omitted-date slots added at a time
    // One byte less than the purpose fields, which keeps room for the terminator that strcpy
    // writes.
    PURPOSE_MAX = BCAL_PURPOSE_BYTES - 1,
};

// Characters that end a token. The colon, the parentheses and the ampersand also come back as
// tokens of their own, which read_span, read_list and read_and_if compare against.
const char SEPS[] = " :()&";
const char PART_YEAR[] = "1996";  // a leap year, so that 29feb* reads

// What the loader has read so far.
struct load_state {
    // run_line points this at each command's text; every reader below takes its tokens from here
    // through next and unget.
    tok_state tok;                   // the current line
    const char* path;                // the file's path
    const char* name;                // the calendar's name
    int noisy;                       // print messages and list the file
    int debug;                       // print the debug dump
    // Starts as dmy and may be changed again by a later dateformat line, so a date is read under
    // the format in force at its own line.
    char datefmt[4];                 // mask of full dates: dmy, mdy, ...
    int version;                     // version * 100
    char purpose[BCAL_PURPOSE_BYTES];  // purpose text
    bool purpose_set;                // purpose was given
    // Both ends are set together by cmd_range, so testing first alone tells whether the range is
    // known.
    int32_t first, last;             // the range, DATE_NO_DAY while unset
    int32_t centre;                  // the centre date, DATE_NO_DAY while unset
    // Weekdays omitted over the whole range. A dayofweek line limited by from or if goes into the
    // omit dates instead.
    int n_dow;                       // omitted days of week
    int32_t dow[7];                  // their numbers
    // Grown by add_omit in the order dates are found, with repeats, and sorted only after the
    // whole file is read. bcal_load_file frees it.
    int32_t* omit;                   // omitted dates
    int n_omit;                      // dates held
    int cap_omit;                    // slots allocated
};

// What one command line says besides its command.
struct line_state {
    // Inclusive at both ends. run_line presets them to the range and read_span overwrites them.
    int32_t from, to;                // the line's span (the range unless from was given)
    bool has_from;                   // a from span was given
    // Applied by omit_candidate only to a date that has passed the if clause.
    int n_off;                       // and-clause offsets
    int off[OFFSETS_MAX];            // their values
    bool has_if;                     // an if clause was given
    // A count of zero for days, months or years means that condition was not given and filters
    // nothing.
    int n_ifdow;                     // if dow(): days of week
    int ifdow[7];
    int n_ifmonth;                   // if month(): months
    int ifmonth[12];
    int n_ifyear;                    // if year(): years
    int ifyear[YEARS_MAX];
};

// ---- messages (printed only when the load is noisy) ----

void err_begin()
{
    out_msg_class = OUT_ERROR;
    out_ensure_qmrk();
    out_set_class_color();
}
// For the loader's own text, whose {bf:...} style directives are interpreted. Text from the file
// must go through lit, or braces in it would be taken as directives.
void q(const char* text) { out_print_qmrk(text); }
// A text taken from the file, printed literally.
void lit(const char* text) { out_print_text(text); }
void date_piece(int32_t day)
{
    char buf[32];
    lit(bcal_date_text(buf, day));
}
// The token as the user wrote it (a quoted token without its marker).
const char* shown(const char* tok) { return tok[0] == '"' ? tok + 1 : tok; }

// Reports a message that needs no details from the line. The return code is the same whether or
// not anything is printed, so a quiet load still stops.
int fail(load_state* ld, const char* text)
{
    if (ld->noisy) {
        err_begin();
        q(text);
    }
    return RC_INVALID_SYNTAX;
}

// Nothing, or the wrong token, where `what` was expected.
int err_expected(load_state* ld, const char* tok, const char* what)
{
    if (!ld->noisy) return RC_INVALID_SYNTAX;
    err_begin();
    q("{p 0 4 2}\n");
    if (!*tok) {
        q("nothing found where\n");
    } else {
        q("\"{bf}");
        lit(shown(tok));
        q("{rm}\"\n");
        q("found where\n");
    }
    q(what);
    q(" expected\n");
    q("{p_end}\n");
    return RC_INVALID_SYNTAX;
}

// Used by run_line when a command has been read completely and tokens are left over.
int err_extra(load_state* ld, const char* tok)
{
    if (!ld->noisy) return RC_INVALID_SYNTAX;
    err_begin();
    q("{p 0 4 2}\n");
    q("\"{bf}");
    lit(shown(tok));
    q("{rm}\"\n");
    q("where nothing expected\n");
    q("{p_end}\n");
    return RC_INVALID_SYNTAX;
}

// Prints the usual "found where date expected" message and then a hint about dateformat, since a
// text such as 12/31/2011 cannot be read under dmy.
int err_date(load_state* ld, const char* tok)
{
    if (!ld->noisy) return RC_INVALID_SYNTAX;
    err_expected(ld, tok, "date");
    q("{p 4 4 2}\n");
    q("If \"");
    lit(shown(tok));
    q("\" looks like a date to you,\n");
    q("use {bf:dateformat}\n");
    q("to specify how you are formatting\n");
    q("dates.\n");
    q("{p_end}\n");
    return RC_INVALID_SYNTAX;
}

// Keeps the order of commands: centerdate, omit and from need the range's ends and so must follow
// the range line.
int err_range_undefined(load_state* ld, const char* what)
{
    if (!ld->noisy) return RC_INVALID_SYNTAX;
    err_begin();
    q("{bf:range} undefined\n");
    q("{p 4 4 2}\n");
    q("The default {it:range} must be defined using\n");
    q("the {bf:range} command before you can specify\n");
    q(what);
    q(".\n");
    q("{p_end}\n");
    return RC_INVALID_SYNTAX;
}

// The span only has meaning for omit; run_line calls this for each of the other commands.
int err_not_with_from(load_state* ld, const char* word)
{
    if (!ld->noisy) return RC_INVALID_SYNTAX;
    err_begin();
    q("{p 0 4 2}\n");
    q("{bf:from} may not be combined with\n");
    q(word);
    q(".\n");
    q("{p_end}\n");
    return RC_INVALID_SYNTAX;
}

// ---- line reading ----

const char* next(load_state* ld) { return tok_next(&ld->tok, SEPS); }
// Gives back the token just read. Readers of optional parts use it so that a word they do not know
// is still there for the next reader, or for the leftover check in run_line.
void unget(load_state* ld) { tok_unget(&ld->tok); }

// Appends without looking for repeats, because overlapping omit lines are common and sort_dates
// drops the duplicates at the end.
int add_omit(load_state* ld, int32_t day)
{
    // Also true on the first call, when both counts are zero and omit is null; realloc then acts
    // as malloc.
    if (ld->n_omit == ld->cap_omit) {
        int cap = ld->cap_omit + OMIT_GROWTH;
        // The result goes into a separate pointer because a failed realloc leaves the old block
        // allocated; ld->omit must keep it so that bcal_load_file can free it.
        int32_t* grown = (int32_t*)realloc(ld->omit, sizeof(int32_t) * (size_t)cap);
        if (!grown) return ld->noisy ? rc_message(RC_NO_MEMORY) : RC_NO_MEMORY;
        ld->omit = grown;
        ld->cap_omit = cap;
    }
    ld->omit[ld->n_omit++] = day;
    return 0;
}

// A full date under the date format.
int read_fulldate(load_state* ld, const char* what, int32_t* out)
{
    const char* tok = next(ld);
    // A missing token is reported on its own, without the dateformat hint that err_date adds for a
    // text that was there but could not be read.
    if (!*tok) return err_expected(ld, tok, what);
    double d = date_parse_daily(shown(tok), ld->datefmt, MISSING_DOT);
    // Written as a negated "less than", so that a missing value, which is not below MISSING_DOT,
    // counts as a failed parse.
    if (!(d < MISSING_DOT)) return err_date(ld, tok);
    *out = (int32_t)d;
    return 0;
}

// A full date or "." (the first or the last day of the range).
int read_date_or_dot(load_state* ld, bool is_from, int32_t* out)
{
    const char* tok = next(ld);
    if (strcmp(tok, ".") == 0) {
        *out = is_from ? ld->first : ld->last;
        return 0;
    }
    // Anything but a dot goes back so that read_fulldate can read it again as a date.
    unget(ld);
    return read_fulldate(ld, "{it:fulldate} or {bf:.}", out);
}

// Strict decimal integer of at most four digits with an optional sign; false
// when the text is not one.
bool small_int(const char* t, bool sign_required, int* out)
{
    int sign = 1;
    if (*t == '+' || *t == '-') {
        sign = *t == '-' ? -1 : 1;
        ++t;
    } else if (sign_required) {
        return false;
    }
    int n = 0, v = 0;
    while (isdigit((unsigned char)t[n])) {
        // Reaching a fifth digit refuses the number, which also keeps v at 9999 or less, so it
        // cannot overflow.
        if (n == 4) return false;
        v = v * 10 + (t[n] - '0');
        ++n;
    }
    // Refuses a text without digits, such as "+" alone, and one with anything after the digits,
    // such as "3rd".
    if (n == 0 || t[n]) return false;
    *out = sign * v;
    return true;
}

// Day of week of a name or its abbreviation; -1 when none.
int dow_of(const char* tok)
{
    static const struct { const char* name; int min; int dow; } days[] = {
        {"friday", 1, 5},   {"monday", 1, 1}, {"tuesday", 2, 2}, {"thursday", 2, 4},
        {"saturday", 2, 6}, {"sunday", 2, 0}, {"wednesday", 1, 3}};
    // The token must be at least the entry's minimum length and a prefix of its name, in any case:
    // "Tu" gives 2 and "th" gives 4, while "t" and "s" match nothing because they would be
    // ambiguous. An empty token fails the minimum.
    size_t n = strlen(tok);
    for (const auto& d : days) {
        if (n < (size_t)d.min || n > strlen(d.name)) continue;
        size_t i = 0;
        while (i < n && tolower((unsigned char)tok[i]) == d.name[i]) ++i;
        if (i == n) return d.dow;
    }
    return -1;
}

// Month of a number 1..12 or a name or its abbreviation; 0 when none.
int month_of(const char* tok)
{
    int v;
    // small_int accepts a sign, so the isdigit test is what refuses "+3" as a month. A number
    // outside 1 to 12 returns 0 here and is not tried as a name.
    if (small_int(tok, false, &v)) return v >= 1 && v <= 12 && isdigit((unsigned char)*tok) ? v : 0;
    static const struct { const char* name; int min; int month; } months[] = {
        {"april", 2, 4},   {"august", 2, 8}, {"december", 1, 12}, {"february", 1, 2},
        {"january", 2, 1}, {"july", 3, 7},   {"june", 3, 6},      {"march", 3, 3},
        {"may", 3, 5},     {"november", 1, 11}, {"october", 1, 10}, {"september", 1, 9}};
    // Same prefix rule as dow_of: "jul" and "jun" need three letters to be told apart, while "d"
    // is enough for December.
    size_t n = strlen(tok);
    for (const auto& m : months) {
        if (n < (size_t)m.min || n > strlen(m.name)) continue;
        size_t i = 0;
        while (i < n && tolower((unsigned char)tok[i]) == m.name[i]) ++i;
        if (i == n) return m.month;
    }
    return 0;
}

// The year as a number, or 0 when the token is signed, not a number, or outside DATE_FIRST_YEAR to
// DATE_LAST_YEAR. Zero therefore serves list_item as "not a year".
int year_of(const char* tok)
{
    int v;
    if (!isdigit((unsigned char)*tok) || !small_int(tok, false, &v)) return 0;
    return v >= DATE_FIRST_YEAR && v <= DATE_LAST_YEAR ? v : 0;
}

// The sign is required, so "+1" and "-1" are offsets but "1" is not. The value counts only when ok
// is set, because 0 is itself a valid result of "+0".
int offset_of(const char* tok, bool* ok)
{
    int v = 0;
    *ok = small_int(tok, true, &v) && v >= -OFFSET_LIMIT && v <= OFFSET_LIMIT;
    return v;
}

// The kinds of list an omit line reads.
enum list_kind { LIST_DOW, LIST_MONTH, LIST_YEAR, LIST_OFFSET };

// Limits and messages of one list kind, so that read_list can handle all four kinds with one loop.
struct list_rule {
    const char* what;      // expected-item name
    int max;               // items at most
    const char* too_many;  // message when more are given (may hold %d)
    const char* repeated;  // message for a repeated item
};

// Indexed by list_kind, so the rows must stay in the order of that enum. Each max must not exceed
// the array the callers pass: 7 days, 12 months, YEARS_MAX years, OFFSETS_MAX offsets.
const list_rule LIST_RULES[] = {
    {"day of week", 7, "more than 7 days of week specified\n", "repeated day(s) in list\n"},
    {"month", 12, "more than 12 months specified\n", "repeated month(s) in list\n"},
    {"year", YEARS_MAX, "more than %d years specified\n", "repeated year(s) in list\n"},
    {"{bf:+}{it:#} or {bf:-}{it:#}", OFFSETS_MAX, "more than %d +/- values specified\n",
     "repeated +/- values in list\n"}};

// One item of a list: true with its value.
bool list_item(list_kind kind, const char* tok, int* v)
{
    bool ok = false;
    switch (kind) {
    case LIST_DOW: *v = dow_of(tok); return *v >= 0;
    case LIST_MONTH: *v = month_of(tok); return *v != 0;
    case LIST_YEAR: *v = year_of(tok); return *v != 0;
    case LIST_OFFSET: *v = offset_of(tok, &ok); return ok;
    }
    return false;
}

// One item, or "(" items ")"; `what` overrides the expected-item name.
int read_list(load_state* ld, list_kind kind, int* items, int* count, const char* what = nullptr)
{
    const list_rule& r = LIST_RULES[kind];
    if (!what) what = r.what;
    *count = 0;
    const char* tok = next(ld);
    // Without a parenthesis the token already read is the single item; with one, the loop fetches
    // the items until the closing parenthesis.
    bool group = strcmp(tok, "(") == 0;
    for (;;) {
        if (group) {
            tok = next(ld);
            if (strcmp(tok, ")") == 0) break;
        }
        int v;
        // Also ends a group that was never closed: at the end of the line the token is empty, no
        // kind accepts it, and "nothing found" is reported.
        if (!list_item(kind, tok, &v)) return err_expected(ld, tok, what);
        // Tested before the item is stored, which keeps items within its array. It also comes
        // before the repeat test, so an eighth weekday is reported as too many although it must
        // repeat one.
        if (*count == r.max) {
            if (ld->noisy) {
                err_begin();
                out_qmrkf(r.too_many, r.max);
            }
            return RC_INVALID_SYNTAX;
        }
        for (int i = 0; i < *count; i++)
            if (items[i] == v) return fail(ld, r.repeated);
        items[(*count)++] = v;
        if (!group) break;
    }
    // "()" is accepted by the loop but names nothing, so it is reported as if the item were
    // missing.
    if (group && *count == 0) return err_expected(ld, "", what);
    return 0;
}

// The optional and and if clauses that end an omit line.
int read_and_if(load_state* ld, line_state* ls, bool allow_and)
{
    // The and clause must come before the if clause; once if has been read, only dow, month and
    // year conditions joined by & are accepted.
    const char* tok = next(ld);
    if (allow_and && strcmp(tok, "and") == 0) {
        int rc = read_list(ld, LIST_OFFSET, ls->off, &ls->n_off);
        if (rc) return rc;
        tok = next(ld);
    }
    // Neither clause is an error to leave out. The unknown token is put back and run_line reports
    // it if it is not the end of the line.
    if (strcmp(tok, "if") != 0) {
        unget(ld);
        return 0;
    }
    ls->has_if = true;
    // One flag for each condition, since a second dow() would overwrite the first list rather than
    // add to it.
    bool seen[3] = {false, false, false};
    for (;;) {
        tok = next(ld);
        int which = strcmp(tok, "dow") == 0 ? 0 : strcmp(tok, "month") == 0 ? 1
                  : strcmp(tok, "year") == 0 ? 2 : -1;
        if (which < 0) return err_expected(ld, tok, "{bf:dow()}, {bf:month()}, or {bf:year()}");
        if (seen[which]) {
            static const char* const names[] = {"{bf:dow()}", "{bf:month()}", "{bf:year()}"};
            if (ld->noisy) {
                err_begin();
                q(names[which]);
                q(" defined more than once\n");
            }
            return RC_INVALID_SYNTAX;
        }
        seen[which] = true;
        int rc = which == 0 ? read_list(ld, LIST_DOW, ls->ifdow, &ls->n_ifdow)
               : which == 1 ? read_list(ld, LIST_MONTH, ls->ifmonth, &ls->n_ifmonth)
                            : read_list(ld, LIST_YEAR, ls->ifyear, &ls->n_ifyear);
        if (rc) return rc;
        tok = next(ld);
        // After & the loop demands another condition, so a line ending in & is reported as
        // incomplete.
        if (strcmp(tok, "&") != 0) {
            unget(ld);
            return 0;
        }
    }
}

bool in_list(const int* items, int n, int v)
{
    for (int i = 0; i < n; i++)
        if (items[i] == v) return true;
    return false;
}

// Omits d (and its offsets) when it lies in the span and the range and
// passes the if clause.
int omit_candidate(load_state* ld, const line_state* ls, int32_t d)
{
    // A date outside the span or the range is dropped silently, not refused. This lets callers
    // generate dates for whole years and leave the trimming to this test. Its offsets are dropped
    // with it.
    if (d < ls->from || d > ls->to || d < ld->first || d > ld->last) return 0;
    int m, dd, y;
    if (date_to_mdy(d, &m, &dd, &y)) return 0;
    // Conditions of different kinds must all hold, while within one list any item will do: dow(sat
    // sun) & month(12) keeps weekend days of December.
    if (ls->n_ifdow && !in_list(ls->ifdow, ls->n_ifdow, date_dow_int(d))) return 0;
    if (ls->n_ifmonth && !in_list(ls->ifmonth, ls->n_ifmonth, m)) return 0;
    if (ls->n_ifyear && !in_list(ls->ifyear, ls->n_ifyear, y)) return 0;
    int rc = add_omit(ld, d);
    for (int i = 0; i < ls->n_off && !rc; i++) {
        int32_t e = d + ls->off[i];
        // Offset dates are held only to the range, not to the span or the if clause. With 25dec*,
        // and +1, if dow(sunday), 25dec2011 is a Sunday, so Monday 26dec2011 is omitted too.
        if (e >= ld->first && e <= ld->last) rc = add_omit(ld, e);
    }
    return rc;
}

// Meant for days known to be valid, since a failed conversion is not checked; callers pass the
// ends of a span, which lie inside the range.
int year_of_day(int32_t d)
{
    int m, dd, y;
    date_to_mdy(d, &m, &dd, &y);
    return y;
}

// ---- commands ----

int cmd_version(load_state* ld)
{
    const char* tok = next(ld);
    const char* p = tok;
    int major = 0, minor = 0, nd = 0;
    while (isdigit((unsigned char)*p) && nd < 3) major = major * 10 + (*p++ - '0'), ++nd;
    // The digit loop reads up to three digits so that a count of 3 exposes a number that is too
    // long; one or two are accepted.
    bool ok = nd >= 1 && nd <= 2;
    if (ok && *p == '.') {
        ++p;
        nd = 0;
        while (isdigit((unsigned char)*p) && nd < 3) minor = minor * 10 + (*p++ - '0'), ++nd;
        ok = nd >= 1 && nd <= 2;
        if (minor < 10) minor *= 10;
    }
    // Whatever is left after the digits, such as a letter or a second point, makes the whole token
    // invalid.
    if (!ok || *p) return err_expected(ld, tok, "version number");
    int v = major * 100 + minor;
    if (v < VERSION_MIN || v > VERSION_MAX) {
        if (ld->noisy) {
            err_begin();
            q("version number");
            q(" out of range\n");
            q("{p 4 4 2}\n");
            q("version number");
            q(" must be between 12 and\n");
            out_qmrkf("%d.%02d\n", VERSION_MAX / 100, VERSION_MAX % 100);
            q("{p_end}\n");
        }
        return RC_INVALID_SYNTAX;
    }
    ld->version = v;
    return 0;
}

// The purpose is a single token, so a text of several words has to be quoted; otherwise the second
// word is reported by run_line as unexpected.
int cmd_purpose(load_state* ld)
{
    // A flag is needed because an empty purpose is accepted too, and the text alone would not show
    // that the command was used.
    if (ld->purpose_set) return fail(ld, "{bf:purpose} has already been defined\n");
    const char* text = shown(next(ld));
    if (strlen(text) > PURPOSE_MAX) {
        if (ld->noisy) {
            err_begin();
            q("{it:purpose} too long\n");
            q("{p 4 4 2}\n");
            q("{it:purpose} is limited to\n");
            out_qmrkf("%d", PURPOSE_MAX);
            q(" characters.\n");
            q("{p_end}\n");
        }
        return RC_INVALID_SYNTAX;
    }
    strcpy(ld->purpose, text);
    ld->purpose_set = true;
    return 0;
}

// Compares exactly and in lower case. Each form has three letters, which with the terminator fills
// datefmt.
int cmd_dateformat(load_state* ld)
{
    static const char* const forms[] = {"dmy", "mdy", "ymd", "ydm", "myd", "dym"};
    const char* tok = next(ld);
    for (const char* f : forms) {
        if (strcmp(tok, f) != 0) continue;
        strcpy(ld->datefmt, f);
        return 0;
    }
    return err_expected(ld, tok, "{bf:dmy}, {bf:mdy}, {bf:ymd}, {it:etc.}");
}

int cmd_range(load_state* ld)
{
    // The range may be set only once, because centre and omitted dates already accepted were
    // checked against it.
    if (ld->first != DATE_NO_DAY) return fail(ld, "{bf:range} has already been set\n");
    int32_t a, b;
    int rc = read_fulldate(ld, "{it:fulldate}", &a);
    if (!rc) rc = read_fulldate(ld, "{it:fulldate}", &b);
    if (rc) return rc;
    // The limits are exclusive, hence the 1 added and taken away, and the range must cover at
    // least two days since equal dates are refused.
    if (a < DATE_FIRST_DAY + 1 || b > DATE_LAST_DAY - 1 || a >= b) {
        if (ld->noisy) {
            err_begin();
            q("dates out of range\n");
            q("{p 4 4 2}\n");
            q("Dates must be within the exclusive\n");
            q("range ");
            date_piece(DATE_FIRST_DAY);
            q(" and ");
            date_piece(DATE_LAST_DAY);
            q(" and\n");
            q("the top date must be after the\n");
            q("bottom date.\n");
            q("{p_end}\n");
        }
        return RC_INVALID_SYNTAX;
    }
    // Stored only after both dates have passed, so a refused line leaves the range unset.
    ld->first = a;
    ld->last = b;
    return 0;
}

int cmd_centerdate(load_state* ld)
{
    if (ld->first == DATE_NO_DAY) return err_range_undefined(ld, "centerdate");
    if (ld->centre != DATE_NO_DAY) return fail(ld, "{bf:centerdate} has already been set\n");
    int32_t c;
    int rc = read_fulldate(ld, "{it:fulldate}", &c);
    if (rc) return rc;
    // Both ends of the range are allowed as the centre. Whether it is a business day is not looked
    // at here.
    if (c < ld->first || c > ld->last) return fail(ld, "{it:centerdate} out of range\n");
    ld->centre = c;
    return 0;
}

// Takes either a full date, which gives one candidate, or a partial date with * for the year,
// which gives one candidate per year of the span.
int omit_date(load_state* ld, line_state* ls)
{
    const char* tok = next(ld);
    if (!*tok) return err_expected(ld, tok, "full or partial date");
    const char* text = shown(tok);
    const char* star = strchr(text, '*');
    int32_t full = DATE_NO_DAY;
    int month = 0, day = 0;
    if (star) {
        // The year is put in place of the first '*' and only month and day are kept.
        char buf[PARTDATE_BYTES];
        size_t n = strlen(text);
        double d = MISSING_DOT;
        // The star is replaced by the four digits of PART_YEAR, so the result has n - 1 + 4
        // characters and must leave a byte for the terminator. A longer text keeps d missing and
        // is refused below.
        if (n - 1 + strlen(PART_YEAR) < sizeof buf) {
            size_t at = (size_t)(star - text);
            memcpy(buf, text, at);
            strcpy(buf + at, PART_YEAR);
            strcat(buf, star + 1);
            d = date_parse_daily(buf, ld->datefmt, MISSING_DOT);
        }
        int y;
        if (!(d < MISSING_DOT) || date_to_mdy(d, &month, &day, &y))
            return err_expected(ld, tok, "{it:partdate}");
    } else {
        double d = date_parse_daily(text, ld->datefmt, MISSING_DOT);
        if (!(d < MISSING_DOT)) return err_date(ld, tok);
        // A full date names one day, so a span around it could only contain it or not; the line is
        // refused rather than silently having no effect.
        if (ls->has_from) {
            if (ld->noisy) {
                err_begin();
                q("{bf:from __ to __} serves no purpose\n");
                q("{p 4 4 2}\n");
                q("You specified a full date right after\n");
                q("the {bf:omit date}.  Either specify\n");
                q("a partial date with the year specified\n");
                q("as {bf:*} or omit the\n");
                q("{bf:from __ to __}.\n");
                q("{p_end}\n");
            }
            return RC_INVALID_SYNTAX;
        }
        full = (int32_t)d;
    }
    // The clauses are read before any date is added, so that a syntax error later on the line is
    // found first and the conditions are known to omit_candidate.
    int rc = read_and_if(ld, ls, true);
    if (rc) return rc;
    if (!star) return omit_candidate(ld, ls, full);
    // Runs over whole years and lets omit_candidate trim the ends: for 25dec* with a span from
    // 15mar2010 to 10feb2012, the years are 2010 to 2012 and 25dec2012 is dropped.
    for (int y = year_of_day(ls->from); y <= year_of_day(ls->to) && !rc; y++) {
        int32_t d = date_mdy_int(day, month, y);
        // Years without the day are passed over, as for 29feb* outside leap years.
        if (d != DATE_INT_MISSING) rc = omit_candidate(ld, ls, d);
    }
    return rc;
}

// Has no and clause, so offsets are not available here; read_and_if leaves the word "and" to be
// reported as unexpected.
int omit_dayofweek(load_state* ld, line_state* ls)
{
    int days[7], n = 0;
    int rc = read_list(ld, LIST_DOW, days, &n);
    if (!rc) rc = read_and_if(ld, ls, false);
    if (rc) return rc;
    // An unrestricted weekday is kept as a rule in dow instead of as thousands of dates. Skipping
    // days already there allows the same day on several lines and keeps the array within its seven
    // slots.
    if (!ls->has_from && !ls->has_if) {
        for (int i = 0; i < n; i++)
            if (!in_list(ld->dow, ld->n_dow, days[i])) ld->dow[ld->n_dow++] = days[i];
        return 0;
    }
    // With a span or a condition, each matching day is added as a single date, for the weekday
    // rule could not express the limit.
    for (int32_t d = ls->from; d <= ls->to && !rc; d++)
        if (in_list(days, n, date_dow_int(d))) rc = omit_candidate(ld, ls, d);
    return rc;
}

// Omits the nth given weekday of each chosen month, counted from the start for a positive number
// and from the end for a negative one.
int omit_dowinmonth(load_state* ld, line_state* ls)
{
    const char* tok = next(ld);
    bool ok;
    int nth = offset_of(tok, &ok);
    if (!ok) return err_expected(ld, tok, LIST_RULES[LIST_OFFSET].what);
    tok = next(ld);
    int dow = dow_of(tok);
    if (dow < 0) return err_expected(ld, tok, "day of week");
    int months[12], n_months = 0;
    tok = next(ld);
    int rc = 0;
    if (strcmp(tok, "of") == 0) {
        rc = read_list(ld, LIST_MONTH, months, &n_months, "month of year");
    } else {
        // Without "of" the rule applies to all twelve months, and the token belongs to the clauses
        // that follow.
        unget(ld);
        for (int m = 1; m <= 12; m++) months[n_months++] = m;
    }
    if (!rc) rc = read_and_if(ld, ls, true);
    // "+0" and "-0" are read as offsets but name no occurrence, so such a line is checked
    // completely and then omits nothing.
    if (rc || nth == 0) return rc;
    for (int y = year_of_day(ls->from); y <= year_of_day(ls->to) && !rc; y++) {
        for (int i = 0; i < n_months && !rc; i++) {
            int m = months[i];
            int32_t d;
            if (nth > 0) {
                int32_t d1 = date_mdy_int(1, m, y);
                // The remainder is the distance from the 1st to the first such weekday. For +4
                // thursday of November 2023 the 1st is a Wednesday, so (4 - 3 + 7) % 7 = 1, plus
                // 21, gives the 23rd.
                d = d1 + (dow - date_dow_int(d1) + 7) % 7 + 7 * (nth - 1);
            } else {
                int32_t next_first = m == 12 ? date_mdy_int(1, 1, y + 1) : date_mdy_int(1, m + 1, y);
                // The last day of the month is the day before the next month begins. In December
                // of the last supported year that next day does not exist, so 31 December is made
                // directly.
                int32_t dl = next_first == DATE_INT_MISSING ? date_mdy_int(31, 12, y) : next_first - 1;
                // Counts back from the last day. For -1 monday of May 2023 the 31st is a
                // Wednesday, so (3 - 1 + 7) % 7 = 2 gives the 29th.
                d = dl - (date_dow_int(dl) - dow + 7) % 7 - 7 * (-nth - 1);
            }
            int dm, dd, dy;
            // A month may lack the occurrence, such as a fifth Monday; the computed day then falls
            // into a neighbouring month and is skipped without an error.
            if (date_to_mdy(d, &dm, &dd, &dy) || dm != m || dy != y) continue;
            rc = omit_candidate(ld, ls, d);
        }
    }
    return rc;
}

// Each subcommand reads the rest of the line itself, down to the optional clauses; only leftover
// tokens are left to run_line.
int cmd_omit(load_state* ld, line_state* ls)
{
    if (ld->first == DATE_NO_DAY) return err_range_undefined(ld, "{bf:omit}");
    const char* tok = next(ld);
    if (!*tok) return err_expected(ld, tok, "subcommand");
    if (strcmp(tok, "date") == 0) return omit_date(ld, ls);
    if (strcmp(tok, "dayofweek") == 0) return omit_dayofweek(ld, ls);
    if (strcmp(tok, "dowinmonth") == 0) return omit_dowinmonth(ld, ls);
    if (ld->noisy) {
        err_begin();
        q("{bf}");
        lit(shown(tok));
        q("{rm}");
        q(" invalid {bf:omit} subcommand\n");
    }
    return RC_INVALID_SYNTAX;
}

// "from" date "to" date ":".
int read_span(load_state* ld, line_state* ls)
{
    if (ld->first == DATE_NO_DAY) return err_range_undefined(ld, "{bf:from}");
    int rc = read_date_or_dot(ld, true, &ls->from);
    if (rc) return rc;
    const char* tok = next(ld);
    if (strcmp(tok, "to") != 0) return err_expected(ld, tok, "{bf:to}");
    rc = read_date_or_dot(ld, false, &ls->to);
    if (rc) return rc;
    tok = next(ld);
    if (strcmp(tok, ":") != 0) return err_expected(ld, tok, "colon");
    // Checked once the whole span has been read, so both dates are known. Equal dates are allowed
    // and give a span of one day.
    if (ls->from < ld->first || ls->to > ld->last || ls->from > ls->to) {
        if (ld->noisy) {
            err_begin();
            q("specified date range invalid\n");
            q("{p 4 4 2}\n");
            q("Dates must be in the range specified\n");
            q("by the {bf:range} command -- ");
            date_piece(ld->first);
            q(" and\n");
            date_piece(ld->last);
            q(" -- and the from date must be <=\n");
            q("to the to date.\n");
            q("{p_end}\n");
        }
        return RC_INVALID_SYNTAX;
    }
    // Set even for "from . to .", which covers the whole range; omit_date and omit_dayofweek act
    // on the flag and not on the dates.
    ls->has_from = true;
    return 0;
}

// One command line (trimmed, not a comment).
int run_line(load_state* ld, const char* text)
{
    tok_begin(&ld->tok, text);
    line_state ls{};
    // Before the range command these are DATE_NO_DAY, which does no harm because cmd_omit and
    // read_span refuse to run until the range is set.
    ls.from = ld->first;
    ls.to = ld->last;
    const char* tok = next(ld);
    int rc = 0;
    if (strcmp(tok, "from") == 0) {
        rc = read_span(ld, &ls);
        if (rc) return rc;
        tok = next(ld);
    }
    if (!*tok) return err_expected(ld, tok, "{bf:qvbcal} command");
    static const struct { const char* word; int (*run)(load_state*); } plain[] = {
        {"version", cmd_version},   {"purpose", cmd_purpose}, {"dateformat", cmd_dateformat},
        {"range", cmd_range},       {"centerdate", cmd_centerdate}};
    bool done = false;
    for (const auto& c : plain) {
        if (strcmp(tok, c.word) != 0) continue;
        if (ls.has_from) return err_not_with_from(ld, c.word);
        rc = c.run(ld);
        done = true;
        break;
    }
    if (!done) {
        if (strcmp(tok, "omit") != 0) {
            if (ld->noisy) {
                err_begin();
                lit(shown(tok));
                q(" invalid qvbcal command\n");
            }
            return RC_INVALID_SYNTAX;
        }
        rc = cmd_omit(ld, &ls);
    }
    if (rc) return rc;
    // A command that succeeded must have used up its line. This is the one place where extra words
    // are caught, and it relies on the readers putting back what they did not use.
    tok = next(ld);
    return *tok ? err_extra(ld, tok) : 0;
}

// ---- the file ----

// Lists a physical line: its number, or eight blanks for a continuation.
void list_line(load_state* ld, int number, bool continued, const char* text)
{
    if (!ld->noisy) return;
    out_msg_class = OUT_TEXT;
    if (continued) out_print_text("        ");
    else out_printf("%6d. ", number);
    out_msg_class = OUT_RESULT;
    out_print_text(text);
    out_print_text("\n");
}

// Shared by read_physical for one physical line and by read_file for a line joined from several.
int line_too_long(load_state* ld)
{
    if (!ld->noisy) return RC_INVALID_SYNTAX;
    err_begin();
    q("line too long\n");
    out_qmrkf("    Maximum line length is %d characters.\n", BCAL_LINE_MAX);
    return RC_INVALID_SYNTAX;
}

// Reads one physical line into buf (BCAL_JOINED_MAX + 1 bytes) without its end:
// 1 read, 0 end of file, or a return code after its message.
int read_physical(load_state* ld, text_file* tf, char* buf, int* number, bool continued)
{
    int r = file_read_line_max(tf, BCAL_JOINED_MAX, buf);
    if (r == 0) return 0;
    // Codes are returned negated so that they cannot be mistaken for 1 (read) or 0 (end of file);
    // read_file turns them positive again.
    if (r < 0) return -(ld->noisy ? rc_message(RC_IO) : RC_IO);
    ++*number;
    bool ended = buf[r - 1] == '\n';
    if (ended) buf[r - 1] = '\0';
    // Listed before the length check so that the message appears below the line it is about.
    list_line(ld, *number, continued, buf);
    if (!ended) return -line_too_long(ld);
    return 1;
}

// Cuts s in place, dropping every trailing character found in chars.
void trim_end(char* s, const char* chars)
{
    size_t n = strlen(s);
    while (n > 0 && strchr(chars, s[n - 1])) s[--n] = '\0';
}

// Tells whether the line ends in the /// mark and, if so, removes the mark and the blanks before
// it. Trailing blanks and tabs are removed even when the answer is false.
bool continues(char* s)
{
    trim_end(s, " \t");
    size_t n = strlen(s);
    if (n < 3 || strcmp(s + n - 3, "///") != 0) return false;
    s[n - 3] = '\0';
    trim_end(s, " \t");
    return true;
}

// Reads and runs every command of the file: 0 or a return code.
int read_file(load_state* ld, text_file* tf)
{
    char line[BCAL_JOINED_MAX + 2];
    char piece[BCAL_JOINED_MAX + 2];
    int number = 0;
    for (;;) {
        int r = read_physical(ld, tf, line, &number, false);
        // Covers both ends of the loop: 0 at the end of the file is success, and a negative value
        // becomes the return code.
        if (r <= 0) return -r;
        while (continues(line)) {
            // Keeps the last word of this line apart from the first of the next. There is room, as
            // the removed mark freed three characters.
            strcat(line, " ");
            r = read_physical(ld, tf, piece, &number, true);
            if (r < 0) return -r;
            // A mark on the last line has nothing to join; the text so far is still run, and the
            // next read ends the loop.
            if (r == 0) break;
            // Checked before strcat, so the joined text stays within BCAL_JOINED_MAX and fits in
            // line with its terminator.
            if (strlen(line) + strlen(piece) > BCAL_JOINED_MAX) return line_too_long(ld);
            strcat(line, piece);
        }
        trim_end(line, " ");
        const char* p = line;
        while (*p == ' ') ++p;
        // Empty lines and comments are skipped only after joining, so a comment ending in ///
        // takes the following line with it.
        if (*p == '\0' || *p == '*') continue;
        int rc = run_line(ld, p);
        if (rc) return rc;
    }
}

void debug_dump(const load_state* ld)
{
    // One buffer serves every date, which is why each out_printf call formats a single date.
    char buf[32];
    out_msg_class = OUT_RESULT;
    out_print_text("debug:\n");
    out_msg_class = OUT_TEXT;
    out_printf("   min_cdate = %d (%s)\n", ld->first, bcal_date_text(buf, ld->first));
    out_printf("   ctr_cdate = %d (%s)\n", ld->centre, bcal_date_text(buf, ld->centre));
    out_printf("   max_cdate = %d (%s)\n", ld->last, bcal_date_text(buf, ld->last));
    out_printf("   dowlist %d =", ld->n_dow);
    for (int i = 0; i < ld->n_dow; i++) out_printf(" %d", ld->dow[i]);
    out_print_text("\n");
    out_printf("   omitlist %d =\n", ld->n_omit);
    for (int i = 0; i < ld->n_omit; i++)
        out_printf("%8d. %8d %s\n", i + 1, ld->omit[i], bcal_date_text(buf, ld->omit[i]));
}

// Builds the calendar and stores it; a calendar that fails to build is stored
// invalid so that it is not read again.
int build_and_store(load_state* ld)
{
    // Zeroed so that the name stays terminated after the copy of at most BCAL_NAME_BYTES - 1
    // characters.
    business_calendar cal{};
    size_t n = strnlen(ld->name, BCAL_NAME_BYTES - 1);
    memcpy(cal.name, ld->name, n);
    memcpy(cal.purpose, ld->purpose, sizeof cal.purpose);
    int rc = bcal_build(ld->first, ld->last, ld->noisy, ld->centre, ld->omit, ld->n_omit, ld->dow,
                        ld->n_dow, &cal);
    if (rc) {
        // Frees whatever the failed build had allocated before the marker record is stored.
        bcal_release(&cal);
        bcal_store_invalid(cal.name);
        return rc;
    }
    rc = bcal_store(&cal);
    // Released whether or not storing worked, since cal is only a local record and its arrays
    // would otherwise be lost.
    bcal_release(&cal);
    if (rc && ld->noisy) rc_message(rc);
    return rc;
}

// The omitted dates sorted, repeats dropped: the count kept.
int sort_dates(int32_t* t, int n)
{
    // An installed hook replaces the sort below and must likewise leave the kept dates, ascending
    // and without repeats, at the front of t and return their count.
    if (g_out_hooks.bcal_sort_unique) return g_out_hooks.bcal_sort_unique(t, n);
    std::sort(t, t + n);
    return (int)(std::unique(t, t + n) - t);
}

}  // namespace

int bcal_load_file(const char* name, int noisy, const char* path, int debug)
{
    load_state ld{};
    ld.path = path;
    ld.name = name;
    ld.noisy = noisy;
    // The dump needs a noisy load, so a quiet one prints nothing whatever debug says.
    ld.debug = noisy && debug;
    strcpy(ld.datefmt, "dmy");
    ld.version = VERSION_MAX;
    ld.first = ld.last = ld.centre = DATE_NO_DAY;

    int fd = file_open(path, fo_quiet);
    if (fd < 0) {
        if (noisy) {
            out_msg_class = OUT_ERROR;
            out_print_text(path);
            out_print_text(" could not be opened for read\n");
        }
        return RC_FILE_NOT_FOUND;
    }
    text_file tf;
    file_text_init(&tf, fd, TEXT_MODE_READ);
    int rc = read_file(&ld, &tf);
    file_text_close(&tf);
    // These two commands are required, but their absence can be known only when the file has
    // ended. The range is tested first, so a file with neither gets one message.
    if (!rc && ld.first == DATE_NO_DAY) rc = fail(&ld, "{bf}range{rm} undefined\n");
    if (!rc && ld.centre == DATE_NO_DAY) rc = fail(&ld, "{bf}centerdate{rm} undefined\n");
    if (!rc) {
        ld.n_omit = sort_dates(ld.omit, ld.n_omit);
        if (ld.debug) debug_dump(&ld);
        rc = build_and_store(&ld);
    }
    // Reached on every path once the file has been opened, after errors too; omit is null when no
    // date was added, which free accepts.
    free(ld.omit);
    return rc;
}
