#include "Migration.h"

#include <SQLiteCpp/Statement.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "History.h"
#include "Log.h"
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

struct Step {
    int version;
    std::function<void(SQLite::Database&)> apply;
};

// Every step, in order of version. A step never changes the four tables' columns.
const std::vector<Step>& steps() {
    static const std::vector<Step> list{
        {1, addHistory},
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

bool hasTable(SQLite::Database& database, const QString& name) {
    SQLite::Statement query(database,
                            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, name.toStdString());
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

}  // namespace Migration
