#pragma once
// Summaries of measured samples.
#include <optional>
#include <vector>

// Nearest-rank percentile (0 < p <= 100); empty for no samples.
std::optional<double> Percentile(std::vector<double> samples, double p);

std::optional<double> Mean(const std::vector<double>& samples);
