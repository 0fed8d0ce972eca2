// Runs one job over several parts of a piece of work at once.
#pragma once

#include <thread>
#include <vector>

// Runs job(i) for i from 0 to n - 1: part 0 on this thread, the others on
// threads of their own, and returns when every part is done. A part whose
// thread cannot be started is run here after part 0, so the work is always
// done whole.
template <typename F>
void run_parts(int n, F job)
{
    std::vector<std::thread> th;
    std::vector<int> mine;
    for (int i = 1; i < n; i++) {
        try {
            th.emplace_back(job, i);
        } catch (...) {
            mine.push_back(i);
        }
    }
    job(0);
    for (int i : mine) job(i);
    for (std::thread& t : th) t.join();
}
