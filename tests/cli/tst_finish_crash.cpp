// FINISH killed (SIGKILL) at many points of a run of examinations: the soldier's row
// and his entry in the screening history are stored together or not at all.
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTest>

#include "Bootstrap.h"
#include "CommonProvider.h"
#include "KillRuns.h"
#include "TestSupport.h"

namespace {

// Kills a separate program that stores examinations in a loop, at many points, and checks after
// each kill that the database is consistent. Three uninterrupted runs come first; their time and
// file sizes are what killPoints() derives the moments to kill from. Before each run the database
// is reset to the same prepared copy. checkStored() then opens it the way the program starts and
// compares each soldier's row with the history, whatever number of runs was reached.
const QString kLoop = QStringLiteral(BREVANE_FINISH_LOOP_PATH);
// More runs than the 40 soldiers, so at least one of them is examined repeatedly and his row has
// to follow the latest entry, not just any.
constexpr int kRuns = 300;

// What a kill left, checked after the next start: the runs in the history are
// 0 to k-1 with none missing, and every soldier's row holds his latest of them (or
// is untouched when he has none). Returns the faults, and k in `stored`.
QStringList checkStored(const QString& db, int soldiers, int& stored) {
    QStringList faults;
    CommonProvider p;
    // Opening the database is part of the test: a journal left by the kill is rolled back by
    // SQLite here, before anything is read.
    const DatabaseStart start = startDatabase(p, db);
    if (!start.ok) {
        // stored is not written on this path and keeps its earlier value.
        return {QStringLiteral("the next start failed: ") + start.error};
    }
    // SQLite answers with the single row "ok" when it finds nothing wrong.
    SQLite::Statement integrity(*p.database, "PRAGMA integrity_check");
    integrity.executeStep();
    if (integrity.getColumn(0).getString() != "ok") {
        faults << QStringLiteral("the database is damaged");
    }
    // Each soldier's latest entry, and which runs the history holds.
    struct Entry {
        // Below every run number, so that run 0 also replaces it.
        int run = -1;
        QString score;
        QString answers;
    };
    QHash<QString, Entry> latest;
    QSet<int> runs;
    SQLite::Statement history(*p.database,
                              "SELECT army_no, suggestion, score, answerlist FROM ExamHistory");
    while (history.executeStep()) {
        // The suggestion carries the run number: "run 17" without its first four characters is 17.
        const int run = QString::fromUtf8(history.getColumn(1).getText()).mid(4).toInt();
        runs.insert(run);
        Entry& e = latest[QString::fromUtf8(history.getColumn(0).getText())];
        // The query has no ORDER BY, so the latest entry is found by number and not by position.
        if (run > e.run) {
            e = {run, QString::fromUtf8(history.getColumn(2).getText()),
                 QString::fromUtf8(history.getColumn(3).getText())};
        }
    }
    // With k distinct runs the numbers must be 0 to k-1. If the history held 0, 1 and 3, stored
    // would be 3 and the loop would report run 2 as missing.
    stored = int(runs.size());
    for (int run = 0; run < stored; ++run) {
        if (!runs.contains(run)) {
            faults << QStringLiteral("run %1 is missing from the history").arg(run);
        }
    }
    int rows = 0;
    SQLite::Statement users(*p.database,
                            "SELECT army_no, ExamStatus, suggestion, score, answerlist FROM Users");
    while (users.executeStep()) {
        ++rows;
        const QString armyNo = QString::fromUtf8(users.getColumn(0).getText());
        const QString status = QString::fromUtf8(users.getColumn(1).getText());
        const QString suggestion = QString::fromUtf8(users.getColumn(2).getText());
        const auto found = latest.constFind(armyNo);
        if (found == latest.cend()) {
            // Without a history entry the row must not look examined. Either sign, the status or
            // the suggestion, would mean the row was stored without its entry.
            if (status == QLatin1String("1") || suggestion.startsWith(QLatin1String("run "))) {
                faults << armyNo + QStringLiteral(": examined without a history entry");
            }
            continue;
        }
        // Score and answers are compared as well as the run, so a row mixed from two examinations
        // is noticed.
        if (status != QLatin1String("1") ||
            suggestion != QStringLiteral("run %1").arg(found->run) ||
            QString::fromUtf8(users.getColumn(3).getText()) != found->score ||
            QString::fromUtf8(users.getColumn(4).getText()) != found->answers) {
            faults << QStringLiteral("%1: the row holds %2, the history's latest is run %3")
                          .arg(armyNo, suggestion)
                          .arg(found->run);
        }
    }
    // A lost soldier would not show in the loop above, which sees only the rows that exist.
    if (rows != soldiers) {
        faults << QStringLiteral("%1 soldiers instead of %2").arg(rows).arg(soldiers);
    }
    return faults;
}

}  // namespace

class TestFinishCrash : public QObject {
    Q_OBJECT

  private slots:
    void killedWhileStoring();
};

void TestFinishCrash::killedWhileStoring() {
    TempHome home;
    // The database gets a folder to itself, away from the prepared copy, since this folder is
    // handed to KillRuns to watch.
    const QString dir = home.path() + QStringLiteral("/db");
    const QString db = dir + QStringLiteral("/BrevaneDB.db");
    const QString before = home.path() + QStringLiteral("/before.db");
    QVERIFY(QDir().mkpath(dir));
    const CliRun made = runCli(home.path(), {"demo", "--soldiers", "40", "--examined", "0",
                                             "--seed", "5", "--db", before});
    QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    const auto reset = [&] {
        QFile::remove(db);
        // A journal from a killed run must not meet the fresh copy: SQLite could apply it to a
        // database it does not belong to. The database goes first because QFile::copy() does not
        // overwrite.
        QFile::remove(db + QStringLiteral("-journal"));
        return QFile::copy(before, db);
    };
    const QStringList args{db, QString::number(kRuns)};

    // Three uninterrupted runs (the first warms the caches): the shortest time and
    // every file seen at its largest.
    KillRuns::Observed run;
    int stored = 0;
    QStringList faults;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(reset());
        const KillRuns::Observed seen = KillRuns::observe(home.path(), args, dir, kLoop);
        QVERIFY(seen.ok);
        faults = checkStored(db, 40, stored);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // An undisturbed run has to store everything; otherwise the checks after a kill would
        // prove little.
        QCOMPARE(stored, kRuns);
        if (i == 0 || seen.runNs < run.runNs) {
            run.runNs = seen.runNs;
        }
        run.before = seen.before;
        for (auto it = seen.largest.cbegin(); it != seen.largest.cend(); ++it) {
            // A file not seen before counts as 0 here, so its first size is taken as it is.
            run.largest[it.key()] = std::max(run.largest.value(it.key()), it.value());
        }
    }
    run.ok = true;

    int midway = 0;
    for (const KillRuns::KillPoint& point : KillRuns::killPoints(run)) {
        QVERIFY(reset());
        if (KillRuns::runAndKill(home.path(), args, dir, point, kLoop)) {
            ++midway;
        }
        // Checked even when the kill did not land midway. Faults are collected with the name of
        // their kill point, so one failure shows all the points affected.
        for (const QString& fault : checkStored(db, 40, stored)) {
            faults << point.name + QStringLiteral(": ") + fault;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // If no kill had landed midway, the checks would have passed without testing an interruption.
    QVERIFY(midway > 0);
}

QTEST_GUILESS_MAIN(TestFinishCrash)
#include "tst_finish_crash.moc"
