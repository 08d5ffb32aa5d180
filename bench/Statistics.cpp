/*
 * Reduces a list of samples to one percentile or to the mean.
 */
#include "bench/Statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

std::optional<double> Percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return std::nullopt;
    // For 10 samples and p = 95, 9.5 rounds up to rank 10, index 9. The clamp keeps a rank of 0
    // from wrapping below index 0.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(samples.size())));
    const std::size_t index = std::clamp<std::size_t>(rank, 1, samples.size()) - 1;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
    return samples[index];
}

std::optional<double> Mean(const std::vector<double>& samples)
{
    if (samples.empty())
        return std::nullopt;
    return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}
