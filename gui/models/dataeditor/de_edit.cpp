// The command lines of a text typed into a Data Editor cell.
#include "gui/models/dataeditor/de_edit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gui/models/varmanager/varprop_cmds.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/output/fmt_parse.h"

namespace {

// Works out the command lines that carry a typed cell text into the dataset, reading the dataset's
// store but not changing it. de_edit_commit_lines takes one of four routes: an empty column, a
// string variable, a date/time variable with an input mask, or a plain numeric variable.
// de_edit_classify tells numbers from words for the first and the last route. The lines depend on
// each other, since later ones use variables and observations that earlier ones create, so they
// must run in the order given.
const char kUnquotable[] = "A text cannot hold a double quote directly followed by an apostrophe.";

// Observations read at a time when looking for a value in a variable.
const int64_t kScanBlock = 4096;

std::string de_fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string de_fmt(const char* format, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

// Lines are joined by concatenation, not formatted into a buffer: a quoted
// text may be longer than a fixed buffer holds.
std::string de_obs_text(int64_t obs) { return std::to_string((long long)obs); }

// The conversion function of a date/time display kind; null for a kind
// without one (the business calendars).
const char* de_date_function(int kind)
{
    switch (kind) {
    case FMT_KIND_CLOCK: return "clock";
    case FMT_KIND_DAILY: return "date";
    case FMT_KIND_WEEKLY: return "weekly";
    case FMT_KIND_MONTHLY: return "monthly";
    case FMT_KIND_QUARTERLY: return "quarterly";
    case FMT_KIND_HALFYEARLY: return "halfyearly";
    case FMT_KIND_YEARLY: return "yearly";
    default: return nullptr;
    }
}

void de_set_obs_if_needed(int64_t obs, std::vector<std::string>* lines)
{
    // An "in" range has to lie within the data: with 74 observations, a text typed in row 80 first
    // needs "set obs 80" before "in 80" is valid.
    if (obs > ds_nobs()) lines->push_back("set obs " + de_obs_text(obs));
}

// Variables other than "(e)".
int de_listable_vars()
{
    const int k = ds_nvars();
    return var_esample_index() ? k - 1 : k;
}

bool de_name_identifies_var(const std::string& name)
{
    if (!ds_current) return false;
    const int k = ds_nvars();
    // Comparing over the candidate's length makes this a prefix test: "var1" counts as taken when
    // the dataset holds "var10".
    for (int v = 0; v < k; v++)
        if (std::strncmp(ds_current->names[v], name.c_str(), name.size()) == 0) return true;
    return false;
}

}  // namespace

bool de_edit_classify(const char* text, std::string* out)
{
    std::string s = text ? text : "";
    const size_t b = s.find_first_not_of(' ');
    s = b == std::string::npos ? "" : s.substr(b);
    // The cut comes between the two trims: leading blanks do not use up the limit, and blanks that
    // the cut leaves at the end are still removed.
    if (s.size() > DE_EDIT_TEXT_MAX) s.resize(DE_EDIT_TEXT_MAX);
    const size_t e = s.find_last_not_of(' ');
    s = e == std::string::npos ? "" : s.substr(0, e + 1);
    double x;
    // An empty text and "." count as numbers without a conversion; for the rest, a zero from
    // str_to_double means that the text was read as a number.
    if (s.empty() || s == "." || !str_to_double(s.c_str(), &x, 1)) {
        *out = s;
        return true;
    }
    std::string plain;
    for (char c : s)
        if (c != '"') plain += c;
    *out = plain;
    return false;
}

std::vector<std::string> de_edit_empty_col_names(int count)
{
    std::vector<std::string> names;
    // Numbering starts after the existing variables and passes over taken names: with three
    // variables, one of them var5, a count of 2 gives var4 and var6.
    for (int n = de_listable_vars() + 1; (int)names.size() < count; n++) {
        std::string name = de_fmt("var%d", n);
        if (!de_name_identifies_var(name)) names.push_back(name);
    }
    return names;
}

bool de_edit_var_has_data(int v)
{
    const int64_t n = ds_nobs();
    std::vector<double> block((size_t)std::min(n, kScanBlock));
    for (int64_t first = 1; first <= n; first += kScanBlock) {
        // The last block may be short: 5000 observations are read as 4096 and then 904. With no
        // observations the loop is not entered and the answer is false.
        const int64_t count = std::min(kScanBlock, n - first + 1);
        ds_get_num_block(first, count, ds_current, v, block.data());
        for (int64_t i = 0; i < count; i++)
            if (!is_missing(block[(size_t)i])) return true;
    }
    return false;
}

int de_edit_commit_lines(const de_edit_target& t, const char* typed,
                         std::vector<std::string>* lines, std::string* message)
{
    lines->clear();
    message->clear();
    std::string text = typed ? typed : "";
    if (text.size() > DE_EDIT_TEXT_MAX) text.resize(DE_EDIT_TEXT_MAX);
    // The comparison uses the text as typed, before blanks are trimmed, so "5 " over a numeric
    // cell showing "5" still queues a replace.
    if (!t.editable || text == t.cell_text) return DE_EDIT_NOTHING;
    const std::string in = " in " + de_obs_text(t.obs);

    // A quoted text for a line; false after the refusal's message.
    auto quoted = [&](const std::string& s, std::string* q) {
        if (!gui_varprop_text_quotable(s)) {
            *message = kUnquotable;
            // A refusal hands back no lines, whatever was pushed before it.
            lines->clear();
            return false;
        }
        *q = gui_varprop_quote_text(s);
        return true;
    };

    if (t.var <= 0) {
        // An empty column: the columns between the data and this one become
        // variables of missing values first.
        const std::vector<std::string> names = de_edit_empty_col_names(t.empty_index);
        // The last name is left out because it takes the typed text: for the third empty column
        // after three variables, var4 and var5 are filled with missing values and var6 gets the
        // text.
        for (size_t i = 0; i + 1 < names.size(); i++) lines->push_back("generate " + names[i] + " = .");
        std::string value;
        const bool number = de_edit_classify(text.c_str(), &value);
        std::string q;
        if (!number && !quoted(value, &q)) return DE_EDIT_REFUSED;
        de_set_obs_if_needed(t.obs, lines);
        const std::string& name = names.back();
        if (number) lines->push_back("generate " + name + " = " + (value.empty() ? "." : value) + in);
        else lines->push_back("generate str " + name + " = " + q + in);
        return DE_EDIT_QUEUE;
    }

    const char* name = ds_current->names[t.var - 1];
    const int type = ds_current->types[t.var - 1];
    const char* format = ds_current->formats[t.var - 1];
    std::string q;
    if (type <= ST_STR_MAX) {
        // A string variable takes the text itself, not the classified value, so typed blanks and
        // double quotes are kept and "12" stays a text.
        if (!quoted(text, &q)) return DE_EDIT_REFUSED;
        de_set_obs_if_needed(t.obs, lines);
        lines->push_back(std::string("replace ") + name + " = " + q + in);
        return DE_EDIT_QUEUE;
    }
    // Without a mask, or for a display kind that has no conversion function, the variable is
    // treated below like a plain numeric one.
    const char* function = fmt_is_datetime(format) && !t.mask.empty() ? de_date_function(fmt_kind(format)) : nullptr;
    if (function) {
        if (!quoted(text, &q)) return DE_EDIT_REFUSED;
        de_set_obs_if_needed(t.obs, lines);
        std::string mask = t.mask.substr(0, DE_EDIT_MASK_MAX);
        lines->push_back(std::string("replace ") + name + " = " + function + "(" + q + ",\"" + mask + "\")" + in);
        return DE_EDIT_QUEUE;
    }
    std::string value;
    if (de_edit_classify(text.c_str(), &value)) {
        de_set_obs_if_needed(t.obs, lines);
        lines->push_back(std::string("replace ") + name + " = " + (value.empty() ? "." : value) + in);
        return DE_EDIT_QUEUE;
    }
    // This scan can read the whole variable, so it is left until a word has been typed into a
    // numeric column. A single nonmissing value is enough to refuse.
    if (de_edit_var_has_data(t.var)) {
        *message = de_fmt("Type mismatch. %s is a numeric variable.", name);
        return DE_EDIT_REFUSED;
    }
    // A word into a variable of missing values only: it becomes a string
    // variable whose "." cells are emptied, and then takes the word.
    if (!quoted(value, &q)) return DE_EDIT_REFUSED;
    // The conversion has to come first, because the two replace lines below assign and compare
    // strings, which a numeric variable does not accept. The word goes in trimmed and without its
    // double quotes, unlike in a variable that is already a string.
    lines->push_back(std::string("tostring ") + name + ", replace");
    lines->push_back(std::string("replace ") + name + " = \"\" if " + name + " == \".\"");
    de_set_obs_if_needed(t.obs, lines);
    lines->push_back(std::string("replace ") + name + " = " + q + in);
    return DE_EDIT_QUEUE;
}
