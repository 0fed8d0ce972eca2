// The word matching the Review and Variables filters share.
#include "gui/models/panes/filter_match.h"

#include <cstring>

// Splits a filter pattern into words that point into the caller's buffer, then tests them bytewise
// against a text, so the buffer must outlive the words and both sides must be folded first when
// case is to be ignored.
void flt_fold_lower(char* s)
{
    for (; *s; s++)
        if (*s >= 'A' && *s <= 'Z') *s = (char)(*s - 'A' + 'a');
}

int flt_split_words(const char* text, flt_word* words, int max)
{
    int n = 0;
    for (const char* p = text; *p && n < max;) {
        while (*p == ' ') p++;
        const char* s = p;
        while (*p && *p != ' ') p++;
        // Trailing blanks arrive here with p equal to s and add no word.
        if (p > s) words[n++] = {s, (size_t)(p - s)};
    }
    return n;
}

bool flt_has_word(const char* text, const char* word, size_t len)
{
    const char* p = text;
    while (*p) {
        while (*p == ' ') p++;
        const char* s = p;
        while (*p && *p != ' ') p++;
        if ((size_t)(p - s) == len && len && memcmp(s, word, len) == 0) return true;
    }
    return false;
}

bool flt_word_meets(int how, const char* text, size_t tlen, const char* word, size_t wlen)
{
    switch (how) {
    case FLT_CONTAINS:
        return memmem(text, tlen, word, wlen) != nullptr;
    case FLT_STARTS:
        return tlen >= wlen && memcmp(text, word, wlen) == 0;
    case FLT_ENDS:
        return tlen >= wlen && memcmp(text + tlen - wlen, word, wlen) == 0;
    case FLT_EXACT:
        return tlen == wlen && memcmp(text, word, wlen) == 0;
    case FLT_WORDS:
        // This search runs to the text's NUL and ignores tlen, so a shortened text needs its own
        // NUL.
        return flt_has_word(text, word, wlen);
    default:
        return false;
    }
}
