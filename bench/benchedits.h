#pragma once

class QByteArray;
class TBenchData;
class TSummaryReporter;

namespace vantorel {
class MainWindow;
}

// Edits of the level list in the editor window, each beside the core work
// it needs, at 1,000, 10,000 and 100,000 rows.
void registerEditBenchmarks(TSummaryReporter &summary, TBenchData &data);

// Shows `window` as the program starts it in the game folder `dir`, with
// settings of its own under the benchmark's data: the folder's level files
// in the browser and the first game mode's level list.
void showWindowIn(vantorel::MainWindow &window, const QByteArray &dir, const TBenchData &data);
