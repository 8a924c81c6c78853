// Screening history at a formation's size: `brevane-cli due` over soldiers with two
// completed examinations each, beside the sqlite3 shell running the same query
// (latest examination per soldier through the index, the six-month rule and the
// months since in SQL) on the same file in the same rounds.
//
// Sizes come from $BREVANE_BENCH_SIZES (default 10,000 and 100,000).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <map>

#include "BenchDatabases.h"
#include "Bootstrap.h"
#include "CommonProvider.h"
#include "SqliteEngine.h"

namespace {

const QString kCli = QStringLiteral(BREVANE_CLI_PATH);

// What `due` prints, worked out by the shell.
const char* const kShellDue =
    "SELECT army_no, bn, name, CASE WHEN latest IS NULL THEN CASE WHEN ExamStatus = '1' THEN "
    "'UNKNOWN' ELSE 'NEVER' END WHEN latest = '' THEN 'UNKNOWN' ELSE substr(latest, 1, 10) END, "
    "CASE WHEN latest IS NULL OR latest = '' THEN '' ELSE (CAST(strftime('%Y', 'now') AS "
    "INTEGER) - CAST(strftime('%Y', latest) AS INTEGER)) * 12 + CAST(strftime('%m', 'now') AS "
    "INTEGER) - CAST(strftime('%m', latest) AS INTEGER) - (strftime('%d', 'now') < "
    "strftime('%d', latest)) END FROM (SELECT u.id, u.army_no, u.bn, u.name, u.ExamStatus, "
    "(SELECT max(h.taken) FROM ExamHistory h WHERE h.bn = u.bn AND h.army_no = u.army_no) AS "
    "latest FROM Users u) WHERE latest IS NULL OR latest = '' OR date(latest) <= date('now', "
    "'-6 months') ORDER BY id";

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

// The generated soldiers of that size, each examined twice: about a year and about a
// quarter of a year ago, at moments spread over the days, so that about half are due.
QString withHistory(int soldiers) {
    static std::map<int, QString> files;
    QString& file = files[soldiers];
    if (!file.isEmpty()) {
        return file;
    }
    file = workDir().path() + QStringLiteral("/history-%1.db").arg(soldiers);
    QFile::copy(BenchDatabases::path(soldiers), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    CommonProvider provider;
    if (!startDatabase(provider, file).ok) {
        qFatal("cannot open %s", qPrintable(file));
    }
    provider.database->exec("DELETE FROM ExamHistory");
    for (const char* days : {"(300 + abs(random()) % 130)", "(40 + abs(random()) % 200)"}) {
        provider.database->exec(
            std::string("INSERT INTO ExamHistory (army_no, bn, taken, score, answerlist) SELECT "
                        "army_no, bn, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || ") +
            days + " || ' days'), score, answerlist FROM Users");
    }
    provider.database->exec("ANALYZE");
    return file;
}

void BM_due(benchmark::State& state) {
    const QString file = withHistory(int(state.range(0)));
    BenchDatabases::besideShell(
        state, [&] { return BenchDatabases::runShell(file, QString::fromLatin1(kShellDue)); },
        [&] {
            if (BenchDatabases::runProgram(kCli,
                                           {QStringLiteral("due"), QStringLiteral("--db"), file})
                    .wall < 0) {
                state.SkipWithError("brevane-cli due failed");
            }
        });
}

void registerAll() {
    for (const int n : BenchDatabases::sizes()) {
        const int rounds = n >= 1'000'000 ? 5 : n >= 100'000 ? 10 : 20;
        benchmark::RegisterBenchmark("due", BM_due)
            ->Arg(n)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    prepareSqliteEngine();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
