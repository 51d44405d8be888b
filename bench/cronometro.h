#pragma once
// What every benchmark measures with: the time a piece of work takes, and the
// median of several runs.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace cronometro {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double seconds(const std::function<void()>& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace cronometro
