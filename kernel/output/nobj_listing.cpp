// Listings of the named-object store (the `debug` command's map and
// summaries) and its out-of-memory message.
#include "kernel/output/nobj_listing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/output/output.h"

namespace {

// The by_kind flag picks the list family here, and callers must follow the matching links
// afterwards: knext and kprev for kind lists, hnext and hprev for hash chains.
nobj_header* first(int i, bool by_kind)
{
    return by_kind ? nobj_kind_first(i) : nobj_bucket_first(i);
}

// Mean of the non-empty list lengths in a 9-wide general format.
void print_avg(double mean) {
    char buf[64];
    // Precision drops until the text fits nine columns: 12345678 gives 1.234568e+07 (12
    // characters) at 7 digits and settles on 1.235e+07 at 4.
    for (int prec = 7; prec >= 1; --prec) {
        snprintf(buf, sizeof buf, "%9.*g", prec, mean);
        if (strlen(buf) <= 9) break;
    }
    out_printf("%s", buf);
}

// Prints the summary of one family of lists (hash chains or kind lists).
void list_summary(const char* title, int count, bool by_kind) {
    int used = 0, minlen = 0, maxlen = 0;
    long long total = 0;
    for (int i = 0; i < count; ++i) {
        int len = 0;
        for (nobj_header* h = first(i, by_kind); h; h = by_kind ? h->knext : h->hnext)
            if (!nobj_kind_parked(h->kind)) ++len;
        // Lists that are empty or hold only parked objects stay out of the minimum and the mean.
        // Lengths 0, 2 and 4 give used = 2/3, min 2, max 4 and an average of 3.
        if (!len) continue;
        // While used is still 0 the first counted list seeds both extremes, so the increment has
        // to come after these two tests.
        if (!used || len < minlen) minlen = len;
        if (!used || len > maxlen) maxlen = len;
        ++used;
        total += len;
    }
    out_msg_class = OUT_TEXT;
    out_printf("%s", title);
    out_printf("      used = %d/%d = %7.4f\n", used, count, (double)used / count);
    out_printf("      min length = %d\n", minlen);
    out_printf("      max length = %d\n", maxlen);
    out_printf("      avg length = ");
    // With no list in use the average stays blank, which avoids dividing by zero.
    if (used) print_avg((double)total / used);
    out_printf("\n");
}

// The two back-pointer checks over one family of lists.
void check_back_links(int count, bool by_kind) {
    for (int i = 0; i < count; ++i) {
        nobj_header* h = first(i, by_kind);
        if (!h) continue;
        // The head of a list must have no predecessor.
        if ((by_kind ? h->kprev : h->hprev) != nullptr) out_printf("failure 1\n");
        for (; h; h = by_kind ? h->knext : h->hnext) {
            nobj_header* next = by_kind ? h->knext : h->hnext;
            // The walk relies on forward links alone, so a wrong back pointer is reported and the
            // rest of the list is still checked.
            if (next && (by_kind ? next->kprev : next->hprev) != h) out_printf("failure 2\n");
        }
    }
}

// Position of an object in its hash chain, -1 when it is not there.
int chain_position(const nobj_header* obj) {
    int pos = 0;
    if (obj->bucket < 0 || obj->bucket >= NOBJ_BUCKETS) return -1;
    for (nobj_header* h = nobj_bucket_first(obj->bucket); h; h = h->hnext) {
        if (h == obj) return pos;
        // Parked objects take no position, in step with the lengths in list_summary: in a chain of
        // parked, A, B, A is at 0 and B at 1.
        if (!nobj_kind_parked(h->kind)) ++pos;
    }
    return -1;
}

}  // namespace

void nobj_report_no_memory(const char* name, int kind) {
    const char* nm = name ? name : "";
    out_msg_class = OUT_ERROR;
    int form = 0;
    const char* text = nobj_kind_text(kind, &form);
    if (!text) {
        out_printf("insufficient memory for  %s\n", nm);
        return;
    }
    switch (form) {
    case NOBJ_NAME_BLANK: out_printf("insufficient memory for %s %s\n", text, nm); break;
    case NOBJ_NAME_PAREN: out_printf("insufficient memory for %s%s)\n", text, nm); break;
    case NOBJ_NAME_NONE: out_printf("insufficient memory for %s\n", text); break;
    // The name's first character is dropped, so _x prints as x; an empty name is passed as it is,
    // since nm + 1 would step past its terminator.
    case NOBJ_NAME_SKIP_FIRST:
        out_printf("insufficient memory for %s %s\n", text, *nm ? nm + 1 : nm);
        break;
    }
}

void nobj_check_links() {
    int n1 = 0, n2 = 0;
    unsigned long long total1 = 0, total2 = 0;
    for (int b = 0; b < NOBJ_BUCKETS; ++b)
        for (nobj_header* h = nobj_bucket_first(b); h; h = h->hnext) {
            // The kind walk below has no such test, so the totals agree only while parked objects
            // are absent from the kind lists it visits.
            if (nobj_kind_parked(h->kind)) continue;
            ++n1;
            total1 += (uint32_t)h->capacity;
        }
    for (int k = 0; k < NOBJ_KINDS; ++k)
        for (nobj_header* h = nobj_kind_first(k); h; h = h->knext) {
            ++n2;
            total2 += (uint32_t)h->capacity;
        }
    out_msg_class = OUT_TEXT;
    out_printf("n1=%d total1=%llu\n", n1, total1);
    out_printf("n2=%d total2=%llu\n", n2, total2);
    if (n1 != n2 || total1 != total2) out_printf("--> totals not equal\n");
    out_printf("checking name back pointers\n");
    check_back_links(NOBJ_BUCKETS, false);
    out_printf("checking type back pointers\n");
    check_back_links(NOBJ_KINDS, true);
}

void nobj_queue_summary() {
    list_summary("Queue summary:\n", NOBJ_BUCKETS, false);
}

void nobj_type_summary() {
    list_summary("Type summary:\n", NOBJ_KINDS, true);
}

int nobj_dump_map() {
    out_msg_class = OUT_TEXT;
    int rc = out_printf("Map:\n");
    for (int k = 0; k < NOBJ_KINDS && !rc; ++k) {
        if (!nobj_kind_first(k)) continue;
        out_print_qmrk("{hline}\n");
        out_printf("    addr  typ/usb  user     len  pos              name\n");
        // This print's code decides whether the rows follow; a nonzero code here or after a row
        // ends both loops.
        rc = out_print_qmrk("{hline}\n");
        for (nobj_header* h = nobj_kind_first(k); h && !rc; h = h->knext) {
            out_printf("%08llx %4d/%3d %5d %7d %4d", (unsigned long long)(uintptr_t)h, h->kind,
                       h->tag1, h->value, h->size, chain_position(h));
            int16_t dims[2] = {0, 0};
            // The size test comes first because the two 16-bit dimensions are read from the
            // object's own data.
            if (h->size > 7) memcpy(dims, nobj_data(h), sizeof dims);
            // Dimensions are shown only if both lie in 1 to 11000; otherwise 14 blanks, the width
            // of the "%5d x %5d " text, keep the name column aligned.
            if (h->size > 7 && h->value >= 1 && h->value <= 3 && dims[0] >= 1 &&
                dims[0] <= 11000 && dims[1] >= 1 && dims[1] <= 11000)
                out_printf("%5d x %5d ", dims[0], dims[1]);
            else
                out_printf("%14s", "");
            rc = out_printf("%s\n", h->name);
        }
    }
    // A failed print's code takes precedence; otherwise the caller receives the pending break
    // state.
    return rc ? rc : g_break.pending;
}

