// Status-bar texts and the shared message buffer.
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

#include <string>

char out_msg_buffer[OUT_MSG_BUFFER];

// True when status texts are also printed in the Results.
static bool status_echoed()
{
    return out_threshold < 3 && (g_set.netdebug || g_set.debug);
}

// Prints a status text (or only a line end for null) in the text class.
static void status_print(const char* text)
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    if (text) out_print_text(text);
    out_newline();
    if (out_current_ctx) out_ctx_flush(out_current_ctx);
    out_msg_class = saved;
}

int out_status_text(const char* text)
{
    if (!text) {
        gui_show_working_dir(plat_getcwd().c_str());
        return g_break.pending;
    }
    gui_show_working_dir(text);
    if (*text && status_echoed()) status_print(text);
    return g_break.pending;
}

static std::string g_progress;  // the status-bar text of the progress line

int out_status_piece(const char* text)
{
    g_progress += text;
    gui_show_working_dir(g_progress.c_str());
    if (status_echoed()) {
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_TEXT;
        out_print_text(text);
        out_msg_class = saved;
    }
    return g_break.pending;
}

int out_status_percent()
{
    g_progress.clear();
    return out_status_piece("Percent complete: 0");
}

int out_status_end()
{
    g_progress.clear();
    gui_show_working_dir(plat_getcwd().c_str());
    if (status_echoed()) {
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_TEXT;
        out_newline();
        out_msg_class = saved;
    }
    return g_break.pending;
}

