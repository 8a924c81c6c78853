// 1,000 examinations stored one after another into a database of 100,000 soldiers,
// each as FINISH stores it (the answers, score and follow-up texts in the soldier's
// row, then his personnel file in Downloads), while another process reads the whole
// personnel list with `brevane-cli list` over and over. Checks that every examination
// is stored once and its file written, and reports the examinations per second, the
// slowest store, and how the reader fared (its runs, failures, and its longest time
// without a successful read). The sqlite3 shell making the same 1,000 row updates,
// each its own transaction, on a copy of the same file is the yardstick: "ratio" is
// our time over its.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <SQLiteCpp/Statement.h>
#include "Bootstrap.h"
#include "CommonProvider.h"
#include "Paths.h"
#include "UsersTableGenerator.h"

namespace {

constexpr int kSoldiers = 100'000;
constexpr int kExaminations = 1'000;

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

// What the reading process saw.
struct Reader {
    std::atomic_bool stop{false};
    int runs = 0;
    int failures = 0;
    qint64 longestWithoutReadMs = 0;  // from a failed run's start to the next success
    QString lastError;
};

void readRepeatedly(const QString& db, Reader& reader) {
    QElapsedTimer clock;
    clock.start();
    qint64 failingSince = -1;
    while (!reader.stop.load()) {
        const qint64 started = clock.elapsed();
        QProcess list;
        list.setStandardOutputFile(QProcess::nullDevice());
        list.start(QStringLiteral(BREVANE_CLI_PATH),
                   {QStringLiteral("list"), QStringLiteral("--db"), db});
        const bool ok = list.waitForFinished(60'000) && list.exitStatus() == QProcess::NormalExit &&
                        list.exitCode() == 0;
        ++reader.runs;
        if (ok) {
            if (failingSince >= 0) {
                reader.longestWithoutReadMs =
                    std::max(reader.longestWithoutReadMs, clock.elapsed() - failingSince);
                failingSince = -1;
            }
        } else {
            ++reader.failures;
            reader.lastError = QString::fromLocal8Bit(list.readAllStandardError()).trimmed();
            if (failingSince < 0) {
                failingSince = started;
            }
        }
    }
    if (failingSince >= 0) {
        reader.longestWithoutReadMs =
            std::max(reader.longestWithoutReadMs, clock.elapsed() - failingSince);
    }
}

// The sqlite3 shell's time for the same updates, each in its own transaction; -1
// without the shell.
double shellSeconds(const QString& db, const QString& answerList) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        return -1;
    }
    QByteArray script = "PRAGMA busy_timeout=5000;\n";
    const QByteArray quoted = answerList.toUtf8().replace('\'', "''");
    for (int i = 0; i < kExaminations; ++i) {
        script +=
            "UPDATE Users SET suggestion='KOI SUJHAV NAHIN', score='42', ExamStatus='1', "
            "answerlist='" +
            quoted +
            "', simcardstatus='', loanstatus='', simcount='1', loancount='0' "
            "WHERE id=" +
            QByteArray::number(1 + i * 100) + ";\n";
    }
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(shell, {db});
    process.write(script);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return process.exitCode() == 0 ? clock.nsecsElapsed() / 1e9 : -1;
}

