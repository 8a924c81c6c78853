// The personnel file and one soldier's answer file, written into Downloads.
#include <QDateTime>

#include "CommonProvider.h"
#include "Csv.h"
#include "ExportFiles.h"
#include "Log.h"
#include "Paths.h"
#include "PersonnelCsv.h"

namespace {

// "<rows> rows", then what else the entry tells.
QString exportDetail(qint64 rows, const QString& detail) {
    // 12 rows with the detail "soldier A7" become "12 rows; soldier A7".
    const QString count = QStringLiteral("%1 rows").arg(rows);
    return detail.isEmpty() ? count : count + QStringLiteral("; ") + detail;
}

}  // namespace

// The one path by which the exports below reach the disk: write the file, record it in the audit
// log, then publish its path. record.rows points at a count owned by the caller and is read after
// the file is written, so a content function may fill it in while writing.
bool CommonProvider::writeExport(const QString& folder, const QString& stem, const QString& ending,
                                 const ExportFiles::Content& content, const QString& what,
                                 const ExportRecord& record) {
    isExporting = true;
    notifyListeners();
    const ExportFiles::Written written = ExportFiles::writeNew(folder, stem, ending, content);
    // Cleared before the result is examined, so neither outcome leaves the export shown as
    // running.
    isExporting = false;
    bool ok = written.ok;
    QString error = written.error;
    // Recorded once the file is complete; an export the log cannot record is taken back.
    if (ok && !recordExport(written.path, record.action,
                            exportDetail(record.rows ? *record.rows : 0, record.detail))) {
        ok = false;
        error = lastError();
    }
    if (!ok) {
        setLastError(error);
        qCWarning(lcDiag).noquote() << what << "not written:" << error;
        emit warningNotice(QStringLiteral("FILE NOT SAVED: ") + error);
        notifyListeners();
        return false;
    }
    // Changes on full success alone, so after a failed export it still names the previous file.
    lastExportPath = written.path;
    qCDebug(lcDiag).noquote() << what << "written:" << written.path;
    notifyListeners();
    return true;
}

bool CommonProvider::getCsv(const UserList& list) {
    return getCsv(list, Paths::downloadsDir());
}

bool CommonProvider::getCsv(const UserList& list, const QString& folder) {
    // writeExport reads this through its address and is done with it before returning, so a local
    // is enough.
    const qint64 rows = list.size();
    return writeExport(folder, ExportFiles::timestamp(QDateTime::currentDateTime()),
                       PersonnelCsv::FileEnding,
                       [&](ExportFiles::Writer& out) { PersonnelCsv::write(out, list); },
                       QStringLiteral("personnel file of %1 soldiers").arg(list.size()),
                       {AuditLog::Action::PersonnelExported, &rows, {}});
}

bool CommonProvider::getCsvOfAllUsers(const QString& folder) {
    // The content function below needs the database handle, so the check comes before a file is
    // begun.
    if (!requireDatabase()) {
        return false;
    }
    // Stays 0 until the content function assigns the count it gets from writeFromDatabase;
    // writeExport reads it through the pointer afterwards.
    qint64 rows = 0;
    return writeExport(folder, ExportFiles::timestamp(QDateTime::currentDateTime()),
                       PersonnelCsv::FileEnding,
                       [&](ExportFiles::Writer& out) {
                           rows = PersonnelCsv::writeFromDatabase(out, database->getHandle());
                       },
                       QStringLiteral("personnel file of every soldier"),
                       {AuditLog::Action::PersonnelExported, &rows, {}});
}

bool CommonProvider::exportuserResult(const QString& armyNo, const QList<Questiondata>& answers) {
    // The army number becomes part of a file name, so it goes through safeNamePart; the audit
    // entry below keeps it as given.
    const QString stem = ExportFiles::timestamp(QDateTime::currentDateTime()) + QLatin1Char('-') +
                         ExportFiles::safeNamePart(armyNo);
    const qint64 rows = answers.size();
    return writeExport(
        Paths::downloadsDir(), stem, QStringLiteral(".csv"),
        [&](ExportFiles::Writer& out) { out.append(Csv::encode(ResultCsv::table(answers))); },
        QStringLiteral("result file"),
        {AuditLog::Action::AnswerFileExported, &rows, QStringLiteral("soldier %1").arg(armyNo)});
}
