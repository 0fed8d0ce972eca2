// The Haver import options: their text, the date reading and the dialog's checks.
#include "gui/models/dataeditor/haver_options.h"

#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/output/clock.h"
#include "kernel/output/dates.h"
#include "kernel/system/settings/settings.h"

namespace {

// The leading blank is part of each text, so hvo_options_text can append it as it stands.
// hvo_form_open recognises a stored choice by comparing it with these same constants, so what
// hvo_accept stores must stay equal to them.
const char k_case_upper[] = " case(upper)";
const char k_case_lower[] = " case(lower)";
const char k_agg_force[] = " aggmethod(force)";
const char k_agg_relaxed[] = " aggmethod(relaxed)";
// Characters a time variable name may not hold.
const char k_tvar_refused[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";

// The cut to max comes before the trim, so leading blanks use up part of the limit: two blanks and
// "ab" with max 3 give "a". Blanks inside the text stay.
std::string trimmed(const std::string& s, size_t max)
{
    std::string t = s.substr(0, max);
    size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = t.find_last_not_of(' ');
    return t.substr(b, e - b + 1);
}

// The case entry the command uses when no case() option is given: upper
// under `set importcase upper`, lower under lower and cmddefault, none
// (names kept as they are) under preserve.
int default_case_index()
{
    if (g_set.importcase == SET_IMPORT_UPPER) return HVO_CASE_UPPER;
    // -1 equals no HVO_CASE_* value, so under preserve hvo_accept finds either list entry
    // different from the default and writes it out.
    if (g_set.importcase == SET_IMPORT_PRESERVE) return -1;
    return HVO_CASE_LOWER;
}

std::string cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

}  // namespace

std::string hvo_options_text(const haver_option_values& v)
{
    std::string t;
    // The comma is written even when one side is empty: start "2000q1" alone gives " fin(2000q1,)
    // ". Without dates, within has no effect on the text.
    if (!v.start.empty() || !v.end.empty()) {
        t += v.within ? " fwithin(" : " fin(";
        if (!v.start.empty()) t += cut(v.start, 20);
        t += ",";
        if (!v.end.empty()) t += cut(v.end, 20);
        t += ") ";
    }
    // The widths 20, 32 and 3 are one above the form's limits of 19, 31 and 2, so values stored by
    // hvo_accept pass uncut. The 19 for agg_text below is exactly the length of "
    // aggmethod(relaxed)".
    if (!v.tvar.empty()) t += " tvar(" + cut(v.tvar, 32) + ")";
    if (!v.missing.empty()) t += " hmissing(" + cut(v.missing, 3) + ")";
    t += cut(v.case_text, 16);
    t += cut(v.agg_text, 19);
    return t;
}

const char* hvo_button_text(const std::string& options_text)
{
    return options_text.empty() ? "Options... " : "Options *  ";
}

bool hvo_read_date(const std::string& text, int* freq, double* value)
{
    const std::string t = trimmed(text, text.size());
    const size_t n = t.size();
    // Past this test a text that is not a bare year has at least six characters, so t[4] exists:
    // "2000q1" is quarterly by its 'q', while "15jan2000" has 'n' there and is read as a day.
    if (n < 4 || n == 5) return false;
    double x;
    if (n == 4) {
        *freq = HVO_YEARLY;
        x = date_parse_period(t.c_str(), 'y', "y", MISSING_DOT);
    } else if (t[4] == 'q') {
        *freq = HVO_QUARTERLY;
        x = date_parse_period(t.c_str(), 'q', "yq", MISSING_DOT);
    } else if (t[4] == 'm') {
        *freq = HVO_MONTHLY;
        x = date_parse_period(t.c_str(), 'm', "ym", MISSING_DOT);
    } else if (t[4] == 'w') {
        *freq = HVO_WEEKLY;
        x = date_parse_period(t.c_str(), 'w', "yw", MISSING_DOT);
    } else {
        *freq = HVO_DAILY;
        x = date_parse_clock(t.c_str(), 'd', "DMY", MISSING_DOT);
    }
    // *freq has already been set by now, even for a text that fails; *value is written only on
    // success.
    if (is_missing(x)) return false;
    *value = x;
    return true;
}

void hvo_form_open(const haver_option_values& v, haver_options_form* f)
{
    f->start = v.start;
    f->end = v.end;
    f->tvar = v.tvar;
    f->missing = v.missing;
    // Reads the date boxes just copied into f, so it has to follow them.
    f->within_enabled = hvo_within_allowed(*f);
    f->within = v.within != 0;
    if (v.case_text == k_case_upper) f->case_index = HVO_CASE_UPPER;
    else if (v.case_text == k_case_lower) f->case_index = HVO_CASE_LOWER;
    else f->case_index = default_case_index() == HVO_CASE_UPPER ? HVO_CASE_UPPER : HVO_CASE_LOWER;
    // Strict has no option text of its own: an empty agg_text, or one not recognised, selects it.
    f->agg_index = v.agg_text == k_agg_force ? HVO_AGG_FORCE : v.agg_text == k_agg_relaxed ? HVO_AGG_RELAXED
                                                                                            : HVO_AGG_STRICT;
}

bool hvo_within_allowed(const haver_options_form& f)
{
    return !trimmed(f.start, f.start.size()).empty() || !trimmed(f.end, f.end.size()).empty();
}

void hvo_reset(haver_options_form* f, haver_option_values* v)
{
    f->start.clear();
    f->end.clear();
    f->tvar.clear();
    f->missing.clear();
    // The stored texts must be emptied here too, because hvo_accept takes an empty box to mean
    // "keep the stored value". Stored within, case_text and agg_text are left for hvo_accept to
    // rewrite.
    v->start.clear();
    v->end.clear();
    v->tvar.clear();
    v->missing.clear();
    f->within = false;
    f->within_enabled = false;
    f->case_index = default_case_index() == HVO_CASE_UPPER ? HVO_CASE_UPPER : HVO_CASE_LOWER;
}

// Values are stored step by step, so a refusal does not undo earlier steps: with a bad missing
// value the dates, the variable name and within are already in v.
std::vector<std::string> hvo_accept(const haver_options_form& f, haver_option_values* v)
{
    const std::string start = trimmed(f.start, HVO_DATE_CHARS), end = trimmed(f.end, HVO_DATE_CHARS);
    int fs = 0, fe = 0;
    double ts = 0, te = 0;
    if (!start.empty() && !hvo_read_date(start, &fs, &ts)) return {"Invalid Start Date!"};
    if (!end.empty() && !hvo_read_date(end, &fe, &te)) return {"Invalid End Date!"};
    if (!start.empty() && !end.empty()) {
        // Frequencies are compared first because period values of different frequencies count
        // different units. Equal dates pass the next test, so a range of a single period is
        // accepted.
        if (fs != fe) return {"Invalid Date Range!", "Dates must be of the same frequency."};
        if (te < ts) return {"Invalid Date Range!", "End date must be greater than start date."};
    }
    // An empty box keeps what was stored: Reset is the way to clear it.
    if (!start.empty()) v->start = start;
    if (!end.empty()) v->end = end;

    const std::string tvar = trimmed(f.tvar, HVO_TVAR_CHARS);
    if (!tvar.empty()) {
        const unsigned char c0 = (unsigned char)tvar[0];
        // Only ASCII letters and the underscore may come first: "x1" passes, "1x" does not.
        const bool first_ok = (c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z') || c0 == '_';
        if (tvar.size() > 32 || tvar.find_first_of(k_tvar_refused) != std::string::npos || !first_ok)
            return {"Invalid time variable name specified."};
        if (name_reserved_rc(tvar.c_str()))
            return {"Invalid time variable name specified.", "Time variable name is a reserved word."};
        v->tvar = tvar;
    }
    v->within = f.within ? 1 : 0;

    const std::string missing = trimmed(f.missing, HVO_MISSING_CHARS);
    if (!missing.empty()) {
        double x;
        // The number is parsed only as a check; the text as typed is what gets stored.
        if (str_to_double(missing.c_str(), &x, 1)) return {"Invalid missing value."};
        v->missing = missing;
    }

    // The case option is written only when the choice differs from what the
    // command does without one.
    const int def = default_case_index();
    if (f.case_index == def) v->case_text.clear();
    else v->case_text = f.case_index == HVO_CASE_UPPER ? k_case_upper : k_case_lower;

    v->agg_text = f.agg_index == HVO_AGG_FORCE ? k_agg_force : f.agg_index == HVO_AGG_RELAXED ? k_agg_relaxed : "";
    return {};
}
