// How long the query calculator and the chart take with a whole formation loaded:
// "CALCULATE" and a chart with every selection at its heading entry, the
// calculator's opening and cascade, and the sqlite3 shell doing comparable work on
// the same file, for a ratio that a noisy machine does not spoil.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "UsersTableGenerator.h"

namespace {

struct Loaded {
    std::unique_ptr<CommonProvider> provider;
    QString file;
};

// One database per size, made on first use and loaded as the data page loads it.
Loaded& loaded(int soldiers) {
    static QTemporaryDir home;
    static std::map<int, Loaded> all;
    Loaded& slot = all[soldiers];
    if (!slot.provider) {
        qputenv("HOME", QFile::encodeName(home.path()));
        slot.provider = std::make_unique<CommonProvider>();
        slot.file = home.path() + QStringLiteral("/users-%1.db").arg(soldiers);
        CommonProvider& p = *slot.provider;
        const DatabaseStart start = startDatabase(p, slot.file);
        if (!start.ok || !generateUsers(p, soldiers) || !p.getuserdata(0, true) ||
            !p.getscorevalue()) {
            qFatal("cannot build the benchmark database: %s", qPrintable(p.lastError()));
        }
    }
    return slot;
}

CommonProvider& provider(const benchmark::State& state) {
    return *loaded(static_cast<int>(state.range(0))).provider;
}

void atHeadings(CommonProvider& p) {
    p.caldatareset();
}

// "CALCULATE" with every selection at its heading entry: every soldier, his review
// band, handed to the data page.
void BM_calculate_all(benchmark::State& state) {
    CommonProvider& p = provider(state);
    p.startquerycalculator();
    for (auto _ : state) {
        atHeadings(p);
        p.getbnfilter(false);
        benchmark::DoNotOptimize(p.finalUserList);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// "CALCULATE" with only a category chosen: every soldier labelled again first.
void BM_calculate_category(benchmark::State& state) {
    CommonProvider& p = provider(state);
    p.startquerycalculator();
    for (auto _ : state) {
        atHeadings(p);
        p.selectedCriteriaFilter = QStringLiteral("SEVERE STRESS");
        p.getbnfilter(false);
        benchmark::DoNotOptimize(p.finalUserList);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A chart of one battalion (a tenth of the soldiers) with every selection at its
// heading entry, choice lists rebuilt: what choosing "BN" does.
void BM_getgraph_full(benchmark::State& state) {
    CommonProvider& p = provider(state);
    p.chartBn = QStringLiteral("1 BN");
    for (auto _ : state) {
        atHeadings(p);
        p.getgraph(true);
        benchmark::DoNotOptimize(p.chartData);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The calculator's opening: selections reset, category rows read, every choice
// list built from all soldiers.
void BM_calculator_opening(benchmark::State& state) {
    CommonProvider& p = provider(state);
    for (auto _ : state) {
        p.startquerycalculator();
        benchmark::DoNotOptimize(p.userCategoryList);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The sqlite3 shell on the same file, its output thrown away.
void runShell(benchmark::State& state, const QString& sql) {
    const QString file = loaded(static_cast<int>(state.range(0))).file;
    for (auto _ : state) {
        QProcess shell;
        shell.setStandardOutputFile(QProcess::nullDevice());
        shell.start(QStringLiteral("sqlite3"), {file, sql});
        if (!shell.waitForFinished(60'000) || shell.exitCode() != 0) {
            state.SkipWithError("sqlite3 failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every soldier's id with his review band: what "CALCULATE" at the headings gives.
void BM_sqlite3_calculate_all(benchmark::State& state) {
    runShell(state, QStringLiteral(
                        "SELECT id, CASE WHEN CAST(jcoreview AS REAL) BETWEEN 40 AND 50 THEN 'N' "
                        "WHEN CAST(jcoreview AS REAL) BETWEEN 30 AND 40 THEN 'MI' "
                        "WHEN CAST(jcoreview AS REAL) BETWEEN 20 AND 30 THEN 'MO' "
                        "WHEN CAST(jcoreview AS REAL) BETWEEN 10 AND 20 THEN 'S' "
                        "WHEN CAST(jcoreview AS REAL) BETWEEN 0 AND 10 THEN 'E' "
                        "ELSE 'PENDING' END FROM Users;"));
}

// The chart's counts of one battalion, classified in SQL with the default rows.
void BM_sqlite3_chart(benchmark::State& state) {
    runShell(state, QStringLiteral(
                        "SELECT CASE WHEN ExamStatus = '0' AND IFNULL(score, '') IN ('', '0', "
                        "'null') THEN 'NOT GIVEN' WHEN ExamStatus = '2' AND IFNULL(score, '') IN "
                        "('', '0', 'null') THEN 'LEFT' WHEN CAST(score AS REAL) >= 34 THEN 'E' "
                        "WHEN CAST(score AS REAL) >= 26 THEN 'S' WHEN CAST(score AS REAL) >= 19 "
                        "THEN 'MO' WHEN CAST(score AS REAL) >= 15 THEN 'MI' ELSE 'N' END AS c, "
                        "COUNT(*) FROM Users WHERE bn = '1 BN' GROUP BY c; "
                        "SELECT CASE WHEN CAST(jcoreview AS REAL) BETWEEN 40 AND 50 THEN 'N' "
                        "WHEN CAST(jcoreview AS REAL) BETWEEN 0 AND 40 THEN 'other' "
                        "ELSE 'PENDING' END AS b, COUNT(*) FROM Users WHERE bn = '1 BN' "
                        "GROUP BY b;"));
}

}  // namespace

BENCHMARK(BM_calculate_all)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite3_calculate_all)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculate_category)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_getgraph_full)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite3_chart)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_calculator_opening)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The console lines of the operations would only slow the loop down.
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
