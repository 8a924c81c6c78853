/*
 * Reads one row of Users after another into a sparsely filled record and, beside it, the soldier's
 * optional subscales, in two lists that match index for index. A full batch goes to handOn, which
 * labels its records and passes one line for each to the caller; the rows left at the end take the
 * same way. A false from the caller ends the read, and the statement is finalized however the
 * function is left.
 */
#include "SubscalesStream.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <memory>
#include <string_view>
#include <vector>

#include "Log.h"
#include "RecordArena.h"
#include "Subscales.h"
#include "Utf8Text.h"

namespace SubscalesStream {

namespace {

// A table of 1,000 soldiers is handed on as 512 and then 488.
constexpr qsizetype kBatch = 512;

// A column's value as the record made from the row holds it; `ifNull` for NULL.
QString cellText(sqlite3_stmt* row, int index, const QString& ifNull) {
    // The type of the stored value decides, not the column's declaration, so an integer 12 and a
    // text "12" both give "12". Text and blob cells share the last branch.
    switch (sqlite3_column_type(row, index)) {
        case SQLITE_NULL:
            return ifNull;
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(row, index));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(row, index)).toString();
        default:
            return utf8Text(static_cast<const char*>(sqlite3_column_blob(row, index)),
                            sqlite3_column_bytes(row, index));
    }
}

// Labels one batch and hands its lines on; false when `take` wants no more.
bool handOn(const UserList& soldiers, const std::vector<std::optional<Subscales::Result>>& results,
            const Options& options, const std::function<bool(const QStringList&)>& take) {
    // Both labels must be on the records before Subscales::row runs, because the mark of
    // disagreement compares them.
    const auto scores = Classification::classifyScores(options.variant, soldiers, options.criteria);
    Classification::applyScoreLabels(soldiers, scores);
    const auto reviews = Classification::classifyReviews(soldiers, options.bands);
    Classification::applyReviewLabels(soldiers, reviews);
    for (const QString& text : scores.invalidNumbers + reviews.invalidNumbers) {
        qCWarning(lcDiag) << "Invalid double" << text;
    }
    for (qsizetype i = 0; i < soldiers.size(); ++i) {
        if (!take(Subscales::row(*soldiers[i], results[size_t(i)]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void forEachRow(SQLite::Database& database, const Options& options,
                const std::function<bool(const QStringList&)>& take) {
    // The answers only of completed examinations: only those have subscales, and the
    // lists make most of the table's bytes.
    std::string sql =
        "SELECT id, army_no, bn, score, ExamStatus, jcoreview, "
        "CASE WHEN ExamStatus = '1' THEN answerlist END FROM Users";
    if (options.bn) {
        sql += " WHERE bn = ?";
    }
    sql += " ORDER BY id";
    sqlite3* db = database.getHandle();
    sqlite3_stmt* prepared = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr);
        rc != SQLITE_OK) {
        // After a failed prepare the pointer is null, and finalizing null does nothing; only a
        // good statement reaches the owner below.
        sqlite3_finalize(prepared);
        throw SQLite::Exception(db, rc);
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared,
                                                                               &sqlite3_finalize);
    // SQLITE_STATIC makes SQLite keep this pointer without copying the bytes, so the array has to
    // stay alive and unchanged until the last step.
    const QByteArray bn = options.bn ? options.bn->toUtf8() : QByteArray();
    if (options.bn) {
        sqlite3_bind_text(prepared, 1, bn.constData(), int(bn.size()), SQLITE_STATIC);
    }
    const QString empty;
    const QString noReview = QStringLiteral("-1");
    UserList batch;
    std::vector<std::optional<Subscales::Result>> results;
    RecordArena records;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        sqlite3_stmt* step = prepared;
        UserPtr soldier = records.make();
        soldier->id = sqlite3_column_int64(step, 0);
        soldier->army_no = cellText(step, 1, empty);
        soldier->bn = cellText(step, 2, empty);
        soldier->score = cellText(step, 3, empty);
        soldier->ExamStatus = cellText(step, 4, empty);
        soldier->jcoreview = cellText(step, 5, noReview);
        // NULL and an empty text thus both reach the classification as "-1".
        if (soldier->jcoreview.isEmpty()) {
            soldier->jcoreview = noReview;
        }
        std::optional<Subscales::Result> result;
        if (soldier->ExamStatus == QLatin1String("1") &&
            sqlite3_column_type(step, 6) != SQLITE_NULL) {
            // The bytes belong to SQLite and last only until the next step, so they are parsed at
            // once.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(step, 6));
            result = Subscales::fromStoredAnswers(
                std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(step, 6))));
        }
        batch.append(std::move(soldier));
        // Added even when empty, or later results would slide onto the wrong soldiers.
        results.push_back(result);
        if (batch.size() >= kBatch) {
            if (!handOn(batch, results, options, take)) {
                return;
            }
            batch.clear();
            results.clear();
            // Replaced only after the batch has let go of its records.
            records = RecordArena();
        }
    }
    // The loop ends on whatever is not a row, errors included. Full batches may have been handed
    // on by then; the unfinished one is dropped.
    if (rc != SQLITE_DONE) {
        throw SQLite::Exception(db, rc);
    }
    // With no rows left over the batch is empty and `take` is not called.
    handOn(batch, results, options, take);
}

}  // namespace SubscalesStream
