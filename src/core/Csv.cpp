#include "Csv.h"

namespace Csv {

QString encodeCell(const QString& cell) {
    const bool quote = cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
                       cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
    if (!quote) {
        return cell;
    }
    QString quoted = cell;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString encodeRow(const QStringList& cells) {
    QStringList encoded;
    encoded.reserve(cells.size());
    for (const QString& cell : cells) {
        encoded << encodeCell(cell);
    }
    return encoded.join(QLatin1Char(','));
}

QByteArray encode(const QList<QStringList>& rows) {
    QString text;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            text += QStringLiteral("\r\n");
        }
        text += encodeRow(rows[i]);
    }
    return text.toUtf8();
}

}  // namespace Csv
