// The personnel file read back: added soldiers and battalions, reviews taken over.
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "CommonProvider.h"
#include "CsvReader.h"
#include "DatabaseFile.h"
#include "ImportFile.h"
#include "Log.h"
#include "PlainErrors.h"
#include "PreparedStatement.h"
#include "Schema.h"
#include "SoldierIndex.h"

namespace {

using PersonnelImport::Outcome;
using Status = PersonnelImport::Outcome::Status;

// Rows between two progress reports: often enough for a smooth bar and a
// responsive screen, rarely enough to cost nothing.
constexpr qint64 kProgressRows = 256;
// ... or bytes, when rows are long.
constexpr qint64 kProgressBytes = qint64(4) * 1024 * 1024;

// Builds the insert from fileColumns, one mark per column in the same order: columns a and b give
// INSERT INTO Users (a, b) VALUES (?, ?). The binding loop in importPersonnelRows walks the same
// list, so mark i + 1 belongs to column i.
std::string insertSoldierSql() {
    std::string columns;
    std::string marks;
    for (const PersonnelImport::Column& column : PersonnelImport::fileColumns()) {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += column.name;
        marks += '?';
    }
    return "INSERT INTO Users (" + columns + ") VALUES (" + marks + ")";
}

// The message of a file the reader refused. A quote never closed swallows every
// row after it, so the file is refused with the row where it began.
QString readFailure(const Csv::ReadResult& read, const QString& fileName) {
    switch (read.fault) {
        case Csv::Fault::UnclosedQuote:
            return read.error + QStringLiteral("; nothing imported");
        case Csv::Fault::Unreadable:
            return QStringLiteral("NOTHING IMPORTED: cannot read %1: %2").arg(fileName, read.error);
        default:
            return QStringLiteral("NOTHING IMPORTED: ") + read.error;
    }
}

Outcome refused(Status status, const QString& message) {
    Outcome outcome;
    outcome.status = status;
    outcome.message = message;
    return outcome;
}

}  // namespace

// Tests the name and opens the file, then leaves the rows to importPersonnelRows. A null cancel
// means that the import cannot be cancelled.
PersonnelImport::Outcome CommonProvider::importPersonnel(const QString& path,
                                                         const ImportProgress& progress,
                                                         const std::atomic_bool* cancel) {
    // The name is tested before the file is read: a file refused by its name is
    // never opened.
    if (!PersonnelImport::isPersonnelFile(path)) {
        qCDebug(lcDiag) << "import refused, not a personnel file:" << path;
        return refused(Status::NotPersonnelFile, PersonnelImport::NotPersonnelFile);
    }
    const QString name = QFileInfo(path).fileName();
    ImportFile file(path, ImportFile::kPersonnelMaxBytes);
    if (!file.ok()) {
        const QString message =
            QStringLiteral("NOTHING IMPORTED: cannot read %1: %2").arg(name, file.error());
        qCWarning(lcDiag) << message;
        return refused(Status::Unreadable, message);
    }
    qCDebug(lcDiag) << "importing" << path << file.size() << "bytes";
    // The lambda holds file by reference, which works because the reading is over before this call
    // returns. The absolute path goes along as the source named in the audit entry.
    return importPersonnelRows(
        [&file](const Csv::RowHandler& onRow) { return Csv::read(file, onRow); }, file.size(), name,
        progress, cancel, QFileInfo(path).absoluteFilePath());
}

// Imports text already in memory by the same path as a file. No name test applies, and the file
// name passed on for messages is empty.
PersonnelImport::Outcome CommonProvider::importPersonnelText(QByteArrayView text,
                                                             const ImportProgress& progress,
                                                             const std::atomic_bool* cancel,
                                                             const QString& source) {
    return importPersonnelRows(
        [text](const Csv::RowHandler& onRow) { return Csv::read(text, onRow); }, text.size(),
        QString(), progress, cancel, source);
}

