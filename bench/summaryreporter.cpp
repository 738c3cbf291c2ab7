/*
 * Prints the usual console report while collecting each run's time and counters, then closes with
 * up to three tables that compare the collected numbers. ReportRuns fills maps keyed by benchmark
 * name, individual repetitions apart from the library's median aggregates, and Finalize reads them
 * back through secondsOf and counterOf. The figures, steps and footprints refer to benchmarks by
 * name alone, so they can be added in any order but must be in place before Finalize. An entry
 * whose benchmarks did not all deliver is left out of its table.
 */
#include "summaryreporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

// The multiplier is the number of time units in a second, so 2,500,000 ns divided by 1e9 gives
// 0.0025 s. Benchmarks that report in different units become comparable this way.
double secondsPerIteration(const benchmark::BenchmarkReporter::Run &run)
{
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// Takes a copy, so sorting leaves the caller's list in run order. Needs at least one value, which
// holds for the stored lists because each is created by its first push_back. An even count
// averages the middle two: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The pattern must consume exactly one double. Text beyond 63 characters is cut off.
std::string format(const char *pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Below 10 ms three decimals are kept: 0.0025 s reads "2.500 ms", 0.25 s reads "250.0 ms".
std::string milliseconds(double seconds)
{
    return format(seconds < 0.01 ? "%.3f ms" : "%.1f ms", seconds * 1e3);
}

std::string megabytes(double bytes)
{
    return format("%.1f MB", bytes / 1e6);
}

// Text that fills or exceeds its column still gets one space, so it never runs into the next one;
// the rest of that row then shifts right.
std::string padded(const std::string &text, size_t width)
{
    return text.size() >= width ? text + ' ' : text + std::string(width - text.size(), ' ');
}

} // namespace

TSummaryReporter::TSummaryReporter(OutputOptions options)
    : ConsoleReporter(options)
{
}

void TSummaryReporter::addFigure(const Figure &figure)
{
    m_figures.push_back(figure);
}

void TSummaryReporter::addStep(const Step &step)
{
    m_steps.push_back(step);
}

void TSummaryReporter::addFootprint(const Footprint &footprint)
{
    m_footprints.push_back(footprint);
}

void TSummaryReporter::ReportRuns(const std::vector<Run> &reports)
{
    ConsoleReporter::ReportRuns(reports);
    for (const Run &run : reports) {
        // A failed run leaves no entry, so a name with only failed runs counts as not run.
        if (run.error_occurred)
            continue;
        // The name as registered, without the "/real_time" and
        // "/iterations:N" that the report adds.
        const std::string name = run.run_name.function_name;
        // Repetitions are appended, since they may arrive one by one or together. Of the
        // aggregates only the median is kept; mean, deviation and the like are ignored.
        if (run.run_type == Run::RT_Iteration) {
            m_iterationSeconds[name].push_back(secondsPerIteration(run));
            for (const auto &[counter, value] : run.counters)
                m_iterationCounters[name][counter].push_back(value);
        } else if (run.aggregate_name == "median") {
            m_medianSeconds[name] = secondsPerIteration(run);
            for (const auto &[counter, value] : run.counters)
                m_medianCounters[name][counter] = value;
        }
    }
}

// The library's median wins over one computed here from the repetitions. On false, *seconds is
// left unset.
bool TSummaryReporter::secondsOf(const std::string &name, double *seconds) const
{
    // With --benchmark_report_aggregates_only only the aggregates arrive.
    if (const auto it = m_medianSeconds.find(name); it != m_medianSeconds.end()) {
        *seconds = it->second;
        return true;
    }
    if (const auto it = m_iterationSeconds.find(name); it != m_iterationSeconds.end()) {
        *seconds = median(it->second);
        return true;
    }
    return false;
}

bool TSummaryReporter::counterOf(const std::string &name, const std::string &counter,
                                 double *value) const
{
    // As secondsOf: the aggregate when only the aggregates arrive.
    if (const auto run = m_medianCounters.find(name); run != m_medianCounters.end()) {
        if (const auto it = run->second.find(counter); it != run->second.end()) {
            *value = it->second;
            return true;
        }
    }
    // Also reached when the median aggregate exists but lacks this counter.
    if (const auto run = m_iterationCounters.find(name); run != m_iterationCounters.end()) {
        if (const auto it = run->second.find(counter); it != run->second.end()) {
            *value = median(it->second);
            return true;
        }
    }
    return false;
}

void TSummaryReporter::Finalize()
{
    std::ostream &out = GetOutputStream();
    printFigures(out);
    printSteps(out);
    printFootprints(out);
    ConsoleReporter::Finalize();
}

void TSummaryReporter::printFigures(std::ostream &out) const
{
    bool header = false;
    for (const Figure &figure : m_figures) {
        double time, floor;
        // The second lookup is skipped when the first fails, so neither value may be read before
        // this check.
        if (!secondsOf(figure.name, &time) || !secondsOf(figure.floorName, &floor))
            continue;
        // Written with the first complete row, so a filtered run prints no empty table.
        if (!header) {
            out << "\nEach figure beside its floor (median real time per operation)\n"
                << padded("figure", 36) << padded("time", 12) << padded("floor", 12)
                << padded("x_floor", 9) << "goal\n";
            header = true;
        }
        const double ratio = time / floor;
        out << padded(figure.name, 36) << padded(milliseconds(time), 12)
            << padded(milliseconds(floor), 12) << padded(format("%.2fx", ratio), 9);
        // The unrounded ratio is judged: 2.004 against a goal of 2 prints "2.00x" and still counts
        // as missed.
        if (figure.goal > 0)
            out << format("<= %.1fx", figure.goal) << (ratio <= figure.goal ? "  met" : "  MISSED");
        out << '\n';
    }
}

void TSummaryReporter::printSteps(std::ostream &out) const
{
    bool header = false;
    for (const Step &step : m_steps) {
        double smaller, larger;
        if (!secondsOf(step.smallerName, &smaller) || !secondsOf(step.largerName, &larger))
            continue;
        if (!header) {
            out << "\nGrowth with size (linear: time grows as the size does)\n"
                << padded("step", 36) << padded("size", 9) << padded("time", 9) << "goal\n";
            header = true;
        }
        // With 2 ms and 24 ms the ratio is 12, met by a goal of 12. The size ratio is only printed
        // and plays no part in the verdict.
        const double ratio = larger / smaller;
        out << padded(step.label, 36) << padded(format("%.0fx", step.sizeRatio), 9)
            << padded(format("%.1fx", ratio), 9) << format("<= %.0fx", step.goal)
            << (ratio <= step.goal ? "  met" : "  MISSED") << '\n';
    }
}

void TSummaryReporter::printFootprints(std::ostream &out) const
{
    bool header = false;
    for (const Footprint &footprint : m_footprints) {
        double peak, heap, held, data, baselinePeak, baselineHeap, baselineHeld;
        // One missing counter drops the whole footprint. The baseline needs no "data", as ratios
        // use the figure's own.
        if (!counterOf(footprint.name, "peak", &peak) || !counterOf(footprint.name, "heap", &heap)
            || !counterOf(footprint.name, "held", &held) || !counterOf(footprint.name, "data", &data)
            || !counterOf(footprint.baselineName, "peak", &baselinePeak)
            || !counterOf(footprint.baselineName, "heap", &baselineHeap)
            || !counterOf(footprint.baselineName, "held", &baselineHeld)) {
            continue;
        }
        // The goal against the reference only when the reference ran too.
        double referencePeak = 0;
        const bool referenced = !footprint.referenceName.empty();
        const bool compared = referenced && counterOf(footprint.referenceName, "peak", &referencePeak);
        if (!header) {
            out << "\nMemory above the baseline (peak resident; heap in use and held at the end) against the data's bytes\n"
                << padded("figure", 60) << padded("peak", 10) << padded("baseline", 10)
                << padded("above", 10) << padded("data", 10) << padded("x_data", 9) << "goal\n";
            header = true;
        }
        // A peak of 150 MB over a baseline of 30 MB leaves 120 MB; for 100 MB of data that is
        // 1.20x.
        const double above = peak - baselinePeak;
        const double ratio = above / data;
        out << padded(footprint.name, 60) << padded(megabytes(peak), 10)
            << padded(megabytes(baselinePeak), 10) << padded(megabytes(above), 10)
            << padded(megabytes(data), 10) << padded(format("%.2fx", ratio), 9);
        // With a reference named, the goal is not judged against the data, even when the reference
        // did not run.
        if (footprint.goal > 0 && !referenced)
            out << format("<= %.1fx", footprint.goal) << (ratio <= footprint.goal ? "  met" : "  MISSED");
        out << '\n';
        const auto line = [&](const char *label, double value, double baseline) {
            out << padded(label, 60) << padded(megabytes(value), 10) << padded(megabytes(baseline), 10)
                << padded(megabytes(value - baseline), 10) << padded(megabytes(data), 10)
                << format("%.2fx", (value - baseline) / data) << '\n';
        };
        line("  heap in use", heap, baselineHeap);
        line("  heap held", held, baselineHeld);
        if (compared) {
            // The same baseline is taken off both peaks: 120 MB above it against a reference's 80
            // MB gives 1.50x.
            const double against = above / (referencePeak - baselinePeak);
            out << "  peak above the baseline against " << footprint.referenceName << "'s: "
                << format("%.2fx", against);
            if (footprint.goal > 0)
                out << format("  <= %.1fx", footprint.goal) << (against <= footprint.goal ? "  met" : "  MISSED");
            out << '\n';
        }
    }
}
