// Diagnostic listing of every class-system node, with the totals in r().
#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "kernel/base/rc.h"
#include "kernel/base/poll.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"

namespace {

// Walks the named nodes bucket by bucket and then the unnamed ones, prints a line for each that
// passes the type filter, and adds up their sizes. Each node goes through one routine that counts
// it first and prints it second, so a quiet run gives the same totals as a printed one. The totals
// end in a printed summary and in r(N) and r(memory). Break ends both walks early, and the totals
// then cover the nodes reached so far.
constexpr int kValueWidth = 16;  // value column of the listing

// The value of a node as the listing shows it, cut to the column width.
void value_text(cls_node* n, char* buf, size_t size)
{
    // Types without a case below show an empty value column.
    buf[0] = '\0';
    switch (cls_type(n)) {
    case CLS_T_DOUBLE: {
        char fmt[16];
        // Builds "%16.0g" from the column width, so the two cannot drift apart.
        snprintf(fmt, sizeof fmt, "%%%d.0g", kValueWidth);
        double x;
        memcpy(&x, cls_value(n), sizeof x);
        char text[FMT_RESULT_BYTES];
        snprintf(buf, size, "%s", fmt_number_to_buffer(fmt, x, text));
        break;
    }
    case CLS_T_STRING:
    case CLS_T_TMPSTRING:
        snprintf(buf, size, "%.*s", kValueWidth, (const char*)cls_value(n));
        break;
    case CLS_T_INSTANCE: {
        char nm[CLS_NAME_MAX + 1];
        cls_copy_name(((cls_instance*)cls_value(n))->classtype, nm);
        snprintf(buf, size, "%.*s", kValueWidth, nm);
        break;
    }
    case CLS_T_KEY:
        snprintf(buf, size, "%lx", (unsigned long)(uintptr_t)cls_key_target(n));
        break;
    case CLS_T_ARRAY:
        snprintf(buf, size, "maxdex=%d", ((cls_array*)cls_value(n))->maxdex);
        break;
    case CLS_T_BLOB: {
        uint32_t w = 0;
        // A blob shorter than four bytes fills just part of w; the rest stays zero, and nothing is
        // read past its end.
        memcpy(&w, cls_value(n), cls_size(n) < 4 ? (size_t)cls_size(n) : 4);
        snprintf(buf, size, "(blob) %x...", w);
        break;
    }
    default:
        break;
    }
}

struct totals {
    int64_t count = 0, data = 0, overhead = 0, names = 0;
};

// One node's line; false when Break stopped the listing.
bool list_node(cls_node* n, int bucket, int type_filter, int quiet, totals* t)
{
    // Filter 0 lets every type through. A filtered node returns true, since false would end the
    // whole listing.
    if (type_filter && cls_type(n) != type_filter) return true;
    t->count++;
    t->data += cls_size(n);
    t->overhead += (int64_t)sizeof(cls_node);
    if (cls_named(n)) t->names += CLS_NAME_MAX;
    // A quiet run leaves before the poll at the end, so Break is not noticed here.
    if (quiet) return true;
    char name[64] = "";
    if (cls_named(n)) {
        char nm[CLS_NAME_MAX + 1];
        cls_copy_name(n, nm);
        if (bucket >= 0) snprintf(name, sizeof name, "[%4d] %20s", bucket, nm);
        else snprintf(name, sizeof name, "%s", nm);
    }
    char addr[24];
    snprintf(addr, sizeof addr, "%lx", (unsigned long)(uintptr_t)n);
    char line[256];
    snprintf(line, sizeof line, "%28s %1d %1d %1d %4d %3d %9s %8s ", name, (n->header >> 31) & 1,
             (n->header >> 30) & 1, (n->header >> 29) & 1, cls_size(n), n->refs,
             cls_describe_type(cls_type(n)), addr);
    out_print_text(line);
    char v[64];
    value_text(n, v, sizeof v);
    out_print_text(v);
    out_print_text("\n");
    return poll_step() == 0;
}

}  // namespace

int cls_memory_summary(int skip_anon, int type_filter, int quiet)
{
    res_clear_r();
    // The caller's message class is put back after the summary, on the stopped path as well.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    totals t;
    if (!quiet) {
        out_print_text("N: named   H: in the name hash   K: registered as a handle\n");
        char head[160];
        snprintf(head, sizeof head, "%28s %1s %1s %1s %4s %3s %9s %8s value\n", "name", "N", "H", "K",
                 "len", "rct", "type", "key");
        out_print_text(head);
        out_print_repeat(78, '-');
        out_print_text("\n");
    }
    bool stopped = false;
    for (int b = 0; b < CLS_HASH_BUCKETS && !stopped; b++)
        for (cls_node* n = g_cls.hash[b]; n && !stopped; n = n->prev)
            stopped = !list_node(n, b, type_filter, quiet, &t);
    if (!skip_anon && !stopped) {
        // Oldest first: walk to the node before the sentinel, then back.
        cls_node* n = g_cls.anon_head;
        while (n && n->next && n->next != g_cls.sentinel) n = n->next;
        for (; n && n != g_cls.sentinel && !stopped; n = n->prev)
            stopped = !list_node(n, -1, type_filter, quiet, &t);
    }
    char line[200];
    out_print_text("cls system summary:\n");
    snprintf(line, sizeof line, "   Number of items/objects=%-8lld\n", (long long)t.count);
    out_print_text(line);
    int64_t total = t.data + t.overhead + t.names;
    snprintf(line, sizeof line, "   Sizes:  total=%-8lld  data=%-8lld  overhead=%-8lld  names=%-8lld\n",
             (long long)total, (long long)t.data, (long long)t.overhead, (long long)t.names);
    out_print_text(line);
    out_msg_class = saved;
    res_set_r_scalar((double)t.count, "N", 0);
    res_set_r_scalar((double)total, "memory", 0);
    // A stopped listing returns 1, though the summary and r() have been filled with the partial
    // totals.
    return stopped ? 1 : 0;
}
