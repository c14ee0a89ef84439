// bench_stats.h: the figures every benchmark prints: a run's median, 99th percentile, maximum and mean,
// and the calling thread's CPU time (which leaves out the time other processes take the core).
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
    double median, p99, max, mean;
};

inline Figures figures(std::vector<double> v) {
    if (v.empty()) return {0, 0, 0, 0};
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back(),
            sum / static_cast<double>(v.size())};
}

}  // namespace bench
