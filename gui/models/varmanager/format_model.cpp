// The display-format builder: composing a format from the dialog's choices
// and presetting the choices from a format.
#include "gui/models/varmanager/format_model.h"

#include <cstdlib>
#include <cstring>

#include "kernel/output/bcal.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/fmt_parse.h"

const char* const fmtb_type_names[FMTB_TYPES] = {
    "Numeric", "Clock", "Daily", "Weekly", "Monthly", "Quarterly",
    "Biannual (half years)", "Annual (years)", "Business date"};

namespace {

const fmtb_sample kClock[] = {
    {"07apr2009 13:46:01", ""},
    {"Apr 07, 2009 13:46:01", "Mon_DD,_CCYY_HH:MM:SS"},
    {"April 07, 2009 13:46:01", "Month_DD,_CCYY_HH:MM:SS"},
    {"Apr 7, 2009 13:46", "Mon_dd,_CCYY_HH:MM"},
    {"April 7, 2009 13:46:01", "Month_dd,_CCYY_HH:MM:SS"},
    {"April 7, 2009 13:46:01.001", "Month_dd,_CCYY_HH:MM:SS.sss"},
    {"04/30/2009 13:46:01", "NN/DD/CCYY_HH:MM:SS"},
    {"2009-04-30 1:46 PM", "CCYY-NN-DD_hh:MM_AM"},
};
const fmtb_sample kDaily[] = {
    {"07apr2009", ""},
    {"Apr 07, 2009", "Mon_DD,_CCYY"},
    {"April 07, 2009", "Month_DD,_CCYY"},
    {"Apr 7, 2009", "Mon_dd,_CCYY"},
    {"April 7, 2009", "Month_dd,_CCYY"},
    {"04/30/2009", "NN/DD/CCYY"},
    {"30/04/2009", "DD/NN/CCYY"},
    {"2009-04-30", "CCYY-NN-DD"},
};
const fmtb_sample kWeekly[] = {{"2009w18", ""}, {"2009-18", "CCYY-ww"}, {"18-2009", "ww-CCYY"}};
const fmtb_sample kMonthly[] = {
    {"2009m4", ""},        {"April 2009", "Month_CCYY"}, {"Apr 2009", "Mon_CCYY"},
    {"04/2009", "NN/CCYY"}, {"2009-04", "CCYY-NN"},       {"2009m04", "CCYY!mNN"},
};
const fmtb_sample kQuarterly[] = {
    {"2009q2", ""}, {"Q2-2009", "!Qq-CCYY"}, {"2009-Q2", "CCYY-!Qq"}, {"2009-2", "CCYY-q"}};
const fmtb_sample kHalf[] = {{"2009h1", ""}, {"2009-1", "CCYY-h"}, {"2009H1", "CCYY!Hh"}};
const fmtb_sample kYearly[] = {{"2009", ""}, {"2009 AD", "CCYY_!A!D"}};

// The unit letters that follow "%t" for each type of data.
const char* const kUnit[FMTB_TYPES] = {"", "tc", "td", "tw", "tm", "tq", "th", "ty", "tb"};

template <size_t N>
std::vector<fmtb_sample> fmtb_table(const fmtb_sample (&t)[N])
{
    return std::vector<fmtb_sample>(t, t + N);
}

// The format's left justification: "-" right after "%".
bool fmtb_left(const char* format) { return format[0] == '%' && format[1] == '-'; }

// The text after "%" or "%-".
const char* fmtb_after_percent(const char* format)
{
    if (format[0] != '%') return format;
    return format + (format[1] == '-' ? 2 : 1);
}

// The custom preset: a valid format goes into the field unchanged, with
// "Customize format" checked; otherwise the controls compose.
void fmtb_custom_preset(fmtb_numeric* d, const char* format)
{
    if (fmt_parse(format, FMT_MODE_ALL, nullptr) == 0) {
        d->customize = true;
        d->field = format;
    } else {
        fmtb_numeric_compose(d);
    }
}

// Arranges the comma and zero boxes for the numeric type.
void fmtb_arrange_numeric(fmtb_numeric* d)
{
    d->commas_enabled = d->numeric_type != FMTB_EXPONENTIAL;
    d->zeros_enabled = d->numeric_type == FMTB_FIXED;
}

}  // namespace

