// The depression, anxiety and stress subscales of soldiers, their file, and what the
// per-soldier report shows.
#include <SQLiteCpp/Statement.h>
#include <QDateTime>

#include "Classification.h"
#include "CommonProvider.h"
#include "Csv.h"
#include "ExportFiles.h"
#include "JcoReview.h"
#include "Log.h"
#include "Paths.h"
#include "PlainErrors.h"
#include "Schema.h"
#include "SubscalesStream.h"

// Tells two cases apart: nullopt when the read failed or the row is gone, and an empty list when
// the soldier is there but his answerlist is NULL. Callers give up on the first and carry on with
// the second.
std::optional<QList<Questiondata>> CommonProvider::answersof(qint64 id) {
    const auto rows = selectRows(QStringLiteral("SELECT answerlist FROM Users WHERE id = ?"),
                                 {QVariant::fromValue<qint64>(id)},
                                 QStringLiteral("reading the answers of soldier %1").arg(id));
    if (!rows) {
        return std::nullopt;
    }
    if (rows->isEmpty()) {
        setLastError(QStringLiteral("the soldier is no longer in the database"));
        return std::nullopt;
    }
    const QVariant stored = rows->first().value(QStringLiteral("answerlist"));
    return stored.isNull() ? QList<Questiondata>() : parseAnswerList(stored.toString());
}

namespace {

// Lists loaded in bulk leave the answers out; a record of a completed examination
// without answers gets them from his row.
bool needsStoredAnswers(const UsersModal& soldier) {
    // Without an id there is no row to look up, so such a record is used as it stands.
    return soldier.answerlist.isEmpty() && soldier.id.has_value();
}

}  // namespace

// The database is read only for a completed examination whose record has an id but no answers; all
// other records go straight to Subscales::ofSoldier. A failed read gives nullopt.
std::optional<Subscales::Result> CommonProvider::subscalesof(const UsersModal& soldier) {
    if (soldier.ExamStatus != QLatin1String("1") || !needsStoredAnswers(soldier)) {
        return Subscales::ofSoldier(soldier);
    }
    const auto answers = answersof(*soldier.id);
    if (!answers) {
        return std::nullopt;
    }
    // The answers go into a copy, so the caller's record stays without them and a later call reads
    // them again.
    UsersModal withAnswers = soldier;
    withAnswers.answerlist = *answers;
    return Subscales::ofSoldier(withAnswers);
}

QStringList CommonProvider::subscalelines(const UsersModal& soldier) {
    return Subscales::lines(subscalesof(soldier));
}

// Maps soldier ids to their sums. A row whose answers yield no result is left out, so a missing
// key means that there are no sums for him, while nullopt means that the table could not be read.
std::optional<QHash<qint64, Subscales::Result>> CommonProvider::allsubscales() {
    if (!requireDatabase()) {
        return std::nullopt;
    }
    // One row at a time: the answer lists are most of the table's bytes, and only
    // the three sums of each soldier are kept.
    QHash<qint64, Subscales::Result> results;
    try {
        SQLite::Statement query(*database,
                                "SELECT id, answerlist FROM Users WHERE ExamStatus = ? AND "
                                "answerlist IS NOT NULL");
        query.bind(1, "1");
        while (query.executeStep()) {
            const qint64 id = query.getColumn(0).getInt64();
            const SQLite::Column stored = query.getColumn(1);
            // The view points into memory owned by SQLite, valid only until the next executeStep,
            // so the text must be evaluated within this turn of the loop and not kept.
            const std::string_view json(static_cast<const char*>(stored.getBlob()),
                                        static_cast<size_t>(stored.getBytes()));
            if (const auto result = Subscales::fromStoredAnswers(json)) {
                results.insert(id, *result);
            }
        }
    } catch (const std::exception& e) {
        fail(QStringLiteral("reading the answer lists"), e);
        return std::nullopt;
    }
    return results;
}

bool CommonProvider::savesubscales(const UserList& list) {
    return savesubscales(list, Paths::downloadsDir());
}

// Writes one row for each soldier of `list`, in its order. The sums come from one pass over the
// table instead of one query per soldier, because lists loaded in bulk carry no answers.
bool CommonProvider::savesubscales(const UserList& list, const QString& folder) {
    // Busy already while the answer lists are read: at 100,000 soldiers that is the
    // longer part of the work.
    isExporting = true;
    notifyListeners();
    const auto results = allsubscales();
    if (!results) {
        // This path does not reach writeExport, so the flag set above has to be cleared here.
        isExporting = false;
        reportFailure(QStringLiteral("FILE NOT SAVED"));
        notifyListeners();
        return false;
    }
    // Handed to writeExport by address, so it must live until that call returns.
    const qint64 rows = list.size();
    return writeExport(folder, ExportFiles::timestamp(QDateTime::currentDateTime()),
                       QStringLiteral("BREVANE-SUBSCALES.csv"),
                       [&](ExportFiles::Writer& out) {
                           Csv::writeRow(out, Subscales::headers());
                           for (const UserPtr& soldier : list) {
                               // Stays empty for a soldier who has no id, no completed examination
                               // or no entry in `results`; he still gets his row in the file.
                               std::optional<Subscales::Result> result;
                               if (soldier->id && soldier->ExamStatus == QLatin1String("1")) {
                                   const auto it = results->constFind(*soldier->id);
                                   if (it != results->cend()) {
                                       result = *it;
                                   }
                               }
                               // The separator goes before each row, so none follows the last: two
                               // soldiers give header, separator, row, separator, row.
                               Csv::writeRowSeparator(out);
                               Csv::writeRow(out, Subscales::row(*soldier, result));
                           }
                       },
                       QStringLiteral("subscales file of %1 soldiers").arg(list.size()),
                       {AuditLog::Action::SubscalesExported, &rows, {}});
}

