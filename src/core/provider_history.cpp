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
            if (!column.isNull()) {
                row.insert(QString::fromUtf8(column.getName()),
                           QString::fromUtf8(column.getText()));
            }
        }
        rows.append(CriteriaListmodal::fromJson(row));
    }
    return rows;
}

}  // namespace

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

std::optional<QSet<qint64>> CommonProvider::worseningof(const UserList& soldiers) {
    if (!requireDatabase()) {
        return std::nullopt;
    }
    QSet<qint64> worse;
    try {
        const QList<CriteriaListmodal> rows = categoryRows(*database);
        // The two latest completed examinations of each soldier, through the index.
        SQLite::Statement latest(*database,
                                 "SELECT score FROM ExamHistory WHERE bn = ? AND army_no = ? "
                                 "ORDER BY taken DESC, id DESC LIMIT 2");
        for (const UserPtr& soldier : soldiers) {
            if (!soldier || !soldier->id) {
                continue;
            }
            latest.reset();
            latest.bind(1, soldier->bn.toStdString());
            latest.bind(2, soldier->army_no.toStdString());
            QList<History::Exam> exams;
            while (latest.executeStep()) {
                History::Exam exam;
                exam.score = latest.getColumn(0).isNull()
                                 ? QString()
                                 : QString::fromUtf8(latest.getColumn(0).getText());
                exams.append(exam);
            }
            if (exams.size() < 2) {
                continue;
            }
            const History::SoldierHistory labelled = History::label(exams, {}, rows, {});
            if (History::worseThanBefore(labelled.exams[1].category, labelled.exams[0].category)) {
                worse.insert(*soldier->id);
            }
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading the trend of the page"), e);
        return std::nullopt;
    }
    return worse;
}
