// The personnel data page with a whole formation loaded: opening it up to its first
// labelled page drawn, a page change, a filter change, and the program's peak memory.
// Runs on Qt's offscreen platform; the window is drawn as on a screen.
//
// Sizes: $BREVANE_BENCH_SIZES as for bench_loading. The "shell_select" rows are the
// yardstick of the opening: the sqlite3 shell printing the same columns of the same
// file in the same run.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTableView>
#include <cstdio>
#include <memory>

#include "AppFonts.h"
#include "BenchDatabases.h"
#include "CommonProvider.h"
#include "Disposal.h"
#include "SqliteEngine.h"
#include "app/AppRoutes.h"
#include "app/AppWindow.h"
#include "app/Providers.h"
#include "screens/DataPage.h"

namespace {

// The program's window on a database, the administrator logged in.
struct Program {
    Providers providers;
    AppWindow window{providers, Delays{0, 0, 0}};

    explicit Program(const QString& file) {
        BenchDatabases::open(providers.commonProvider, file);
        providers.usertype = QStringLiteral("admin");
        window.resize(1920, 1080);
        window.show();
        window.routes().gotodashboard(1);
    }

    // Opens the data page and returns it once its first page is drawn.
    DataPage* openDataPage() {
        window.routes().gotodatapage();
        auto* page = qobject_cast<DataPage*>(window.routes().current());
        while (!page->isLoaded()) {
            QCoreApplication::processEvents();
        }
        drawn(page);
        return page;
    }

    // Lets the pending redraw run, then the painting it asked for.
    static void drawn(DataPage* page) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(page->window(), QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }
};

// Peak resident memory of this process, in megabytes.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

int soldiersOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void BM_shell_select(benchmark::State& state) {
    const QString file = BenchDatabases::path(soldiersOf(state));
    for (auto _ : state) {
        const BenchDatabases::Run run =
            BenchDatabases::runShell(file, BenchDatabases::selectAllSoldiers());
        if (run.wall < 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        state.SetIterationTime(run.wall);
    }
}

// From "VIEW DATA" to the first labelled page on the screen, beside the shell.
void BM_open_screen(benchmark::State& state) {
    const QString file = BenchDatabases::path(soldiersOf(state));
    Program program(file);
    BenchDatabases::besideShell(
        state,
        [&] {
            // The previous round's page goes first, outside the measured time.
            if (program.window.routes().screens().size() > 1) {
                program.window.routes().back();
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            return BenchDatabases::runShell(file, BenchDatabases::selectAllSoldiers());
        },
        [&] { benchmark::DoNotOptimize(program.openDataPage()); });
}

// "Next", up to the new page drawn.
void BM_page_change(benchmark::State& state) {
    Program program(BenchDatabases::path(soldiersOf(state)));
    DataPage* page = program.openDataPage();
    int turn = 0;
    for (auto _ : state) {
        // Forward through the first pages and back again, so no page is the same twice.
        if (turn++ % 20 < 10) {
            page->nextPage();
        } else {
            page->previousPage();
        }
        Program::drawn(page);
    }
}

// A change of the marital status, up to the filter result drawn.
void BM_filter_change(benchmark::State& state) {
    Program program(BenchDatabases::path(soldiersOf(state)));
    DataPage* page = program.openDataPage();
    const QStringList statuses{"MARRIED", "UNMARRIED", "DIVORCED", "ALL TYPE"};
    int turn = 0;
    for (auto _ : state) {
        page->chooseMaritalStatus(statuses[turn++ % statuses.size()]);
        Program::drawn(page);
    }
}

// The peak memory of a program that opened the data page (second argument 0), loaded
// every soldier for the army-number screen (1), opened the data page, went back and
// opened it again (2), or loaded for the army-number screen twice (3), measured in a
// process of its own.
void BM_peak_memory(benchmark::State& state) {
    const QString file = BenchDatabases::path(soldiersOf(state));
    const QStringList modes{QStringLiteral("datapage"), QStringLiteral("armyno"),
                            QStringLiteral("reopened"), QStringLiteral("armyno-again")};
    const QString mode = modes.value(int(state.range(1)));
    double megabytes = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peak-memory"), mode, file});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            break;
        }
        megabytes = child.readAllStandardOutput().trimmed().toDouble();
        state.SetIterationTime(1);
    }
    state.counters["peak_MB"] = megabytes;
}

// The child of BM_peak_memory: prints its peak memory in megabytes.
int measurePeakMemory(const QString& mode, const QString& file) {
    Program program(file);
    if (mode.startsWith(QLatin1String("armyno"))) {
        // What the army-number screen reads: the army numbers of the chosen battalion
        // (the first stored), once, or again as when the screen is shown a second time.
        CommonProvider& p = program.providers.commonProvider;
        const auto battalions = p.getdata(false, QStringLiteral("Bataliyan"));
        if (!battalions || battalions->isEmpty()) {
            return 1;
        }
        p.addedbn = battalions->first().value(QStringLiteral("bnname")).toString();
        for (int i = mode == QLatin1String("armyno-again") ? 2 : 1; i > 0; --i) {
            if (!p.getarmynolist()) {
                return 1;
            }
        }
    } else {
        // "reopened" opens the page a second time; "reopened-N" N more times.
        int reopenings = 0;
        if (mode == QLatin1String("reopened")) {
            reopenings = 1;
        } else if (mode.startsWith(QLatin1String("reopened-"))) {
            reopenings = mode.mid(9).toInt();
        }
        program.openDataPage();
        for (int i = 0; i < reopenings; ++i) {
            program.window.routes().back();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            program.openDataPage();
        }
    }
    std::printf("%.1f\n", peakMegabytes());
    return 0;
}

void registerAll() {
    for (const int n : BenchDatabases::sizes()) {
        const int rounds = n >= 1'000'000 ? 5 : n >= 100'000 ? 10 : 20;
        benchmark::RegisterBenchmark("shell_select", BM_shell_select)
            ->Arg(n)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("open_screen", BM_open_screen)
            ->Arg(n)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("page_change", BM_page_change)
            ->Arg(n)
            ->Iterations(40)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("filter_change", BM_filter_change)
            ->Arg(n)
            ->Iterations(20)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("peak_memory", BM_peak_memory)
            ->Args({n, 0})
            ->Args({n, 1})
            ->Args({n, 2})
            ->Args({n, 3})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    keepLargeBlocksApart();  // as the program does
    prepareSqliteEngine();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false\nqt.qpa.*=false"));
    loadAppFonts();
    if (argc == 4 && QByteArray(argv[1]) == "--peak-memory") {
        return measurePeakMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
