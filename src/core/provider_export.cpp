// The personnel file and one soldier's answer file, written into Downloads.
#include <QDateTime>

#include "CommonProvider.h"
#include "Csv.h"
#include "ExportFiles.h"
#include "Log.h"
#include "Paths.h"
#include "PersonnelCsv.h"

bool CommonProvider::getCsv(const UserList& list) {
    return getCsv(list, Paths::downloadsDir());
}

bool CommonProvider::getCsv(const UserList& list, const QString& folder) {
    isExporting = true;
    notifyListeners();
    const QByteArray data = Csv::encode(PersonnelCsv::table(list));
    const ExportFiles::Written written =
        ExportFiles::writeNew(folder, ExportFiles::timestamp(QDateTime::currentDateTime()),
                              PersonnelCsv::FileEnding, data);
    isExporting = false;
    if (!written.ok) {
        setLastError(written.error);
        qCWarning(lcDiag) << "personnel export failed:" << written.error;
        emit warningNotice(QStringLiteral("FILE NOT SAVED: ") + written.error);
        notifyListeners();
        return false;
    }
    lastExportPath = written.path;
    qCDebug(lcDiag) << "personnel file written:" << written.path << list.size() << "soldiers";
    notifyListeners();
    return true;
}

bool CommonProvider::exportuserResult(const QString& armyNo, const QList<Questiondata>& answers) {
    isExporting = true;
    notifyListeners();
    const QByteArray data = Csv::encode(ResultCsv::table(answers));
    const QString stem = ExportFiles::timestamp(QDateTime::currentDateTime()) + QLatin1Char('-') +
                         ExportFiles::safeNamePart(armyNo);
    const ExportFiles::Written written =
        ExportFiles::writeNew(Paths::downloadsDir(), stem, QStringLiteral(".csv"), data);
    isExporting = false;
    if (!written.ok) {
        setLastError(written.error);
        qCWarning(lcDiag) << "result export failed:" << written.error;
        emit warningNotice(QStringLiteral("FILE NOT SAVED: ") + written.error);
        notifyListeners();
        return false;
    }
    lastExportPath = written.path;
    qCDebug(lcDiag) << "result file written:" << written.path;
    notifyListeners();
    return true;
}
