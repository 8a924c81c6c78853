#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace benchmark {
class State;
}

class CommonProvider;

// Generated databases shared by the benchmark programs, and the sqlite3 shell that
// every figure is compared with.
//
// A database is made on first use and kept: in $BREVANE_BENCH_DIR when that is set
// (so repeated runs skip the generation; a million soldiers take minutes), else in a
// temporary folder removed at the end of the run.
namespace BenchDatabases {

// The numbers of soldiers to measure with: $BREVANE_BENCH_SIZES, a comma-separated
// list, or 10,000 and 100,000.
QList<int> sizes();

// The file of `soldiers` generated soldiers, `examinedPercent` of them examined.
QString path(int soldiers, int examinedPercent = 70);

// Opens `file` the way the program opens its database, then switches the memory
// map off: the figures must hold for a connection that reads through plain file
// reads. Stops the run when the file cannot be opened.
void open(CommonProvider& provider, const QString& file);

// The columns that a load of all soldiers reads, as the shell selects them.
QString selectAllSoldiers();
// The lines of `brevane-cli list`, with both labels computed in SQL.
QString listWithLabels();

// What one run of a program took, in seconds: wall time, and the processor time
// (user and system) the program used. Negative wall time when it failed.
struct Run {
    double wall = -1.0;
    double cpu = 0.0;
};

// Runs the sqlite3 shell on `file` with `sql`, its output thrown away.
Run runShell(const QString& file, const QString& sql);
// Runs a program with its output thrown away.
Run runProgram(const QString& program, const QStringList& arguments);

// Measures `ours` beside `shell` round by round: in each round the shell runs first,
// then ours, so that both meet the same load of a shared machine. The round's time
// is ours; the counters are the medians of the shell's time ("shell_ms"), of the
// rounds' ratios of wall time ("ratio", ours over the shell's) and of processor time
// ("cpu_ratio").
void besideShell(benchmark::State& state, const std::function<Run()>& shell,
                 const std::function<void()>& ours);

}  // namespace BenchDatabases
