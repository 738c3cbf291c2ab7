#pragma once

class TBenchData;
class TSummaryReporter;

// Edits of the level list in the editor window, each beside the core work
// it needs, at 1,000, 10,000 and 100,000 rows.
void registerEditBenchmarks(TSummaryReporter &summary, TBenchData &data);
