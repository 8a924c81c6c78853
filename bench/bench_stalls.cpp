// How long the interface thread is held on each road of the screens with a whole
// formation stored: a timer ticks every 10 ms on the interface thread while the road
// is driven offscreen as an operator drives it, and the longest gap between two ticks
// is the longest the window stood still (no repaint, no move). Beside it, the road's
// time from the first action to its result drawn, and the sqlite3 shell reading the
// soldiers from the same file in the same run as the yardstick.
//
// Sizes: $BREVANE_BENCH_SIZES as for bench_loading. Roads that change the data (the
// upload, DELETE ALL) work on a copy of the database.
#include <benchmark/benchmark.h>
#include <time.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "AppFonts.h"
#include "BenchDatabases.h"
#include "CommonProvider.h"
#include "Disposal.h"
#include "Paths.h"
#include "SqliteEngine.h"
#include "app/AppRoutes.h"
#include "app/AppWindow.h"
#include "app/Background.h"
#include "app/BackgroundPictures.h"
#include "app/Providers.h"
#include "screens/Chartpage.h"
#include "screens/DataPage.h"
#include "screens/DataPageForJCO.h"
#include "screens/DataPageuser.h"
#include "screens/EnterNumber.h"
#include "screens/QueryCalculater.h"
#include "widgets/ChoiceList.h"
#include "widgets/CustomDropdown.h"
#include "widgets/FileDialog.h"
#include "widgets/PopupOverlay.h"
#include "widgets/SearchField.h"

namespace {

// Processor time of the calling thread, in nanoseconds.
qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Ticks every 10 ms on the interface thread and keeps the longest gap between ticks,
// in wall time and in the interface thread's processor time (what the thread itself
// did in the gap, whatever else the machine was busy with).
class Ticks {
  public:
    Ticks() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        m_longest = 0;
        m_longestCpu = 0;
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    // The longest gap, the time since the last tick counted too.
    double stop() {
        tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }
    double longestCpuMs() const { return double(m_longestCpu) / 1e6; }
    double elapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

  private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        m_longest = std::max(m_longest, now - m_last);
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestCpu = 0;
};

// The application, timing each event handed out from the event loop (not the ones sent
// from inside another's handling): the slowest of a road names where the interface
// thread was held.
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0 || !m_watching) {
            ++m_depth;
            const bool r = QApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        const qint64 cpu = threadCpuNs();
        const QByteArray what = QByteArray(receiver->metaObject()->className()) + '/' +
                                receiver->objectName().toUtf8() + " event " +
                                QByteArray::number(int(event->type()));
        ++m_depth;
        const bool r = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 spent = threadCpuNs() - cpu;
        if (spent > m_slowestNs) {
            m_slowestNs = spent;
            m_slowest = what;
        }
        return r;
    }
    void watch(bool on) {
        m_watching = on;
        if (on) {
            m_slowestNs = 0;
            m_slowest.clear();
        }
    }
    // The slowest event of the watch, as "<receiver class>/<name> event <type>: <ms>".
    std::string slowest() const {
        return (m_slowest + ": " + QByteArray::number(double(m_slowestNs) / 1e6, 'f', 1) + " ms")
            .toStdString();
    }

  private:
    int m_depth = 0;
    bool m_watching = false;
    qint64 m_slowestNs = 0;
    QByteArray m_slowest;
};

TimedApplication* timedApp() {
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

// Handles events (waking for the ticks) until `done` holds; false after a minute's
// wait beyond what a million soldiers need.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 600'000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The work on other threads back, and what it asked to draw drawn.
bool settled() {
    if (!waitUntil([] {
            return Background::pending() == 0 && BackgroundPictures::instance().pending() == 0;
        })) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
        }
    }
    return true;
}

// The program's window on a database, with the role given.
struct Program {
    Providers providers;
    AppWindow window{providers, Delays{0, 0, 0}};

    Program(const QString& file, const QString& role) {
        BenchDatabases::open(providers.commonProvider, file);
        providers.usertype = role;
        window.resize(1920, 1080);
        window.show();
        if (role == QLatin1String("admin")) {
            window.routes().gotodashboard(1);
        }
        settled();
    }
    CommonProvider& provider() { return providers.commonProvider; }
    AppRoutes& routes() { return window.routes(); }
    template <typename T>
    T* screen() {
        return qobject_cast<T*>(routes().current());
    }

