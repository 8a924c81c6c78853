// The audit log at its largest: `brevane-cli audit --verify` recomputing the hash chain
// of a log of a million entries, beside the sqlite3 shell reading the whole table
// (every column of every entry, its output thrown away) on the same file in the same
// rounds. Also the listing of one action's entries, beside the shell selecting them.
//
// The number of entries comes from $BREVANE_BENCH_ENTRIES (default 1,000,000).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <map>

#include "AuditLog.h"
#include "BenchDatabases.h"
#include "Bootstrap.h"
#include "CommonProvider.h"
#include "SqliteEngine.h"

namespace {

// The build must define BREVANE_CLI_PATH as a string literal; the benchmarks run the program found
// there.
const QString kCli = QStringLiteral(BREVANE_CLI_PATH);

// Created on first use and deleted with its contents at exit, so the logs in it last for the whole
// run.
QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

// Unset, unreadable, zero and negative values all fall back to a million.
int entries() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BREVANE_BENCH_ENTRIES", &ok);
    return ok && n > 0 ? n : 1'000'000;
}

// A log of `count` entries as the program writes them: examinations and reviews
// mostly, with exports and logins between them.
QString logOf(int count) {
    // An empty name marks a size not yet written. Both benchmarks are registered with the same
    // count, so whichever runs first writes the log and the other reuses it.
    static std::map<int, QString> files;
    QString& file = files[count];
    if (!file.isEmpty()) {
        return file;
    }
    // The name is recorded before the log exists; that holds only because the failures checked
    // below end the process through qFatal.
    file = workDir().path() + QStringLiteral("/audit-%1.db").arg(count);
    CommonProvider provider;
    if (!startDatabase(provider, file).ok) {
        qFatal("cannot create %s", qPrintable(file));
    }
    QElapsedTimer clock;
    clock.start();
    // One transaction around the whole loop spares a commit for each entry, which would dominate
    // the time at a million entries.
    const bool ok = provider.inTransaction([&] {
        for (int i = 0; i < count; ++i) {
            // The numbers repeat after 100,000 entries: entries 3 and 100,003 both concern
            // 14000003.
            const QString armyNo = QString::number(14'000'000 + i % 100'000);
            // Of every ten entries one is an export, two are reviews and seven are examinations,
            // so a million entries hold 100,000 exports for BM_listAction to look for.
            switch (i % 10) {
                case 0:
                    provider.auditRole = QStringLiteral("admin");
                    // The minute is padded to two digits. Only multiples of 10 reach this case, so
                    // it runs through 00, 10, 20, 30, 40 and 50.
                    provider.audit(AuditLog::Action::PersonnelExported,
                                   QStringLiteral("/home/admin/Downloads/05-03-2025-10-%1-"
                                                  "00BREVANEAll-USERS.csv")
                                       .arg(i % 60, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("100000 rows"));
                    break;
                case 1:
                case 2:
                    provider.auditRole = QStringLiteral("jco");
                    provider.audit(AuditLog::Action::ReviewStored, armyNo,
                                   QStringLiteral("bn 5 RAJ RIF; review none -> 41.65"));
                    break;
                default:
                    provider.auditRole = QStringLiteral("user");
                    provider.audit(AuditLog::Action::ExamStored, armyNo,
                                   QStringLiteral("bn 5 RAJ RIF; score %1").arg(i % 127));
            }
        }
        return true;
    });
    if (!ok) {
        qFatal("cannot write the log: %s", qPrintable(provider.lastError()));
    }
    qInfo("%d entries written in %.1f s (%.1f us each)", count, clock.nsecsElapsed() / 1e9,
          clock.nsecsElapsed() / 1e3 / count);
    return file;
}

void BM_verify(benchmark::State& state) {
    // Fetched before the rounds start, so writing the log is in none of the figures.
    const QString file = logOf(int(state.range(0)));
    BenchDatabases::besideShell(
        state,
        [&] {
            return BenchDatabases::runShell(
                file, QStringLiteral("SELECT id, moment, role, action, target, detail, hash FROM "
                                     "AuditLog ORDER BY id"));
        },
        [&] {
            // Only failure is read from the Run; besideShell() times the call itself. An exit code
            // other than 0 counts as failure, so the verification must succeed for the figure to
            // stand.
            if (BenchDatabases::runProgram(kCli,
                                           {QStringLiteral("audit"), QStringLiteral("--verify"),
                                            QStringLiteral("--db"), file})
                    .wall < 0) {
                state.SkipWithError("brevane-cli audit --verify failed");
            }
        });
}

void BM_listAction(benchmark::State& state) {
    const QString file = logOf(int(state.range(0)));
    BenchDatabases::besideShell(
        state,
        [&] {
            // The filter names the same action as the command line below, so a change to one must
            // be made to the other.
            return BenchDatabases::runShell(
                file, QStringLiteral("SELECT id, moment, role, action, target, detail, hash FROM "
                                     "AuditLog WHERE action = 'PERSONNEL EXPORTED' ORDER BY id"));
        },
        [&] {
            if (BenchDatabases::runProgram(
                    kCli, {QStringLiteral("audit"), QStringLiteral("--action"),
                           QStringLiteral("PERSONNEL EXPORTED"), QStringLiteral("--db"), file})
                    .wall < 0) {
                state.SkipWithError("brevane-cli audit --action failed");
            }
        });
}

}  // namespace

int main(int argc, char** argv) {
    prepareSqliteEngine();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    benchmark::Initialize(&argc, argv);
    const int n = entries();
    // Registered at run time because the count comes from the environment. With five rounds the
    // median is the third value in order. UseManualTime makes the time given to SetIterationTime()
    // count; otherwise the shell's share of each round would be measured as well.
    benchmark::RegisterBenchmark("audit_verify", BM_verify)
        ->Arg(n)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("audit_list_action", BM_listAction)
        ->Arg(n)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
