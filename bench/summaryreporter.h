#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console report, followed by a table that sets each figure beside its
// floor and checks the goals. Times are medians of the repetitions when
// there are several (--benchmark_repetitions), of real (wall-clock) time.
class TSummaryReporter : public benchmark::ConsoleReporter
{
public:
    // A figure compared with the floor measured beside it; `goal` is the
    // largest ratio allowed, 0 when there is none.
    struct Figure
    {
        std::string name;
        std::string floorName;
        double goal = 0;
    };
    // Growth from one size to the next; `goal` is the largest ratio that
    // still reads as linear.
    struct Step
    {
        std::string label;
        std::string smallerName;
        std::string largerName;
        double sizeRatio = 10;
        double goal = 0;
    };
    // The memory a figure takes above a baseline run in a process of its
    // own, against the bytes of the data it holds: both report the counters
    // "peak", "heap" (in use) and "held" (bytes), the figure also "data".
    // With a `referenceName`, the goal is instead the largest ratio of the
    // figure's peak above the baseline to the reference's.
    struct Footprint
    {
        std::string name;
        std::string baselineName;
        double goal = 0;
        std::string referenceName;
    };

    explicit TSummaryReporter(OutputOptions options);

    void addFigure(const Figure &figure);
    void addStep(const Step &step);
    void addFootprint(const Footprint &footprint);

    void ReportRuns(const std::vector<Run> &reports) override;
    void Finalize() override;

private:
    // Seconds per iteration of the named benchmark; false when it did not run.
    bool secondsOf(const std::string &name, double *seconds) const;
    // The named benchmark's counter (median of its runs); false when it did
    // not run.
    bool counterOf(const std::string &name, const std::string &counter, double *value) const;
    void printFigures(std::ostream &out) const;
    void printSteps(std::ostream &out) const;
    void printFootprints(std::ostream &out) const;

    std::vector<Figure> m_figures;
    std::vector<Step> m_steps;
    std::vector<Footprint> m_footprints;
    std::map<std::string, std::vector<double>> m_iterationSeconds;
    std::map<std::string, double> m_medianSeconds;
    std::map<std::string, std::map<std::string, std::vector<double>>> m_iterationCounters;
    std::map<std::string, std::map<std::string, double>> m_medianCounters;
};
