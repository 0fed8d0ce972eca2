// Breaking a label into lines of a given width.
#include "stats/tab_services.h"

#include <cstring>

int tab_label_piece(char* dest, const char* text, int n, int width)
{
    dest[0] = 0;
    if (width < 1 || n < 1) return -1;
    const char* p = text;
    for (int line = 1;; line++) {
        while (*p == ' ') p++;
        if (!*p) return -1;
        // Take words while they fit; a first word wider than the line is cut.
        const char* start = p;
        const char* end = p;
        const char* q = p;
        while (*q) {
            const char* w = q;
            while (*w == ' ') w++;
            if (!*w) break;
            const char* we = w;
            while (*we && *we != ' ') we++;
            if (we - start > width) {
                if (end == start) end = start + width;
                break;
            }
            end = we;
            q = we;
        }
        if (end == start) end = start + (strlen(start) < (size_t)width ? strlen(start) : width);
        if (line == n) {
            int len = (int)(end - start);
            memcpy(dest, start, (size_t)len);
            dest[len] = 0;
            return len;
        }
        p = end;
    }
}
