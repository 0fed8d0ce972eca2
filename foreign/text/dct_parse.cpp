// Dictionaries: the dictionary language of infile and the column
// specifications of infix, both filling a dct_dictionary.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foreign/text/dct.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"

namespace {

// Turns a dictionary file or an infix column list into dct_entry records, creating each variable
// in the current dataset as its entry is read. Both sources go through token_source, so the infix
// grammar is parsed by the same code from file lines and from a command line. The body parsers
// append entries in the order written; finish then settles the lines per observation and sorts the
// entries by line. The record d is added to but not reset here, so it must arrive empty.
enum {
    NAME_MAX_CHARS = 32,
    VAR_LABEL_MAX = 80,
    NUM_WIDTH_MAX = 30,
    RC_EOF_INSIDE = -1  // the dictionary text ended (612 or 614 by the caller)
};

// Where tokens come from: the lines of a file (read and echoed as needed) or
// one command line.
struct token_source {
    dct_reader* r;   // the file, or null
    tok_state* tok;  // the scanner
    // next can hand back only text, so a failed read looks like the end of the text; the code kept
    // here tells the two apart.
    int line_rc;     // a line reader failure (611), else 0
};

// The next token; "" at the end of the text (or of the command line).
const char* next(token_source* s)
{
    // Without a file there is no further line to fetch, so the end of the command line is returned
    // as "".
    if (!s->r) return tok_next(s->tok, PARSE_SEP_STD);
    while (true) {
        const char* t = tok_next(s->tok, PARSE_SEP_STD);
        if (t[0]) return t;
        // An empty token means the line is used up. Looping over the read lets an item run across
        // lines and passes over blank ones.
        const int rc = dct_read_line(s->r, 0, 0);
        if (rc) {
            // The end of the file (-1) leaves line_rc at 0; only a real failure is recorded.
            if (rc > 0) s->line_rc = rc;
            s->tok->token[0] = '\0';
            return s->tok->token;
        }
    }
}

void unget(token_source* s)
{
    tok_unget(s->tok);
}

// The rest of the current line is a comment.
void skip_line(token_source* s)
{
    // Moving the scanner to the terminating zero makes the next request find nothing, so next
    // fetches a new line.
    const char* p = s->tok->pos;
    while (*p) ++p;
    tok_begin(s->tok, p);
}

bool is_word(const char* t, const char* w)
{
    return std::strcmp(t, w) == 0;
}

bool is_integer(const char* t)
{
    // Nine digits at most keep the value within an int (999999999), so the atoi and atol calls
    // made after this test cannot overflow. Signs are refused too.
    if (!t[0] || std::strlen(t) > 9) return false;
    for (const char* p = t; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

int not_allowed(const char* text, int code)
{
    // The message class is shared by all output, so it is put back once the message is out.
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_printf("%s not allowed\n", text);
    out_msg_class = saved;
    return code;
}

// "[(#)]" after a directive: the default when no parenthesis follows.
int paren_arg(token_source* s, int lo, int hi, int dflt, int* out)
{
    *out = dflt;
    if (!is_word(next(s), "(")) {
        // The token belongs to the next item. "_skip" followed by a name therefore gives the
        // default, and the name is read again by the caller.
        unget(s);
        return 0;
    }
    const char* t = next(s);
    // A value out of range is quoted in the message: "_column(0)" prints "0 not allowed".
    if (!is_integer(t) || std::atoi(t) < lo || std::atoi(t) > hi) return not_allowed(t, RC_BAD_DICTIONARY);
    *out = std::atoi(t);
    if (!is_word(next(s), ")")) return RC_BAD_DICTIONARY;
    return 0;
}

int is_str_type(int type)
{
    return type >= 1 && type <= ST_STR_MAX;
}

// "%infmt" after the "%": letter, width and implied decimals of the entry.
int read_format(token_source* s, dct_entry* e, int type)
{
    // The format is taken from the raw line, not as tokens, and ends at a blank, a "}" or the
    // line's end. For "%8.2f" the text is "8.2f": letter f, width 8, 2 decimals.
    const char* p = s->tok->pos;
    const char* end = p;
    while (*end && *end != ' ' && *end != '}') ++end;
    std::string text(p, (size_t)(end - p));
    // The scanner restarts behind the format, so the following token is the label or the next
    // item.
    tok_begin(s->tok, end);
    if (text.empty()) return RC_BAD_FORMAT;
    char letter = text.back();
    // g and e read like f; the letter only has to separate numeric text from strings.
    if (letter == 'f' || letter == 'g' || letter == 'e') letter = 'f';
    else if (letter != 's' && letter != 'S') return RC_BAD_FORMAT;
    (void)type;
    e->letter = letter;
    text.pop_back();
    if (text.empty()) return 0;  // the letter alone: a free-format field
    // Without a dot, find gives npos and substr then takes the whole text as the width.
    const size_t dot = text.find('.');
    std::string wtext = text.substr(0, dot);
    const bool numeric = letter == 'f';
    size_t i = 0;
    while (i < wtext.size() && wtext[i] == ' ') ++i;
    if (i < wtext.size() && (wtext[i] == '+' || wtext[i] == '-')) ++i;
    const std::string digits = wtext.substr(i);
    const int wmax = numeric ? (int)NUM_WIDTH_MAX : (int)ST_STR_MAX;
    // The digits are tested without their sign but converted with it, so "+8" gives 8 while "-8"
    // gives -8 and is refused below.
    const int w = is_integer(digits.c_str()) ? std::atoi(wtext.c_str()) : 0;
    if (w < 1 || w > wmax) return not_allowed(wtext.c_str(), RC_BAD_FORMAT);
    e->width = w;
    if (dot == std::string::npos) return 0;
    if (!numeric) return RC_BAD_FORMAT;
    const std::string dtext = text.substr(dot + 1);
    // A dot with nothing after it, as in "%8.f", means no implied decimals.
    if (dtext.empty()) return 0;
    // At least one column must remain before the decimals: width 8 allows 0 to 7.
    if (!is_integer(dtext.c_str()) || std::atoi(dtext.c_str()) > w - 1)
        return not_allowed(dtext.c_str(), RC_BAD_FORMAT);
    e->decimals = std::atoi(dtext.c_str());
    return 0;
}

// Adds a variable; its own message on failure, then the dictionary is invalid.
int add_var(const char* name, int type, int* v)
{
    // A new variable goes to the end of the dataset, so the count k is its number.
    if (var_add(name, type)) return RC_BAD_DICTIONARY;
    *v = ds_current->k;
    return 0;
}

// [type] name[:label] [%fmt] ["label"] starting at token t.
int read_variable(token_source* s, const char* first, dct_entry* e)
{
    char word[TOK_MAX + 1];
    // The word is copied because later requests to the scanner may replace the token.
    std::snprintf(word, sizeof word, "%s", first);
    // A word that is no type is the name itself, and the variable becomes a float.
    int type = var_type_code(word);
    if (type) std::snprintf(word, sizeof word, "%s", next(s));
    else type = ST_FLOAT;
    if (!word[0] || std::strlen(word) > NAME_MAX_CHARS || is_word(word, "_all"))
        return not_allowed(word, RC_BAD_DICTIONARY);
    // The variable is created before its label and format are checked, so an error further on
    // leaves it in the dataset; dct_open_and_parse clears that.
    int rc = add_var(word, type, &e->var);
    if (rc) return rc;
    const char* t = next(s);
    if (is_word(t, ":")) {
        // Value labels belong to numeric variables. The specific message comes first, and the
        // returned code adds the general one.
        if (is_str_type(type)) {
            rc_message(RC_LABEL_STRING);
            return RC_BAD_DICTIONARY;
        }
        std::snprintf(ds_current->vlnames[e->var - 1], DS_NAME_BYTES, "%.32s", next(s));
        t = next(s);
    }
    if (is_word(t, "%")) {
        rc = read_format(s, e, type);
        if (rc) return rc;
        t = next(s);
    }
    if (t[0] == '"') {
        char label[VAR_LABEL_MAX + 1];
        // A quoted token begins with the quote as a marker, hence t + 1. The label is cut to 80
        // bytes.
        std::snprintf(label, sizeof label, "%s", t + 1);
        var_label_set(e->var, label);
    } else {
        // Label, format and text are all optional, so the token that fits none of them starts the
        // next item.
        unget(s);
    }
    return 0;
}

// Closes the entries: line count and the order by line.
int finish(dct_dictionary* d, int highest)
{
    if (d->entries.empty()) return RC_BAD_DICTIONARY;
    // A stated line count may exceed the highest line used, but may not fall below it.
    if (d->lines && d->lines < highest) return RC_BAD_DICTIONARY;
    d->obs_lines = d->lines ? d->lines : highest;
    // read_obs only moves forward through lines, so entries must ascend by line. The sort has to
    // be stable, because a field with DCT_CONTINUE starts where the entry before it on that line
    // ended.
    std::stable_sort(d->entries.begin(), d->entries.end(),
                     [](const dct_entry& a, const dct_entry& b) { return a.line < b.line; });
    return 0;
}

dct_entry fresh_entry(int line)
{
    // The zeroed fields matter: width 0 means a free-format field and skip 0 no gap. With
    // DCT_CONTINUE, a variable without directives follows the previous one.
    dct_entry e{};
    e.letter = 'f';
    e.line = line;
    e.column = DCT_CONTINUE;
    return e;
}

int dictionary_body(token_source* s, dct_dictionary* d)
{
    int line = 1, highest = 0;
    // e is the entry of the next variable. Directives change it ahead of time, and it is stored
    // only once the variable itself has been read.
    dct_entry e = fresh_entry(line);
    bool have_lrecl = false, have_lines = false, have_first = false;
    while (true) {
        const char* t = next(s);
        // The negative code cannot be confused with a return code; dct_parse turns it into
        // RC_END_OF_FILE.
        if (!t[0]) return s->line_rc ? s->line_rc : RC_EOF_INSIDE;
        // The rest of this line is not used: data in the same file begins on the following line,
        // as the data reader fetches a whole new line first.
        if (is_word(t, "}")) break;
        if (is_word(t, "*")) {
            skip_line(s);
            continue;
        }
        char word[TOK_MAX + 1];
        std::snprintf(word, sizeof word, "%s", t);
        int arg = 0, rc = 0;
        // A _lines directive already seen limits the line numbers that follow; one seen later is
        // compared with highest instead.
        const int line_cap = d->lines ? d->lines : DCT_LINE_NO_MAX;
        if (name_abbrev_match(word, "_newline", 8)) {
            rc = paren_arg(s, 1, DCT_LINE_NO_MAX, 1, &arg);
            if (!rc && line + arg > line_cap) rc = RC_BAD_DICTIONARY;
            if (!rc) {
                line += arg;
                // A new line starts at its first column, not where the last field ended, and
                // earlier skips no longer count.
                e.column = 0;
                e.skip = 0;
            }
        } else if (name_abbrev_match(word, "_line", 5)) {
            rc = paren_arg(s, 1, DCT_LINE_NO_MAX, 1, &arg);
            if (!rc && arg > line_cap) rc = RC_BAD_DICTIONARY;
            if (!rc) {
                line = arg;
                e.column = 0;
                e.skip = 0;
            }
        } else if (name_abbrev_match(word, "_skip", 5)) {
            rc = paren_arg(s, 1, DCT_COLUMN_MAX, 1, &arg);
            // Skips add up, so _skip(2) _skip(3) passes over 5 columns.
            if (!rc) e.skip += arg;
        } else if (name_abbrev_match(word, "_column", 7)) {
            rc = paren_arg(s, 1, DCT_COLUMN_MAX, 1, &arg);
            if (!rc) {
                // Columns are written from 1 and stored from 0: _column(5) gives 4. A skip given
                // before it is dropped, one given after it counts from there.
                e.column = arg - 1;
                e.skip = 0;
            }
        } else if (name_abbrev_match(word, "_lrecl", 6)) {
            // A second use is refused before its argument is read; the same holds for _lines and
            // _firstlineoffile.
            rc = have_lrecl ? RC_BAD_DICTIONARY : paren_arg(s, 1, DCT_LRECL_MAX, 1, &arg);
            have_lrecl = true;
            d->lrecl = arg;
        } else if (name_abbrev_match(word, "_lines", 6)) {
            rc = have_lines ? RC_BAD_DICTIONARY : paren_arg(s, 1, DCT_LINE_NO_MAX, 1, &arg);
            have_lines = true;
            // Variables already placed on a higher line make this count impossible.
            if (!rc && arg < highest) rc = RC_BAD_DICTIONARY;
            d->lines = arg;
        } else if (name_abbrev_match(word, "_firstlineoffile", 6)) {
            rc = have_first ? RC_BAD_DICTIONARY : paren_arg(s, 1, DCT_LINE_NO_MAX, 1, &arg);
            have_first = true;
            // The argument names the first line of data, so 3 means that 2 lines are skipped.
            d->first_skip = arg - 1;
        } else {
            e.line = line;
            rc = read_variable(s, word, &e);
            if (!rc) {
                d->entries.push_back(e);
                highest = std::max(highest, line);
                // The next variable stays on the current line but starts without column, skip or
                // format.
                e = fresh_entry(line);
            }
        }
        // Looking ahead for an optional part can run into a failed read, and the item then seems
        // complete. The failure is picked up here so that parsing does not go on past it.
        if (!rc && s->line_rc) rc = s->line_rc;
        if (rc) return rc;
    }
    return finish(d, highest);
}

bool is_spec_end(const char* t)
{
    // Only the command line form ends this way; the token is left for the command that parses the
    // rest.
    return !t[0] || is_word(t, ",") || path_is_reserved_word(t) || is_word(t, "with");
}

// Type of the variables of one infix specification by their column width.
int infix_type(int declared, bool bare_str, int w)
{
    if (bare_str || is_str_type(declared)) {
        // The column width replaces a declared string length: str20 over 5 columns becomes type 5.
        // In a single column a declared length stays, and bare "str" gives 1.
        if (w > 1) return std::min(w, (int)ST_STR_MAX);
        return bare_str ? 1 : declared;
    }
    // One column holds at most one digit, so a byte is enough whatever numeric type was declared.
    return w == 1 ? ST_BYTE : declared;
}

// Splits "stem123" into stem and number.
bool split_numbered(const std::string& name, std::string* stem, long* num)
{
    size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    // Both a stem and a number are needed: "x12" splits into "x" and 12, while "x" and "12" are
    // refused.
    if (i == name.size() || i == 0 || name.size() - i > 9) return false;
    *stem = name.substr(0, i);
    *num = std::atol(name.c_str() + i);
    return true;
}

// One "[type] names [line:]start[-end]" specification from its first token.
int infix_variables(token_source* s, const char* first, int line, dct_dictionary* d, int* highest)
{
    std::string word = first;
    int declared = var_type_code(word.c_str());
    // "str" without a length is handled apart from the type codes, as its length comes from the
    // columns.
    const bool bare_str = word == "str";
    if (declared || bare_str) word = next(s);
    if (!declared) declared = ST_FLOAT;
    std::vector<std::string> names;
    // Names run up to the first integer, which is a column or a line number.
    while (!is_integer(word.c_str())) {
        // These tokens mean that the columns are missing. The test for the end also stops the
        // loop, since next keeps returning "" there.
        if (is_spec_end(word.c_str()) || is_word(word.c_str(), "}") || is_word(word.c_str(), "/") ||
            is_word(word.c_str(), "-") || is_word(word.c_str(), ":"))
            return RC_BAD_DICTIONARY;
        std::string t = next(s);
        if (t == "-") {
            const std::string last = next(s);
            std::string stem1, stem2;
            long a = 0, b = 0;
            if (!split_numbered(word, &stem1, &a) || !split_numbered(last, &stem2, &b) ||
                stem1 != stem2 || a > b)
                return RC_BAD_DICTIONARY;
            // "x1-x3" gives x1, x2 and x3. Equal numbers give one name; a falling range was
            // refused above.
            for (long i = a; i <= b; ++i) names.push_back(stem1 + std::to_string(i));
            t = next(s);
        } else {
            names.push_back(word);
        }
        word = t;
    }
    if (names.empty()) return RC_BAD_DICTIONARY;
    long start = std::atol(word.c_str());
    if (is_word(next(s), ":")) {
        line = (int)start;
        const char* t = next(s);
        if (!is_integer(t)) return RC_BAD_DICTIONARY;
        start = std::atol(t);
    } else {
        unget(s);
    }
    long end = start;
    if (is_word(next(s), "-")) {
        const char* t = next(s);
        if (!is_integer(t)) return RC_BAD_DICTIONARY;
        end = std::atol(t);
    } else {
        unget(s);
    }
    if (line < 1 || line > DCT_LINE_NO_MAX || start < 1 || start > DCT_COLUMN_MAX || end < start ||
        end > DCT_COLUMN_MAX)
        return RC_BAD_DICTIONARY;
    const long total = end - start + 1;
    const long n = (long)names.size();
    // The columns are shared equally. Three names over 1-9 get 3 columns each, starting at 0, 3
    // and 6; two names over 1-5 would leave one column over and are refused.
    const long w = total / n;
    if (w < 1 || n * w != total) return RC_BAD_DICTIONARY;
    const int type = infix_type(declared, bare_str, (int)w);
    for (long k = 0; k < n; ++k) {
        dct_entry e = fresh_entry(line);
        int rc = add_var(names[(size_t)k].c_str(), type, &e.var);
        if (rc) return rc;
        e.column = (int)(start - 1 + k * w);
        e.width = (int)w;
        e.letter = is_str_type(type) ? 's' : 'f';
        d->entries.push_back(e);
    }
    *highest = std::max(*highest, line);
    return 0;
}

// Column specifications up to "}" (file) or the end of the list (command line).
int infix_body(token_source* s, dct_dictionary* d)
{
    int line = 1, highest = 0;
    bool have_first = false;
    while (true) {
        const char* t = next(s);
        if (s->r) {
            // In a file the list has to be closed by "}", so the end of the text is an error here,
            // unlike on a command line.
            if (!t[0]) return s->line_rc ? s->line_rc : RC_BAD_DICTIONARY;
            if (is_word(t, "}")) break;
            if (is_word(t, "*")) {
                skip_line(s);
                continue;
            }
        } else if (is_spec_end(t)) {
            // The ending token is put back because the command still has to read its options from
            // it.
            unget(s);
            break;
        }
        if (is_word(t, "/")) {
            if (++line > DCT_LINE_NO_MAX) return RC_BAD_DICTIONARY;
            continue;
        }
        char word[TOK_MAX + 1];
        std::snprintf(word, sizeof word, "%s", t);
        // A leading integer is a line number ("2:"), a count ("3 lines") or the first data line
        // ("2 firstlineoffile"); the word after it decides.
        if (is_integer(word)) {
            const long n = std::atol(word);
            const char* u = next(s);
            if (is_word(u, ":")) {
                if (n < 1 || n > DCT_LINE_NO_MAX) return RC_BAD_DICTIONARY;
                // This line stays in force for all later specifications until "/" or another
                // number changes it.
                line = (int)n;
            } else if (is_word(u, "lines") || is_word(u, "records")) {
                if (n < 1 || n > DCT_LINE_NO_MAX) return RC_BAD_DICTIONARY;
                d->lines = (int)n;
            } else if (name_abbrev_match(u, "firstlineoffile", 5)) {
                if (have_first || n < 1 || n > DCT_LINE_NO_MAX) return RC_BAD_DICTIONARY;
                have_first = true;
                d->first_skip = (int)n - 1;
            } else {
                return RC_BAD_DICTIONARY;
            }
            continue;
        }
        const int rc = infix_variables(s, word, line, d, &highest);
        if (rc) return rc;
    }
    return finish(d, highest);
}

}  // namespace

int dct_parse(dct_reader* r, dct_dictionary* d, int infix)
{
    // The scanner is the reader's own, which dct_read_line restarts on each new line.
    token_source s{r, r->tok, 0};
    // Echo is on only while the dictionary is read and is switched off again on every path below.
    r->echo = 1;
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_text("\n");
    out_msg_class = saved;
    // The first line is read outside next so that an empty file gives RC_END_OF_FILE and not a
    // missing dictionary.
    const int first = dct_read_line(r, 0, 0);
    int rc = first > 0 ? first : first < 0 ? RC_END_OF_FILE : 0;
    if (!rc) {
        const char* t = next(&s);
        // "infix" must be present, whereas "infile" before "dictionary" may be left out.
        if (infix) {
            rc = is_word(t, "infix") ? 0 : RC_NO_DICTIONARY;
            if (!rc) t = next(&s);
        } else if (is_word(t, "infile")) {
            t = next(&s);
        }
        if (!rc && !is_word(t, "dictionary")) rc = RC_NO_DICTIONARY;
    }
    if (!rc) {
        const char* t = next(&s);
        if (is_word(t, "using")) {
            // The name is asked from the scanner directly, with other separators than the rest and
            // without fetching lines, so it must stand on the same line as "using".
            const char* name = tok_next(r->tok, TOK_SEP_ARG);
            if (name[0] == '"') ++name;
            if (!name[0]) {
                rc = RC_END_OF_FILE;
            } else {
                std::snprintf(d->data_name, sizeof d->data_name, "%.498s", name);
                path_add_ext(d->data_name, sizeof d->data_name, "raw");
            }
            t = next(&s);
        }
        if (!rc && !is_word(t, "{")) rc = t[0] || !infix ? RC_BAD_DICTIONARY : RC_BAD_DICTIONARY;
    }
    if (!rc) {
        rc = infix ? infix_body(&s, d) : dictionary_body(&s, d);
        if (rc == RC_EOF_INSIDE) rc = RC_END_OF_FILE;
    }
    r->echo = 0;
    // The line reader has already printed the message for a line that is too long.
    if (rc && rc != RC_RECORD_TOO_LONG) rc_message(rc);
    return rc;
}

int infix_parse_line(tok_state* tok, dct_dictionary* d)
{
    // The null reader makes next stop at the end of the command line and makes infix_body accept a
    // list without "}".
    token_source s{nullptr, tok, 0};
    const int rc = infix_body(&s, d);
    if (rc) rc_message(rc);
    return rc;
}

int dct_open_and_parse(const char* given, dct_reader* r, dct_dictionary* d, int infix)
{
    char name[FILE_NAME_BYTES];
    txt_file_name(given, "dct", name, sizeof name);
    const int fd = file_open(name, 0);
    if (fd < 0) return -fd;
    int rc = dct_reader_open(r, fd, name);
    if (!rc) rc = dct_parse(r, d, infix);
    if (rc) {
        // If dct_reader_open failed it has closed r itself; closing again does nothing, as the
        // descriptor is -1 and the pointers are null.
        dct_reader_close(r);
        // Variables created before the error would otherwise remain without data.
        ds_clear(0);
    }
    return rc;
}
