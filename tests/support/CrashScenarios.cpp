/*
 * Measures a brevane-cli command in uninterrupted runs, then kills it at one point after another
 * and judges what is left on disk against the content before and the content of a full run.
 * setup() builds the data once and hands arguments and paths on in a Setup; reset() restores the
 * starting state before every run, so no kill meets the remains of the last. check() starts the
 * program again and examines the outcome, looking at exports and new databases beforehand too,
 * because that start may clean up or complete what the kill left. Faults collect in the Report, so
 * one bad kill does not stop the rest.
 */
#include "CrashScenarios.h"

#include <SQLiteCpp/Database.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "CriteriaCsv.h"
#include "Csv.h"
#include "DatabaseDigest.h"
#include "KillRuns.h"
#include "QuestionnaireCsv.h"
#include "TestSupport.h"

namespace CrashScenarios {

namespace {

using KillRuns::KillPoint;

const QString kDatabaseName = QStringLiteral("BrevaneDB.db");

// What a command writes, and so what a kill may leave.
enum class Writes {
    NewDatabase,  // a database where there was none
    Database,     // changes to a database that is there
    Export,       // a new file in a folder
};

// Filled by setup() and only read afterwards; reset(), result() and check() branch on `writes`.
// When `problem` is not empty the other members may be half filled and must not be used.
struct Setup {
    QStringList args;
    Writes writes = Writes::Database;
    // reset() deletes this folder whole, so whatever has to outlive a run, such as `before` or an
    // input file, must lie outside it.
    QString watched;   // the folder the command writes in
    QString database;  // the database it writes (not for exports)
    QString before;    // a copy of that database as it was before (Writes::Database)
    QString problem;   // why the data could not be made
};

// A missing or unreadable file gives the same empty array as an empty one. Comparisons with the
// complete result stay sound, because killAtManyPoints() refuses an empty result before the first
// kill.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden entries must be listed, since check() looks for names starting with a dot, which QDir
// leaves out by default.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs brevane-cli to make test data; false with the reason in `problem`.
bool make(const QString& home, const QStringList& args, QString& problem, QString* out = nullptr) {
    const CliRun run = runCli(home, args);
    if (run.exitCode != 0) {
        problem = QStringLiteral("brevane-cli %1 failed: %2").arg(args.join(' '), run.err);
        return false;
    }
    // Trimmed because callers use the output as a file path, where a trailing newline would become
    // part of the name. On failure the caller's string stays untouched.
    if (out) {
        *out = run.out.trimmed();
    }
    return true;
}

// A questionnaire or criteria file of `rows` rows after `header`, named so that the
// import takes it.
QString adminFile(const QString& dir, const QString& ending, const QStringList& header, int rows,
                  const std::function<QStringList(int)>& row) {
    // The header is the first row, so rows = 3 gives a table of four: the header and row(0) to
    // row(2).
    QList<QStringList> table{header};
    for (int i = 0; i < rows; ++i) {
        table << row(i);
    }
    QDir().mkpath(dir);
    return writeBytes(dir + QStringLiteral("/01-01-2025-") + ending, Csv::encode(table));
}

// Turns a database of today's schema into one of the first schema, the four tables
// only (`PRAGMA user_version` 0), as an installation from before history was kept
// holds it. False with the reason in `problem`.
bool toFirstSchema(const QString& path, QString& problem) {
    try {
        // Without OPEN_CREATE a wrong path throws here instead of producing a new, empty database.
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
        // Dropping a table takes along only the indexes and triggers attached to that table, so
        // those attached to a table that stays have to be dropped by name.
        db.exec("DROP TRIGGER IF EXISTS HistoryLeavesWithSoldier");
        db.exec("DROP TRIGGER IF EXISTS HistoryFollowsSoldier");
        db.exec("DROP INDEX IF EXISTS UsersByBattalion");
        db.exec("DROP INDEX IF EXISTS UsersByArmyNo");
        db.exec("DROP INDEX IF EXISTS UsersAfterAnswers");
        db.exec("DROP TABLE IF EXISTS ExamHistory");
        db.exec("DROP TABLE IF EXISTS ReviewHistory");
        db.exec("DROP INDEX IF EXISTS AuditLogByAction");
        db.exec("DROP TABLE IF EXISTS AuditLog");
        db.exec("PRAGMA user_version = 0");
        // Rewrites the file so that pages of the dropped tables do not stay behind as free pages.
        // VACUUM cannot run inside a transaction, so these statements must not be wrapped in one.
        db.exec("VACUUM");
        // Guards the list of drops above: an index, trigger or table added to the schema later and
        // not dropped here is counted, and the fixture is refused instead of passing for an old
        // database.
        SQLite::Statement left(db,
                               "SELECT count(*) FROM sqlite_master WHERE name NOT IN "
                               "('Users', 'Questionnaire', 'Criteria', 'Bataliyan')");
        left.executeStep();
        if (left.getColumn(0).getInt() != 0) {
            problem = QStringLiteral("the database keeps objects of a later schema");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        problem = QString::fromUtf8(e.what());
        return false;
    }
}

// The data of every command: a database of `rows` soldiers for the export; for the
// imports and the merge, a database of a fifth of them and a file (or another
// installation's database) holding those again and the other four fifths.
Setup setup(Command command, const QString& home, int rows) {
    Setup s;
    const QString fixtures = home + QStringLiteral("/fixtures");
    QDir().mkpath(fixtures);
    s.watched = home + QStringLiteral("/db");
    s.database = s.watched + QLatin1Char('/') + kDatabaseName;
    s.before = fixtures + QStringLiteral("/before.db");
    const QString source = fixtures + QStringLiteral("/other.db");
    const QStringList soldiers{QStringLiteral("demo"), QStringLiteral("--soldiers")};
    // With rows = 1000 these are 200 and 800. The lower bound of 1 matters below five rows: rows =
    // 3 gives 3 / 5 = 0, raised to 1, and a rest of 3.
    const QString fifth = QString::number(std::max(rows / 5, 1));
    const QString rest = QString::number(std::max(rows - rows / 5, 1));

    // Init and ExportPersonnel return from inside the switch with complete arguments. The cases
    // that end in `break` still lack the database, which is appended after the switch.
    switch (command) {
        case Command::Init:
            s.writes = Writes::NewDatabase;
            s.args = QStringList{QStringLiteral("init"), QStringLiteral("--db"), s.database};
            return s;
        case Command::ExportPersonnel:
            s.writes = Writes::Export;
            // The export only reads this database, so it lies in the fixtures, where reset() does
            // not touch it, and one copy serves all runs.
            s.database = fixtures + QStringLiteral("/exported.db");
            s.watched = home + QStringLiteral("/out");
            make(home, {QStringLiteral("init"), QStringLiteral("--db"), s.database}, s.problem) &&
                make(home,
                     soldiers + QStringList{QString::number(rows), QStringLiteral("--seed"),
                                            QStringLiteral("11"), QStringLiteral("--db"),
                                            s.database},
                     s.problem);
            s.args = QStringList{QStringLiteral("export-personnel"), QStringLiteral("--db"),
                                 s.database, QStringLiteral("--out"), s.watched};
            return s;
        case Command::ImportPersonnel:
        case Command::Merge: {
            QString file;
            // The order matters: the source is copied from `before` once that holds the first
            // fifth, and only then receives the rest. With rows = 1000, `before` is given 200
            // soldiers and the source those 200 plus 800 more. The last step puts the path of the
            // exported file in `file`.
            if (!make(home, {QStringLiteral("init"), QStringLiteral("--db"), s.before},
                      s.problem) ||
                !make(home,
                      soldiers + QStringList{fifth, QStringLiteral("--seed"), QStringLiteral("1"),
                                             QStringLiteral("--db"), s.before},
                      s.problem) ||
                !QFile::copy(s.before, source) ||
                !make(home,
                      soldiers + QStringList{rest, QStringLiteral("--seed"), QStringLiteral("2"),
                                             QStringLiteral("--force"), QStringLiteral("--db"),
                                             source},
                      s.problem) ||
                !make(home,
                      {QStringLiteral("export-personnel"), QStringLiteral("--db"), source,
                       QStringLiteral("--out"), fixtures},
                      s.problem, &file)) {
                return s;
            }
            // Both commands get the same soldiers: merge reads the source database itself,
            // import-personnel the file exported from it.
            s.args = command == Command::Merge
                         ? QStringList{QStringLiteral("merge"), source}
                         : QStringList{QStringLiteral("import-personnel"), file};
            break;
        }
        case Command::ImportQuestionnaire: {
            make(home, {QStringLiteral("init"), QStringLiteral("--db"), s.before}, s.problem);
            const QString file =
                adminFile(fixtures, QuestionnaireCsv::FileEnding, QuestionnaireCsv::headers(), rows,
                          [](int i) {
                              // The number in the question keeps the rows apart; row 7 asks about
                              // "question 7". The four answers are followed by the numbers 0 to 3
                              // in the same order.
                              return QStringList{
                                  QStringLiteral("Kya aap question %1 se pareshan hain?").arg(i),
                                  QStringLiteral("Bilkul nahin"),
                                  QStringLiteral("Kabhi kabhi"),
                                  QStringLiteral("Aksar"),
                                  QStringLiteral("Hamesha"),
                                  QStringLiteral("0"),
                                  QStringLiteral("1"),
                                  QStringLiteral("2"),
                                  QStringLiteral("3")};
                          });
            s.args = QStringList{QStringLiteral("import-questionnaire"), file};
            break;
        }
        case Command::Migrate:
            // Any command's start brings the database up to date; `list` only reads.
            if (make(home, {QStringLiteral("init"), QStringLiteral("--db"), s.before}, s.problem) &&
                make(home,
                     soldiers + QStringList{QString::number(rows), QStringLiteral("--seed"),
                                            QStringLiteral("13"), QStringLiteral("--db"), s.before},
                     s.problem)) {
                // Only `before` is taken back to the old schema. reset() copies it into place for
                // each run, so every run has the whole upgrade to do. The return value can be
                // ignored, as a failure is already in `problem`.
                toFirstSchema(s.before, s.problem);
            }
            s.args = QStringList{QStringLiteral("list")};
            break;
        case Command::ImportCriteria: {
            make(home, {QStringLiteral("init"), QStringLiteral("--db"), s.before}, s.problem);
            const QString file = adminFile(
                fixtures, CriteriaCsv::FileEnding, CriteriaCsv::headers(), rows, [](int i) {
                    // Neighbouring rows meet without overlapping in more than the shared number:
                    // row 0 has 100 and 101, row 1 has 101 and 102.
                    return QStringList{QStringLiteral("CATEGORY %1").arg(i),
                                       QString::number(100 + i), QString::number(101 + i)};
                });
            s.args = QStringList{QStringLiteral("import-criteria"), file};
            break;
        }
    }
    // This is the working copy in the watched folder, not `before`, which has to stay unchanged
    // for the next reset().
    s.args << QStringLiteral("--db") << s.database;
    return s;
}

// Puts back what was there before the command.
bool reset(const Setup& s) {
    // The folder is not made again, so every export starts without it. removeRecursively() also
    // succeeds when there is no folder yet, as before the first run.
    if (s.writes == Writes::Export) {
        return QDir(s.watched).removeRecursively();
    }
    // Emptying the whole folder matters beyond the database itself: a journal left by the last
    // kill could otherwise be rolled back into the fresh copy. QFile::copy() also refuses to
    // overwrite an existing file.
    if (!QDir(s.watched).removeRecursively() || !QDir().mkpath(s.watched)) {
        return false;
    }
    return s.writes == Writes::NewDatabase || QFile::copy(s.before, s.database);
}

// The content an uninterrupted run ends with: the database's digest, or the
// exported file.
QByteArray result(const Setup& s) {
    if (s.writes != Writes::Export) {
        return databaseDigest(s.database).digest;
    }
    // Hidden entries count here, so an uninterrupted export that leaves a temporary file beside
    // its result gives an empty array, which the caller reports as no result.
    const QStringList made = entries(s.watched);
    return made.size() == 1 ? readAll(s.watched + QLatin1Char('/') + made.constFirst())
                            : QByteArray();
}

// What one kill left, checked, and the next start made.
void check(const Setup& s, const QString& at, const QByteArray& before, const QByteArray& after,
           const QString& home, Report& report) {
    const auto fault = [&](const QString& what) {
        report.faults << at + QStringLiteral(": ") + what;
    };
    if (s.writes == Writes::Export) {
        bool complete = false;
        for (const QString& name : entries(s.watched)) {
            // A dot name is tolerated right after the kill as an unfinished file; after the next
            // export the same name is a fault.
            if (name.startsWith(QLatin1Char('.'))) {
                continue;
            }
            if (readAll(s.watched + QLatin1Char('/') + name) != after) {
                fault(QStringLiteral("%1 is not the whole file").arg(name));
            }
            complete = true;
        }
        // The conditional picks one of the two counters itself, so each killed export raises
        // exactly one.
        ++(complete ? report.leftAfter : report.leftBefore);
        // The next export works, and clears what the killed one left.
        const CliRun next = runCli(home, s.args);
        if (next.exitCode != 0 || readAll(next.out.trimmed()) != after) {
            fault(QStringLiteral("the next export failed: ") + next.err);
        }
        for (const QString& name : entries(s.watched)) {
            if (name.startsWith(QLatin1Char('.'))) {
                fault(QStringLiteral("the next export left %1").arg(name));
            }
        }
        return;
    }

    // Judged before the next start, since that `init` would create a missing database and hide
    // what the kill had left. The counters for a new database are therefore raised here and not in
    // the comparison further down.
    if (s.writes == Writes::NewDatabase) {
        // The final name holds nothing or the whole new database.
        if (!QFileInfo::exists(s.database)) {
            ++report.leftBefore;
        } else {
            const DatabaseDigest left = databaseDigest(s.database);
            if (!left.problem.isEmpty() || left.digest != after) {
                fault(QStringLiteral("the database is not complete: ") + left.problem);
            } else {
                ++report.leftAfter;
            }
        }
    }
    // The next start, as an operator would make it.
    const QStringList start =
        s.writes == Writes::NewDatabase
            ? QStringList{QStringLiteral("init"), QStringLiteral("--db"), s.database}
            : QStringList{QStringLiteral("list"), QStringLiteral("--db"), s.database};
    // For changes to an existing database this is the first opening after the kill. SQLite rolls
    // back an interrupted transaction from its journal at that moment, so the digest below sees
    // the recovered content.
    const CliRun next = runCli(home, start);
    if (next.exitCode != 0) {
        fault(QStringLiteral("the next start failed: ") + next.err);
    }
    const DatabaseDigest now = databaseDigest(s.database);
    if (!now.problem.isEmpty()) {
        fault(QStringLiteral("the database is damaged: ") + now.problem);
    } else if (s.writes == Writes::NewDatabase) {
        if (now.digest != after) {
            fault(QStringLiteral("the next start did not make the whole database"));
        }
    } else if (now.digest == before) {
        ++report.leftBefore;
    } else if (now.digest == after) {
        // A migration killed early also ends up here, because `list` is the migrating command
        // itself and this start finishes the upgrade.
        ++report.leftAfter;
    } else {
        fault(QStringLiteral("the database holds a part of the result"));
    }
    QStringList left = entries(s.watched);
    // removeOne() takes the journal off the list whether or not it is cold, so a bad one is
    // reported once here and not again as a stray file.
    if (left.removeOne(kDatabaseName + QStringLiteral("-journal")) &&
        !coldJournal(s.database + QStringLiteral("-journal"))) {
        fault(QStringLiteral("a journal that needed rolling back is left"));
    }
    // The exact comparison also catches a missing database, which leaves the list empty.
    if (left != QStringList{kDatabaseName}) {
        fault(QStringLiteral("left in the folder: ") + left.join(QStringLiteral(", ")));
    }
}

}  // namespace

bool coldJournal(const QString& path) {
    const QByteArray head = readAll(path).left(8);
    // Eight bytes is the length of the magic number that opens a valid rollback journal. A missing
    // or unreadable file counts as cold too, while a journal of, say, three zero bytes does not.
    return head.isEmpty() || head == QByteArray(8, '\0');
}

// For messages only: "migration" is no argument of brevane-cli, whose run for Migrate is `list`.
QString commandName(Command command) {
    switch (command) {
        case Command::Init:
            return QStringLiteral("init");
        case Command::ExportPersonnel:
            return QStringLiteral("export-personnel");
        case Command::ImportPersonnel:
            return QStringLiteral("import-personnel");
        case Command::Merge:
            return QStringLiteral("merge");
        case Command::ImportQuestionnaire:
            return QStringLiteral("import-questionnaire");
        case Command::ImportCriteria:
            return QStringLiteral("import-criteria");
        case Command::Migrate:
            return QStringLiteral("migration");
    }
    return {};
}

// The two outcomes need not add up to the kill points, as a kill that left a partial database
// raises neither, and one kill can add several faults.
QString Report::summary() const {
    return QStringLiteral(
               "%1 kill points, %2 while it ran; afterwards %3 times as before, %4 "
               "times the complete result, %5 faults")
        .arg(points)
        .arg(killedMidway)
        .arg(leftBefore)
        .arg(leftAfter)
        .arg(faults.size());
}

Report killAtManyPoints(Command command, const QString& home, int rows) {
    Report report;
    const Setup s = setup(command, home, rows);
    if (!s.problem.isEmpty()) {
        report.faults << s.problem;
        return report;
    }
    // Three uninterrupted runs (the first warms the caches): the shortest time, every
    // file seen at its largest, and the result.
    KillRuns::Observed seen;
    QByteArray after;
    for (int i = 0; i < 3; ++i) {
        if (!reset(s)) {
            report.faults << QStringLiteral("cannot prepare %1").arg(s.watched);
            return report;
        }
        const KillRuns::Observed run = KillRuns::observe(home, s.args, s.watched);
        if (!run.ok) {
            report.faults << QStringLiteral("an uninterrupted run failed");
            return report;
        }
        // The first run must be taken unconditionally, as there is no earlier time to compare
        // with. Runs of 90, 60 and 70 ms leave 60 ms.
        if (i == 0 || run.runNs < seen.runNs) {
            seen.runNs = run.runNs;
        }
        seen.before = run.before;
        for (auto it = run.largest.cbegin(); it != run.largest.cend(); ++it) {
            // value() gives zero for a file not seen before, so one that shows up in a single run
            // is still recorded. Sizes of 4096 and 8192 leave 8192.
            seen.largest[it.key()] = std::max(seen.largest.value(it.key()), it.value());
        }
        after = result(s);
    }
    seen.ok = true;
    // Taken from the kept copy, because the working database already holds the result of the last
    // run.
    const QByteArray before =
        s.writes == Writes::Database ? databaseDigest(s.before).digest : QByteArray();
    // If both digests were equal, check() could not tell an untouched database from a finished
    // one, and every kill would count as `leftBefore`.
    if (after.isEmpty() ||
        (s.writes == Writes::Database && (before.isEmpty() || before == after))) {
        report.faults << QStringLiteral("an uninterrupted run made no result to compare with");
        return report;
    }

    for (const KillPoint& point : KillRuns::killPoints(seen)) {
        if (!reset(s)) {
            report.faults << QStringLiteral("cannot prepare %1").arg(s.watched);
            return report;
        }
        ++report.points;
        // The check follows even when the command ended before the kill, so a run that finished in
        // time is held to the same rules.
        if (KillRuns::runAndKill(home, s.args, s.watched, point)) {
            ++report.killedMidway;
        }
        check(s, commandName(command) + QLatin1Char(' ') + point.name, before, after, home, report);
    }
    return report;
}

}  // namespace CrashScenarios
