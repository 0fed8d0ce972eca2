// Element loops over large arrays on a few threads at once. The work is cut
// into chunks that the threads take in turn, so a thread the system keeps
// waiting holds up no more than its chunk; this thread alone polls for
// Break, before each chunk it takes, and a Break stops the other threads at
// their next chunk. Every element is computed by the same routine whichever
// thread takes it, so the results are those of one loop. The routine must
// touch no shared state: it reads its inputs and writes its own elements.
#pragma once

#include <cstdint>

enum {
    VM_PARTS_MAX = 4,         // threads of one loop at most, this one included
    VM_PARTS_MIN = 1 << 16,   // elements a thread takes at least
    VM_PARTS_CHUNK = 1 << 15  // elements of a chunk (a few hundred kilobytes)
};

// The threads for a loop over n elements: 1 below 2 * VM_PARTS_MIN.
int vm_parts_for(int64_t n);

// One loop as the workers see it: body(ctx, from, to) over [0, n) in chunks.
struct vm_parts_job {
    void (*body)(void* ctx, int64_t from, int64_t to);  // the loop over a chunk
    bool (*poll)(void* ctx, int64_t from, int64_t to);  // this thread's poll; true stops
    void* ctx;                                          // the caller's closure
    int64_t n;                                          // units of the loop
    int64_t chunk;                                      // units of a chunk
    int parts;                                          // threads that may take part
};

// Runs job on this thread and up to job.parts - 1 workers; true when a poll
// stopped it (the elements are then only partly written). Workers that have
// not joined when this thread runs out of chunks are not waited for.
bool vm_parts_run_job(const vm_parts_job& job);

// Runs body(from, to) over the units [0, n) in chunks of chunk units on
// parts threads; poll(from, to) runs on this thread before each chunk it
// takes and returns true to stop. True when a poll stopped the loop.
template <typename Poll, typename Body>
bool vm_parts_run(int64_t n, int64_t chunk, int parts, Poll poll, Body body)
{
    struct closure {
        Poll* poll;
        Body* body;
    } c = {&poll, &body};
    vm_parts_job job;
    job.body = [](void* ctx, int64_t from, int64_t to) { (*((closure*)ctx)->body)(from, to); };
    job.poll = [](void* ctx, int64_t from, int64_t to) {
        return (bool)(*((closure*)ctx)->poll)(from, to);
    };
    job.ctx = &c;
    job.n = n;
    job.chunk = chunk < 1 ? 1 : chunk;
    job.parts = parts;
    return vm_parts_run_job(job);
}
