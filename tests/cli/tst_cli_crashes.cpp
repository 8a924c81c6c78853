// brevane-cli killed (SIGKILL) at many points of creating a database and of
// exporting, and started several times at once: a final name only ever holds a
// complete file, and the next start works.
#include <SQLiteCpp/Database.h>
#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <functional>

#include "CommonProvider.h"
#include "CrashScenarios.h"
#include "TestSupport.h"

namespace {

// When to kill: after `afterNs` nanoseconds from the start, or, when
// `newBytes` is not negative, as soon as a new file of that many bytes or more is
// seen in the folder (0: as soon as one appears).
struct KillPoint {
    QString name;
    qint64 afterNs = -1;
    qint64 newBytes = -1;
};

// Names in `dir`.
QSet<QByteArray> names(const QByteArray& dir) {
    QSet<QByteArray> found;
    if (DIR* listing = ::opendir(dir.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            found.insert(QByteArray(entry->d_name));
        }
        ::closedir(listing);
    }
    return found;
}

// Size of the largest file in `dir` not among `before`; -1 for none. Whatever a
// run creates first (a temporary file, or a file under its final name) counts.
qint64 newFileSize(const QByteArray& dir, const QSet<QByteArray>& before) {
    qint64 largest = -1;
    for (const QByteArray& name : names(dir)) {
        struct stat info {};
        if (!before.contains(name) && ::stat((dir + '/' + name).constData(), &info) == 0) {
            largest = std::max<qint64>(largest, info.st_size);
        }
    }
    return largest;
}

// Runs brevane-cli and kills it at `point` (no later than its own end). True when
// the kill came while it still ran.
bool runAndKill(const QString& home, const QStringList& args, const QString& watched,
                const KillPoint& point) {
    const QByteArray dir = QFile::encodeName(watched);
    const QSet<QByteArray> before = names(dir);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = startCli(home, args);
    if (pid < 0) {
        return false;
    }
    // Polls without pausing: the moments of interest last a few milliseconds.
    for (;;) {
        if (point.afterNs >= 0 && clock.nsecsElapsed() >= point.afterNs) {
            break;
        }
        if (point.newBytes >= 0 && newFileSize(dir, before) >= point.newBytes) {
            break;
        }
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == pid) {
            break;  // it ended by itself
        }
        ::sched_yield();
    }
    const qint64 seen = newFileSize(dir, before);
    ::kill(pid, SIGKILL);
    const bool killed = waitCli(pid).killed;
    qInfo().noquote() << args.constFirst() << point.name << "->"
                      << (killed ? QStringLiteral("killed, new file of %1 bytes").arg(seen)
                                 : QStringLiteral("had ended"));
    return killed;
}

// The shortest of three uninterrupted runs (the first one warms the caches);
// `undo` removes what a run made. -1 when a run fails.
qint64 runtimeNs(const QString& home, const QStringList& args, const std::function<void()>& undo) {
    qint64 shortest = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (waitCli(startCli(home, args)).exitCode != 0) {
            return -1;
        }
        const qint64 ns = clock.nsecsElapsed();
        shortest = shortest < 0 ? ns : std::min(shortest, ns);
        if (i < 2) {
            undo();
        }
    }
    return shortest;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Kill points by time, spread over a run that took `runNs`, and by the new file's
// progress towards `bytes` (its complete size).
QList<KillPoint> killPoints(qint64 runNs, qint64 bytes) {
    QList<KillPoint> points;
    for (const int percent : {5, 20, 35, 50, 65, 80, 90, 97}) {
        points.append({QStringLiteral("at %1% of the run").arg(percent), runNs * percent / 100});
    }
    for (const int percent : {0, 1, 25, 50, 75, 100}) {
        points.append({QStringLiteral("new file at %1%").arg(percent), -1,
                       std::max<qint64>(bytes * percent / 100, percent == 0 ? 0 : 1)});
    }
    return points;
}

// A complete database of the program: every table, the whole seed, undamaged.
QString completeness(const QString& path) {
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        if (db.execAndGet("PRAGMA integrity_check").getString() != "ok") {
            return QStringLiteral("damaged");
        }
        if (db.execAndGet("SELECT count(*) FROM Questionnaire").getInt() != 42 ||
            db.execAndGet("SELECT count(*) FROM Criteria").getInt() != 5 ||
            db.execAndGet("SELECT count(*) FROM Users").getInt() != 0 ||
            db.execAndGet("SELECT count(*) FROM Bataliyan").getInt() != 0) {
            return QStringLiteral("incomplete");
        }
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("complete");
}

}  // namespace

class TestCliCrashes : public QObject {
    Q_OBJECT

  private slots:
    void killedWhileCreatingTheDatabase();
    void killedWhileExporting();
    void simultaneousFirstStarts();
};

