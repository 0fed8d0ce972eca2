// Hiding the passwords typed on odbc command lines (see secret_mask.h).

#include "kernel/base/secret_mask.h"

#include <cstring>

namespace {

bool word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Position of the word w standing alone in s (not inside another word), or npos.
size_t find_word(const std::string& s, const char* w, size_t from)
{
    const size_t n = strlen(w);
    for (size_t at = s.find(w, from); at != std::string::npos; at = s.find(w, at + 1)) {
        const bool before = at == 0 || !word_char(s[at - 1]);
        const bool after = at + n >= s.size() || !word_char(s[at + n]);
        if (before && after) return at;
    }
    return std::string::npos;
}

// Masks the word (a quoted word whole) that starts at or after i; returns its end.
size_t mask_word(std::string* s, size_t i)
{
    while (i < s->size() && (*s)[i] == ' ') i++;
    bool quoted = i < s->size() && (*s)[i] == '"';
    size_t j = i + (quoted ? 1 : 0);
    while (j < s->size() && (quoted ? (*s)[j] != '"' : (*s)[j] != ' ')) (*s)[j++] = '*';
    return j;
}

}  // namespace

std::string secret_mask_line(const char* text)
{
    std::string s = text ? text : "";
    const size_t cmd = find_word(s, "odbc", 0);
    if (cmd == std::string::npos) return s;
    const size_t auth = find_word(s, "_setauth", cmd + 4);
    if (auth != std::string::npos) {
        size_t i = auth + 8;
        while (i < s.size() && s[i] == ' ') i++;
        bool quoted = i < s.size() && s[i] == '"';
        i += quoted ? 1 : 0;
        while (i < s.size() && (quoted ? s[i] != '"' : s[i] != ' ')) i++;
        if (quoted && i < s.size()) i++;
        mask_word(&s, i);
        return s;
    }
    // The options begin at the first comma outside quotes.
    bool in_quote = false;
    size_t i = cmd + 4;
    for (; i < s.size(); i++) {
        if (s[i] == '"') in_quote = !in_quote;
        else if (s[i] == ',' && !in_quote) break;
    }
    static const char kWord[] = "password";
    for (; i < s.size(); i++) {
        if (s[i] == '"') in_quote = !in_quote;
        if (in_quote || (s[i] != 'p' && s[i] != 'P') || (i > 0 && word_char(s[i - 1]))) continue;
        size_t n = 0;
        while (i + n < s.size() && n < 8 && s[i + n] == kWord[n]) n++;
        if (n == 0 || i + n >= s.size() || s[i + n] != '(') continue;
        // The argument up to its closing parenthesis (a quoted one whole).
        size_t j = i + n + 1;
        bool q = false;
        int depth = 1;
        for (; j < s.size(); j++) {
            if (s[j] == '"') q = !q;
            else if (!q && s[j] == '(') depth++;
            else if (!q && s[j] == ')' && --depth == 0) break;
            if (s[j] != '"') s[j] = '*';
        }
        i = j;
    }
    return s;
}
