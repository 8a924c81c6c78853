#include "Migration.h"

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include <sqlite3.h>

#include "AuditLog.h"
#include "DatabaseFile.h"
#include "History.h"
#include "Log.h"
#include "PlainErrors.h"
#include "Schema.h"

namespace Migration {

namespace {

void run(SQLite::Database& database, const QString& sql) {
    database.exec(sql.toStdString());
}

QString createTable(const QString& table, const QStringList& columns) {
    QStringList parts{QStringLiteral("id INTEGER PRIMARY KEY")};
    for (const QString& column : columns) {
        parts << column + QStringLiteral(" TEXT");
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(table, parts.join(QStringLiteral(", ")));
}

// Version 1: the screening history beside the Users rows, the look-ups of soldiers
// by battalion and army number, and the triggers that keep a soldier's history
// with his row.
void addHistory(SQLite::Database& database) {
    run(database, createTable(History::ExamTable, History::examColumns()));
    run(database, createTable(History::ReviewTable, History::reviewColumns()));
    run(database, QStringLiteral("CREATE INDEX IF NOT EXISTS ExamHistoryBySoldier ON "
                                 "ExamHistory (bn, army_no, taken)"));
    run(database, QStringLiteral("CREATE INDEX IF NOT EXISTS ReviewHistoryBySoldier ON "
                                 "ReviewHistory (bn, army_no, taken)"));
    if (!hasTable(database, Schema::Users)) {
        // A damaged file without soldiers: nothing to look up or to copy. The
        // program says what is missing when it reads the table.
        qCWarning(lcDiag) << "no Users table: history tables made without its indexes";
        return;
    }
    run(database, QStringLiteral("CREATE INDEX IF NOT EXISTS UsersByBattalion ON "
                                 "Users (bn, army_no)"));
    run(database, QStringLiteral("CREATE INDEX IF NOT EXISTS UsersByArmyNo ON Users (army_no)"));
    // A soldier's history goes with the last row of his battalion and army number,
    // whichever statement deletes it (a roster deletion, a battalion's, DELETE ALL).
    run(database,
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS HistoryLeavesWithSoldier AFTER DELETE ON "
                       "Users WHEN NOT EXISTS (SELECT 1 FROM Users WHERE bn IS OLD.bn AND "
                       "army_no IS OLD.army_no) BEGIN "
                       "DELETE FROM ExamHistory WHERE bn IS OLD.bn AND army_no IS OLD.army_no; "
                       "DELETE FROM ReviewHistory WHERE bn IS OLD.bn AND army_no IS OLD.army_no; "
                       "END"));
    // An army number or battalion corrected on the roster takes the history along,
    // unless another row still answers to the old pair.
    run(database,
        QStringLiteral(
            "CREATE TRIGGER IF NOT EXISTS HistoryFollowsSoldier AFTER UPDATE OF bn, army_no "
            "ON Users WHEN (OLD.bn IS NOT NEW.bn OR OLD.army_no IS NOT NEW.army_no) AND NOT "
            "EXISTS (SELECT 1 FROM Users WHERE bn IS OLD.bn AND army_no IS OLD.army_no) BEGIN "
            "UPDATE ExamHistory SET bn = NEW.bn, army_no = NEW.army_no "
            "WHERE bn IS OLD.bn AND army_no IS OLD.army_no; "
            "UPDATE ReviewHistory SET bn = NEW.bn, army_no = NEW.army_no "
            "WHERE bn IS OLD.bn AND army_no IS OLD.army_no; "
            "END"));
    // What was completed before history was kept: one entry per soldier, with no
    // moment.
    run(database, QStringLiteral("INSERT INTO ExamHistory (army_no, bn, taken, score, answerlist, "
                                 "loancount, loanstatus, simcount, simcardstatus, suggestion) "
                                 "SELECT army_no, bn, '', score, answerlist, loancount, "
                                 "loanstatus, simcount, simcardstatus, suggestion FROM Users "
                                 "WHERE ExamStatus = '1' ORDER BY id"));
    run(database, QStringLiteral("INSERT INTO ReviewHistory (army_no, bn, taken, jcoreview, "
                                 "jcoanswervalue) SELECT army_no, bn, '', jcoreview, "
                                 "jcoanswervalue FROM Users WHERE isjcoreview = '1' ORDER BY id"));
}

// Version 2: the audit log, and its look-up of one action's entries newest first.
// Nothing of the four tables or of the history refers to it, so no deletion of
// soldiers ever reaches it.
void addAuditLog(SQLite::Database& database) {
    run(database, createTable(AuditLog::Table, AuditLog::columns()));
    run(database, QStringLiteral("CREATE INDEX IF NOT EXISTS AuditLogByAction ON "
                                 "AuditLog (action, id)"));
}

// Version 3: the columns stored after a soldier's answer list, with his id, in an
// index of their own. In the row they lie on the answer list's overflow pages, so a
// load that wants them but not the list would otherwise read every page of every
// list; SQLite reads them from this index instead.
void addColumnsAfterAnswers(SQLite::Database& database) {
    if (!hasTable(database, Schema::Users)) {
        return;  // as for version 1: nothing to index
    }
    run(database, QStringLiteral("CREATE INDEX IF NOT EXISTS UsersAfterAnswers ON Users (id, "
                                 "isjcoreview, jcoreview, jcoanswervalue, loanstatus, loancount, "
                                 "simcount, simcardstatus)"));
}

struct Step {
    int version;
    std::function<void(SQLite::Database&)> apply;
};

// Every step, in order of version. A step never changes the four tables' columns.
const std::vector<Step>& steps() {
    static const std::vector<Step> list{
        {1, addHistory},
        {2, addAuditLog},
        {3, addColumnsAfterAnswers},
    };
    return list;
}

}  // namespace

int currentVersion() {
    return steps().back().version;
}

int storedVersion(SQLite::Database& database) {
    SQLite::Statement query(database, "PRAGMA user_version");
    query.executeStep();
    return query.getColumn(0).getInt();
}

QString newerRefusal(int version) {
    if (version <= currentVersion()) {
        return {};
    }
    return QStringLiteral(
               "the database has schema version %1, newer than this version of the program "
               "knows (%2): it was left unchanged; open it with a newer version of the program")
        .arg(version)
        .arg(currentVersion());
}

void applySteps(SQLite::Database& database, int from) {
    if (from < 0) {
        throw std::runtime_error("the database has an unknown schema version");
    }
    for (const Step& step : steps()) {
        if (step.version > from) {
            step.apply(database);
            qCDebug(lcDiag) << "database schema brought to version" << step.version;
        }
    }
    run(database, QStringLiteral("PRAGMA user_version = %1").arg(currentVersion()));
}

QString bringUpToDate(SQLite::Database& database) {
    try {
        const int version = storedVersion(database);
        if (const QString refusal = newerRefusal(version); !refusal.isEmpty()) {
            return refusal;
        }
        if (version == currentVersion()) {
            return {};
        }
        if (!hasTable(database, Schema::Users)) {
            // Not a database of this program (or one that lost its soldiers): left as it
            // is, and what reads a missing table says so.
            qCWarning(lcDiag) << "no Users table: the database is not brought up to date";
            return {};
        }
    } catch (const std::exception& e) {
        return PlainErrors::reason(e);
    }
    try {
        database.exec("BEGIN IMMEDIATE");
    } catch (const std::exception& e) {
        return QStringLiteral("the database could not be brought up to date: %1")
            .arg(PlainErrors::reason(e));
    }
    try {
        // Another start may have done it while this one waited for the write lock.
        const int stored = storedVersion(database);
        if (const QString refusal = newerRefusal(stored); !refusal.isEmpty()) {
            database.exec("ROLLBACK");
            return refusal;
        }
        if (stored < currentVersion()) {
            qCDebug(lcDiag) << "bringing the database from schema" << stored << "to"
                            << currentVersion();
            applySteps(database, stored);
        }
        // Another program may have renamed another database over this one meanwhile:
        // then nothing of it is stored, in either file.
        if (DatabaseFile::replaced(database.getHandle())) {
            database.exec("ROLLBACK");
            qCWarning(lcDiag) << "migration rolled back: the database file was replaced";
            return DatabaseFile::ReplacedWhileSaving;
        }
        database.exec("COMMIT");
        return {};
    } catch (const std::exception& e) {
        qCWarning(lcDiag) << "migration failed:" << e.what();
        // All of it goes, whether a step or the commit failed.
        if (!sqlite3_get_autocommit(database.getHandle())) {
            try {
                database.exec("ROLLBACK");
            } catch (const std::exception& rollback) {
                qCWarning(lcDiag) << "rollback of the migration failed:" << rollback.what();
            }
        }
        return QStringLiteral("the database could not be brought up to date: %1")
            .arg(PlainErrors::reason(e));
    }
}

bool hasTable(SQLite::Database& database, const QString& name) {
    SQLite::Statement query(database,
                            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, name.toStdString());
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

}  // namespace Migration