// Stores the whole import or nothing: all from the first lookup to the audit entry runs in one
// transaction. The reader is passed in as a function, so files and text share this code. A row
// with an unknown army number is inserted, a known one can have its review taken over, and the
// rest are counted as skipped.
PersonnelImport::Outcome CommonProvider::importPersonnelRows(
    const std::function<Csv::ReadResult(const Csv::RowHandler&)>& read, qint64 totalBytes,
    const QString& fileName, const ImportProgress& progress, const std::atomic_bool* cancel,
    const QString& source) {
    Outcome outcome;
    if (!requireDatabase()) {
        return refused(Status::Failed, QStringLiteral("NOTHING IMPORTED: ") + lastError());
    }
    // Cleared so that an error read from lastError further down belongs to this import and not to
    // an earlier action.
    setLastError(QString());
    isInserting = true;
    notifyListeners();

    PersonnelImport::Counts counts;
    std::optional<UsersModal> lastRow;
    QString failure;  // why the rows were not stored
    Status status = Status::Imported;
    const bool stored = inTransaction([&] {
        // The first stored soldier of each army number, compared in lower case.
        SoldierIndex soldiers;
        {
            // The count merely sizes the index before it is filled. The block ends both queries
            // before the first row is written.
            PreparedStatement stored(*database, "SELECT count(*) FROM Users");
            soldiers.reserve(stored.next() ? stored.int64(0) : 0);
            PreparedStatement query(*database, "SELECT id, army_no FROM Users ORDER BY id");
            while (query.next()) {
                // Rows come by rising id, so of ids 4 and 9 with one army number, 4 is the soldier
                // a review goes to.
                soldiers.addFirst(query.text(1), query.int64(0));
            }
        }
        QSet<QString> battalions;
        {
            PreparedStatement query(*database, "SELECT bnname FROM Bataliyan");
            while (query.next()) {
                battalions.insert(query.text(0).toLower());
            }
        }
        PreparedStatement addSoldier(*database, insertSoldierSql());
        PreparedStatement addBattalion(
            *database, "INSERT INTO Bataliyan (bnname, postedstr) VALUES (?, '000')");
        // IS NOT treats NULL as a value, where <> would give NULL and pass over a soldier whose
        // review columns are NULL. When both columns already match, no row changes.
        PreparedStatement takeReview(
            *database,
            "UPDATE Users SET jcoreview = ?1, jcoanswervalue = ?2 WHERE id = ?3 AND "
            "(jcoreview IS NOT ?1 OR jcoanswervalue IS NOT ?2)");
        const auto& columns = PersonnelImport::fileColumns();

        // The header raises it to 0 and the first soldier to 1; an empty file leaves it at -1.
        qint64 rows = -1;  // the header is not counted
        const auto storeRow = [&](const QStringList& cells) {
            std::optional<UsersModal> row = PersonnelImport::soldier(cells);
            if (!row) {
                ++counts.skipped;
                return;
            }
            // The index holds the soldiers stored before the import. An added row does not enter
            // it, so a new army number that stands twice in the file is added twice. The battalion
            // plays no part in the match.
            const std::optional<qint64> found = soldiers.find(row->army_no);
            if (!found) {
                for (size_t i = 0; i < columns.size(); ++i) {
                    addSoldier.bindText(int(i) + 1, (*row).*columns[i].field);
                }
                addSoldier.run();
                ++counts.added;
                const QString battalion = row->bn.toString().toLower();
                // Compared in lower case, so "1 Bn" adds no second battalion beside "1 BN", while
                // the insert keeps the file's spelling. Entering the name in the set stops the
                // next soldier of that battalion from adding it again.
                if (!battalions.contains(battalion)) {
                    addBattalion.bindText(1, row->bn);
                    addBattalion.run();
                    battalions.insert(battalion);
                }
            } else if (PersonnelImport::carriesReview(*row)) {
                // Just these two columns of a stored soldier are touched; his name, battalion and
                // the rest stay, whatever the file says.
                takeReview.bindText(1, row->jcoreview);
                takeReview.bindText(2, row->jcoanswervalue);
                takeReview.bindInt64(3, *found);
                // The same review again changes nothing and is not written.
                ++(takeReview.run() > 0 ? counts.updated : counts.skipped);
            } else {
                ++counts.skipped;
            }
            // Set for skipped soldiers too, as long as the row could be turned into a record. It
            // comes last because the move takes the contents of row.
            lastRow = std::move(row);
        };
        // A file that grew while it was read ends later than its size said.
        qint64 readBytes = 0;
        const auto report = [&](qint64 bytes) {
            // Kept even without a progress callback, since the byte limit below counts from it.
            readBytes = bytes;
            if (progress) {
                progress({std::max<qint64>(rows, 0), bytes, std::max(totalBytes, bytes)});
            }
        };
        // Relaxed order is enough, as no other data depends on the flag.
        const auto cancelled = [&] { return cancel && cancel->load(std::memory_order_relaxed); };

        const Csv::ReadResult rowsRead = read([&](const QStringList& cells, qsizetype at) {
            if (++rows == 0) {
                return true;  // the header, whatever it holds
            }
            // Caught inside the handler, where the number of the failing row is still known: the
            // second soldier fails as row 3.
            try {
                storeRow(cells);
            } catch (const std::exception& e) {
                // Rows are counted as the file shows them, the header being row 1; a
                // locked, read-only or full database is no fault of the row.
                failure = PlainErrors::aboutTheFile(e)
                              ? PlainErrors::reason(e)
                              : QStringLiteral("row %1: %2").arg(rows + 1).arg(e.what());
                status = Status::Failed;
                return false;
            }
            // With short rows a report comes at soldiers 256, 512 and so on; with long ones once
            // 4,194,304 bytes have passed since the last report.
            if (rows % kProgressRows == 0 || at - readBytes >= kProgressBytes) {
                report(at);
            }
            // Asked after the row is handled, so a cancel takes effect between rows; the
            // transaction then ends with false and keeps none of them.
            if (cancelled()) {
                status = Status::Cancelled;
                return false;
            }
            return true;
        });
        if (!rowsRead.ok) {
            failure = readFailure(rowsRead, fileName);
            status = Status::Unreadable;
            return false;
        }
        if (status != Status::Imported) {
            return false;
        }
        if (rows <= 0) {
            status = Status::NoSoldiers;
            return false;
        }
        report(std::max(readBytes, totalBytes));
        // The final report may itself lead to a cancel, and this is the last point to honour it
        // before the commit.
        if (cancelled()) {
            status = Status::Cancelled;
            return false;
        }
        // Written in the same transaction, so an import that is undone leaves no such entry.
        audit(AuditLog::Action::PersonnelImported, source, PersonnelImport::countsLine(counts));
        return true;
    });

    isInserting = false;
    outcome.status = status;
    if (stored) {
        // Counts and last row are handed out once the rows are stored, so afterimport fills no
        // fields from an import that was undone.
        outcome.counts = counts;
        outcome.lastRow = std::move(lastRow);
        outcome.message = PersonnelImport::countsLine(counts);
    } else if (status == Status::Imported ||
               (status == Status::Failed && lastError() == DatabaseFile::ReplacedWhileSaving)) {
        // Every row was handled, but the statements or the commit failed (or the
        // database file was replaced under them): none is stored.
        outcome.status = Status::Failed;
        outcome.message = QStringLiteral("NOTHING IMPORTED: ") + lastError();
    } else if (status == Status::NoSoldiers) {
        outcome.message = PersonnelImport::NoSoldiers;
    } else if (status == Status::Cancelled) {
        outcome.message = QStringLiteral("IMPORT CANCELLED: NOTHING IMPORTED");
    } else if (status == Status::Unreadable) {
        outcome.message = failure;
    } else {
        outcome.message =
            QStringLiteral("NOTHING IMPORTED: ") + (failure.isEmpty() ? lastError() : failure);
    }
    if (outcome.status == Status::Imported) {
        qCDebug(lcDiag) << "import stored:" << outcome.message;
    } else {
        qCWarning(lcDiag) << "import ended without storing:" << outcome.message;
    }
    notifyListeners();
    return outcome;
}