std::vector<fmtb_sample> fmtb_samples(int type)
{
    switch (type) {
    case FMTB_CLOCK: return fmtb_table(kClock);
    case FMTB_DAILY:
    case FMTB_BUSINESS: return fmtb_table(kDaily);
    case FMTB_WEEKLY: return fmtb_table(kWeekly);
    case FMTB_MONTHLY: return fmtb_table(kMonthly);
    case FMTB_QUARTERLY: return fmtb_table(kQuarterly);
    case FMTB_HALFYEARLY: return fmtb_table(kHalf);
    case FMTB_YEARLY: return fmtb_table(kYearly);
    default: return {};
    }
}

std::string fmtb_numeric_text(const fmtb_numeric& d)
{
    std::string f = "%";
    if (d.type != FMTB_BUSINESS && d.left) f += '-';
    const std::vector<fmtb_sample> samples = fmtb_samples(d.type);
    const std::string mask =
        d.sample >= 0 && d.sample < (int)samples.size() ? samples[(size_t)d.sample].mask : "";
    switch (d.type) {
    case FMTB_NUMERIC:
        if (d.zeros_enabled && d.zeros) f += '0';
        f += d.width.substr(0, FMTB_NUMBER_CHARS);
        f += d.european ? ',' : '.';
        f += d.decimals.substr(0, FMTB_NUMBER_CHARS);
        f += d.numeric_type == FMTB_FIXED ? 'f' : d.numeric_type == FMTB_EXPONENTIAL ? 'e' : 'g';
        if (d.commas_enabled && d.commas) f += 'c';
        break;
    case FMTB_CLOCK:
        f += d.leap ? "tC" : "tc";
        f += mask;
        break;
    case FMTB_BUSINESS:
        f += "tb" + d.calendar.substr(0, FMTB_CALENDAR_CHARS);
        if (!mask.empty()) f += ":" + mask;
        break;
    default:
        f += kUnit[d.type];
        f += mask;
        break;
    }
    return f;
}

void fmtb_numeric_compose(fmtb_numeric* d) { d->field = fmtb_numeric_text(*d); }

void fmtb_numeric_start(fmtb_numeric* d)
{
    *d = fmtb_numeric{};
    d->type = FMTB_NUMERIC;
    d->numeric_type = FMTB_GENERAL;
    d->width = "9";
    d->decimals = "0";
    fmtb_arrange_numeric(d);
    fmtb_numeric_compose(d);
}

void fmtb_numeric_set_type(fmtb_numeric* d, int type)
{
    d->type = type;
    d->sample = 0;
    if (type == FMTB_NUMERIC) fmtb_arrange_numeric(d);
    fmtb_numeric_compose(d);
}

void fmtb_numeric_set_numeric_type(fmtb_numeric* d, int numeric_type)
{
    d->numeric_type = numeric_type;
    fmtb_arrange_numeric(d);
    fmtb_numeric_compose(d);
}

void fmtb_numeric_set_width(fmtb_numeric* d, const std::string& text)
{
    d->width = text;
    const int w = atoi(text.c_str());
    if (!text.empty() && !d->decimals.empty() && w <= atoi(d->decimals.c_str()) && w >= 1)
        d->decimals = std::to_string(w - 1);
    fmtb_numeric_compose(d);
}

void fmtb_numeric_set_decimals(fmtb_numeric* d, const std::string& text)
{
    d->decimals = text;
    const int p = atoi(text.c_str());
    if (!text.empty() && !d->width.empty() && p >= atoi(d->width.c_str()))
        d->width = std::to_string(p + 1);
    fmtb_numeric_compose(d);
}

