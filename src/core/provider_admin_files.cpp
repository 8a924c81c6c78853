// The questionnaire file and the criteria file, in both directions.
#include <SQLiteCpp/Statement.h>
#include <QDateTime>
#include <QFile>
#include <QSet>

#include "CommonProvider.h"
#include "CriteriaCsv.h"
#include "CriteriaRules.h"
#include "Csv.h"
#include "ExportFiles.h"
#include "ImportFile.h"
#include "Log.h"
#include "Paths.h"
#include "QuestionnaireCsv.h"
#include "Utf8Text.h"

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The lower-cased texts of one column of a table, for the duplicate test of an import.
// `sql` is a constant statement.
QSet<QString> loweredColumn(SQLite::Database& database, const char* sql) {
    QSet<QString> texts;
    SQLite::Statement query(database, sql);
    while (query.executeStep()) {
        const SQLite::Column column = query.getColumn(0);
        // The byte count goes along with the pointer so that text holding a NUL byte is not cut
        // short. Lower-casing happens here and again at each look-up; both sides must keep the
        // same folding or known rows would be inserted again.
        texts.insert(utf8Text(column.getText(), column.getBytes()).toLower());
    }
    return texts;
}

QString addedSkipped(const CommonProvider::ImportOutcome& outcome) {
    return QStringLiteral("added %1, skipped %2").arg(outcome.added).arg(outcome.skipped);
}

const QString kQuestionnaireNotUploaded = QStringLiteral("QUESTIONNAIRE NOT UPLOADED");
const QString kCriteriaNotUploaded = QStringLiteral("CRITERIA NOT UPLOADED");

}  // namespace

// The common end of a failed import. It does not touch lastError(), so callers set that themselves
// or build the message from what the transaction left there. The outcome returned is a new one
// with only the message filled in.
CommonProvider::ImportOutcome CommonProvider::refuseImport(const QString& message) {
    ImportOutcome outcome;
    outcome.message = message;
    qCWarning(lcDiag).noquote() << "import refused:" << message;
    emit warningNotice(message);
    notifyListeners();
    return outcome;
}

// Gives the bytes of the file, or nullopt with `outcome` already holding the refusal, so that the
// caller can return it as it stands. On success `outcome` is left untouched. The name is tested
// before the file is read.
std::optional<QByteArray> CommonProvider::readImportFile(const QString& path, const QString& ending,
                                                         const QString& refusal,
                                                         const QString& what,
                                                         ImportOutcome& outcome) {
    notifyListeners();
    if (!path.contains(ending, Qt::CaseSensitive)) {
        setLastError(refusal);
        outcome = refuseImport(refusal);
        return std::nullopt;
    }
    ImportFile file(path, ImportFile::kAdminFileMaxBytes);
    std::optional<QByteArray> text = file.readAll();
    if (!text) {
        setLastError(QStringLiteral("cannot read %1: %2").arg(path, file.error()));
        // The message is built from lastError(), so the line above has to run first; the notice
        // then names both the path and the reason.
        outcome = refuseImport(what + QStringLiteral(": ") + lastError());
        return std::nullopt;
    }
    return text;
}

// Wraps the overload that writes the file and its log entry. `busy` refers to the caller's own
// flag and is raised only while that overload runs, so listeners are told after it has dropped
// again. A failure emits no notice here and reaches the caller as false.
bool CommonProvider::writeExport(bool& busy, const QString& folder, const QString& stem,
                                 const QString& ending, const QByteArray& data,
                                 const QString& success, const ExportRecord& record) {
    busy = true;
    const bool ok = writeExport(
        folder, stem, ending, [&data](ExportFiles::Writer& out) { out.append(data); }, ending,
        record);
    busy = false;
    if (ok) {
        emit successNotice(success);
    }
    notifyListeners();
    return ok;
}

// Reads and parses the whole file before the transaction begins, so a malformed file never reaches
// the table. The rows and their log entry are then stored together, and the loaded questions are
// refreshed only after that has succeeded.
CommonProvider::ImportOutcome CommonProvider::pickFileforques(const QString& path) {
    ImportOutcome outcome;
    const std::optional<QByteArray> text = readImportFile(
        path, QuestionnaireCsv::FileEnding, QStringLiteral("PLEASE Select A Valid file"),
        kQuestionnaireNotUploaded, outcome);
    if (!text) {
        return outcome;
    }
    const QuestionnaireCsv::Parsed parsed = QuestionnaireCsv::parse(*text);
    if (!parsed.ok) {
        setLastError(parsed.error);
        return refuseImport(kQuestionnaireNotUploaded + QStringLiteral(": ") + parsed.error);
    }
    const bool stored = inTransaction([&] {
        // Read inside the transaction and before the first insert, so it holds the questions that
        // were stored when the import began.
        const QSet<QString> known = loweredColumn(*database, "SELECT question FROM Questionnaire");
        SQLite::Statement insert(*database,
                                 "INSERT INTO Questionnaire (question, labela, labelb, labelc, "
                                 "labeld, valuea, valueb, valuec, valued) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const QuestionsModal& q : parsed.questions) {
            // Case does not count: with "Sleep well?" stored, a file row "SLEEP WELL?" is skipped,
            // and the stored row keeps its own labels and values.
            if (known.contains(q.question.toLower())) {
                ++outcome.skipped;
                continue;
            }
            const QStringList values{q.question, q.labela, q.labelb, q.labelc, q.labeld,
                                     q.valuea,   q.valueb, q.valuec, q.valued};
            // SQLite numbers its parameters from 1, hence i + 1. The order of `values` must match
            // the column list of the INSERT, four labels and then four values, or texts would land
            // in the wrong columns without an error.
            for (int i = 0; i < values.size(); ++i) {
                insert.bind(i + 1, utf8(values[i]));
            }
            insert.exec();
            // An executed statement has to be reset before it can be bound again; the next round
            // then overwrites all nine bindings.
            insert.reset();
            ++outcome.added;
        }
        // Written inside the transaction, so the entry and the rows stand or fall together. Ten
        // rows of which three are known give "added 7, skipped 3"; a file with nothing new is
        // logged too and counts as a success.
        audit(AuditLog::Action::QuestionnaireImported, path, addedSkipped(outcome));
        return true;
    });
    if (!stored) {
        // The refusal carries a new outcome, not the local one, whose counts speak of rows that
        // were not kept.
        return refuseImport(kQuestionnaireNotUploaded + QStringLiteral(": ") + lastError());
    }
    qCDebug(lcDiag) << "questionnaire import:" << outcome.added << "added," << outcome.skipped
                    << "skipped";
    pageIndex = 0;
    getquestionsdata(0);
    getallques();
    outcome.ok = true;
    outcome.message = QStringLiteral("QUESTIONNAIRE UPLOADED SUCCESSFULLY");
    emit successNotice(outcome.message);
    return outcome;
}

