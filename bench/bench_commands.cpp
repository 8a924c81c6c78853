// The command line's reading and writing commands beside the sqlite3 shell doing the
// same work on the same file in the same run, round by round: `summary --bn` beside
// a query that counts the same columns, `subscales` beside the shell reading the
// columns it shows, `demo` beside the shell inserting the same rows in one
// transaction; the peak memory of each command; and the store of one examination
// (what FINISH writes) with nobody else reading.
//
// Sizes: $BREVANE_BENCH_SIZES as for bench_loading.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>

#include "BenchDatabases.h"
#include "CommonProvider.h"
#include "Schema.h"
#include "SqliteEngine.h"

namespace {

const QString kCli = QStringLiteral(BREVANE_CLI_PATH);

int soldiersOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

QString scratch() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/brevane-commands-XXXXXX"));
    return dir.path();
}

// The first battalion of the file (the one the generator filled first).
QString firstBattalion(const QString& file) {
    CommonProvider p;
    BenchDatabases::open(p, file);
    const auto rows = p.getdata(false, Schema::Bataliyan);
    return rows && !rows->isEmpty() ? rows->first().value(QStringLiteral("bnname")).toString()
                                    : QString();
}

// A text as an SQL string literal.
QString quoted(const QString& text) {
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// The columns of the category chart of battalion `bn` in SQL: the self-evaluation as
// a load of all soldiers labels it, the review band, and per category the three
// counts; with the names of the category rows of `file`.
QString summaryQuery(const QString& file, const QString& bn) {
    CommonProvider p;
    BenchDatabases::open(p, file);
    p.getcriteria();
    QStringList categories{QStringLiteral("('EXAM LEFT IN MID WAY', 0)"),
                           QStringLiteral("('EXAM NOT GIVEN', 1)")};
    for (qsizetype i = 0; i < p.criteriaNames.size(); ++i) {
        categories << QStringLiteral("(%1, %2)").arg(quoted(p.criteriaNames[i])).arg(i + 2);
    }
    return QStringLiteral(
               "SELECT 'category', 'self', 'jco', 'common';"
               "WITH last AS (SELECT name, CAST(secondvalue AS REAL) AS upper FROM Criteria "
               "ORDER BY id DESC LIMIT 1), "
               "cats(c, o) AS (VALUES %1), "
               "s AS MATERIALIZED (SELECT "
               "CASE WHEN coalesce(score, '') IN ('null', '0', '') AND ExamStatus = '0' "
               "THEN 'EXAM NOT GIVEN' "
               "WHEN coalesce(score, '') IN ('null', '0', '') AND ExamStatus = '2' "
               "THEN 'EXAM LEFT IN MID WAY' "
               "WHEN CAST(score AS REAL) >= (SELECT upper FROM last) THEN (SELECT name FROM last) "
               "ELSE (SELECT group_concat(c.name, '-') FROM Criteria c "
               "WHERE CAST(c.firstvalue AS REAL) <= CAST(u.score AS REAL) "
               "AND CAST(u.score AS REAL) < CAST(c.secondvalue AS REAL)) END AS self, "
               "CASE WHEN r BETWEEN 40 AND 50 THEN 'NORMAL STRESS' "
               "WHEN r BETWEEN 30 AND 40 THEN 'MILD STRESS' "
               "WHEN r BETWEEN 20 AND 30 THEN 'MODERATE STRESS' "
               "WHEN r BETWEEN 10 AND 20 THEN 'SEVERE STRESS' "
               "WHEN r BETWEEN 0 AND 10 THEN 'EXTREMELY SEVERE STRESS' ELSE 'PENDING' END AS jco "
               "FROM (SELECT score, ExamStatus, "
               "CAST(coalesce(nullif(jcoreview, ''), '-1') AS REAL) AS r FROM Users "
               "WHERE bn = %2) u) "
               "SELECT c, sum(self = c), sum(jco = c), sum(self = c AND jco = c) "
               "FROM cats LEFT JOIN s GROUP BY o ORDER BY o;")
        .arg(categories.join(QStringLiteral(", ")), quoted(bn));
}

// The columns that `subscales` shows, read by the shell in the same order.
QString subscalesColumns() {
    return QStringLiteral(
        "SELECT id, army_no, bn, score, ExamStatus, jcoreview, "
        "CASE WHEN ExamStatus = '1' THEN answerlist END FROM Users ORDER BY id;");
}

// Peak resident memory of a run of `program`, in megabytes (GNU time's %M).
double peakMegabytes(const QString& program, const QStringList& arguments) {
    const QString report = scratch() + QStringLiteral("/time.txt");
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/time"),
                  QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"),
                              report, program} +
                      arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        return -1;
    }
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return file.readAll().trimmed().toDouble() / 1024.0;
}

