// The lexer walks the range one byte at a time with a current style and the
// position where that style began (the boundary): "setting" a style gives the
// text since the boundary the current style and starts a new run there;
// "changing" it only replaces the current style, so the whole pending run
// takes the new one.
#include "gui/models/doeditor/do_lexer.h"

#include <cstring>
#include <string>

#include "gui/models/doeditor/do_keywords.h"

namespace {

enum {
    LEX_WORD_BYTES = 1000,   // a word is compared in its first 999 bytes
    LEX_MACRO_BYTES = 1024,  // a reference of 1,023 bytes or more is dropped
    LEX_BALANCE_LIMIT = 1000
};

do_lexer_classifier g_lex_classifiers[DO_CLASSIFIER_SLOTS];

bool lex_is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool lex_is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool lex_is_digit(int c) { return c >= '0' && c <= '9'; }
// Bytes from 128 up count as letters, which keeps the bytes of a UTF-8 character together in one
// name.
bool lex_is_word_start(int c) { return c == '_' || lex_is_alpha(c) || c >= 128; }
bool lex_is_word(int c) { return c == '.' || c == '_' || lex_is_alpha(c) || lex_is_digit(c) || c >= 128; }
bool lex_is_operator(int c)
{
    // The test for 0 is needed because strchr also finds the terminating NUL, and at() returns 0
    // past the end of the text.
    return c != 0 && std::strchr("%^&*()-+=|{}[]:;<>,/?!.~", c) != nullptr;
}
bool lex_is_comment_style(int s) { return s >= DO_STYLE_COMMENT1 && s <= DO_STYLE_STARCOMMENT; }

struct lex_run {
    const do_lex_doc* doc;
    int64_t end;       // one past the range
    int64_t boundary;  // where the current style's run began
    int state;         // the current style

    // Bounded by the document, not by the range, so looking ahead from the last byte of a range
    // sees the real next character.
    int at(int64_t i) const { return i < doc->length ? (unsigned char)doc->text[i] : 0; }
    void set(int64_t i, int s)
    {
        // Nothing is reported for an empty run, so setting a style twice at one position just
        // replaces it. With the boundary at 4, set(7, s) reports bytes 4 to 6 in the old style and
        // starts s at 7.
        if (i > boundary) doc->style_run(doc->ctx, boundary, i - boundary, state);
        if (i > boundary) boundary = i;
        state = s;
    }
    void change(int s) { state = s; }
    bool at_line_end(int64_t i) const
    {
        int c = at(i);
        // In a CR LF pair only the LF is the line end. The last byte of the range counts as one as
        // well.
        return c == '\n' || (c == '\r' && at(i + 1) != '\n') || i + 1 >= end;
    }
};

// The style of a completed identifier [b, e); next is the character after it.
int lex_identifier_style(const char* text, int64_t b, int64_t e, int next, bool nocase)
{
    char word[LEX_WORD_BYTES];
    size_t n = (size_t)(e - b);
    if (n > LEX_WORD_BYTES - 1) n = LEX_WORD_BYTES - 1;
    std::memcpy(word, text + b, n);
    word[n] = 0;
    // Only A to Z are folded; other bytes are compared as they stand.
    if (nocase)
        for (size_t k = 0; k < n; k++)
            if (word[k] >= 'A' && word[k] <= 'Z') word[k] = (char)(word[k] - 'A' + 'a');
    // The parenthesis must follow directly. List 1 is asked before the classifiers, and a command
    // word before "(" is never coloured as a command.
    if (next == '(') {
        if (do_keywords_has(1, word, n)) return DO_STYLE_FUNCTION;
        for (int k = 0; k < 4; k++)
            if (g_lex_classifiers[k] && g_lex_classifiers[k](word)) return DO_STYLE_CLASS0 + k;
        return DO_STYLE_IDENTIFIER;
    }
    return do_keywords_has(0, word, n) ? DO_STYLE_KEYWORD : DO_STYLE_IDENTIFIER;
}

}  // namespace

void do_lexer_set_classifier(int index, do_lexer_classifier fn)
{
    if (index < 0 || index >= DO_CLASSIFIER_SLOTS) return;
    g_lex_classifiers[index] = fn;
}

