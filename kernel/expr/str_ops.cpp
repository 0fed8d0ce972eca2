// Byte-string routines shared by both languages' string functions.
#include "kernel/expr/str_ops.h"

#include <cstdint>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/settings/settings.h"

namespace {

// The bytes that strtoname() turns into underscores, besides the blank.
const char NAME_PUNCT[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";

// Soundex digits of A to Z (vowels, H, W and Y are 0).
const char SOUNDEX_CODES[] = "01230120022455012623010202";

bool is_lower(int c)
{
    return c >= 'a' && c <= 'z';
}

bool is_upper(int c)
{
    return c >= 'A' && c <= 'Z';
}

}  // namespace

double expr_strpos(const char* s, const char* t)
{
    // Tested before t, so two empty strings give 0, not 1.
    if (*s == '\0') return 0;
    if (*t == '\0') return 1;
    const char* p = strstr(s, t);
    return p ? (double)(p - s + 1) : 0;
}

double expr_indexnot(const char* s, const char* set)
{
    if (*s == '\0') return 0;
    size_t n = strspn(s, set);
    // A span that reaches the terminator means every byte was in set. For s "aab" and set "a", n
    // is 2 and the answer 3.
    return s[n] == '\0' ? 0 : (double)(n + 1);
}

// Wildcard match: * any run, ? one byte, \ before \ ? * makes it literal.
// Only the most recent * needs to be retried, so the walk is linear.
bool expr_strmatch(const char* s, const char* p)
{
    // Equal texts match even where the walk would refuse them: the pattern a\* walked against the
    // text a\* wants a literal * where the text has the backslash.
    if (strcmp(s, p) == 0) return true;
    const char* star_p = nullptr;
    const char* star_s = nullptr;
    while (true) {
        if (*p == '*') {
            if (p[1] == '\0') return true;
            // The star first takes nothing; star_p and star_s record where to resume if that
            // fails.
            star_p = ++p;
            star_s = s;
            continue;
        }
        bool ok;
        int plen = 1;
        if (*p == '\0') {
            ok = *s == '\0';
            if (ok) return true;
        } else if (*p == '\\' && (p[1] == '\\' || p[1] == '?' || p[1] == '*')) {
            ok = *s == p[1];
            plen = 2;
        } else if (*p == '?') {
            // ? must not match the terminator, or s would step past its end.
            ok = *s != '\0';
        } else {
            ok = *s == *p;
        }
        if (ok) {
            s++;
            p += plen;
            continue;
        }
        // Let the last * take one more byte and try again from there.
        if (!star_p || *star_s == '\0') return false;
        // For "aab" and "*ab" the first try fails at the second a, the star then takes one byte,
        // and "ab" matches from there.
        s = ++star_s;
        p = star_p;
    }
}

void expr_strlower(char* s)
{
    expr_str_lower(s);
}

void expr_strupper(char* s)
{
    for (; *s; s++)
        if (is_lower((unsigned char)*s)) *s = (char)(*s - 32);
}

// Letters lowered, then raised where the byte before (lowered) is not a-z.
void expr_strproper(char* s)
{
    expr_strlower(s);
    bool after_letter = false;
    for (; *s; s++) {
        int c = (unsigned char)*s;
        bool letter = is_lower(c);
        if (letter && !after_letter) *s = (char)(c - 32);
        // Uses the lowered byte read before the raise, so a raised letter still counts as a letter
        // for the next one.
        after_letter = letter;
    }
}

void expr_strtrim(char* s, bool left, bool right)
{
    size_t n = strlen(s);
    size_t a = 0;
    if (left)
        while (a < n && s[a] == ' ') a++;
    // Stops at a, so an all-blank string trimmed on both sides ends empty and n - a cannot wrap.
    if (right)
        while (n > a && s[n - 1] == ' ') n--;
    memmove(s, s + a, n - a);
    s[n - a] = '\0';
}

// Runs of blanks between non-blank bytes become one blank.
void expr_stritrim(char* s)
{
    size_t n = strlen(s);
    size_t first = 0;
    while (first < n && s[first] == ' ') first++;
    // Empty and all-blank strings stay as they are; past here a non-blank byte exists, which ends
    // the backward scan for last.
    if (first == n) return;
    size_t last = n - 1;
    while (s[last] == ' ') last--;
    size_t w = first;
    for (size_t r = first; r <= last; r++) {
        // s[first] is not blank, so r - 1 is never before it. Writes never run ahead of r, so s[r
        // - 1] still holds its original byte.
        if (s[r] == ' ' && s[r - 1] == ' ') continue;
        s[w++] = s[r];
    }
    for (size_t r = last + 1; r < n; r++) s[w++] = s[r];
    s[w] = '\0';
}

void expr_strreverse(char* s)
{
    size_t n = strlen(s);
    for (size_t i = 0; i < n / 2; i++) {
        char t = s[i];
        s[i] = s[n - 1 - i];
        s[n - 1 - i] = t;
    }
}

void expr_soundex(const char* s, bool nara, char* out)
{
    int k = 0;
    char prev = 0;
    for (; *s && k < 4; s++) {
        int c = (unsigned char)*s;
        if (is_lower(c)) c -= 32;
        // Skipped without touching prev, so equal digits on both sides of a hyphen still count
        // once.
        if (!is_upper(c)) continue;
        char code = SOUNDEX_CODES[c - 'A'];
        if (k == 0) {
            out[k++] = (char)c;
            // The first letter's own digit counts as the previous one: in "Pfister" the f repeats
            // P's 1 and is dropped, giving P236.
            prev = code;
            continue;
        }
        if (code == prev) continue;
        if (code != '0') out[k++] = code;
        // A vowel sets prev to 0, so the same digit may follow again. With nara, H and W leave
        // prev alone: "Ashcraft" gives A261, without it A226.
        if (!(nara && (c == 'H' || c == 'W'))) prev = code;
    }
    if (k == 0) {
        out[0] = '\0';
        return;
    }
    while (k < 4) out[k++] = '0';
    out[k] = '\0';
}

void expr_strtoname(const char* s, double p, char* out)
{
    char buf[EXPR_NAME_BYTES + 1];
    size_t n = strnlen(s, EXPR_NAME_BYTES - 1);
    memcpy(buf, s, n);
    buf[n] = '\0';
    if (p != 0 && buf[0] >= '0' && buf[0] <= '9') {
        // A name already at full length loses its last byte to make room for the underscore.
        if (n == EXPR_NAME_BYTES - 1) n--;
        memmove(buf + 1, buf, n);
        buf[0] = '_';
        buf[++n] = '\0';
    }
    for (char* q = buf; *q; q++)
        if (*q == ' ' || strchr(NAME_PUNCT, *q)) *q = '_';
    memcpy(out, buf, n + 1);
}


size_t expr_substitute(const char* s, const char* from, const char* to, double n, bool words,
                       size_t stop, char* out)
{
    const size_t slen = strlen(s), flen = strlen(from), tlen = strlen(to);
    // An empty from must give 0, because strstr would find it at the same place forever.
    const double limit = flen == 0 ? 0 : is_missing(n) ? 1e300 : mathf_trunc(n);
    // w is the length of the result so far, pos the first byte of s not yet carried into it.
    size_t w = 0, pos = 0;
    double done = 0;
    bool cut = false;
    for (size_t at = 0; done < limit;) {
        const char* hit = strstr(s + at, from);
        if (!hit) break;
        const size_t q = (size_t)(hit - s);
        if (words) {
            const bool starts = q == 0 || s[q - 1] == ' ';
            const bool ends = s[q + flen] == '\0' || s[q + flen] == ' ';
            if (!starts || !ends) {
                // Moves one byte, not flen, since a valid match may overlap the refused one: "a a"
                // in "ba a a" is refused at offset 1 and accepted at 3. pos stays, so the skipped
                // bytes are copied later.
                at = q + 1;
                continue;
            }
        }
        if (out) {
            memcpy(out + w, s + pos, q - pos);
            memcpy(out + w + (q - pos), to, tlen);
        }
        w += q - pos + tlen;
        pos = q + flen;
        at = pos;
        done++;
        // Counts the untouched rest too: "aaaa" with a to "xyz" and stop 6 reaches 3 + 3 after one
        // replacement and returns "xyzaaa".
        if (stop && w + (slen - pos) >= stop) {
            cut = true;
            break;
        }
    }
    // cut is set only after a replacement, so a text without a match keeps its full length even
    // beyond stop.
    const size_t len = cut ? stop : w + slen - pos;
    if (out) {
        memcpy(out + w, s + pos, slen - pos);
        out[len] = '\0';
    }
    return len;
}

const char* expr_number_text(double x, const char* fmt, char* buf)
{
    // dp is a shared setting, so it is put back right after the formatting call.
    const uint8_t dp = g_set.dp;
    g_set.dp = 0;
    fmt_number_to_buffer(fmt, x, buf);
    g_set.dp = dp;
    const char* p = buf;
    while (*p == ' ') p++;
    return p;
}
