// The Filter Observations dialog's model: qualifier texts, clamping, checks
// and button states.
#include "gui/models/dataeditor/de_filter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/data/dataset.h"

// Models the filter dialog as plain texts, so that its rules run without a window. Loading strips
// the keywords from the grid's qualifiers, and the qualifier functions put them back, which lets
// the timer compare the fields with the applied filter as strings. Typing caps From and To at the
// number of observations, while the lower bound and their order wait until de_filter_apply. The
// caller supplies the syntax check and hands the resulting qualifiers to the grid.
const char DE_FILTER_EXPRESSION_LABEL[] = "Filter by expression:";
const char DE_FILTER_IN_RANGE_LABEL[] = "Use in-range qualifier";
const char DE_FILTER_ERROR_TITLE[] = "Expression Error";

namespace {

std::string filter_trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isspace((unsigned char)s[b])) b++;
    while (e > b && isspace((unsigned char)s[e - 1])) e--;
    return s.substr(b, e - b);
}

// True when text starts with the keyword as a word of its own: "if x>4",
// "if(x>4)", but not "ifx>4", which names a variable.
bool filter_starts_with_word(const std::string& text, const char* word)
{
    const size_t n = strlen(word);
    if (text.compare(0, n, word) != 0) return false;
    if (text.size() == n) return true;
    // A letter, digit or underscore after the keyword makes it part of a longer name.
    const unsigned char c = (unsigned char)text[n];
    return !(isalnum(c) || c == '_');
}

// The text without its leading keyword, trimmed.
std::string filter_strip_word(const std::string& text, const char* word)
{
    std::string t = filter_trim(text);
    if (filter_starts_with_word(t, word)) t = filter_trim(t.substr(strlen(word)));
    return t;
}

std::string filter_qualifier(const std::string& text, const char* word)
{
    const std::string t = filter_trim(text);
    if (t.empty() || filter_starts_with_word(t, word)) return t;
    return std::string(word) + " " + t;
}

// The number a box holds (0 when it holds none).
long long filter_number(const std::string& s)
{
    // Reading stops at the first character that is not part of the number, so "12abc" gives 12; a
    // number too large for the type gives its largest value, which the callers then cap to n.
    return strtoll(s.c_str(), nullptr, 10);
}

std::string filter_number_text(long long v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%lld", v);
    return buf;
}

// A box's value above n becomes n; true when it changed.
bool filter_cap(std::string* box, int64_t n)
{
    // An empty box stays empty and does not turn into a number while the user is still typing.
    if (box->empty() || filter_number(*box) <= n) return false;
    *box = filter_number_text(n);
    return true;
}

}  // namespace

int64_t de_filter_observations()
{
    return ds_current ? ds_current->n : 0;
}

void de_filter_load(de_filter_fields* f, const de_filter_grid& g)
{
    f->expression = filter_strip_word(g.if_text, "if");
    f->in_range = filter_strip_word(g.in_text, "in");
    f->use_in_range = true;
}

void de_filter_init(de_filter_fields* f, int64_t n)
{
    f->from = "1";
    f->to = filter_number_text(n);
    f->use_in_range = true;
}

std::string de_filter_if_qualifier(const de_filter_fields& f)
{
    return filter_qualifier(f.expression, "if");
}

std::string de_filter_in_qualifier(const de_filter_fields& f)
{
    if (f.use_in_range) return filter_qualifier(f.in_range, "in");
    return "in " + filter_trim(f.from) + "/" + filter_trim(f.to);
}

bool de_filter_clamp(de_filter_fields* f, int64_t n, bool to_changed)
{
    if (to_changed && (f->from.empty() || f->to.empty())) return false;
    const bool a = filter_cap(&f->from, n);
    const bool b = filter_cap(&f->to, n);
    return a || b;
}

int de_filter_apply(de_filter_fields* f, int64_t n, de_filter_check check, std::string* if_q,
                    std::string* in_q)
{
    const std::string iq = de_filter_if_qualifier(*f);
    // The if part is checked before From and To are touched, so a bad expression leaves the fields
    // as typed.
    if (!iq.empty() && !check(iq.c_str(), 1, 0)) return DE_FILTER_BAD_IF;
    if (!f->use_in_range) {
        // The spin controls hold 1..n; To is never below From.
        long long from = filter_number(f->from), to = filter_number(f->to);
        if (from > n) from = n;
        if (to > n) to = n;
        if (from < 1 && n >= 1) from = 1;
        // Runs after both ends are capped: with n = 74, From 90 and To 80 both become 74, and From
        // 50 with To 10 becomes 50/50. An empty From reads as 0 and becomes 1.
        if (to < from) to = from;
        f->from = filter_number_text(from);
        f->to = filter_number_text(to);
    }
    // Built only now, so that the check sees the corrected numbers; these stay in the fields even
    // if it fails.
    const std::string nq = de_filter_in_qualifier(*f);
    if (!nq.empty() && !check(nq.c_str(), 0, 1)) return DE_FILTER_BAD_IN;
    *if_q = iq;
    *in_q = nq;
    return DE_FILTER_OK;
}

std::string de_filter_invalid_message(int outcome)
{
    const char* label = outcome == DE_FILTER_BAD_IN ? DE_FILTER_IN_RANGE_LABEL : DE_FILTER_EXPRESSION_LABEL;
    return std::string("\"") + label + "\" is invalid";
}

de_filter_buttons de_filter_timer_states(const de_filter_fields& f, const de_filter_grid& g)
{
    de_filter_buttons b{};
    // Texts are compared, not meanings: "x>4" matches an applied "if x>4", but "x > 4" does not.
    // While a filter is being built, apply keeps the false it was initialized with.
    if (!g.building)
        b.apply = de_filter_if_qualifier(f) != g.if_text || de_filter_in_qualifier(f) != g.in_text || g.stale;
    b.remove = !g.if_text.empty() || !g.in_text.empty();
    b.live = g.live;
    return b;
}