void BM_examinationsWhileListing(benchmark::State& state) {
    const QString db = workDir().path() + QStringLiteral("/load.db");
    const QString copy = workDir().path() + QStringLiteral("/shell.db");
    {
        CommonProvider maker;
        if (!startDatabase(maker, db).ok || !generateUsers(maker, kSoldiers)) {
            state.SkipWithError("cannot build the database");
            return;
        }
    }
    QFile::copy(db, copy);
    const QString downloads = Paths::downloadsDir();
    QDir(downloads).removeRecursively();

    CommonProvider p;
    if (!startDatabase(p, db).ok || !p.getallques()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    for (QuestionsModal& q : p.allQuestions) {
        q.answer = q.valueb;
    }

    // The soldiers to examine, spread over the table: id, battalion, army number.
    struct Soldier {
        qint64 id;
        QString bn;
        QString armyNo;
    };
    QList<Soldier> soldiers;
    {
        SQLite::Statement pick(*p.database,
                               "SELECT id, bn, army_no FROM Users WHERE id % 100 = 1 ORDER BY id");
        while (pick.executeStep() && soldiers.size() < kExaminations) {
            soldiers.append({pick.getColumn(0).getInt64(),
                             QString::fromUtf8(pick.getColumn(1).getText()),
                             QString::fromUtf8(pick.getColumn(2).getText())});
        }
    }
    const QString suggestion = QStringLiteral("KOI SUJHAV NAHIN");
    const auto count = [&](const char* sql) { return p.database->execAndGet(sql).getInt64(); };
    const qint64 rowsBefore = count("SELECT count(*) FROM Users");
    const qint64 marked = count("SELECT count(*) FROM Users WHERE suggestion = 'KOI SUJHAV NAHIN'");

    Reader reader;
    double seconds = 0;
    double slowestStoreMs = 0;
    double slowestFinishMs = 0;
    int stored = 0;
    int filed = 0;
    for (auto _ : state) {
        std::thread readerThread(readRepeatedly, db, std::ref(reader));
        QElapsedTimer total;
        total.start();
        for (const Soldier& soldier : soldiers) {
            QElapsedTimer one;
            one.start();
            p.addedbn = soldier.bn;
            p.enterarynoctr.setText(soldier.armyNo);
            p.suggestionCtrl.setText(suggestion);
            p.selectedSimCount = QStringLiteral("1");
            p.selectedLoanCount = QStringLiteral("0");
            const bool ok = p.submintusertest(QString::number(soldier.id));
            slowestStoreMs = std::max(slowestStoreMs, one.nsecsElapsed() / 1e6);
            stored += ok ? 1 : 0;
            filed += ok && p.exportexamineduser() ? 1 : 0;
            slowestFinishMs = std::max(slowestFinishMs, one.nsecsElapsed() / 1e6);
        }
        seconds = total.nsecsElapsed() / 1e9;
        reader.stop = true;
        readerThread.join();
        state.SetIterationTime(seconds);
    }

    // Every examination stored once, in its own soldier's row, and filed once.
    const qint64 rowsAfter = count("SELECT count(*) FROM Users");
    const qint64 markedAfter =
        count("SELECT count(*) FROM Users WHERE suggestion = 'KOI SUJHAV NAHIN'");
    const qsizetype files = QDir(downloads).entryList(QDir::Files).size();
    QList<Questiondata> answers;
    examinationScore(p.allQuestions, &answers);
    const double shell = shellSeconds(copy, encodeAnswerList(answers));
    state.counters["examinations"] = stored;
    state.counters["files"] = static_cast<double>(files);
    state.counters["per_second"] = stored / seconds;
    state.counters["slowest_store_ms"] = slowestStoreMs;
    state.counters["slowest_with_file_ms"] = slowestFinishMs;
    state.counters["reader_runs"] = reader.runs;
    state.counters["reader_failures"] = reader.failures;
    state.counters["reader_longest_without_read_ms"] =
        static_cast<double>(reader.longestWithoutReadMs);
    if (shell > 0) {
        state.counters["sqlite3_s"] = shell;
        state.counters["ratio"] = seconds / shell;
    }
    if (stored != static_cast<int>(soldiers.size()) || filed != stored || files != stored ||
        rowsAfter != rowsBefore || markedAfter - marked != stored) {
        state.SkipWithError(qPrintable(
            QStringLiteral("an examination was not stored exactly once, or its file is missing: "
                           "%1 of %2 stored, %3 filed, %4 files, %5 rows before and %6 after, "
                           "%7 marked; last reason: %8")
                .arg(stored)
                .arg(soldiers.size())
                .arg(filed)
                .arg(files)
                .arg(rowsBefore)
                .arg(rowsAfter)
                .arg(markedAfter - marked)
                .arg(p.lastError())));
    } else if (reader.longestWithoutReadMs > 5000) {
        state.SkipWithError(qPrintable(QStringLiteral("the reader failed for longer than the busy "
                                                      "timeout: ") +
                                       reader.lastError));
    }
}

}  // namespace

BENCHMARK(BM_examinationsWhileListing)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brevane.*=false"));
    qputenv("HOME", QFile::encodeName(workDir().path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