// Needs no loaded list: the soldiers come from the database one row of cells at a time and are
// written at once. The criteria and the review bands are put into the options before the file is
// begun.
bool CommonProvider::savesubscalesofall(const QString& folder) {
    if (!requireDatabase()) {
        return false;
    }
    const auto rows = getdata(false, Schema::Criteria);
    if (!rows) {
        reportFailure(QStringLiteral("FILE NOT SAVED"));
        return false;
    }
    SubscalesStream::Options options;
    options.variant = Classification::ScoreVariant::AllUsers;
    for (const Row& row : *rows) {
        options.criteria.append(CriteriaListmodal::fromJson(row));
    }
    options.bands = jcoReviewBands;
    qint64 rowsWritten = 0;  // for the audit log's entry
    return writeExport(folder, ExportFiles::timestamp(QDateTime::currentDateTime()),
                       QStringLiteral("BREVANE-SUBSCALES.csv"),
                       [&](ExportFiles::Writer& out) {
                           Csv::writeRow(out, Subscales::headers());
                           try {
                               SubscalesStream::forEachRow(*database, options,
                                                           [&](const QStringList& cells) {
                                                               Csv::writeRowSeparator(out);
                                                               Csv::writeRow(out, cells);
                                                               // The address is passed on while the count is still
                                                               // 0; through it the final number can be read once
                                                               // the rows are written.
                                                               ++rowsWritten;
                                                               // Once the writer has failed, further rows would be
                                                               // lost, so the stream is told not to go on.
                                                               return !out.failed();
                                                           });
                           } catch (const std::exception& e) {
                               // An error in the middle of reading is made a failure of the
                               // writer, so that a file holding only part of the soldiers does not
                               // count as complete.
                               out.fail(PlainErrors::reason(e));
                           }
                       },
                       QStringLiteral("subscales file of every soldier"),
                       {AuditLog::Action::SubscalesExported, &rowsWritten, {}});
}

// If several rows share army number and battalion, the one with the lowest id is taken. Null
// stands for a failed read and for no match. The record is built anew from the row, so changing it
// does not touch the lists in memory.
UserPtr CommonProvider::findsoldier(const QString& armyNo, const QString& bn) {
    const auto rows =
        selectRows(QStringLiteral("SELECT * FROM Users WHERE army_no = ? AND bn = ? ORDER BY id "
                                  "LIMIT 1"),
                   {armyNo, bn}, QStringLiteral("looking for soldier %1 of %2").arg(armyNo, bn));
    if (!rows) {
        return nullptr;
    }
    if (rows->isEmpty()) {
        setLastError(QStringLiteral("no soldier with army number %1 in %2").arg(armyNo, bn));
        return nullptr;
    }
    return std::make_shared<UsersModal>(UsersModal::fromJson(rows->first()));
}

// Gathers all that the report shows, or gives nullopt as soon as one of the needed reads fails, so
// no partly filled report gets out. The order matters: answers first, then the labels, then the
// texts taken from the labelled record.
std::optional<SoldierReport> CommonProvider::soldierreport(const UsersModal& soldier) {
    SoldierReport report;
    report.soldier = soldier;
    report.made = QDateTime::currentDateTime();
    // ExamStatus is not looked at here, unlike in subscalesof: any record with an id and no
    // answers gets those of its row, and an empty list is accepted.
    if (needsStoredAnswers(soldier)) {
        const auto answers = answersof(*soldier.id);
        if (!answers) {
            return std::nullopt;
        }
        report.soldier.answerlist = *answers;
    }
    const auto questionRows = getdata(false, Schema::Questionnaire);
    const auto criteriaRows = getdata(false, Schema::Criteria);
    if (!questionRows || !criteriaRows) {
        return std::nullopt;
    }
    QList<QuestionsModal> questionnaire;
    for (const Row& row : *questionRows) {
        questionnaire.append(QuestionsModal::fromJson(row));
    }
    QList<CriteriaListmodal> criteria;
    for (const Row& row : *criteriaRows) {
        criteria.append(CriteriaListmodal::fromJson(row));
    }

    // Labelled afresh as the data page labels its rows; the caller's record stays as it is.
    const UserList one{std::make_shared<UsersModal>(report.soldier)};
    // Labels from an earlier view are wiped first, so that none survives where the classification
    // sets no new one; jcoCategory returns to the value of a fresh record.
    one.first()->scoreCategory.clear();
    one.first()->jcoCategory = UsersModal().jcoCategory;
    Classification::applyScoreLabels(
        one, Classification::classifyScores(Classification::ScoreVariant::DataPage, one, criteria));
    Classification::applyReviewLabels(one, Classification::classifyReviews(one, jcoReviewBands));
    // The labels were set on the record inside `one`, so it is copied back before the
    // self-evaluation and the parts below read from it.
    report.soldier = *one.first();
    report.selfEvaluation = Classification::selfEvaluationText(report.soldier, criteria);

    report.answers = Report::answers(report.soldier.answerlist, questionnaire);
    report.subscales = Subscales::ofSoldier(report.soldier);
    report.reviewed = !JcoReview::awaitsReview(report.soldier.isjcoreview);
    report.ratings = Report::ratings(report.soldier);
    // The history is looked up by battalion and army number, not by the id of the row.
    const auto history = historyof(report.soldier.bn, report.soldier.army_no);
    if (!history) {
        return std::nullopt;
    }
    report.history = *history;
    return report;
}
