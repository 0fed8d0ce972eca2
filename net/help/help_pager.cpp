// The console-help pager: help is rendered into a private context whose
// lines are kept in a line store and handed on to the previous context
// under its --more-- pager. Answering "q" stops the display (Break);
// answering "b" shows the text again from two pages back.
#include <algorithm>

#include "kernel/base/breakctl.h"
#include "kernel/output/line_record.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_render.h"
#include "kernel/output/scrollback.h"
#include "net/help/help.h"

namespace {

enum { EV_END_OF_TEXT = 12 };  // sink event: the help text is complete

struct help_pager {
    output_context* prev;    // the context the help is shown in
    out_line_store* store;   // every line rendered so far
    int32_t last;            // number of the newest stored line
    int32_t shown;           // number of the last line handed on
};

// Acts on the pager's answer: "b" goes back two pages (again and again), "q"
// leaves the Break that the pager set.
void answer(help_pager* p, int key)
{
    while (key == 'b' || key == 'B') {
        int32_t page = std::max<int32_t>(p->prev->page_length, 1);
        int32_t start = std::max<int32_t>(p->shown - 2 * page, 1);
        output_context* saved = out_current_ctx;
        out_current_ctx = p->prev;
        out_newline();
        out_newline();
        out_current_ctx = saved;
        key = 0;
        for (int32_t n = start; n <= p->last; n++) {
            const char* rec = out_store_get(p->store, n);
            if (!rec) break;
            p->shown = n;
            key = out_emit_record(p->prev, (const line_record*)rec, 0);
            if (key == 'b' || key == 'B' || g_break.pending) break;
            key = 0;
        }
    }
}

int32_t pager_sink(void* data, const line_record* rec, int event)
{
    auto* p = (help_pager*)data;
    if (event == OUT_EV_LINE) {
        int32_t n = out_store_append(p->store, rec->total_length, rec);
        if (n > 0) p->last = n;
        p->shown = p->last;
        answer(p, out_emit_record(p->prev, rec, 1));
    } else if (event == EV_END_OF_TEXT) {
        answer(p, out_more_prompt(p->prev));
    } else if (p->prev->sink) {
        return p->prev->sink(p->prev->sink_data, rec, event);
    }
    return 0;
}

}  // namespace

int help_show_paged(const char* topic)
{
    output_context* prev = out_current_ctx;
    output_context* ctx = prev ? out_ctx_create(0) : nullptr;
    out_line_store* store = ctx ? out_store_create() : nullptr;
    if (!store) {
        if (ctx) out_ctx_close(ctx);
        return help_lookup(topic, false);
    }
    help_pager pager{prev, store, 0, 0};
    ctx->width = std::clamp<int32_t>(prev->width, 40, 255);
    ctx->sink = pager_sink;
    ctx->sink_data = &pager;
    out_current_ctx = ctx;
    int rc = help_lookup(topic, false);
    out_ctx_flush(ctx);
    if (rc == 0 && !g_break.pending) pager_sink(&pager, nullptr, EV_END_OF_TEXT);
    out_current_ctx = prev;
    // The Results end the shown help with an empty line, as without the pager.
    if (rc == 0 && prev == out_main_ctx) out_newline();
    out_ctx_close(ctx);
    out_store_destroy(store);
    if (rc == 0 && g_break.pending) rc = g_break.pending;
    return rc;
}
