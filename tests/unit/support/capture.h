// Output capture for tests: a sink that collects the finished lines of a context.
#pragma once

#include <string>
#include <vector>

#include "kernel/output/output.h"

#include "kernel/base/breakctl.h"

using Lines = std::vector<std::string>;

// Sink whose data is a Lines*: appends the text of each finished line.
inline int32_t capture_sink(void* data, const line_record* rec, int event)
{
    if (event == OUT_EV_LINE && rec)
        static_cast<Lines*>(data)->push_back(
            std::string(out_rec_text(rec), (size_t)out_rec_length(rec)));
    return 0;
}

// Sends output to a fresh context of width 255 while alive; text() gives the
// printed lines joined by newlines.
class capture_output {
public:
    capture_output()
    {
        saved_ = out_current_ctx;
        ctx_ = out_ctx_create(0);
        ctx_->sink = capture_sink;
        ctx_->sink_data = &lines_;
        ctx_->width = 255;
        out_current_ctx = ctx_;
        out_msg_class = OUT_RESULT;
        g_break.pending = 0;
    }
    ~capture_output()
    {
        out_ctx_close(ctx_);
        out_current_ctx = saved_;
        out_msg_class = OUT_RESULT;
    }
    std::string text()
    {
        out_ctx_flush(ctx_);
        std::string t;
        for (const std::string& l : lines_) t += l + "\n";
        return t;
    }

private:
    output_context* ctx_ = nullptr;
    output_context* saved_ = nullptr;
    Lines lines_;
};
