// The search index files: keyword preparation, matching, and the printing of
// the entries that match.
#include "net/search/keysearch.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "kernel/base/poll.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"

namespace {

// Compared only after key_prepare has lower-cased a word and taken its punctuation out, so "(Of)"
// is dropped as well. Search words and index lines pass the same list, so neither side waits for a
// word the other has lost.
const char* const STOP_WORDS[] = {"of", "to", "on", "into", "for", "with"};
const char REMOVED_CHARS[] = "'()+-/[]{}";

bool is_stop_word(const std::string& w)
{
    for (const char* s : STOP_WORDS)
        if (w == s) return true;
    return false;
}

// The entry being read.
struct key_entry {
    std::string e, t, o, a, c;     // entry text, title, help topic, author, class
    // Runs parallel to key_request::words. A mark stays set until reset, so keywords may be found
    // on different .k lines of one entry.
    std::vector<bool> matched;     // per keyword
    int classes = 0;               // .c lines seen
    // Keeps runs of blank lines, and the blank line after an .x text, from being judged as an
    // entry.
    bool any_line = false;         // a directive was read since the last blank line
};

std::string cut(const std::string& s, size_t n)
{
    return s.size() > n ? s.substr(0, n) : s;
}

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

std::string lower(std::string s)
{
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// Tabs advance to the next multiple of 8 columns.
std::string expand_tabs(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\t') {
            do out += ' ';
            while (out.size() % 8 != 0);
        } else {
            out += c;
        }
    }
    return out;
}

// A keyword is an abbreviation of a line word at least len characters long.
bool abbreviates(const std::string& key, const std::string& word, int len)
{
    // The key may stop short but never run past the word: with word "regress" and len 4, "regr"
    // and "regress" pass, while "reg" and "regression" do not.
    return key.size() <= word.size() && (int)key.size() >= len && word.compare(0, key.size(), key) == 0;
}

void match_line(const key_request& r, key_entry* en, const std::vector<key_word>& line_words)
{
    for (size_t i = 0; i < r.words.size(); i++) {
        if (en->matched[i]) continue;
        for (const key_word& w : line_words) {
            int len;
            // On .k lines the hyphen sets the shortest abbreviation, and exact asks for the whole
            // word. Lines of the other modes are prepared with hyphens as blanks, so there w.len
            // is already the full length; without exact, one leading letter is enough.
            if (r.mode == KEY_MODE_KEYWORDS) len = r.exact ? (int)w.text.size() : w.len;
            else len = r.exact ? w.len : 1;
            if (abbreviates(r.words[i].text, w.text, len)) {
                en->matched[i] = true;
                break;
            }
        }
    }
}

bool class_passes(const key_request& r, const key_entry& en)
{
    if (r.cls.empty()) return true;
    // With a class filter set, an entry that has shown no .c line fails.
    if (en.classes == 0) return false;
    const std::string want = lower(r.cls), have = lower(trim(en.c));
    // These two classes count as one: a filter for either accepts both.
    if (want == "oj" || want == "otb") return have == "oj" || have == "otb";
    return have == want;
}

bool qualifies(const key_request& r, const key_entry& en)
{
    // Without this test an empty keyword list would match every entry, since 0 == 0 below.
    if (r.words.empty()) return false;
    int n = 0;
    for (bool m : en.matched) n += m;
    bool words_ok = r.any ? n > 0 : n == (int)r.words.size();
    return words_ok && class_passes(r, en);
}

void reset(const key_request& r, key_entry* en)
{
    *en = key_entry{};
    // match_line and qualifies index this by keyword, so it must have one element per word before
    // any line is matched.
    en->matched.assign(r.words.size(), false);
}

// Appends a right-aligned text with a dot leader ending in KEY_RIGHT_COLUMN.
void right_align(std::string* line, size_t* width, bool gap, const std::string& text)
{
    // Widths are counted on the shown text, because markup takes room in the string but none on
    // the screen.
    const size_t t = key_shown_text(text).size();
    if (gap) {
        *line += ' ';
        ++*width;
    }
    // Starting each leader at an even width puts the dots of successive lines in the same columns.
    if (*width % 2 == 1) {
        *line += ' ';
        ++*width;
    }
    // Signed, because a long title can make this negative; then no leader is written and the text
    // runs past the column. With width 20 and a text of 11, 47 columns remain: 23 pairs ". " and
    // one blank, ending in column 78.
    long remaining = (long)KEY_RIGHT_COLUMN - (long)t - (long)*width;
    for (; remaining >= 2; remaining -= 2) *line += ". ";
    if (remaining == 1) *line += ' ';
    *line += text;
}

void print_header(key_request* r, const key_entry& en)
{
    std::string l1, l2;
    key_header_lines(en.e, en.t, en.o, en.a, &l1, &l2);
    out_msg_class = OUT_TEXT;
    // The first match is set off by a blank line even when separate is off. The count lives in the
    // request, so "first" spans all files searched with the same request.
    if (r->matches == 0 || r->separate) out_newline();
    out_print_qmrk((l1 + "\n").c_str());
    if (!l2.empty()) out_print_qmrk((l2 + "\n").c_str());
    r->matches++;
}

