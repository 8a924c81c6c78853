// The personnel import and the merge of installations, each beside the sqlite3
// shell doing the same work on the same files in the same run:
//  - a personnel file of 100,000 soldiers into an empty database, against the
//    shell's `.import` into a table of the file's shape plus INSERT ... SELECT
//    into Users;
//  - the same file a second time (every soldier already stored);
//  - a database of 100,000 soldiers with answer lists merged into an empty one,
//    against the shell's ATTACH plus INSERT ... SELECT.
// Every iteration starts from a copy of the same database file; the copy is not
// timed. Needs the sqlite3 shell on the PATH. With BREVANE_BENCH_FILES=DIR the
// files are made in DIR and kept (bench/peak_memory uses them).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Csv.h"
#include "PersonnelCsv.h"
#include "Schema.h"
#include "UsersReader.h"
#include "UsersTableGenerator.h"

namespace {

constexpr int kSoldiers = 100'000;

struct Files {
    QTemporaryDir temporary;
    QString dir;        // $BREVANE_BENCH_FILES (kept), else a temporary folder
    QString empty;      // a new database: seed rows, no soldier
    QString imported;   // the personnel file imported once
    QString generated;  // 100,000 soldiers, most with answer lists
    QString personnel;  // their personnel file
    QString work;       // the database an iteration works on
};

QString dbPath(const Files& f, const char* name) {
    return f.dir + QLatin1Char('/') + QLatin1String(name);
}

const Files& files() {
    static Files f;
    static bool made = false;
    if (made) {
        return f;
    }
    made = true;
    f.dir = qEnvironmentVariable("BREVANE_BENCH_FILES", f.temporary.path());
    QDir().mkpath(f.dir);
    qputenv("HOME", QFile::encodeName(f.dir));
    f.empty = dbPath(f, "empty.db");
    f.imported = dbPath(f, "imported.db");
    f.generated = dbPath(f, "generated.db");
    f.work = dbPath(f, "work.db");
    f.personnel = dbPath(f, "01-01-2025-10-00-00BREVANEAll-USERS.csv");
    {
        CommonProvider empty;
        if (!startDatabase(empty, f.empty).ok) {
            qFatal("cannot create %s", qPrintable(f.empty));
        }
    }
    {
        CommonProvider generated;
        if (!startDatabase(generated, f.generated).ok || !generateUsers(generated, kSoldiers)) {
            qFatal("cannot generate the soldiers: %s", qPrintable(generated.lastError()));
        }
        QFile out(f.personnel);
        if (!out.open(QIODevice::WriteOnly) || out.write(Csv::encode(PersonnelCsv::table(readUsers(
                                                   *generated.database, AnswerLists::Skip)))) < 0) {
            qFatal("cannot write %s", qPrintable(f.personnel));
        }
    }
    QFile::copy(f.empty, f.imported);
    CommonProvider imported;
    if (!imported.intdb(f.imported) || imported.importPersonnel(f.personnel).status !=
                                           PersonnelImport::Outcome::Status::Imported) {
        qFatal("cannot import into %s", qPrintable(f.imported));
    }
    return f;
}

// Fresh copy of `from` as the work database.
void startFrom(const QString& from) {
    const Files& f = files();
    QFile::remove(f.work);
    QFile::remove(f.work + QStringLiteral("-journal"));
    if (!QFile::copy(from, f.work)) {
        qFatal("cannot copy %s", qPrintable(from));
    }
}

// Processor time (user and system) of the finished child processes so far.
double childCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The shell's processor time per iteration, beside the CPU column of ours.
void reportShellCpu(benchmark::State& state, double startMs) {
    if (state.iterations() > 0) {
        state.counters["shell_cpu_ms"] = (childCpuMs() - startMs) / double(state.iterations());
    }
}

bool runShell(const QString& database, const QByteArray& script) {
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    shell.write(script);
    shell.closeWriteChannel();
    return shell.waitForFinished(-1) && shell.exitCode() == 0 &&
           shell.readAllStandardError().isEmpty();
}

QByteArray fileColumns() {
    QStringList names;
    for (const auto& column : PersonnelImport::fileColumns()) {
        names << QLatin1String(column.name);
    }
    return names.join(QStringLiteral(", ")).toUtf8();
}

// Times `work` on a fresh copy of `from`, opened as the program opens it.
// `work` returns the counts, or an error after which the run stops.
void timeOurs(benchmark::State& state, const QString& from,
              const std::function<std::optional<PersonnelImport::Counts>(CommonProvider&,
                                                                         QString& error)>& work) {
    const Files& f = files();
    for (auto _ : state) {
        state.PauseTiming();
        startFrom(from);
        CommonProvider p;
        if (!p.intdb(f.work)) {
            state.SkipWithError("cannot open");
            break;
        }
        QString error;
        state.ResumeTiming();
        const auto counts = work(p, error);
        state.PauseTiming();
        if (!counts) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.counters["added"] = double(counts->added);
        state.counters["updated"] = double(counts->updated);
        p.database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}

void importWithOurs(benchmark::State& state, const QString& from) {
    timeOurs(state, from,
             [](CommonProvider& p, QString& error) -> std::optional<PersonnelImport::Counts> {
                 const auto outcome = p.importPersonnel(files().personnel);
                 if (outcome.status != PersonnelImport::Outcome::Status::Imported) {
                     error = outcome.message;
                     return std::nullopt;
                 }
                 return outcome.counts;
             });
}

// The shell's import: the file into a table of its shape, then into Users with
// the STATUS words turned back into codes.
void importWithShell(benchmark::State& state, const QString& from) {
    const Files& f = files();
    const QByteArray columns = fileColumns();
    QByteArray staging = "CREATE TABLE staging (";
    for (const auto& column : PersonnelImport::fileColumns()) {
        staging += QByteArray(column.name) + " TEXT" +
                   (&column == &PersonnelImport::fileColumns().back() ? ");\n" : ", ");
    }
    QByteArray select = columns;
    select.replace("ExamStatus",
                   "CASE ExamStatus WHEN 'EXAM LEFT IN MID WAY' THEN '2' "
                   "WHEN 'EXAM NOT GIVEN' THEN '0' ELSE '1' END");
    const QByteArray script =
        staging + ".import --csv --skip 1 '" + QFile::encodeName(f.personnel) + "' staging\n" +
        "INSERT INTO Users (" + columns + ") SELECT " + select + " FROM staging;\n";
    const double cpuAtStart = childCpuMs();
    for (auto _ : state) {
        state.PauseTiming();
        startFrom(from);
        state.ResumeTiming();
        if (!runShell(f.work, script)) {
            state.SkipWithError("the sqlite3 shell failed");
            break;
        }
    }
    reportShellCpu(state, cpuAtStart);
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}

void BM_import_into_empty(benchmark::State& state) {
    importWithOurs(state, files().empty);
}
void BM_sqlite3_shell_import_into_empty(benchmark::State& state) {
    importWithShell(state, files().empty);
}
void BM_import_again(benchmark::State& state) {
    importWithOurs(state, files().imported);
}

void BM_merge_into_empty(benchmark::State& state) {
    timeOurs(state, files().empty,
             [](CommonProvider& p, QString& error) -> std::optional<PersonnelImport::Counts> {
                 const Merge::Outcome outcome = p.mergeDatabase(files().generated);
                 if (!outcome.ok) {
                     error = outcome.error;
                     return std::nullopt;
                 }
                 return outcome.counts;
             });
}

void BM_sqlite3_shell_merge_into_empty(benchmark::State& state) {
    const Files& f = files();
    const QByteArray columns = Schema::columns(Schema::Users).join(QStringLiteral(", ")).toUtf8();
    const QByteArray script = "ATTACH '" + QFile::encodeName(f.generated) + "' AS other;\n" +
                              "INSERT INTO Users (" + columns + ") SELECT " + columns +
                              " FROM other.Users ORDER BY id;\n";
    const double cpuAtStart = childCpuMs();
    for (auto _ : state) {
        state.PauseTiming();
        startFrom(f.empty);
        state.ResumeTiming();
        if (!runShell(f.work, script)) {
            state.SkipWithError("the sqlite3 shell failed");
            break;
        }
    }
    reportShellCpu(state, cpuAtStart);
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}

}  // namespace

// On a shared machine run with --benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true, so that a change of load falls on
// ours and the shell's alike.
BENCHMARK(BM_sqlite3_shell_import_into_empty)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(BM_import_into_empty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_import_again)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_sqlite3_shell_merge_into_empty)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_merge_into_empty)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    benchmark::Initialize(&argc, argv);
    files();  // made before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