int do_macro_balance(const char* t, int style, int limit)
{
    (void)style;
    // Open compound quotes, local quotes and braces are counted separately; how the three kinds
    // interleave is not checked. "`x'" gives 0, "`a`b'" gives 2 because one quote is still open,
    // and "x'" gives -1.
    int q = 0, l = 0, b = 0;
    for (int i = 0; i < limit && t[i]; i++) {
        char c = t[i], n = i + 1 < limit ? t[i + 1] : 0;
        if (c == '\\') {
            // An escaped character neither opens nor closes anything.
            if (n) i++;
        } else if (c == '`' && n == '"') {
            q++;
            i++;
        } else if (c == '`') {
            l++;
        } else if (c == '$' && n == '{') {
            b++;
            // Steps over the brace, which would otherwise be counted a second time by the rule for
            // "{".
            i++;
        } else if (c == '{') {
            b++;
        } else if (c == '"' && n == '\'') {
            i++;
            // A closer without its opener can never be mended by later text, so the scan stops at
            // once.
            if (--q < 0) return -1;
        } else if (c == '\'') {
            if (--l < 0) return -1;
        } else if (c == '}') {
            if (--b < 0) return -1;
        }
    }
    return q == 0 && l == 0 && b == 0 ? 0 : 2;
}

void do_lexer_colourise(const do_lex_doc* doc, int64_t start, int64_t len, int init_style,
                        bool nocase)
{
    if (start < 0) start = 0;
    int64_t end = start + len;
    if (end > doc->length) end = doc->length;
    if (end <= start) return;
    lex_run r{doc, end, start, init_style};
    const char* text = doc->text;
    // Counts the non-blank characters of the line so far, starting at the range. A range should
    // therefore begin at a line start; otherwise a "*" in mid-line could pass for the line's first
    // character.
    int nonblank = 0;
    bool continued = false;
    char macro[LEX_MACRO_BYTES];

    for (int64_t i = start; i < end; i++) {
        int c = r.at(i), n = r.at(i + 1);
        // 1. Line bookkeeping.
        bool line_start = i == 0 || text[i - 1] == '\n' || (text[i - 1] == '\r' && c != '\n');
        if (line_start) {
            nonblank = lex_is_space(c) ? 0 : 1;
            // A string gets past a line end only through a continuation. Starting a new run on
            // each line means that, if it is left open, only its last line turns to the open
            // style.
            if (r.state == DO_STYLE_STRING) r.set(i, DO_STYLE_STRING);
        } else if (!lex_is_space(c)) {
            nonblank++;
        }
        // 2. A backslash before a line end joins the next line to this one.
        if (c == '\\' && (n == '\n' || n == '\r')) {
            // The whole line end is stepped over, two bytes for CR LF, so the rules for strings
            // and references never see it and their style carries on into the next line.
            i++;
            if (r.at(i) == '\r' && r.at(i + 1) == '\n') i++;
            continued = true;
            continue;
        }
        // 3. The current style.
        bool examine = false;  // go on to the rules of style 0 with the character at i
        bool skip_default = false;
        // The style before this character; the branches below change r.state, and the test before
        // step 4 needs both.
        int s = r.state;
        if (s >= DO_STYLE_COMMENT1 && s <= DO_STYLE_COMMENT5) {
            if (c == '/' && n == '*') {
                if (s != DO_STYLE_COMMENT5) r.set(i, s + 1);
                i++;
            } else if (c == '*' && n == '/') {
                // Past the "/": at depth 1 the next character is examined in
                // style 0, at a deeper one the loop's advance steps over it.
                i += 2;
                // The closing "/" may lie outside the range, and a boundary past end would report
                // bytes that were not asked for.
                if (i > end) i = end;
                r.set(i, s == DO_STYLE_COMMENT1 ? DO_STYLE_DEFAULT : s - 1);
                examine = r.state == DO_STYLE_DEFAULT;
            }
        } else if (s == DO_STYLE_LINECOMMENT || s == DO_STYLE_STARCOMMENT || s == DO_STYLE_OPEN) {
            // The style is dropped on the first character of the next line, so the line end itself
            // still belongs to the run.
            if (line_start) {
                r.set(i, DO_STYLE_DEFAULT);
                examine = true;
            }
        } else if (s == DO_STYLE_NUMBER) {
            // Letters and dots continue a number, signs do not: "1.5e3" is one run, while "1e-5"
            // becomes number, operator, number.
            if (!lex_is_word(c)) {
                r.set(i, DO_STYLE_DEFAULT);
                examine = true;
            }
        } else if (s == DO_STYLE_STRING) {
            if (r.at_line_end(i)) {
                r.change(DO_STYLE_OPEN);
                skip_default = true;
            } else if (c == '"') {
                // Stepping past the quote first puts it inside the string's run; the character
                // after it is then examined in this same pass.
                i++;
                r.set(i, DO_STYLE_DEFAULT);
                examine = true;
            }
        } else if (s == DO_STYLE_OPERATOR) {
            // Each operator character ends after one byte, so "==" is reported as two runs.
            r.set(i, DO_STYLE_DEFAULT);
            examine = true;
        } else if (s == DO_STYLE_IDENTIFIER) {
            // A dot ends a name though it continues a number: "a.b" gives name, operator, name.
            if (!(lex_is_word(c) && c != '.')) {
                // The style is changed before the run is closed, so the whole word is reported in
                // its final style. c is the character right after the word, which decides between
                // function and command.
                r.change(lex_identifier_style(text, r.boundary, i, c, nocase));
                r.set(i, DO_STYLE_DEFAULT);
                examine = true;
            }
        } else if (s == DO_STYLE_GLOBAL || s == DO_STYLE_LOCAL || s == DO_STYLE_COMPOUND) {
            int second = i > r.boundary + 1 ? (unsigned char)text[r.boundary + 1] : c;
            // $name ends at the first character that cannot belong to a name, while ${...} must be
            // balanced like the quoted forms.
            bool plain = s == DO_STYLE_GLOBAL && second != '{';
            if (r.at_line_end(i)) {
                // A $name is complete without a closer, so it keeps its style and only the line
                // end is marked open; the other forms turn open as a whole.
                if (plain) r.set(i, DO_STYLE_OPEN);
                else r.change(DO_STYLE_OPEN);
                skip_default = true;
            } else if (plain) {
                if (!(lex_is_alpha(c) || lex_is_digit(c) || c == '_')) {
                    r.set(i, DO_STYLE_DEFAULT);
                    examine = true;
                }
            } else if (c && std::strchr("'`\"${}", c)) {
                // Balance can change only at one of these characters, so the reference is copied
                // and scanned just there.
                int64_t have = i - r.boundary;
                if (have + 1 >= LEX_MACRO_BYTES - 1) {
                    r.change(DO_STYLE_DEFAULT);
                    examine = true;
                } else {
                    std::memcpy(macro, text + r.boundary, (size_t)have);
                    macro[have] = (char)c;
                    macro[have + 1] = 0;
                    // For "`x'" the quote arrives with have = 2, the copy is "`x'" and the result
                    // is 0, so all three bytes take the style. A result of 2 falls through and the
                    // run simply goes on.
                    int b = do_macro_balance(macro, s, LEX_BALANCE_LIMIT);
                    if (b == 0) {
                        i++;
                        r.set(i, DO_STYLE_DEFAULT);
                        examine = true;
                    } else if (b < 0) {
                        // A broken reference loses its style from its first byte on, and the
                        // character at i is then read as ordinary text.
                        r.change(DO_STYLE_DEFAULT);
                        examine = true;
                    }
                }
            }
        }
        if (r.state == DO_STYLE_DEFAULT && !skip_default && (examine || s == DO_STYLE_DEFAULT)) {
            // 4. Style 0: what the character at i begins.
            if (i >= end) break;
            c = r.at(i);
            n = r.at(i + 1);
            if (lex_is_digit(c) || (c == '.' && lex_is_digit(n))) {
                r.set(i, DO_STYLE_NUMBER);
            } else if (lex_is_word_start(c) || c == '@') {
                r.set(i, DO_STYLE_IDENTIFIER);
            } else if (c == '/' && n == '*') {
                r.set(i, DO_STYLE_COMMENT1);
                i++;
            } else if (c == '/' && n == '/') {
                r.set(i, DO_STYLE_LINECOMMENT);
            } else if (c == '*' && nonblank == 1 && !continued && n != '/') {
                r.set(i, DO_STYLE_STARCOMMENT);
            } else if (c == '`') {
                r.set(i, n == '"' ? DO_STYLE_COMPOUND : DO_STYLE_LOCAL);
            } else if (c == '"') {
                r.set(i, DO_STYLE_STRING);
            } else if (c == '\'') {
                r.set(i, DO_STYLE_DEFAULT);
            } else if (c == '$') {
                r.set(i, DO_STYLE_GLOBAL);
            } else if (lex_is_operator(c)) {
                r.set(i, DO_STYLE_OPERATOR);
            }
        }
        // 5. The continuation mark lasts one character.
        continued = false;
    }
    // An identifier open at the end of the range is complete there.
    if (r.state == DO_STYLE_IDENTIFIER && end > r.boundary)
        r.change(lex_identifier_style(text, r.boundary, end, r.at(end), nocase));
    // Reports the last run. Together the runs cover the range from start to end without gap or
    // overlap.
    if (end > r.boundary) doc->style_run(doc->ctx, r.boundary, end - r.boundary, r.state);
}

