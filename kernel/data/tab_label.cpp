// Breaking a label into pieces of a given width.
#include "kernel/data/tab_label.h"

#include <cstring>

#include "platform/cp1252.h"

int tab_label_next(int w, tab_label_cursor* cur, int hard)
{
    const char* text = cur->text;
    int start = cur->start + cur->len;
    while (text[start] == ' ') start++;
    cur->start = start;
    const char* s = text + start;
    const int rest = (int)strlen(s);
    if (rest == 0 || w < 1) return cur->len = 0;
    // Widths count characters (a UTF-8 character is one); offsets are bytes.
    const int bw = (int)cp1252_text_offset(s, (size_t)rest, (size_t)w);
    if (bw >= rest) return cur->len = rest;
    int end = -1;  // offset of the last byte of the piece
    if (s[bw] == ' ') {
        end = bw - 1;
    } else {
        for (int b = bw - 1; b >= 1; b--)
            if (s[b] == ' ') {
                end = b;
                break;
            }
    }
    if (end >= 0) {
        while (end > 0 && s[end] == ' ') end--;
        return cur->len = end + 1;
    }
    if (hard) return cur->len = bw;
    int n = bw;
    while (s[n] && s[n] != ' ') n++;
    return cur->len = n;
}

int tab_label_count(const char* text, int w)
{
    tab_label_cursor cur = {text, 0, 0};
    int n = 0;
    while (tab_label_next(w, &cur, 1) > 0) n++;
    return n ? n : 1;
}

int tab_label_piece(char* dest, int size, const char* text, int n, int width)
{
    dest[0] = 0;
    if (n < 1 || width < 1 || size < 1) return -1;
    tab_label_cursor cur = {text, 0, 0};
    int len = 0;
    for (int i = 0; i < n; i++)
        if ((len = tab_label_next(width, &cur, 1)) == 0) return -1;
    while (len > 0 && text[cur.start + len - 1] == ' ') len--;
    // A piece that does not fit is cut after its last whole character.
    if (len > size - 1) {
        const char* p = text + cur.start;
        int fit = 0;
        for (uint32_t cp; fit < len;) {
            const int k = cp1252_text_char(p + fit, (size_t)(len - fit), &cp);
            if (fit + k > size - 1) break;
            fit += k;
        }
        len = fit;
    }
    memcpy(dest, text + cur.start, (size_t)len);
    dest[len] = 0;
    return len;
}