void BM_summary(benchmark::State& state) {
    const QString file = BenchDatabases::path(soldiersOf(state));
    const QString bn = firstBattalion(file);
    const QString sql = summaryQuery(file, bn);
    const QStringList arguments{QStringLiteral("summary"), QStringLiteral("--db"), file,
                                QStringLiteral("--bn"), bn};
    BenchDatabases::besideShell(
        state, [&] { return BenchDatabases::runShell(file, sql); },
        [&] {
            if (BenchDatabases::runProgram(kCli, arguments).wall < 0) {
                state.SkipWithError("brevane-cli summary failed");
            }
        });
    state.counters["peak_MB"] = peakMegabytes(kCli, arguments);
}

void BM_subscales(benchmark::State& state) {
    const QString file = BenchDatabases::path(soldiersOf(state));
    const QStringList arguments{QStringLiteral("subscales"), QStringLiteral("--db"), file};
    BenchDatabases::besideShell(
        state, [&] { return BenchDatabases::runShell(file, subscalesColumns()); },
        [&] {
            if (BenchDatabases::runProgram(kCli, arguments).wall < 0) {
                state.SkipWithError("brevane-cli subscales failed");
            }
        });
    state.counters["peak_MB"] = peakMegabytes(kCli, arguments);
}

// An empty database as `init` makes it, and the rows `demo` adds to it as the
// statements the shell inserts them with (made once per size).
struct DemoFiles {
    QString empty;
    QString rows;
};

DemoFiles demoFiles(int soldiers) {
    DemoFiles files{scratch() + QStringLiteral("/empty.db"),
                    scratch() + QStringLiteral("/demo-%1.sql").arg(soldiers)};
    if (!QFile::exists(files.empty)) {
        BenchDatabases::runProgram(kCli,
                                   {QStringLiteral("init"), QStringLiteral("--db"), files.empty});
    }
    if (QFile::exists(files.rows)) {
        return files;
    }
    const QString made = scratch() + QStringLiteral("/made.db");
    QFile::remove(made);
    QFile::copy(files.empty, made);
    BenchDatabases::runProgram(
        kCli, {QStringLiteral("demo"), QStringLiteral("--db"), made, QStringLiteral("--soldiers"),
               QString::number(soldiers), QStringLiteral("--seed"), QStringLiteral("42")});
    QProcess dump;
    dump.start(QStringLiteral("sqlite3"), {made, QStringLiteral(".dump")});
    dump.waitForFinished(-1);
    QFile out(files.rows);
    if (!out.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(files.rows));
    }
    out.write("BEGIN;\n");
    // Only the rows demo adds; the tables, indexes and seed rows are in the empty file.
    while (dump.canReadLine() || !dump.atEnd()) {
        const QByteArray line = dump.readLine();
        if (line.startsWith("INSERT INTO Users ") || line.startsWith("INSERT INTO Bataliyan ") ||
            line.startsWith("INSERT INTO ExamHistory ") ||
            line.startsWith("INSERT INTO ReviewHistory ")) {
            out.write(line);
        }
    }
    out.write("COMMIT;\n");
    QFile::remove(made);
    return files;
}