void TestCliCrashes::killedWhileCreatingTheDatabase() {
    TempHome home;
    const QString dir = home.path() + QStringLiteral("/db");
    const QString db = dir + QStringLiteral("/BrevaneDB.db");
    const QStringList init{QStringLiteral("init"), QStringLiteral("--db"), db};
    const qint64 runNs = runtimeNs(home.path(), init, [&] { QFile::remove(db); });
    QVERIFY(runNs > 0);
    const qint64 bytes = QFileInfo(db).size();
    QVERIFY(QFile::remove(db));

    for (const KillPoint& point : killPoints(runNs, bytes)) {
        runAndKill(home.path(), init, dir, point);
        if (QFileInfo::exists(db)) {
            QCOMPARE(completeness(db), QStringLiteral("complete"));
        }
        // The next start ends with a complete database and nothing else.
        const CliRun next = runCli(home.path(), init);
        QVERIFY2(next.exitCode == 0, qPrintable(point.name + ": " + next.err));
        QCOMPARE(completeness(db), QStringLiteral("complete"));
        QStringList left = entries(dir);
        const QString journal = db + QStringLiteral("-journal");
        if (left.removeOne(QStringLiteral("BrevaneDB.db-journal"))) {
            QVERIFY2(CrashScenarios::coldJournal(journal),
                     qPrintable(point.name + ": a journal that needed rolling back is left"));
            QVERIFY(QFile::remove(journal));
        }
        QCOMPARE(left, QStringList{QStringLiteral("BrevaneDB.db")});
        QVERIFY(QFile::remove(db));
    }
}

void TestCliCrashes::killedWhileExporting() {
    TempHome home;
    {
        auto p = seededProvider();
        QVERIFY(p->inTransaction([&] {
            for (int i = 0; i < 20'000; ++i) {
                if (!p->insertdata(QStringLiteral("Users"),
                                   {{"army_no", QString::number(15'000'000 + i)},
                                    {"name", QStringLiteral("Soldier %1").arg(i)},
                                    {"bn", QStringLiteral("%1 BN").arg(i % 10)},
                                    {"suggestion", QString(200, QLatin1Char('s'))},
                                    {"score", QString::number(i % 127)},
                                    {"ExamStatus", "1"}})) {
                    return false;
                }
            }
            return true;
        }));
    }
    const QString out = home.path() + QStringLiteral("/out");
    const QStringList exportAll{QStringLiteral("export-personnel"), QStringLiteral("--out"), out};
    const qint64 runNs = runtimeNs(home.path(), exportAll, [&] { QDir(out).removeRecursively(); });
    QVERIFY(runNs > 0);
    const QStringList first = entries(out);
    QCOMPARE(first.size(), 1);
    const QByteArray complete = readAll(out + QLatin1Char('/') + first.constFirst());
    QVERIFY(complete.size() > 4'000'000);
    QVERIFY(QFile::remove(out + QLatin1Char('/') + first.constFirst()));

    for (const KillPoint& point : killPoints(runNs, complete.size())) {
        runAndKill(home.path(), exportAll, out, point);
        // Under a final name only whole files.
        for (const QString& name : entries(out)) {
            if (!name.startsWith(QLatin1Char('.'))) {
                QVERIFY2(readAll(out + QLatin1Char('/') + name) == complete,
                         qPrintable(point.name + ": " + name));
            }
        }
        // The next export works and clears what the killed one left.
        const CliRun next = runCli(home.path(), exportAll);
        QVERIFY2(next.exitCode == 0, qPrintable(point.name + ": " + next.err));
        QCOMPARE(readAll(next.out.trimmed()), complete);
        for (const QString& name : entries(out)) {
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(point.name + ": " + name));
        }
    }
}

// Several first starts at the same moment: one database is made, none is removed
// by another start, and every start ends with it.
void TestCliCrashes::simultaneousFirstStarts() {
    TempHome home;
    for (int round = 0; round < 8; ++round) {
        const QString dir = home.path() + QStringLiteral("/round%1").arg(round);
        const QString db = dir + QStringLiteral("/BrevaneDB.db");
        const QStringList init{QStringLiteral("init"), QStringLiteral("--db"), db};
        QList<pid_t> starts;
        for (int i = 0; i < 4; ++i) {
            starts << startCli(home.path(), init);
        }
        for (const pid_t pid : starts) {
            QCOMPARE(waitCli(pid).exitCode, 0);
        }
        QCOMPARE(completeness(db), QStringLiteral("complete"));
        QCOMPARE(entries(dir), QStringList{QStringLiteral("BrevaneDB.db")});
    }
}

QTEST_GUILESS_MAIN(TestCliCrashes)
#include "tst_cli_crashes.moc"
