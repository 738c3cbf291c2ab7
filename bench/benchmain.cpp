/*
 * Wraps the benchmark library's start-up: options are read, benchmarks registered, then run with
 * either the summary reporter or the library's own. The fixed iteration count is shared state that
 * must be set before registration, since it is applied to a benchmark as it is registered.
 */
#include "benchmain.h"

#include "benchdata.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace benchmain {

namespace {

int fixedIterations = 0;

int takeFixedIterations(int *argc, char **argv)
{
    const char flag[] = "--fixed_iterations=";
    int iterations = 0;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        // The compared length leaves out the terminating zero, so this matches a prefix and the
        // value starts right after it. Other arguments move down over the gap; if the option is
        // repeated, the last one wins.
        if (std::strncmp(argv[i], flag, sizeof flag - 1) == 0)
            iterations = std::atoi(argv[i] + sizeof flag - 1);
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    return iterations;
}

// The summary goes with the console format only.
bool consoleFormat(int argc, char **argv)
{
    const char flag[] = "--benchmark_format=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, sizeof flag - 1) == 0)
            return std::strcmp(argv[i] + sizeof flag - 1, "console") == 0;
    }
    return true;
}

} // namespace

void guarded(benchmark::State &state, const std::function<void()> &body)
{
    try {
        body();
    } catch (const std::exception &e) {
        // Turns the exception into a skipped benchmark, so the remaining ones still run.
        state.SkipWithError(e.what());
    }
}

void add(const std::string &name, const Body &body)
{
    benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(name.c_str(), body);
    b->UseRealTime()->Unit(benchmark::kMillisecond);
    // Zero, also what atoi gives for text that is no number, leaves the iteration count to the
    // library.
    if (fixedIterations > 0)
        b->Iterations(fixedIterations);
}

void addPair(TSummaryReporter &summary, const std::string &name, double goal, const Body &figure,
             const Body &floor)
{
    add(name, figure);
    add(name + "/floor", floor);
    summary.addFigure({name, name + "/floor", goal});
}

int run(int argc, char **argv, TBenchData &data,
        const std::function<void(TSummaryReporter &summary)> &registerAll)
{
    // Both reads come before Initialize: the library would report our option as unrecognized, and
    // it removes its own format option from argv.
    fixedIterations = takeFixedIterations(&argc, argv);
    const bool console = consoleFormat(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("data_dir", data.root().toStdString());

    TSummaryReporter summary(isatty(STDOUT_FILENO) ? TSummaryReporter::OO_ColorTabular
                                                   : TSummaryReporter::OO_Tabular);
    registerAll(summary);
    if (console)
        benchmark::RunSpecifiedBenchmarks(&summary);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchmain
