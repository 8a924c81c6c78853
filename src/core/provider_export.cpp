// The personnel file and one soldier's answer file, written into Downloads.
#include <QDateTime>

#include "CommonProvider.h"
#include "Csv.h"
#include "ExportFiles.h"
#include "Log.h"
#include "Paths.h"
#include "PersonnelCsv.h"

bool CommonProvider::writeExport(const QString& folder, const QString& stem, const QString& ending,
                                 const ExportFiles::Content& content, const QString& what) {
    isExporting = true;
    notifyListeners();
    const ExportFiles::Written written = ExportFiles::writeNew(folder, stem, ending, content);
    isExporting = false;
    if (!written.ok) {
        setLastError(written.error);
        qCWarning(lcDiag).noquote() << what << "not written:" << written.error;
        emit warningNotice(QStringLiteral("FILE NOT SAVED: ") + written.error);
        notifyListeners();
        return false;
    }
    lastExportPath = written.path;
    qCDebug(lcDiag).noquote() << what << "written:" << written.path;
    notifyListeners();
    return true;
}

bool CommonProvider::getCsv(const UserList& list) {
    return getCsv(list, Paths::downloadsDir());
}

bool CommonProvider::getCsv(const UserList& list, const QString& folder) {
    return writeExport(
        folder, ExportFiles::timestamp(QDateTime::currentDateTime()), PersonnelCsv::FileEnding,
        [&](ExportFiles::Writer& out) { PersonnelCsv::write(out, list); },
        QStringLiteral("personnel file of %1 soldiers").arg(list.size()));
}

bool CommonProvider::getCsvOfAllUsers(const QString& folder) {
    if (!requireDatabase()) {
        return false;
    }
    return writeExport(
        folder, ExportFiles::timestamp(QDateTime::currentDateTime()), PersonnelCsv::FileEnding,
        [&](ExportFiles::Writer& out) {
            PersonnelCsv::writeFromDatabase(out, database->getHandle());
        },
        QStringLiteral("personnel file of every soldier"));
}

bool CommonProvider::exportuserResult(const QString& armyNo, const QList<Questiondata>& answers) {
    const QString stem = ExportFiles::timestamp(QDateTime::currentDateTime()) + QLatin1Char('-') +
                         ExportFiles::safeNamePart(armyNo);
    return writeExport(
        Paths::downloadsDir(), stem, QStringLiteral(".csv"),
        [&](ExportFiles::Writer& out) { out.append(Csv::encode(ResultCsv::table(answers))); },
        QStringLiteral("result file"));
}
