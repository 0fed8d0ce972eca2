// Trace display: lines of programs as they run and the begin and end lines
// around each program, shown at the text class even under `quietly`.
#include "kernel/interp/trace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/interp/blocks.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

namespace {

// Time counters of one frame depth, in microseconds.
struct trace_clock {
    int64_t start;   // clock reading when the frame at this depth began
    int64_t frame;   // time of the frame that ended last at this depth
    int64_t total;   // running total of the frames at this depth
};
trace_clock g_clock[TRACE_DEPTHS];

int64_t now_us()
{
    return plat_ticks_ns() / 1000;
}

bool is_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Output level and class 1 for trace output; put back by restore().
struct trace_out {
    uint8_t level;  // output level before
    uint8_t cls;    // message class before
};

trace_out begin_out()
{
    trace_out t = {out_threshold, out_msg_class};
    out_threshold = OUT_TEXT;
    out_msg_class = OUT_TEXT;
    return t;
}

void end_out(trace_out t)
{
    out_threshold = t.level;
    out_msg_class = t.cls;
}

// The line with each occurrence of the highlight text shown as {cmd:...}.
void print_highlighted(const char* line)
{
    const char* hl = g_set.tracehilite;
    size_t n = strlen(hl);
    const char* p = line;
    std::string plain;
    while (*p) {
        const char* hit = n ? strstr(p, hl) : nullptr;
        if (!hit) break;
        bool whole = !g_set.tracehilite_word ||
                     ((hit == line || !is_alnum(hit[-1])) && !is_alnum(hit[n]));
        plain.assign(p, (size_t)(hit - p));
        if (!plain.empty()) out_print_text(plain.c_str());
        std::string word(hit, n);
        if (whole) {
            out_print_qmrk("{cmd:");
            out_print_text(word.c_str());
            out_print_qmrk("}");
        } else {
            out_print_text(word.c_str());
        }
        p = hit + n;
    }
    if (*p) out_print_text(p);
}

}  // namespace

void prog_trace_line(int expanded)
{
    if (!g_set.trace || !g_set.tracecode) return;
    int depth = g_frame_depth;
    if (depth < g_set.trace_base || depth > g_set.trace_limit) return;
    trace_out saved = begin_out();
    if (g_set.tracenumber) {
        if (expanded) out_print_qmrk("   ");
        else out_printf("%02d ", depth);
    }
    if (g_set.traceindent && depth > 1) out_print_repeat(2 * depth - 2, ' ');
    out_print_text(!blk_executing ? " " : expanded ? "=" : "-");
    if (g_set.tracehilite[0]) print_highlighted(kern_line_buf);
    else out_print_text(kern_line_buf);
    out_newline();
    out_flush_if_visible();
    end_out(saved);
}

void prog_trace_frame(const char* name, int ending, const char* source)
{
    if (!g_set.trace) return;
    int depth = g_frame_depth;
    trace_clock* c = depth >= 0 && depth < TRACE_DEPTHS ? &g_clock[depth] : nullptr;
    if (g_set.tracetime && c) {
        if (!ending) {
            c->frame = 0;
            c->start = now_us();
        } else {
            c->frame = now_us() - c->start;
            c->total += c->frame;
            trace_out saved = begin_out();
            out_printf("+++TIME %lld.%06lld %lld.%06lld %s\n", (long long)(c->frame / 1000000),
                       (long long)(c->frame % 1000000), (long long)(c->total / 1000000),
                       (long long)(c->total % 1000000), name ? name : "READING");
            end_out(saved);
        }
    }
    if (!name || !g_set.tracecode || !g_set.tracesep) return;
    if (depth + 1 < g_set.trace_base || depth + 1 > g_set.trace_limit) return;
    std::string label = ending ? " end " : " begin ";
    if (source) label += std::string(source) + ".";
    label += name;
    label += " ";
    int indent = (g_set.traceindent ? 2 * depth : 0) + (g_set.tracenumber ? 3 : 0);
    int width = g_set.linesize - (int)label.size() - indent - 3;
    if (out_current_ctx) width = out_current_ctx->width - (int)label.size() - indent - 3;
    if (width <= 0) width = 3;
    trace_out saved = begin_out();
    out_print_repeat(indent, ' ');
    out_qmrkf("{hline %d}", width);
    out_print_text(label.c_str());
    out_print_qmrk("{hline}\n");
    end_out(saved);
}
