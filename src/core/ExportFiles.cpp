#include "ExportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Paths.h"

namespace ExportFiles {

QString timestamp(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2-%3-%4-%5-%6")
        .arg(two(d.day()), two(d.month()), QString::number(d.year()), two(hour12), two(t.minute()),
             two(t.second()));
}

QString safeNamePart(const QString& text) {
    QString safe = text;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f) {
            c = QLatin1Char('_');
        }
    }
    if (safe == QLatin1String(".") || safe == QLatin1String("..")) {
        safe.fill(QLatin1Char('_'));
    }
    return safe;
}

Written writeNew(const QString& dir, const QString& stem, const QString& ending,
                 const QByteArray& data) {
    Written result;
    QString error;
    if (!Paths::ensureDir(dir, &error)) {
        result.error = error;
        return result;
    }
    // Claim a free name first (creating it only if nobody has it), then write the
    // content through a temporary file that replaces the claim in one step.
    for (int n = 1; n < 10000; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral("-%1").arg(n);
        const QString path = QDir(dir).absoluteFilePath(stem + suffix + ending);
        QFile claim(path);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            continue;
        }
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path)) {
                continue;  // taken in the meantime
            }
            result.error = QStringLiteral("cannot write %1: %2").arg(path, claim.errorString());
            return result;
        }
        claim.close();

        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
            result.error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
            QFile::remove(path);
            return result;
        }
        result.ok = true;
        result.path = path;
        return result;
    }
    result.error = QStringLiteral("too many files of that name in %1").arg(dir);
    return result;
}

}  // namespace ExportFiles
