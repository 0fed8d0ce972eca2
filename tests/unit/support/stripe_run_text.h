// A run of stripe elements as one text, for tests that compare a whole
// stripe at once: elements [from, to) joined by blanks (every element but
// element 0 preceded by one), " /" after slash-marked elements when slash is
// set. form and quoting as stripe_element_text (form 0 eq:name, 1 name, 2
// eq:name when the equation is not empty, 3 always eq:name); show_marks
// writes the base, no-base and omitted marks. 0, or 1000 when the range or
// the text does not fit.
#pragma once

#include <cstring>

#include "kernel/fv/stripe.h"

inline int stripe_run_text(matrix_stripe* s, int from, int to, int form, int quoting,
                           int show_marks, int slash, char* dest, int max)
{
    if (max < 1) return 1000;
    dest[0] = '\0';
    if (!s || from < 0 || to > s->nel) return 1000;
    int pos = 0;
    const int eq = form == 0 || form >= 2, always = form == 0 || form == 3, name = form >= 1;
    auto put = [&](const char* t) {
        const int n = (int)std::strlen(t);
        if (pos + n > max - 1) return 1000;
        std::memcpy(dest + pos, t, (size_t)n + 1);
        pos += n;
        return 0;
    };
    for (int i = from; i < to; i++) {
        int rc = i > 0 ? put(" ") : 0;
        if (!rc)
            rc = stripe_element_text_at(i, s, eq, always, name, 1, show_marks, quoting == 1,
                                        quoting == 2, dest, max, &pos);
        if (!rc && slash && s->has_slash && s->slots[i].slash) rc = put(" /");
        if (rc) return rc;
    }
    return 0;
}