    DataPage* openDataPage() {
        routes().gotodatapage();
        DataPage* page = screen<DataPage>();
        return page && waitUntil([&] { return page->isLoaded(); }) && settled() ? page : nullptr;
    }
};

void chooseIn(CustomDropdown* dropdown, const QString& entry) {
    if (!dropdown) {
        return;
    }
    dropdown->showList();
    ChoiceList* list = dropdown->list();
    const int row = int(list->items().indexOf(entry));
    if (row < 0) {
        dropdown->hideList();
        return;
    }
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
}

PopupOverlay* topmost(QWidget* window) {
    PopupOverlay* top = nullptr;
    for (PopupOverlay* popup : window->findChildren<PopupOverlay*>()) {
        if (popup->isVisible()) {
            top = popup;
        }
    }
    return top;
}

QString copyOf(const QString& file) {
    const QString copy = file + QStringLiteral(".stallcopy");
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) {
        qFatal("cannot copy %s", qPrintable(file));
    }
    return copy;
}

// One road: `prepare` (not measured) then `road`, measured until the work it started
// is back and drawn. Returns false when it could not be driven.
using Road = std::function<bool(Program&)>;

struct RoadSpec {
    const char* name;
    const char* role;
    bool onCopy;
    Road prepare;
    Road road;
};

QString firstBattalion(Program& program) {
    const auto rows = program.provider().getdata(false, QStringLiteral("Bataliyan"));
    return rows && !rows->isEmpty() ? rows->first().value(QStringLiteral("bnname")).toString()
                                    : QString();
}

QList<RoadSpec> roads() {
    const Road nothing = [](Program&) { return true; };
    const Road dataPage = [](Program& p) { return p.openDataPage() != nullptr; };
    const Road chooseBattalion = [](Program& p) {
        p.provider().addedbn = firstBattalion(p);
        return true;
    };
    return {
        {"datapage_open", "admin", false, nothing,
         [](Program& p) { return p.openDataPage() != nullptr; }},
        {"datapage_paging", "admin", false, dataPage,
         [](Program& p) {
             DataPage* page = p.screen<DataPage>();
             for (int i = 0; i < 5; ++i) {
                 page->nextPage();
                 settled();
             }
             for (int i = 0; i < 5; ++i) {
                 page->previousPage();
                 settled();
             }
             return true;
         }},
        {"datapage_filter", "admin", false, dataPage,
         [](Program& p) {
             DataPage* page = p.screen<DataPage>();
             for (const char* status : {"MARRIED", "UNMARRIED", "DIVORCED", "ALL TYPE"}) {
                 page->chooseMaritalStatus(QString::fromLatin1(status));
                 settled();
             }
             page->resetFilter();
             return true;
         }},
        {"query_calculator", "admin", false, dataPage,
         [](Program& p) {
             DataPage* page = p.screen<DataPage>();
             page->prepareQueryCalculator();
             settled();
             auto* calculator = p.window.findChild<QueryCalculater*>();
             if (!calculator) {
                 return false;
             }
             const QStringList battalions = p.provider().bnFilterOptions;
             if (battalions.size() > 1) {
                 chooseIn(calculator->findChild<CustomDropdown*>(QStringLiteral(" BN")),
                          battalions[1]);
                 settled();
             }
             calculator->calculate();
             return settled();
         }},
        {"chart", "admin", false, dataPage,
         [](Program& p) {
             p.screen<DataPage>()->prepareCharts();
             Chartpage* chart = nullptr;
             if (!waitUntil([&] {
                     chart = p.window.findChild<Chartpage*>();
                     return chart && chart->isReady();
                 })) {
                 return false;
             }
             settled();
             const QStringList battalions = p.provider().chartBnOptions;
             if (battalions.size() > 1) {
                 chooseIn(chart->findChild<CustomDropdown*>(QStringLiteral("BN")), battalions[1]);
                 settled();
             }
             return true;
         }},
        {"jco_list", "jco", false, nothing,
         [](Program& p) {
             p.routes().gotoDataPageForJCO();
             settled();
             auto* list = p.screen<DataPageForJCO>();
             if (!list) {
                 return false;
             }
             for (int i = 0; i < 3; ++i) {
                 list->nextPage();
                 settled();
             }
             return true;
         }},
        {"roster", "user", false, chooseBattalion,
         [](Program& p) {
             p.routes().gotodatapageuser();
             settled();
             auto* roster = p.screen<DataPageuser>();
             if (!roster) {
                 return false;
             }
             for (int i = 0; i < 3; ++i) {
                 roster->nextPage();
                 settled();
             }
             return true;
         }},
        {"army_number", "user", false, chooseBattalion,
         [](Program& p) {
             p.routes().gotoEnterNumber();
             settled();
             if (!p.screen<EnterNumber>()) {
                 return false;
             }
             const QStringList numbers = p.provider().armyNoList;
             const QString typed = numbers.isEmpty() ? QStringLiteral("X") : numbers.last();
             for (int i = 1; i <= typed.size(); ++i) {
                 p.provider().enterarynoctr.setText(typed.left(i));
                 settled();
             }
             return p.provider().selecteduser != nullptr || numbers.isEmpty();
         }},
        {"save_subscales", "admin", false, dataPage,
         [](Program& p) {
             p.screen<DataPage>()->saveSubscales();
             return settled();
         }},
        {"download", "admin", false, dataPage,
         [](Program& p) {
             p.screen<DataPage>()->exportData();
             return settled();
         }},
        {"upload", "admin", true,
         [](Program& p) {
             // The file of every soldier, written beforehand, is imported again.
             if (!p.openDataPage()) {
                 return false;
             }
             p.screen<DataPage>()->exportData();
             settled();
             FileDialog::answerNextOpen(p.provider().lastExportPath);
             return !p.provider().lastExportPath.isEmpty();
         },
         [](Program& p) {
             p.screen<DataPage>()->importData();
             if (!settled()) {
                 return false;
             }
             // The pop-up with the counts is closed as an operator would.
             if (PopupOverlay* popup = topmost(&p.window)) {
                 popup->close();
             }
             return settled();
         }},
        {"delete_all", "admin", true, dataPage,
         [](Program& p) {
             p.screen<DataPage>()->askDeleteAll();
             settled();
             PopupOverlay* dialog = topmost(&p.window);
             auto* yes =
                 dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("YES")) : nullptr;
             if (!yes) {
                 return false;
             }
             QTest::mouseClick(yes, Qt::LeftButton);
             return settled();
         }},
    };
}

