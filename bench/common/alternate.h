// A subject timed against its baseline in one run: each iteration of the
// benchmark's loop times one call of each, in alternating order, so that
// the load of a shared machine and the state of the caches fall on both
// alike; the two are compared by their medians (and by a low percentile).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vlm::bench {

// The q-th quantile (0 to 1) of the samples.
inline double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  auto at = v.begin() + static_cast<long>(q * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

inline double median(std::vector<double> v) { return quantile(std::move(v), 0.5); }

template <class F> double secondsOf(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The times of each iteration, in seconds.
struct Alternated {
  std::vector<double> subject;
  std::vector<double> baseline;

  static double ratio(double s, double b) { return b > 0 ? s / b : 0; }
  // The subject as a multiple of the baseline, by their medians; and by
  // their tenth percentiles, which a loaded machine's pauses touch least.
  double medianRatio() const { return ratio(median(subject), median(baseline)); }
  double lowRatio() const { return ratio(quantile(subject, 0.1), quantile(baseline, 0.1)); }
};

// Runs the loop of a benchmark registered with UseManualTime: the time it
// reports is the subject's.
template <class S, class B> Alternated alternate(benchmark::State& state, S&& subject, B&& baseline) {
  Alternated times;
  bool subjectFirst = true;
  for (auto _ : state) {
    double b = subjectFirst ? 0 : secondsOf(baseline);
    double s = secondsOf(subject);
    if (subjectFirst) b = secondsOf(baseline);
    subjectFirst = !subjectFirst;
    times.subject.push_back(s);
    times.baseline.push_back(b);
    state.SetIterationTime(s);
  }
  return times;
}

}  // namespace vlm::bench