bool CommonProvider::exportqueCSV() {
    return exportqueCSV(Paths::downloadsDir());
}

bool CommonProvider::exportqueCSV(const QString& folder) {
    // The export record takes the address of this count, so it has to be a named local that lives
    // until writeExport returns. The rows come from the loaded allQuestions, not from a new query.
    const qint64 rows = allQuestions.size();
    return writeExport(
        isQuestionExporting, folder, QuestionnaireCsv::fileStem(QDateTime::currentDateTime()),
        QuestionnaireCsv::FileEnding, Csv::encode(QuestionnaireCsv::table(allQuestions)),
        QStringLiteral("QUESTIONNAIRE DOWNLOADED SUCCESSFULLY"),
        {AuditLog::Action::QuestionnaireExported, &rows, {}});
}

// Follows the same steps as pickFileforques: read, parse, store with a log entry, reload. In
// addition it moves the upper end of the range being defined on the criteria screen.
CommonProvider::ImportOutcome CommonProvider::pickFileforCri(const QString& path) {
    ImportOutcome outcome;
    const std::optional<QByteArray> text =
        readImportFile(path, CriteriaCsv::FileEnding, QStringLiteral("PLEASE SELECT A VALID FILE"),
                       kCriteriaNotUploaded, outcome);
    if (!text) {
        return outcome;
    }
    const CriteriaCsv::Parsed parsed = CriteriaCsv::parse(*text);
    if (!parsed.ok) {
        setLastError(parsed.error);
        return refuseImport(kCriteriaNotUploaded + QStringLiteral(": ") + parsed.error);
    }
    // Set only by rows that are really inserted. With upper bounds 40, 70 and 100 and the last
    // category already known, it ends at 70; when every row is skipped it stays empty and
    // uppervalue keeps its value. It lives outside the lambda so that uppervalue changes only once
    // the rows are stored.
    std::optional<double> lastUpper;
    const bool stored = inTransaction([&] {
        const QSet<QString> known = loweredColumn(*database, "SELECT name FROM Criteria");
        SQLite::Statement insert(
            *database, "INSERT INTO Criteria (name, firstvalue, secondvalue) VALUES (?, ?, ?)");
        for (const CriteriaCsv::Category& c : parsed.categories) {
            if (known.contains(c.name.toLower())) {
                ++outcome.skipped;
                continue;
            }
            insert.bind(1, utf8(c.name));
            // Bounds are stored as text through the same twoDecimals that storeCategory uses, so
            // imported and typed categories have one form.
            insert.bind(2, utf8(CriteriaRules::twoDecimals(c.lower)));
            insert.bind(3, utf8(CriteriaRules::twoDecimals(c.upper)));
            insert.exec();
            insert.reset();
            ++outcome.added;
            lastUpper = c.upper;
        }
        audit(AuditLog::Action::CriteriaImported, path, addedSkipped(outcome));
        return true;
    });
    if (!stored) {
        return refuseImport(kCriteriaNotUploaded + QStringLiteral(": ") + lastError());
    }
    qCDebug(lcDiag) << "criteria import:" << outcome.added << "added," << outcome.skipped
                    << "skipped";
    // The range ends where the last stored row ended, as after typing it in by hand.
    if (lastUpper) {
        uppervalue = *lastUpper;
    }
    otherCategoryCtrl.clear();
    notifyListeners();
    // Reloads criteriaList, which exportcsv writes out, and sets lowervalue back to 0. Its result
    // is not tested: the rows are stored by now, so the import counts as done even if the reload
    // fails.
    getcriteria();
    outcome.ok = true;
    outcome.message = QStringLiteral("CRITERIA UPLOADED SUCCESSFULLY");
    emit successNotice(outcome.message);
    return outcome;
}

bool CommonProvider::exportcsv() {
    return exportcsv(Paths::downloadsDir());
}

bool CommonProvider::exportcsv(const QString& folder) {
    // As in exportqueCSV, the record points at this local, and the rows are those last loaded into
    // criteriaList.
    const qint64 rows = criteriaList.size();
    return writeExport(isExporting, folder, CriteriaCsv::fileStem(QDate::currentDate()),
                       CriteriaCsv::FileEnding, Csv::encode(CriteriaCsv::table(criteriaList)),
                       QStringLiteral("FILE DOWNLOADED SUCCESSFULLY"),
                       {AuditLog::Action::CriteriaExported, &rows, {}});
}
