// Rendering throughput: 200,000 result lines of typical QMRK (tables with columns,
// styles and rules, wrapped paragraphs, plain text) printed through the print entry
// points to a text log, with the console sink discarding. Target: at least one
// million rendered lines per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/output/output.h"
#include "gui/console/console.h"

namespace {

long g_lines = 0;  // lines that reached the sink

int32_t counting_console_sink(void* data, const line_record* rec, int event)
{
    if (event == OUT_EV_LINE) g_lines++;
    return console_sink(data, rec, event);
}

// Table rows of a typical estimation table, formatted once so that the benchmark
// measures the output engine rather than number formatting.
std::vector<std::string> g_rows;

void make_rows()
{
    char buf[256];
    for (int i = 0; i < 42; i++) {
        snprintf(buf, sizeof buf,
                 "{txt}%12s {c |}{res}{ralign 11:%9.4f}{col 30}{ralign 9:%7.3f}{col 42}%s\n",
                 i & 1 ? "weight" : "mpg", 12.3456 + i, 0.123 * (i % 9), i & 2 ? "ok" : "");
        g_rows.push_back(buf);
    }
}

// One block of typical output: a rule, six table rows, a plain result line and a
// paragraph of three lines with styles and a link.
void print_block(int i)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{txt}{hline 13}{c +}{hline 39}\n");
    for (int r = 0; r < 6; r++) out_print_qmrk(g_rows[(size_t)(i * 6 + r) % g_rows.size()].c_str());
    out_msg_class = OUT_RESULT;
    out_print_text("Number of obs = 74, F(2, 71) = 66.85, Prob > F = 0.0000\n");
    out_print_qmrk("{p 4 8 2}\n");
    out_print_qmrk("{bf:Note:} the variance of the estimator is computed from the model's "
                   "residuals; see {help regress:the manual} for the formulas.  With few "
                   "observations the standard errors are not reliable.\n");
    out_print_qmrk("{p_end}\n");
}

void BM_render_result_lines(benchmark::State& state)
{
    const long want = 200000;
    if (g_rows.empty()) make_rows();
    const char* tmp = getenv("ORVEXTMP");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/render_bench.log";
    output_context* saved_cur = out_current_ctx;
    output_context* saved_main = out_main_ctx;
    output_context* ctx = out_ctx_create(0);
    ctx->sink = counting_console_sink;
    out_current_ctx = out_main_ctx = ctx;
    console_set_quiet(true);
    long total = 0;
    for (auto _ : state) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        log_text_start(ctx, 1, fd);
        g_lines = 0;
        for (int i = 0; g_lines < want; i++) print_block(i);
        out_ctx_flush(ctx);
        log_text_start(ctx, 2, fd);
        close(fd);
        total += g_lines;
    }
    state.SetItemsProcessed(total);
    state.counters["lines"] = (double)g_lines;
    unlink(path.c_str());
    console_set_quiet(false);
    out_ctx_close(ctx);
    out_current_ctx = saved_cur;
    out_main_ctx = saved_main;
}
BENCHMARK(BM_render_result_lines)->Unit(benchmark::kMillisecond);

}  // namespace