// Without a path nothing is imported, yet afterimport still runs and, if asked, reloads the first
// page.
PersonnelImport::Outcome CommonProvider::pickFile(const std::optional<QString>& path,
                                                  const ImportProgress& progress,
                                                  const std::atomic_bool* cancel, bool reload) {
    Outcome outcome;
    if (path) {
        outcome = importPersonnel(*path, progress, cancel);
    } else {
        qCDebug(lcDiag) << "pickFile: no file chosen";
    }
    afterimport(outcome, reload);
    return outcome;
}

void CommonProvider::afterimport(const PersonnelImport::Outcome& outcome, bool reload) {
    if (outcome.lastRow) {
        const UsersModal& row = *outcome.lastRow;
        // The last usable row of the file becomes the content of the entry fields, which
        // insertSoldierFromFields reads when it stores a soldier.
        armyNoCtrl.setText(row.army_no);
        rankCtrl.setText(row.rank);
        nameCtrl.setText(row.name);
        coyCtrl.setText(row.coy_sqn_bty);
        // This also changes the chosen battalion that the examination lookups prefer.
        addedbn = row.bn;
        serviceCtrl.setText(row.service);
        dateOfIndnCtrl.setText(row.dt_of_indn);
        medCatChoice = row.med_cat;
        leaveCtrl.setText(row.leave);
        maritalStatusChoice = row.marital_staus;
        importSuggestionCtrl.setText(row.suggestion);
        importScoreCtrl.setText(row.score);
        importExamStatusCtrl.setText(row.ExamStatus);
        importIsjcoreview = row.isjcoreview;
        importJcoreview = row.jcoreview;
        importJcoanswervalue = row.jcoanswervalue;
        selectedSimCount = row.simcount;
        simPurposeCtrl.setText(row.simcardstatus);
        selectedLoanCount = row.loancount;
        loanAboutCtrl.setText(row.loanstatus);
        notifyListeners();
    }
    // Whatever happened, the first page is read again with its labels.
    if (reload && getuserdata(0, true)) {
        getscorevalue();
        jcoreviewvalue(userList);
    }
    pageIndex = 0;
    notifyListeners();
}

