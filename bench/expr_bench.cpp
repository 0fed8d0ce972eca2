// The expression engine on 10 million observations of two double variables:
// generate y = 2*x + z/3 - 1 and count if x > 0.5 & z < 0.2, evaluated over
// blocks of observations, observation by observation, and by a hand-written
// C++ loop over the same arrays. The engine's counters give the seconds per
// run and the ratio to the hand loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/base/tokenizer.h"

namespace {

// Fills two columns with uniforms, shows them to the expression engine through a table of
// callbacks, and times compiled expressions against plain loops. Each benchmark calls compile
// first, which also runs setup; the hand loops read the same vectors directly and so depend on
// that order. The engine is then run over blocks or one observation at a time, with the clock read
// inside each iteration. report turns the summed times into counters. The generate benchmarks and
// hand_generate share y as their output and overwrite each other's results.
constexpr int64_t N = 10'000'000;
constexpr int64_t CHUNK = 1 << 16;  // observations per expr_eval_block call of count

// Column store of the two variables (x is variable 1, z variable 2) and the result.
struct bench_data {
    std::vector<double> x, z, y;
    bool ready = false;
};
bench_data g_data;

const char* const NAMES[] = {"x", "z"};
int d_count() { return 2; }
const char* d_name(int v) { return NAMES[v - 1]; }
int d_type(int) { return 255; }
int64_t d_nobs() { return N; }
// Observations and variables are numbered from 1, the vectors from 0. Any v other than 1 reads z.
double d_num(int64_t obs, int v) { return (v == 1 ? g_data.x : g_data.z)[obs - 1]; }
// Both columns are numeric, so a string read yields an empty string.
void d_str(int64_t, int, char* buf) { buf[0] = '\0'; }
// Copies a run of one column in a single step: first = 65537 starts at index 65536. The caller
// must keep first + count - 1 within N, as nothing is checked here.
void d_num_block(int64_t first, int count, int v, double* out)
{
    memcpy(out, &(v == 1 ? g_data.x : g_data.z)[first - 1], sizeof(double) * (size_t)count);
}
// The entries are matched by position, so their order must follow the fields of expr_cells.
const expr_cells CELLS = {d_count, d_name, d_type, d_nobs, d_num, d_str, d_num_block};

void setup()
{
    if (g_data.ready) return;
    g_data.x.resize(N);
    g_data.z.resize(N);
    g_data.y.assign(N, 0.0);
    // The seed must not be zero, since xorshift would then yield only zeros. x and z take
    // alternate draws from the one stream, the same on every run.
    uint64_t s = 88172645463325252ULL;
    for (int64_t i = 0; i < N; i++) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        // The shift keeps the top 53 bits, which a double holds exactly; scaling by 2^-53 gives a
        // value from 0 to just below 1.
        g_data.x[i] = (double)(s >> 11) * 0x1p-53;
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        g_data.z[i] = (double)(s >> 11) * 0x1p-53;
    }
    g_data.ready = true;
    g_expr.cells = &CELLS;
}

void compile(compiled_expr* e, const char* text)
{
    // Comes before expr_compile so that the engine has its cell table when it meets the names x
    // and z.
    setup();
    expr_reset_all(nullptr);
    tok_state ts;
    tok_begin(&ts, text);
    if (expr_compile(e, &ts, EXPR_KIND_NUM, 0, 0, nullptr, 0) != 0) abort();
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double hand_generate()
{
    const double* x = g_data.x.data();
    const double* z = g_data.z.data();
    double* y = g_data.y.data();
    for (int64_t i = 0; i < N; i++) y[i] = 2 * x[i] + z[i] / 3 - 1;
    // Returning one element gives best_of_three a result to keep alive.
    return y[N / 2];
}

int64_t hand_count()
{
    const double* x = g_data.x.data();
    const double* z = g_data.z.data();
    int64_t c = 0;
    // The single & evaluates both comparisons and adds 0 or 1 without a short-circuit branch.
    // About 0.5 * 0.2 of the rows, some 1,000,000, should match.
    for (int64_t i = 0; i < N; i++) c += (x[i] > 0.5) & (z[i] < 0.2);
    return c;
}

// The fastest of three runs of the hand loop, the yardstick of the ratios.
template <typename F>
double best_of_three(F f)
{
    double best = 1e9;
    for (int r = 0; r < 3; r++) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(f());
        double t = seconds_since(t0);
        if (t < best) best = t;
    }
    return best;
}

void report(benchmark::State& state, double total, double hand)
{
    // total covers all iterations, hand a single run, so the mean is taken before the ratio; a
    // ratio of 2 means twice the hand loop's time.
    double per_run = total / (double)state.iterations();
    state.counters["seconds"] = per_run;
    state.counters["hand_seconds"] = hand;
    state.counters["ratio_to_hand"] = per_run / hand;
}

void BM_generate_blocks(benchmark::State& state)
{
    static compiled_expr e;
    compile(&e, "2*x + z/3 - 1");
    double hand = best_of_three(hand_generate);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        expr_eval_block(nullptr, &e, 1, N, g_data.y.data());
        total += seconds_since(t0);
        benchmark::DoNotOptimize(g_data.y[N - 1]);
    }
    report(state, total, hand);
}

void BM_count_blocks(benchmark::State& state)
{
    static compiled_expr e;
    compile(&e, "x > 0.5 & z < 0.2");
    // Static because 65,536 doubles take 512 KiB, a lot for a stack.
    static double buf[CHUNK];
    double hand = best_of_three(hand_count);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int64_t count = 0;
        for (int64_t first = 1; first <= N; first += CHUNK) {
            // The last block is shorter: 152 full blocks cover 9,961,472 observations and the
            // 153rd holds the other 38,528.
            int64_t n = N - first + 1 < CHUNK ? N - first + 1 : CHUNK;
            expr_eval_block(nullptr, &e, first, n, buf);
            for (int64_t i = 0; i < n; i++) count += buf[i] != 0;
        }
        total += seconds_since(t0);
        benchmark::DoNotOptimize(count);
        state.counters["count"] = (double)count;
    }
    report(state, total, hand);
}

void BM_generate_per_observation(benchmark::State& state)
{
    static compiled_expr e;
    compile(&e, "2*x + z/3 - 1");
    double hand = best_of_three(hand_generate);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double* y = g_data.y.data();
        // The engine is entered once per observation, so its cost per call is included, unlike the
        // single call in BM_generate_blocks.
        for (int64_t obs = 1; obs <= N; obs++) y[obs - 1] = expr_eval(nullptr, &e, obs);
        total += seconds_since(t0);
        benchmark::DoNotOptimize(y[N - 1]);
    }
    report(state, total, hand);
}

void BM_count_per_observation(benchmark::State& state)
{
    static compiled_expr e;
    compile(&e, "x > 0.5 & z < 0.2");
    double hand = best_of_three(hand_count);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int64_t count = 0;
        for (int64_t obs = 1; obs <= N; obs++) count += expr_eval(nullptr, &e, obs) != 0;
        total += seconds_since(t0);
        benchmark::DoNotOptimize(count);
    }
    report(state, total, hand);
}

// With fixed iteration counts the library makes no trial runs to choose one, which would repeat
// the compile and the three hand loops each time.
BENCHMARK(BM_generate_blocks)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_count_blocks)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_generate_per_observation)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_count_per_observation)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
