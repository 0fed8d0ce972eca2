// Output capture for tests: a sink that collects the finished lines of a context.
#pragma once

#include <string>
#include <vector>

#include "kernel/output/output.h"

using Lines = std::vector<std::string>;

// Sink whose data is a Lines*: appends the text of each finished line.
inline int32_t capture_sink(void* data, const line_record* rec, int event)
{
    if (event == OUT_EV_LINE && rec)
        static_cast<Lines*>(data)->push_back(
            std::string(out_rec_text(rec), (size_t)out_rec_length(rec)));
    return 0;
}
