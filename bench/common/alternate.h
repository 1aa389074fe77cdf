// A subject timed against its baseline in one run: each iteration of the
// benchmark's loop times one call of each, in alternating order, so that
// the load of a shared machine and the state of the caches fall on both
// alike; the two are compared by their medians.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vlm::bench {

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

template <class F> double secondsOf(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Medians {
  double subject = 0;   // seconds
  double baseline = 0;  // seconds
  double ratio() const { return baseline > 0 ? subject / baseline : 0; }
};

// Runs the loop of a benchmark registered with UseManualTime: the time it
// reports is the subject's.
template <class S, class B> Medians alternate(benchmark::State& state, S&& subject, B&& baseline) {
  std::vector<double> subjectSeconds, baselineSeconds;
  bool subjectFirst = true;
  for (auto _ : state) {
    double b = subjectFirst ? 0 : secondsOf(baseline);
    double s = secondsOf(subject);
    if (subjectFirst) b = secondsOf(baseline);
    subjectFirst = !subjectFirst;
    subjectSeconds.push_back(s);
    baselineSeconds.push_back(b);
    state.SetIterationTime(s);
  }
  return Medians{median(std::move(subjectSeconds)), median(std::move(baselineSeconds))};
}

}  // namespace vlm::bench