void do_lexer_fold(const do_lex_doc* doc, int64_t start, int64_t len, const do_fold_props* props)
{
    if (start < 0) start = 0;
    int64_t end = start + len;
    if (end > doc->length) end = doc->length;
    if (end <= start) return;
    int64_t line = doc->line_of(doc->ctx, start);
    // The upper 16 bits of a line's word hold the level the next line starts at, which lets
    // folding resume at any line without rereading the text above. The range should start at a
    // line start, since earlier braces on that line are not seen.
    int current = line == 0 ? DO_FOLD_BASE : (int)((unsigned)doc->level_at(doc->ctx, line - 1) >> 16);
    int minimum = current, next = current, visible = 0;
    int prev_style = doc->style_at(doc->ctx, start - 1);
    int style = doc->style_at(doc->ctx, start);
    for (int64_t i = start; i < end; i++) {
        int c = (unsigned char)doc->text[i];
        int n = i + 1 < doc->length ? (unsigned char)doc->text[i + 1] : ' ';
        int after = doc->style_at(doc->ctx, i + 1);
        bool line_end = c == '\n' || (c == '\r' && n != '\n');
        if (props->comment) {
            bool cs = lex_is_comment_style(style), cp = lex_is_comment_style(prev_style);
            if (cs && !cp) next++;
            else if (cs && cp && !lex_is_comment_style(after) && !line_end) next--;
            // "//{" and "//}" open and close a fold by hand.
            if (style == DO_STYLE_LINECOMMENT && c == '/' && n == '/') {
                int third = i + 2 < doc->length ? (unsigned char)doc->text[i + 2] : ' ';
                if (third == '{') next++;
                else if (third == '}') next--;
            }
        }
        // Relies on the styles being up to date: braces in strings, comments and macro references
        // have other styles and do not count.
        if (style == DO_STYLE_OPERATOR) {
            if (c == '{') {
                // The minimum is taken only before an opening brace. For "} else {" at level 0x401
                // it becomes 0x400, below the next level 0x401, so with at_else the line heads a
                // fold; a lone "}" leaves it alone and stays inside its fold.
                if (minimum > next) minimum = next;
                next++;
            } else if (c == '}') {
                next--;
            }
        }
        if (!(c == ' ' || (c >= 9 && c <= 13))) visible++;
        // The last line of the range gets its word even without a line end.
        if (line_end || i == end - 1) {
            int used = props->at_else ? minimum : current;
            // For "program {" at the base level, used is 0x400 and next 0x401; with the header
            // flag the word is 0x04012400.
            int word = used | (next << 16);
            if (visible == 0 && props->compact) word |= DO_FOLD_WHITE;
            if (used < next) word |= DO_FOLD_HEADER;
            // Stores only words that differ, so unchanged lines cause no call to set_level.
            if (word != doc->level_at(doc->ctx, line)) doc->set_level(doc->ctx, line, word);
            line++;
            current = minimum = next;
            visible = 0;
        }
        prev_style = style;
        style = after;
    }
}
