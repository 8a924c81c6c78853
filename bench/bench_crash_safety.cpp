// Every writing command of brevane-cli killed (SIGKILL) at many points of its run on
// 100,000 rows, each kill checked as the crash-safety test checks it on a few
// thousand: the database undamaged, holding what it held before or the whole result;
// an export's final name holding only the whole file; the next start working.
// Reports per command the kill points tried, how many came while it ran, and what
// they left; a fault fails the benchmark with its description.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include "CrashScenarios.h"
#include "TestSupport.h"

namespace {

using CrashScenarios::Command;

void BM_killedAtManyPoints(benchmark::State& state) {
    const auto command = static_cast<Command>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    state.SetLabel(CrashScenarios::commandName(command).toStdString());
    for (auto _ : state) {
        TempHome home;
        const CrashScenarios::Report report =
            CrashScenarios::killAtManyPoints(command, home.path(), rows);
        state.counters["kill_points"] = report.points;
        state.counters["killed_midway"] = report.killedMidway;
        state.counters["left_before"] = report.leftBefore;
        state.counters["left_complete"] = report.leftAfter;
        state.counters["faults"] = static_cast<double>(report.faults.size());
        if (!report.faults.isEmpty()) {
            state.SkipWithError(qPrintable(report.faults.join(QStringLiteral("; "))));
        }
    }
}

}  // namespace

BENCHMARK(BM_killedAtManyPoints)
    ->ArgsProduct({{static_cast<int>(Command::Init), static_cast<int>(Command::ExportPersonnel),
                    static_cast<int>(Command::ImportPersonnel), static_cast<int>(Command::Merge),
                    static_cast<int>(Command::ImportQuestionnaire),
                    static_cast<int>(Command::ImportCriteria), static_cast<int>(Command::Migrate)},
                   {100'000}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // One line per kill is the test's log; here the counters say it.
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false\ndefault.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
