// How long loading and labelling every soldier takes, beside the sqlite3 shell doing
// the same reading on the same file in the same run.
//
// Sizes: BenchDatabases::sizes() ($BREVANE_BENCH_SIZES, default "10000,100000"); a
// million soldiers is "1000000". The "shell_*" rows are the yardsticks: divide a
// row's time by the shell row of the same size.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <functional>
#include <map>

#include "BenchDatabases.h"
#include "Classification.h"
#include "CommonProvider.h"
#include "Disposal.h"
#include "Schema.h"
#include "SqliteEngine.h"
#include "UsersReader.h"

namespace {

// One open provider per database, kept for the whole run.
CommonProvider& provider(int soldiers, int examinedPercent = 70) {
    static std::map<std::pair<int, int>, std::unique_ptr<CommonProvider>> providers;
    auto& slot = providers[{soldiers, examinedPercent}];
    if (!slot) {
        slot = std::make_unique<CommonProvider>();
        BenchDatabases::open(*slot, BenchDatabases::path(soldiers, examinedPercent));
    }
    return *slot;
}

int soldiersOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

// Times a program per round: its wall time as the round's time, and the processor
// time it used as the counter "child_cpu_ms" (the benchmark's own CPU column counts
// only this process).
template <typename Start>
void timeRuns(benchmark::State& state, Start start) {
    double cpu = 0.0;
    for (auto _ : state) {
        const BenchDatabases::Run run = start();
        if (run.wall < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(run.wall);
        cpu += run.cpu;
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}

// The sqlite3 shell printing the columns that a load of all soldiers reads.
void BM_shell_select(benchmark::State& state) {
    const QString file = BenchDatabases::path(soldiersOf(state));
    timeRuns(state,
             [&] { return BenchDatabases::runShell(file, BenchDatabases::selectAllSoldiers()); });
}

// The sqlite3 shell printing the lines of `brevane-cli list`, labels computed in SQL.
void BM_shell_list(benchmark::State& state) {
    const QString file = BenchDatabases::path(soldiersOf(state));
    timeRuns(state,
             [&] { return BenchDatabases::runShell(file, BenchDatabases::listWithLabels()); });
}

// brevane-cli list, beside the shell printing the same lines.
void BM_cli_list(benchmark::State& state) {
    const QString file = BenchDatabases::path(soldiersOf(state));
    BenchDatabases::besideShell(
        state, [&] { return BenchDatabases::runShell(file, BenchDatabases::listWithLabels()); },
        [&] {
            if (BenchDatabases::runProgram(QStringLiteral(BREVANE_CLI_PATH),
                                           {QStringLiteral("list"), QStringLiteral("--db"), file})
                    .wall < 0) {
                state.SkipWithError("brevane-cli failed");
            }
        });
}

// The shell's SELECT of the columns a load of all soldiers reads, for besideShell.
std::function<BenchDatabases::Run()> shellSelect(const benchmark::State& state) {
    return [file = BenchDatabases::path(soldiersOf(state))] {
        return BenchDatabases::runShell(file, BenchDatabases::selectAllSoldiers());
    };
}

// Every soldier read and labelled, with the rank and army number lists: what the
// chart page and the roster's whole-battalion load run. The second argument is the
// share of examined soldiers, whose answer lists make most of the bytes of the table.
void BM_getuserwithoutlimit(benchmark::State& state) {
    CommonProvider& p = provider(soldiersOf(state), static_cast<int>(state.range(1)));
    BenchDatabases::besideShell(state, shellSelect(state), [&] {
        if (!p.getuserwithoutlimit()) {
            state.SkipWithError("getuserwithoutlimit failed");
        }
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The data page's opening up to its first labelled page: all soldiers for the
// filters and charts, the choice lists, the battalions, the page, its labels.
void BM_open_datapage(benchmark::State& state) {
    CommonProvider& p = provider(soldiersOf(state));
    BenchDatabases::besideShell(state, shellSelect(state), [&] {
        p.pageIndex = 0;
        if (!p.getuserdata(0, true) || !p.getscorevalue()) {
            state.SkipWithError("loading failed");
        }
        p.getalluser();
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every soldier read with the whole table as one page (getuserdata unpaged): no
// screen asks for it any more (the army-number screen reads only its battalion's
// numbers); kept as the bound of a load that copies every record.
void BM_getuserdata_all(benchmark::State& state) {
    CommonProvider& p = provider(soldiersOf(state));
    for (auto _ : state) {
        if (!p.getuserdata(0, false)) {
            state.SkipWithError("getuserdata failed");
        }
        benchmark::DoNotOptimize(p.userCategoryList);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_readUsers(benchmark::State& state) {
    CommonProvider& p = provider(soldiersOf(state));
    for (auto _ : state) {
        UserList users = readUsers(*p.database, AnswerLists::Skip);
        benchmark::DoNotOptimize(users);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The generic row reader with the record mapping, for comparison.
void BM_getdata_fromJson(benchmark::State& state) {
    CommonProvider& p = provider(soldiersOf(state));
    for (auto _ : state) {
        const auto rows = p.getdata(false, Schema::Users);
        UserList users;
        users.reserve(rows->size());
        for (const Row& row : *rows) {
            users.append(std::make_shared<UsersModal>(UsersModal::fromJson(row)));
        }
        benchmark::DoNotOptimize(users);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Labelling alone: every soldier's score and review.
void BM_classify(benchmark::State& state) {
    CommonProvider& p = provider(soldiersOf(state));
    const UserList users = readUsers(*p.database, AnswerLists::Skip);
    if (!p.getcriteria()) {
        state.SkipWithError("getcriteria failed");
    }
    using namespace Classification;
    for (auto _ : state) {
        const ScoreLabels labels = classifyScores(ScoreVariant::AllUsers, users, p.criteriaList);
        applyScoreLabels(users, labels);
        applyReviewLabels(users, classifyReviews(users, p.jcoReviewBands));
        benchmark::DoNotOptimize(labels);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void registerAll() {
    for (const int n : BenchDatabases::sizes()) {
        // Fewer rounds for big tables: a million soldiers take seconds per round.
        const int rounds = n >= 1'000'000 ? 5 : n >= 100'000 ? 10 : 30;
        const auto add = [&](const char* name, auto fn) {
            return benchmark::RegisterBenchmark(name, fn)->Iterations(rounds)->Unit(
                benchmark::kMillisecond);
        };
        add("shell_select", BM_shell_select)->Arg(n)->UseManualTime();
        add("getuserwithoutlimit", BM_getuserwithoutlimit)->Args({n, 70})->UseManualTime();
        add("open_datapage", BM_open_datapage)->Arg(n)->UseManualTime();
        add("getuserdata_all", BM_getuserdata_all)->Arg(n)->UseRealTime();
        add("shell_list", BM_shell_list)->Arg(n)->UseManualTime();
        add("cli_list", BM_cli_list)->Arg(n)->UseManualTime();
        add("readUsers", BM_readUsers)->Arg(n)->UseRealTime();
        add("classify", BM_classify)->Arg(n)->UseRealTime();
        if (n <= 100'000) {
            add("getdata_fromJson", BM_getdata_fromJson)->Arg(n)->UseRealTime();
            add("getuserwithoutlimit_unexamined", BM_getuserwithoutlimit)
                ->Args({n, 0})
                ->UseManualTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    keepLargeBlocksApart();  // as the program does
    prepareSqliteEngine();
    QCoreApplication app(argc, argv);
    // The console lines of the loaders would only slow the loop down.
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
