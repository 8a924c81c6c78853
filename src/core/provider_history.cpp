// A soldier's screening history, read when a screen or command asks for it.
#include <SQLiteCpp/Statement.h>

#include "CommonProvider.h"
#include "Log.h"
#include "Schema.h"

namespace {

// Today's category rows, read afresh: labels follow the rows as they are now.
QList<CriteriaListmodal> categoryRows(SQLite::Database& database) {
    SQLite::Statement query(database,
                            "SELECT id, name, firstvalue, secondvalue FROM Criteria ORDER BY id");
    QList<CriteriaListmodal> rows;
    while (query.executeStep()) {
        Row row;
        row.insert(QStringLiteral("id"), qint64(query.getColumn(0).getInt64()));
        for (int i = 1; i < 4; ++i) {
            const SQLite::Column column = query.getColumn(i);
            // A NULL column is left out of the row, so fromJson meets a missing key rather than an
            // empty string.
            if (!column.isNull()) {
                // The key is the column's name in the SELECT, so an alias there would change what
                // fromJson finds.
                row.insert(QString::fromUtf8(column.getName()),
                           QString::fromUtf8(column.getText()));
            }
        }
        rows.append(CriteriaListmodal::fromJson(row));
    }
    return rows;
}

}  // namespace

// Labels the stored examinations and reviews against the category rows read now and the review
// bands in memory. nullopt means the reading failed, which a caller can tell from a soldier
// without history.
std::optional<History::SoldierHistory> CommonProvider::historyof(const QString& bn,
                                                                 const QString& armyNo) {
    if (!requireDatabase()) {
        return std::nullopt;
    }
    try {
        return History::label(History::examsOf(*database, bn, armyNo),
                              History::reviewsOf(*database, bn, armyNo), categoryRows(*database),
                              jcoReviewBands);
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading the history of %1 of %2").arg(armyNo, bn), e);
        return std::nullopt;
    }
}

namespace {

// Whether the two latest completed examinations of the soldier, labelled against
// `rows`, show him two or more steps worse.
bool worsening(SQLite::Statement& latest, const UsersModal& soldier,
               const QList<CriteriaListmodal>& rows) {
    // One statement serves soldier after soldier, and SQLite takes new bindings only after a
    // reset.
    latest.reset();
    latest.bind(1, soldier.bn.toStdString());
    latest.bind(2, soldier.army_no.toStdString());
    QList<History::Exam> exams;
    while (latest.executeStep()) {
        History::Exam exam;
        exam.score = latest.getColumn(0).isNull()
                         ? QString()
                         : QString::fromUtf8(latest.getColumn(0).getText());
        exams.append(exam);
    }
    // A single examination has nothing to be compared with, so it counts as not worse.
    if (exams.size() < 2) {
        return false;
    }
    // Reviews and bands are passed empty, since just the examination categories are compared. The
    // query gives the newest first, so index 1 is the earlier examination and index 0 the latest.
    const History::SoldierHistory labelled = History::label(exams, {}, rows, {});
    return History::worseThanBefore(labelled.exams[1].category, labelled.exams[0].category);
}

// The two latest completed examinations of one soldier, through the index.
const char* const kTwoLatest =
    "SELECT score FROM ExamHistory WHERE bn = ? AND army_no = ? ORDER BY taken DESC, id DESC "
    "LIMIT 2";

}  // namespace

// An empty set says that nobody on the list is worse; nullopt says that the reading failed.
std::optional<QSet<qint64>> CommonProvider::worseningof(const UserList& soldiers) {
    if (!requireDatabase()) {
        return std::nullopt;
    }
    QSet<qint64> worse;
    try {
        // The categories are read once and one statement is prepared for the whole list, so each
        // soldier costs one short query.
        const QList<CriteriaListmodal> rows = categoryRows(*database);
        SQLite::Statement latest(*database, kTwoLatest);
        for (const UserPtr& soldier : soldiers) {
            if (soldier && soldier->id && worsening(latest, *soldier, rows)) {
                worse.insert(*soldier->id);
            }
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading the trend of the page"), e);
        return std::nullopt;
    }
    return worse;
}

std::optional<bool> CommonProvider::isworsening(const UsersModal& soldier) {
    if (!requireDatabase()) {
        return std::nullopt;
    }
    try {
        SQLite::Statement latest(*database, kTwoLatest);
        // Uses the category rows already in memory when there are any, where worseningof reads
        // them afresh.
        return worsening(latest, soldier,
                         criteriaList.isEmpty() ? categoryRows(*database) : criteriaList);
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading the trend of %1").arg(soldier.army_no), e);
        return std::nullopt;
    }
}

bool CommonProvider::loaddue() {
    if (!requireDatabase()) {
        return false;
    }
    // Filled aside and moved into dueIds at the end: an error midway leaves the previous set,
    // which merriageNcatFilter tests when dueOnly is on.
    QSet<qint64> ids;
    try {
        // The day is taken in UTC, so near midnight it can differ from the local date.
        History::forEachDue(*database, std::nullopt, History::DefaultDueMonths,
                            QDateTime::currentDateTimeUtc().date(),
                            [&](const History::DueSoldier& soldier) { ids.insert(soldier.id); });
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading who is due"), e);
        reportFailure(QStringLiteral("DATA NOT LOADED"));
        return false;
    }
    dueIds = std::move(ids);
    qCDebug(lcDiag) << "soldiers due for screening:" << dueIds.size();
    return true;
}
