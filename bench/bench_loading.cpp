// How long loading and labelling every soldier takes, on a generated table of
// 100,000 soldiers (and 10,000, to see that the cost grows linearly).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <map>

#include "Bootstrap.h"
#include "Classification.h"
#include "CommonProvider.h"
#include "Schema.h"
#include "UsersReader.h"
#include "UsersTableGenerator.h"

namespace {

// One database per size and share of examined soldiers, made on first use and
// kept for the whole run.
CommonProvider& provider(int soldiers, int examinedPercent = 70) {
    static QTemporaryDir home;
    static std::map<std::pair<int, int>, std::unique_ptr<CommonProvider>> providers;
    auto& slot = providers[{soldiers, examinedPercent}];
    if (!slot) {
        qputenv("HOME", QFile::encodeName(home.path()));
        slot = std::make_unique<CommonProvider>();
        const QString file =
            home.path() + QStringLiteral("/users-%1-%2.db").arg(soldiers).arg(examinedPercent);
        const DatabaseStart start = startDatabase(*slot, file);
        if (!start.ok || !generateUsers(*slot, soldiers, examinedPercent)) {
            qFatal("cannot build the benchmark database: %s", qPrintable(slot->lastError()));
        }
    }
    return *slot;
}

// The whole load of the army-number screen: every soldier twice labelled, the
// choice lists, the battalions, the page (here the whole table) and its reviews.
void BM_getuserdata_all(benchmark::State& state) {
    CommonProvider& p = provider(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!p.getuserdata(0, false)) {
            state.SkipWithError("getuserdata failed");
        }
        benchmark::DoNotOptimize(p.userCategoryList);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every soldier read and labelled (both labelling runs), with the rank and army
// number lists: what the chart page and the roster's whole-battalion load run.
// The second argument is the share of examined soldiers, whose answer lists make
// most of the bytes of the table.
void BM_getuserwithoutlimit(benchmark::State& state) {
    CommonProvider& p =
        provider(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        if (!p.getuserwithoutlimit()) {
            state.SkipWithError("getuserwithoutlimit failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The data page opening: all soldiers for the filters and charts, one page on show,
// then the page labelled.
void BM_getuserdata_page(benchmark::State& state) {
    CommonProvider& p = provider(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!p.getuserdata(0, true) || !p.getscorevalue()) {
            state.SkipWithError("loading failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_readUsers(benchmark::State& state) {
    CommonProvider& p = provider(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        UserList users = readUsers(*p.database);
        benchmark::DoNotOptimize(users);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The generic row reader with the record mapping, for comparison.
void BM_getdata_fromJson(benchmark::State& state) {
    CommonProvider& p = provider(static_cast<int>(state.range(0)));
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

// Labelling alone: both runs over every soldier and the review bands.
void BM_classify(benchmark::State& state) {
    CommonProvider& p = provider(static_cast<int>(state.range(0)));
    const UserList users = readUsers(*p.database);
    if (!p.getcriteria()) {
        state.SkipWithError("getcriteria failed");
    }
    using namespace Classification;
    for (auto _ : state) {
        applyScoreLabels(users, classifyScores(ScoreVariant::Dropdown, users, p.criteriaList));
        const ScoreLabels labels = classifyScores(ScoreVariant::AllUsers, users, p.criteriaList);
        applyScoreLabels(users, labels);
        applyReviewLabels(users, classifyReviews(users, p.jcoReviewBands));
        benchmark::DoNotOptimize(labels);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_getuserdata_all)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_getuserwithoutlimit)
    ->Args({100'000, 70})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_getuserdata_page)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_readUsers)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_getdata_fromJson)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_classify)->Arg(100'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The console lines of the loaders would only slow the loop down.
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