int fmtb_find_sample(int type, const char* format)
{
    const size_t skip = fmtb_left(format) ? 4 : 3;
    const char* mask = strlen(format) >= skip ? format + skip : "";
    const std::vector<fmtb_sample> samples = fmtb_samples(type);
    for (size_t i = 0; i < samples.size(); i++)
        if (strcmp(samples[i].mask, mask) == 0) return (int)i;
    return -1;
}

void fmtb_numeric_preset(fmtb_numeric* d, int kind, const char* format)
{
    fmtb_numeric_start(d);
    if (!format) format = "";
    switch (kind) {
    case FMT_KIND_GENERAL:
    case FMT_KIND_FIXED:
    case FMT_KIND_EXP: {
        d->type = FMTB_NUMERIC;
        d->numeric_type = kind == FMT_KIND_GENERAL ? FMTB_GENERAL
                          : kind == FMT_KIND_FIXED ? FMTB_FIXED
                                                   : FMTB_EXPONENTIAL;
        fmtb_arrange_numeric(d);
        display_format f{};
        if (fmt_parse(format, FMT_MODE_ALL, &f) == 0) {
            d->width = std::to_string(f.width);
            d->decimals = std::to_string(f.decimals);
            d->european = f.decimal_comma != 0;
            d->commas = f.separators == 'c';
            d->left = f.justification < 0;
            d->zeros = *fmtb_after_percent(format) == '0';
        }
        d->customize = false;
        fmtb_numeric_compose(d);
        return;
    }
    case FMT_KIND_CLOCK:
    case FMT_KIND_DAILY:
    case FMT_KIND_WEEKLY:
    case FMT_KIND_MONTHLY:
    case FMT_KIND_QUARTERLY:
    case FMT_KIND_HALFYEARLY:
    case FMT_KIND_YEARLY: {
        d->type = FMTB_CLOCK + (kind - FMT_KIND_CLOCK);
        d->sample = fmtb_find_sample(d->type, format);
        d->left = fmtb_left(format);
        if (kind == FMT_KIND_CLOCK) d->leap = strncmp(fmtb_after_percent(format), "tC", 2) == 0;
        break;
    }
    case FMT_KIND_BUSINESS: {
        d->type = FMTB_BUSINESS;
        char name[64];
        if (bcal_name_from_format(format, name)) d->calendar = name;
        else d->calendar = bcal_default_name(name);
        const char* colon = strchr(format, ':');
        const std::string mask = colon ? colon + 1 : "";
        d->sample = -1;
        const std::vector<fmtb_sample> samples = fmtb_samples(FMTB_BUSINESS);
        for (size_t i = 0; i < samples.size(); i++)
            if (mask == samples[i].mask) {
                d->sample = (int)i;
                break;
            }
        d->left = fmtb_left(format);
        break;
    }
    case FMT_KIND_NONE:
        if (fmt_parse(format, FMT_MODE_NUMERIC, nullptr) == 0) fmtb_custom_preset(d, format);
        return;
    default:  // a string format
        fmtb_custom_preset(d, format);
        return;
    }
    if (d->sample >= 0) {
        fmtb_numeric_compose(d);
    } else {
        d->sample = 0;
        fmtb_custom_preset(d, format);
    }
}

std::string fmtb_string_text(const fmtb_string& d)
{
    return std::string("%") + (d.left ? "-" : "") + d.width.substr(0, FMTB_NUMBER_CHARS) + "s";
}

void fmtb_string_compose(fmtb_string* d) { d->field = fmtb_string_text(*d); }

void fmtb_string_preset(fmtb_string* d, const char* format)
{
    *d = fmtb_string{};
    d->left = true;
    d->width = "12";
    display_format f{};
    if (format && fmt_parse(format, FMT_MODE_STRING, &f) == 0) {
        d->left = f.justification <= 0;
        d->width = std::to_string(f.width);
    }
    fmtb_string_compose(d);
}