void print_text_line(const key_request& r, std::string line)
{
    // One leading dot is dropped, so a text line ".e" prints as "e".
    if (!line.empty() && line[0] == '.') line.erase(0, 1);
    if (line.compare(0, 4, "FAQS") == 0 && !r.faq.empty()) {
        // The blanks that part the word from the page's path belong to
        // neither: a link with a blank in its address opens nothing.
        const size_t path = line.find_first_not_of(' ', 4);
        std::string url = r.faq + (path == std::string::npos ? "" : line.substr(path));
        // The address is written twice, as link target and as shown text; the size allows two
        // copies of 512 characters plus the markup.
        char buf[2 * 512 + 32];
        snprintf(buf, sizeof buf, "@browser:%s!%s@", url.c_str(), url.c_str());
        line = buf;
    }
    out_print_qmrk((line + "\n").c_str());
}

std::vector<std::string> split_lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < bytes.size(); i++) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair is one line end. Taken as two it would add an empty line, which would
            // end the entry.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') i++;
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Keeps a last line that has no line end; a file that does end in one gets no extra empty
    // line.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

}  // namespace

std::vector<key_word> key_prepare(const std::string& text_in, bool hyphen_is_blank)
{
    std::string text = lower(text_in);
    if (hyphen_is_blank)
        for (char& c : text)
            if (c == '-') c = ' ';
    std::vector<key_word> out;
    size_t i = 0;
    // The limit counts words kept, so stop words and bare punctuation use up none of it.
    while (i < text.size() && out.size() < KEY_WORDS_MAX) {
        while (i < text.size() && text[i] == ' ') i++;
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(i, end - i);
        i = end;
        if (raw.empty()) continue;
        key_word w{"", 0};
        int hyphen = -1;
        // Must come before the stripping, which would turn "r(198)" into "r198". The length test
        // sends an empty "r()" the ordinary way, where it becomes "r".
        if (raw.size() > 3 && raw.compare(0, 2, "r(") == 0 && raw.back() == ')') {
            w.text = raw;
        } else {
            for (char c : raw) {
                // The position is taken in the stripped text, not in raw: "regr-ess" gives text
                // "regress" and len 4. With several hyphens the last one counts.
                if (c == '-') hyphen = (int)w.text.size();
                if (!strchr(REMOVED_CHARS, c)) w.text += c;
            }
        }
        // Tested after stripping, since a word such as "--" has nothing left by now.
        if (w.text.empty() || is_stop_word(w.text)) continue;
        w.len = hyphen >= 0 ? hyphen : (int)w.text.size();
        out.push_back(w);
    }
    return out;
}

