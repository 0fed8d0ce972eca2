// Element loops over large arrays on a few threads at once. The work is cut
// into chunks that the threads take in turn, so a thread the system keeps
// waiting holds up no more than its chunk; this thread alone polls for
// Break, before each chunk it takes, and a Break stops the other threads at
// their next chunk. Every element is computed by the same routine whichever
// thread takes it, so the results are those of one loop. The routine must
// touch no shared state: it reads its inputs and writes its own elements.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include "kernel/base/run_parts.h"

enum {
    VM_PARTS_MAX = 4,        // threads of one loop at most, this one included
    VM_PARTS_MIN = 1 << 16,  // elements a thread takes at least
    VM_PARTS_CHUNK = 1 << 15 // elements of a chunk (a few hundred kilobytes)
};

// The threads for a loop over n elements: 1 below 2 * VM_PARTS_MIN.
inline int vm_parts_for(int64_t n)
{
    static const int hw = (int)std::max(1u, std::thread::hardware_concurrency());
    const int64_t by_size = n / VM_PARTS_MIN;
    return (int)std::max<int64_t>(1, std::min<int64_t>({(int64_t)VM_PARTS_MAX, hw, by_size}));
}

// Runs body(from, to) over the units [0, n) in chunks of chunk units on
// parts threads; poll(from, to) runs on this thread before each chunk it
// takes and returns true to stop. True when a poll stopped the loop (the
// elements are then only partly written).
template <typename Poll, typename Body>
bool vm_parts_run(int64_t n, int64_t chunk, int parts, Poll poll, Body body)
{
    if (chunk < 1) chunk = 1;
    if (parts <= 1) {
        for (int64_t k = 0; k < n; k += chunk) {
            const int64_t end = std::min(n, k + chunk);
            if (poll(k, end)) return true;
            body(k, end);
        }
        return false;
    }
    // The first chunk is this thread's, polled for before any thread starts.
    const int64_t first = std::min(n, chunk);
    if (poll(0, first)) return true;
    std::atomic<int64_t> next{first};
    std::atomic<bool> stop{false};
    bool broke = false;
    run_parts(parts, [&](int part) {
        if (part == 0) body(0, first);
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const int64_t k = next.fetch_add(chunk, std::memory_order_relaxed);
            if (k >= n) return;
            const int64_t end = std::min(n, k + chunk);
            if (part == 0 && poll(k, end)) {
                broke = true;
                stop.store(true, std::memory_order_relaxed);
                return;
            }
            body(k, end);
        }
    });
    return broke;
}