void BM_shell_select(benchmark::State& state) {
    const QString file = BenchDatabases::path(static_cast<int>(state.range(0)));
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

void BM_road(benchmark::State& state, const RoadSpec& spec) {
    const QString stored = BenchDatabases::path(static_cast<int>(state.range(0)));
    double longest = 0;
    double longestCpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const QString file = spec.onCopy ? copyOf(stored) : stored;
        {
            Program program(file, QString::fromLatin1(spec.role));
            QDir(Paths::downloadsDir()).removeRecursively();
            if (!spec.prepare(program) || !settled()) {
                state.SkipWithError("the road could not be prepared");
                break;
            }
            Ticks ticks;
            ticks.start();
            timedApp()->watch(true);
            const bool ok = spec.road(program) && settled();
            timedApp()->watch(false);
            const double gap = ticks.stop();
            if (gap >= longest) {
                state.SetLabel(timedApp()->slowest());
            }
            longest = std::max(longest, gap);
            longestCpu = std::max(longestCpu, ticks.longestCpuMs());
            const double ms = ticks.elapsedMs();
            wall += ms;
            state.SetIterationTime(ms / 1000.0);
            if (!ok) {
                state.SkipWithError("the road could not be driven");
                break;
            }
        }
        settled();
        QDir(Paths::downloadsDir()).removeRecursively();
        if (spec.onCopy) {
            QFile::remove(file);
            QFile::remove(file + QStringLiteral("-journal"));
        }
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["longest_gap_cpu_ms"] = longestCpu;
}

void registerAll() {
    static const QList<RoadSpec> all = roads();
    for (const int n : BenchDatabases::sizes()) {
        const int rounds = n >= 1'000'000 ? 1 : 3;
        benchmark::RegisterBenchmark("shell_select", BM_shell_select)
            ->Arg(n)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        for (const RoadSpec& spec : all) {
            benchmark::RegisterBenchmark((QByteArray("stall_") + spec.name).constData(),
                                         [&spec](benchmark::State& state) { BM_road(state, spec); })
                ->Arg(n)
                ->Iterations(rounds)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    keepLargeBlocksApart();  // as the program does
    prepareSqliteEngine();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Exports go to the Downloads of a home of the run's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    TimedApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false\nqt.qpa.*=false"));
    loadAppFonts();
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
