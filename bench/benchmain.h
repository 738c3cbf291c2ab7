#pragma once

#include "summaryreporter.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

class TBenchData;

// What every benchmark program of ours shares: registering figures beside
// their floors, the --fixed_iterations option and the run with the summary.
namespace benchmain {

using Body = std::function<void(benchmark::State &)>;

// Runs `body`; a failure ends the benchmark with its message.
void guarded(benchmark::State &state, const std::function<void()> &body);

// Registers a benchmark timed in real time, in milliseconds.
void add(const std::string &name, const Body &body);

// Registers a figure and its floor "<name>/floor", and puts the pair in the
// summary with the largest ratio allowed (`goal`, 0 for none).
void addPair(TSummaryReporter &summary, const std::string &name, double goal, const Body &figure,
             const Body &floor);

// Takes our own options out of argv, runs the benchmarks that `registerAll`
// registers on `data`, and prints the summary after the console report.
// --fixed_iterations=N runs every benchmark exactly N times, so that two
// runs under strace differ by a known number of operations.
int run(int argc, char **argv, TBenchData &data,
        const std::function<void(TSummaryReporter &summary)> &registerAll);

} // namespace benchmain
