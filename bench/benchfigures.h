// What the benchmarks share: the median of a run's times, and a list of sizes from the command line.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "1000,10000" as its numbers.
inline std::vector<int> numbers(const char* text) {
    std::vector<int> out;
    for (const char* p = text; *p;) {
        out.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (!p) break;
        ++p;
    }
    return out;
}
