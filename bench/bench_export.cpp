// The personnel export of every soldier (brevane-cli export-personnel) against the
// sqlite3 shell's CSV output of the same 20 columns from the same file, run
// alternately in one process so that both see the same machine load. Reports the
// wall time of each, their ratio, and each one's peak memory; the 10,000-soldier
// run shows that the export's memory does not grow with the soldiers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "UsersTableGenerator.h"

extern char** environ;

namespace {

// The file's 20 columns as the export writes them (STATUS in words, the review
// defaults), for the shell.
const char* const kShellQuery =
    "SELECT army_no, rank, name, coy_sqn_bty, bn, service, dt_of_indn, med_cat, leave, "
    "marital_staus, suggestion, score, CASE ExamStatus WHEN '0' THEN 'EXAM NOT GIVEN' "
    "WHEN '1' THEN 'EXAM APPEARED' WHEN '2' THEN 'EXAM LEFT IN MID WAY' ELSE '' END, "
    "coalesce(isjcoreview, '0'), coalesce(nullif(jcoreview, ''), '-1'), jcoanswervalue, "
    "simcount, simcardstatus, loancount, loanstatus FROM Users ORDER BY id";

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

// One database per number of soldiers, made on first use and kept for the run.
QString database(int soldiers) {
    static std::map<int, QString> files;
    QString& file = files[soldiers];
    if (file.isEmpty()) {
        file = workDir().path() + QStringLiteral("/users-%1.db").arg(soldiers);
        CommonProvider provider;
        if (!startDatabase(provider, file).ok || !generateUsers(provider, soldiers)) {
            qFatal("cannot build the benchmark database: %s", qPrintable(provider.lastError()));
        }
    }
    return file;
}

struct Run {
    double seconds = 0;
    double peakMb = 0;
    bool ok = false;
};

// Runs `arguments` with standard output into `output` (or thrown away), waits,
// measures. The peak memory comes from GNU time, which starts the program from a
// small process of its own (a child of this big one would inherit its size).
Run run(const QStringList& arguments, const QString& output) {
    const QString peakFile = workDir().path() + QStringLiteral("/peak");
    const QStringList timed = QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"),
                                          QStringLiteral("%M"), QStringLiteral("-o"), peakFile} +
                              arguments;
    std::vector<QByteArray> words;
    for (const QString& a : timed) {
        words.push_back(QFile::encodeName(a));
    }
    std::vector<char*> argv;
    for (QByteArray& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray target =
        output.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(output);
    posix_spawn_file_actions_addopen(&actions, 1, target.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    Run result;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) {
            result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            QFile peak(peakFile);
            if (peak.open(QIODevice::ReadOnly)) {
                result.peakMb = static_cast<double>(peak.readAll().trimmed().toLong()) / 1024.0;
            }
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

void BM_exportPersonnel_vs_sqlite3(benchmark::State& state) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty() || !QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable()) {
        state.SkipWithError("the sqlite3 shell or GNU time is not installed");
        return;
    }
    const QString file = database(static_cast<int>(state.range(0)));
    const QString out = workDir().path() + QStringLiteral("/out");
    const QString shellOutput = workDir().path() + QStringLiteral("/shell.csv");
    double ours = 0;
    double theirs = 0;
    double oursPeak = 0;
    double theirsPeak = 0;
    for (auto _ : state) {
        const Run sqlite =
            run({shell, QStringLiteral("-csv"), file, QLatin1String(kShellQuery)}, shellOutput);
        const Run exported =
            run({QStringLiteral(BREVANE_CLI_PATH), QStringLiteral("export-personnel"),
                 QStringLiteral("--db"), file, QStringLiteral("--out"), out},
                QString());
        if (!sqlite.ok || !exported.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(exported.seconds);
        ours += exported.seconds;
        theirs += sqlite.seconds;
        oursPeak = std::max(oursPeak, exported.peakMb);
        theirsPeak = std::max(theirsPeak, sqlite.peakMb);
        // Each export makes a new file; remove it so the folder stays small.
        QDir(out).removeRecursively();
    }
    state.counters["sqlite3_ms"] = theirs * 1000 / static_cast<double>(state.iterations());
    state.counters["export_ms"] = ours * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / theirs;
    state.counters["export_peak_MB"] = oursPeak;
    state.counters["sqlite3_peak_MB"] = theirsPeak;
}

}  // namespace

BENCHMARK(BM_exportPersonnel_vs_sqlite3)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    qputenv("HOME", QFile::encodeName(workDir().path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
