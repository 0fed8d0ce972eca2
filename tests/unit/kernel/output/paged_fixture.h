// Helpers for the PostScript and PDF device tests: rendering QMRK into line records,
// temporary output files, and running a whole paged job through a device.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/output/paged.h"

// Renders QMRK text and returns the records of its finished lines.
inline std::vector<line_record> paged_render(const std::string& qmrk, int width = 79)
{
    std::vector<line_record> recs;
    output_context* ctx = out_ctx_create(0);
    ctx->width = width;
    ctx->sink = [](void* d, const line_record* r, int e) -> int32_t {
        if (e == OUT_EV_LINE) {
            auto* v = static_cast<std::vector<line_record>*>(d);
            v->emplace_back();
            memcpy(&v->back(), r, r->total_length);
        }
        return 0;
    };
    ctx->sink_data = &recs;
    out_ctx_write_qmrk(ctx, qmrk.data(), (int)qmrk.size());
    out_ctx_close(ctx);
    return recs;
}

// A temporary file, removed at the end of the test.
struct PagedTempFile {
    std::string path;
    int fd = -1;
    PagedTempFile()
    {
        char name[] = "/tmp/orvex_paged_XXXXXX";
        fd = mkstemp(name);
        path = name;
    }
    ~PagedTempFile()
    {
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
    std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// Runs a job of QMRK text through a device with the engine's paging and margin.
inline void paged_run(print_device_fn device, void* data, const std::string& qmrk,
                      int page_length, int left_margin, const char* title = "")
{
    output_context* ctx = out_ctx_create(0);
    print_context pc;
    ASSERT_EQ(print_begin(0, 79, &pc, device, ctx, data, page_length, left_margin, 0), 0);
    print_set_texts(&pc, title, "", "");
    out_ctx_write_qmrk(ctx, qmrk.data(), (int)qmrk.size());
    out_ctx_close(ctx);
    print_finish(&pc);
}

// n numbered lines "line 1" .. "line n", each ended by a line feed.
inline std::string paged_lines(int n)
{
    std::string s;
    for (int i = 1; i <= n; i++) s += "line " + std::to_string(i) + "\n";
    return s;
}

// Count of non-overlapping occurrences of what in text.
inline int paged_count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        n++;
    return n;
}

// True when a program of that name is on the PATH (independent readers of our output).
inline bool paged_have_tool(const char* name)
{
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

// Runs a shell command; its standard output, and its exit status in *status.
inline std::string paged_run_tool(const std::string& cmd, int* status)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *status = pclose(p);
    return out;
}