// Adds the soldier held in the entry fields, such as those afterimport filled; the row and its
// audit entry share one transaction.
bool CommonProvider::useraddbycsv() {
    return inTransaction([&] {
        if (!insertSoldierFromFields()) {
            return false;
        }
        audit(AuditLog::Action::SoldierAdded, armyNoCtrl.text(),
              QStringLiteral("bn %1").arg(addedbn));
        return true;
    });
}

// Opens no transaction itself: useraddbycsv wraps it together with the audit entry. A SIM or loan
// count not chosen is stored as an empty string.
bool CommonProvider::insertSoldierFromFields() {
    return insertdata(Schema::Users, {{"army_no", armyNoCtrl.text()},
                                      {"rank", rankCtrl.text()},
                                      {"name", nameCtrl.text()},
                                      {"coy_sqn_bty", coyCtrl.text()},
                                      {"bn", addedbn},
                                      {"service", serviceCtrl.text()},
                                      {"dt_of_indn", dateOfIndnCtrl.text()},
                                      {"med_cat", medCatChoice},
                                      {"leave", leaveCtrl.text()},
                                      {"marital_staus", maritalStatusChoice},
                                      {"suggestion", importSuggestionCtrl.text()},
                                      {"score", importScoreCtrl.text()},
                                      {"ExamStatus", importExamStatusCtrl.text()},
                                      {"isjcoreview", importIsjcoreview},
                                      {"jcoreview", importJcoreview},
                                      {"jcoanswervalue", importJcoanswervalue},
                                      {"simcount", selectedSimCount.value_or(QString())},
                                      {"simcardstatus", simPurposeCtrl.text()},
                                      {"loancount", selectedLoanCount.value_or(QString())},
                                      {"loanstatus", loanAboutCtrl.text()}});
}

// The review comes as an argument, but its answer value is taken from importJcoanswervalue, which
// afterimport sets, so that member must belong to the same soldier when the call is made.
bool CommonProvider::updatejcoreview(const QString& score, qint64 id) {
    return inTransaction([&] {
        const auto [armyNo, bn] = soldierOf(id);
        if (!updatequery({{"jcoreview", score}, {"jcoanswervalue", importJcoanswervalue}}, id,
                         Schema::Users)) {
            return false;
        }
        audit(AuditLog::Action::ReviewStored, armyNo,
              QStringLiteral("bn %1; review taken from a file: %2").arg(bn, score));
        return true;
    });
}
