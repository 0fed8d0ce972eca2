// Viewer requests: help, search, net, ado, update, remote help, file views
// and news run with their output in a Viewer's text pane through the window
// output channel; and the news command.
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/busy.h"
#include "kernel/output/output.h"
#include "kernel/system/files/tempnames.h"
#include "net/commands.h"
#include "net/help/help.h"
#include "net/packages/site.h"
#include "net/viewer/news.h"
#include "net/viewer/text_pane.h"

namespace {

enum { CHANNEL_WIDTH_MIN = 40, CHANNEL_WIDTH_MAX = 255 };

// What the open channel saved of the interpreter's state.
struct channel_state {
    bool open = false;                  // the channel is open
    output_context* ctx = nullptr;      // the channel's own context
    output_context* saved_ctx = nullptr;  // the current context before
    uint8_t saved_threshold = 0;        // the output level before
    uint8_t saved_class = 0;            // the message class before
    int32_t saved_pending = 0;          // the pending Break code before
    uint8_t saved_allowed = 0;          // whether Break was allowed
};
channel_state g_channel;

}  // namespace

bool viewer_channel_open(text_pane* pane, int width)
{
    channel_state s;
    s.saved_ctx = out_current_ctx;
    s.saved_threshold = out_threshold;
    s.saved_class = out_msg_class;
    s.saved_pending = g_break.pending;
    s.saved_allowed = g_break.allowed;
    output_context* ctx = out_ctx_create(0);
    if (!ctx) return true;
    ctx->sink = text_pane_sink;
    ctx->sink_data = pane;
    ctx->width = width < CHANNEL_WIDTH_MIN ? CHANNEL_WIDTH_MIN : width > CHANNEL_WIDTH_MAX ? CHANNEL_WIDTH_MAX : width;
    out_current_ctx = ctx;
    out_threshold = 0;
    out_msg_class = OUT_TEXT;
    // Break is held back, nothing pending or parked, until the request allows it.
    kern_set_break_enabled(0);
    kern_clear_break();
    g_break.defer_mode = 1;
    s.ctx = ctx;
    s.open = true;
    g_channel = s;
    out_print_qmrk("{txt}");
    return false;
}

void viewer_channel_close()
{
    if (!g_channel.open) return;
    out_ctx_close(g_channel.ctx);
    out_threshold = g_channel.saved_threshold;
    out_current_ctx = g_channel.saved_ctx;
    out_msg_class = g_channel.saved_class;
    kern_clear_break();
    g_break.defer_mode = 0;
    kern_set_break_enabled(g_channel.saved_allowed);
    g_break.pending = g_channel.saved_pending;
    g_channel = channel_state{};
}

int help_viewer_request(text_pane* pane, std::string* request, int kind, int flag)
{
    const uint8_t busy = g_busy.busy;
    g_busy.busy = 1;
    pane->follow_output = false;
    pane->line_complete = true;
    const bool opened_here = !g_channel.open && !viewer_channel_open(pane, pane->columns - 1);
    (void)opened_here;
    // Break may stop the request.
    g_break.defer_mode = 0;
    kern_set_break_enabled(1);
    const int32_t first_temp = g_tempname.file_counter;
    int result = 0;
    switch (kind) {
    case 10:
    case 16:
        ado_viewer_request(request->c_str(), kind == 10 ? 3 : 1, flag);
        result = 1;
        break;
    case 12:
        result = help_lookup(request->c_str(), false) == 0 ? 1 : 0;
        break;
    case 14:
        result = search_viewer_request(request->c_str());
        break;
    case 20:
        *request = "news";
        [[fallthrough]];
    case 15: {
        int r = net_viewer_request(request->c_str(), flag, nullptr);
        result = r > 0 ? r : 1;
        break;
    }
    case 17:
        upd_viewer_request(request->c_str());
        result = 1;
        break;
    case 18:
        net_remote_help(request->c_str());
        result = 1;
        break;
    case 19:
        view_file(request->c_str());
        result = 1;
        break;
    default:
        result = 0;
        break;
    }
    file_erase_tempfiles(first_temp);
    viewer_channel_close();
    g_busy.busy = busy;
    return result;
}

int net_cmd_news(int arg)
{
    (void)arg;
    const int32_t first_temp = g_tempname.file_counter;
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    int rc = news_show(false);
    file_erase_tempfiles(first_temp);
    out_msg_class = saved;
    return rc;
}
