// The workers of the element loops: started at the first loop that wants
// them and kept waiting for the next one, so that a loop costs a wake-up
// rather than a thread start. The interpreter thread takes chunks too and
// waits only for the workers inside a loop, never for one the system has
// not yet run, so a busy machine slows a loop by a chunk at most.
#include "vima/vm/vm_parts.h"
#include "platform/sysinfo.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// One loop open to the workers.
struct parts_round {
    const vm_parts_job* job;       // the loop
    std::atomic<int64_t> next{0};  // the first unit not yet taken
    std::atomic<bool> stop{false}; // a poll stopped the loop
};

// Made once and never freed: workers may still wait on it at exit.
struct parts_pool {
    std::mutex mu;                 // guards the fields below
    std::condition_variable wake;  // a round was posted
    std::condition_variable left;  // a worker left a round
    parts_round* round = nullptr;  // the round open to workers, or none
    uint64_t gen = 0;              // rounds posted so far
    int inside = 0;                // workers inside the open round
    int workers = 0;               // workers started
};
parts_pool* g_parts = nullptr;

// Takes chunks until none is left or the loop is stopped; part 0 (this
// thread) polls before each.
void take_chunks(parts_round* r, int part)
{
    const vm_parts_job& j = *r->job;
    for (;;) {
        if (r->stop.load(std::memory_order_relaxed)) return;
        const int64_t k = r->next.fetch_add(j.chunk, std::memory_order_relaxed);
        if (k >= j.n) return;
        const int64_t end = std::min(j.n, k + j.chunk);
        if (part == 0 && j.poll(j.ctx, k, end)) {
            r->stop.store(true, std::memory_order_relaxed);
            return;
        }
        j.body(j.ctx, k, end);
    }
}

void parts_worker(int part)
{
    parts_pool& p = *g_parts;
    uint64_t seen = 0;
    for (;;) {
        parts_round* r;
        {
            std::unique_lock<std::mutex> lock(p.mu);
            p.wake.wait(lock, [&] { return p.round && p.gen != seen; });
            seen = p.gen;
            r = p.round;
            if (part >= r->job->parts) continue;  // a smaller loop: this worker sits it out
            p.inside++;
        }
        take_chunks(r, part);
        {
            std::lock_guard<std::mutex> lock(p.mu);
            p.inside--;
        }
        p.left.notify_all();
    }
}

// Starts workers up to parts - 1; the parts available.
int parts_start(int parts)
{
    if (!g_parts) g_parts = new (std::nothrow) parts_pool;
    if (!g_parts) return 1;
    while (g_parts->workers < parts - 1) {
        const int k = g_parts->workers + 1;
        try {
            std::thread(parts_worker, k).detach();
        } catch (const std::system_error&) {
            break;
        }
        g_parts->workers = k;
    }
    return std::min(parts, g_parts->workers + 1);
}

}  // namespace

int vm_parts_for(int64_t n)
{
    static const int hw = plat_usable_processor_count();
    const int64_t by_size = n / VM_PARTS_MIN;
    return (int)std::max<int64_t>(1, std::min<int64_t>({(int64_t)VM_PARTS_MAX, hw, by_size}));
}

bool vm_parts_run_job(const vm_parts_job& job)
{
    const int parts = job.parts > 1 ? parts_start(job.parts) : 1;
    if (parts <= 1) {
        for (int64_t k = 0; k < job.n; k += job.chunk) {
            const int64_t end = std::min(job.n, k + job.chunk);
            if (job.poll(job.ctx, k, end)) return true;
            job.body(job.ctx, k, end);
        }
        return false;
    }
    // The first chunk is this thread's, polled for before the workers wake.
    const int64_t first = std::min(job.n, job.chunk);
    if (job.poll(job.ctx, 0, first)) return true;
    vm_parts_job mine = job;
    mine.parts = parts;
    parts_round r;
    r.job = &mine;
    r.next.store(first, std::memory_order_relaxed);
    parts_pool& p = *g_parts;
    {
        std::lock_guard<std::mutex> lock(p.mu);
        p.round = &r;
        p.gen++;
    }
    p.wake.notify_all();
    job.body(job.ctx, 0, first);
    take_chunks(&r, 0);
    std::unique_lock<std::mutex> lock(p.mu);
    p.round = nullptr;  // workers not yet inside stay out
    p.left.wait(lock, [&] { return p.inside == 0; });
    return r.stop.load(std::memory_order_relaxed);
}