BenchDatabases::Run timed(const QString& program, const QStringList& arguments,
                          const QString& input = {}) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!input.isEmpty()) {
        process.setStandardInputFile(input);
    }
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        return {};
    }
    return {double(timer.nsecsElapsed()) / 1e9, 0};
}

void BM_demo(benchmark::State& state) {
    const int soldiers = soldiersOf(state);
    const DemoFiles files = demoFiles(soldiers);
    const QString target = scratch() + QStringLiteral("/target.db");
    const auto fresh = [&] {
        QFile::remove(target);
        QFile::copy(files.empty, target);
    };
    BenchDatabases::besideShell(
        state,
        [&] {
            fresh();
            BenchDatabases::Run run = BenchDatabases::runProgram(
                QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("sqlite3 '%1' < '%2'").arg(target, files.rows)});
            fresh();
            return run;
        },
        [&] {
            if (BenchDatabases::runProgram(kCli,
                                           {QStringLiteral("demo"), QStringLiteral("--db"), target,
                                            QStringLiteral("--soldiers"), QString::number(soldiers),
                                            QStringLiteral("--seed"), QStringLiteral("42")})
                    .wall < 0) {
                state.SkipWithError("brevane-cli demo failed");
            }
        });
    fresh();
    state.counters["peak_MB"] = peakMegabytes(
        kCli, {QStringLiteral("demo"), QStringLiteral("--db"), target, QStringLiteral("--soldiers"),
               QString::number(soldiers), QStringLiteral("--seed"), QStringLiteral("42")});
    QFile::remove(target);
}

// What FINISH stores for one soldier, on a copy of the file with nobody else reading,
// beside the shell updating the same row's columns with the same values.
void BM_finish_store(benchmark::State& state) {
    const QString stored = BenchDatabases::path(soldiersOf(state));
    const QString file = scratch() + QStringLiteral("/finish.db");
    QFile::remove(file);
    QFile::copy(stored, file);
    CommonProvider p;
    BenchDatabases::open(p, file);
    p.getallques();
    for (QuestionsModal& q : p.allQuestions) {
        q.answer = q.valueb;
    }
    double shellMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        // A soldier in the middle of the file, another each round, with his number and
        // battalion typed as the army-number screen leaves them.
        const qint64 id = soldiersOf(state) / 2 + rounds;
        {
            SQLite::Statement who(*p.database, "SELECT army_no, bn FROM Users WHERE id = ?");
            who.bind(1, static_cast<int64_t>(id));
            if (!who.executeStep()) {
                state.SkipWithError("no such soldier");
                break;
            }
            p.enterarynoctr.setText(QString::fromStdString(who.getColumn(0).getString()));
            p.addedbn = QString::fromStdString(who.getColumn(1).getString());
        }
        const BenchDatabases::Run shell = timed(
            QStringLiteral("sqlite3"),
            {file, QStringLiteral("UPDATE Users SET ExamStatus = '1', score = '42', suggestion = "
                                  "'' WHERE id = %1;")
                       .arg(id + 1)});
        shellMs += shell.wall * 1000;
        QElapsedTimer timer;
        timer.start();
        if (!p.submintusertest(QString::number(id)) || !p.exportexamineduser()) {
            state.SkipWithError("the store failed");
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        ++rounds;
    }
    state.counters["shell_ms"] = rounds ? shellMs / rounds : 0;
    p.database.reset();
    QFile::remove(file);
}

void registerAll() {
    for (const int n : BenchDatabases::sizes()) {
        const int rounds = n >= 1'000'000 ? 3 : 5;
        benchmark::RegisterBenchmark("summary", BM_summary)
            ->Arg(n)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("subscales", BM_subscales)
            ->Arg(n)
            ->Iterations(rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("demo", BM_demo)
            ->Arg(n)
            ->Iterations(n >= 1'000'000 ? 1 : 3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("finish_store", BM_finish_store)
            ->Arg(n)
            ->Iterations(20)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    prepareSqliteEngine();
    // The files FINISH writes go to the Downloads of a home of the run's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