std::string key_shown_text(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if ((c == '@' || c == '^') && i + 1 < s.size() && s[i + 1] == c) {
            out += c;
            i++;
        } else if (c == '^') {
            continue;
        } else if (c == '@') {
            size_t end = s.find('@', i + 1);
            // A link without its closing @ runs to the end of the text.
            if (end == std::string::npos) end = s.size();
            std::string link = s.substr(i + 1, end - i - 1);
            size_t bang = link.find('!');
            out += bang == std::string::npos ? link : link.substr(bang + 1);
            // Leaves i on the closing @, which the loop's own step then passes.
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

void key_header_lines(const std::string& entry, const std::string& title, const std::string& topic,
                      const std::string& author, std::string* line1, std::string* line2)
{
    std::string e = trim(entry);
    size_t sp = e.find(' ');
    std::string first = sp == std::string::npos ? e : e.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : trim(e.substr(sp));
    *line1 = first;
    size_t width = key_shown_text(first).size();
    bool padded = false;
    // The first word fills the margin, so what follows starts in the same column for all short
    // words: "FAQ" gets five blanks. A word of 8 or more gets a single blank instead, and only if
    // more text follows.
    if (width < KEY_MARGIN) {
        line1->append(KEY_MARGIN - width, ' ');
        width = KEY_MARGIN;
        padded = true;
    } else if (!rest.empty()) {
        *line1 += ' ';
        width++;
    }
    *line1 += rest;
    width += key_shown_text(rest).size();
    // No gap is wanted when the line so far ends in the margin's own padding; after real text one
    // blank keeps the leader apart.
    if (!title.empty()) right_align(line1, &width, !(padded && rest.empty()), title);

    line2->clear();
    if (topic.empty() && author.empty()) return;
    *line2 = std::string(KEY_MARGIN, ' ');
    width = KEY_MARGIN;
    if (!topic.empty()) {
        std::string t = "(help " + topic + ")";
        *line2 += t;
        width += key_shown_text(t).size();
    }
    if (!author.empty()) right_align(line2, &width, !topic.empty(), author);
}

int key_search_file(key_request* r, const char* path)
{
    int fd = file_open(path, 0);
    // A negative result is a return code with its sign turned.
    if (fd < 0) return -fd;
    std::string bytes;
    char buf[4096];
    long n;
    while ((n = plat_read(fd, buf, sizeof buf)) > 0) bytes.append(buf, (size_t)n);
    file_close(fd);
    if (n < 0) return file_msg_rc(path, 692);

    // The returns above come before this change, so every path that alters the class reaches the
    // restore at the end.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{q6hlp}\n");
    const std::vector<std::string> lines = split_lines(bytes);
    key_entry en;
    reset(*r, &en);
    bool skipping = false;  // the rest of the entry is passed over
    int rc = 0;
    // what is a format holding exactly one %d, for the line number; the path is printed apart from
    // it as plain text.
    auto note = [&](const char* what, size_t number) {
        out_msg_class = OUT_TEXT;
        out_printf(what, (int)number);
        out_print_text(path);
        out_newline();
    };
    // Runs one pass beyond the last line. That pass sees an empty line, which closes an entry the
    // file does not end with a blank line.
    for (size_t k = 0; k <= lines.size() && !rc; k++) {
        poll_step();
        if (g_break.pending) {
            rc = g_break.pending;
            break;
        }
        const size_t number = k + 1;
        // The end of the file ends the last entry as a blank line does.
        std::string line = k < lines.size() ? expand_tabs(lines[k]) : "";
        if (line.size() > KEY_LINE_MAX) {
            out_msg_class = OUT_ERROR;
            out_printf("line %ld too long in %s\n", (long)number, path);
            rc = 611;
            break;
        }
        std::string body = trim(line);
        if (body.empty()) {
            // Reached with lines pending only by entries without an .x line, as .x prints its own
            // header and resets. Such entries match on their header alone.
            if (!skipping && en.any_line && qualifies(*r, en)) print_header(r, en);
            reset(*r, &en);
            skipping = false;
            continue;
        }
        if (skipping) continue;
        en.any_line = true;
        // Stays 0 for a line that does not start with a dot, which sends it to the default case.
        char d = body.size() >= 2 && body[0] == '.' ? (char)tolower((unsigned char)body[1]) : 0;
        std::string rest = body.size() > 2 ? trim(body.substr(2)) : "";
        auto store = [&](std::string* field, char letter) {
            if (!field->empty()) {
                char what[40];
                // The doubled percent leaves a %d in the result for note to fill: letter 't' gives
                // "extra .t line %d of ". A repeated line is reported, yet its value replaces the
                // earlier one.
                snprintf(what, sizeof what, "extra .%c line %%d of ", letter);
                note(what, number);
            }
            *field = cut(rest, KEY_FIELD_MAX);
        };
        switch (d) {
        case 'e':
            r->entries++;
            store(&en.e, 'e');
            if (r->mode == KEY_MODE_ENTRY) {
                match_line(*r, &en, key_prepare(key_shown_text(en.e), true));
                if (!qualifies(*r, en)) skipping = true;
            }
            break;
        case 't': store(&en.t, 't'); break;
        case 'o': store(&en.o, 'o'); break;
        case 'a':
            store(&en.a, 'a');
            if (r->mode == KEY_MODE_AUTHOR) {
                match_line(*r, &en, key_prepare(key_shown_text(en.a), true));
                if (!qualifies(*r, en)) skipping = true;
            }
            break;
        case 'c':
            // Unlike the other fields, a second class line drops the entry.
            if (en.classes++ > 0) {
                note("extra .c line %d of ", number);
                skipping = true;
            } else {
                en.c = cut(rest, KEY_FIELD_MAX);
            }
            break;
        case 'k':
            if (r->mode == KEY_MODE_KEYWORDS) match_line(*r, &en, key_prepare(rest, false));
            break;
        case 'x': {
            const bool show = qualifies(*r, en);
            // The decision falls here, on the lines read so far; whatever follows up to the blank
            // line is text, even if it looks like a directive.
            if (show) print_header(r, en);
            // The text runs to the next blank line.
            size_t j = k + 1;
            if (show && r->detail && !rest.empty()) print_text_line(*r, rest);
            // Runs even when nothing is shown, so that the text of a rejected entry is not taken
            // for directives.
            for (; j < lines.size(); j++) {
                std::string t = expand_tabs(lines[j]);
                if (trim(t).empty()) break;
                if (t.size() > KEY_LINE_MAX) {
                    out_msg_class = OUT_ERROR;
                    out_printf("line %ld too long in %s\n", (long)(j + 1), path);
                    rc = 611;
                    break;
                }
                if (show && r->detail) print_text_line(*r, trim(t));
            }
            // The outer loop's step then lands on line j, the blank line, or on the closing pass
            // at the end of the file.
            k = j - 1;
            reset(*r, &en);
            break;
        }
        case 'z':
            // Works only ahead of .x, since a later .z is consumed as text.
            if (!r->historical) skipping = true;
            break;
        default:
            note("bad line %d of ", number);
            // An unknown directive costs the whole entry, not just the line; reading resumes after
            // the next blank line.
            skipping = true;
            break;
        }
    }
    out_ensure_qmrk();
    out_msg_class = saved;
    return rc;
}
