/*
 * Builds the databases the benchmarks read, opens them, and times programs against the sqlite3
 * shell. path() looks in a folder settled once per process and generates a file only when it is
 * missing; open() connects a provider to it. runShell() goes through runProgram(), where a failed
 * run shows as a negative wall time. besideShell() checks for that each round, times the caller's
 * work itself and reduces the rounds to medians.
 */
#include "BenchDatabases.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Schema.h"
#include "UsersTableGenerator.h"

namespace BenchDatabases {

namespace {

QString folder() {
    // Settled on the first call, so a later change of the variable has no effect. The temporary
    // folder is static too, because its destructor deletes the directory while paths inside it are
    // still in use.
    static const QString dir = [] {
        const QString chosen = qEnvironmentVariable("BREVANE_BENCH_DIR");
        if (!chosen.isEmpty()) {
            QDir().mkpath(chosen);
            return chosen;
        }
        static QTemporaryDir temporary;
        return temporary.path();
    }();
    return dir;
}

}  // namespace

QList<int> sizes() {
    QList<int> out;
    const QString chosen =
        qEnvironmentVariable("BREVANE_BENCH_SIZES", QStringLiteral("10000,100000"));
    // Parts that are not positive integers are dropped silently: "10000,x,-5,200" gives 10000 and
    // 200. The default covers only an unset variable; one set to an empty text gives an empty
    // list.
    for (const QString& part : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n > 0) {
            out << n;
        }
    }
    return out;
}

QString path(int soldiers, int examinedPercent) {
    const QString file =
        folder() + QStringLiteral("/users-%1-%2.db").arg(soldiers).arg(examinedPercent);
    // An existing file is taken as it is, so after a change to the generator a kept folder must be
    // emptied to get new rows.
    if (QFile::exists(file)) {
        return file;
    }
    // Built under another name and renamed when complete, so an interrupted run
    // leaves no half-filled database to be reused.
    const QString partial = file + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        // The provider lives only in this block, so it is gone before the file is renamed.
        CommonProvider provider;
        const DatabaseStart start = startDatabase(provider, partial);
        if (!start.ok || !generateUsers(provider, soldiers, examinedPercent)) {
            qFatal("cannot build the benchmark database: %s", qPrintable(provider.lastError()));
        }
    }
    if (!QFile::rename(partial, file)) {
        qFatal("cannot rename %s", qPrintable(partial));
    }
    return file;
}

void open(CommonProvider& provider, const QString& file) {
    if (!startDatabase(provider, file).ok) {
        qFatal("cannot open %s: %s", qPrintable(file), qPrintable(provider.lastError()));
    }
    provider.database->exec("PRAGMA mmap_size=0");
}

QString selectAllSoldiers() {
    QStringList columns{QStringLiteral("id")};
    for (const QString& column : Schema::columns(Schema::Users)) {
        if (column != QLatin1String("answerlist")) {
            columns << column;
        }
    }
    return QStringLiteral("SELECT %1 FROM Users ORDER BY id;")
        .arg(columns.join(QStringLiteral(", ")));
}

QString listWithLabels() {
    // The first statement prints the heading line, since runShell() turns the shell's own off.
    // Score ranges include their lower bound and exclude the upper, and the names of overlapping
    // ranges are joined with '-'. BETWEEN includes both ends, so the order of the WHENs settles
    // shared bounds: a review of 40 is NORMAL STRESS, not MILD STRESS. A missing or empty review
    // becomes -1, fits no band and ends as PENDING.
    return QStringLiteral(
        "SELECT 'army_no', 'rank', 'name', 'bn', 'score', 'ExamStatus', 'self_evaluation', "
        "'senior_jco_evaluation';"
        "WITH last AS (SELECT name, CAST(secondvalue AS REAL) AS upper FROM Criteria "
        "ORDER BY id DESC LIMIT 1) "
        "SELECT coalesce(army_no, ''), coalesce(rank, ''), coalesce(name, ''), coalesce(bn, ''), "
        "coalesce(score, ''), coalesce(ExamStatus, ''), "
        "CASE WHEN coalesce(score, '') IN ('null', '0', '') AND coalesce(ExamStatus, '') IN "
        "('0', '') THEN 'EXAM NOT GIVEN' "
        "WHEN coalesce(score, '') IN ('null', '0', '') AND ExamStatus = '2' "
        "THEN 'EXAM LEFT IN MID WAY' "
        "WHEN NOT EXISTS (SELECT 1 FROM Criteria) THEN '-----' "
        "WHEN CAST(score AS REAL) >= (SELECT upper FROM last) THEN (SELECT name FROM last) "
        "ELSE coalesce((SELECT group_concat(c.name, '-') FROM Criteria c "
        "WHERE CAST(c.firstvalue AS REAL) <= CAST(u.score AS REAL) "
        "AND CAST(u.score AS REAL) < CAST(c.secondvalue AS REAL)), 'NO CATEGORY') END, "
        "CASE WHEN r BETWEEN 40 AND 50 THEN 'NORMAL STRESS' "
        "WHEN r BETWEEN 30 AND 40 THEN 'MILD STRESS' "
        "WHEN r BETWEEN 20 AND 30 THEN 'MODERATE STRESS' "
        "WHEN r BETWEEN 10 AND 20 THEN 'SEVERE STRESS' "
        "WHEN r BETWEEN 0 AND 10 THEN 'EXTREMELY SEVERE STRESS' ELSE 'PENDING' END "
        "FROM (SELECT *, CAST(coalesce(nullif(jcoreview, ''), '-1') AS REAL) AS r FROM Users) u "
        "ORDER BY id;");
}

namespace {

double ownCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double childrenCpuSeconds() {
    // A child is counted here only once it has ended and been waited for, so the second of two
    // readings must come after that.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

Run runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // Waits without a time limit. A program that cannot start, crashes or exits with a code other
    // than 0 gives the default Run, whose wall time is -1.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return {double(timer.nsecsElapsed()) / 1e9, childrenCpuSeconds() - cpuBefore};
}

namespace {

// Works on a copy, since sorting reorders it. An even count averages the middle two: 1, 3, 5, 9
// gives 4. No values give 0, as when the first shell run fails.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void besideShell(benchmark::State& state, const std::function<Run()>& shell,
                 const std::function<void()>& ours) {
    std::vector<double> shellTimes;
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    for (auto _ : state) {
        const Run yardstick = shell();
        if (yardstick.wall <= 0) {
            state.SkipWithError("the shell failed");
            break;
        }
        // Read after the shell has ended, so its processor time stays out of ours. Both readings
        // are added because the work may run in this process or in a child.
        const double cpuBefore = ownCpuSeconds() + childrenCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        ours();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = ownCpuSeconds() + childrenCpuSeconds() - cpuBefore;
        state.SetIterationTime(seconds);
        shellTimes.push_back(yardstick.wall);
        ratios.push_back(seconds / yardstick.wall);
        cpuRatios.push_back(cpu / yardstick.cpu);
    }
    state.counters["shell_ms"] = median(shellTimes) * 1000;
    state.counters["ratio"] = median(ratios);
    // Processor time, all threads (and a program's children) counted: what the work
    // costs whatever the machine's load.
    state.counters["cpu_ratio"] = median(cpuRatios);
}

Run runShell(const QString& file, const QString& sql) {
    return runProgram(QStringLiteral("sqlite3"),
                      {QStringLiteral("-readonly"), QStringLiteral("-batch"),
                       QStringLiteral("-tabs"), QStringLiteral("-noheader"), file, sql});
}

}  // namespace BenchDatabases
