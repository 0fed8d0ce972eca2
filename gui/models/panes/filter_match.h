// The word matching the Review and Variables filters share: the pattern's
// blank-separated words, the case fold, how one word meets one text, and how
// the words' verdicts combine under Match All.
#pragma once

#include <cstddef>

// How a word meets a text.
enum { FLT_CONTAINS = 0, FLT_STARTS = 1, FLT_ENDS = 2, FLT_EXACT = 3, FLT_WORDS = 4 };

struct flt_word {
    const char* at;  // first byte of the word
    size_t len;      // its length in bytes
};

// Lowers the ASCII letters of s in place (bytes above 127 stay as they are).
void flt_fold_lower(char* s);
// Splits text at blanks into words (at most max); returns their count.
int flt_split_words(const char* text, flt_word* words, int max);
// True when word (len bytes, len > 0) equals one of the blank-separated
// words of text.
bool flt_has_word(const char* text, const char* word, size_t len);
// True when word meets text (tlen bytes, NUL-terminated) the FLT_* way.
bool flt_word_meets(int how, const char* text, size_t tlen, const char* word, size_t wlen);

// Match All: every word must pass; otherwise one passing word is enough.
// The words are asked in order and the asking stops once the verdict is
// known. ok(word) says whether one word passes.
template <class Ok>
bool flt_words_pass(const flt_word* words, int n, bool match_all, Ok ok)
{
    for (int w = 0; w < n; w++) {
        const bool passed = ok(words[w]);
        if (match_all && !passed) return false;
        if (!match_all && passed) return true;
    }
    return match_all;
}
